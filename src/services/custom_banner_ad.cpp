/*
 * Keeps at most one AdMob banner view and decides after each change whether it should be on
 * screen. Ordinary requests pass CheckShow, which needs Start, IsEnabled and a _showRefCount of at
 * least 0, and end in Hide or, through Show and ProcessPrepareShow, in ProcessShow, which loads a
 * view and waits on State. The view's callbacks move State on from the main thread. _isShowing is
 * the wish to show, not proof of a visible view, and is read again once a load ends.
 */
#include "services/custom_banner_ad.hpp"

#include <cmath>

#include "app/application_object.hpp"
#include "app/event_system.hpp"
#include "app/g.hpp"
#include "engine/device.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"
#include "services/ad_events.hpp"
#include "services/admob_helper.hpp"
#include "services/ads_manager.hpp"

namespace {
bool IsTestBuild() { return BuildSettings::Build() == BuildType::Test; }
}  // namespace

CustomBannerAd::CustomBannerAd(engine::Component& host) : _host(&host) {}

void CustomBannerAd::RunOnHost(engine::Task task) {
    if (_host) _host->StartTask(std::move(task));
}

bool CustomBannerAd::HubBannerEnabled() const { return G::Ads().BannerAdEnabled(); }

bool CustomBannerAd::NativeBannerFilling() const {
    const CustomFbNativeAd* native = G::Ads().FbNativeAd();
    return native && native->LoadedAdCount() > 0 && native->ActiveBannerViewCount() > 0;
}

// Must give the same size as Load makes from the same arguments. If they differed, the comparison
// with _currentAdSize would not match and repeated requests would rebuild the view.
CustomBannerAd::AdSize CustomBannerAd::SizeInUse(const AdSize& adSize, int height) {
    if (adSize) return adSize;
    return plugins::Admob::AdSize{CalculateBannerWidth(), height == DefaultHeight ? CalculateBannerHeight() : height};
}

void CustomBannerAd::Init() {
    const PublisherType publisher = G::BuildSettings().PublisherType;
    if (publisher == PublisherType::Zephrane || publisher == PublisherType::Vezerurizovidu || IsInitialized) return;
    _isActive = false;
    IsInitialized = true;
    State = AdState::Initialized;
    DefaultAdPosition = G::AdsSettings().BannerAdPositionType;
    G::EventSystem().RegisterListener<::OnShowAd>(shared_from_this(), &CustomBannerAd::OnShowAd);
}

void CustomBannerAd::Start() {
    if (_isActive) return;
    _isActive = true;
    CheckShow(BannerAdPositionType::Default, DefaultHeight, std::nullopt);
}

void CustomBannerAd::SetEnable(bool isEnable) {
    if (!IsInitialized) return;
    engine::Log::Info(std::string("SetEnable: ") + (isEnable ? "True" : "False"));
    IsEnabled = isEnable;
    CheckShow(BannerAdPositionType::Default, DefaultHeight, std::nullopt);
}

// Calls must come in pairs. From 0, a false gives -1 and hides the banner, and a true brings back
// 0 and allows it again; after two hides (-2) both must be released.
void CustomBannerAd::SetViewStateRef(bool viewState, BannerAdPositionType positionType, int height, AdSize adSize) {
    if (!IsInitialized) return;
    _showRefCount += viewState ? 1 : -1;
    CheckShow(positionType, height, adSize);
}

void CustomBannerAd::CheckShow(BannerAdPositionType positionType, int height, AdSize adSize) {
    if (!_isActive) return;
    if (!IsEnabled || _showRefCount < 0) {
        Hide();
        return;
    }
    // Default, DefaultHeight and an empty size mean "as last time", so SetEnable and others can
    // check again without knowing the layout.
    if (positionType == BannerAdPositionType::Default) positionType = _lastPositionType;
    if (height == DefaultHeight) height = _lastHeight;
    if (!adSize) adSize = _lastAdSize;
    Show(positionType, height, adSize);
}

void CustomBannerAd::Show(BannerAdPositionType positionType, int height, AdSize adSize) {
    if (NativeBannerFilling() || !HubBannerEnabled()) {
        Hide();
        return;
    }
    // While a single banner is up an ordinary request is dropped; HideSingle checks again with the
    // last stored layout.
    if (!_isShowSingle) RunOnHost(ProcessPrepareShow(positionType, height, adSize));
}

engine::Task CustomBannerAd::ProcessPrepareShow(BannerAdPositionType positionType, int height, AdSize adSize) {
    auto self = shared_from_this();
    engine::Log::Info("CustomBannerAd ProcessPrepareShow");
    if (_isShowSingle) {
        _singlePositionType = positionType;
        _singleHeight = height;
        _singleAdSize = adSize;
    } else {
        _lastPositionType = positionType;
        _lastHeight = height;
        _lastAdSize = adSize;
    }
    // The view in use has the size a load would make now: nothing to do.
    if (SizeInUse(_lastAdSize, _lastHeight) == _currentAdSize && _lastPositionType == _currentPositionType && _isShowing)
        co_return;
    if (!IsEnabled && !_isShowSingle) {
        if (State == AdState::Loading) _isShowing = false;
        else Hide();
        co_return;
    }
    _isShowing = true;
    if (State == AdState::Loading) {
        // One waiter is enough: later requests have stored their values above, and the waiter
        // reads those fields after the wait. Asking for Top and then Bottom during one load ends
        // in one ProcessShow, for Bottom.
        if (_isWaitLoading) co_return;
        _isWaitLoading = true;
        co_await engine::WaitUntil([this] {
            // Loaded is left out, since the ProcessShow in progress still has to turn it into
            // Showing or Hide; going on there would start a second load over the first.
            return State == AdState::FailedToLoad || State == AdState::Showing || State == AdState::Hide;
        });
    }
    if (_isShowSingle) RunOnHost(ProcessShow(_singlePositionType, _singleHeight, _singleAdSize));
    else RunOnHost(ProcessShow(_lastPositionType, _lastHeight, _lastAdSize));
}

engine::Task CustomBannerAd::ProcessShow(BannerAdPositionType positionType, int height, AdSize adSize) {
    auto self = shared_from_this();
    engine::Log::Info("CustomBannerAd ProcessShow");
    _isWaitLoading = false;
    if (SizeInUse(_lastAdSize, _lastHeight) == _currentAdSize && _lastPositionType == _currentPositionType &&
        _isShowing && State == AdState::Showing) {
        engine::Log::Info("CustomBannerAd Already showing");
        co_return;
    }
    // Load refuses to run while State is Loading, so the state is set back first to let the new
    // view replace the old one.
    if (State == AdState::Showing || State == AdState::Loading) State = AdState::Initialized;
    if (!adSize) Load(positionType, height);
    else Load(positionType, *adSize);
    co_await engine::WaitWhile([this] { return State == AdState::Loading; });
    if (State == AdState::FailedToLoad) co_return;
    if (_isShowing) {
        engine::Log::Info("CustomBannerAd Show");
        if (_bannerAdObject) _bannerAdObject->Show();
        State = AdState::Showing;
    } else {
        engine::Log::Info("CustomBannerAd CancelShow");
        DestroyView();
        State = AdState::Hide;
    }
}

void CustomBannerAd::Load(BannerAdPositionType positionType, int height) {
    const int width = CalculateBannerWidth();
    const int h = height == DefaultHeight ? CalculateBannerHeight() : height;
    engine::Log::Info("Load (" + std::to_string(width) + ", " + std::to_string(height) + ")");
    Load(positionType, plugins::Admob::AdSize{width, h});
}

void CustomBannerAd::Load(BannerAdPositionType positionType, const plugins::Admob::AdSize& adSize) {
    if (State == AdState::Loading) {
        engine::Log::Info("Skip loading, BannerAd is already loading");
        return;
    }
    State = AdState::Loading;
    const std::string unit = G::AdsSettings().AndroidAdmobBannerAdId;
    if (unit.empty()) {
        State = AdState::FailedToLoad;
        return;
    }
    if (!AdmobHelper::CheckAdmobTestDevice()) {
        engine::Log::Info("AdmobTestDeviceId not registered: " + AdmobHelper::GetAdmobDeviceId());
        State = AdState::FailedToLoad;
        return;
    }
    // Recorded only after the checks have passed, and with the position as asked, before Default
    // is resolved: the already-showing tests compare it with _lastPositionType, which is
    // unresolved as well.
    _currentAdSize = adSize;
    _currentPositionType = positionType;
    DestroyView();
    if (positionType == BannerAdPositionType::Default) positionType = DefaultAdPosition;
    _bannerAdObject = std::make_unique<plugins::Admob::BannerView>(
        unit, adSize, positionType == BannerAdPositionType::Bottom ? plugins::Admob::Position::Bottom : plugins::Admob::Position::Top);
    // Each view gets its own number. A callback of view 4 still queued when view 5 is made is
    // dropped, so an old failure cannot overwrite the new view's State.
    const uint64_t view = ++_viewGeneration;
    std::weak_ptr<CustomBannerAd> weak = weak_from_this();
    // Wraps a handler to run through the main-thread queue with copied arguments. The test for
    // _bannerAdObject covers a view destroyed without a successor, where the number still matches.
    auto post = [weak, view](auto action) {
        return [weak, view, action](auto&&... args) {
            ApplicationObject::ExecuteOnMainThread([weak, view, action, args...] {
                auto self = weak.lock();
                if (self && self->_viewGeneration == view && self->_bannerAdObject) action(*self, args...);
            });
        };
    };
    _bannerAdObject->OnAdLoaded = post([](CustomBannerAd& b) { b.OnAdLoaded(); });
    _bannerAdObject->OnAdFailedToLoad = post([](CustomBannerAd& b, const std::string& message) {
        engine::Log::Info("BannerAd OnAdFailedToLoad: " + message);
        b.State = AdState::FailedToLoad;
    });
    _bannerAdObject->OnAdOpening = post([](CustomBannerAd& b) {
        G::EventSystem().Trigger(::OnShowAd{AdsType::Banner, b.Place, true});
        engine::Log::Info("BannerAd OnAdOpening");
    });
    _bannerAdObject->OnAdClosed = post([](CustomBannerAd& b) {
        engine::Log::Info("BannerAd OnAdClosed");
        b.State = AdState::Initialized;
    });
    _bannerAdObject->OnAdLeavingApplication = post([](CustomBannerAd& b) {
        G::EventSystem().Trigger(::OnClickAd{AdsType::Banner, b.Place});
        engine::Log::Info("BannerAd OnAdLeavingApplication");
    });
    plugins::Admob::AdRequestBuilder builder;
    _bannerAdObject->LoadAd(AdmobHelper::CheckRequest(builder).Build());
    if (IsTestBuild()) engine::Log::Info("ASNDLK2nklsad: Load");
}

// The conditions are tested again because they may have changed during the load. A single banner
// passes over IsEnabled and the count, but not the stored switch.
void CustomBannerAd::OnAdLoaded() {
    engine::Log::Info("BannerAd OnAdLoaded");
    if (IsTestBuild()) engine::Log::Info("ASNDLK2nklsad: OnAdLoaded");
    State = AdState::Loaded;
    if (!HubBannerEnabled() || (!_isShowSingle && (!IsEnabled || _showRefCount < 0))) {
        DestroyView();
        State = AdState::Hide;
        _isShowing = false;
    }
}

void CustomBannerAd::DestroyView() {
    if (!_bannerAdObject) return;
    _bannerAdObject->Destroy();
    _bannerAdObject.reset();
}

// Does nothing while a single banner is up. During a load only the wish is dropped, and
// ProcessShow removes the view once the load has succeeded.
void CustomBannerAd::Hide() {
    if (IsTestBuild()) engine::Log::Info("ASNDLK2nklsad: Hide()");
    if (!_isShowing || _isShowSingle) return;
    if (State != AdState::Loading) {
        DestroyView();
        State = AdState::Hide;
    }
    _isShowing = false;
}

// A running hide is lengthened, not restarted: Hide(5) at 100 s ends at 105 s, and Hide(3) at 102
// s moves that to 108 s. The waiting task reads the new target, so no second reference is taken.
void CustomBannerAd::Hide(float seconds) {
    const double now = engine::Time::time();
    if (_hideTargetTime > now) {
        _hideTargetTime += seconds;
        return;
    }
    _hideTargetTime = now + seconds;
    RunOnHost(ProcessHide());
}

engine::Task CustomBannerAd::ProcessHide() {
    auto self = shared_from_this();
    // Only a reference taken is given back: a hide begun before Init leaves the count at 0.
    const bool held = IsInitialized;
    if (held) {
        --_showRefCount;
        CheckShow(BannerAdPositionType::Default, DefaultHeight, std::nullopt);
    }
    co_await engine::WaitWhile([this] { return _hideTargetTime >= engine::Time::time(); });
    if (held && IsInitialized) {
        ++_showRefCount;
        CheckShow(BannerAdPositionType::Default, DefaultHeight, std::nullopt);
    }
}

// Goes past CheckShow, so it works before Start, while disabled, with a negative count or beside a
// native ad; only Init and the stored switch are required.
void CustomBannerAd::ShowSingle(BannerAdPositionType positionType, int height, AdSize adSize) {
    if (!IsInitialized || !HubBannerEnabled()) return;
    _isShowSingle = true;
    RunOnHost(ProcessPrepareShow(positionType, height, adSize));
}

void CustomBannerAd::HideSingle() {
    // Cleared first, because Show and Hide have no effect while it is set.
    _isShowSingle = false;
    if (IsInitialized) CheckShow(BannerAdPositionType::Default, DefaultHeight, std::nullopt);
}

// Also takes down a single banner or a view in mid-load, which Hide leaves in place. State Hide
// ends the waits, and callbacks still queued find no view.
void CustomBannerAd::ForceHide() {
    DestroyView();
    State = AdState::Hide;
    _isShowing = false;
}

// Pause and Resume must alternate: a second Pause would store the false set by the first, and
// Resume would then leave the banner off.
void CustomBannerAd::Pause() {
    _prevEnableState = IsEnabled;
    SetEnable(false);
}

void CustomBannerAd::Resume() { SetEnable(_prevEnableState); }

void CustomBannerAd::ChangeAdPosition(BannerAdPositionType positionType) {
    DefaultAdPosition = positionType;
    if (!IsInitialized) return;
    _showRefCount += _isShowing ? 1 : -1;
    CheckShow(positionType, DefaultHeight, std::nullopt);
}

void CustomBannerAd::OnShowAd(const ::OnShowAd& record) {
    // An unfilled native ad leaves no cached one behind, yet must bring the banner back.
    const CustomFbNativeAd* native = G::Ads().FbNativeAd();
    if (record.Type == AdsType::FacebookNative && native && native->ActiveBannerViewCount() > 0) SetEnable(!record.IsFilled);
}

int CustomBannerAd::DensityFactor() { return int(std::nearbyint(engine::Device::screenDpi() / 160.0)); }

int CustomBannerAd::CalculateBannerWidth() {
    const int density = DensityFactor();
    if (IsTestBuild()) {
        engine::Log::Info("ASNDLK2nklsad: width: " + std::to_string(engine::Screen::width()));
        engine::Log::Info("ASNDLK2nklsad: dpi: " + std::to_string(engine::Device::screenDpi()));
    }
    return density == 0 ? 0 : engine::Screen::width() / density;
}

int CustomBannerAd::CalculateBannerHeight() {
    const int density = DensityFactor();
    if (IsTestBuild()) engine::Log::Info("ASNDLK2nklsad: dpi: " + std::to_string(engine::Device::screenDpi()));
    const int h = density == 0 ? 0 : engine::Screen::height() / density;
    // Steps by screen height in dp: 1920 pixels at 480 dpi give 1920 / 3 = 640 and so 50. Exactly
    // 400 still gives 32, exactly 800 still 50, and a density of 0 ends at 32.
    return h <= 400 ? 32 : h <= 800 ? 50 : 90;
}

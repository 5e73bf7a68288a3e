/*
 * Carries one rewarded video from load through show to a single answer. Load and the SDK callbacks
 * move State, while the coroutine ProcessShow waits on State and on the opened and closed flags
 * those callbacks set. _rewardedAction is held from just before the video is shown until Finish
 * takes it, so it marks a show still awaiting its result. Init has to come before Load or a show,
 * because Subscribe sets the SDK pointer both use.
 */
#include "services/admob_reward_ad.hpp"

#include "app/event_system.hpp"
#include "app/g.hpp"
#include "app/settings.hpp"
#include "engine/log.hpp"
#include "services/ad_events.hpp"
#include "services/ad_guards.hpp"
#include "services/admob_helper.hpp"

using ad_guards::Now;

void AdmobRewardAd::Init() {
    if (IsInitialized) return;
    IsInitialized = true;
    _androidAdUnitId = G::AdsSettings().AndroidAdmobRewardAdId;
    _iosAdUnitId = G::AdsSettings().IosAdmobRewardAdId;
    if (BuildSettings::Build() == BuildType::Test) {
        engine::Log::Info("AndroidAdUnitId: " + _androidAdUnitId);
        engine::Log::Info("IosAdUnitId: " + _iosAdUnitId);
    }
    Subscribe();
    State = AdState::Initialized;
    Load();
}

// shared_from_this needs the object to be owned by a shared_ptr already, so this cannot run from a
// constructor.
void AdmobRewardAd::Subscribe() {
    _rewardVideoAdObject = &plugins::Admob::RewardBasedVideoAd::Instance();
    auto self = shared_from_this();
    using ad_guards::Posted;
    auto& sdk = *_rewardVideoAdObject;
    sdk.OnAdClosed = Posted(self, [](AdmobRewardAd& a) { a.OnAdClosed(); });
    // Written out by hand because it carries an argument: the message is copied into the posted
    // task, since the reference may be dead by the time the main thread runs it.
    sdk.OnAdFailedToLoad = [weak = weak_from_this()](const std::string& message) {
        ApplicationObject::ExecuteOnMainThread([weak, message] {
            if (auto a = weak.lock()) a->OnAdFailedToLoad(message);
        });
    };
    sdk.OnAdLeavingApplication = Posted(self, [](AdmobRewardAd& a) { a.OnAdLeavingApplication(); });
    sdk.OnAdLoaded = Posted(self, [](AdmobRewardAd& a) { a.OnAdLoaded(); });
    sdk.OnAdOpening = Posted(self, [](AdmobRewardAd& a) { a.OnAdOpening(); });
    sdk.OnAdRewarded = [post = Posted(self, [](AdmobRewardAd& a) { a.OnAdRewarded(); })](const std::string&, double) {
        post();
    };
    // Only a log line; written on the main thread too, as the log's sinks (the console of Test
    // builds) are the main thread's.
    sdk.OnAdStarted = [] { ApplicationObject::ExecuteOnMainThread([] { engine::Log::Info("RewardVideoAd OnAdStarted"); }); };
}

void AdmobRewardAd::Load() {
    if (State == AdState::Loading || State == AdState::Loaded) return;
    State = AdState::Loading;
    const std::string unit = AdUnitId();
    if (!unit.empty() && AdmobHelper::CheckAdmobTestDevice()) {
        plugins::Admob::AdRequestBuilder builder;
        _rewardVideoAdObject->LoadAd(AdmobHelper::CheckRequest(builder).Build(), unit);
        return;
    }
    if (!unit.empty()) engine::Log::Info(RefusedDeviceLine() + AdmobHelper::GetAdmobDeviceId());
    // With no unit or a refused device no load is started and no callback will follow, so the
    // failure is set here; IsReady then turns true and ProcessLoad does not wait forever.
    State = AdState::FailedToLoad;
}

engine::Task AdmobRewardAd::ProcessLoad() {
    // Keeps the object alive while the coroutine is suspended, as the wait's lambda holds a bare
    // this. The wait also ends on a failed load, so callers must check State afterwards.
    auto self = shared_from_this();
    Load();
    co_await engine::WaitUntil([this] { return IsReady(); });
}

void AdmobRewardAd::Show(RewardedAction rewardedAction, std::string place) {
    RunOnHost(ProcessShow(std::move(rewardedAction), std::move(place)));
}

engine::Task AdmobRewardAd::ProcessShow(RewardedAction rewardedAction, std::string place) {
    auto self = shared_from_this();
    if (ad_guards::IsEditor()) {
        rewardedAction(RewardAdResult(false, false));
        co_return;
    }
    if (_showInProgress) {
        // The video on screen keeps its result; this request gets none of it.
        engine::Log::Warning("RewardVideoAd: a show is already in progress: " + place);
        rewardedAction(RewardAdResult(false, false));
        co_return;
    }
    // Raised before the load is awaited, so a second request made during loading is refused too;
    // both ways out from here lower it again.
    _showInProgress = true;
    co_await ProcessLoad();
    if (State != AdState::Loaded) {
        _showInProgress = false;
        rewardedAction(RewardAdResult(false, false));
        G::EventSystem().Trigger(::OnShowAd{AdsType::AdmobRewardVideo, place, false});
        co_return;
    }
    _rewardedAction = std::move(rewardedAction);
    Place = place;
    _opened = _closed = false;
    const double shownAt = Now();
    _rewardVideoAdObject->Show();
    State = AdState::Showing;
    // Each stage has its own clock: from the show until the opening, then from the opening, and
    // after a close only the late-reward window. With the 10 s and 120 s named in the warnings, a
    // show at 100 that never opens ends at 110, and one opened at 104 but never closed ends at
    // 224. A reward empties _rewardedAction, which ends the wait at its next check.
    co_await engine::WaitUntil([this, shownAt] {
        if (!_rewardedAction) return true;
        if (_closed) return Now() - _closedAt >= ad_guards::kLateRewardWindow;
        return _opened ? Now() - _openedAt >= ad_guards::kCloseTimeout : Now() - shownAt >= ad_guards::kOpenTimeout;
    });
    if (_rewardedAction) {
        if (_closed) {
            Finish(RewardAdResult(false, true));
        } else if (!_opened) {
            engine::Log::Warning("RewardVideoAd not opened within 10 s: " + place);
            State = AdState::FailedToLoad;
            Finish(RewardAdResult(false, false));
        } else {
            engine::Log::Warning("RewardVideoAd not closed within 120 s: " + place);
            // Does by hand what the missing callback would have done: leaves Showing and, where
            // LoadsAfterClose allows, starts the next load.
            OnAdClosed();
            Finish(RewardAdResult(false, true));
        }
    }
    _showInProgress = false;
}

void AdmobRewardAd::Finish(RewardAdResult result) {
    // The member is emptied before the call, so a callback that leads back here finds nothing to
    // run and no result is delivered twice.
    RewardedAction action = std::move(_rewardedAction);
    _rewardedAction = nullptr;
    if (action) action(result);
}

void AdmobRewardAd::OnAdRewarded() {
    engine::Log::Info("RewardVideoAd OnAdRewarded");
    if (!_rewardedAction) {
        engine::Log::Warning("RewardVideoAd OnAdRewarded without a show in progress: no reward");
        return;
    }
    // A reward can come after the close, when State is already Shown or, with the reload, Loading
    // or Loaded; overwriting that would lose track of the new video.
    if (State == AdState::Showing) State = AdState::Rewarded;
    Finish(RewardAdResult(true, false));
    G::EventSystem().Trigger(::OnRewardAd{AdsType::AdmobRewardVideo, Place});
}

void AdmobRewardAd::OnAdOpening() {
    engine::Log::Info("RewardVideoAd OnAdOpening");
    // A repeated opening would restart the close timeout and trigger OnShowAd twice.
    if (!_rewardedAction || _opened) return;
    _opened = true;
    _openedAt = Now();
    G::EventSystem().Trigger(::OnShowAd{AdsType::AdmobRewardVideo, Place, true});
}

void AdmobRewardAd::OnAdLoaded() {
    engine::Log::Info("RewardVideoAd OnAdLoaded");
    if (State == AdState::Loading) State = AdState::Loaded;
}

void AdmobRewardAd::OnAdLeavingApplication() {
    engine::Log::Info("RewardVideoAd OnAdLeavingApplication");
    G::EventSystem().Trigger(::OnClickAd{AdsType::AdmobRewardVideo, Place});
}

void AdmobRewardAd::OnAdFailedToLoad(const std::string& message) {
    engine::Log::Info("RewardVideoAd OnAdFailedToLoad: " + message);
    if (State == AdState::Loading) State = AdState::FailedToLoad;
}

void AdmobRewardAd::OnAdClosed() {
    engine::Log::Info("RewardVideoAd OnAdClosed");
    if (State != AdState::Showing && State != AdState::Rewarded) return;  // no video on screen
    if (State != AdState::Rewarded) State = AdState::Shown;
    if (_rewardedAction && !_closed) {
        _closed = true;
        _closedAt = Now();
    }
    if (LoadsAfterClose()) Load();
}

TestRewardAd::TestRewardAd(engine::Component& host) : AdmobRewardAd(host) {
    _adUnitIdMap = {
        {AdType::Mediation, "volley-admob-reward-mediation"},
        {AdType::Admob, "volley-admob-reward-admob"},
        {AdType::AdColony, "volley-admob-reward-adcolony"},
        {AdType::Facebook, "volley-admob-reward-facebook"},
    };
}

// Does not call the base Init, which would read the unit ids from the settings and load at once;
// here the first load comes with a Load or show request.
void TestRewardAd::Init() {
    if (IsInitialized) return;
    IsInitialized = true;
    _currentAdType = AdType::Mediation;
    Subscribe();
    State = AdState::Initialized;
}

std::string TestRewardAd::AdUnitId() const {
    auto it = _adUnitIdMap.find(_currentAdType);
    return it == _adUnitIdMap.end() ? std::string() : it->second;
}

std::string TestRewardAd::Name(AdType adType) {
    switch (adType) {
        case AdType::Mediation: return "Mediation";
        case AdType::Admob: return "Admob";
        case AdType::AdColony: return "AdColony";
        case AdType::Facebook: return "Facebook";
    }
    return "";
}

/*
 * Plays AdColony ads by letting a coroutine poll flags that the network's event handlers set. A
 * play requests its zone, waits for the answer, shows the ad, waits for its end and hands the
 * result to the caller's action. _playZoneId ties both sides together: answers, openings, closings
 * and rewards of another zone are ignored, and EndPlay clears it so that late events find no play.
 * The two interface classes at the end work on the hub's one shared wrapper.
 */
#include "services/custom_adcolony_ad.hpp"

#include <functional>
#include <memory>

#include "app/event_system.hpp"
#include "app/g.hpp"
#include "app/settings.hpp"
#include "engine/log.hpp"
#include "net/net_st.hpp"
#include "services/ad_events.hpp"
#include "services/ad_guards.hpp"
#include "services/ads_manager.hpp"

using ad_guards::Now;
using plugins::AdColony;

namespace {
void Log(const std::string& handler, const std::string& zoneId) { engine::Log::Info("AdColonyAd: " + handler + ", " + zoneId); }
}  // namespace

// For other publishers and in the editor _isInitialized stays false, so ZoneServes refuses each
// play and the caller gets a failed result without any wait.
void CustomAdColonyAd::Init() {
    const PublisherType publisher = G::BuildSettings().PublisherType;
    if ((publisher != PublisherType::Zephrane && publisher != PublisherType::Vezerurizovidu) || _isInitialized ||
        ad_guards::IsEditor())
        return;
    AdColony::AppOptions options;
    options.UserId = Net_ST::I().m_LoginId().empty() ? "Unknown" : Net_ST::I().m_LoginId();
    options.AdOrientation = AdColony::AdOrientationType::AdColonyOrientationAll;
    const std::string appId = G::AdsSettings().AndroidAdColonyAppId;
    InterstitialZoneId = G::AdsSettings().AndroidAdColonyInterstitialId;
    RewardZoneId = G::AdsSettings().AndroidAdColonyRewardId;
    AdColony::Configure(appId, options, {InterstitialZoneId, RewardZoneId});

    // Events hold the wrapper weakly: one made again (tests) never hears the old one's.
    auto& e = AdColony::events();
    // Makes a handler that forwards an event's arguments to the given method. weak_from_this is
    // empty unless a shared_ptr owns this object, and then the events would be dropped silently.
    auto bind = [weak = weak_from_this()](auto method) {
        return [weak, method](const auto&... args) {
            if (auto self = weak.lock()) ((*self).*method)(args...);
        };
    };
    e.OnConfigurationCompleted = bind(&CustomAdColonyAd::AdsOnOnConfigurationCompleted);
    e.OnClicked = bind(&CustomAdColonyAd::AdsOnOnClicked);
    e.OnClosed = bind(&CustomAdColonyAd::AdsOnOnClosed);
    e.OnExpiring = bind(&CustomAdColonyAd::AdsOnOnExpiring);
    e.OnOpened = bind(&CustomAdColonyAd::AdsOnOnOpened);
    e.OnRequestInterstitial = bind(&CustomAdColonyAd::AdsOnOnRequestInterstitial);
    e.OnRequestInterstitialFailedWithZone = bind(&CustomAdColonyAd::AdsOnOnRequestInterstitialFailedWithZone);
    e.OnRewardGranted = bind(&CustomAdColonyAd::AdsOnOnRewardGranted);
    _isInitialized = true;
}

// Checked at the start of each play, because IsReady and IsAvailable only tell that Init ran. An
// unknown or disabled zone gives false, and the play fails without a request.
bool CustomAdColonyAd::ZoneServes(const std::string& zoneId) const {
    if (!_isInitialized) return false;
    const auto zone = AdColony::GetZone(zoneId);
    return zone && zone->Enabled;
}

// filled points into the coroutine frame of the play that awaits this task, so the task must be
// awaited, not started on its own.
engine::Task CustomAdColonyAd::ProcessRequest(std::string zoneId, bool rewarded, bool* filled) {
    *filled = false;
    // The old answer is cleared and the zone set before the request goes out: the handlers compare
    // with _playZoneId, and an answer arriving during the request call would otherwise be ignored
    // or wiped.
    _isAdLoaded = false;
    _ad = nullptr;
    _playZoneId = zoneId;
    if (rewarded) {
        AdColony::AdOptions options;
        options.ShowPrePopup = false;
        options.ShowPostPopup = false;
        AdColony::RequestInterstitialAd(zoneId, &options);
    } else {
        AdColony::RequestInterstitialAd(zoneId, nullptr);
    }
    const double requestedAt = Now();
    // _isAdLoaded means answered, not filled: the failure handler sets it too, with _ad null. So a
    // refusal ends the wait at once, and only silence runs to the timeout.
    co_await engine::WaitUntil([this, requestedAt] { return _isAdLoaded || Now() - requestedAt >= ad_guards::kRequestTimeout; });
    if (!_isAdLoaded) engine::Log::Warning("AdColony: no answer within 10 s: " + zoneId);
    *filled = _isAdLoaded && _ad;
}

// Without a zone and actions, late events of this play have no effect. _opened and _closed keep
// their values, so a play must reset the ones it reads before it shows an ad.
void CustomAdColonyAd::EndPlay() {
    _playZoneId.clear();
    _finishedAction = nullptr;
    _completeAction = nullptr;
}

engine::Task CustomAdColonyAd::ProcessPlayInterstitialAd(std::string place, std::function<void(bool)> completeAction) {
    Place = place;
    bool filled = false;
    if (ZoneServes(InterstitialZoneId)) {
        engine::Log::Info("AdColony: PlayInterstitialAd: " + InterstitialZoneId);
        co_await ProcessRequest(InterstitialZoneId, false, &filled);
    }
    // Covers a zone that does not serve, a refusal and a timeout alike. The unfilled event is
    // raised here because the failure handler raises none.
    if (!filled) {
        EndPlay();
        G::EventSystem().Trigger(::OnShowAd{AdsType::AdColonyInterstitial, place, false});
        if (completeAction) completeAction(false);
        Place.clear();
        co_return;
    }
    auto ended = std::make_shared<bool>(false);
    _completeAction = [ended] { *ended = true; };
    _opened = false;
    const double shownAt = Now();
    AdColony::ShowAd(_ad);
    // A named condition: g++ 12 frees a lambda temporary with shared captures inside co_await twice.
    const std::function<bool()> over = [this, ended, shownAt] {
        if (*ended) return true;
        // Two clocks: the open timeout runs from ShowAd, and after the opened event the close
        // timeout runs from the opening. With ShowAd at 100 s and no event the wait ends at 110 s;
        // opened at 104 s and never closed, it ends at 224 s.
        return _opened ? Now() - _openedAt >= ad_guards::kCloseTimeout : Now() - shownAt >= ad_guards::kOpenTimeout;
    };
    co_await engine::WaitUntil(over);
    // An ad that opened but never reported its close still counts as shown, and so does one that
    // closed without an opened event.
    const bool shown = *ended || _opened;
    if (!*ended) engine::Log::Warning(std::string("AdColony: interstitial not ") + (_opened ? "closed within 120 s" : "opened within 10 s"));
    // The play's state is dropped before the action runs, so this call cannot wipe anything the
    // action starts.
    EndPlay();
    if (completeAction) completeAction(shown);
}

engine::Task CustomAdColonyAd::ProcessPlayRewardAd(std::string place, BaseRewardAd::RewardedAction rewardedAction) {
    Place = place;
    bool filled = false;
    if (ZoneServes(RewardZoneId)) {
        engine::Log::Info("AdColony: PlayRewardAd: " + RewardZoneId);
        co_await ProcessRequest(RewardZoneId, true, &filled);
    }
    if (!filled) {
        EndPlay();
        G::EventSystem().Trigger(::OnShowAd{AdsType::AdColonyRewardVideo, place, false});
        if (rewardedAction) rewardedAction(RewardAdResult(false, false));
        Place.clear();
        co_return;
    }
    auto flag = std::make_shared<std::optional<bool>>();
    _finishedAction = [flag](bool success) { *flag = success; };
    // Both may be left over from an earlier play; a stale _closed could end the wait before this
    // video had opened.
    _opened = _closed = false;
    const double shownAt = Now();
    AdColony::ShowAd(_ad);
    const std::function<bool()> over = [this, flag, shownAt] {
        if (flag->has_value()) return true;
        // The reward event may follow the close, so closing does not end the wait but starts the
        // late-reward window. The reward is tested first and ends the wait whatever else has
        // happened.
        if (_closed) return Now() - _closedAt >= ad_guards::kLateRewardWindow;
        return _opened ? Now() - _openedAt >= ad_guards::kCloseTimeout : Now() - shownAt >= ad_guards::kOpenTimeout;
    };
    co_await engine::WaitUntil(over);
    RewardAdResult result(false, false);
    if (flag->has_value()) {
        result = RewardAdResult(**flag, !**flag);
    } else if (_closed || _opened) {
        // Closed (or left open) without a reward event.
        if (!_closed) engine::Log::Warning("AdColony: rewarded video not closed within 120 s");
        result = RewardAdResult(false, true);
    } else {
        engine::Log::Warning("AdColony: rewarded video not opened within 10 s");
    }
    EndPlay();
    if (rewardedAction) rewardedAction(result);
}

void CustomAdColonyAd::AdsOnOnConfigurationCompleted(const std::vector<AdColony::Zone>& zones) {
    engine::Log::Info("AdColonyAd: AdsOnOnConfigurationCompleted");
    for (const auto& z : zones)
        engine::Log::Info("AdColonyAd: Zone: " + z.Identifier + ", Type: " + std::to_string(int(z.Type)) +
                          ", Enabled: " + (z.Enabled ? "True" : "False"));
}

void CustomAdColonyAd::AdsOnOnClicked(const Ad& ad) {
    Log("AdsOnOnClicked", ad ? ad->ZoneId : "");
    G::EventSystem().Trigger(::OnClickAd{AdsType::AdColonyInterstitial, Place});
}

// Only an interstitial play sets _completeAction, so closing a rewarded video just records the
// time. The first close counts: a repeated event must not restart the late-reward window.
void CustomAdColonyAd::AdsOnOnClosed(const Ad& ad) {
    Log("AdsOnOnClosed", ad ? ad->ZoneId : "");
    if (!ad || ad->ZoneId != _playZoneId) return;
    if (!_closed) {
        _closed = true;
        _closedAt = Now();
    }
    if (_completeAction) {
        auto action = std::move(_completeAction);
        _completeAction = nullptr;
        action();
    }
}

void CustomAdColonyAd::AdsOnOnExpiring(const Ad& ad) {
    Log("AdsOnOnExpiring", ad ? ad->ZoneId : "");
    if (ad) AdColony::RequestInterstitialAd(ad->ZoneId, nullptr);
}

void CustomAdColonyAd::AdsOnOnOpened(const Ad& ad) {
    Log("AdsOnOnOpened", ad ? ad->ZoneId : "");
    if (ad && ad->ZoneId == _playZoneId && !_opened) {
        _opened = true;
        _openedAt = Now();
    }
}

void CustomAdColonyAd::AdsOnOnRequestInterstitial(const Ad& ad) {
    Log("AdsOnOnRequestInterstitial", ad ? ad->ZoneId : "");
    if (!ad || ad->ZoneId != _playZoneId) {
        engine::Log::Info("AdColonyAd: an answer for another zone than the play's is ignored");
        return;
    }
    _ad = ad;
    _isAdLoaded = true;
    const AdsType type = ad->ZoneId == InterstitialZoneId ? AdsType::AdColonyInterstitial : AdsType::AdColonyRewardVideo;
    // Raised when the network has filled the request, before the ad is on screen, so a play whose
    // ad then never opens has raised it too.
    G::EventSystem().Trigger(::OnShowAd{type, Place, true});
}

void CustomAdColonyAd::AdsOnOnRequestInterstitialFailedWithZone(const std::string& zoneId) {
    Log("AdsOnOnRequestInterstitialFailedWithZone", zoneId);
    if (zoneId != _playZoneId) {
        engine::Log::Info("AdColonyAd: an answer for another zone than the play's is ignored");
        return;
    }
    _ad = nullptr;
    _isAdLoaded = true;
}

void CustomAdColonyAd::AdsOnOnRewardGranted(const std::string& zoneId, bool success, const std::string&, int) {
    engine::Log::Info("AdColonyAd: AdsOnOnRewardGranted, " + zoneId + ", " + (success ? "True" : "False"));
    // _finishedAction exists only from the fill of a rewarded play until its reward or its end, so
    // a duplicate event, or one after the late-reward window, grants nothing.
    if (!_finishedAction || zoneId != _playZoneId) {
        engine::Log::Warning("AdColonyAd: a reward without a rewarded play in progress: no reward");
        return;
    }
    if (success) G::EventSystem().Trigger(::OnRewardAd{AdsType::AdColonyRewardVideo, Place});
    auto action = std::move(_finishedAction);
    _finishedAction = nullptr;
    action(success);
}

// ---------------------------------------------------------------- the two interfaces

namespace {
// Dereferences without a check: the two classes below may be used only while the hub holds a
// wrapper.
CustomAdColonyAd& Wrapper() { return *G::Ads().AdColonyAd(); }
}  // namespace

void AdColonyInterstitialAd::Init() {
    if (IsInitialized) return;
    IsInitialized = true;
    Wrapper().Init();
}
bool AdColonyInterstitialAd::IsAvailable() { return Wrapper().IsAvailable(Wrapper().InterstitialZoneId); }
bool AdColonyInterstitialAd::IsReady() { return Wrapper().IsReady(Wrapper().InterstitialZoneId); }

// Nothing is loaded ahead, since each play makes its own request. The action runs at once and says
// nothing about an ad being there.
void AdColonyInterstitialAd::Load(CompleteAction completeAction) {
    if (completeAction) completeAction();
}

engine::Task AdColonyInterstitialAd::ProcessLoad(CompleteAction completeAction) {
    if (completeAction) completeAction();
    co_return;
}

void AdColonyInterstitialAd::Show(std::string place, ShowAction completeAction) {
    RunOnHost(ProcessShow(std::move(place), std::move(completeAction)));
}

// _isShowing spans the request, the showing and the caller's action, so IsPlaying is true before
// the ad is on screen.
engine::Task AdColonyInterstitialAd::ProcessShow(std::string place, ShowAction completeAction) {
    _isShowing = true;
    co_await Wrapper().ProcessPlayInterstitialAd(std::move(place), std::move(completeAction));
    _isShowing = false;
}

void AdColonyRewardAd::Init() {
    if (IsInitialized) return;
    IsInitialized = true;
    Wrapper().Init();
}
bool AdColonyRewardAd::IsAvailable() { return Wrapper().IsAvailable(Wrapper().RewardZoneId); }
bool AdColonyRewardAd::IsReady() { return Wrapper().IsReady(Wrapper().RewardZoneId); }

engine::Task AdColonyRewardAd::ProcessLoad() { co_return; }

void AdColonyRewardAd::Show(RewardedAction rewardedAction, std::string place) {
    RunOnHost(ProcessShow(std::move(rewardedAction), std::move(place)));
}

engine::Task AdColonyRewardAd::ProcessShow(RewardedAction rewardedAction, std::string place) {
    // The flag is set before the first wait, so a second request is also refused while the first
    // video is still loading. A refusal raises no ad event.
    if (_isShowing) {
        // The video on screen keeps its result; this request gets none of it.
        engine::Log::Warning("AdColonyRewardAd: a show is already in progress: " + place);
        if (rewardedAction) rewardedAction(RewardAdResult(false, false));
        co_return;
    }
    _isShowing = true;
    co_await Wrapper().ProcessPlayRewardAd(std::move(place), std::move(rewardedAction));
    _isShowing = false;
}

/*
 * Drives one interstitial through State: a load goes from Loading to Loaded or FailedToLoad, a
 * show from Loaded to Showing, and a close to Shown and straight into the next load. LoadInternal,
 * ProcessShow and the SDK handlers change State, and the ProcessLoad and ProcessShow tasks wait by
 * polling it.
 */
#include "services/admob_interstitial_ad.hpp"

#include "app/event_system.hpp"
#include "app/g.hpp"
#include "app/settings.hpp"
#include "engine/log.hpp"
#include "services/ad_events.hpp"
#include "services/ad_guards.hpp"
#include "services/admob_helper.hpp"

using ad_guards::Now;

void AdmobInterstitialAd::Init() {
    if (IsInitialized) return;
    IsInitialized = true;
    State = AdState::Initialized;
    Load(nullptr);
}

void AdmobInterstitialAd::LoadInternal() {
    // A load under way, an ad in hand or a running show needs no new request, so several callers
    // can wait on one load. After FailedToLoad or Shown it goes on and asks again.
    if (State == AdState::Loading || State == AdState::Loaded || State == AdState::Showing) return;
    State = AdState::Loading;
    // Built and wired once, then reused. A missing unit id or an unlisted device leaves it null,
    // so the next load checks both again.
    if (!_interstitialAdObject) {
        const std::string unit = G::AdsSettings().AndroidAdmobInterstitialsAdId;
        if (unit.empty()) {
            // State must not remain Loading, or ProcessLoad would wait for an answer that no
            // request will bring.
            State = AdState::FailedToLoad;
            return;
        }
        if (!AdmobHelper::CheckAdmobTestDevice()) {
            engine::Log::Info("AdmobTestDeviceId not registered: " + AdmobHelper::GetAdmobDeviceId());
            State = AdState::FailedToLoad;
            return;
        }
        _interstitialAdObject = std::make_unique<plugins::Admob::InterstitialAd>(unit);
        auto self = shared_from_this();
        using ad_guards::Posted;
        _interstitialAdObject->OnAdOpening = Posted(self, [](AdmobInterstitialAd& a) { a.OnAdOpening(); });
        _interstitialAdObject->OnAdClosed = Posted(self, [](AdmobInterstitialAd& a) { a.OnAdClosed(); });
        _interstitialAdObject->OnAdFailedToLoad = [post = Posted(self, [](AdmobInterstitialAd& a) { a.OnAdFailedToLoad(); })](
                                                      const std::string&) { post(); };
        _interstitialAdObject->OnAdLeavingApplication =
            Posted(self, [](AdmobInterstitialAd& a) { a.OnAdLeavingApplication(); });
        _interstitialAdObject->OnAdLoaded = Posted(self, [](AdmobInterstitialAd& a) { a.OnAdLoaded(); });
    }
    plugins::Admob::AdRequestBuilder builder;
    _interstitialAdObject->LoadAd(AdmobHelper::CheckRequest(builder).Build());
}

void AdmobInterstitialAd::Load(CompleteAction completeAction) { RunOnHost(ProcessLoad(std::move(completeAction))); }

engine::Task AdmobInterstitialAd::ProcessLoad(CompleteAction completeAction) {
    // Holds the object for as long as the task is suspended, since the wait below reads this.
    auto self = shared_from_this();
    LoadInternal();
    // Ends on failure too, so completeAction means that the load is over, not that an ad is there.
    co_await engine::WaitUntil([this] { return IsReady(); });
    if (completeAction) completeAction();
}

void AdmobInterstitialAd::Show(std::string place, ShowAction completeAction) {
    RunOnHost(ProcessShow(std::move(place), std::move(completeAction)));
}

engine::Task AdmobInterstitialAd::ProcessShow(std::string place, ShowAction completeAction) {
    auto self = shared_from_this();
    if (ad_guards::IsEditor()) {
        if (completeAction) completeAction(false);
        co_return;
    }
    co_await ProcessLoad(nullptr);
    if (State != AdState::Loaded) {
        G::EventSystem().Trigger(::OnShowAd{AdsType::AdmobInterstitial, place, false});
        if (completeAction) completeAction(false);
        co_return;
    }
    State = AdState::Showing;
    Place = place;
    _opened = false;
    const double shownAt = Now();
    _interstitialAdObject->Show();
    co_await engine::WaitUntil([this, shownAt] {
        if (State != AdState::Showing) return true;
        // Shown at 100 and opened at 104, the ad is given up at 224; never opened, at 110.
        return _opened ? Now() - _openedAt >= ad_guards::kCloseTimeout : Now() - shownAt >= ad_guards::kOpenTimeout;
    });
    if (State == AdState::Showing) {
        if (!_opened) {
            // Never on screen: the next show loads a fresh ad.
            engine::Log::Warning("InterstitialAd not opened within 10 s: " + place);
            State = AdState::FailedToLoad;
            if (completeAction) completeAction(false);
            co_return;
        }
        engine::Log::Warning("InterstitialAd not closed within 120 s: " + place);
        // Takes the same path as a real close, so the next ad is loaded and the caller gets true.
        OnAdClosed();
    }
    if (completeAction) completeAction(true);
}

void AdmobInterstitialAd::OnAdOpening() {
    if (State != AdState::Showing) {
        engine::Log::Info("InterstitialAd OnAdOpening: no show in progress");
        return;
    }
    _opened = true;
    _openedAt = Now();
    G::EventSystem().Trigger(::OnShowAd{AdsType::AdmobInterstitial, Place, true});
    engine::Log::Info("InterstitialAd OnAdOpening");
}

void AdmobInterstitialAd::OnAdLoaded() {
    engine::Log::Info("InterstitialAd OnAdLoaded");
    // Only a waiting load takes the answer, so a late one cannot disturb a running show.
    if (State == AdState::Loading) State = AdState::Loaded;
}

void AdmobInterstitialAd::OnAdLeavingApplication() {
    engine::Log::Info("InterstitialAd OnAdLeavingApplication");
    G::EventSystem().Trigger(::OnClickAd{AdsType::AdmobInterstitial, Place});
}

void AdmobInterstitialAd::OnAdFailedToLoad() {
    engine::Log::Info("InterstitialAd OnAdFailedToLoad");
    if (State == AdState::Loading) State = AdState::FailedToLoad;
}

void AdmobInterstitialAd::OnAdClosed() {
    engine::Log::Info("InterstitialAd OnAdClosed");
    // A close that comes after the show was given up changes nothing.
    if (State != AdState::Showing) return;
    // State must leave Showing before Load, because LoadInternal returns at once in that state.
    State = AdState::Shown;
    Load(nullptr);
}

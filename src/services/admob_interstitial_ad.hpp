#pragma once
// The AdMob interstitial: keeps one ad loaded, shows it on request and loads the next when it
// closes. The SDK calls back on its own thread; each callback is handed to the main thread
// holding this object weakly. A show that never opens, or never closes, ends by itself.
#include <memory>
#include <string>

#include "plugins/admob.hpp"
#include "services/base_interstitial_ad.hpp"

class AdmobInterstitialAd : public BaseInterstitialAd, public std::enable_shared_from_this<AdmobInterstitialAd> {
public:
    enum class AdState { None = 0, Initialized = 1, Loading = 2, FailedToLoad = 3, Loaded = 4, Showing = 5, Shown = 6 };

    using BaseInterstitialAd::BaseInterstitialAd;

    std::string Place;
    AdState State = AdState::None;

    void Init() override;
    bool IsAvailable() override { return State == AdState::Loaded; }
    bool IsReady() override { return State == AdState::FailedToLoad || State == AdState::Loaded; }
    bool IsPlaying() override { return State == AdState::Showing; }
    void Load(CompleteAction completeAction) override;
    engine::Task ProcessLoad(CompleteAction completeAction) override;
    void Show(std::string place, ShowAction completeAction) override;
    engine::Task ProcessShow(std::string place, ShowAction completeAction) override;

    void LoadInternal();

private:
    void OnAdOpening();
    void OnAdLoaded();
    void OnAdLeavingApplication();
    void OnAdFailedToLoad();
    void OnAdClosed();

    std::unique_ptr<plugins::Admob::InterstitialAd> _interstitialAdObject;
    bool _opened = false;
    double _openedAt = 0;
};

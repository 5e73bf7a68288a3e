#pragma once
// The interstitial in use while interstitials are switched off or off phones: nothing shows; a
// load reports done and a show reports false, at once.
#include "services/base_interstitial_ad.hpp"

class EmptyInterstitialAd : public BaseInterstitialAd {
public:
    using BaseInterstitialAd::BaseInterstitialAd;
    void Init() override { IsInitialized = true; }
    bool IsAvailable() override { return true; }
    bool IsReady() override { return true; }
    bool IsPlaying() override { return false; }
    void Load(CompleteAction completeAction) override {
        if (completeAction) completeAction();
    }
    engine::Task ProcessLoad(CompleteAction completeAction) override {
        if (completeAction) completeAction();
        co_return;
    }
    void Show(std::string, ShowAction completeAction) override {
        if (completeAction) completeAction(false);
    }
    engine::Task ProcessShow(std::string, ShowAction completeAction) override {
        if (completeAction) completeAction(false);
        co_return;
    }
};

#pragma once
// The one wrapper around the AdColony network (publishers 7 and 8): configures it once, listens
// to its events and plays the interstitial or the rewarded zone: request, wait for the answer,
// show, report. One play at a time; a play takes only the answers of its own zone, and every
// wait ends by itself (no answer, never opened, never closed). The network's events arrive on
// the main thread; the play tasks run on the ad hub.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.hpp"
#include "engine/task.hpp"
#include "plugins/adcolony.hpp"
#include "services/base_interstitial_ad.hpp"
#include "services/base_reward_ad.hpp"

class CustomAdColonyAd : public std::enable_shared_from_this<CustomAdColonyAd> {
public:
    CustomAdColonyAd() = default;

    bool IsInitialized() const { return _isInitialized; }
    std::string Place;
    std::string InterstitialZoneId;
    std::string RewardZoneId;

    void Init();
    bool IsReady(const std::string&) const { return _isInitialized; }
    bool IsAvailable(const std::string&) const { return _isInitialized; }
    engine::Task ProcessPlayInterstitialAd(std::string place, std::function<void(bool)> completeAction);
    engine::Task ProcessPlayRewardAd(std::string place, BaseRewardAd::RewardedAction rewardedAction);

private:
    using Ad = plugins::AdColony::Ad;
    // Requests the zone and waits for its answer; *filled tells whether there is an ad to show.
    engine::Task ProcessRequest(std::string zoneId, bool rewarded, bool* filled);
    bool ZoneServes(const std::string& zoneId) const;
    void EndPlay();

    void AdsOnOnConfigurationCompleted(const std::vector<plugins::AdColony::Zone>& zones);
    void AdsOnOnClicked(const Ad& ad);
    void AdsOnOnClosed(const Ad& ad);
    void AdsOnOnExpiring(const Ad& ad);
    void AdsOnOnOpened(const Ad& ad);
    void AdsOnOnRequestInterstitial(const Ad& ad);
    void AdsOnOnRequestInterstitialFailedWithZone(const std::string& zoneId);
    void AdsOnOnRewardGranted(const std::string& zoneId, bool success, const std::string& name, int amount);

    bool _isInitialized = false;
    std::function<void(bool)> _finishedAction;
    std::function<void()> _completeAction;
    Ad _ad;
    bool _isAdLoaded = false;
    std::string _playZoneId;  // the zone of the play in progress
    bool _opened = false;
    double _openedAt = 0;
    bool _closed = false;
    double _closedAt = 0;
};

// BaseInterstitialAd and BaseRewardAd over the wrapper (G.Ads.AdColonyAd).
class AdColonyInterstitialAd : public BaseInterstitialAd {
public:
    using BaseInterstitialAd::BaseInterstitialAd;
    void Init() override;
    bool IsAvailable() override;
    bool IsReady() override;
    bool IsPlaying() override { return _isShowing; }
    void Load(CompleteAction completeAction) override;
    engine::Task ProcessLoad(CompleteAction completeAction) override;
    void Show(std::string place, ShowAction completeAction) override;
    engine::Task ProcessShow(std::string place, ShowAction completeAction) override;

private:
    bool _isShowing = false;
};

class AdColonyRewardAd : public BaseRewardAd {
public:
    using BaseRewardAd::BaseRewardAd;
    void Init() override;
    bool IsAvailable() override;
    bool IsReady() override;
    bool IsPlaying() override { return _isShowing; }
    void Load() override {}
    engine::Task ProcessLoad() override;
    void Show(RewardedAction rewardedAction, std::string place) override;
    engine::Task ProcessShow(RewardedAction rewardedAction, std::string place) override;

private:
    bool _isShowing = false;
};

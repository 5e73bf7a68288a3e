#pragma once
// The AdMob rewarded video, in the SDK's one shared rewarded-video object: keeps one video
// loaded, shows it on request and reports exactly one RewardAdResult per show. TestRewardAd is
// the framework samples' variant: the ad unit is picked at run time among four ad sources, it
// does not load at start nor after a close. The SDK calls back on its own thread; each callback
// is handed to the main thread holding this object weakly. A show that never opens or never
// closes ends by itself; a reward just after the close still counts.
#include <map>
#include <memory>
#include <string>

#include "plugins/admob.hpp"
#include "services/base_reward_ad.hpp"

class AdmobRewardAd : public BaseRewardAd, public std::enable_shared_from_this<AdmobRewardAd> {
public:
    enum class AdState {
        None = 0, Initialized = 1, Loading = 2, FailedToLoad = 3, Loaded = 4, Showing = 5, Shown = 6, Rewarded = 7
    };

    using BaseRewardAd::BaseRewardAd;

    AdState State = AdState::None;
    std::string Place;

    void Init() override;
    bool IsAvailable() override { return State == AdState::Loaded; }
    bool IsReady() override { return State == AdState::FailedToLoad || State == AdState::Loaded; }
    bool IsPlaying() override { return State == AdState::Showing; }
    void Load() override;
    engine::Task ProcessLoad() override;
    void Show(RewardedAction rewardedAction, std::string place) override;
    engine::Task ProcessShow(RewardedAction rewardedAction, std::string place) override;

protected:
    void Subscribe();
    virtual std::string AdUnitId() const { return _androidAdUnitId; }
    virtual const char* RefusedDeviceLine() const { return "AdmobTestDeviceId not registered: "; }
    virtual bool LoadsAfterClose() const { return true; }

    std::string _androidAdUnitId;
    std::string _iosAdUnitId;
    plugins::Admob::RewardBasedVideoAd* _rewardVideoAdObject = nullptr;

private:
    void Finish(RewardAdResult result);
    void OnAdRewarded();
    void OnAdOpening();
    void OnAdLoaded();
    void OnAdLeavingApplication();
    void OnAdFailedToLoad(const std::string& message);
    void OnAdClosed();

    RewardedAction _rewardedAction;
    bool _showInProgress = false;
    bool _opened = false;
    bool _closed = false;
    double _openedAt = 0;
    double _closedAt = 0;
};

class TestRewardAd : public AdmobRewardAd {
public:
    enum class AdType { Mediation = 0, Admob = 1, AdColony = 2, Facebook = 3 };

    explicit TestRewardAd(engine::Component& host);

    void Init() override;
    // Takes effect at the next load; a video already loaded is shown as it is.
    void SetAdType(AdType adType) { _currentAdType = adType; }
    AdType currentAdType() const { return _currentAdType; }
    static std::string Name(AdType adType);

protected:
    std::string AdUnitId() const override;
    const char* RefusedDeviceLine() const override { return "AdmobTestDeviceId not registerd: "; }
    bool LoadsAfterClose() const override { return false; }

private:
    AdType _currentAdType = AdType::Mediation;
    std::map<AdType, std::string> _adUnitIdMap;
};

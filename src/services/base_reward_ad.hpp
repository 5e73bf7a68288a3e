#pragma once
// The interface of every rewarded video (AdMob, its test variant, AdColony, and the failing one
// of platforms that are not phones), and the result of one show. Plain objects owned by the ad
// hub; their tasks run on the hub's component. Main thread only.
#include <functional>
#include <string>

#include "engine/object.hpp"
#include "engine/task.hpp"

struct RewardAdResult {
    RewardAdResult(bool isSuccess, bool isUserCancelled) : IsSuccess(isSuccess), IsUserCancelled(isUserCancelled) {}
    bool IsSuccess;        // the reward was granted
    bool IsUserCancelled;  // the video was closed before the reward; a failure to show has both false

    // The Korean message shown after the video.
    std::string GetAdResultMessage(int star) const;
};

class BaseRewardAd {
public:
    using RewardedAction = std::function<void(RewardAdResult)>;

    explicit BaseRewardAd(engine::Component& host) : _host(&host) {}
    virtual ~BaseRewardAd() = default;

    bool IsInitialized = false;

    virtual void Init() = 0;
    virtual bool IsAvailable() = 0;
    virtual bool IsReady() = 0;
    virtual bool IsPlaying() = 0;
    virtual void Load() = 0;
    virtual engine::Task ProcessLoad() = 0;
    virtual void Show(RewardedAction rewardedAction, std::string place) = 0;
    // Waits for a load and shows the video; the action is called exactly once with the result.
    virtual engine::Task ProcessShow(RewardedAction rewardedAction, std::string place) = 0;

protected:
    void RunOnHost(engine::Task task) {
        if (_host) _host->StartTask(std::move(task));
    }
    engine::Ref<engine::Component> _host;
};

// Off phones there is no rewarded video: every show fails at once, with no ad event and no
// server record, so that no caller ever meets a missing object.
class NoRewardAd : public BaseRewardAd {
public:
    using BaseRewardAd::BaseRewardAd;
    void Init() override { IsInitialized = true; }
    bool IsAvailable() override { return false; }
    bool IsReady() override { return true; }
    bool IsPlaying() override { return false; }
    void Load() override {}
    engine::Task ProcessLoad() override { co_return; }
    void Show(RewardedAction rewardedAction, std::string) override {
        if (rewardedAction) rewardedAction(RewardAdResult(false, false));
    }
    engine::Task ProcessShow(RewardedAction rewardedAction, std::string) override {
        if (rewardedAction) rewardedAction(RewardAdResult(false, false));
        co_return;
    }
};

#pragma once
// The interface of every interstitial (AdMob, AdColony, the empty one), so that callers never
// know which network serves the build. Plain objects owned by the ad hub; their tasks run on the
// hub's component. Main thread only.
#include <functional>
#include <string>

#include "engine/object.hpp"
#include "engine/task.hpp"

class BaseInterstitialAd {
public:
    using CompleteAction = std::function<void()>;
    using ShowAction = std::function<void(bool shown)>;

    explicit BaseInterstitialAd(engine::Component& host) : _host(&host) {}
    virtual ~BaseInterstitialAd() = default;

    bool IsInitialized = false;

    virtual void Init() = 0;
    virtual bool IsAvailable() = 0;
    virtual bool IsReady() = 0;
    virtual bool IsPlaying() = 0;
    virtual void Load(CompleteAction completeAction) = 0;
    virtual engine::Task ProcessLoad(CompleteAction completeAction) = 0;
    virtual void Show(std::string place, ShowAction completeAction) = 0;
    // Waits for a load and shows the ad; the action (when given) gets true once the ad has left
    // the screen, false when none could be shown.
    virtual engine::Task ProcessShow(std::string place, ShowAction completeAction) = 0;

protected:
    void RunOnHost(engine::Task task) {
        if (_host) _host->StartTask(std::move(task));
    }
    engine::Ref<engine::Component> _host;
};

#pragma once
// ADManager: the narrow door through which the play scene asks for ads (an interstitial at game
// over and on return from the background, a rewarded video for the continue behind the loading
// overlay) and opens its quit and leave-to-menu confirmations. A kept singleton component; its
// requests run as tasks on it. It holds the overlay, the asker and the callbacks weakly: a
// continue screen gone before the result is never called. Main thread only.
#include <functional>
#include <string>
#include <type_traits>

#include "app/singleton.hpp"
#include "engine/object.hpp"
#include "net/msg_event.hpp"
#include "widgets/events.hpp"

// A callback without arguments. Made with an owner, it is never called once the owner is gone.
class VideoCallback {
public:
    VideoCallback() = default;
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&>>>
    VideoCallback(F fn) : fn_(std::move(fn)) {}
    VideoCallback(engine::Component* owner, std::function<void()> fn) : fn_(std::move(fn)), owner_(owner), bound_(true) {}

    explicit operator bool() const { return bool(fn_); }
    bool IsAlive() const { return !bound_ || (owner_ && !owner_->isDestroying()); }
    void operator()() const {
        if (fn_ && IsAlive()) fn_();
    }

private:
    std::function<void()> fn_;
    engine::Ref<engine::Component> owner_;
    bool bound_ = false;
};

class ADManager : public Singleton<ADManager>, public MSG_Event, public widgets::DelegateTarget {
public:
    ADManager();

    // Set by every ad request here; the play scene's focus handling reads and clears it.
    bool AdShow = false;
    engine::Ref<engine::SceneObject> exitPopup;

    void IntersitialAd(const std::string& adname);
    void RewardVideoAd(engine::Transform* PopPa, VideoCallback SuccessCallback, VideoCallback FasleCallback,
                       const std::string& adname);
    void ExitPopup(engine::Transform* parent);
    void PausePopup(engine::Transform* parent, engine::Transform* parentparent);
    void CallBack(const std::string& type);

    void Event(MSG_TYPE, MSG_paser*) override {}
};

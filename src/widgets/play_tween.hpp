#pragma once
// Plays every tween of a target object (one tween group) on a trigger, and reports once all of
// them have finished.
#include <cstdint>
#include <vector>

#include "engine/object.hpp"
#include "widgets/events.hpp"
#include "widgets/tween.hpp"

namespace widgets {

class UIPlayTween : public engine::Component, public UIEventHandler {
public:
    enum class Trigger { OnClick, OnPress, OnActivate, Manual };
    enum class EnableCondition { DoNothing, EnableThenPlay };
    enum class DisableCondition { DoNotDisable, DisableAfterForward, DisableAfterReverse };

    // The play tween whose onFinished is running.
    static inline UIPlayTween* current = nullptr;

    engine::Ref<engine::SceneObject> tweenTarget;  // null: this object
    int tweenGroup = 0;
    // OnPress plays forward on press and back on release; OnActivate follows the UIToggle on
    // this object (forward when it turns on).
    Trigger trigger = Trigger::OnClick;
    // Reverse swaps the directions; Toggle flips each tween.
    UITweener::Direction playDirection = UITweener::Direction::Forward;
    bool resetOnPlay = false;
    bool includeChildren = false;
    EnableCondition ifDisabledOnPlay = EnableCondition::DoNothing;
    DisableCondition disableWhenFinished = DisableCondition::DoNotDisable;
    // Once per play, when all its tweens have finished (at once when there are none).
    std::vector<EventDelegate> onFinished;

    void Play(bool forward);

    void Start() override;
    void OnClick() override;
    void OnPress(bool isPressed) override;

private:
    void TweenFinished(uint64_t run);
    void AllFinished(uint64_t run);

    uint64_t run_ = 0;  // a later Play makes the finish reports of earlier runs stale
    int active_ = 0;
    bool playedForward_ = true;
    bool hookedToggle_ = false;
};

}  // namespace widgets

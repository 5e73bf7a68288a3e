/*
 * Starts a group of tweens on a target and counts their finish callbacks until the last one ends
 * the run. Clicks, presses and a toggle's change lead into Play, which numbers the run and hangs a
 * callback on each tween. TweenFinished counts down, and AllFinished runs the handlers and may
 * deactivate the target.
 */
#include "widgets/play_tween.hpp"

#include "widgets/toggle.hpp"

namespace widgets {

void UIPlayTween::Start() {
    if (trigger != Trigger::OnActivate || hookedToggle_) return;
    if (UIToggle* toggle = GetComponent<UIToggle>()) {
        hookedToggle_ = true;
        // The toggle's list holds this callback, so it tests a Ref instead of relying on this
        // component still being there.
        engine::Ref<UIPlayTween> self(this);
        toggle->onChange.emplace_back([self] {
            if (self && self->isActiveAndEnabled() && UIToggle::current) self->Play(UIToggle::current->value());
        });
    }
}

void UIPlayTween::OnClick() {
    if (trigger != Trigger::OnClick || !isActiveAndEnabled()) return Unhandled();
    Play(true);
}

void UIPlayTween::OnPress(bool isPressed) {
    if (trigger != Trigger::OnPress || !isActiveAndEnabled()) return Unhandled();
    Play(isPressed);
}

void UIPlayTween::Play(bool forward) {
    engine::SceneObject* go = tweenTarget ? tweenTarget.get() : &object();
    if (!go->activeInHierarchy()) {
        if (ifDisabledOnPlay != EnableCondition::EnableThenPlay) return;
        go->SetActive(true);
    }
    std::vector<UITweener*> tweens = includeChildren ? go->GetComponentsInChildren<UITweener>() : go->GetComponents<UITweener>();
    std::erase_if(tweens, [this](UITweener* t) { return t->tweenGroup != tweenGroup; });

    uint64_t run = ++run_;
    // Set before the loop starts any tween, so one that finishes early counts down from the full
    // number.
    active_ = int(tweens.size());
    // With Reverse, Play(true) runs backwards and Play(false) forwards.
    bool fwd = playDirection == UITweener::Direction::Reverse ? !forward : forward;
    if (tweens.empty()) {
        // Nothing to wait for: the run is over at once.
        playedForward_ = fwd;
        AllFinished(run);
        return;
    }
    engine::Ref<UIPlayTween> self(this);
    for (UITweener* t : tweens) {
        t->onFinished.emplace_back(
            [self, run] {
                if (self) self->TweenFinished(run);
            },
            true);
        if (playDirection == UITweener::Direction::Toggle) {
            t->Toggle();
        } else {
            if (resetOnPlay) {
                t->Play(fwd);
                t->ResetToBeginning();
            }
            t->Play(fwd);
        }
    }
    // Read back from a tween, because under Toggle fwd does not tell which way it went.
    playedForward_ = tweens.front()->direction() == UITweener::Direction::Forward;
}

void UIPlayTween::TweenFinished(uint64_t run) {
    if (run != run_ || active_ <= 0) return;
    if (--active_ > 0) return;
    AllFinished(run);
}

void UIPlayTween::AllFinished(uint64_t run) {
    // Restored afterwards, so a finish nested inside a handler leaves the outer current intact.
    UIPlayTween* before = current;
    current = this;
    ExecuteFinished(onFinished);
    current = before;
    if (run != run_) return;  // a handler started another run
    bool disable = (disableWhenFinished == DisableCondition::DisableAfterForward && playedForward_) ||
                   (disableWhenFinished == DisableCondition::DisableAfterReverse && !playedForward_);
    if (disable) {
        engine::SceneObject* go = tweenTarget ? tweenTarget.get() : &object();
        go->SetActive(false);
    }
}

}  // namespace widgets

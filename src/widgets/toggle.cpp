/*
 * Keeps an on/off value, shows it through a sprite's alpha and lets only one toggle of a group be
 * on. Clicks and outside callers go through SetValue, which guards the group; Set then makes the
 * change, starts the fade and runs the handlers.
 */
#include "widgets/toggle.hpp"

#include <algorithm>

#include "engine/time.hpp"

namespace widgets {

namespace {
constexpr float kFadeSeconds = 0.15f;

// Every toggle alive, inactive ones included, so that a group stays exclusive across hidden tabs.
std::vector<UIToggle*>& AllToggles() {
    static std::vector<UIToggle*> list;
    return list;
}
}  // namespace

UIToggle::UIToggle() { AllToggles().push_back(this); }

UIToggle::~UIToggle() {
    // The list holds plain pointers, so a toggle must leave it before it is gone.
    std::erase(AllToggles(), this);
    if (current == this) current = nullptr;
}

UIToggle* UIToggle::GetActiveToggle(int g) {
    for (UIToggle* t : AllToggles())
        if (t->group == g && t->value_ && !t->isDestroying()) return t;
    return nullptr;
}

void UIToggle::SetValue(bool on) {
    if (!started_) {
        // Applied when the toggle starts, together with the rest of its group.
        startsActive = on;
        // value() answers with the new state at once, but onChange waits for Start.
        value_ = on;
        ShowState(true);
        return;
    }
    if (!on && group != 0 && value_) return;
    Set(on, instantTween);
}

void UIToggle::Start() {
    started_ = true;
    value_ = !startsActive;  // so that Set sees a change and notifies
    Set(startsActive, true);
}

void UIToggle::Set(bool on, bool instant) {
    if (!started_) {
        startsActive = on;
        value_ = on;
        ShowState(true);
        return;
    }
    if (value_ == on) return;
    // The others go through Set because SetValue would refuse to turn them off. Their handlers run
    // while this toggle still reads as off.
    if (on && group != 0) {
        std::vector<UIToggle*> others = AllToggles();  // handlers may create or destroy toggles
        for (UIToggle* t : others)
            if (t != this && t->group == group && t->value_ &&
                std::find(AllToggles().begin(), AllToggles().end(), t) != AllToggles().end())
                t->Set(false, instant || t->instantTween);
    }
    value_ = on;
    ShowState(instant);
    // Restored afterwards, since a handler may change another toggle.
    UIToggle* before = current;
    current = this;
    EventDelegate::Execute(onChange);
    current = before;
}

void UIToggle::ShowState(bool instant) {
    UIWidget* sprite = activeSprite.get();
    if (!sprite) return;
    float target = value_ ? 1.f : 0.f;
    if (instant || !object().activeInHierarchy()) {
        fading_ = false;
        sprite->SetAlpha(target);
        return;
    }
    // Starts from the alpha shown now, so that a click during a fade turns it round without a
    // jump.
    fadeFrom_ = sprite->alpha();
    fadeTo_ = target;
    fadeTime_ = 0;
    fading_ = true;
}

void UIToggle::Update() {
    if (!fading_) return;
    UIWidget* sprite = activeSprite.get();
    if (!sprite) {
        fading_ = false;
        return;
    }
    fadeTime_ += engine::Time::unscaledDeltaTime();
    // After 0.06 s, t is 0.4; the cap makes the last step land exactly on the target.
    float t = std::min(fadeTime_ / kFadeSeconds, 1.f);
    sprite->SetAlpha(fadeFrom_ + (fadeTo_ - fadeFrom_) * t);
    if (t >= 1) fading_ = false;
}

void UIToggle::OnClick() {
    if (!isActiveAndEnabled()) return Unhandled();
    SetValue(!value_);
}

}  // namespace widgets

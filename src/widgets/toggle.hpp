#pragma once
// Toggles: an on/off value shown by a sprite's alpha. Toggles sharing a group number are
// exclusive: turning one on turns the others off, and the one that is on stays on.
#include <vector>

#include "engine/object.hpp"
#include "widgets/events.hpp"
#include "widgets/widget.hpp"

namespace widgets {

class UIToggle : public engine::Component, public UIEventHandler {
public:
    // The toggle whose onChange is running.
    static inline UIToggle* current = nullptr;

    int group = 0;  // 0: not in a group
    engine::Ref<UIWidget> activeSprite;  // alpha 1 while on, 0 while off
    bool startsActive = false;           // the value applied when the toggle starts
    bool instantTween = false;           // false: the sprite fades over 0.15 s
    std::vector<EventDelegate> onChange;  // also run once when the toggle starts

    UIToggle();
    ~UIToggle() override;

    bool value() const { return value_; }
    // Turning off the toggle that is on in its group is refused.
    void SetValue(bool on);

    // The toggle of the group that is on, or null.
    static UIToggle* GetActiveToggle(int group);

    void Start() override;
    void Update() override;
    void OnClick() override;

private:
    void Set(bool on, bool instant);
    void ShowState(bool instant);

    bool value_ = false;
    bool started_ = false;
    float fadeFrom_ = 0, fadeTo_ = 0, fadeTime_ = 0;
    bool fading_ = false;
};

}  // namespace widgets

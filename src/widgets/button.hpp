#pragma once
// Buttons: a target widget tinted by state (normal, hover, pressed, disabled), and a click list.
#include <vector>

#include "engine/object.hpp"
#include "widgets/events.hpp"
#include "widgets/widget.hpp"

namespace widgets {

class UIButtonColor : public engine::Component, public UIEventHandler {
public:
    enum class State { Normal, Hover, Pressed, Disabled };

    // The object whose widget is tinted; null: this object.
    engine::Ref<engine::SceneObject> tweenTarget;
    Color hover = Color::FromBytes(225, 200, 150);
    Color pressed = Color::FromBytes(183, 163, 123);
    Color disabledColor = Color::FromBytes(128, 128, 128);
    float duration = 0.2f;  // seconds of unscaled time to blend into a state's colour

    // The normal colour: the target widget's colour when the button first acts, unless set.
    Color defaultColor();
    void SetDefaultColor(Color c);

    // A disabled button shows disabledColor and ignores hover, press and click.
    bool isEnabled() const { return isEnabled_ && enabled(); }
    void SetIsEnabled(bool enabled);

    State state() const { return state_; }
    void SetState(State s, bool instant);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnHover(bool isOver) override;
    void OnPress(bool isPressed) override;

protected:
    bool accepts() const { return isEnabled() && object().activeInHierarchy(); }
    UIWidget* targetWidget() const;

private:
    void Init();
    Color ColorOf(State s);

    bool initialized_ = false;
    bool isEnabled_ = true;
    State state_ = State::Normal;
    Color defaultColor_ = Color::White();
    Color from_, to_;
    float blend_ = 1;  // seconds into the current blend; >= duration when done
    bool blending_ = false;
};

class UIButton : public UIButtonColor {
public:
    // The button whose onClick is running.
    static inline UIButton* current = nullptr;

    std::vector<EventDelegate> onClick;

    void OnClick() override;
};

}  // namespace widgets

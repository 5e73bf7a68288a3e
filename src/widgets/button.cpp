/*
 * Tints a widget to show a button's state. Events and enabling go through SetState, which either
 * writes the state's colour at once or starts a blend that Update carries on. The normal colour is
 * read from the widget by Init, which has to happen before the first tint. UIButton adds the click
 * list on top and leaves the colours alone.
 */
#include "widgets/button.hpp"

#include "engine/time.hpp"

namespace widgets {

UIWidget* UIButtonColor::targetWidget() const {
    engine::SceneObject* go = tweenTarget ? tweenTarget.get() : &object();
    return go->GetComponent<UIWidget>();
}

void UIButtonColor::Init() {
    if (initialized_) return;
    // Waits for the widget: a builder may add it after the button.
    if (UIWidget* w = targetWidget()) {
        // Read once only: a later reading could take a hover or pressed tint for the normal
        // colour.
        initialized_ = true;
        defaultColor_ = w->color();
    }
}

Color UIButtonColor::defaultColor() {
    Init();
    return defaultColor_;
}

void UIButtonColor::SetDefaultColor(Color c) {
    Init();
    // Set even if Init found no widget, so that a widget added later can't replace the chosen
    // colour with its own.
    initialized_ = true;
    defaultColor_ = c;
    if (state_ == State::Normal) SetState(State::Normal, true);
}

Color UIButtonColor::ColorOf(State s) {
    switch (s) {
        case State::Hover: return hover;
        case State::Pressed: return pressed;
        case State::Disabled: return disabledColor;
        case State::Normal: break;
    }
    return defaultColor();
}

void UIButtonColor::SetIsEnabled(bool on) {
    isEnabled_ = on;
    SetState(on ? State::Normal : State::Disabled, true);
}

void UIButtonColor::SetState(State s, bool instant) {
    Init();
    state_ = s;
    UIWidget* w = targetWidget();
    if (!w) return;
    to_ = ColorOf(s);
    // An inactive object gets no updates to carry a blend, so the colour is written at once.
    // Catching a duration of 0 here also keeps Update from dividing by it.
    if (instant || duration <= 0 || !object().activeInHierarchy()) {
        blending_ = false;
        w->SetColor(to_);
        return;
    }
    // Starts from the colour on show, so a state change in the middle of a blend causes no jump.
    from_ = w->color();
    blend_ = 0;
    blending_ = true;
}

void UIButtonColor::Start() {
    Init();
    // Repeats the tint for a button disabled before its widget was there to take it.
    if (!isEnabled_) SetState(State::Disabled, true);
}

void UIButtonColor::OnEnable() {
    if (!initialized_) return;  // the widget may not be set up yet; Start reads it
    SetState(isEnabled_ ? State::Normal : State::Disabled, true);
}

void UIButtonColor::OnDisable() {
    if (!initialized_) return;
    // A disabled component leaves the target in its plain colour.
    blending_ = false;
    // isEnabled_ is left alone, so OnEnable can bring back the disabled look.
    state_ = State::Normal;
    if (UIWidget* w = targetWidget()) w->SetColor(defaultColor_);
}

void UIButtonColor::Update() {
    if (!blending_) return;
    UIWidget* w = targetWidget();
    if (!w) {
        blending_ = false;
        return;
    }
    blend_ += engine::Time::unscaledDeltaTime();
    // With a duration of 0.2, 0.05 seconds in gives a quarter of the way; the cap makes the last
    // step land on to_.
    float t = std::min(blend_ / duration, 1.f);
    w->SetColor(Color::Lerp(from_, to_, t));
    if (t >= 1) blending_ = false;
}

void UIButtonColor::OnHover(bool isOver) {
    if (!accepts()) return Unhandled();
    if (state_ == State::Pressed && !isOver) return;  // stays pressed until the release
    SetState(isOver ? State::Hover : State::Normal, false);
}

void UIButtonColor::OnPress(bool isPressed) {
    if (!accepts()) return Unhandled();
    if (isPressed)
        SetState(State::Pressed, false);
    else
        SetState(UICamera::hoveredObject() == &object() ? State::Hover : State::Normal, false);
}

void UIButton::OnClick() {
    if (!accepts()) return Unhandled();
    // Saved and put back, so a click run from inside another button's list leaves current right
    // for the outer one.
    UIButton* before = current;
    current = this;
    EventDelegate::Execute(onClick);
    current = before;
}

}  // namespace widgets

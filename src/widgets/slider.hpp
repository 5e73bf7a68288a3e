#pragma once
// Progress bars and sliders: a value 0..1 (optionally in steps) shown by a foreground widget and
// a thumb; a slider follows the pointer pressed or dragged on its collider.
#include <array>
#include <vector>

#include "engine/object.hpp"
#include "widgets/events.hpp"
#include "widgets/widget.hpp"

namespace widgets {

class UIProgressBar : public engine::Component {
public:
    enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    // The bar whose onChange is running.
    static inline UIProgressBar* current = nullptr;

    // A filled sprite shows the value as its fill amount; any other widget as its width (or
    // height), from the edge where the fill starts.
    engine::Ref<UIWidget> foregroundWidget;
    // The full extent of the bar, for the thumb and the pointer; the foreground's when null.
    engine::Ref<UIWidget> backgroundWidget;
    engine::Ref<engine::SceneObject> thumb;  // placed on the bar at the value
    FillDirection fillDirection = FillDirection::LeftToRight;
    // 0 or 1: continuous; n: the value snaps to n evenly spaced positions.
    int numberOfSteps = 0;
    // Run when the (stepped) value changes.
    std::vector<EventDelegate> onChange;

    float value() const;
    void SetValue(float v);
    bool isHorizontal() const {
        return fillDirection == FillDirection::LeftToRight || fillDirection == FillDirection::RightToLeft;
    }
    bool isInverted() const {
        return fillDirection == FillDirection::RightToLeft || fillDirection == FillDirection::TopToBottom;
    }
    // Shows the value on the foreground and the thumb again.
    void ForceUpdate();
    // The value at a screen point: its place along the bar, clamped to 0..1 (not stepped).
    float ScreenToValue(Vec2 screen);

    void Start() override;

private:
    // World corners of the full bar (bottom-left, top-left, top-right, bottom-right).
    bool BarCorners(std::array<Vec3, 4>& out);
    void CaptureForeground();

    float raw_ = 1;
    // A non-filled foreground's full rectangle in its parent's space, and its full size.
    engine::Ref<UIWidget> captured_;
    Rect fullRect_{};
    int fullWidth_ = 0, fullHeight_ = 0;
};

class UISlider : public UIProgressBar, public UIEventHandler {
public:
    void OnPress(bool isPressed) override;
    void OnDrag(Vec2 delta) override;
};

}  // namespace widgets

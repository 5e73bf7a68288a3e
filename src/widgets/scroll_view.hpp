#pragma once
// Scroll views drag the content of a clipping panel. Moving the view shifts the panel's object
// and its clip offset the opposite way, so the clip window stays where it is on screen while
// the content under it moves; in the panel's own space the content never moves.
#include <functional>

#include "widgets/events.hpp"
#include "widgets/grid.hpp"
#include "widgets/panel.hpp"

namespace widgets {

class UICenterOnChild;

// Moves a panel (and its clip offset) to a target position with an exponential spring in
// unscaled time; disables itself on arrival and then calls onFinished.
class UISpringPanel : public engine::Component {
public:
    Vec3 target;          // the panel object's local position to reach
    float strength = 10;  // per second; higher arrives sooner
    std::function<void()> onFinished;

    // Starts (or retargets) the spring on the panel's object, adding the component when missing.
    static UISpringPanel* Begin(engine::SceneObject* panelObject, Vec3 target, float strength);
    void Update() override;
};

class UIScrollView : public engine::Component {
public:
    enum class Movement { Horizontal, Vertical, Unrestricted };
    enum class DragEffect { None, Momentum, MomentumAndSpring };

    Movement movement = Movement::Horizontal;
    DragEffect dragEffect = DragEffect::MomentumAndSpring;
    // Keeps the content inside the clip region: at once while dragging without a spring, by
    // springing back after the release with one.
    bool restrictWithinPanel = true;
    // Ignores presses and drags when the content already fits the clip region.
    bool disableDragIfFits = false;
    // The first drag event after the press only starts the drag, so the content does not jump
    // by the pointer's drag threshold.
    bool smoothDragStart = true;
    // Drags past the edge move the content half as far.
    bool iOSDragEmulation = true;
    float scrollWheelFactor = 0.25f;
    // How far the content glides after a release: 35 glides a third of a second of the
    // release speed.
    float momentumAmount = 35;
    float springStrength = 13;  // spring back inside the bounds
    // Distance (panel space) still to glide; decays after the release.
    Vec3 currentMomentum;
    // 0..1 from the start (left, top) to the end (right, bottom) of the content, refreshed by
    // UpdateScrollbars.
    Vec2 scrollbarValue;
    // Set by a UICenterOnChild below the view: a release centres a child instead.
    engine::Ref<UICenterOnChild> centerOnChild;

    std::function<void()> onDragStarted;
    std::function<void()> onDragFinished;
    std::function<void()> onMomentumMove;   // every frame the content glides
    std::function<void()> onStoppedMoving;  // once the glide and any spring have ended

    UIPanel* panel() const { return GetComponent<UIPanel>(); }
    bool isDragging() const { return pressed_ && dragStarted_; }
    bool canMoveHorizontally() const { return movement != Movement::Vertical; }
    bool canMoveVertically() const { return movement != Movement::Horizontal; }
    // Is the content wider (taller) than the clip region along an axis the view moves on?
    bool shouldMoveHorizontally() const;
    bool shouldMoveVertically() const;
    // The widgets under the panel, in the panel's space.
    UIBounds bounds() const;
    // The distance by which the content has to move to lie inside the clip region (a smaller
    // content sits at the start: its left, its top).
    Vec3 ConstrainOffset() const;
    // Moves the content back inside; instant, or with the spring. True when it was outside.
    bool RestrictWithinBounds(bool instant);
    void DisableSpring();

    // The content's position between its start (0) and end (1) on each axis.
    Vec2 dragAmount() const;
    void SetDragAmount(float x, float y, bool updateScrollbars);
    // Back to the start: the content's left and top edges at those of the clip region.
    void ResetPosition();
    void UpdateScrollbars() { scrollbarValue = dragAmount(); }

    // Moves the content by a distance in the panel's parent space (the panel is expected to be
    // unrotated and unscaled there) and the clip region the other way.
    void MoveRelative(Vec3 relative);

    // Pointer input, usually forwarded by UIDragScrollView on the rows.
    void Press(bool pressed);
    void Drag(Vec2 screenDelta);
    void Scroll(float delta);

    void Update() override;

    // The drag since the last press, in the panel's parent space.
    Vec3 dragDistance() const { return dragTotal_; }

private:
    bool shouldMove() const;
    void Released();
    void Settled();

    bool pressed_ = false;
    bool dragStarted_ = false;
    bool moving_ = false;  // from a release or scroll until the content rests
    Vec3 velocity_;        // of the drag, per second
    Vec3 dragTotal_;
    double lastDragTime_ = 0;
};

// Put on objects under a scroll view (rows with colliders): their presses, drags and wheel
// scrolls move the view.
class UIDragScrollView : public engine::Component, public UIEventHandler {
public:
    engine::Ref<UIScrollView> scrollView;  // the nearest one above when left empty

    void Start() override;
    void OnPress(bool pressed) override;
    void OnDrag(Vec2 delta) override;
    void OnScroll(float delta) override;

private:
    UIScrollView* view();
};

}  // namespace widgets

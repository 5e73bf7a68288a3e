/*
 * Moves a panel's content by drag, wheel, glide and spring. Drag builds up velocity_, the release
 * turns it into currentMomentum, and Update spends that frame by frame until Settled reports rest.
 * RestrictWithinBounds corrects an overshoot at once or through a UISpringPanel on the same
 * object, whose Update comes back through MoveRelative. A press, a wheel scroll or SetDragAmount
 * disables that spring first, so the two do not pull against each other.
 */
#include "widgets/scroll_view.hpp"

#include <cmath>

#include "engine/time.hpp"
#include "widgets/center_on_child.hpp"

namespace widgets {

namespace {

constexpr float kMomentumDecay = 3;     // per second: the glide's speed falls by e every third of a second
constexpr float kMinGlideSpeed = 30;    // pixels per second: the end of a glide creeps at least this fast
constexpr double kHoldStill = 0.1;      // seconds without drag events that take the drag's speed away
constexpr float kWheelDistance = 400;   // pixels per wheel step at a factor of 1
constexpr float kSpringArrival = 0.05f;

float Fraction(float strength, float dt) { return 1 - std::exp(-strength * dt); }
// Ignores z. The tolerance keeps rounding errors from starting a spring or prolonging a glide.
bool IsZero(Vec3 v) { return std::fabs(v.x) < 1e-3f && std::fabs(v.y) < 1e-3f; }

// The move along one axis that brings the content [bmin, bmax] inside the clip [cmin, cmax];
// content smaller than the clip goes to the start edge (the maximum when startAtMax).
float AxisOffset(float bmin, float bmax, float cmin, float cmax, bool startAtMax) {
    if (bmax - bmin <= cmax - cmin) return startAtMax ? cmax - bmax : cmin - bmin;
    // Content larger than the clip can leave a gap on one side at most: 150..650 in a clip of
    // 100..300 gives -50, 0..250 gives +50, and 0..500 covers it and gives 0.
    if (bmin > cmin) return cmin - bmin;
    if (bmax < cmax) return cmax - bmax;
    return 0;
}

}  // namespace

// --- UISpringPanel ---

UISpringPanel* UISpringPanel::Begin(engine::SceneObject* panelObject, Vec3 target, float strength) {
    auto* spring = panelObject->GetComponent<UISpringPanel>();
    if (!spring) spring = panelObject->AddComponent<UISpringPanel>();
    spring->target = target;
    spring->strength = strength;
    // Retargeting drops the earlier run's callback; a caller that wants one sets it on the
    // returned spring.
    spring->onFinished = nullptr;
    spring->SetEnabled(true);
    return spring;
}

void UISpringPanel::Update() {
    Vec3 pos = transform().localPosition();
    Vec3 next = pos + (target - pos) * Fraction(strength, engine::Time::unscaledDeltaTime());
    // The exponential approach only nears the target, so the last 0.05 is closed in one step.
    bool arrived = Vec3::Distance(next, target) < kSpringArrival;
    if (arrived) next = target;
    Vec3 delta = next - pos;
    if (auto* view = GetComponent<UIScrollView>()) {
        view->MoveRelative(delta);
    } else {
        transform().SetLocalPosition(next);
        if (auto* panel = GetComponent<UIPanel>()) panel->clipOffset -= delta.xy();
    }
    if (arrived) {
        // Disabled before the callback runs, so a Begin inside it is not undone here.
        SetEnabled(false);
        // Taken out first: the callback may start the next spring.
        auto finished = std::move(onFinished);
        onFinished = nullptr;
        if (finished) finished();
    }
}

// --- UIScrollView ---

UIBounds UIScrollView::bounds() const { return CalculateRelativeWidgetBounds(transform(), transform()); }

bool UIScrollView::shouldMoveHorizontally() const {
    UIPanel* p = panel();
    return p && canMoveHorizontally() && bounds().size().x > p->finalClipRegion().width + 1e-3f;
}

bool UIScrollView::shouldMoveVertically() const {
    UIPanel* p = panel();
    return p && canMoveVertically() && bounds().size().y > p->finalClipRegion().height + 1e-3f;
}

bool UIScrollView::shouldMove() const { return shouldMoveHorizontally() || shouldMoveVertically(); }

Vec3 UIScrollView::ConstrainOffset() const {
    UIPanel* p = panel();
    if (!p) return {};
    UIBounds b = bounds();
    Rect c = p->finalClipRegion();
    Vec3 offset;
    if (canMoveHorizontally()) offset.x = AxisOffset(b.min.x, b.max.x, c.x, c.xMax(), false);
    if (canMoveVertically()) offset.y = AxisOffset(b.min.y, b.max.y, c.y, c.yMax(), true);
    return offset;
}

bool UIScrollView::RestrictWithinBounds(bool instant) {
    Vec3 offset = ConstrainOffset();
    if (IsZero(offset)) return false;
    if (instant || dragEffect != DragEffect::MomentumAndSpring) {
        DisableSpring();
        MoveRelative(offset);
        currentMomentum = {};
    } else {
        // Adds a panel-space offset to a position in the parent's space, which holds only while
        // the panel is unrotated and unscaled there.
        UISpringPanel::Begin(&object(), transform().localPosition() + offset, springStrength);
    }
    return true;
}

void UIScrollView::DisableSpring() {
    if (auto* spring = GetComponent<UISpringPanel>()) spring->SetEnabled(false);
}

Vec2 UIScrollView::dragAmount() const {
    UIPanel* p = panel();
    if (!p) return {};
    UIBounds b = bounds();
    Rect c = p->finalClipRegion();
    Vec2 amount;
    float w = b.size().x - c.width, h = b.size().y - c.height;
    // Content of 0..500 with a clip of 100..300 gives 100 / 300, a third of the way. An axis on
    // which the content fits stays at 0.
    if (w > 1e-3f) amount.x = (c.x - b.min.x) / w;
    if (h > 1e-3f) amount.y = (b.max.y - c.yMax()) / h;
    return amount;
}

void UIScrollView::SetDragAmount(float x, float y, bool updateScrollbars) {
    UIPanel* p = panel();
    if (!p) return;
    DisableSpring();
    currentMomentum = {};
    UIBounds b = bounds();
    Rect c = p->finalClipRegion();
    Vec3 move;
    // The inverse of dragAmount: with content 0..500, a clip of 100..300 and x = 0.5, the move is
    // 100 - 150 = -50. That shifts the clip's local x to 150, half of the 300 there is to scroll.
    if (canMoveHorizontally()) move.x = c.x - (b.min.x + x * (b.size().x - c.width));
    if (canMoveVertically()) move.y = c.yMax() - (b.max.y - y * (b.size().y - c.height));
    MoveRelative(move);
    if (updateScrollbars) UpdateScrollbars();
}

void UIScrollView::ResetPosition() {
    // Cleared so that this jump does not lead to an onStoppedMoving call from Update.
    moving_ = false;
    SetDragAmount(0, 0, true);
}

void UIScrollView::MoveRelative(Vec3 relative) {
    relative.z = 0;
    transform().SetLocalPosition(transform().localPosition() + relative);
    if (UIPanel* p = panel()) p->clipOffset -= relative.xy();
}

void UIScrollView::Press(bool pressed) {
    if (pressed) {
        // A press refused here leaves pressed_ false, so its drags and release are ignored too.
        if (disableDragIfFits && !shouldMove()) return;
        pressed_ = true;
        dragStarted_ = false;
        velocity_ = {};
        dragTotal_ = {};
        currentMomentum = {};
        DisableSpring();
    } else if (pressed_) {
        pressed_ = false;
        Released();
    }
}

void UIScrollView::Released() {
    bool dragged = dragStarted_;
    dragStarted_ = false;
    // A tap that never became a drag starts no glide and raises no onDragFinished.
    if (!dragged) return;
    moving_ = true;
    if (onDragFinished) onDragFinished();
    // Momentum is a distance, not a speed: at an amount of 35, a release at 900 per second leaves
    // 300 to glide. Update's decay of 3 per second then starts at 300 * 3 = 900, so the speed does
    // not jump on release.
    if (dragEffect != DragEffect::None)
        currentMomentum = velocity_ * (momentumAmount / 35.f / kMomentumDecay);
    // Centring replaces both the glide and the bounds correction below.
    if (auto* center = centerOnChild.get(); center && center->isActiveAndEnabled()) {
        currentMomentum = {};
        center->Recenter();
        return;
    }
    if (restrictWithinPanel && RestrictWithinBounds(false)) currentMomentum = {};
}

void UIScrollView::Drag(Vec2 screenDelta) {
    if (!pressed_) return;
    lastDragTime_ = engine::Time::unscaledTime();
    if (!dragStarted_) {
        dragStarted_ = true;
        if (onDragStarted) onDragStarted();
        if (smoothDragStart) return;
    }
    Vec3 offset(screenDelta);
    // Position changes are applied in the parent's space, so the screen delta is converted before
    // the axes are locked.
    if (engine::Transform* parent = transform().parent()) offset = parent->InverseTransformVector(offset);
    offset.z = 0;
    if (!canMoveHorizontally()) offset.x = 0;
    if (!canMoveVertically()) offset.y = 0;
    if (iOSDragEmulation && restrictWithinPanel && dragEffect == DragEffect::MomentumAndSpring) {
        // Past the edge (the way back in points against the move) the content follows at half speed.
        Vec3 back = ConstrainOffset();
        // Opposite signs mean the drag leads further out: with back.x = -40, a drag of +10 moves
        // 5, while -10 moves the full 10.
        if (back.x * offset.x < 0) offset.x *= 0.5f;
        if (back.y * offset.y < 0) offset.y *= 0.5f;
    }
    float dt = engine::Time::unscaledDeltaTime();
    // Averaging with the earlier velocity lets a single jerky event count for only half. A frame
    // with dt 0 is left out, as it would divide by zero.
    if (dt > 0) velocity_ = Vec3::Lerp(velocity_, offset / dt, 0.5f);
    dragTotal_ += offset;
    MoveRelative(offset);
    if (restrictWithinPanel && dragEffect != DragEffect::MomentumAndSpring) RestrictWithinBounds(true);
}

void UIScrollView::Scroll(float delta) {
    if (scrollWheelFactor == 0 || (disableDragIfFits && !shouldMove())) return;
    DisableSpring();
    // One wheel step at the default factor adds 0.25 * 400 = 100 to the distance still to glide,
    // so quick steps add up.
    float distance = delta * scrollWheelFactor * kWheelDistance;
    // Wheel up goes towards the start: the top of a list, the left of a row.
    if (canMoveVertically()) currentMomentum.y -= distance;
    else currentMomentum.x += distance;
    moving_ = true;
}

void UIScrollView::Update() {
    float dt = engine::Time::unscaledDeltaTime();
    if (pressed_) {
        // A pointer that rests before the release does not throw the content.
        if (engine::Time::unscaledTime() - lastDragTime_ > kHoldStill) velocity_ = {};
        return;
    }
    if (!IsZero(currentMomentum)) {
        // What is moved is also taken out of the momentum, so an undisturbed glide covers the
        // distance it started with.
        Vec3 step = currentMomentum * Fraction(kMomentumDecay, dt);
        float remaining = currentMomentum.magnitude(), minStep = kMinGlideSpeed * dt;
        // Near its end the decaying step would become tiny, so at least 30 * dt is covered, 0.5 at
        // 60 frames per second. The final step takes just what remains and does not overshoot.
        if (step.magnitude() < minStep) step = remaining <= minStep ? currentMomentum : currentMomentum * (minStep / remaining);
        currentMomentum -= step;
        if (IsZero(currentMomentum)) currentMomentum = {};
        MoveRelative(step);
        if (onMomentumMove) onMomentumMove();
        // Gliding out of the clip region ends the glide; the spring brings the content back.
        if (restrictWithinPanel && RestrictWithinBounds(false)) currentMomentum = {};
    }
    // Looked up after the glide, since the bounds check above may have just started a spring that
    // Settled has to wait for.
    auto* spring = GetComponent<UISpringPanel>();
    bool springing = spring && spring->enabled();
    if (moving_ && IsZero(currentMomentum) && !springing) Settled();
}

void UIScrollView::Settled() {
    // Cleared before the callback, so a Scroll made inside it can set the flag again.
    moving_ = false;
    if (onStoppedMoving) onStoppedMoving();
}

// --- UIDragScrollView ---

UIScrollView* UIDragScrollView::view() {
    // A found view is kept; while there is none, each event searches again.
    if (!scrollView) scrollView = object().GetComponentInParent<UIScrollView>();
    return scrollView.get();
}

void UIDragScrollView::Start() { view(); }

void UIDragScrollView::OnPress(bool pressed) {
    if (auto* v = view()) v->Press(pressed);
}

void UIDragScrollView::OnDrag(Vec2 delta) {
    if (auto* v = view()) v->Drag(delta);
}

void UIDragScrollView::OnScroll(float delta) {
    if (auto* v = view()) v->Scroll(delta);
}

}  // namespace widgets

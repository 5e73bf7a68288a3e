/*
 * Keeps rectangles placed, sized, faded and registered with the panel that draws them. Each
 * frame's Update first re-applies anchors, which may move or resize the widget, then looks for a
 * panel again if the transform changed or none is held. Setters only raise flags; the geometry is
 * refilled later, when geometry() is next called. Parent and final alpha lookups are cached
 * against shared counters and the transform's version, so code that changes the tree of rects or
 * an alpha must move those counters on.
 */
#include "widgets/widget.hpp"

#include <cmath>
#include <limits>

#include "widgets/panel.hpp"

namespace widgets {
namespace {

// Cached parent rects are recomputed only when this moves on (rects enabled or disabled) or
// when the transform changes, re-parenting included; final alphas likewise, and when any alpha
// changes (UIRect::alphaGeneration_).
uint64_t g_treeGeneration = 1;
// Incremented before use, so the first widget gets 1 and each later one a higher number.
uint64_t g_widgetOrder = 0;

// The result is an axis-aligned box in the chosen space: a 100 by 100 square turned by 45 degrees
// spans about 141 each way.
std::array<float, 4> SidesOf(const std::array<Vec3, 4>& world, const engine::Transform* relativeTo) {
    // Starting from inverted extremes lets the first corner replace all four values.
    float l = std::numeric_limits<float>::max(), b = l, r = -l, t = -l;
    for (const Vec3& w : world) {
        Vec3 p = relativeTo ? relativeTo->InverseTransformPoint(w) : w;
        l = std::min(l, p.x);
        r = std::max(r, p.x);
        b = std::min(b, p.y);
        t = std::max(t, p.y);
    }
    return {l, b, r, t};
}

// The rect that stands for an object as an anchor target: its widget before its panel.
UIRect* RectOf(engine::SceneObject& o) {
    // Disabled rects are passed over, so an object whose widget is off can still stand as its
    // panel.
    if (auto* w = o.GetComponent<UIWidget>(); w && w->enabled()) return w;
    if (auto* p = o.GetComponent<UIPanel>(); p && p->enabled()) return p;
    return nullptr;
}

// An anchor target's sides in relativeTo's space: a rect's corners, the UI root's screen, or
// the object's position.
std::array<float, 4> TargetSides(engine::SceneObject& target, const engine::Transform* relativeTo) {
    if (UIRect* r = RectOf(target)) return r->GetSides(relativeTo);
    const engine::Transform& t = target.transform();
    if (auto* root = target.GetComponent<UIRoot>()) {
        // The root's rectangle is centred on its origin: an active size of 720 by 1280 gives
        // corners at ±360 and ±640.
        Vec2 half = root->activeSize() / 2;
        return SidesOf({t.TransformPoint({-half.x, -half.y}), t.TransformPoint({-half.x, half.y}),
                        t.TransformPoint({half.x, half.y}), t.TransformPoint({half.x, -half.y})},
                       relativeTo);
    }
    // A bare object is a point with no extent, so an anchor's relative part has no effect on it
    // and only the pixel offset counts.
    Vec3 p = t.position();
    if (relativeTo) p = relativeTo->InverseTransformPoint(p);
    return {p.x, p.y, p.x, p.y};
}

// The anchored value of one side: lo..hi is the target's extent along the side's axis.
float AnchorValue(const AnchorPoint& a, float lo, float hi) { return lo + (hi - lo) * a.relative + float(a.absolute); }

}  // namespace

Vec2 PivotOffset(Pivot pivot) {
    switch (pivot) {
        case Pivot::TopLeft: return {0, 1};
        case Pivot::Top: return {0.5f, 1};
        case Pivot::TopRight: return {1, 1};
        case Pivot::Left: return {0, 0.5f};
        case Pivot::Center: return {0.5f, 0.5f};
        case Pivot::Right: return {1, 0.5f};
        case Pivot::BottomLeft: return {0, 0};
        case Pivot::Bottom: return {0.5f, 0};
        case Pivot::BottomRight: return {1, 0};
    }
    // Reached only by a value outside the enum, which is treated as the centre.
    return {0.5f, 0.5f};
}

// ---------------------------------------------------------------- UIRect

void UIRect::AlphaChanged() { ++alphaGeneration_; }

UIRect* UIRect::parentRect() const {
    uint64_t version = transform().version();
    // The key starts at 0 and the generation at 1, so the first call always searches. A null
    // result is cached too.
    if (parentKey_ == g_treeGeneration && parentVersion_ == version) return parentRect_.get();
    // Only a widget may take a panel on its own object. A panel doing so would find itself as
    // parent, and the final alpha would recurse without end.
    UIRect* found = nullptr;
    // A widget on a panel's object is drawn by that panel and takes its alpha.
    if (dynamic_cast<const UIWidget*>(this))
        if (auto* p = object().GetComponent<UIPanel>(); p && p->enabled()) found = p;
    for (engine::SceneObject* o = object().parent(); !found && o; o = o->parent()) found = RectOf(*o);
    parentRect_ = found;
    parentKey_ = g_treeGeneration;
    parentVersion_ = version;
    return found;
}

float UIRect::ComputeFinalAlpha(uint64_t version) const {
    UIRect* p = parentRect();
    // Asking the parent recurses up to the topmost rect, refreshing stale caches on the way: 0.5
    // under a parent whose final alpha is 0.8 gives 0.4.
    finalAlpha_ = alpha() * (p ? p->finalAlpha() : 1.f);
    alphaKey_ = alphaGeneration_;
    alphaVersion_ = version;
    return finalAlpha_;
}

// With a target spanning 0 to 200, left 10 and right -10 give 10 to 190: insets on the right and
// top are negative.
void UIRect::SetAnchor(engine::SceneObject* target, int left, int bottom, int right, int top) {
    leftAnchor.Set(target, 0, left);
    bottomAnchor.Set(target, 0, bottom);
    rightAnchor.Set(target, 1, right);
    topAnchor.Set(target, 1, top);
    UpdateAnchors();
}

// Only clears the anchors; the rectangle stays where the last layout put it.
void UIRect::ResetAnchors() {
    leftAnchor = {};
    rightAnchor = {};
    bottomAnchor = {};
    topAnchor = {};
}

void UIRect::UpdateAnchors() {
    anchorsDone_ = true;
    if (isAnchored()) OnAnchor();
}

std::array<Vec3, 4> UIRect::worldCorners() const {
    auto c = localCorners();
    const engine::Transform& t = transform();
    for (Vec3& v : c) v = t.TransformPoint(v);
    return c;
}

std::array<float, 4> UIRect::GetSides(const engine::Transform* relativeTo) const {
    return SidesOf(worldCorners(), relativeTo);
}

void UIRect::Start() {
    if (updateAnchors == AnchorUpdate::OnStart) UpdateAnchors();
}

void UIRect::Update() {
    if (updateAnchors == AnchorUpdate::OnUpdate) UpdateAnchors();
}

void UIRect::OnEnable() {
    // An enabled rect can become the nearest parent of rects below it, so every cached parent has
    // to be looked up again.
    ++g_treeGeneration;
    AlphaChanged();
    // OnStart rects wait for Start; the others are laid out at once, including those that also
    // update every frame.
    if (updateAnchors != AnchorUpdate::OnStart) UpdateAnchors();
}

void UIRect::OnDisable() {
    // Rects below may hold this one as cached parent; the new generation makes them search again
    // and skip it.
    ++g_treeGeneration;
    AlphaChanged();
}

// ---------------------------------------------------------------- UIWidget

UIWidget::UIWidget() : order_(++g_widgetOrder) {}

UIWidget::~UIWidget() {
    // Unregisters a widget still held by a panel, so the panel is not left with a pointer to a
    // destroyed object.
    if (panel_) panel_->RemoveWidget(this);
}

void UIWidget::MarkAsChanged() {
    changed_ = true;
    if (panel_) panel_->widgetChanged_ = true;
}

void UIWidget::SetDepth(int depth) {
    if (depth == depth_) return;
    depth_ = depth;
    MarkAsChanged();
}

void UIWidget::SetColor(Color c) {
    if (c == color_) return;
    // Moving the shared counter makes every rect recompute its final alpha, so a change of tint
    // alone leaves it as it is.
    if (c.a != color_.a) AlphaChanged();
    color_ = c;
    MarkAsChanged();
}

void UIWidget::SetAlpha(float a) {
    Color c = color_;
    c.a = std::clamp(a, 0.f, 1.f);
    SetColor(c);
}

void UIWidget::SetWidth(int w) { SetDimensions(w, height_); }
void UIWidget::SetHeight(int h) { SetDimensions(width_, h); }

void UIWidget::SetDimensions(int w, int h) {
    // Clamping comes before the comparison, so asking for 0 on a side already at 2 counts as no
    // change.
    w = std::max(w, 2);
    h = std::max(h, 2);
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    MarkAsChanged();
}

void UIWidget::SetPivot(Pivot p) {
    if (p == pivot_) return;
    // Move the object by the pivot's shift, in the parent's space, so the rectangle stays.
    Vec2 shift = (PivotOffset(p) - PivotOffset(pivot_));
    // From Center to TopLeft at 100 by 50 the shift is (-0.5, 0.5) of the size, or (-50, 25)
    // pixels. It is then scaled and rotated, in that order, to become a move in the parent's
    // space.
    shift = {shift.x * float(width_), shift.y * float(height_)};
    engine::Transform& t = transform();
    Vec3 s = t.localScale();
    float rad = t.localRotation() * engine::kDeg2Rad, cs = std::cos(rad), sn = std::sin(rad);
    Vec2 scaled{shift.x * s.x, shift.y * s.y};
    Vec3 pos = t.localPosition();
    pos.x += cs * scaled.x - sn * scaled.y;
    pos.y += sn * scaled.x + cs * scaled.y;
    pivot_ = p;
    t.SetLocalPosition(pos);
    MarkAsChanged();
}

Rect UIWidget::drawingRect() const {
    // The pivot is the local origin: a centred 100 by 50 widget starts at (-50, -25).
    Vec2 po = pivotOffset();
    return {-po.x * float(width_), -po.y * float(height_), float(width_), float(height_)};
}

std::array<Vec3, 4> UIWidget::localCorners() const {
    Rect r = drawingRect();
    return {Vec3{r.x, r.y}, Vec3{r.x, r.yMax()}, Vec3{r.xMax(), r.yMax()}, Vec3{r.xMax(), r.y}};
}

Color UIWidget::drawingColor() const {
    Color c = color_;
    // Replaces the alpha instead of multiplying it, because the final alpha already contains this
    // colour's own.
    c.a = finalAlpha();
    return c;
}

void UIWidget::CreatePanel() {
    // Stored even when no panel is found; Update still retries each frame while panel_ is null.
    panelVersion_ = transform().version();
    // An inactive or disabled widget gets no panel, so the call then only unregisters it.
    UIPanel* p = isActiveAndEnabled() ? UIPanel::Find(transform()) : nullptr;
    if (p == panel_) return;
    if (panel_) panel_->RemoveWidget(this);
    if (p) p->AddWidget(this);
}

void UIWidget::RemoveFromPanel() {
    if (panel_) panel_->RemoveWidget(this);
}

const UIGeometry& UIWidget::geometry() {
    if (changed_) {
        // Cleared before OnFill, so a MarkAsChanged made during the fill survives and causes
        // another refill on the next call.
        changed_ = false;
        geometry_.Clear();
        OnFill(geometry_);
    }
    return geometry_;
}

bool UIWidget::ContainsLocal(Vec2 local) const { return drawingRect().Contains(local); }

void UIWidget::OnEnable() {
    UIRect::OnEnable();
    MarkAsChanged();
    CreatePanel();
}

void UIWidget::OnDisable() {
    UIRect::OnDisable();
    RemoveFromPanel();
}

void UIWidget::OnDestroy() { RemoveFromPanel(); }

void UIWidget::Update() {
    // Anchors go first because they can move the object, and the version check below then sees
    // that move in the same frame.
    UIRect::Update();
    // Re-parenting (of this object or an ancestor) changes the transform's version.
    if (!panel_ || transform().version() != panelVersion_) CreatePanel();
}

// Works in the parent's space throughout, since the result is written back as a local position.
// Sides without an anchor start from the current rectangle.
void UIWidget::OnAnchor() {
    engine::Transform& t = transform();
    const engine::Transform* parent = t.parent();
    Vec3 pos = t.localPosition();
    Vec3 scale = t.localScale();
    // A scale near zero counts as 1, which keeps the divisions by sx and sy below finite.
    float sx = std::fabs(scale.x) > 1e-6f ? scale.x : 1.f, sy = std::fabs(scale.y) > 1e-6f ? scale.y : 1.f;
    Vec2 po = pivotOffset();
    float w = float(width_) * sx, h = float(height_) * sy;
    float l = pos.x - po.x * w, b = pos.y - po.y * h, r = l + w, top = b + h;

    auto sidesFor = [&](const AnchorPoint& a) { return TargetSides(*a.target.get(), parent); };
    bool L = leftAnchor.isSet(), R = rightAnchor.isSet(), B = bottomAnchor.isSet(), T = topAnchor.isSet();
    float nl = l, nr = r, nb = b, nt = top;
    if (L) {
        auto s = sidesFor(leftAnchor);
        nl = AnchorValue(leftAnchor, s[0], s[2]);
    }
    if (R) {
        auto s = sidesFor(rightAnchor);
        // For a target spanning -360 to 360, relative 1 and absolute -20 put the right side at
        // 340.
        nr = AnchorValue(rightAnchor, s[0], s[2]);
    }
    if (B) {
        auto s = sidesFor(bottomAnchor);
        nb = AnchorValue(bottomAnchor, s[1], s[3]);
    }
    if (T) {
        auto s = sidesFor(topAnchor);
        nt = AnchorValue(topAnchor, s[1], s[3]);
    }
    // A side anchored alone moves the rectangle; two opposite sides size it.
    if (L && !R) nr = nl + w;
    if (R && !L) nl = nr - w;
    if (B && !T) nt = nb + h;
    if (T && !B) nb = nt - h;

    // Parent-space extent is divided by the scale to get the widget's own pixels: sides at 10 and
    // 210 with scale 2 give a width of 100.
    int nw = std::max(2, int(std::lround((nr - nl) / sx)));
    int nh = std::max(2, int(std::lround((nt - nb) / sy)));
    // Uses the rounded size, so the left and bottom sides stay exact and any rounding remainder
    // falls on the right and top. With the pivot centred, the example above gives x = 10 + 0.5 *
    // 100 * 2 = 110.
    Vec3 npos{nl + po.x * float(nw) * sx, nb + po.y * float(nh) * sy, pos.z};
    // Leaves the transform untouched when nothing moved, as its version is what the cached lookups
    // compare.
    if (npos != pos) t.SetLocalPosition(npos);
    SetDimensions(nw, nh);
}

}  // namespace widgets

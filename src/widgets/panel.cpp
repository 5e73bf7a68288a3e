/*
 * Turns the widgets of each panel into clipped, textured triangle batches and draws them in panel
 * order. OnEnable lists the panel, adds its drawer and adopts widgets; LateUpdate or UpdateAll
 * then runs UpdateSelf, which compares versions, clip areas and marks with the last build and
 * calls Rebuild if something differs. The drawer later calls Draw, which checks again and maps the
 * stored world-space vertices to pixels. UIRoot scales its object so that a fixed number of units
 * spans the screen height. The panel list, clip buffers and scratch polygons are statics without
 * locks, so all of this must stay on one thread.
 */
#include "widgets/panel.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/engine.hpp"

namespace widgets {

// Draws one panel in screen space, in the panels' order.
class UIPanelDrawer : public engine::Drawable {
public:
    UIPanelDrawer() { screenSpace = true; }
    engine::Ref<UIPanel> panel;

    // After the sorting layer the key follows the same order as UIPanel::list(): depth, sorting
    // order, creation number. Orders 2 and 5 become -2 and -5, and -2, being larger, draws first.
    // Change both places together, or the render queue numbers stop matching the drawing order.
    engine::SortKey sortKey() const override {
        UIPanel* p = panel.get();
        if (!p) return Drawable::sortKey();
        // Larger "depth" draws first in the engine's key, so a higher sorting order goes last.
        return {engine::SortingLayers::GetLayerValueFromID(sortingLayerID), p->depth(), -float(p->sortingOrder),
                p->order_};
    }
    void Draw(engine::RenderContext& context) override {
        // The drawer stays on the object while its panel is disabled, so the panel's state has to
        // be checked here on each draw.
        if (UIPanel* p = panel.get(); p && p->isActiveAndEnabled()) p->Draw(context);
    }
};

namespace {

std::vector<UIPanel*>& Panels() {
    static std::vector<UIPanel*> panels;
    return panels;
}
// Numbers panels as they are constructed. The number breaks ties between equal depth and sorting
// order, which keeps their order the same from frame to frame.
uint64_t g_panelOrder = 0;
bool g_ranksStale = false;  // a panel joined or left the list since list() numbered them

// May be called twice for one panel, from OnDisable and again from the destructor; only a call
// that really removes it makes the ranks stale.
void Unlist(UIPanel* p) {
    if (std::erase(Panels(), p)) g_ranksStale = true;
}

// ---------------------------------------------------------------- CPU clipping

struct ClipVertex {
    float x, y, u, v, r, g, b, a;
};

// A convex polygon with a fixed capacity; clipping a quad by a few dozen lines stays inside it.
struct Poly {
    static constexpr int kMax = 40;
    std::array<ClipVertex, kMax> v;
    int n = 0;
    void Add(const ClipVertex& c) {
        // A vertex beyond the capacity is dropped without notice, so the clipping steps have to
        // keep polygons below kMax.
        if (n < kMax) v[size_t(n++)] = c;
    }
};

ClipVertex Mix(const ClipVertex& p, const ClipVertex& q, float t) {
    return {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.u + (q.u - p.u) * t, p.v + (q.v - p.v) * t,
            p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

// A line a*x + b*y + c = 0; the positive side is kept by Clip.
struct Line {
    float a, b, c;
    float At(const ClipVertex& p) const { return a * p.x + b * p.y + c; }
};

// Splits src by the line: the part with At >= 0 into pos, the rest into neg (either may be null).
void Split(const Poly& src, const Line& line, Poly* pos, Poly* neg) {
    if (pos) pos->n = 0;
    if (neg) neg->n = 0;
    for (int i = 0; i < src.n; ++i) {
        const ClipVertex& p = src.v[size_t(i)];
        const ClipVertex& q = src.v[size_t((i + 1) % src.n)];
        float dp = line.At(p), dq = line.At(q);
        if (dp >= 0) {
            if (pos) pos->Add(p);
        } else if (neg) {
            neg->Add(p);
        }
        if ((dp >= 0) != (dq >= 0)) {
            // The signs differ here, so dp - dq is never zero. With dp = 3 and dq = -1 the
            // crossing lies at t = 3 / 4 of the way from p to q. Both sides get the same vertex,
            // which leaves no gap between the pieces.
            ClipVertex m = Mix(p, q, dp / (dp - dq));
            if (pos) pos->Add(m);
            if (neg) neg->Add(m);
        }
    }
}

// The shoelace sum; taking its absolute value makes the result independent of the winding, which
// mirrored widgets reverse.
float Area(const Poly& p) {
    float s = 0;
    for (int i = 0; i < p.n; ++i) {
        const ClipVertex& a = p.v[size_t(i)];
        const ClipVertex& b = p.v[size_t((i + 1) % p.n)];
        s += a.x * b.y - b.x * a.y;
    }
    return std::fabs(s) * 0.5f;
}

// The soft edge's factor along one axis: linear from 0 at the edge to 1 at softness inside.
struct AxisFade {
    // For a left edge at 100 with softness 20, scale is 0.05 and offset is -5, so x = 110 gives
    // 0.5.
    float scale = 0, offset = 1;  // factor = scale * coordinate + offset
};

// Reused between rebuilds so that clipping does not allocate once warmed up.
struct Scratch {
    std::vector<Poly> pieces, next;
};
Scratch& Scratchpad() {
    static Scratch s;
    return s;
}

}  // namespace

// ---------------------------------------------------------------- UIPanel

UIPanel::UIPanel() : order_(++g_panelOrder) {}

UIPanel::~UIPanel() {
    Unlist(this);
    // Widgets keep a plain pointer to their panel, so it has to be cleared before the panel goes
    // away.
    for (UIWidget* w : widgets_) w->panel_ = nullptr;
}

void UIPanel::SetDepth(int d) {
    // The global list needs no mark here, because list() checks its order on each call.
    if (d == depth_) return;
    depth_ = d;
    rebuild_ = true;
}

void UIPanel::SetAlpha(float a) {
    // Clamped before the comparison, so setting 1.5 on a panel already at 1 counts as no change.
    a = std::clamp(a, 0.f, 1.f);
    if (a == alpha_) return;
    alpha_ = a;
    AlphaChanged();
}

Rect UIPanel::finalClipRegion() const {
    return {baseClipRegion.x + clipOffset.x, baseClipRegion.y + clipOffset.y, baseClipRegion.width,
            baseClipRegion.height};
}

UIPanel* UIPanel::parentPanel() const {
    // The search starts at the parent object, so a panel never finds itself and the loops over
    // parentPanel() move upwards until they end.
    engine::Transform* parent = transform().parent();
    return parent ? Find(*parent) : nullptr;
}

int UIPanel::clipCount() const {
    int n = 0;
    for (const UIPanel* p = this; p; p = p->parentPanel())
        if (p->hasClipping()) ++n;
    return n;
}

// The point is tested in each clipping panel's own space, so a rotated region is tested exactly.
// Points on an edge are visible, z plays no part, and with no clipping panel in the chain the
// answer is true.
bool UIPanel::IsVisible(Vec3 worldPoint) const {
    for (const UIPanel* p = this; p; p = p->parentPanel()) {
        if (!p->hasClipping()) continue;
        Vec3 local = p->transform().InverseTransformPoint(worldPoint);
        Rect r = p->finalClipRegion();
        if (local.x < r.x || local.x > r.xMax() || local.y < r.y || local.y > r.yMax()) return false;
    }
    return true;
}

// Compares the widget's world bounding box with the bounding boxes of the clip regions. The answer
// can be true for a rotated widget whose box overlaps a region while its own shape does not.
// Touching an edge counts as visible here, whereas Rebuild culls it.
bool UIPanel::IsVisible(const UIWidget& w) const {
    auto corners = w.worldCorners();
    float l = std::numeric_limits<float>::max(), b = l, r = -l, t = -l;
    for (const Vec3& c : corners) {
        l = std::min(l, c.x);
        r = std::max(r, c.x);
        b = std::min(b, c.y);
        t = std::max(t, c.y);
    }
    static std::vector<ClipArea> areas;
    CollectClipAreas(areas);
    for (const ClipArea& a : areas)
        if (r < a.rect.x || l > a.rect.xMax() || t < a.rect.y || b > a.rect.yMax()) return false;
    return true;
}

std::array<Vec3, 4> UIPanel::localCorners() const {
    if (clipping != Clipping::None) {
        Rect r = finalClipRegion();
        return {Vec3{r.x, r.y}, Vec3{r.x, r.yMax()}, Vec3{r.xMax(), r.yMax()}, Vec3{r.xMax(), r.y}};
    }
    // Without a clip region a panel covers the screen.
    const engine::Transform& t = transform();
    // The screen's corners are taken as world points and brought into the panel's space, in the
    // same order as above: bottom left, top left, top right, bottom right.
    float w = float(engine::Screen::width()), h = float(engine::Screen::height());
    std::array<Vec3, 4> c{t.InverseTransformPoint({0, 0}), t.InverseTransformPoint({0, h}),
                          t.InverseTransformPoint({w, h}), t.InverseTransformPoint({w, 0})};
    for (Vec3& v : c) v.z = 0;
    return c;
}

void UIPanel::OnAnchor() {
    if (clipping == Clipping::None) return;
    // The clip region follows the anchors, in the panel's own space.
    Rect r = finalClipRegion();
    float l = r.x, b = r.y, rt = r.xMax(), t = r.yMax();
    // Returns left, bottom, right and top of the anchor's target in this panel's space. An enabled
    // widget is preferred, then another enabled panel, then a UIRoot's whole area, and last the
    // bare position as a box of no size. The target is dereferenced unchecked, so call this only
    // for an anchor that is set.
    auto sides = [&](const AnchorPoint& a) {
        UIRect* rect = nullptr;
        engine::SceneObject& o = *a.target.get();
        if (auto* w = o.GetComponent<UIWidget>(); w && w->enabled()) rect = w;
        else if (auto* p = o.GetComponent<UIPanel>(); p && p->enabled() && p != this) rect = p;
        if (rect) return rect->GetSides(&transform());
        if (auto* root = o.GetComponent<UIRoot>()) {
            Vec2 half = root->activeSize() / 2;
            const engine::Transform& rt2 = o.transform();
            Vec3 lo = transform().InverseTransformPoint(rt2.TransformPoint({-half.x, -half.y}));
            Vec3 hi = transform().InverseTransformPoint(rt2.TransformPoint({half.x, half.y}));
            // A negative scale on either transform can swap the two corners, so the smaller value
            // is picked for each side again.
            return std::array<float, 4>{std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::max(lo.x, hi.x),
                                        std::max(lo.y, hi.y)};
        }
        Vec3 p = transform().InverseTransformPoint(o.transform().position());
        return std::array<float, 4>{p.x, p.y, p.x, p.y};
    };
    // With sides 0 and 200, relative 1 and absolute -10 give 190. For a bare position lo equals
    // hi, so only the absolute part moves the edge.
    auto value = [](const AnchorPoint& a, float lo, float hi) { return lo + (hi - lo) * a.relative + float(a.absolute); };
    if (leftAnchor.isSet()) {
        auto s = sides(leftAnchor);
        l = value(leftAnchor, s[0], s[2]);
    }
    if (rightAnchor.isSet()) {
        auto s = sides(rightAnchor);
        rt = value(rightAnchor, s[0], s[2]);
    }
    if (bottomAnchor.isSet()) {
        auto s = sides(bottomAnchor);
        b = value(bottomAnchor, s[1], s[3]);
    }
    if (topAnchor.isSet()) {
        auto s = sides(topAnchor);
        t = value(topAnchor, s[1], s[3]);
    }
    // finalClipRegion adds clipOffset back, so it is taken off here and the edges land where the
    // anchors put them. Sides without an anchor keep their place. If the anchors cross, the left
    // and bottom edges hold and the size stays at 2.
    baseClipRegion = {l - clipOffset.x, b - clipOffset.y, std::max(rt - l, 2.f), std::max(t - b, 2.f)};
}

// Sorts the shared list if needed and keeps each rank_ equal to the panel's index. The result is
// the live list, so enabling or disabling a panel changes what a caller is looping over.
const std::vector<UIPanel*>& UIPanel::list() {
    auto& p = Panels();
    auto before = [](const UIPanel* a, const UIPanel* b) {
        if (a->depth_ != b->depth_) return a->depth_ < b->depth_;
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->order_ < b->order_;
    };
    // Asked for by every panel every frame, and almost always in order already: a check costs
    // one pass, a stable sort a buffer from the heap.
    if (!std::is_sorted(p.begin(), p.end(), before)) {
        std::stable_sort(p.begin(), p.end(), before);
        g_ranksStale = true;
    }
    // Removing a panel from the middle leaves the list sorted but the later ranks one too high, so
    // a sort check alone would not be enough.
    if (g_ranksStale) {
        for (size_t i = 0; i < p.size(); ++i) p[i]->rank_ = int(i);
        g_ranksStale = false;
    }
    return p;
}

// Looks on the object itself first and then up through its parents; the nearest enabled panel
// wins. Null means no panel applies.
UIPanel* UIPanel::Find(engine::Transform& t) {
    for (engine::Transform* x = &t; x; x = x->parent()) {
        const engine::SceneObject& o = x->object();
        // The object's cached answer is its first panel not being destroyed: none means no
        // panel here, an enabled one is the answer; only a disabled first panel needs a search.
        UIPanel* first = o.GetComponent<UIPanel>();
        if (!first) continue;
        if (first->enabled() && !first->isDestroying()) return first;
        for (auto& c : o.components())
            if (auto* p = dynamic_cast<UIPanel*>(c.get()); p && p->enabled() && !p->isDestroying()) return p;
    }
    return nullptr;
}

void UIPanel::AddWidget(UIWidget* w) {
    if (!w || w->panel_ == this) return;
    // Leaving the old panel first keeps a widget in at most one panel's list, and also clears the
    // old panel's watch entries and draw calls for it.
    if (w->panel_) w->panel_->RemoveWidget(w);
    widgets_.push_back(w);
    w->panel_ = this;
    w->MarkAsChanged();
    rebuild_ = true;
}

void UIPanel::RemoveWidget(UIWidget* w) {
    if (!w || w->panel_ != this) return;
    std::erase(widgets_, w);
    // Watch entries hold plain pointers to the widget and its transform, which UpdateSelf follows
    // without a check.
    std::erase_if(watch_, [w](const Watch& e) { return e.widget == w; });
    w->panel_ = nullptr;
    // Draw calls must not keep a widget that may go away.
    for (UIDrawCall& dc : drawCalls_) std::erase(dc.widgets, w);
    rebuild_ = true;
}

// Takes only widgets whose nearest enabled panel is this one. Those below a nested panel stay
// there, while those an outer panel held until now move over through AddWidget.
void UIPanel::AdoptChildren() {
    for (UIWidget* w : object().GetComponentsInChildren<UIWidget>())
        if (w->enabled() && !w->isDestroying() && Find(w->transform()) == this) AddWidget(w);
}

void UIPanel::OnEnable() {
    // The base class goes first, and adopting comes last, because AdoptChildren relies on Find
    // accepting this panel as enabled.
    UIRect::OnEnable();
    if (std::find(Panels().begin(), Panels().end(), this) == Panels().end()) {
        Panels().push_back(this);
        g_ranksStale = true;
    }
    // Made on the first enable and then reused, so switching a panel off and on does not pile up
    // drawers.
    if (!drawer_) {
        drawer_ = object().AddComponent<UIPanelDrawer>();
        drawer_->panel = this;
    }
    rebuild_ = true;
    AdoptChildren();
}

void UIPanel::OnDisable() {
    UIRect::OnDisable();
    Unlist(this);
    // Outside the list a panel has no rank; list() numbers it again after the next enable.
    rank_ = -1;
    // The widgets look for another panel at their next update.
    for (UIWidget* w : widgets_) w->panel_ = nullptr;
    widgets_.clear();
    watch_.clear();
    drawCalls_.clear();
    vertices_.clear();
    indices_.clear();
    rebuild_ = true;
}

void UIPanel::OnDestroy() {
    if (UIPanelDrawer* d = drawer_.get()) engine::SceneObject::Destroy(d);
}

void UIPanel::LateUpdate() {
    UpdateSelf();
    // Later panels may change their call counts this frame; each update renumbers all, so the
    // last one leaves the numbers right.
    int queue = 3000;
    // Numbers run on across panels: with two calls in the first panel and three in the second,
    // they start at 3000 and 3002. A panel without calls shares its starting number with the next
    // one.
    for (UIPanel* p : list()) {
        p->startingRenderQueue_ = queue;
        for (UIDrawCall& dc : p->drawCalls_) dc.renderQueue = queue++;
    }
}

void UIPanel::UpdateAll() {
    // All panels are updated before numbering starts, so the call counts are final when the queue
    // is handed out.
    for (UIPanel* p : list()) p->UpdateSelf();
    int queue = 3000;
    for (UIPanel* p : list()) {
        p->startingRenderQueue_ = queue;
        for (UIDrawCall& dc : p->drawCalls_) dc.renderQueue = queue++;
    }
}

// Gathers the world-space bounding box of each clip region from this panel up to the outermost
// one. A rotated region therefore clips by its enclosing upright box. Softness follows the scale:
// a region 10 wide with softness 5 at scale 2 becomes 20 wide with softness 10.
void UIPanel::CollectClipAreas(std::vector<ClipArea>& out) const {
    out.clear();
    for (const UIPanel* p = this; p; p = p->parentPanel()) {
        if (!p->hasClipping()) continue;
        const engine::Transform& t = p->transform();
        Rect r = p->finalClipRegion();
        Vec3 c[4] = {t.TransformPoint({r.x, r.y}), t.TransformPoint({r.x, r.yMax()}),
                     t.TransformPoint({r.xMax(), r.yMax()}), t.TransformPoint({r.xMax(), r.y})};
        float l = c[0].x, b = c[0].y, rt = c[0].x, tp = c[0].y;
        for (const Vec3& v : c) {
            l = std::min(l, v.x);
            rt = std::max(rt, v.x);
            b = std::min(b, v.y);
            tp = std::max(tp, v.y);
        }
        Vec3 s = t.lossyScale();
        out.push_back({{l, b, rt - l, tp - b},
                       {std::max(0.f, p->clipSoftness.x * std::fabs(s.x)), std::max(0.f, p->clipSoftness.y * std::fabs(s.y))}});
    }
}

// Brings one widget's geometry up to date and tells whether the panel must rebuild. OnPreFill runs
// first so that changes it makes to the transform or alpha are already in the values read below.
bool UIPanel::UpdateWidget(UIWidget& w) {
    w.OnPreFill();
    const uint64_t version = w.transform().version();
    const float fa = w.finalAlphaAt(version);
    if (fa != w.lastAlpha_ || version != w.builtVersion_) w.changed_ = true;
    if (w.changed_) {
        w.lastAlpha_ = fa;
        w.builtVersion_ = version;
        w.geometry();
        return true;
    }
    // The texture decides how widgets are grouped into draw calls, so a swapped texture needs a
    // rebuild even with unchanged geometry.
    return w.mainTexture() != w.builtTexture_;
}

void UIPanel::UpdateSelf() {
    bool dirty = rebuild_;
    if (transform().version() != builtVersion_) dirty = true;
    static std::vector<ClipArea> areas;
    // Run on each update, because a parent panel can move, scroll or change its clipping without
    // marking this one.
    CollectClipAreas(areas);
    if (areas != builtAreas_) {
        builtAreas_ = areas;
        dirty = true;
    }
    // A mark may be on any widget and an alpha change may reach any: then every widget is
    // looked at. Marks made during the look are left for the next one.
    const uint64_t alphas = alphaGeneration();
    // A full look visits each widget; otherwise only the watch list is walked, where a quiet
    // widget costs a single version comparison.
    bool all = rebuild_ || widgetChanged_ || alphas != alphaSeen_;
    widgetChanged_ = false;
    alphaSeen_ = alphas;
    if (!all) {
        for (size_t i = 0; i < watch_.size(); ++i) {
            Watch& e = watch_[i];
            // A widget joined or left meanwhile (the watch list is stale): look at them all.
            if (rebuild_) {
                all = true;
                break;
            }
            // After a mark the rest are looked at as a full look would.
            if (!e.loud && !widgetChanged_ && e.transform->version() == e.version) continue;
            if (UpdateWidget(*e.widget)) dirty = true;
            e.version = e.widget->builtVersion_;
        }
    }
    if (all) {
        // The size is read again at each step, since AddWidget or RemoveWidget may change the list
        // while a widget updates.
        for (size_t i = 0; i < widgets_.size(); ++i)
            if (UpdateWidget(*widgets_[i])) dirty = true;
    }
    if (dirty) Rebuild();
}

void UIPanel::Rebuild() {
    // Cleared at the start, so a rebuild asked for while this one runs is kept for the next
    // update.
    rebuild_ = false;
    builtVersion_ = transform().version();
    // Depth decides the drawing order and the widget's own number breaks ties. Only neighbours in
    // this order can share a draw call, so textures A, B, A make three calls.
    std::stable_sort(widgets_.begin(), widgets_.end(), [](const UIWidget* a, const UIWidget* b) {
        if (a->depth_ != b->depth_) return a->depth_ < b->depth_;
        return a->order_ < b->order_;
    });
    vertices_.clear();
    indices_.clear();
    size_t calls = 0;
    const bool clip = !builtAreas_.empty();
    Scratch& scratch = Scratchpad();

    for (UIWidget* w : widgets_) {
        // Recorded even for widgets skipped below; otherwise UpdateWidget would see a texture
        // change on each look and force endless rebuilds.
        w->builtTexture_ = w->mainTexture();
        const UIGeometry& g = w->geometry_;
        const bool triangles = !g.tris.empty();
        if (g.verts.size() < (triangles ? 3u : 4u)) continue;
        const engine::Affine2D m = engine::Affine2D::Of(w->transform());
        // Each primitive is convex: a quad, or a triangle of the optional list.
        const size_t corners = triangles ? 3 : 4;
        const size_t primitives = triangles ? g.tris.size() / 3 : g.verts.size() / 4;
        // UVs and colours count only if they cover all vertices; a short list is ignored in favour
        // of zero UVs and white.
        const bool hasUv = g.uvs.size() >= g.verts.size(), hasCol = g.cols.size() >= g.verts.size();

        // Cull geometry wholly outside a clip region before starting a draw call for it.
        if (clip) {
            float l = std::numeric_limits<float>::max(), b = l, r = -l, t = -l;
            for (const Vec3& v : g.verts) {
                Vec2 p = m.Apply(v.xy());
                l = std::min(l, p.x);
                r = std::max(r, p.x);
                b = std::min(b, p.y);
                t = std::max(t, p.y);
            }
            bool outside = false;
            // Touching edges count as outside, since no area would be left to draw.
            for (const ClipArea& a : builtAreas_)
                if (r <= a.rect.x || l >= a.rect.xMax() || t <= a.rect.y || b >= a.rect.yMax()) outside = true;
            if (outside) continue;
        }

        // Old entries are reused in place, which keeps the memory of their widget lists; calls
        // counts those in use so far.
        if (calls == 0 || drawCalls_[calls - 1].texture != w->builtTexture_) {
            if (calls == drawCalls_.size()) drawCalls_.emplace_back();
            UIDrawCall& dc = drawCalls_[calls++];
            dc.texture = w->builtTexture_;
            dc.widgets.clear();
            dc.vertexStart = int(vertices_.size());
            dc.indexStart = int(indices_.size());
        }
        UIDrawCall& dc = drawCalls_[calls - 1];
        dc.widgets.push_back(w);

        auto vertexAt = [&](size_t i) {
            Vec2 p = m.Apply(g.verts[i].xy());
            Vec2 uv = hasUv ? g.uvs[i] : Vec2{};
            Color c = hasCol ? g.cols[i] : Color::White();
            return ClipVertex{p.x, p.y, uv.x, uv.y, c.r, c.g, c.b, c.a};
        };
        auto emit = [&](const Poly& p, float (*fade)(const std::vector<ClipArea>&, float, float)) {
            // Indices count from the draw call's first vertex, because Draw hands over each call's
            // vertices on their own.
            int base = int(vertices_.size()) - dc.vertexStart;
            for (int i = 0; i < p.n; ++i) {
                const ClipVertex& c = p.v[size_t(i)];
                float a = c.a * (fade ? fade(builtAreas_, c.x, c.y) : 1.f);
                vertices_.push_back({{c.x, c.y}, engine::ToSdlColor({c.r, c.g, c.b, a}), {c.u, 1.f - c.v}});
            }
            // A convex polygon becomes a fan around its first vertex: four corners give 0, 1, 2
            // and 0, 2, 3.
            for (int i = 1; i + 1 < p.n; ++i) {
                indices_.push_back(base);
                indices_.push_back(base + i);
                indices_.push_back(base + i + 1);
            }
        };

        for (size_t q = 0; q < primitives; ++q) {
            Poly poly;
            bool valid = true;
            for (size_t k = 0; k < corners; ++k) {
                // Quads take four vertices in a row, so the second uses 4 to 7. An index beyond
                // the vertices drops the whole primitive and not just the corner.
                const size_t at = triangles ? size_t(g.tris[q * 3 + k]) : q * 4 + k;
                if (at >= g.verts.size()) valid = false;
                else poly.Add(vertexAt(at));
            }
            if (!valid) continue;
            if (!clip) {
                emit(poly, nullptr);
                continue;
            }
            // Hard edges first: everything outside any region goes.
            Poly tmp;
            bool gone = false;
            for (const ClipArea& a : builtAreas_) {
                // Each line is positive inside: for a left edge at 10, x = 15 gives 5 and is kept.
                // One cut adds at most one corner to a convex polygon, so a quad leaves a region
                // with eight or fewer.
                const Line edges[4] = {{1, 0, -a.rect.x}, {-1, 0, a.rect.xMax()}, {0, 1, -a.rect.y}, {0, -1, a.rect.yMax()}};
                for (const Line& e : edges) {
                    Split(poly, e, &tmp, nullptr);
                    // Split must not write into its source, so the result goes through tmp.
                    poly = tmp;
                    if (poly.n < 3) break;
                }
                if (poly.n < 3) {
                    gone = true;
                    break;
                }
            }
            // A polygon that only touches an edge can keep three corners with no area between
            // them.
            if (gone || Area(poly) < 1e-6f) continue;

            // Soft edges: split where the fade's slope changes, so that vertex alpha, interpolated
            // linearly across each piece, is exactly the fade.
            auto& pieces = scratch.pieces;
            auto& next = scratch.next;
            pieces.clear();
            pieces.push_back(poly);
            bool soft = false;
            for (const ClipArea& a : builtAreas_) {
                std::array<Line, 4> lines{};
                int nl = 0;
                auto bands = [&](float lo, float hi, float s, bool horizontal) {
                    if (s <= 0) return;
                    auto line = [&](float at) {
                        lines[size_t(nl++)] = horizontal ? Line{1, 0, -at} : Line{0, 1, -at};
                    };
                    // For a span of 0 to 100, softness 20 cuts at 20 and 80. Softness 60 makes the
                    // two fades overlap, so one cut at 50 is enough: there both reach 50 / 60 and
                    // the slope turns.
                    if (lo + s < hi - s) {
                        line(lo + s);
                        line(hi - s);
                    } else {
                        line((lo + hi) / 2);
                    }
                };
                bands(a.rect.x, a.rect.xMax(), a.softness.x, true);
                bands(a.rect.y, a.rect.yMax(), a.softness.y, false);
                if (nl == 0) continue;
                soft = true;
                for (int li = 0; li < nl; ++li) {
                    next.clear();
                    // Each line cuts all pieces made so far; two lines per axis can turn one
                    // polygon into nine.
                    for (const Poly& p : pieces) {
                        Poly pos, neg;
                        Split(p, lines[size_t(li)], &pos, &neg);
                        if (pos.n >= 3) next.push_back(pos);
                        if (neg.n >= 3) next.push_back(neg);
                    }
                    pieces.swap(next);
                }
                // In a corner both edges fade: the smaller factor wins, with a kink on the diagonal.
                if (a.softness.x > 0 && a.softness.y > 0) {
                    next.clear();
                    for (const Poly& p : pieces) {
                        float cx = 0, cy = 0;
                        for (int i = 0; i < p.n; ++i) {
                            cx += p.v[size_t(i)].x;
                            cy += p.v[size_t(i)].y;
                        }
                        cx /= float(p.n);
                        cy /= float(p.n);
                        // The centroid can stand for the whole piece, because after the cuts above
                        // no piece crosses the middle of an axis while it still fades along it.
                        bool leftSide = cx < a.rect.x + a.rect.width / 2, bottomSide = cy < a.rect.y + a.rect.height / 2;
                        AxisFade fx = leftSide ? AxisFade{1 / a.softness.x, -a.rect.x / a.softness.x}
                                               : AxisFade{-1 / a.softness.x, a.rect.xMax() / a.softness.x};
                        AxisFade fy = bottomSide ? AxisFade{1 / a.softness.y, -a.rect.y / a.softness.y}
                                                 : AxisFade{-1 / a.softness.y, a.rect.yMax() / a.softness.y};
                        // A factor of 1 or more means that axis is past its soft edge, so only the
                        // other one matters and the piece has no kink.
                        if (fx.scale * cx + fx.offset >= 1 || fy.scale * cy + fy.offset >= 1) {
                            next.push_back(p);
                            continue;
                        }
                        Poly pos, neg;
                        // Zero where both factors are equal. For a corner at 0, 0 with softness 10
                        // and 20 this is x / 10 - y / 20 = 0, so the cut runs along y = 2x.
                        Split(p, Line{fx.scale, -fy.scale, fx.offset - fy.offset}, &pos, &neg);
                        if (pos.n >= 3) next.push_back(pos);
                        if (neg.n >= 3) next.push_back(neg);
                    }
                    pieces.swap(next);
                }
            }
            if (!soft) {
                emit(poly, nullptr);
                continue;
            }
            // Takes the smallest factor over all regions and axes, not their product. It must stay
            // without captures, because emit takes a plain function pointer.
            auto fade = [](const std::vector<ClipArea>& areas, float x, float y) {
                float f = 1;
                for (const ClipArea& a : areas) {
                    if (a.softness.x > 0)
                        f = std::min(f, std::min(x - a.rect.x, a.rect.xMax() - x) / a.softness.x);
                    if (a.softness.y > 0)
                        f = std::min(f, std::min(y - a.rect.y, a.rect.yMax() - y) / a.softness.y);
                }
                return std::clamp(f, 0.f, 1.f);
            };
            for (const Poly& p : pieces) emit(p, fade);
        }
        // Set again after each widget, so the counts cover all widgets in the call so far and
        // replace those of an earlier build.
        dc.vertexCount = int(vertices_.size()) - dc.vertexStart;
        dc.indexCount = int(indices_.size()) - dc.indexStart;
    }
    // Drops the calls left from a build that needed more.
    drawCalls_.resize(calls);
    // Refilled from the sorted list with the versions just built. An entry is loud when its
    // transform version alone cannot show that it needs a look, and UpdateSelf then visits it each
    // time.
    watch_.clear();
    for (UIWidget* w : widgets_)
        watch_.push_back({w, &w->transform(), w->builtVersion_, !w->textureFollowsChanges_ || !w->preFillIdle_});
}

void UIPanel::Draw(engine::RenderContext& context) {
    // Widgets changed by late updates after this panel's own are caught here.
    UpdateSelf();
    // The mapping to pixels is applied on each draw and not stored, so a changed view needs no
    // rebuild.
    const engine::Affine2D& map = context.worldToPixels();
    for (const UIDrawCall& dc : drawCalls_) {
        if (dc.indexCount == 0) continue;
        std::span<const int> idx(indices_.data() + dc.indexStart, size_t(dc.indexCount));
        SDL_Vertex* out = context.AddTriangles(dc.texture.get(), dc.vertexCount, idx);
        // Without a vertex buffer the call is skipped, and its widgets get no onRender either.
        if (!out) continue;
        const SDL_Vertex* in = vertices_.data() + dc.vertexStart;
        for (int i = 0; i < dc.vertexCount; ++i) {
            out[i] = in[i];
            Vec2 p = map.Apply({in[i].position.x, in[i].position.y});
            out[i].position = {p.x, p.y};
        }
        for (UIWidget* w : dc.widgets)
            if (w->onRender) w->onRender(*w);
    }
}

// ---------------------------------------------------------------- UIRoot

float UIRoot::pixelSizeAdjustment() const {
    // Units per screen pixel: a manualHeight of 720 on a screen 1440 high gives 0.5.
    int h = engine::Screen::height();
    return h > 0 ? float(manualHeight) / float(h) : 1.f;
}

// The height is fixed and the width follows the screen's shape: 1920 by 1080 with a manualHeight
// of 720 gives 1280 by 720. The lower limit of 1 avoids a division by zero.
Vec2 UIRoot::activeSize() const {
    float h = float(std::max(engine::Screen::height(), 1));
    return {float(engine::Screen::width()) * float(manualHeight) / h, float(manualHeight)};
}

void UIRoot::Awake() { Apply(); }

void UIRoot::Update() {
    int w = engine::Screen::width(), h = engine::Screen::height();
    float scale = manualHeight > 0 ? float(h) / float(manualHeight) : 1.f;
    // The scale is compared too, which catches a changed manualHeight on a screen of the same
    // size. The expression must match the one in Apply, or this would apply again each frame.
    if (w != lastWidth_ || h != lastHeight_ || transform().localScale().x != scale) Apply();
}

UIRoot* UIRoot::Find() { return engine::SceneObject::FindObjectOfType<UIRoot>(); }

void UIRoot::Apply() {
    lastWidth_ = engine::Screen::width();
    lastHeight_ = engine::Screen::height();
    float s = manualHeight > 0 ? float(lastHeight_) / float(manualHeight) : 1.f;
    engine::Transform& t = transform();
    // Puts the root at the screen's centre with z kept, so its children count from the middle. At
    // height 1080 and manualHeight 720 the scale is 1.5, and 720 units fill the height.
    t.SetPosition({float(lastWidth_) / 2, float(lastHeight_) / 2, t.position().z});
    t.SetLocalScale({s, s, 1});
}

}  // namespace widgets

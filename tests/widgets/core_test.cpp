// Rectangles and widgets: alpha down the tree, anchors, pivots, sizes, refills, panel
// registration; event delegates.
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core_fixture.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"

namespace core_test {
namespace {

using CoreTest = UiScene;

// ---------------------------------------------------------------- final alpha

TEST_F(CoreTest, FinalAlphaMultipliesThroughNestedPanelsAndWidgets) {
    // Each rect's final alpha is its own alpha times the final alpha of the rect above it. Here
    // that gives 0.5 * 0.8 = 0.4 for the inner panel, 0.4 * 0.5 = 0.2 for the frame and 0.2 * 0.5
    // = 0.1 for the icon.
    UIPanel* outer = AddPanel("Outer");
    UIPanel* inner = AddPanel("Inner", &outer->object(), 1);
    UITexture* frame = AddQuad(&inner->object(), "Frame", {0, 0}, 200, 200, Color::White());
    UITexture* icon = AddQuad(&frame->object(), "Icon", {0, 0}, 100, 100, Color::White(), 1);
    outer->SetAlpha(0.5f);
    inner->SetAlpha(0.8f);
    frame->SetAlpha(0.5f);
    icon->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(inner->finalAlpha(), 0.4f);
    EXPECT_FLOAT_EQ(frame->finalAlpha(), 0.2f);
    EXPECT_FLOAT_EQ(icon->finalAlpha(), 0.1f);
    EXPECT_FLOAT_EQ(icon->drawingColor().a, 0.1f);

    // A change far up reaches the drawn pixels of the leaf (white over black: value = alpha).
    engine::Image before = Capture();
    // The icon is blended over the frame, which already lies on black, so the alphas do not simply
    // add up. The frame gives 0.2, and the icon covers a tenth of the remaining 0.8, giving 0.28.
    EXPECT_NEAR(Pixel(before, At({0, 0})).r, 0.2f + 0.8f * 0.1f, 0.02f);
    // With the outer panel opaque the frame's final alpha doubles to 0.4 and the icon's to 0.2, so
    // the centre becomes 0.4 + 0.6 * 0.2 = 0.52. The point 80 to the right is inside the frame's
    // half width of 100 but outside the icon's 50, so it shows the frame alone.
    outer->SetAlpha(1);
    engine::Image after = Capture();
    EXPECT_FLOAT_EQ(icon->finalAlpha(), 0.2f);
    EXPECT_NEAR(Pixel(after, At({0, 0})).r, 0.4f + 0.6f * 0.2f, 0.02f);
    EXPECT_NEAR(Pixel(after, At({80, 0})).r, 0.4f, 0.02f);
}

TEST_F(CoreTest, FinalAlphaFollowsReparenting) {
    UIPanel* dim = AddPanel("Dim");
    UIPanel* bright = AddPanel("Bright");
    dim->SetAlpha(0.25f);
    UITexture* w = AddQuad(&bright->object(), "W", {0, 0}, 10, 10, Color::White());
    // Reading the alpha here, under the opaque panel, matters: the read after SetParent must then
    // give 0.25 with no frame in between, so an answer kept from the first read would fail.
    EXPECT_FLOAT_EQ(w->finalAlpha(), 1);
    w->transform().SetParent(&dim->transform());
    EXPECT_FLOAT_EQ(w->finalAlpha(), 0.25f);
}

// ---------------------------------------------------------------- anchors

struct ResizeCase {
    const char* name;
    int width, height;
};

class CoreAnchorTest : public UiScene, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(CoreAnchorTest, WidgetsAnchoredToTheRootFollowAScreenResize) {
    UIPanel* p = AddPanel("P");
    // A badge 100 wide, 10 px from the right edge; a bar across the whole width at the bottom.
    UITexture* badge = AddQuad(&p->object(), "Badge", {0, 0}, 50, 50, Color::White());
    // An anchor is a fraction across the target plus an offset. On the 720 wide screen the right
    // side is 720 - 10 = 710 and the left is 720 - 110 = 610, so the badge's first width of 50 is
    // replaced by 100.
    badge->rightAnchor.Set(rootObject, 1, -10);
    badge->leftAnchor.Set(rootObject, 1, -110);
    UITexture* bar = AddQuad(&p->object(), "Bar", {0, 0}, 50, 50, Color::White());
    bar->SetAnchor(rootObject, 0, 0, 0, 0);
    // SetAnchor has just tied all four sides to the root's own sides, which would fill the screen.
    // Tying the top to the root's bottom plus 40 instead leaves a strip 40 high, so this call has
    // to come second.
    bar->topAnchor.Set(rootObject, 0, 40);
    driver.Frame();
    EXPECT_EQ(badge->width(), 100);
    EXPECT_NEAR(badge->worldCorners()[2].x, 710, 0.01f);

    const ResizeCase& c = GetParam();
    engine::Screen::SetResolution(c.width, c.height);
    driver.Frames(2);
    // World corners are measured in screen pixels, while widths and anchor offsets are in UI
    // units. On the 1440 x 2560 screen a unit is 2 pixels: the badge runs from 1440 - 220 = 1220
    // to 1440 - 20 = 1420, yet its width stays 100, and the bar is 1440 / 2 = 720 units wide.
    float unit = float(c.height) / 1280.f;  // screen pixels per UI unit
    EXPECT_NEAR(badge->worldCorners()[2].x, float(c.width) - 10 * unit, 0.01f);
    EXPECT_NEAR(badge->worldCorners()[0].x, float(c.width) - 110 * unit, 0.01f);
    EXPECT_EQ(badge->width(), 100);
    EXPECT_EQ(bar->width(), int(std::lround(float(c.width) / unit)));
    EXPECT_EQ(bar->height(), 40);
    EXPECT_NEAR(bar->worldCorners()[0].y, 0, 0.01f);
    EXPECT_NEAR(bar->worldCorners()[0].x, 0, 0.01f);
}

// The first two cases keep the height at 1280, so a unit stays one pixel and only the right edge
// moves. The third doubles both sides of the starting 720 x 1280 screen, so only the scale
// changes.
INSTANTIATE_TEST_SUITE_P(Cases, CoreAnchorTest,
                         ::testing::Values(ResizeCase{"Wider", 960, 1280}, ResizeCase{"Narrower", 600, 1280},
                                           ResizeCase{"LargerScreen", 1440, 2560}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreTest, AnchorsToAnotherWidgetAndToAPlainObject) {
    UIPanel* p = AddPanel("P");
    UITexture* box = AddQuad(&p->object(), "Box", {100, 0}, 200, 100, Color::White());
    // Moving the pivot shifts the object's position to the box's corner but leaves the rectangle
    // alone. It also decides how the later resize grows the box: from the left edge at 0 out to
    // 300, which puts the inset's right side at 295. A centred pivot would have given 245.
    box->SetPivot(Pivot::BottomLeft);
    UITexture* inset = AddQuad(&p->object(), "Inset", {0, 0}, 10, 10, Color::White());
    inset->SetAnchor(&box->object(), 5, 5, -5, -5);
    SceneObject* marker = SceneObject::Create("Marker", &p->object());
    marker->transform().SetLocalPosition({-50, -60});
    UITexture* tag = AddQuad(&p->object(), "Tag", {0, 0}, 30, 20, Color::White());
    // A plain object has no size, so the fraction 0.5 adds nothing and the marker acts as a point:
    // left is -50 + 4 = -46 and bottom is -60. The right and top sides have no anchor, so the tag
    // is moved rather than stretched.
    tag->leftAnchor.Set(marker, 0.5f, 4);
    tag->bottomAnchor.Set(marker, 0, 0);
    driver.Frame();
    // The box spans 0..200 x -50..50 (its pivot moved, the rectangle did not).
    auto inner = inset->GetSides(&p->transform());
    EXPECT_FLOAT_EQ(inner[0], 5);
    EXPECT_FLOAT_EQ(inner[1], -45);
    EXPECT_FLOAT_EQ(inner[2], 195);
    EXPECT_FLOAT_EQ(inner[3], 45);
    auto t = tag->GetSides(&p->transform());
    EXPECT_FLOAT_EQ(t[0], -46);
    EXPECT_FLOAT_EQ(t[1], -60);
    EXPECT_EQ(tag->width(), 30) << "one side anchored moves the widget";

    box->SetDimensions(300, 100);
    driver.Frame();
    EXPECT_FLOAT_EQ(inset->GetSides(&p->transform())[2], 295);
}

// Anchored rects of every kind over a settled layout; each case changes one thing that an
// anchor update reads. The frames after it must leave nothing for a full recompute to do, and
// the rect the change concerns must have followed.
struct AnchorScene {
    SceneObject* holder;   // plain parent of the box
    UITexture* box;        // the target of the inset, the tag and the clip panel
    SceneObject* frame;    // plain parent of the inset
    UITexture* inset;      // all four sides on the box
    UITexture* chained;    // all four sides on the inset
    SceneObject* marker;   // a plain object: the tag's bottom
    UITexture* tag;        // left on the box's centre, bottom on the marker
    UITexture* bar;        // across the screen's bottom
    UIPanel* clip;         // a clipping panel whose region covers the box
};

struct AnchorChangeCase {
    const char* name;
    std::function<void(AnchorScene&)> change;
    // Names the one rect whose sides are compared before and after the change. It must return a
    // member of the test's list of anchored rects, or the test stops at its index check.
    UIRect* (*follower)(AnchorScene&);  // the rect the change concerns
    // False suits a change to the rect's own placement that its anchors must cancel out, such as
    // moving its parent: there the sides have to be the same as before. A case that leaves this
    // out expects them to differ.
    bool moves = true;                  // it moves or resizes; else it stays on its target
};

class CoreAnchorChangeTest : public UiScene, public ::testing::WithParamInterface<AnchorChangeCase> {};

TEST_P(CoreAnchorChangeTest, ASettledLayoutFollowsEachChangeOfWhatItReads) {
    UIPanel* p = AddPanel("P");
    AnchorScene s;
    // The box and the inset hang under separate plain objects, so a case can move either parent
    // without touching the other rect. The chained rect is anchored to the inset, which is itself
    // anchored, so a change of the box has to travel two steps to reach it.
    s.holder = SceneObject::Create("Holder", &p->object());
    s.box = AddQuad(s.holder, "Box", {100, 0}, 200, 100, Color::White());
    s.frame = SceneObject::Create("Frame", &p->object());
    s.inset = AddQuad(s.frame, "Inset", {0, 0}, 10, 10, Color::White());
    s.inset->SetAnchor(&s.box->object(), 5, 5, -5, -5);
    s.chained = AddQuad(&p->object(), "Chained", {0, 0}, 10, 10, Color::White());
    s.chained->SetAnchor(&s.inset->object(), 10, 10, -10, -10);
    s.marker = SceneObject::Create("Marker", &p->object());
    s.marker->transform().SetLocalPosition({-50, -60});
    s.tag = AddQuad(&p->object(), "Tag", {0, 0}, 30, 20, Color::White());
    s.tag->leftAnchor.Set(&s.box->object(), 0.5f, 4);
    s.tag->bottomAnchor.Set(s.marker, 0, 0);
    s.bar = AddQuad(&p->object(), "Bar", {0, 0}, 50, 50, Color::White());
    s.bar->SetAnchor(rootObject, 0, 0, 0, 0);
    s.bar->topAnchor.Set(rootObject, 0, 40);
    s.clip = AddPanel("Clip", &p->object(), 1);
    s.clip->clipping = Clipping::SoftClip;
    s.clip->SetAnchor(&s.box->object(), 0, 0, 0, 0);
    // The layout has to be at rest before the first record is taken. Otherwise a rect still
    // finding its place would differ afterwards even if it had ignored the change, and the test
    // would pass for the wrong reason.
    driver.Frames(4);

    // The snapshots below are matched by position in this list, so its order must not change
    // between them. A target comes before the rect anchored to it, inset before chained, so the
    // direct recompute works from a target that is already up to date.
    const std::vector<UIRect*> rects{s.inset, s.chained, s.tag, s.bar, s.clip};
    auto sides = [&] {
        std::vector<std::array<float, 4>> out;
        for (UIRect* r : rects) out.push_back(r->GetSides(nullptr));
        return out;
    };
    const auto before = sides();
    const AnchorChangeCase& c = GetParam();
    c.change(s);
    driver.Frames(2);
    const auto after = sides();
    // Calling the update directly recomputes the rects whether or not the frame loop thought it
    // necessary. If a frame skipped a rect that should have followed, its sides shift here and the
    // comparison with the earlier record fails.
    for (UIRect* r : rects) r->UpdateAnchors();
    const auto recomputed = sides();
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(after[i][k], recomputed[i][k], 1e-3f) << rects[i]->name() << " side " << k;

    UIRect* follower = c.follower(s);
    // A follower that is not in the list makes the search return the end, so the index equals the
    // list's size. The assertion then stops the test before that index is used on the snapshots.
    const size_t at = size_t(std::find(rects.begin(), rects.end(), follower) - rects.begin());
    ASSERT_LT(at, rects.size());
    // Whole arrays of four floats are compared without a tolerance, so one changed side is enough
    // for a rect to count as moved, and a rect that stays must match exactly.
    if (c.moves)
        EXPECT_NE(before[at], after[at]) << follower->name() << " did not follow";
    else
        EXPECT_EQ(before[at], after[at]) << follower->name() << " left its target";
}

// The box first spans 0 to 200, the inset 5 to 195 and the chained rect 15 to 185. Moving the box
// 40 to the right must carry the chained rect to 55 to 225. For the tag, changing the fraction
// from 0.5 to 0 brings its left side from 100 + 4 = 104 to 0 + 4 = 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoreAnchorChangeTest,
    ::testing::Values(
        AnchorChangeCase{"TargetMoved", [](AnchorScene& s) { s.box->transform().SetLocalPosition({140, 20}); },
                         [](AnchorScene& s) -> UIRect* { return s.chained; }},
        AnchorChangeCase{"TargetsParentMoved", [](AnchorScene& s) { s.holder->transform().SetLocalPosition({-30, 10}); },
                         [](AnchorScene& s) -> UIRect* { return s.clip; }},
        AnchorChangeCase{"TargetResized", [](AnchorScene& s) { s.box->SetDimensions(260, 80); },
                         [](AnchorScene& s) -> UIRect* { return s.inset; }},
        AnchorChangeCase{"TargetScaled", [](AnchorScene& s) { s.box->transform().SetLocalScale({2, 1, 1}); },
                         [](AnchorScene& s) -> UIRect* { return s.inset; }},
        AnchorChangeCase{"TargetDisabled", [](AnchorScene& s) { s.box->SetEnabled(false); },
                         [](AnchorScene& s) -> UIRect* { return s.inset; }},
        AnchorChangeCase{"TargetReplaced", [](AnchorScene& s) { s.tag->leftAnchor.target = s.marker; },
                         [](AnchorScene& s) -> UIRect* { return s.tag; }},
        AnchorChangeCase{"OffsetChanged", [](AnchorScene& s) { s.inset->leftAnchor.absolute = 30; },
                         [](AnchorScene& s) -> UIRect* { return s.inset; }},
        AnchorChangeCase{"RelativeChanged", [](AnchorScene& s) { s.tag->leftAnchor.relative = 0; },
                         [](AnchorScene& s) -> UIRect* { return s.tag; }},
        AnchorChangeCase{"OwnParentMoved", [](AnchorScene& s) { s.frame->transform().SetLocalPosition({25, -15}); },
                         [](AnchorScene& s) -> UIRect* { return s.inset; }, false},
        AnchorChangeCase{"OwnSizeSetElsewhere", [](AnchorScene& s) { s.tag->SetDimensions(80, 80); },
                         [](AnchorScene& s) -> UIRect* { return s.tag; }},
        AnchorChangeCase{"PlainTargetMoved", [](AnchorScene& s) { s.marker->transform().SetLocalPosition({-50, 0}); },
                         [](AnchorScene& s) -> UIRect* { return s.tag; }},
        AnchorChangeCase{"ScreenResized", [](AnchorScene&) { engine::Screen::SetResolution(960, 1280); },
                         [](AnchorScene& s) -> UIRect* { return s.bar; }},
        AnchorChangeCase{"ClipOffsetMoved", [](AnchorScene& s) { s.clip->clipOffset = {0, 30}; },
                         [](AnchorScene& s) -> UIRect* { return s.clip; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- pivot, size

TEST_F(CoreTest, ChangingThePivotKeepsTheRectangleInPlace) {
    UIPanel* p = AddPanel("P");
    UITexture* w = AddQuad(&p->object(), "W", {30, 40}, 120, 60, Color::White());
    // Rotation and uneven scale make this a real test: the shift that makes up for a new pivot has
    // to be scaled and turned like the widget, and a plain offset in the parent's space would pass
    // only on an upright, unscaled one.
    w->transform().SetLocalRotation(30);
    w->transform().SetLocalScale({2, 1, 1});
    // Recorded once, before the loop. Each pivot change starts from the result of the last, so
    // small errors that build up over the nine steps would show against this record.
    auto before = w->worldCorners();
    for (Pivot pv : {Pivot::TopLeft, Pivot::Top, Pivot::TopRight, Pivot::Left, Pivot::Right, Pivot::BottomLeft,
                     Pivot::Bottom, Pivot::BottomRight, Pivot::Center}) {
        w->SetPivot(pv);
        auto after = w->worldCorners();
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(after[size_t(i)].x, before[size_t(i)].x, 1e-3f) << int(pv);
            EXPECT_NEAR(after[size_t(i)].y, before[size_t(i)].y, 1e-3f) << int(pv);
        }
    }
    w->SetPivot(Pivot::BottomLeft);
    // The drawing rectangle is measured from the pivot in the widget's own space. With the pivot
    // at the bottom left it starts at 0, 0, and it keeps the plain 120 x 60 despite the object's
    // scale of 2.
    EXPECT_EQ(w->drawingRect(), (Rect{0, 0, 120, 60}));
}

TEST_F(CoreTest, SizesNeverGoBelowTwoPixels) {
    UIPanel* p = AddPanel("P");
    // The zero width and negative height reach the widget through SetDimensions, which raises both
    // to 2. SetWidth is checked apart because it must hold to the same minimum.
    UITexture* w = AddQuad(&p->object(), "W", {0, 0}, 0, -5, Color::White());
    EXPECT_EQ(w->width(), 2);
    EXPECT_EQ(w->height(), 2);
    w->SetWidth(1);
    EXPECT_EQ(w->width(), 2);
}

// ---------------------------------------------------------------- refills

class CountingWidget : public UIWidget {
public:
    int fills = 0;
    // Fills one quad, corners running from bottom left through bottom right and top right to top
    // left. Positions, texture coordinates and colours must have four entries each, as they
    // describe the same vertices.
    void OnFill(UIGeometry& g) override {
        ++fills;
        Rect r = drawingRect();
        // The drawing colour carries the final alpha, so it is baked into the vertices. This is
        // why a change of the panel's alpha must refill the widget although nothing on the widget
        // itself was set.
        Color c = drawingColor();
        g.verts = {Vec3{r.x, r.y}, Vec3{r.xMax(), r.y}, Vec3{r.xMax(), r.yMax()}, Vec3{r.x, r.yMax()}};
        g.uvs.assign(4, Vec2{});
        g.cols.assign(4, c);
    }
};

struct RefillCase {
    const char* name;
    std::function<void(CountingWidget&, UIPanel&)> change;
};

class CoreRefillTest : public UiScene, public ::testing::WithParamInterface<RefillCase> {};

TEST_P(CoreRefillTest, GeometryIsRefilledOnlyWhenSomethingChanged) {
    UIPanel* p = AddPanel("P");
    SceneObject* o = SceneObject::Create("W", &p->object());
    auto* w = o->AddComponent<CountingWidget>();
    driver.Frames(3);
    int settled = w->fills;
    // One fill over three frames: the first draw needs it and the others must reuse it. After the
    // change the count must go to 2 within a single frame and stay there, which catches both a
    // late refill and a repeated one.
    EXPECT_EQ(settled, 1);
    driver.Frames(5);
    EXPECT_EQ(w->fills, settled) << "idle frames refill nothing";

    GetParam().change(*w, *p);
    driver.Frame();
    EXPECT_EQ(w->fills, settled + 1);
    driver.Frames(3);
    EXPECT_EQ(w->fills, settled + 1);
}

// Two cases change only the panel, to show that the widget notices what lies above it. The Marked
// case alters no property at all, so it proves that the explicit call alone forces a refill.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoreRefillTest,
    ::testing::Values(RefillCase{"Colour", [](CountingWidget& w, UIPanel&) { w.SetColor({1, 0, 0, 1}); }},
                      RefillCase{"Alpha", [](CountingWidget& w, UIPanel&) { w.SetAlpha(0.5f); }},
                      RefillCase{"PanelAlpha", [](CountingWidget&, UIPanel& p) { p.SetAlpha(0.5f); }},
                      RefillCase{"Size", [](CountingWidget& w, UIPanel&) { w.SetDimensions(40, 40); }},
                      RefillCase{"Pivot", [](CountingWidget& w, UIPanel&) { w.SetPivot(Pivot::Left); }},
                      RefillCase{"Move", [](CountingWidget& w, UIPanel&) { w.transform().SetLocalPosition({5, 0}); }},
                      RefillCase{"ParentMove",
                                 [](CountingWidget&, UIPanel& p) { p.transform().SetLocalPosition({0, 5}); }},
                      RefillCase{"Marked", [](CountingWidget& w, UIPanel&) { w.MarkAsChanged(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- registration

TEST_F(CoreTest, WidgetsRegisterWithTheNearestEnabledPanel) {
    UIPanel* a = AddPanel("A");
    UIPanel* b = AddPanel("B");
    UITexture* w = AddQuad(&a->object(), "W", {0, 0}, 10, 10, Color::White());
    EXPECT_EQ(w->panel(), a);

    w->transform().SetParent(&b->transform());
    driver.Frame();
    EXPECT_EQ(w->panel(), b);
    // Counting, rather than just searching, also catches a widget listed twice. The old panel must
    // have dropped it, and the new one must hold it exactly once.
    EXPECT_EQ(std::count(a->widgets().begin(), a->widgets().end(), w), 0);
    EXPECT_EQ(std::count(b->widgets().begin(), b->widgets().end(), w), 1);

    // A panel added between them takes its subtree at once.
    SceneObject* mid = SceneObject::Create("Mid", &b->object());
    UITexture* x = AddQuad(mid, "X", {0, 0}, 10, 10, Color::White());
    EXPECT_EQ(x->panel(), b);
    // The new panel sits on the object between x and b, so it is now the nearest one above x. No
    // frame is run before the check: adding a panel has to claim the widgets below it immediately.
    UIPanel* m = mid->AddComponent<UIPanel>();
    EXPECT_EQ(x->panel(), m);

    // Disabled and re-enabled objects leave and rejoin.
    w->object().SetActive(false);
    EXPECT_EQ(w->panel(), nullptr);
    EXPECT_EQ(std::count(b->widgets().begin(), b->widgets().end(), w), 0);
    w->object().SetActive(true);
    EXPECT_EQ(w->panel(), b);

    // A removed panel hands its widgets to the one above.
    m->SetEnabled(false);
    driver.Frame();
    EXPECT_EQ(x->panel(), b);
    // Destroying an object takes effect later, so frames are run before the list is read. The
    // widget w moved to b early on, which is why a, the one panel still listed, has no widgets.
    SceneObject::Destroy(&b->object());
    driver.Frames(2);
    EXPECT_EQ(UIPanel::list(), (std::vector<UIPanel*>{a}));
    EXPECT_TRUE(a->widgets().empty());
}

// The panel of an object is the first enabled one, not being destroyed, on the nearest object
// that has one; each change is seen by a lookup made just before it and by the widgets below.
struct FindCase {
    const char* name;
    // Changes the child object (a panel, under the outer one) or the widget's; returns the answer.
    std::function<UIPanel*(SceneObject& child, UIPanel& first, UIPanel& outer)> change;
};

class CoreFindTest : public UiScene, public ::testing::WithParamInterface<FindCase> {};

TEST_P(CoreFindTest, FindTakesTheFirstEnabledPanelOfTheNearestObjectWithOne) {
    UIPanel* outer = AddPanel("Outer");
    UIPanel* first = AddPanel("Child", &outer->object());
    SceneObject& child = first->object();
    UITexture* w = AddQuad(&child, "W", {0, 0}, 10, 10, Color::White());
    driver.Frame();
    // This lookup is part of the test, not just a check of the setup. It gives any remembered
    // answer a chance to form, so the lookup right after the change shows whether that answer was
    // dropped.
    ASSERT_EQ(UIPanel::Find(w->transform()), first);
    ASSERT_EQ(w->panel(), first);

    UIPanel* expected = GetParam().change(child, *first, *outer);
    // The search must be right before any frame has run. The widget's own panel is compared only
    // after two frames, as it may take until then to move over.
    EXPECT_EQ(UIPanel::Find(w->transform()), expected) << "at once";
    driver.Frames(2);
    EXPECT_EQ(UIPanel::Find(w->transform()), expected) << "after the frame";
    EXPECT_EQ(w->panel(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoreFindTest,
    ::testing::Values(FindCase{"Disabled",
                               [](SceneObject&, UIPanel& first, UIPanel& outer) {
                                   first.SetEnabled(false);
                                   return &outer;
                               }},
                      FindCase{"DisabledBeforeASecondOnTheSameObject",
                               [](SceneObject& child, UIPanel& first, UIPanel&) {
                                   // The second panel is added while the first is still enabled,
                                   // so it comes later on the same object. Once the first is
                                   // disabled the search must try this one before climbing to the
                                   // outer panel.
                                   UIPanel* second = child.AddComponent<UIPanel>();
                                   first.SetEnabled(false);
                                   return second;
                               }},
                      FindCase{"ASecondOnTheSameObjectComesAfterTheFirst",
                               [](SceneObject& child, UIPanel& first, UIPanel&) {
                                   child.AddComponent<UIPanel>();
                                   return &first;
                               }},
                      FindCase{"BeingDestroyed",
                               [](SceneObject&, UIPanel& first, UIPanel& outer) {
                                   // Only the component is destroyed, and the object with the
                                   // widget below it remains. The first lookup afterwards comes
                                   // before a frame has finished the destroy, so a panel that is
                                   // merely waiting to go must already be passed over.
                                   SceneObject::Destroy(&first);
                                   return &outer;
                               }},
                      FindCase{"DestroyedBeforeASecond",
                               [](SceneObject& child, UIPanel& first, UIPanel&) {
                                   UIPanel* second = child.AddComponent<UIPanel>();
                                   SceneObject::Destroy(&first);
                                   return second;
                               }},
                      FindCase{"AddedOnTheWidgetsObject",
                               [](SceneObject& child, UIPanel&, UIPanel&) {
                                   // The child's first child is the widget's object. A panel
                                   // placed there must win over the one on the parent, which shows
                                   // that the search begins at the object itself and not one level
                                   // up.
                                   return child.transform().GetChild(0)->object().AddComponent<UIPanel>();
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- event delegates

class Target : public engine::Component, public DelegateTarget {
public:
    std::vector<std::string> calls;
    Target() {
        RegisterMethod("Click_Ok", [this](const std::vector<std::string>& p) {
            // Records the call with its first parameter only: no parameters give Click_Ok, and a
            // single "7" gives Click_Ok(7).
            calls.push_back("Click_Ok" + (p.empty() ? std::string() : "(" + p[0] + ")"));
        });
    }
};

TEST_F(CoreTest, EventDelegatesCallTheirTargetsByName) {
    auto* t = SceneObject::Create("T")->AddComponent<Target>();
    std::vector<EventDelegate> list;
    EventDelegate::Add(list, EventDelegate(t, "Click_Ok"));
    // Same target and method as the entry before, but with a parameter, so it must be kept as a
    // separate entry. The list holds four entries before the first run and three after it, when
    // the one-shot has gone.
    EventDelegate::Add(list, EventDelegate(t, "Click_Ok", {"7"}));
    int callbacks = 0, once = 0;
    EventDelegate::Add(list, EventDelegate([&] { ++callbacks; }));
    EventDelegate::Add(list, EventDelegate([&] { ++once; }, true));
    EventDelegate::Execute(list);
    EventDelegate::Execute(list);
    EXPECT_EQ(t->calls, (std::vector<std::string>{"Click_Ok", "Click_Ok(7)", "Click_Ok", "Click_Ok(7)"}));
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(once, 1) << "a one-shot delegate runs once and leaves the list";
    EXPECT_EQ(list.size(), 3u);
}

TEST_F(CoreTest, ADestroyedTargetIsNeverCalled) {
    auto* t = SceneObject::Create("T")->AddComponent<Target>();
    EventDelegate d(t, "Click_Ok");
    EXPECT_TRUE(d.isValid());
    SceneObject::Destroy(&t->object());
    EXPECT_FALSE(d.Execute()) << "not even while the destroy is pending";
    // The target's record is read before the next frame, while the pending destroy still leaves
    // the object in place. After that frame only the delegate may be asked, not t.
    EXPECT_TRUE(t->calls.empty());
    driver.Frame();
    EXPECT_FALSE(d.isValid());
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(d.target(), nullptr);
}

TEST_F(CoreTest, AMissingMethodIsLoggedNotCalled) {
    auto* t = SceneObject::Create("T")->AddComponent<Target>();
    auto* plain = SceneObject::Create("Plain")->AddComponent<UIPanel>();
    // The capture has to exist before the calls whose messages it counts. Both ways of failing are
    // covered: a target that registers methods but not this one, and a plain panel. Each must
    // return false and be logged once under the method's name.
    engine::LogCapture log;
    EXPECT_FALSE(EventDelegate(t, "Click_Cancel").Execute());
    EXPECT_FALSE(EventDelegate(plain, "Click_Ok").Execute());
    EXPECT_EQ(log.Count("Click_Cancel"), 1);
    EXPECT_EQ(log.Count("Click_Ok"), 1);
    EXPECT_TRUE(t->calls.empty());
}

}  // namespace
}  // namespace core_test

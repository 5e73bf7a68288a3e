// Panels: draw order, draw calls and render queues, clipping (hard, soft, nested), seen in the
// pixels of headless captures.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core_fixture.hpp"

namespace core_test {
namespace {

using PanelTest = UiScene;

// Each colour is a single full channel, so red, green and the black background differ by 1 in at
// least one channel and the small tolerance below cannot confuse them.
const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};

// Compares red, green and blue and ignores alpha. The tolerance of 0.02 is about five steps of an
// 8-bit channel, which leaves room for rounding in the captured image.
bool IsColour(Color got, Color want) {
    return std::fabs(got.r - want.r) < 0.02f && std::fabs(got.g - want.g) < 0.02f && std::fabs(got.b - want.b) < 0.02f;
}

// ---------------------------------------------------------------- draw order

struct OrderCase {
    // Becomes the suffix of the generated test name, so it must be unique in the list and hold
    // only characters that GoogleTest accepts in a name.
    const char* name;
    // When true, both quads go into the red panel and greenPanelDepth is not read.
    bool samePanel;
    int redPanelDepth, redWidgetDepth, greenPanelDepth, greenWidgetDepth;
    // Set on the red panel only. The green panel keeps its default, so a value of 1 here is what
    // separates two panels of equal depth.
    int redSortingOrder;
    bool redOnTop;
};

class PanelOrderTest : public UiScene, public ::testing::WithParamInterface<OrderCase> {};

// Red covers x -150..50 and green x -50..150, both y -100..100. The centre therefore lies in the
// overlap and shows the winner, x -120 and 120 are covered by one quad each, and y 150 is above
// both.
TEST_P(PanelOrderTest, OverlapShowsTheWidgetDrawnLast) {
    const OrderCase& c = GetParam();
    // Red is created first, so ties go to green.
    UIPanel* redPanel = AddPanel("RedPanel", nullptr, c.redPanelDepth);
    redPanel->sortingOrder = c.redSortingOrder;
    // With samePanel the second pointer is an alias of the first, so only the widget depths and
    // the creation order are left to decide.
    UIPanel* greenPanel = c.samePanel ? redPanel : AddPanel("GreenPanel", nullptr, c.greenPanelDepth);
    AddQuad(&redPanel->object(), "Red", {-50, 0}, 200, 200, kRed, c.redWidgetDepth);
    AddQuad(&greenPanel->object(), "Green", {50, 0}, 200, 200, kGreen, c.greenWidgetDepth);
    engine::Image img = Capture();
    EXPECT_TRUE(IsColour(Pixel(img, At({0, 0})), c.redOnTop ? kRed : kGreen));
    EXPECT_TRUE(IsColour(Pixel(img, At({-120, 0})), kRed));
    EXPECT_TRUE(IsColour(Pixel(img, At({120, 0})), kGreen));
    EXPECT_TRUE(IsColour(Pixel(img, At({0, 150})), Color::Black()));
}

// In the first case red has panel depth 2 against 1 but widget depth 0 against 9, and still wins:
// widget depths are compared only inside one panel. The tied cases expect green, unless the
// sorting order lifts red.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelOrderTest,
    ::testing::Values(OrderCase{"PanelDepthBeatsWidgetDepth", false, 2, 0, 1, 9, 0, true},
                      OrderCase{"LowerPanelBelow", false, 0, 9, 1, 0, 0, false},
                      OrderCase{"PanelsTiedLaterCreatedOnTop", false, 0, 5, 0, 0, 0, false},
                      OrderCase{"PanelsTiedSortingOrderDecides", false, 0, 0, 0, 0, 1, true},
                      OrderCase{"WidgetDepthInOnePanel", true, 0, 3, 0, 2, 0, true},
                      OrderCase{"WidgetsTiedLaterCreatedOnTop", true, 0, 1, 0, 1, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Green starts on top with depth 1 against 0. Raising red to 2 must be enough to reorder the
// panel, as nothing but the setter is called between the two captures.
TEST_F(PanelTest, ChangingADepthReordersTheNextFrame) {
    UIPanel* p = AddPanel("P");
    UITexture* red = AddQuad(&p->object(), "Red", {-50, 0}, 200, 200, kRed, 0);
    AddQuad(&p->object(), "Green", {50, 0}, 200, 200, kGreen, 1);
    EXPECT_TRUE(IsColour(Pixel(Capture(), At({0, 0})), kGreen));
    red->SetDepth(2);
    EXPECT_TRUE(IsColour(Pixel(Capture(), At({0, 0})), kRed));
}

// ---------------------------------------------------------------- draw calls

TEST_F(PanelTest, ConsecutiveWidgetsOfOneTextureShareADrawCall) {
    // A second texture object. The quads from AddQuad can share a draw call until one of them is
    // given this texture.
    auto other = engine::Texture::Create(4, 4, Color::White(), "other");
    UIPanel* p = AddPanel("P", nullptr, 0);
    UIPanel* q = AddPanel("Q", nullptr, 1);
    UITexture* a = AddQuad(&p->object(), "A", {0, 0}, 10, 10, kRed, 0);
    UITexture* b = AddQuad(&p->object(), "B", {0, 0}, 10, 10, kRed, 1);
    UITexture* c = AddQuad(&p->object(), "C", {0, 0}, 10, 10, kRed, 2);
    UITexture* d = AddQuad(&p->object(), "D", {0, 0}, 10, 10, kRed, 3);
    // C sits between B and D in depth, so its texture splits the run. D cannot join A and B
    // without being drawn before C, which would break the depth order.
    c->SetTexture(other);
    AddQuad(&q->object(), "E", {0, 0}, 10, 10, kRed, 0);
    driver.Frame();

    // Lists the widgets of each draw call in order, so one comparison checks the grouping, the
    // order of the calls and the order inside each call.
    auto widgetsOf = [](const UIPanel* panel) {
        std::vector<std::vector<UIWidget*>> out;
        for (const UIDrawCall& dc : panel->drawCalls()) out.push_back(dc.widgets);
        return out;
    };
    using Calls = std::vector<std::vector<UIWidget*>>;
    EXPECT_EQ(widgetsOf(p), (Calls{{a, b}, {c}, {d}}));
    // Stops the test here on a wrong count, because the lines below index into the list.
    ASSERT_EQ(p->drawCalls().size(), 3u);
    // The first call drawn gets queue 3000 and each later one the next number: the three calls of
    // P take 3000, 3001 and 3002, so Q starts at 3003.
    EXPECT_EQ(p->drawCalls()[0].renderQueue, 3000);
    EXPECT_EQ(p->drawCalls()[2].renderQueue, 3002);
    EXPECT_EQ(q->startingRenderQueue(), 3003) << "queues run on across panels in draw order";
    ASSERT_EQ(q->drawCalls().size(), 1u);
    EXPECT_EQ(q->drawCalls()[0].renderQueue, 3003);

    // Moving D next to its texture-mates merges it; raising P above Q renumbers both.
    d->SetDepth(1);
    // P now has depth 2 against 1 for Q, so Q is drawn first. Its single call takes 3000, and the
    // two calls of P take 3001 and 3002.
    p->SetDepth(2);
    driver.Frame();
    // D ties with B at depth 1 and follows it, as it was created later. C, still at depth 2, now
    // comes after all three and no longer splits them.
    EXPECT_EQ(widgetsOf(p), (Calls{{a, b, d}, {c}}));
    EXPECT_EQ(q->drawCalls()[0].renderQueue, 3000);
    EXPECT_EQ(p->startingRenderQueue(), 3001);
    EXPECT_EQ(p->drawCalls()[1].renderQueue, 3002);
}

// ---------------------------------------------------------------- clipping

TEST_F(PanelTest, HardClipCutsAtTheRegionAndHidesWidgetsOutsideIt) {
    UIPanel* p = AddPanel("P");
    // There is no separate mode for a hard edge here: SoftClip with a softness of zero cuts
    // sharply.
    p->clipping = Clipping::SoftClip;
    p->clipSoftness = {0, 0};
    // The values are the lower left corner and the size, so the region runs from -100 to 100 on
    // both axes.
    p->baseClipRegion = {-100, -100, 200, 200};
    // The quad reaches from -200 to 200, well past the region, so an edge seen at 100 comes from
    // the clip and not from the quad.
    AddQuad(&p->object(), "Big", {0, 0}, 400, 100, Color::White(), 0);
    UITexture* away = AddQuad(&p->object(), "Away", {0, 300}, 50, 50, kRed, 1);
    engine::Image img = Capture();
    EXPECT_TRUE(IsColour(Pixel(img, At({-99, 0})), Color::White()));
    EXPECT_TRUE(IsColour(Pixel(img, At({99, 0})), Color::White()));
    EXPECT_TRUE(IsColour(Pixel(img, At({-101, 0})), Color::Black()));
    EXPECT_TRUE(IsColour(Pixel(img, At({101, 0})), Color::Black()));
    EXPECT_TRUE(IsColour(Pixel(img, At({0, 300})), Color::Black()));
    // A black pixel alone could mean clipped or culled. This check and the search through the draw
    // calls show that the widget, at y 275..325, is left out altogether.
    EXPECT_FALSE(p->IsVisible(*away));
    for (const UIDrawCall& dc : p->drawCalls())
        EXPECT_EQ(std::count(dc.widgets.begin(), dc.widgets.end(), away), 0) << "culled, not drawn";

    // The clip offset slides the region (a scroll view moves it with the panel).
    p->clipOffset = {50, 0};
    // The region now spans x -50..150: -60, which was white before, is cut off, and 140, which was
    // black, is uncovered. The quad itself has not moved.
    img = Capture();
    EXPECT_TRUE(IsColour(Pixel(img, At({-60, 0})), Color::Black()));
    EXPECT_TRUE(IsColour(Pixel(img, At({140, 0})), Color::White()));
}

TEST_F(PanelTest, ConstrainButDontClipDrawsEverything) {
    UIPanel* p = AddPanel("P");
    p->clipping = Clipping::ConstrainButDontClip;
    p->baseClipRegion = {-100, -100, 200, 200};
    AddQuad(&p->object(), "Big", {0, 0}, 400, 100, Color::White());
    engine::Image img = Capture();
    // The point at 150 is outside the region, which ends at 100, but inside the quad, which ends
    // at 200. It stays white because this mode does not cut, and the clip count of 0 agrees.
    EXPECT_TRUE(IsColour(Pixel(img, At({150, 0})), Color::White()));
    EXPECT_EQ(p->clipCount(), 0);
}

TEST_F(PanelTest, SoftClipFadesAlphaAcrossTheSoftnessBand) {
    UIPanel* p = AddPanel("P");
    p->clipping = Clipping::SoftClip;
    p->clipSoftness = {20, 20};
    p->baseClipRegion = {-100, -100, 200, 200};
    // Larger than the region on both axes, so any fading that is measured comes from the clip.
    AddQuad(&p->object(), "Sprite", {0, 0}, 400, 400, Color::White());
    engine::Image img = Capture();
    // White over black, so a pixel's value is its alpha; pixel centres sit half a pixel in.
    auto value = [&](float x, float y) { return Pixel(img, At({x, y})).r; };
    // Pixel 100 covers 100..101 and is the first one outside on the right, while pixel -100 covers
    // -100..-99 and is the first one inside on the left. That is why the right and top samples
    // below count back from 99.
    EXPECT_FLOAT_EQ(value(-101, 0), 0);
    EXPECT_FLOAT_EQ(value(100, 0), 0);
    EXPECT_NEAR(value(0, 0), 1, 0.01f);
    // The centre of this pixel is 21.5 from the left edge, just beyond the band of 20, so it has
    // full alpha.
    EXPECT_NEAR(value(-79, 0), 1, 0.01f);
    // Linear over the band, on every side.
    for (float in : {2.f, 5.f, 10.f, 15.f}) {
        // For example, 5 pixels in from the left is pixel -95 with its centre at -94.5, which is
        // 5.5 from the edge, so the alpha is 5.5 / 20 = 0.275.
        float want = (in + 0.5f) / 20.f;
        EXPECT_NEAR(value(-100 + in, 0), want, 0.03f) << "left " << in;
        EXPECT_NEAR(value(99 - in, 0), want, 0.03f) << "right " << in;
        EXPECT_NEAR(value(0, -100 + in), want, 0.03f) << "bottom " << in;
        EXPECT_NEAR(value(0, 99 - in), want, 0.03f) << "top " << in;
    }
    // Starts below any possible alpha, so the first comparison passes.
    float last = -1;
    // Walks every pixel of the left band, to catch a dip between the sampled points. The row at y
    // 30 is far from the top and bottom bands, so only the left edge acts.
    for (int x = -100; x <= -80; ++x) {
        float v = value(float(x), 30);
        EXPECT_GE(v, last - 0.005f) << x;
        last = v;
    }
    // In a corner the nearer edge decides.
    EXPECT_NEAR(value(-90, -90), 10.5f / 20.f, 0.03f);
    // This pixel is 5.5 from the left edge and 15.5 from the bottom. The smaller distance gives
    // 0.275, whereas multiplying the two fades would give about 0.213, outside the tolerance.
    EXPECT_NEAR(value(-95, -85), 5.5f / 20.f, 0.03f);
    EXPECT_NEAR(value(-85, -95), 5.5f / 20.f, 0.03f);
}

TEST_F(PanelTest, NestedClipRegionsIntersect) {
    UIPanel* outer = AddPanel("Outer");
    outer->clipping = Clipping::SoftClip;
    outer->clipSoftness = {0, 0};
    outer->baseClipRegion = {-100, -100, 200, 200};
    // Being a child of the outer panel is what makes the inner one subject to both regions.
    UIPanel* inner = AddPanel("Inner", &outer->object(), 1);
    inner->clipping = Clipping::SoftClip;
    inner->clipSoftness = {0, 0};
    // Spans x 0..300 and y -300..300, so only x 0..100 is shared with the outer region. Of the
    // three samples, -50 is in the outer region alone, 150 in the inner alone, and 50 in both.
    inner->baseClipRegion = {0, -300, 300, 600};
    AddQuad(&inner->object(), "Strip", {0, 0}, 400, 100, Color::White());
    engine::Image img = Capture();
    EXPECT_TRUE(IsColour(Pixel(img, At({-50, 0})), Color::Black()));
    EXPECT_TRUE(IsColour(Pixel(img, At({50, 0})), Color::White()));
    EXPECT_TRUE(IsColour(Pixel(img, At({150, 0})), Color::Black()));
    // One clip of its own and one from the outer panel.
    EXPECT_EQ(inner->clipCount(), 2);
    // The point test must respect the outer region too: 150 is inside the inner panel's own region
    // and still counts as hidden.
    EXPECT_FALSE(inner->IsVisible(Vec3(At({150, 0}))));
    EXPECT_TRUE(inner->IsVisible(Vec3(At({50, 0}))));
}

TEST_F(PanelTest, PanelAlphaTintsEverythingItDraws) {
    UIPanel* p = AddPanel("P");
    AddQuad(&p->object(), "W", {0, 0}, 100, 100, Color::White());
    p->SetAlpha(0.5f);
    // White over black makes the red channel equal to the alpha that was applied.
    EXPECT_NEAR(Pixel(Capture(), At({0, 0})).r, 0.5f, 0.02f);
    p->SetAlpha(0);
    EXPECT_NEAR(Pixel(Capture(), At({0, 0})).r, 0, 0.01f);
}

// ---------------------------------------------------------------- a settled panel

// A panel that drew the same frames for a while passes over widgets that did not change; each
// case changes one thing about one widget (or what it hangs from) and the next frame shows it.
struct StillScene {
    UIPanel* outer;
    UIPanel* inner;      // under outer
    SceneObject* holder; // plain, under inner
    UITexture* target;   // red, centred at (-100, 0), 100 x 100, under holder
    std::shared_ptr<engine::Texture> grey;
    // Lets a case create a quad. The change functions are plain lambdas in the case list and
    // cannot reach the fixture's AddQuad themselves.
    std::function<UITexture*(SceneObject*, const std::string&, Vec2, Color)> add;
};

struct StillCase {
    const char* name;
    // Runs once, after the still frames and before the capture that is checked.
    std::function<void(StillScene&)> change;
    Vec2 shown;     // from the screen's centre
    Color colour;   // seen there afterwards
    // When this equals shown, the check for black is skipped, since the target still covers its
    // old place.
    Vec2 left;      // the target's old place, black afterwards (or the target itself when it stays)
    // Stays at 1 unless the change also affects the green widget, as fading the outer panel does.
    float stillShade = 1;  // of the unchanged green widget beside it
};

class PanelStillTest : public UiScene, public ::testing::WithParamInterface<StillCase> {};

TEST_P(PanelStillTest, AChangeAfterStillFramesIsDrawn) {
    StillScene s;
    s.outer = AddPanel("Outer");
    s.inner = AddPanel("Inner", &s.outer->object(), 1);
    s.holder = SceneObject::Create("Holder", &s.inner->object());
    s.target = AddQuad(s.holder, "Target", {-100, 0}, 100, 100, kRed);
    s.grey = engine::Texture::Create(4, 4, Color(0.5f, 0.5f, 0.5f, 1), "grey");
    s.add = [this](SceneObject* parent, const std::string& name, Vec2 at, Color c) {
        return AddQuad(parent, name, at, 60, 60, c);
    };
    // Hangs from the inner panel directly and not from the holder, so moving, turning or scaling
    // the holder must leave it alone. It covers x 110..190, clear of every place the cases use.
    AddQuad(&s.inner->object(), "Still", {150, 0}, 80, 80, kGreen);
    // Repeats the unchanged scene so that the panel has settled before the change. Without these
    // frames the case would only test a first draw.
    for (int i = 0; i < 3; ++i) Capture();

    const StillCase& c = GetParam();
    c.change(s);
    engine::Image img = Capture();
    EXPECT_TRUE(IsColour(Pixel(img, At(c.shown)), c.colour)) << "at the changed place";
    if (c.left != c.shown) {
        EXPECT_TRUE(IsColour(Pixel(img, At(c.left)), Color::Black())) << "at the old place";
    }
    EXPECT_TRUE(IsColour(Pixel(img, At({150, 0})), Color{0, c.stillShade, 0, 1})) << "the widget that did not change";
}

// The sample points follow from the target's box. Turning the holder by 90 degrees takes (-100, 0)
// to (0, -100). Scaling it by 2 puts the box at x -300..-100, so -240 is red and the pixel at -100
// is just past the edge. Resizing to 300 gives x -250..50, so 25 is newly covered. Retexturing
// multiplies grey 0.5 by red, which gives (0.5, 0, 0).
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelStillTest,
    ::testing::Values(
        StillCase{"Moved", [](StillScene& s) { s.target->transform().SetLocalPosition({-100, 200}); }, {-100, 200}, kRed,
                  {-100, 0}},
        StillCase{"HolderMoved", [](StillScene& s) { s.holder->transform().SetLocalPosition({0, -200}); }, {-100, -200},
                  kRed, {-100, 0}},
        StillCase{"HolderTurned", [](StillScene& s) { s.holder->transform().SetLocalRotation(90); }, {0, -100}, kRed,
                  {-100, 0}},
        StillCase{"HolderScaled", [](StillScene& s) { s.holder->transform().SetLocalScale({2, 2, 1}); }, {-240, 0}, kRed,
                  {-100, 0}},
        StillCase{"Resized", [](StillScene& s) { s.target->SetDimensions(300, 100); }, {25, 0}, kRed, {25, 0}},
        StillCase{"Recoloured", [](StillScene& s) { s.target->SetColor({0, 0, 1, 1}); }, {-100, 0}, Color{0, 0, 1, 1},
                  {-100, 0}},
        StillCase{"Retextured", [](StillScene& s) { s.target->SetTexture(s.grey); }, {-100, 0}, Color{0.5f, 0, 0, 1},
                  {-100, 0}},
        StillCase{"OuterPanelFaded", [](StillScene& s) { s.outer->SetAlpha(0.5f); }, {-100, 0}, Color{0.5f, 0, 0, 1},
                  {-100, 0}, 0.5f},
        StillCase{"Disabled", [](StillScene& s) { s.target->SetEnabled(false); }, {-100, 0}, Color::Black(), {-100, 0}},
        StillCase{"Added", [](StillScene& s) { s.add(s.holder, "New", {-100, 200}, Color{0, 0, 1, 1}); }, {-100, 200},
                  Color{0, 0, 1, 1}, {-100, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace core_test

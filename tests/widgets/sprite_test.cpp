// Atlases and sprites: loading, sprite rectangles, slicing, filling, padding, missing data.
#include <filesystem>
#include <fstream>
#include <string>

#include "core_fixture.hpp"
#include "engine/log.hpp"
#include "engine/resources.hpp"

namespace core_test {
namespace {

// Each component is 0 or 1, so the atlas stores exactly 0 or 255 per channel. Any two of these
// colours differ by a full unit in some channel, far more than the tolerance in IsColour.
const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kYellow{1, 1, 0, 1};

// Alpha is left out of the comparison. The tolerance of 0.02 is about five steps of an 8-bit
// channel (0.02 * 255 = 5.1), enough for rounding on the way through texture and capture.
bool IsColour(Color got, Color want) {
    return std::fabs(got.r - want.r) < 0.02f && std::fabs(got.g - want.g) < 0.02f && std::fabs(got.b - want.b) < 0.02f;
}

// A 48x16 atlas written to a temporary assets folder:
//   "frame"  0,0 16x16, border 4: red corners, green edges, blue middle
//   "top"    16,0 16x8 (the image's upper half, as tools count rows): white
//   "bottom" 16,8 16x8: yellow
//   "halves" 16,0 16x16: white above yellow
//   "sides"  32,0 16x16: red left of blue
//   "padded" the same pixels as "top" with 2 px of padding left and right, 1 top and bottom
class SpriteTest : public UiScene {
protected:
    // The order matters: both files must be on disk and the assets folder redirected before the
    // atlas is loaded.
    void SetUp() override {
        namespace fs = std::filesystem;
        assets = driver.tempDir() + "/assets";
        fs::create_directories(assets + "/UiAtlas");
        // Four bytes per pixel, RGBA. The three 16x16 tiles written below cover all 48x16 pixels,
        // so none keeps its initial zero.
        engine::Image img{48, 16, std::vector<uint8_t>(48 * 16 * 4)};
        auto put = [&](int x, int y, Color c) {  // y counts rows from the top
            // For example, x = 16, y = 8 gives (8 * 48 + 16) * 4 = 1600, the first byte of the
            // yellow area.
            uint8_t* p = &img.rgba[size_t(y * 48 + x) * 4];
            p[0] = uint8_t(c.r * 255);
            p[1] = uint8_t(c.g * 255);
            p[2] = uint8_t(c.b * 255);
            p[3] = 255;
        };
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Adds two yes/no tests: 2 in a corner, 1 on an edge, 0 in the middle. Pixel (2,
                // 14) gives 1 + 1 and is red, (2, 8) gives 1 + 0 and is green, (8, 8) gives 0 and
                // is blue.
                int edges = (x < 4 || x >= 12) + (y < 4 || y >= 12);
                put(x, y, edges == 2 ? kRed : edges == 1 ? kGreen : kBlue);
                put(16 + x, y, y < 8 ? Color::White() : kYellow);
                put(32 + x, y, x < 8 ? kRed : kBlue);
            }
        auto png = engine::EncodePng(img);
        // Binary mode keeps newline translation from altering the PNG bytes. The stream is a
        // temporary, so it is flushed and closed at the end of this statement, before the atlas is
        // read.
        std::ofstream(assets + "/UiAtlas/Test.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        std::ofstream(assets + "/UiAtlas/Test.json") << R"({"sprites":[
            {"name":"frame","x":0,"y":0,"w":16,"h":16,"border":[4,4,4,4]},
            {"name":"top","x":16,"y":0,"w":16,"h":8},
            {"name":"bottom","x":16,"y":8,"w":16,"h":8},
            {"name":"halves","x":16,"y":0,"w":16,"h":16},
            {"name":"sides","x":32,"y":0,"w":16,"h":16},
            {"name":"padded","x":16,"y":0,"w":16,"h":8,"padding":[2,1,2,1]}]})";
        engine::Paths::SetAssetsDir(assets);
        // Atlases are cached by name and every test here uses "Test", so a leftover entry would
        // hide the files just written.
        UIAtlas::ClearCache();
        atlas = UIAtlas::Load("Test");
        // A failure here leaves SetUp at once: the test body is skipped, so no test runs with a
        // null atlas or panel, while TearDown still runs.
        ASSERT_TRUE(atlas);
        // The tests magnify a few texels to many pixels. Point sampling keeps neighbouring colours
        // from blending where the samples are taken.
        atlas->texture()->SetFilterMode(engine::FilterMode::Point);
        panel = AddPanel("P");
    }
    // The cache and the assets folder are static state that outlives the fixture, so both are put
    // back for the next test.
    void TearDown() override {
        UIAtlas::ClearCache();
        engine::Paths::SetAssetsDir("");
    }

    // The position is relative to the panel and, as the sample points in the tests assume, marks
    // the sprite's centre.
    UISprite* AddSprite(const std::string& sprite, int w, int h, Vec2 pos = {}) {
        SceneObject* o = SceneObject::Create(sprite, &panel->object());
        o->transform().SetLocalPosition(pos);
        auto* s = o->AddComponent<UISprite>();
        s->SetAtlas(atlas);
        s->SetSpriteName(sprite);
        s->SetDimensions(w, h);
        return s;
    }

    std::string assets;
    std::shared_ptr<UIAtlas> atlas;
    UIPanel* panel = nullptr;
};

// Both sprites are 50 units high, so the samples at y = 20 and y = -20 lie near an outer edge.
// Rows counted from the bottom would swap white and yellow.
TEST_F(SpriteTest, AnAtlasIsLoadedOnceAndItsRectanglesCountRowsFromTheTop) {
    EXPECT_EQ(UIAtlas::Load("Test"), atlas) << "cached by name";
    const UISpriteData* frame = atlas->GetSprite("frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->borderLeft, 4);
    EXPECT_TRUE(frame->hasBorder());
    EXPECT_EQ(atlas->GetListOfSprites().size(), 6u);

    AddSprite("top", 100, 50, {-100, 0});
    AddSprite("bottom", 100, 50, {100, 0});
    engine::Image img = Capture();
    EXPECT_TRUE(IsColour(Pixel(img, At({-100, 0})), Color::White()));
    EXPECT_TRUE(IsColour(Pixel(img, At({-100, 20})), Color::White()));
    EXPECT_TRUE(IsColour(Pixel(img, At({100, 0})), kYellow));
    EXPECT_TRUE(IsColour(Pixel(img, At({100, -20})), kYellow));
}

// Covers a truncated document, a sprite without y, w and h, and a border with one number instead
// of four. An empty sprite list is valid, and the error text is optional, as the last two calls
// show.
TEST_F(SpriteTest, MalformedDescriptionsAreRejected) {
    std::vector<UISpriteData> out;
    std::string why;
    EXPECT_FALSE(UIAtlas::ParseDescription("{", out, &why));
    EXPECT_FALSE(UIAtlas::ParseDescription(R"({"sprites":[{"name":"a","x":0}]})", out, &why));
    EXPECT_FALSE(UIAtlas::ParseDescription(R"({"sprites":[{"name":"a","x":0,"y":0,"w":1,"h":1,"border":[1]}]})", out));
    EXPECT_TRUE(UIAtlas::ParseDescription(R"({"sprites":[]})", out));
}

struct SliceCase {
    const char* name;
    int w, h;
};

class SpriteSliceTest : public SpriteTest, public ::testing::WithParamInterface<SliceCase> {};

// The corners must not scale with the sprite. Plain stretching to 200 px would widen the 4 px
// border to 50 px (4 / 16 * 200), and the sample at l + 6 would be red instead of green.
TEST_P(SpriteSliceTest, SlicedSpritesKeepTheirCornersAtAnySize) {
    const SliceCase& c = GetParam();
    UISprite* s = AddSprite("frame", c.w, c.h);
    s->SetType(UIBasicSprite::Type::Sliced);
    engine::Image img = Capture();
    // The sprite is centred on the origin. For the 20x16 case l = -10 and b = -8, so the corner
    // spans x from -10 to -6: l + 1.5 = -8.5 falls inside it, l + 6 = -4 past it.
    float l = -c.w / 2.f, r = c.w / 2.f, b = -c.h / 2.f, t = c.h / 2.f;
    // 4 px corners stay 4 px; past them the edges stretch.
    EXPECT_TRUE(IsColour(Pixel(img, At({l + 1.5f, b + 1.5f})), kRed));
    EXPECT_TRUE(IsColour(Pixel(img, At({r - 2.5f, t - 2.5f})), kRed));
    EXPECT_TRUE(IsColour(Pixel(img, At({l + 6, b + 1.5f})), kGreen));
    EXPECT_TRUE(IsColour(Pixel(img, At({l + 1.5f, b + 6})), kGreen));
    EXPECT_TRUE(IsColour(Pixel(img, At({r - 2.5f, 0})), kGreen));
    EXPECT_TRUE(IsColour(Pixel(img, At({0, 0})), kBlue));

    // Only the middle cell disappears and the black background shows through. The image is a
    // snapshot, so a new capture is needed after the change.
    s->SetFillCenter(false);
    img = Capture();
    EXPECT_TRUE(IsColour(Pixel(img, At({0, 0})), Color::Black()));
    EXPECT_TRUE(IsColour(Pixel(img, At({l + 1.5f, b + 1.5f})), kRed));
}

INSTANTIATE_TEST_SUITE_P(Cases, SpriteSliceTest,
                         ::testing::Values(SliceCase{"Small", 20, 16}, SliceCase{"Wide", 200, 40},
                                           SliceCase{"Large", 300, 240}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each inverted case in the table repeats the case before it with lit and dark swapped.
struct FillCase {
    const char* name;
    UIBasicSprite::FillDirection direction;
    bool invert;
    Vec2 lit, dark;  // points relative to the centre of a 100x100 sprite
};

class SpriteFillTest : public SpriteTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(SpriteFillTest, HalfFilledCoversHalfTheRectangle) {
    const FillCase& c = GetParam();
    UISprite* s = AddSprite("top", 100, 100);
    s->SetType(UIBasicSprite::Type::Filled);
    s->SetFillDirection(c.direction);
    s->SetInvert(c.invert);
    s->SetFillAmount(0.5f);
    engine::Image img = Capture();
    int lit = 0;
    // Takes 100 * 100 = 10000 samples, one per unit of the sprite, so half is 5000. The allowance
    // of 120 is little more than one row or column of 100 along the boundary.
    for (int y = -50; y < 50; ++y)
        for (int x = -50; x < 50; ++x)
            if (Pixel(img, At({float(x), float(y)})).r > 0.5f) ++lit;
    EXPECT_NEAR(lit, 5000, 120);
    EXPECT_TRUE(IsColour(Pixel(img, At(c.lit)), Color::White()));
    EXPECT_TRUE(IsColour(Pixel(img, At(c.dark)), Color::Black()));

    // The end values are checked at the opposite points: at 0 even the lit point is empty, at 1
    // even the dark point is covered.
    s->SetFillAmount(0);
    img = Capture();
    EXPECT_TRUE(IsColour(Pixel(img, At(c.lit)), Color::Black()));
    s->SetFillAmount(1);
    img = Capture();
    EXPECT_TRUE(IsColour(Pixel(img, At(c.dark)), Color::White()));
}

using Dir = UIBasicSprite::FillDirection;
// A half-swept quarter turn splits the square along a diagonal, so the Radial90 points sit in
// opposite corners on either side of it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteFillTest,
    ::testing::Values(FillCase{"Horizontal", Dir::Horizontal, false, {-25, 0}, {25, 0}},
                      FillCase{"HorizontalInverted", Dir::Horizontal, true, {25, 0}, {-25, 0}},
                      FillCase{"Vertical", Dir::Vertical, false, {0, -25}, {0, 25}},
                      FillCase{"VerticalInverted", Dir::Vertical, true, {0, 25}, {0, -25}},
                      FillCase{"Radial90", Dir::Radial90, false, {-30, 30}, {30, -30}},
                      FillCase{"Radial90Inverted", Dir::Radial90, true, {30, -30}, {-30, 30}},
                      FillCase{"Radial180", Dir::Radial180, false, {-25, 0}, {25, 0}},
                      FillCase{"Radial180Inverted", Dir::Radial180, true, {25, 0}, {-25, 0}},
                      FillCase{"Radial360", Dir::Radial360, false, {25, 0}, {-25, 0}},
                      FillCase{"Radial360Inverted", Dir::Radial360, true, {-25, 0}, {25, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// No direction is set, so this relies on the default being the full-circle sweep. With the
// Radial360 cases, where half a fill lights the right side, it pins the sweep as clockwise from
// the top.
TEST_F(SpriteTest, RadialFillAtAQuarterCoversTheFirstQuadrant) {
    UISprite* s = AddSprite("top", 100, 100);
    s->SetType(UIBasicSprite::Type::Filled);
    s->SetFillAmount(0.25f);
    engine::Image img = Capture();
    EXPECT_TRUE(IsColour(Pixel(img, At({25, 25})), Color::White()));
    for (Vec2 p : {Vec2{25, -25}, Vec2{-25, -25}, Vec2{-25, 25}}) EXPECT_TRUE(IsColour(Pixel(img, At(p)), Color::Black()));
}

// The starting size of 10x10 must be replaced by pixels plus padding: 16 + 2 + 2 = 20 wide and 8 +
// 1 + 1 = 10 high.
TEST_F(SpriteTest, PixelPerfectSizeIncludesPaddingWhichStaysEmpty) {
    UISprite* s = AddSprite("padded", 10, 10);
    s->MakePixelPerfect();
    EXPECT_EQ(s->width(), 20);
    EXPECT_EQ(s->height(), 10);
    s->SetDimensions(200, 100);  // ten times: the padding is 20 px left and right, 10 top and bottom
    engine::Image img = Capture();
    // The sprite spans x from -100 to 100 and its pixels only -80 to 80, so -95 is padding and -75
    // is image. Vertically the image ends at 40, between the samples at 45 and 35.
    EXPECT_TRUE(IsColour(Pixel(img, At({-95, 0})), Color::Black()));
    EXPECT_TRUE(IsColour(Pixel(img, At({-75, 0})), Color::White()));
    EXPECT_TRUE(IsColour(Pixel(img, At({0, 45})), Color::Black()));
    EXPECT_TRUE(IsColour(Pixel(img, At({0, 35})), Color::White()));
}

struct FlipCase {
    const char* name;
    UIBasicSprite::Flip flip;
    Color top, bottom, left, right;
};

class SpriteFlipTest : public SpriteTest, public ::testing::WithParamInterface<FlipCase> {};

// "halves" differs only vertically and "sides" only horizontally, so each sprite reveals one axis
// of the flip. The samples lie 30 units from each sprite's centre, hence x = 70 and 130 for the
// one at 100.
TEST_P(SpriteFlipTest, FlipMirrorsTheImage) {
    const FlipCase& c = GetParam();
    AddSprite("halves", 100, 100, {-100, 0})->SetFlip(c.flip);
    AddSprite("sides", 100, 100, {100, 0})->SetFlip(c.flip);
    engine::Image img = Capture();
    EXPECT_TRUE(IsColour(Pixel(img, At({-100, 30})), c.top));
    EXPECT_TRUE(IsColour(Pixel(img, At({-100, -30})), c.bottom));
    EXPECT_TRUE(IsColour(Pixel(img, At({70, 0})), c.left));
    EXPECT_TRUE(IsColour(Pixel(img, At({130, 0})), c.right));
}

using Flip = UIBasicSprite::Flip;
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteFlipTest,
    ::testing::Values(FlipCase{"Nothing", Flip::Nothing, Color::White(), kYellow, kRed, kBlue},
                      FlipCase{"Horizontally", Flip::Horizontally, Color::White(), kYellow, kBlue, kRed},
                      FlipCase{"Vertically", Flip::Vertically, kYellow, Color::White(), kRed, kBlue},
                      FlipCase{"Both", Flip::Both, kYellow, Color::White(), kBlue, kRed}),
    [](const auto& info) { return std::string(info.param.name); });

// Two sprites ask for the same missing atlas and several frames are drawn, so a count of 1 rules
// out a message per sprite as well as one per frame.
TEST_F(SpriteTest, MissingAtlasesAndSpritesAreLoggedOnceAndDrawNothing) {
    engine::LogCapture log;
    UISprite* a = AddSprite("top", 50, 50);
    // Replaces, by name, the valid atlas that AddSprite assigned.
    a->SetAtlas("NoSuchAtlas");
    UISprite* b = AddSprite("top", 50, 50, {100, 0});
    b->SetAtlas("NoSuchAtlas");
    // Here the atlas exists and only the sprite name is unknown, which must leave the sprite
    // invalid.
    UISprite* c = AddSprite("nope", 50, 50, {-100, 0});
    engine::Image img = Capture();
    driver.Frames(3);
    img = Capture();
    EXPECT_EQ(log.Count("NoSuchAtlas"), 1);
    EXPECT_EQ(log.Count("'nope'"), 1);
    EXPECT_FALSE(c->isValid());
    EXPECT_EQ(a->atlas(), nullptr);
    for (Vec2 p : {Vec2{0, 0}, Vec2{100, 0}, Vec2{-100, 0}}) EXPECT_TRUE(IsColour(Pixel(img, At(p)), Color::Black()));
}

}  // namespace
}  // namespace core_test

// The frame builder: which layers show at a frame, interpolation and holding, tints, module
// sequences, corner placement, twist layers, and rebuilding only on change.
#include <cmath>

#include "sprite/sprite_fixture.hpp"

namespace sprite_test {
namespace {

using engine::Mesh;

// The tests here write a small sprite file with Load, which also opens a player on it, move the
// player to a frame, and read back its mesh or its interpolated ticks. Layers fill the mesh in
// file order, so QuadColor and Visible find a layer by counting four vertices for each one before
// it. That count holds only while every earlier layer is plain and has a module in the file: a
// twist layer takes eight vertices and a layer without a module takes none.
class FrameTest : public SpriteTest {
protected:
    // Uses EXPECT because an ASSERT macro cannot stand in a function that returns a value. A
    // failed load is therefore reported, but the test goes on with the empty player.
    AF_SPRITE_ANI* Load(SpbFile f) {
        Write("t/frame", f);
        AF_SPRITE_ANI* ani = Player("t/frame.spb");
        EXPECT_FALSE(ani->IsEmpty());
        return ani;
    }
    // The colour of layer quad q (four vertices each, plain layers only).
    static Color QuadColor(AF_SPRITE_ANI* ani, size_t q) { return ani->mesh()->colors().at(q * 4); }
    // A hidden layer keeps its quad and only turns transparent, so visibility is read from alpha
    // and not from the number of vertices.
    static bool Visible(AF_SPRITE_ANI* ani, size_t q) { return QuadColor(ani, q).a > 0; }
};

TEST_F(FrameTest, ALayerShowsOnlyBetweenLinkedKeysWithAKeyAfterThem) {
    Animation a;
    a.id = 1;
    Tick hidden = Key(10);
    hidden.link = false;
    // Layer 0: shown 0..10, hidden 10..20, shown 20..30, nothing after its last key.
    a.layers.push_back({10000, false, {Key(0), hidden, Key(20), Key(30)}});
    a.layers.push_back({10000, false, {Key(5)}});            // a single key: never shown
    a.layers.push_back({10000, false, {Key(0), Key(40)}});  // makes the animation 40 frames long
    AF_SPRITE_ANI* ani = Load(FileOf({a}));
    struct Case {
        float frame;
        bool first, single;
    } cases[] = {{0, true, false}, {9.5f, true, false}, {10, false, false}, {19.9f, false, false},
                 {20, true, false}, {29.9f, true, false}, {30, false, false}, {39, false, false}};
    // Layer 2 spans the whole animation and must show in each case, which proves that a missing
    // quad comes from its own layer's keys and not from a failed build.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        Build(ani, c.frame);
        EXPECT_EQ(Visible(ani, 0), c.first);
        EXPECT_EQ(Visible(ani, 1), c.single);
        EXPECT_TRUE(Visible(ani, 2));
    }
}

// Frame 5 is halfway from key 0 to key 10, so x is 50 and red is 127.5 with the fraction dropped.
TEST_F(FrameTest, KeysAreInterpolatedOrHeldWhenEasingIsOff) {
    Animation a;
    a.id = 1;
    Tick from = Key(0, 0, 0), to = Key(10, 100, 0);
    to.r = 0;  // red falls from 255 to 0
    a.layers.push_back({10000, false, {from, to}});
    AF_SPRITE_ANI* ani = Load(FileOf({a}));
    Build(ani, 5);
    EXPECT_EQ(ani->m_RateTicks[0].POS, (Vec2{50, 0}));
    EXPECT_EQ(ani->m_RateTicks[0].COLOR.r, 127);
    // The same frame is built again, so the easing flag alone accounts for the change: the layer
    // now keeps the values of the earlier key.
    ani->m_FrameEasing = false;
    Build(ani, 5);
    EXPECT_EQ(ani->m_RateTicks[0].POS, (Vec2{0, 0}));
    EXPECT_EQ(ani->m_RateTicks[0].COLOR.r, 255);
}

TEST_F(FrameTest, TintsMultiplyTheKeyColoursAndWhitePassesThemThrough) {
    Animation a;
    a.id = 1;
    // Both keys carry the same colour, which leaves the tints as the only thing that can change
    // the result.
    Tick k0 = Key(0), k1 = Key(10);
    k0.r = k1.r = 200, k0.g = k1.g = 100, k0.b = k1.b = 50, k0.a = k1.a = 200;
    a.layers.push_back({10000, false, {k0, k1}});
    AF_SPRITE_ANI* ani = Load(FileOf({a}));
    struct Case {
        Color tint, widget;
        uint8_t r, g, b, alpha;
    } cases[] = {
        {Color::White(), Color::White(), 200, 100, 50, 200},
        {Color(1, 1, 1, 0.5f), Color::White(), 200, 100, 50, 100},
        {Color::White(), Color(1, 1, 1, 0.5f), 200, 100, 50, 100},
        {Color(0.5f, 1, 1, 1), Color(1, 0.5f, 1, 0.5f), 100, 50, 50, 100},
    };
    // Both tints are set in each pass, so no case inherits one from the case before. In the last
    // case red is 200 * 0.5 = 100, green 100 * 0.5 = 50, and alpha 200 * 0.5 = 100.
    for (const Case& c : cases) {
        ani->m_Color = c.tint;
        ani->m_Color_UIWidget = c.widget;
        ani->GetList_Render(2.f);  // a tint change alone rebuilds
        EXPECT_EQ(QuadColor(ani, 0), Color::FromBytes(c.r, c.g, c.b, c.alpha));
    }
}

TEST_F(FrameTest, ABackAndForthSequenceStepsThroughTheFollowingModules) {
    SpbFile f = FileOf({});
    // The modules are 2 pixels wide and lie side by side, so offset n starts at pixel 2n. Offset 3
    // gives u = 6 / 16 = 0.375.
    f.modules = {Mod(10000, 0, 0, 2, 2, 1, 1), Mod(10001, 2, 0, 2, 2, 1, 1), Mod(10002, 4, 0, 2, 2, 1, 1),
                 Mod(10003, 6, 0, 2, 2, 1, 1)};
    Animation a;
    a.id = 1;
    Tick k0 = Key(0);
    k0.tag = 3 * 1000000 + 4 * 1000 + 1;
    a.layers.push_back({10000, false, {k0, Key(20)}});
    f.animations = {a};
    AF_SPRITE_ANI* ani = Load(f);
    // The sequence turns at both ends without repeating them, so four modules give a period of six
    // frames and frame 6 is back at offset 0.
    const int offsets[] = {0, 1, 2, 3, 2, 1, 0, 1};
    for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE(frame);
        Build(ani, float(frame));
        EXPECT_EQ(ani->_last_Module_ids[0], offsets[frame]);
        // The quad samples the module offset places after its own.
        EXPECT_FLOAT_EQ(ani->mesh()->uv()[0].x, float(2 * offsets[frame]) / 16.f);
    }
}

// Scale 2048 is 2 in units of 1/1024. With the pivot at (4, 2) in an 8 x 4 module, the left edge
// is 10 - 4 * 2 = 2, the right 18, the top 20 + 2 * 2 = 24 and the bottom 16.
TEST_F(FrameTest, CornersArePlacedAroundThePivotThenScaledAndRotated) {
    SpbFile f = FileOf({});
    f.modules = {Mod(10000, 0, 0, 8, 4, 4, 2)};
    Animation a;
    a.id = 1;
    Tick k0 = Key(0, 10, 20), k1 = Key(10, 10, 20);
    k0.scaleX = k0.scaleY = k1.scaleX = k1.scaleY = 2048;
    a.layers.push_back({10000, false, {k0, k1}});
    // The first layer already holds copies of the keys, so turning them by 90 degrees here affects
    // the second layer only.
    k0.rot = k1.rot = 90 * 1024;
    a.layers.push_back({10000, false, {k0, k1}});
    f.animations = {a};
    AF_SPRITE_ANI* ani = Load(f);
    Build(ani, 1);
    const auto& v = ani->mesh()->vertices();
    ASSERT_EQ(v.size(), 8u);
    const Vec3 plain[] = {{2, 24}, {18, 24}, {2, 16}, {18, 16}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[size_t(i)], plain[i]) << i;
    // The scaled left-top corner lies at (-8, 4) from the pivot. A quarter turn counter-clockwise
    // takes it to (-4, -8), and adding (10, 20) gives (6, 12). The tolerance allows for rounding
    // in the rotation.
    EXPECT_NEAR(v[4].x, 6, 1e-4f);
    EXPECT_NEAR(v[4].y, 12, 1e-4f);
    EXPECT_EQ(ani->mesh()->triangles(), (std::vector<int>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
}

TEST_F(FrameTest, ATwistLayerIsFourTrianglesAroundTheMeanOfItsCorners) {
    SpbFile f = FileOf({});
    f.modules = {Mod(10000, 0, 0, 8, 8, 4, 4)};
    Animation a;
    a.id = 1;
    Tick k0 = Key(0), k1 = Key(10);
    k0.corners[0] = k1.corners[0] = -4 * 1024;  // the left-top corner pulled 4 to the left
    a.layers.push_back({10000, true, {k0, k1}});
    f.animations = {a};
    AF_SPRITE_ANI* ani = Load(f);
    Build(ani, 1);
    const auto& v = ani->mesh()->vertices();
    ASSERT_EQ(v.size(), 8u);
    // The centre is the mean of the moved corners: x = (-8 + 4 - 4 + 4) / 4 = -1 and y = 0.
    const Vec3 lt{-8, 4}, rt{4, 4}, lb{-4, -4}, rb{4, -4}, centre{-1, 0};
    const Vec3 expected[] = {lb, lt, centre, rt, lb, centre, rb, rt};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(v[size_t(i)], expected[i]) << i;
    EXPECT_EQ(ani->mesh()->triangles().size(), 12u);
    // The texture point ignores the pulled corner: it stays at pixel (4, 4) of 16, and v counts
    // from the bottom, hence 1 - 0.25.
    EXPECT_EQ(ani->mesh()->uv()[2], (Vec2{0.25f, 0.75f})) << "the centre samples the module's middle";
}

TEST_F(FrameTest, ALayerOfAMissingModuleAddsNothingAndTheOthersKeepTheirPlaces) {
    Animation a;
    a.id = 1;
    a.layers.push_back({10099, false, {Key(0), Key(10)}});
    a.layers.push_back({10000, false, {Key(0, 5, 5), Key(10, 5, 5)}});
    a.layers.push_back({20001, false, {Key(0, 7, 8), Key(10, 7, 8)}});  // an event point
    AF_SPRITE_ANI* ani = Load(FileOf({a}));
    Build(ani, 1);
    EXPECT_EQ(ani->mesh()->vertices().size(), 4u);
    // The missing module takes no place in the mesh, so vertex 0 belongs to layer 1.
    EXPECT_EQ(ani->mesh()->vertices()[0], (Vec3{1, 9})) << "layer 1's quad";
    AF_SPRITE_DATA::TICK point;
    ASSERT_TRUE(ani->Get_EventPos(20001, point));
    EXPECT_EQ(point.POS, (Vec2{7, 8}));
    EXPECT_FALSE(ani->Get_SlotPos(20001, point));
}

TEST_F(FrameTest, AFrameIsRebuiltOnlyWhenTheTimeOrATintChanged) {
    AF_SPRITE_ANI* ani = Load(FileOf({Simple(1, "a", 10)}));
    Build(ani, 1);
    // The version stands still while the mesh is left alone, so comparing it shows whether the
    // second call did any work.
    const uint64_t built = ani->mesh()->version();
    ani->GetList_Render(2.f);
    EXPECT_EQ(ani->mesh()->version(), built) << "nothing changed";
    ani->SetTime(0.2f);
    ani->GetList_Render();
    EXPECT_EQ(ani->mesh()->vertices().size(), 4u);
    EXPECT_EQ(ani->mesh()->triangles().size(), 6u) << "an empty or moved quad keeps the mesh's shape";
}

}  // namespace
}  // namespace sprite_test

// AF_UIWIDGET drawn headless: an animation takes its place among widgets by depth, is clipped by
// a scroll panel, takes the widget's alpha, and its draw call's render queue reaches its material.
#include "sprite/af_uiwidget.hpp"
#include "sprite/sprite_fixture.hpp"
#include "widgets/core_fixture.hpp"

namespace sprite_test {
namespace {

using core_test::UiScene;
using widgets::Clipping;
using widgets::UIPanel;

// A UI scene whose assets folder holds a green square animation: a 16x16 white texture drawn
// 100x100 pixels, coloured by its key frames.
class WidgetTest : public UiScene {
protected:
    // This fixture builds on UiScene, not SpriteTest, so it brings its own folder and its own
    // Save.
    testing_support::TempDir assets;
    // The cache is emptied before the square is written, so nothing loaded under the same path by
    // an earlier test can stand in for it.
    void SetUp() override {
        engine::Paths::SetAssetsDir(assets.path());
        AF_STM::I().Resource_Clear();
        SpbFile f;
        f.modules = {Mod(10000, 0, 0, 16, 16, 8, 8)};
        Animation a;
        a.id = 1;
        a.name = "square";
        Tick k0 = Key(0), k1 = Key(20);
        // Scales count in 1/1024: 6400 / 1024 = 6.25, and 16 pixels times 6.25 make 100. With the
        // pivot at the middle (8, 8) the square reaches 50 pixels to each side of its position.
        // Both keys are alike, so the picture does not depend on the frame being played.
        k0.scaleX = k0.scaleY = k1.scaleX = k1.scaleY = 6400;  // 6.25: 100 pixels
        // Red and blue are taken out of the white texture, which leaves green.
        k0.r = k1.r = 0, k0.b = k1.b = 0;
        a.layers.push_back({10000, false, {k0, k1}});
        f.animations = {a};
        f.texture = "square.png";
        f.textureWidth = f.textureHeight = 16;
        Save("ui/square.spb", spbpack::WriteSpb(f));
        engine::Image white{16, 16, std::vector<uint8_t>(16 * 16 * 4, 255)};
        Save("ui/square.png", engine::EncodePng(white));
    }
    void TearDown() override {
        AF_STM::I().Resource_Clear();
        engine::Paths::SetAssetsDir("");
    }
    void Save(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string file = assets / ("vesperin/" + name);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    AF_SPRITE_ANI* Square(SceneObject* parent, Vec2 at, int depth) {
        SceneObject* o = SceneObject::Create("Square", parent);
        o->transform().SetLocalPosition(at);
        auto* ani = o->AddComponent<AF_SPRITE_ANI>();
        // The flag is set as well as the call made; the last test clears the flag alone, and the
        // widget is gone after the next frames.
        ani->m_isUIWidget = true;
        ani->SetUIWidget(true);
        ani->SetDepth(depth);
        ani->SetSprite("ui/square.spb");
        return ani;
    }
    // The bounds leave room for rounding but turn down a half-faded pixel.
    static bool IsGreen(Color c) { return c.g > 0.9f && c.r < 0.1f && c.b < 0.1f; }
};

TEST_F(WidgetTest, TheAnimationDrawsBetweenWidgetsByDepth) {
    UIPanel* panel = AddPanel("Panel");
    // The red quad spans -150 to 150, the square -50 to 50 and the blue quad 30 to 50. So x = -30
    // shows the square over red, 40 blue over the square, and -80 red alone.
    AddQuad(&panel->object(), "Below", {0, 0}, 300, 300, Color(1, 0, 0), 0);
    AF_SPRITE_ANI* ani = Square(&panel->object(), {0, 0}, 1);
    AddQuad(&panel->object(), "Above", {40, 0}, 20, 300, Color(0, 0, 1), 2);
    driver.Frames(2);
    const engine::Image img = Capture();
    EXPECT_TRUE(IsGreen(Pixel(img, At({-30, 0})))) << "over the lower widget";
    EXPECT_EQ(Pixel(img, At({40, 0})), Color(0, 0, 1)) << "under the upper one";
    EXPECT_EQ(Pixel(img, At({-80, 0})), Color(1, 0, 0)) << "the lower widget round it";
    EXPECT_FALSE(ani->rendererObj->enabled()) << "the panel draws it, not its own renderer";
}

TEST_F(WidgetTest, AScrollPanelClipsTheAnimationHardAndSoft) {
    UIPanel* hard = AddPanel("Hard");
    hard->clipping = Clipping::SoftClip;
    // The region is left, bottom, width, height: -20 to 20 across, around the panel's own
    // position. The square is wider, so the cut between 18 and 22 comes from the panel.
    hard->baseClipRegion = {-20, -50, 40, 100};
    hard->clipSoftness = {0, 0};
    hard->object().transform().SetLocalPosition(Vec3{-150, 0});
    Square(&hard->object(), {0, 0}, 0);
    UIPanel* soft = AddPanel("Soft");
    soft->clipping = Clipping::SoftClip;
    soft->baseClipRegion = {-40, -50, 80, 100};
    // The fade takes the inner 20 pixels of the region, from 20 to 40, so x = 30 lies half way. At
    // 45 the square would still reach, but the region has ended.
    soft->clipSoftness = {20, 0};
    soft->object().transform().SetLocalPosition(Vec3{150, 0});
    Square(&soft->object(), {0, 0}, 0);
    driver.Frames(2);
    const engine::Image img = Capture();
    EXPECT_TRUE(IsGreen(Pixel(img, At({-150 + 18, 0}))));
    EXPECT_EQ(Pixel(img, At({-150 + 22, 0})).g, 0.f) << "cut at the region's edge";
    EXPECT_EQ(Pixel(img, At({-150, 48})).g, 1.f);
    EXPECT_EQ(Pixel(img, At({-150, 52})).g, 0.f);
    EXPECT_TRUE(IsGreen(Pixel(img, At({150, 0}))));
    const float fading = Pixel(img, At({150 + 30, 0})).g;
    EXPECT_GT(fading, 0.3f);
    EXPECT_LT(fading, 0.7f) << "half way through the soft edge";
    EXPECT_EQ(Pixel(img, At({150 + 45, 0})).g, 0.f);
}

TEST_F(WidgetTest, HalfTheWidgetsAlphaHalvesThePixels) {
    UIPanel* panel = AddPanel("Panel");
    AF_SPRITE_ANI* full = Square(&panel->object(), {-100, 0}, 0);
    AF_SPRITE_ANI* half = Square(&panel->object(), {100, 0}, 0);
    // Held still, so that only the widget's colour can rebuild the frame.
    full->m_isAutoUpdate = half->m_isAutoUpdate = false;
    driver.Frames(2);
    // Changed only after two frames have built the picture, so the new alpha has to bring about a
    // rebuild.
    half->widget()->SetAlpha(0.5f);
    const engine::Image img = Capture();
    const float a = Pixel(img, At({-100, 0})).g, b = Pixel(img, At({100, 0})).g;
    EXPECT_FLOAT_EQ(a, 1.f);
    EXPECT_NEAR(b, 0.5f, 0.01f);
    // The widget's colour is kept for each animation: the other one, playing the same file, stays
    // white.
    EXPECT_EQ(half->m_Color_UIWidget, Color(1, 1, 1, 0.5f));
    EXPECT_EQ(full->m_Color_UIWidget, Color::White());
}

TEST_F(WidgetTest, TheDrawCallsQueueReachesTheMaterialAgainAfterASelection) {
    UIPanel* first = AddPanel("First", nullptr, 0);
    AddQuad(&first->object(), "Quad", {0, 0}, 10, 10, Color::White(), 0);
    UIPanel* second = AddPanel("Second", nullptr, 1);
    AF_SPRITE_ANI* ani = Square(&second->object(), {0, 0}, 0);
    driver.Frames(3);
    AF_UIWIDGET* w = ani->widget();
    // Stops the test here, since the lines below dereference w.
    ASSERT_NE(w, nullptr);
    // Read from the draw call instead of written as a number, so the test does not depend on how
    // queues are handed out.
    const int queue = second->drawCalls().at(0).renderQueue;
    EXPECT_EQ(w->renderQueue, queue);
    EXPECT_EQ(ani->m_material->renderQueue, queue);
    EXPECT_EQ(ani->m_material->shaderName, AF_SPRITE_ANI::kShaderUI);
    EXPECT_NE(ani->m_material, ani->m_ResData->m_material) << "a UI animation has a material of its own";

    // A mark put in by hand: it would be overwritten in the next frame if the queue were written
    // every frame.
    ani->m_material->renderQueue = 0;
    driver.Frame();
    EXPECT_EQ(ani->m_material->renderQueue, 0) << "written only when the queue changes";
    ASSERT_TRUE(ani->SetVisual("square"));
    // -1 differs from the draw call's queue, so the next frame sees a change and writes the
    // material again.
    EXPECT_EQ(w->__Last_renderQueue, -1) << "a selection writes the queue again";
    driver.Frame();
    EXPECT_EQ(ani->m_material->renderQueue, queue);
    EXPECT_THROW(w->SetMaterial(nullptr), AF_UIWIDGET::NotImplemented);
    // EXPECT_THROW checks the type but cannot look at the message, so the call is made again and
    // caught as the base std::logic_error.
    try {
        w->SetMaterial(nullptr);
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "AF_UIWIDGET has no material setter");
    }
}

TEST_F(WidgetTest, TurningTheWidgetOffGivesTheAnimationItsRendererBack) {
    UIPanel* panel = AddPanel("Panel");
    AF_SPRITE_ANI* ani = Square(&panel->object(), {0, 0}, 0);
    driver.Frames(2);
    // Only the flag changes; the frames that follow drop the widget, enable the renderer and hand
    // it the animation's mesh.
    ani->m_isUIWidget = false;
    driver.Frames(2);
    EXPECT_EQ(ani->widget(), nullptr);
    EXPECT_TRUE(ani->rendererObj->enabled());
    EXPECT_EQ(ani->rendererObj->mesh, ani->mesh());
}

}  // namespace
}  // namespace sprite_test

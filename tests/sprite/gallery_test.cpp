// The sprite gallery drawn headless: rows of playing animations, titles in Korean or English,
// and a tap that plays a file's next animation.
#include <gtest/gtest.h>

#include "engine/render/renderer.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "gallery/sprite_gallery.hpp"
#include "sprite/af_sprite_ani.hpp"
#include "support/frame_driver.hpp"
#include "ui/stm.hpp"
#include "widgets/label.hpp"

namespace {

// These tests run the gallery scene in a headless engine and judge it by its pixels, its label
// texts and its players. The driver is a member, so the engine already exists when SetUp registers
// and builds the scene. Nothing moves until a test steps frames through the driver, and a tap is
// followed by at least one frame before its effect is read.
class SpriteGalleryTest : public ::testing::Test {
protected:
    testing_support::FrameDriver driver{[] {
        engine::EngineOptions o;
        o.video = engine::EngineOptions::Video::Headless;
        return o;
    }()};
    void SetUp() override {
        RegisterSpriteGallery();
        ASSERT_TRUE(engine::Scenes::BuildNow("SpriteGallery"));
    }
    // The capture is booked for the next frame number, so that frame must be run before the pixels
    // are read. Each capture therefore also moves the animations on by one frame.
    engine::Image Capture(const std::string& name) {
        driver.engine().CaptureAt(engine::Time::frameCount() + 1, driver.tempDir() + "/" + name);
        driver.Frame();
        return engine::Renderer::Current()->ReadPixels();
    }
    // Pixels that differ between two frames inside a box given from the screen's centre.
    static int Changed(const engine::Image& a, const engine::Image& b, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                // Turns centre-based coordinates, with y upwards, into an index in a
                // 720-pixel-wide image stored from the top row. The point (-315, 430) is row 210,
                // column 45. x must stay within -360..359 and y must not exceed 640.
                const size_t i = (size_t(640 - y) * 720 + size_t(360 + x)) * 4;
                // Alpha is left out of the comparison, and a pixel counts once however many of its
                // channels differ.
                n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
            }
        return n;
    }
    static std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (auto* l : engine::SceneObject::FindObjectsOfType<widgets::UILabel>()) out.push_back(l->text());
        return out;
    }
    static bool Has(const std::vector<std::string>& texts, const std::string& t) {
        return std::find(texts.begin(), texts.end(), t) != texts.end();
    }
};

TEST_F(SpriteGalleryTest, EveryFilePlaysAndTheRowsMoveFromFrameToFrame) {
    driver.Frames(20);
    const auto players = engine::SceneObject::FindObjectsOfType<AF_SPRITE_ANI>();
    ASSERT_EQ(players.size(), 18u);
    for (AF_SPRITE_ANI* p : players) EXPECT_FALSE(p->IsEmpty()) << p->m_mesh_name;
    const engine::Image a = Capture("a.png");
    // With the frame that Capture itself runs, the two pictures lie eight frames apart.
    driver.Frames(7);
    const engine::Image b = Capture("b.png");
    // The picture boxes of the first rows change; the text beside them does not.
    EXPECT_GT(Changed(a, b, -315, 300, -145, 430), 50) << "the logo";
    EXPECT_GT(Changed(a, b, -315, -110, -145, 20), 50) << "the tutorial";
    EXPECT_EQ(Changed(a, b, 0, -400, 300, 430), 0);
}

TEST_F(SpriteGalleryTest, TitlesComeFromTheLangTableInEitherLanguage) {
    // Sets the starting language explicitly, so the tap below is known to lead from English to
    // Korean.
    STM::I().SetLang_X(1);
    driver.Frames(3);
    auto texts = Texts();
    EXPECT_TRUE(Has(texts, "Sprite Animations"));
    EXPECT_TRUE(Has(texts, "Scene Curtain"));
    driver.Tap({360, 1122});  // the language button
    driver.Frames(2);
    // Texts returns copies, so the list has to be fetched again after the switch.
    texts = Texts();
    EXPECT_TRUE(Has(texts, "스프라이트 애니메이션"));
    EXPECT_TRUE(Has(texts, "화면 전환 커튼"));
    EXPECT_TRUE(Has(texts, "English"));
}

TEST_F(SpriteGalleryTest, ATapOnARowPlaysItsFilesNextAnimation) {
    driver.Frames(3);
    AF_SPRITE_ANI* curtain = nullptr;
    for (AF_SPRITE_ANI* p : engine::SceneObject::FindObjectsOfType<AF_SPRITE_ANI>())
        if (p->m_mesh_name == "ui/eyecatch.spb") curtain = p;
    // The pointer stays null when no player holds the curtain file, and the test must stop before
    // using it.
    ASSERT_NE(curtain, nullptr);
    EXPECT_EQ(curtain->GetAnimationID(), 40001);
    driver.Tap({500, 845});
    driver.Frame();
    EXPECT_EQ(curtain->GetAnimationID(), 40002);
    EXPECT_TRUE(Has(Texts(), "40002  uncover"));
}

}  // namespace

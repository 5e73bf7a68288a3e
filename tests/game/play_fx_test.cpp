// The main-menu background's pictures and their script values, and the camera shake, on small
// sprite files of the test's own.
#include <cmath>

#include "engine/audio.hpp"
#include "engine/render/camera.hpp"
#include "engine/time.hpp"
#include "game/play_fx.hpp"
#include "sprite/sprite_fixture.hpp"
#include "widgets/widget.hpp"

using namespace sprite_test;

namespace {

// Builds a menu background from a sprite file written on the spot and checks what its script
// values do to the back layer and the camera. Background() writes the file and its texture, wires
// a MainBGUI to its layers, camera and screen, and runs frames before returning, so a test can
// read the outcome straight away. The camera shake test stands apart, with its own driver and no
// sprite files.
class MenuBackgroundTest : public SpriteTest {
protected:
    // A menu background over the file of one picture with the given script values.
    MainBGUI* Background(const std::vector<std::pair<std::string, std::string>>& scripts) {
        SpbFile f = FileOf({Simple(1, "loop", 10), Simple(2, "back", 10)});
        f.scripts = scripts;
        // The counter gives each background a key of its own (bg/case_1, bg/case_2), so a case
        // cannot pick up the picture or scripts of the one before.
        const std::string key = "bg/case_" + std::to_string(++files);
        Write(key, f);
        WriteTexture(key, 16, 16);
        SceneObject* o = SceneObject::Create("MainBG");
        o->AddComponent<engine::AudioSource>();
        auto* bg = o->AddComponent<MainBGUI>();
        bg->BGname = {key};
        auto* main = SceneObject::Create("Main", o)->AddComponent<AF_SPRITE_ANI>();
        auto* nemo = SceneObject::Create("Nemo", o)->AddComponent<AF_SPRITE_ANI>();
        bg->main = main;
        bg->nemo = nemo;
        bg->cameraBG = SceneObject::Create("MenuCamera")->AddComponent<engine::Camera>();
        bg->cameraBG->backgroundColor = kCameraColor;
        auto* screen = SceneObject::Create("Screen")->AddComponent<widgets::UIWidget>();
        screen->SetDimensions(720, 1280);
        bg->screenWidget = screen;
        // The references above must be set before these frames run, and the tests read the results
        // without stepping further.
        driver.Frames(2);
        return bg;
    }
    // Differs from the colour the table parses, so a camera that kept its own colour can be told
    // from one that was painted.
    static constexpr engine::Color kCameraColor = engine::Color(0.1f, 0.2f, 0.3f, 1);
    int files = 0;
};

// The expected scale is screen size over backsize plus 0.2 on each axis: 720 / 1080 + 0.2 =
// 0.8667, and 1280 / 1920 gives the same. Colour channels are divided by 255, so 51 becomes 0.2. A
// usable backsize gives bgtype 1, a usable backcolor 2, and neither 0; no row sets both.
TEST_F(MenuBackgroundTest, TheBackLayerAndTheCameraColourFollowTheScriptValuesThatParse) {
    struct Case {
        std::string backsize, backcolor;
        int bgtype;
        bool nemo;
        engine::Vec3 scale;  // of the back layer, when shown
        engine::Color camera;
    } cases[] = {
        {"1080,1920", "", 1, true, {720.f / 1080 + 0.2f, 1280.f / 1920 + 0.2f, 1}, kCameraColor},
        {"", "", 0, false, {}, kCameraColor},
        {"", "255,51,0", 2, false, {}, engine::Color(1, 0.2f, 0, 1)},
        // Sizes that do not parse, or a zero size, keep the plain picture.
        {"0,1920", "", 0, false, {}, kCameraColor},
        {"1080,0", "", 0, false, {}, kCameraColor},
        {"1080", "", 0, false, {}, kCameraColor},
        {"wide,tall", "", 0, false, {}, kCameraColor},
        {"1080,1920,5", "", 0, false, {}, kCameraColor},
        // Colours out of range or short keep the camera's own.
        {"", "256,0,0", 0, false, {}, kCameraColor},
        {"", "1,2", 0, false, {}, kCameraColor},
        {"", "r,g,b", 0, false, {}, kCameraColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("backsize '" + c.backsize + "' backcolor '" + c.backcolor + "'");
        std::vector<std::pair<std::string, std::string>> scripts;
        // An empty string in the table leaves the key out of the file instead of writing it with
        // an empty value.
        if (!c.backsize.empty()) scripts.push_back({"backsize", c.backsize});
        if (!c.backcolor.empty()) scripts.push_back({"backcolor", c.backcolor});
        MainBGUI* bg = Background(scripts);
        EXPECT_EQ(bg->bgtype, c.bgtype);
        EXPECT_EQ(bg->nemo->object().activeSelf(), c.nemo);
        const engine::Vec3 s = bg->nemo->transform().localScale();
        // Checked for hidden layers too: dividing by the zero sizes in the table would leave an
        // infinite scale.
        EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
        if (c.nemo) {
            EXPECT_NEAR(s.x, c.scale.x, 1e-4);
            EXPECT_NEAR(s.y, c.scale.y, 1e-4);
            // Holds for the table's one visible row; another with a different size needs its own
            // number here.
            EXPECT_NEAR(s.x, 0.8667f, 1e-4);
        }
        const engine::Color cam = bg->cameraBG->backgroundColor;
        EXPECT_NEAR(cam.r, c.camera.r, 1e-3);
        EXPECT_NEAR(cam.g, c.camera.g, 1e-3);
        EXPECT_NEAR(cam.b, c.camera.b, 1e-3);
        SceneObject::Destroy(&bg->object());
    }
}

// Resized after the build, the screen must show in the scale one frame later: 1080 / 1080 + 0.2 =
// 1.2.
TEST_F(MenuBackgroundTest, TheBackLayerFollowsTheScreen) {
    MainBGUI* bg = Background({{"backsize", "1080,1920"}});
    bg->screenWidget->SetDimensions(1080, 1920);
    driver.Frame();
    EXPECT_NEAR(bg->nemo->transform().localScale().x, 1.2f, 1e-4);
    EXPECT_NEAR(bg->nemo->transform().localScale().y, 1.2f, 1e-4);
}

TEST(CameraShake, AHitStartsOffsetAndSettlesOnTheOriginWithAWobble) {
    testing_support::FrameDriver driver;
    SceneObject* o = SceneObject::Create("Camera");
    auto* shake = o->AddComponent<CameraShaking>();
    shake->CameraHit(0, 20, 0);
    EXPECT_FLOAT_EQ(CameraShaking::ElasticOut(20, 0, 0), 20);
    EXPECT_FLOAT_EQ(CameraShaking::ElasticOut(20, 0, 1), 0);
    // Starting at 0, lowest goes negative only if the camera really passes below the origin.
    float lowest = 0, first = 0;
    int frames = 0;
    // The frame limit ends the loop if the timer never runs down.
    while (shake->m_handling_timeNow > 0 && frames < 200) {
        driver.Frame();
        const float y = o->transform().localPosition().y;
        if (frames++ == 0) first = y;
        lowest = std::min(lowest, y);
    }
    EXPECT_GT(first, 12) << "starts near 20 up";
    EXPECT_LT(lowest, -0.5f) << "it swings past the origin";
    // At 60 frames a second, 0.8 s is 48 frames, and the tolerance allows one more or less.
    EXPECT_NEAR(frames / 60.f, 0.8f, 0.02f);
    EXPECT_FLOAT_EQ(o->transform().localPosition().y, 0);
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 0);
}

}  // namespace

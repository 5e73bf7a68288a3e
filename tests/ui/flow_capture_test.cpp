// The flow popups drawn headless in Korean and in English as a person would see them: the terms
// popup with one box checked (no agree button) and with both (agree shown), the tutorial at 1/5
// and at 5/5, the rating popup, and the curtain half-way down. The captures are written to the
// test's temporary folder (and, when VOLLEY_UI_CAPTURE_DIR is set, copied there for a look).
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/render/renderer.hpp"
#include "engine/time.hpp"
#include "ui/popup_eye_catch.hpp"
#include "ui/popup_five_star.hpp"
#include "ui/popup_policy.hpp"
#include "ui/popup_tutorial.hpp"
#include "ui_fixture.hpp"
#include "widgets/label.hpp"
#include "support/capture.hpp"

using namespace ui_test;
namespace fs = std::filesystem;

namespace {

engine::EngineOptions Headless() {
    engine::EngineOptions o;
    o.video = engine::EngineOptions::Video::Headless;
    return o;
}

using testing_support::Rgb;

class FlowCaptureTest : public UiTest {
public:
    FlowCaptureTest() : UiTest(Headless()) {}

    engine::Image Capture(const std::string& file) { return testing_support::CaptureFrame(driver, file); }
    static Rgb At(const engine::Image& f, int x, int y) { return testing_support::PixelAt(f, x, y); }
    template <class Pred>
    static int Count(const engine::Image& f, int x0, int y0, int x1, int y1, Pred pred) {
        return testing_support::CountPixels(f, x0, y0, x1, y1, pred);
    }
    static bool Blue(Rgb c) { return c.b > c.r + 60 && c.b > c.g + 20; }
    static bool Dark(Rgb c) { return c.luma() < 150; }

    SceneObject* Open(const std::string& name) {
        SceneObject* o = engine::Templates::Instantiate("Prefabs/Ui_Popup/" + name, parentObject);
        o->SetActive(true);
        return o;
    }
    void Tap(Vec2 p) { driver.Tap(UiTest::At(p.x, p.y)); }
    void Close(SceneObject* o) {
        SceneObject::Destroy(o);
        driver.Frame();
    }
};

const char* const kCodes[] = {"ko", "en"};

TEST_F(FlowCaptureTest, TheTermsPopupShowsAgreeOnlyWithBothBoxesChecked) {
    for (const char* code : kCodes) {
        SCOPED_TRACE(code);
        SetLanguage(code);
        SceneObject* o = Open("PopupPolicy");
        o->GetComponent<ScriptPopupPolicy>()->Init_Callback(opener, "CallBack", "ok_약관동의", "ok_약관거부");
        ASSERT_TRUE(UntilReady(o));
        Tap({-230, 60});
        driver.Frames(2);
        engine::Image one = Capture(std::string("PopupPolicy_one_") + code + ".png");
        Tap({-230, -70});
        driver.Frames(2);
        engine::Image both = Capture(std::string("PopupPolicy_both_") + code + ".png");
        // The agree button's blue face only with both boxes; the refuse button's grey in both.
        EXPECT_LT(Count(one, 60, -270, 220, -210, Blue), 50);
        EXPECT_GT(Count(both, 60, -270, 220, -210, Blue), 4000);
        // Title and captions in dark letters on the light frame.
        EXPECT_GT(Count(one, -200, 240, 200, 285, Dark), 300);
        EXPECT_GT(Count(one, -190, 40, 150, 80, Dark), 200);
        Close(o);
    }
}

TEST_F(FlowCaptureTest, TheTutorialAtItsFirstAndLastPage) {
    for (const char* code : kCodes) {
        SCOPED_TRACE(code);
        SetLanguage(code);
        struct Page {
            int start;
            const char* text;
            bool left, right;
        };
        for (Page p : {Page{0, "1/5", false, true}, Page{4, "5/5", true, false}}) {
            SceneObject* o = Open("PopupTutorial");
            auto* tutorial = o->GetComponent<ScriptPopupTutorial>();
            tutorial->Init_Callback(opener, "CallBack", "ok_튜토리얼종료", p.start);
            ASSERT_TRUE(UntilReady(o));
            driver.Frames(10);
            engine::Image f = Capture("PopupTutorial_" + std::to_string(p.start + 1) + "_" + code + ".png");
            EXPECT_EQ(tutorial->m_page_info->GetComponent<widgets::UILabel>()->text(), p.text);
            EXPECT_GT(Count(f, -40, -280, 40, -245, Dark), 100) << "page label";
            // The page's picture on the dark stage: bright, coloured shapes.
            EXPECT_GT(Count(f, -260, -200, 260, 280, [](Rgb c) { return c.luma() > 120; }), 1500);
            // An arrow shows as a grey button face.
            auto grey = [](Rgb c) { return std::abs(c.r - c.b) < 25 && c.luma() > 110 && c.luma() < 200; };
            EXPECT_EQ(Count(f, -240, -290, -160, -235, grey) > 1000, p.left);
            EXPECT_EQ(Count(f, 160, -290, 240, -235, grey) > 1000, p.right);
            Close(o);
        }
    }
}

TEST_F(FlowCaptureTest, TheRatingPopup) {
    for (const char* code : kCodes) {
        SCOPED_TRACE(code);
        SetLanguage(code);
        SceneObject* o = Open("PopupFiveStar");
        o->GetComponent<ScriptPopupFiveStar>()->Init_Callback(opener, "CallBack", "ok_별점평가종료");
        ASSERT_TRUE(UntilReady(o));
        driver.Frames(2);
        engine::Image f = Capture(std::string("PopupFiveStar_") + code + ".png");
        // Five gold stars, the blue rate button, captions.
        EXPECT_GT(Count(f, -200, 80, 200, 140, [](Rgb c) { return c.r > 200 && c.g > 130 && c.b < 100; }), 2000);
        EXPECT_GT(Count(f, -180, -115, 180, -65, Blue), 6000);
        EXPECT_GT(Count(f, -150, -110, 150, -70, [](Rgb c) { return c.luma() > 235; }), 150) << "caption";
        Close(o);
    }
}

TEST_F(FlowCaptureTest, TheCurtainHalfWayDown) {
    SceneObject* o = STM::I().PopupEyecatch(parent(), true, [] {});
    // 40001 covers in 12 frames of 20 per second: half-way after 0.3 s.
    driver.Seconds(0.3);
    engine::Image f = Capture("PopupEyeCatch_half.png");
    const Rgb plain{int(kBackground.r * 255), int(kBackground.g * 255), int(kBackground.b * 255)};
    // The top is covered by the warm curtain, the bottom still shows the screen.
    Rgb top = At(f, 0, 450), bottom = At(f, 0, -450);
    EXPECT_GT(top.r, top.b + 60);
    EXPECT_NEAR(bottom.b, plain.b, 8);
    EXPECT_NEAR(bottom.r, plain.r, 8);
    Close(o);
}

}  // namespace

// Each common dialog drawn headless in Korean and in English, as a person would see it: the
// screen shaded behind a centred frame, a readable title and text, and the buttons in their
// colours. The captures are written to the test's temporary folder (and, when
// VOLLEY_UI_CAPTURE_DIR is set, copied there for a look).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/render/renderer.hpp"
#include "engine/time.hpp"
#include "ui/popup_ok.hpp"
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

// Positions are measured from the centre of the screen with y growing upwards, so a button at -114
// lies below a title at 132.
struct Button {
    float x, y;
    int channel;  // the colour channel that leads on its face: 0 red, 1 green, 2 blue, -1 grey
};

// One row of the dialog table: how to open the dialog, where its parts must appear and what its
// title must read in English.
struct Dialog {
    const char* name;
    std::function<SceneObject*(UiTest&)> open;
    float titleY;
    float textY;  // the band of the body text (or the input box)
    std::vector<Button> buttons;
    const char* englishTitle;
};

class CaptureTest : public UiTest {
public:
    CaptureTest() : UiTest(Headless()) {}

    engine::Image Capture(const std::string& file) { return testing_support::CaptureFrame(driver, file); }
    static Rgb At(const engine::Image& f, int x, int y) { return testing_support::PixelAt(f, x, y); }
    template <class Pred>
    static int Count(const engine::Image& f, int x0, int y0, int x1, int y1, Pred pred) {
        return testing_support::CountPixels(f, x0, y0, x1, y1, pred);
    }
    // Counts the pixels, both edges of the box included, whose three channel differences add up to
    // more than 60. A pixel off by 20 in each channel gives exactly 60 and still counts as equal,
    // so slight shading noise is ignored.
    static int Differences(const engine::Image& a, const engine::Image& b, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                Rgb p = At(a, x, y), q = At(b, x, y);
                n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60 ? 1 : 0;
            }
        return n;
    }
};

const Rgb kPanelFill{0xFF, 0xF6, 0xE5};

// Samples single points and counts pixels in bands around the positions in d, so the look is
// judged without a stored reference picture. The checks are EXPECTs: one capture reports all its
// failures together.
void ExpectDialogLooksRight(const engine::Image& f, const Dialog& d) {
    // The screen behind is shaded: the background colour, darker.
    const Rgb plain{int(UiTest::kBackground.r * 255), int(UiTest::kBackground.g * 255),
                    int(UiTest::kBackground.b * 255)};
    // Three points outside the frame: two opposite corners and one above it.
    for (auto [x, y] : {std::pair{-350, 620}, std::pair{350, -620}, std::pair{0, 600}}) {
        Rgb c = CaptureTest::At(f, x, y);
        EXPECT_LT(c.luma(), plain.luma() / 2) << x << "," << y;
        // A screen painted fully black would pass the darkness check, but its blue would not
        // exceed its red.
        EXPECT_GT(c.b, c.r) << "the background shows through the shade";
    }
    // The frame's fill at its left and right edges, the same on both sides: a centred frame.
    for (int x : {-285, 285}) {
        // At 285 from the centre the point is beyond the text band, which ends at 260, so no
        // letter can disturb the fill colour.
        Rgb c = CaptureTest::At(f, x, int(d.textY));
        EXPECT_NEAR(c.r, kPanelFill.r, 6) << x;
        EXPECT_NEAR(c.g, kPanelFill.g, 6) << x;
        EXPECT_NEAR(c.b, kPanelFill.b, 6) << x;
    }
    // Dark letters of the title and the text on the light frame.
    auto dark = [](Rgb c) { return c.luma() < 150; };
    int ty = int(d.titleY), by = int(d.textY);
    EXPECT_GT(CaptureTest::Count(f, -250, ty - 22, 250, ty + 22, dark), 300) << "title";
    // The limit is 200 here against 150 for the title, so paler letters, such as a hint in an
    // input box, count as well.
    EXPECT_GT(CaptureTest::Count(f, -260, by - 30, 260, by + 30, [](Rgb c) { return c.luma() < 200; }), 200) << "text";
    // Buttons: a coloured face with a white caption.
    for (const Button& b : d.buttons) {
        // The face is sampled 95 to the left of the centre, outside the 80 on each side where the
        // caption is counted, so white letters do not spoil the colour.
        Rgb face = CaptureTest::At(f, int(b.x) - 95, int(b.y) - 10);
        int v[3] = {face.r, face.g, face.b};
        if (b.channel < 0) {
            EXPECT_LT(std::abs(face.r - face.b), 30) << "grey button";
        } else {
            for (int k = 0; k < 3; ++k) {
                if (k == b.channel) continue;
                // The leading channel must beat both others by more than 40: for a blue button,
                // 200 passes against 150 but not against 160.
                EXPECT_GT(v[b.channel], v[k] + 40) << "button at " << b.x;
            }
        }
        int bx = int(b.x), byy = int(b.y);
        EXPECT_GT(CaptureTest::Count(f, bx - 80, byy - 18, bx + 80, byy + 22, [](Rgb c) { return c.luma() > 235; }), 60)
            << "caption at " << b.x;
    }
}

// Opens each dialog first in Korean and then in English, checks both pictures, and at the end
// compares the two title bands with each other.
TEST_F(CaptureTest, EachCommonDialogInKoreanAndInEnglish) {
    const std::vector<Dialog> dialogs = {
        {"PopupOk",
         [](UiTest& t) {
             return STM::I().PopupOk(t.opener, t.parent(), "오류", "서버 혼잡, 20초 뒤에 재시도 바람", "CallBack",
                                     "ok_확인");
         },
         132,
         22,
         {{0, -114, 2}},
         "Error"},
        {"PopupYesNo",
         [](UiTest& t) {
             return STM::I().PopupYesNo(t.opener, t.parent(), "게임 종료", "게임을 종료 하시겠습니까?", "CallBack",
                                        "ok_게임종료", "CallBack", "ok_게임종료취소");
         },
         132,
         22,
         {{-135, -114, -1}, {135, -114, 2}},
         "Quit Game"},
        {"PopupText",
         [](UiTest& t) {
             // This dialog has one button and an input box, so textY points at the box and its
             // hint.
             return STM::I().PopupText(t.opener, t.parent(), "CallBack", "ok_닉네임변경", "닉네임 변경", "",
                                       "닉네임을 입력하세요", false);
         },
         86,
         8,
         {{0, -76, 2}},
         "Change Nickname"},
        {"PopupExit",
         [](UiTest& t) {
             return STM::I().PopupExit(t.opener, t.parent(), "게임 종료", "게임을 종료 하시겠습니까?", "CallBack",
                                       "ok_게임종료", "CallBack", "ok_게임종료취소", ScriptPopupExit::POPUP_TYPE::EXIT);
         },
         220,
         -120,
         {{-135, -203, -1}, {135, -203, 2}},
         "Quit Game"},
        {"PopupPause",
         [](UiTest& t) {
             return STM::I().PopupPause(t.opener, t.parent(), "일시 정지", "게임을 종료 하시겠습니까?", "CallBack",
                                        "ok_홈으로", "CallBack", "ok_일시정지취소", ScriptPopupPause::POPUP_TYPE::EXIT);
         },
         225,
         -125,
         {{-135, -208, -1}, {135, -208, 2}},
         "Pause"},
        {"PopupPause_hasMain",
         [](UiTest& t) {
             // Laid out like the plain pause dialog; the right button must be green here instead
             // of blue.
             return STM::I().PopupPauseHasMain(t.opener, t.parent(), "일시 정지", "게임을 종료 하시겠습니까?",
                                               "CallBack", "ok_홈으로", "CallBack", "ok_일시정지취소",
                                               ScriptPopupPause::POPUP_TYPE::EXIT);
         },
         225,
         -125,
         {{-135, -208, -1}, {135, -208, 1}},
         "Pause"},
    };
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.name);
        engine::Image frames[2];
        const char* codes[2] = {"ko", "en"};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(codes[i]);
            // The language is set before the dialog opens, so the dialog is built with the texts
            // of that language.
            SetLanguage(codes[i]);
            engine::Ref<SceneObject> popup = d.open(*this);
            ASSERT_TRUE(popup);
            ASSERT_TRUE(UntilReady(popup.get()));
            driver.Frames(2);
            frames[i] = Capture(std::string(d.name) + "_" + codes[i] + ".png");
            // The sample points reach 350 to each side of the centre, which needs the 360 that
            // half of a 720 wide image gives.
            ASSERT_EQ(frames[i].width, 720);
            ExpectDialogLooksRight(frames[i], d);
            auto* title = popup->transform().Find("Body/Title")->object().GetComponent<widgets::UILabel>();
            if (i == 1) {
                // Only the English title is compared: it differs from the Korean string handed to
                // the dialog, so it proves that the translation was looked up.
                EXPECT_EQ(title->text(), d.englishTitle);
            }
            // The frame after Destroy lets the dialog go before the next one opens; otherwise two
            // could overlap in one capture.
            SceneObject::Destroy(popup.get());
            driver.Frame();
        }
        // The English title is drawn in other letters than the Korean one.
        int ty = int(d.titleY);
        // Fails when switching the language leaves the drawn title as it was, even if the label's
        // text did change.
        EXPECT_GT(Differences(frames[0], frames[1], -250, ty - 22, 250, ty + 22), 200);
    }
}

// Runs on the shipped language table rather than a table written for the test, so it covers the
// real translations together with the fonts and the text direction.
TEST_F(CaptureTest, TheYesNoDialogInArabicAndInHindiWithTheShippedTranslations) {
    std::ifstream shipped(std::string(VOLLEY_ASSETS_DIR) + "/StreamingAssets/table/lang.u8csv", std::ios::binary);
    std::stringstream table;
    table << shipped.rdbuf();
    // A table that cannot be opened leaves the stream empty, and the test stops here instead of
    // failing later on each text.
    ASSERT_FALSE(table.str().empty());
    WriteTable("lang", table.str());
    // Holds only the positions for the look check. Its open function is null and must not be
    // called; the loop opens the dialog itself.
    const Dialog d{"PopupYesNo", nullptr, 132, 22, {{-135, -114, -1}, {135, -114, 2}}, ""};
    struct Case {
        const char* code;
        const char* title;  // as the table holds it, in logical order
        bool rightToLeft;
    };
    for (const Case& c : {Case{"ar", "الخروج من اللعبة", true}, Case{"hi", "गेम से बाहर निकलें", false}}) {
        SCOPED_TRACE(c.code);
        SetLanguage(c.code);
        engine::Ref<SceneObject> popup = STM::I().PopupYesNo(opener, parent(), "게임 종료", "게임을 종료 하시겠습니까?", "CallBack",
                                                             "ok_게임종료", "CallBack", "ok_게임종료취소");
        ASSERT_TRUE(popup);
        ASSERT_TRUE(UntilReady(popup.get()));
        driver.Frames(2);
        engine::Image frame = Capture(std::string("PopupYesNo_") + c.code + ".png");
        ExpectDialogLooksRight(frame, d);
        for (const char* path : {"Body/Title", "Body/Text"}) {
            auto* label = popup->transform().Find(path)->object().GetComponent<widgets::UILabel>();
            const widgets::TextLayout& layout = label->layout();
            // Zero means that a glyph was found for every character of the label, so no
            // placeholder boxes are drawn.
            EXPECT_EQ(layout.missingGlyphs, 0) << path;
            // Must be an ASSERT, because the next check reads the first line.
            ASSERT_FALSE(layout.lines.empty());
            EXPECT_EQ(layout.lines[0].rightToLeft, c.rightToLeft) << path;
        }
        // The label keeps its text in logical order; right-to-left order belongs to the layout, so
        // the Arabic title compares equal to the table's string.
        EXPECT_EQ(popup->transform().Find("Body/Title")->object().GetComponent<widgets::UILabel>()->text(), c.title);
        SceneObject::Destroy(popup.get());
        driver.Frame();
    }
}

}  // namespace

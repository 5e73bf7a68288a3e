// The widget gallery drawn headless: what a person would see in the capture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/engine.hpp"
#include "engine/render/renderer.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "gallery/widget_gallery.hpp"
#include "support/frame_driver.hpp"
#include "widgets/label.hpp"
#include "widgets/scroll_view.hpp"
#include "support/capture.hpp"

namespace {

using testing_support::Rgb;

// The background's colour, 0x24313F.
constexpr Rgb kBackground{0x24, 0x31, 0x3F};

class GalleryTest : public ::testing::Test {
protected:
    testing_support::FrameDriver driver{[] {
        engine::EngineOptions o;
        o.video = engine::EngineOptions::Video::Headless;
        return o;
    }()};
    engine::Image frame;

    void SetUp() override {
        RegisterWidgetGallery();
        ASSERT_TRUE(engine::Scenes::BuildNow("WidgetGallery"));
        driver.Frames(10);
        driver.engine().CaptureAt(engine::Time::frameCount() + 1, driver.tempDir() + "/gallery.png");
        driver.Frame();
        frame = engine::Renderer::Current()->ReadPixels();
        ASSERT_EQ(frame.width, 720);
        ASSERT_EQ(frame.height, 1280);
    }
    // A pixel at a point of the UI root's space (design pixels from the screen's centre, y up).
    Rgb At(int x, int y) const { return testing_support::PixelAt(frame, x, y); }
    // The frame after the next one, written to the temporary folder (and, when
    // VOLLEY_UI_CAPTURE_DIR is set, copied there for a look).
    void Capture(const std::string& file) { frame = testing_support::CaptureFrame(driver, file); }
    static bool IsBackground(Rgb c) {
        return std::abs(c.r - kBackground.r) <= 2 && std::abs(c.g - kBackground.g) <= 2 && std::abs(c.b - kBackground.b) <= 2;
    }
    // Pixels of the box (x0..x1, y0..y1) for which pred holds.
    template <class Pred> int Count(int x0, int y0, int x1, int y1, Pred pred) const {
        return testing_support::CountPixels(frame, x0, y0, x1, y1, pred);
    }
};

TEST_F(GalleryTest, CaptureShowsTheTitleOverTheBackground) {
    EXPECT_TRUE(IsBackground(At(-350, 620)));
    EXPECT_TRUE(IsBackground(At(340, 480)));
    // White letters with a dark outline across the middle of the top.
    int letters = Count(-200, 550, 200, 595, [](Rgb c) { return c.luma() > 200; });
    EXPECT_GT(letters, 800);
    EXPECT_EQ(Count(-350, 550, -250, 595, [](Rgb c) { return c.luma() > 200; }), 0);
}

TEST_F(GalleryTest, CaptureShowsTheRowsWithTheirNamesInsideTheClipRegion) {
    // Rows lie 70 apart from y 429 down; the clip region ends at y -40.
    for (int row = 0; row < 7; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        int y = 429 - 70 * row;
        Rgb plain = At(198, y);  // between the line and the code
        EXPECT_GT(plain.luma(), 215);
        // The language's name: dark glyph pixels at the left of the row.
        EXPECT_GT(Count(-230, y - 12, -120, y + 12, [](Rgb c) { return c.luma() < 120; }), 40);
        // The icon before it.
        Rgb icon = At(-268, y);
        EXPECT_GT(std::abs(icon.r - plain.r) + std::abs(icon.g - plain.g) + std::abs(icon.b - plain.b), 60);
    }
    // Below the clip region the rows are cut off: background between the frame and the buttons.
    EXPECT_EQ(Count(-290, -80, 290, -70, [](Rgb c) { return !IsBackground(c); }), 0);
}

TEST_F(GalleryTest, CaptureShowsTheButtonsInTheirColours) {
    struct Case {
        const char* name;
        int x;
        int channel;  // 0 red, 1 green, 2 blue: the one that leads
    } cases[] = {{"Play", -220, 2}, {"Shop", 0, 1}, {"Close", 220, 0}};
    for (const Case& c : cases) {
        Rgb p = At(c.x - 75, -125);
        int v[3] = {p.r, p.g, p.b};
        for (int k = 0; k < 3; ++k) {
            if (k == c.channel) continue;
            EXPECT_GT(v[c.channel], v[k] + 40) << c.name;
        }
    }
}

TEST_F(GalleryTest, EveryLanguageLineIsPrintedWholeAndArabicAlignsToItsStart) {
    auto* view = engine::SceneObject::Find("Languages")->GetComponent<widgets::UIScrollView>();
    ASSERT_NE(view, nullptr);
    auto dark = [](Rgb c) { return c.luma() < 120; };
    // Three screens of the list: rows 0 to 6, 7 to 13 and 9 to 15.
    for (int first : {0, 7, 9}) {
        SCOPED_TRACE("from row " + std::to_string(first));
        if (first > 0) view->MoveRelative({0, 70.f * float(first - (first == 9 ? 7 : 0)), 0});
        driver.Frame();
        Capture("gallery_languages_" + std::to_string(first) + ".png");
        for (int row = first; row < first + 7; ++row) {
            SCOPED_TRACE("row " + std::to_string(row));
            const int y = 429 - 70 * (row - first);
            // Glyphs in the line's box, none beyond it.
            EXPECT_GT(Count(-234, y - 14, 186, y + 14, dark), 150);
            EXPECT_EQ(Count(188, y - 14, 200, y + 14, dark), 0);
            if (row == 9) {
                EXPECT_GT(Count(120, y - 14, 186, y + 14, dark), 60) << "Arabic ends at the box's right side";
                EXPECT_EQ(Count(-234, y - 14, -180, y + 14, dark), 0) << "and leaves its left side free";
            }
        }
    }
    // No language line lacks a glyph.
    for (const char* code : {"ko", "en", "ja", "zh-Hans", "zh-Hant", "pt", "es", "de", "ru", "ar", "fr", "id", "it", "vi", "hi", "th"}) {
        engine::Transform* t = engine::SceneObject::Find("Languages")->transform().Find(std::string("Grid/Row ") + code + "/Line");
        ASSERT_NE(t, nullptr) << code;
        EXPECT_EQ(t->object().GetComponent<widgets::UILabel>()->layout().missingGlyphs, 0) << code;
    }
}

}  // namespace

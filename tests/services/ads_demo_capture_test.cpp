// The ads demo drawn headless in Korean and English as a person sees it: the screen with the
// banner strip, the interstitial card, the rewarded card over the loading overlay counting down,
// and the result dialog. Captures go to the test's folder (and VOLLEY_UI_CAPTURE_DIR when set).
#include <cstdlib>
#include <filesystem>

#include "engine/input.hpp"
#include "engine/render/renderer.hpp"
#include "engine/world.hpp"
#include "gallery/ads_demo.hpp"
#include "services/ads_fixture.hpp"
#include "ui/stm.hpp"
#include "support/capture.hpp"

namespace ads_test {
namespace {

namespace fs = std::filesystem;

using testing_support::Rgb;

class AdsDemoCaptureTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        UseHeadlessDriver();
    }
    engine::Image Capture(const std::string& file) {
        return testing_support::CaptureFrame(*driver, file, [this] { Frame(); });
    }
    static Rgb At(const engine::Image& f, int x, int y) { return testing_support::PixelAt(f, x, y); }
    static bool Near(Rgb c, Rgb want) {
        return std::abs(c.r - want.r) < 12 && std::abs(c.g - want.g) < 12 && std::abs(c.b - want.b) < 12;
    }
};

TEST_F(AdsDemoCaptureTest, TheDemoItsCardsStripAndResultDialogInKoreanAndEnglish) {
    const Rgb strip{0x15, 0x65, 0xC0};
    const Rgb cardBand{0x2E, 0x7D, 0x32};
    for (const char* lang : {"ko", "en"}) {
        SCOPED_TRACE(lang);
        TearDown();
        SetUp();
        CoreLinks::I().currentLanguage = [lang] { return std::string(lang); };
        STM::I().SetLang_X(-1);
        RegisterAdsDemo();
        ASSERT_TRUE(engine::Scenes::BuildNow("AdsDemo"));
        Start();
        ASSERT_TRUE(Until([] { return plugins::Admob::bannerVisible(); }));
        Frames(3);
        engine::Image demo = Capture(std::string("AdsDemo_") + lang + ".png");
        // The banner strip at the bottom (the shipped position), the screen's background above it.
        EXPECT_TRUE(Near(At(demo, 0, -630), strip));
        EXPECT_FALSE(Near(At(demo, 0, 0), strip));

        driver->Key(engine::KeyCode::I);
        ASSERT_TRUE(Until([] { return engine::SceneObject::Find("AdCard AdMob Interstitial") != nullptr; }));
        Seconds(0.5);
        engine::Image interstitial = Capture(std::string("AdsInterstitialCard_") + lang + ".png");
        EXPECT_TRUE(Near(At(interstitial, -270, 370), cardBand));
        // Closed with its button: the demo says so.
        auto* close = engine::SceneObject::Find("AdCard AdMob Interstitial")->transform().Find("Close");
        ASSERT_NE(close, nullptr);
        driver->Tap({360 + 250, 640 + 530});
        ASSERT_TRUE(Until([] { return engine::SceneObject::Find("AdCard AdMob Interstitial") == nullptr; }));

        driver->Key(engine::KeyCode::R);
        ASSERT_TRUE(Until([] { return engine::SceneObject::Find("AdCard AdMob Rewarded video") != nullptr; }));
        ASSERT_NE(engine::SceneObject::Find("PopupLoading"), nullptr);
        Seconds(1);
        engine::Image rewarded = Capture(std::string("AdsRewardCard_") + lang + ".png");
        EXPECT_TRUE(Near(At(rewarded, -270, 370), cardBand));
        // 5 s of countdown, the reward, the close 1 s later: the result dialog.
        ASSERT_TRUE(Until([] { return engine::SceneObject::Find("PopupLoading") == nullptr; }));
        Seconds(1.5);
        Capture(std::string("AdsResultDialog_") + lang + ".png");
        EXPECT_EQ(sent().back(), "pay_ad||movie_e|(미디에이션)리워드 동영상 광고 테스트|1");
    }
}

}  // namespace
}  // namespace ads_test

// The native-ads demo drawn headless in Korean and English: the Audience Network banner and cover,
// the promotion strip and the more-games carousel filled from a loopback picture server, then the
// event-banner popup over them. Captures go to the test's folder (and VOLLEY_UI_CAPTURE_DIR).
#include <cstdlib>
#include <filesystem>

#include "engine/input.hpp"
#include "engine/render/renderer.hpp"
#include "engine/resources.hpp"
#include "engine/world.hpp"
#include "gallery/native_ads_demo.hpp"
#include "plugins/audience_network.hpp"
#include "services/ads_fixture.hpp"
#include "plugins/admob_native.hpp"
#include "services/admob_native_ad.hpp"
#include "services/fb_native_ad_object.hpp"
#include "services/popup_banner_big.hpp"
#include "widgets/label.hpp"
#include "services/promo_widgets.hpp"
#include "support/image_server.hpp"
#include "ui/stm.hpp"
#include "widgets/sprite.hpp"
#include "support/capture.hpp"

namespace ads_test {
namespace {

namespace fs = std::filesystem;

// A picture with a coloured ground, a lighter band and a dark frame, so captures show its edges.
std::string Picture(int w, int h, uint32_t rgb) {
    // Four bytes per pixel, red, green, blue and alpha, in rows from the top.
    engine::Image image{w, h, std::vector<uint8_t>(size_t(w * h * 4))};
    // Splits 0xRRGGBB by keeping the low byte after each shift: 0xF4A300 gives red 244, green 163
    // and blue 0.
    const uint8_t r = uint8_t(rgb >> 16), g = uint8_t(rgb >> 8), b = uint8_t(rgb);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &image.rgba[size_t(y * w + x) * 4];
            const bool edge = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
            // Integer division sets the band: for a height of 96 it covers rows 33 to 47.
            const bool band = y > h / 3 && y < h / 2;
            // The sum is made as an int and capped before the cast. Red 244 plus 70 is 314 and
            // becomes 255; cast directly it would wrap to 58 and draw the band darker. An edge
            // pixel gets 244 / 3, which is 81.
            p[0] = edge ? r / 3 : band ? uint8_t(std::min(255, r + 70)) : r;
            p[1] = edge ? g / 3 : band ? uint8_t(std::min(255, g + 70)) : g;
            p[2] = edge ? b / 3 : band ? uint8_t(std::min(255, b + 70)) : b;
            p[3] = 255;
        }
    auto png = engine::EncodePng(image);
    // Built from iterators because PNG data contains zero bytes, at which a C string would end.
    return std::string(png.begin(), png.end());
}

// Serves generated pictures from a loopback server, so the captures depend on no outside host.
// Each SetUp starts a new server, which also covers the loop in the test.
class NativeAdsCaptureTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        plugins::AudienceNetwork::Reset();
        UseHeadlessDriver();
        images = std::make_unique<testing_support::ImageServer>();
        auto set = [this](const std::string& path, int w, int h, uint32_t rgb) { images->Set(path, {200, Picture(w, h, rgb)}); };
        set("/native/icon.png", 96, 96, 0xF4A300);
        set("/native/cover.png", 560, 293, 0x2E7DD2);
        set("/native/adchoices.png", 24, 24, 0x8AB4F8);
        set("/promo/event_1.png", 580, 760, 0xD2452E);
        set("/promo/event_2.png", 580, 760, 0x3E9B4F);
        set("/promo/small_1.png", 292, 112, 0x8E44AD);
        set("/promo/small_2.png", 292, 112, 0x16A085);
        set("/promo/small_3.png", 292, 112, 0xE67E22);
        // The step is added to all three channels at once without a carry between them: game 1
        // gets 0x445C70 and game 5 gets 0xD4CCB0, so the five icons can be told apart.
        for (int i = 1; i <= 5; ++i) set("/games/game" + std::to_string(i) + "_i.png", 108, 108, 0x204060u + uint32_t(i) * 0x241C10u);
        // Pins the memory size that the code under test sees, so it does not vary with the
        // machine. TearDown lifts the override again.
        engine::Device::SetSystemMemoryOverride(512);
    }
    void TearDown() override {
        engine::Device::SetSystemMemoryOverride(std::nullopt);
        AdsTest::TearDown();
        // The server goes after the world, so objects still downloading during the teardown do not
        // lose it first.
        images.reset();
        plugins::AudienceNetwork::Reset();
    }
    void Capture(const std::string& file) { testing_support::CaptureFrame(*driver, file, [this] { Frame(); }); }
    // Limited by real time, as the pictures come over sockets and are not tied to the frame clock.
    bool UntilReal(const std::function<bool()>& pred) { return driver->UntilReal(pred, std::chrono::seconds(15)); }
    std::unique_ptr<testing_support::ImageServer> images;
};

TEST_F(NativeAdsCaptureTest, TheDemoAndTheEventBannerPopupInKoreanAndEnglish) {
    for (const char* lang : {"ko", "en"}) {
        SCOPED_TRACE(lang);
        TearDown();
        SetUp();
        CoreLinks::I().currentLanguage = [lang] { return std::string(lang); };
        STM::I().SetLang_X(-1);
        // Set before the scene is built and overwritten on each turn, because the new server may
        // have another address and the old one is gone.
        setenv("VOLLEY_PROMO_IMAGES", images->base().c_str(), 1);
        RegisterNativeAdsDemo();
        ASSERT_TRUE(engine::Scenes::BuildNow("NativeAdsDemo"));
        Start();
        auto* cover = engine::SceneObject::Find("FbNativeAdCover")->GetComponent<FbNativeAdCoverWidget>();
        auto* banner = engine::SceneObject::Find("FbNativeAdBanner")->GetComponent<FbNativeAdBannerWidget>();
        auto* carousel = engine::SceneObject::FindObjectOfType<WidgetMoreGameAd>();
        auto* strip = engine::SceneObject::FindObjectOfType<WidgetBanner>();
        // Every part has to be filled before the capture. The strip has no flag for its last
        // picture, so the request for small_3.png at the server stands in for it. On a timeout the
        // values are printed in the same order, to show which part was missing.
        ASSERT_TRUE(UntilReal([&] {
            return cover->ViewObject->activeSelf() && banner->ViewObject->activeSelf() && carousel->built() && !strip->initRunning() &&
                   images->requests("/promo/small_3.png") > 0;
        })) << cover->ViewObject->activeSelf() << banner->ViewObject->activeSelf() << carousel->built() << strip->initRunning()
            << images->requests("/promo/small_3.png") << " requests " << plugins::AudienceNetwork::requests();
        Frames(5);
        // An ASSERT that fails inside a helper leaves only that helper; this stops the test before
        // it captures a broken scene.
        ASSERT_FALSE(HasFatalFailure());
        // The carousel rests between its steps: capture it still.
        carousel->m_stopTime = 1000;
        // 560 is the width of the cover served above, so the texture is the downloaded one.
        EXPECT_EQ(cover->CoverTexture->texture()->width(), 560);
        EXPECT_EQ(banner->TitleLabel->text(), "Volley Stars");
        Capture(std::string("NativeAdsDemo_") + lang + ".png");

        driver->Key(engine::KeyCode::P);
        ScriptPopupBannerBig* popup = nullptr;
        // The popup is looked up on each poll, as it appears only after the key press is handled.
        // The order of the conditions matters: the list must be known to be non-empty before its
        // first entry is used.
        ASSERT_TRUE(UntilReal([&] {
            popup = engine::SceneObject::FindObjectOfType<ScriptPopupBannerBig>();
            return popup && popup->IsReadyTouch() && !popup->m_dicProduct.empty() &&
                   popup->eventImage[popup->m_dicProduct[0]].m_banner != nullptr;
        }));
        Frames(3);
        Capture(std::string("PopupBannerBig_") + lang + ".png");
        // Each Close takes away one banner. Two event pictures are served, so the first call moves
        // to the second banner and the second call starts the closing.
        popup->Close();
        popup->Close();
        ASSERT_TRUE(Until([] { return engine::SceneObject::FindObjectOfType<ScriptPopupBannerBig>() == nullptr; }));

        driver->Key(engine::KeyCode::A);
        auto* admob = engine::SceneObject::Find("AdmobNativeAd")->GetComponent<AdmobNativeAdTargetWidget>();
        ASSERT_TRUE(UntilReal([&] {
            // Joining the callbacks on each poll delivers a finished load before the view is
            // checked.
            plugins::AdmobNative::JoinCallbacks();
            return admob->ViewObject->activeSelf();
        }));
        Frames(3);
        EXPECT_EQ(admob->StarRatingLabel->text(), "4.5");
        Capture(std::string("AdmobNativeAd_") + lang + ".png");
    }
}

}  // namespace
}  // namespace ads_test

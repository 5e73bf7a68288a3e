#include "app/device_services.hpp"

#include <filesystem>
#include <fstream>

#include "app_fixture.hpp"
#include "download_wait.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/texture.hpp"

namespace {

using plugins::AndroidBridge;
using plugins::NativeServices;

struct ShareOnUpdate : engine::Component {
    void Update() override {
        if (done) return;
        done = true;
        Device::ShareImageScreenShot("t", "m", 0, 0, 720, 1280);
        Device::ShareImageScreenShot("t", "m", 100, 300, 200, 50);
        Device::ShareImageScreenShot("t", "m", 700, 1270, 100, 100);  // cut to the screen
        Device::ShareImageScreenShot("t", "m", 800, 0, 10, 10);       // nothing left: the text alone
    }
    bool done = false;
};

class DeviceServicesTest : public app_test::AppTest {
protected:
    void Headless() { UseHeadlessDriver(); }
    // Blue everywhere, red in the bottom-left 180 x 320 pixels.
    void TwoColourScreen() {
        auto* back = engine::SceneObject::Create("back")->AddComponent<engine::Camera>();
        back->backgroundColor = engine::Color::FromBytes(0, 0, 255, 255);
        auto* corner = engine::SceneObject::Create("corner")->AddComponent<engine::Camera>();
        corner->backgroundColor = engine::Color::FromBytes(255, 0, 0, 255);
        corner->depth = 1;
        corner->rect = {0, 0, 0.25f, 0.25f};
    }
    static std::array<uint8_t, 4> Pixel(const engine::Image& image, int x, int yFromBottom) {
        const size_t at = (size_t(image.height - 1 - yFromBottom) * size_t(image.width) + size_t(x)) * 4;
        return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
    }
    static constexpr std::array<uint8_t, 4> kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};
};

TEST_F(DeviceServicesTest, TextIsSharedAsTitleCrLfMessage) {
    engine::Input::InjectPointerDown({100, 200});
    driver->Frame();
    Device::ShareText("A", "B");
    Device::ShareCustom("just this");
    ASSERT_EQ(NativeServices::shares().size(), 2u);
    EXPECT_EQ(NativeServices::shares()[0].text, "A\r\nB");
    EXPECT_FALSE(NativeServices::shares()[0].image);
    EXPECT_EQ(NativeServices::shares()[0].anchor, engine::Vec2(100, 200));
    EXPECT_EQ(NativeServices::shares()[1].text, "just this");
    ASSERT_FALSE(NativeServices::toasts().empty());
    EXPECT_EQ(NativeServices::toasts().back().text, "shared: just this");
}

TEST_F(DeviceServicesTest, AScreenShotSharesTheDrawnFrameCutFromTheBottomLeft) {
    Headless();
    G::Init();
    TwoColourScreen();
    driver->Frame();

    // Asked for during a frame, as a button's handler does; the reference is that frame as drawn.
    const std::string reference = driver->tempDir() + "/reference.png";
    driver->engine().CaptureAt(engine::Time::frameCount() + 1, reference);
    engine::SceneObject::Create("button")->AddComponent<ShareOnUpdate>();
    driver->Frame();
    EXPECT_TRUE(NativeServices::shares().empty());
    driver->Frame();

    ASSERT_EQ(NativeServices::shares().size(), 4u);
    std::ifstream in(reference, std::ios::binary);
    const std::vector<uint8_t> png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto frame = engine::DecodeImage(png);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(NativeServices::shares()[0].image);
    EXPECT_EQ(*NativeServices::shares()[0].image, *frame);
    EXPECT_EQ(NativeServices::shares()[0].text, "t\r\nm");

    const engine::Image& cut = *NativeServices::shares()[1].image;
    ASSERT_EQ(cut.width, 200);
    ASSERT_EQ(cut.height, 50);
    EXPECT_EQ(Pixel(cut, 0, 0), kRed);     // (100, 300) on the screen
    EXPECT_EQ(Pixel(cut, 79, 19), kRed);   // (179, 319)
    EXPECT_EQ(Pixel(cut, 80, 0), kBlue);   // (180, 300)
    EXPECT_EQ(Pixel(cut, 0, 20), kBlue);   // (100, 320)

    ASSERT_TRUE(NativeServices::shares()[2].image);
    EXPECT_EQ(NativeServices::shares()[2].image->width, 20);
    EXPECT_EQ(NativeServices::shares()[2].image->height, 10);
    EXPECT_FALSE(NativeServices::shares()[3].image);
    // The capture made for the shot is not left behind.
    for (const auto& e : std::filesystem::directory_iterator(engine::Paths::TemporaryCacheDir()))
        EXPECT_EQ(e.path().filename().string().rfind("share-" + std::to_string(getpid()) + "-", 0), std::string::npos);
}

TEST_F(DeviceServicesTest, AnImageFromAUrlIsSharedOrTheTextAloneWhenItFails) {
    G::Init();
    const engine::Image image{1, 1, {1, 2, 3, 255}};
    const std::string file = driver->tempDir() + "/shared.png";
    const auto png = engine::EncodePng(image);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    Device::ShareImageUrl("t", "ok", "file://" + file);
    Device::ShareImageUrl("t", "missing", "file://" + driver->tempDir() + "/missing.png");
    ASSERT_TRUE(app_test::FramesUntilDownloaded(*driver, [] { return NativeServices::shares().size() == 2; }));
    for (const auto& share : NativeServices::shares()) {
        if (share.text == "t\r\nok") {
            ASSERT_TRUE(share.image);
            EXPECT_EQ(*share.image, image);
        } else {
            EXPECT_EQ(share.text, "t\r\nmissing");
            EXPECT_FALSE(share.image);
        }
    }
}

TEST_F(DeviceServicesTest, OtherApplicationsAreCheckedAndLaunchedOnAndroidOnly) {
    AndroidBridge::SetInstalledPackages({"com.morvane.other"});
    EXPECT_TRUE(Device::CheckAppInstalled("com.morvane.other"));
    EXPECT_FALSE(Device::CheckAppInstalled("com.morvane.absent"));
    EXPECT_FALSE(Device::LaunchApp("com.morvane.absent"));
    EXPECT_TRUE(AndroidBridge::startedPackages().empty());
    EXPECT_TRUE(Device::LaunchApp("com.morvane.other"));
    EXPECT_EQ(AndroidBridge::startedPackages(), std::vector<std::string>{"com.morvane.other"});
    EXPECT_EQ(NativeServices::toasts().back().text, "launched: com.morvane.other");

    {
        AndroidBridge::SetPackageManagerFailing(true);
        engine::LogCapture log;
        EXPECT_FALSE(Device::CheckAppInstalled("com.morvane.other"));
        EXPECT_FALSE(Device::LaunchApp("com.morvane.other"));
        EXPECT_EQ(log.Count("exception"), 2);
        AndroidBridge::SetPackageManagerFailing(false);
    }

    AndroidBridge::log().Clear();
    engine::Device::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    EXPECT_FALSE(Device::CheckAppInstalled("com.morvane.other"));
    EXPECT_FALSE(Device::LaunchApp("com.morvane.other"));
    EXPECT_TRUE(AndroidBridge::log().calls().empty());
    EXPECT_EQ(AndroidBridge::startedPackages().size(), 1u);
}

TEST_F(DeviceServicesTest, StartUpMarksAreLoggedInTestBuildsOnly) {
    engine::LogCapture log;
    Device::LogStartupTime("G.InitStart");
    engine::Device::SetDebugBuild(false);
    Device::LogStartupTime("G.InitEnd");
    EXPECT_EQ(log.Count("LogStartupTime: "), 1);
    EXPECT_TRUE(log.Contains("LogStartupTime: G.InitStart: "));
}

}  // namespace

#pragma once
// A fresh engine with the stand-ins, the core links and G reset, and helpers to give G its own
// settings text files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "app/application_object.hpp"
#include "app/core_links.hpp"
#include "app/encryption_helper.hpp"
#include "app/g.hpp"
#include "app/notification_manager.hpp"
#include "app/path_helper.hpp"
#include "app/std.hpp"
#include "app/wall_clock.hpp"
#include "engine/device.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/resources.hpp"
#include "engine/time.hpp"
#include "net/net_st.hpp"
#include "plugins/adcolony.hpp"
#include "plugins/admob.hpp"
#include "plugins/android_bridge.hpp"
#include "plugins/facebook_sdk.hpp"
#include "plugins/game_services.hpp"
#include "plugins/native_services.hpp"
#include "plugins/push_messaging.hpp"
#include "plugins/service_card.hpp"
#include "plugins/store_billing.hpp"
#include "support/frame_driver.hpp"

namespace app_test {

inline void ResetStandIns() {
    plugins::PushMessaging::Reset();
    plugins::NativeServices::Reset();
    plugins::AndroidBridge::Reset();
    plugins::FacebookSdk::Reset();
    plugins::GameServices::Reset();
    plugins::Admob::Reset();
    plugins::AdColony::Reset();
    plugins::StoreBilling::Reset();
    plugins::ServiceCard::SetShownHeadless(false);
}

// The process-wide services made on first use, forgotten as a restart of the program would.
inline void ResetLocalServices() {
    STD::Reset();
    Net_ST::Reset();
    NotificationManager::Reset();
    PathHelper::Reset();
    EncryptionHelper::Reset();
    // Drops a clock time that an earlier test may have set.
    WallClock::Set(std::nullopt);
}

// A missing record gives an empty text and no error here. WithField then reports it, because the
// field is not found.
inline std::string ShippedText(const std::string& record) {
    std::ifstream in(std::string(VOLLEY_ASSETS_DIR) + "/ClientSettings/" + record + ".txtpb");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The shipped text with one top-level scalar field given another value.
inline std::string WithField(std::string text, const std::string& field, const std::string& value) {
    // The name must stand at the start of a line, so indented fields of nested messages are left
    // alone, and the rest of that line is replaced. With "PublisherType" and "2" the whole line
    // becomes "PublisherType: 2". Both texts go unescaped into the pattern or the replacement, so
    // they must not hold regex signs or a "$".
    const std::regex line("(^|\n)" + field + ":[^\n]*");
    // Without this check a misspelt field would return the text unchanged, and the test would run
    // on the shipped value unnoticed.
    EXPECT_TRUE(std::regex_search(text, line)) << field;
    return std::regex_replace(text, line, "$1" + field + ": " + value, std::regex_constants::format_first_only);
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStandIns();
        ResetLocalServices();
        CoreLinks::Reset();
        G::Reset();
        G::SetSettingsDir("");
        ApplicationObject::ClearMainThreadQueue();
        engine::Device::SetPlatform(engine::RuntimePlatform::Android);
        engine::Device::SetDebugBuild(true);
        engine::Device::SetReachabilityOverride(engine::NetworkReachability::ViaLocalArea);
        // Made last, so the engine starts with the platform, build kind and network state already
        // in place.
        driver = std::make_unique<testing_support::FrameDriver>();
    }
    // A fresh engine on the offscreen renderer, so that the test can take captures.
    void UseHeadlessDriver() {
        // The old engine must be gone first: the assignment below would otherwise build the second
        // one while the first is still alive.
        driver.reset();
        engine::EngineOptions headless;
        headless.video = engine::EngineOptions::Video::Headless;
        driver = std::make_unique<testing_support::FrameDriver>(headless);
    }
    void TearDown() override {
        // Waits for the SDK's thread before anything is torn down, so that no late callback
        // reaches an engine or a G that is already gone.
        plugins::Admob::JoinCallbacks();
        driver.reset();
        G::Reset();
        G::SetSettingsDir("");
        CoreLinks::Reset();
        ApplicationObject::ClearMainThreadQueue();
        engine::Device::SetReachabilityOverride(std::nullopt);
        engine::Device::SetPlatform(engine::RuntimePlatform::Android);
        engine::Device::SetDebugBuild(true);
        ResetStandIns();
        ResetLocalServices();
        // The folder exists only if OwnSettings was used, and an empty path must not reach
        // RemoveTree. G was pointed away from it above, before it is deleted.
        if (!settingsDir.empty()) testing_support::RemoveTree(settingsDir);
        settingsDir.clear();
    }

    // Writes record.txtpb into this test's own settings folder and points G at it.
    void OwnSettings(const std::string& record, const std::string& text) {
        // Made once per test, so several records can be replaced side by side in the same folder.
        if (settingsDir.empty()) settingsDir = testing_support::MakeTempDir();
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before G is pointed at it.
        std::ofstream(settingsDir + "/" + record + ".txtpb") << text;
        G::SetSettingsDir(settingsDir);
    }
    void Publisher(int value) { OwnSettings("BuildSettings", WithField(ShippedText("BuildSettings"), "PublisherType", std::to_string(value))); }

    std::unique_ptr<testing_support::FrameDriver> driver;
    std::string settingsDir;
};

}  // namespace app_test

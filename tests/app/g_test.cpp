/*
 * Tests the start-up that G runs: the objects it creates and their order, the frame pacing it
 * sets, and what callers get when a settings file is absent, damaged or holds a duplicate key. A
 * test triggers it with G::Init, with G::StartProgram for a yes or no answer, or by reading a
 * manager, and then checks the engine's world and the recorded alerts. G keeps its state between
 * calls, so a test that needs a second start-up calls G::Reset first.
 */
#include "app/android_native_object.hpp"
#include "app/json_helper.hpp"
#include "app/platform_manager.hpp"
#include "app/settings.hpp"
#include "app_fixture.hpp"
#include "engine/log.hpp"
#include "plugins/log_console.hpp"
#include "services/ads_manager.hpp"

namespace {

// Children are skipped, and so are names that begin with two underscores. The rest keep the order
// in which the world visits them, which the tests compare element by element.
std::vector<std::string> RootNames() {
    std::vector<std::string> names;
    engine::World::Current().ForEachObject([&](engine::SceneObject& o) {
        if (!o.parent() && o.name().rfind("__", 0) != 0) names.push_back(o.name());
    });
    return names;
}

const std::vector<std::string> kManagers = {
    "_ApplicationObject", "_NetworkObject",       "_ResourceManger",   "_PaymentManager",
    "_PlatformManager",   "_AdManager",           "_AndroidNativeObject", "_AppsFlyerObject",
};

class GTest : public app_test::AppTest {};

TEST_F(GTest, StartUpMakesTheEightManagersInOrderThenTheTestConsole) {
    G::Init();
    std::vector<std::string> expected = kManagers;
    expected.push_back(G::kLogConsoleObjectName);
    EXPECT_EQ(RootNames(), expected);
    for (const auto& name : kManagers) EXPECT_TRUE(engine::SceneObject::Find(name)->survivesSceneLoad()) << name;
    auto* console = engine::SceneObject::Find(G::kLogConsoleObjectName);
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(console, nullptr);
    EXPECT_NE(console->GetComponent<plugins::LogConsole>(), nullptr);
    EXPECT_EQ(&G::Platform().object(), engine::SceneObject::Find("_PlatformManager"));

    // Twice: the second call makes nothing.
    const size_t objects = engine::World::Current().objectCount();
    G::Init();
    EXPECT_EQ(engine::World::Current().objectCount(), objects);
}

TEST_F(GTest, PublicBuildHasNoConsole) {
    // Set before Init, since the start-up is when the console is made or left out.
    engine::Device::SetDebugBuild(false);
    G::Init();
    EXPECT_EQ(RootNames(), kManagers);
}

TEST_F(GTest, ReadingAManagerFirstRunsTheStartUp) {
    EXPECT_FALSE(G::IsInitialized());
    AdsManager& ads = G::Ads();
    EXPECT_TRUE(G::IsInitialized());
    EXPECT_EQ(ads.object().name(), "_AdManager");
    // This is the last name in kManagers, so finding it shows that the whole start-up ran and not
    // just the ad manager's part.
    EXPECT_NE(engine::SceneObject::Find("_AppsFlyerObject"), nullptr);
}

TEST_F(GTest, FramePacingPerPlatform) {
    engine::Device::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    G::Init();
    EXPECT_EQ(engine::Application::vSyncCount(), 0);
    EXPECT_EQ(engine::Application::targetFrameRate(), 50);

    // Without the reset the second Init would make nothing, and the iPhone values would stay.
    G::Reset();
    engine::Device::SetPlatform(engine::RuntimePlatform::Android);
    // Starts the Android half from a known -1, so the last check can tell that the iPhone's 50 is
    // not applied there.
    engine::Application::SetTargetFrameRate(-1);
    G::Init();
    EXPECT_EQ(engine::Application::vSyncCount(), 1);
    EXPECT_EQ(engine::Application::targetFrameRate(), -1);
}

// A start-up that fails shows the alert, hands the error to the first user, and leaves
// properties that report the failure instead of empty managers.
TEST_F(GTest, FailedStartUpAlertsAndReportsInsteadOfCrashing) {
    // The directory gets only BuildSettings.data, so that file loads and AdsSettings is the first
    // to fail.
    const std::string generated = testing_support::MakeTempDir();
    std::filesystem::create_directories(generated + "/ClientSettings");
    const std::string shipped = engine::Paths::GeneratedAssetsDir();
    std::filesystem::copy_file(shipped + "/ClientSettings/BuildSettings.data", generated + "/ClientSettings/BuildSettings.data");
    struct Case {
        const char* what;
        std::function<void()> breakIt;
    };
    // The order matters because both cases share the directory: the first needs the file absent,
    // and the second creates it.
    const Case cases[] = {
        {"missing AdsSettings", [] {}},
        {"corrupt AdsSettings", [&] { std::ofstream(generated + "/ClientSettings/AdsSettings.data") << "\xff\xff\xff garbage"; }},
    };
    engine::Paths::SetGeneratedAssetsDir(generated);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs both resets: G remembers its failure, and a leftover alert would make
        // the count 2 in the second pass.
        G::Reset();
        plugins::NativeServices::Reset();
        c.breakIt();
        // Only the call that triggers the start-up gets the original SettingsError; the later
        // reads below get GInitError.
        EXPECT_THROW(G::Ads(), SettingsError);
        ASSERT_EQ(plugins::NativeServices::alerts().size(), 1u);
        EXPECT_EQ(plugins::NativeServices::alerts()[0].title, "G.Init Error!");
        EXPECT_NE(plugins::NativeServices::alerts()[0].message.find("ClientSettings/AdsSettings.data"), std::string::npos);
        EXPECT_EQ(plugins::NativeServices::alerts()[0].button, "ok");
        // Loaded before the failure, so it stays readable.
        EXPECT_EQ(G::BuildSettings().PublisherType, PublisherType::Morvane);
        EXPECT_EQ(engine::SceneObject::Find("_ApplicationObject"), nullptr);
        EXPECT_THROW(G::App(), GInitError);
        EXPECT_THROW(G::AdsSettings(), GInitError);
        EXPECT_EQ(plugins::NativeServices::alerts().size(), 1u);  // not tried again
    }
    G::Reset();
    // The corrupt file is still in place, so this fails too, but reports it by return value
    // instead of an exception.
    EXPECT_FALSE(G::StartProgram());
    engine::Paths::SetGeneratedAssetsDir("");
    testing_support::RemoveTree(generated);
}

TEST_F(GTest, DuplicateGameSettingsKeyFailsTheStartUp) {
    // The extra entry is appended to otherwise valid shipped text, so the repeated key is the only
    // thing that can fail.
    OwnSettings("GameSettings", app_test::ShippedText("GameSettings") +
                                    "Leaderboards { Key: \"LeaderboardId\" GoogleId: \"x\" GameCenterId: \"x\" }\n");
    EXPECT_FALSE(G::StartProgram());
    ASSERT_EQ(plugins::NativeServices::alerts().size(), 1u);
    EXPECT_NE(plugins::NativeServices::alerts()[0].message.find("duplicate leaderboard key"), std::string::npos);
}

TEST_F(GTest, StartProgramSucceedsWithTheShippedSettings) {
    EXPECT_TRUE(G::StartProgram());
    EXPECT_TRUE(G::InitError().empty());
    EXPECT_TRUE(plugins::NativeServices::alerts().empty());
}

TEST_F(GTest, SharedJsonSettingsDropDefaultsAndIgnoreTypeNames) {
    // Zero, false and null are dropped, also inside nested objects: pos {1, 0} keeps just x. An
    // empty string stays, so name survives.
    nlohmann::json j = {{"name", ""}, {"count", 0}, {"on", false}, {"gone", nullptr}, {"pos", engine::Vec2{1, 0}}, {"n", 2}};
    JsonSerializer::DropDefaults(j);
    EXPECT_EQ(j.dump(), R"({"n":2,"name":"","pos":{"x":1.0}})");
    // The $type entry picks no class; the Rect is filled from the four numbers alone.
    const auto rect = G::JsonSerializer().Deserialize<engine::Rect>(R"({"$type":"System.Diagnostics.Process, System","x":1,"y":2,"width":3,"height":4})");
    EXPECT_EQ(rect, (engine::Rect{1, 2, 3, 4}));
    EXPECT_EQ(G::JsonSerializer().Serialize(engine::Color{1, 0, 0, 1}), R"({"a":1.0,"r":1.0})");
}

}  // namespace

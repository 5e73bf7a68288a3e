// The Facebook service's sign-in edges: an SDK that never starts, the hide-game notice, a failed
// login's log, and the token after a sign-out.
#include "app/platform_manager.hpp"
#include "app_fixture.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"
#include "plugins/store_sheet.hpp"
#include "services/facebook_service.hpp"

namespace {

struct Runner : engine::Component {};

class FacebookServiceTest : public app_test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        engine::Time::SetTimeScale(1);
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        AppTest::TearDown();
    }
    void Start(plugins::FacebookSdk::Script script = {}) {
        plugins::FacebookSdk::SetScript(script);
        G::Init();
        runner = engine::SceneObject::Create("Runner")->AddComponent<Runner>();
    }
    FacebookService& fb() { return *G::Platform().Facebook(); }
    Runner* runner = nullptr;
};

TEST_F(FacebookServiceTest, ASignInGivesUpAfterTenUnscaledSecondsWhenTheSdkNeverStarts) {
    plugins::FacebookSdk::Script script;
    script.init = plugins::Outcome::Never;
    Start(script);
    engine::Time::SetTimeScale(0);  // unscaled time runs on
    auto first = std::make_shared<AuthResult>();
    auto second = std::make_shared<AuthResult>();
    bool firstDone = false, secondDone = false;
    runner->StartTask([](PlatformManager& pm, std::shared_ptr<AuthResult> r, bool& done) -> engine::Task {
        co_await pm.ProcessAuth(ServiceType::Facebook, r);
        done = true;
    }(G::Platform(), first, firstDone));
    driver->Seconds(9.5);
    EXPECT_FALSE(firstDone);
    driver->Seconds(1);
    EXPECT_TRUE(firstDone);
    EXPECT_FALSE(first->IsSuccess);
    // The platform manager's one sign-in is free again.
    runner->StartTask([](PlatformManager& pm, std::shared_ptr<AuthResult> r, bool& done) -> engine::Task {
        co_await pm.ProcessAuth(ServiceType::Facebook, r);
        done = true;
    }(G::Platform(), second, secondDone));
    driver->Seconds(11);
    EXPECT_TRUE(secondDone);
    EXPECT_EQ(plugins::FacebookSdk::log().Count("LogInWithReadPermissions"), 0);
}

TEST_F(FacebookServiceTest, TheHideGameNoticePutsBackTheTimeScaleFromBeforeTheHide) {
    Start();
    for (float before : {1.f, 0.5f, 0.f}) {
        engine::Time::SetTimeScale(before);
        plugins::FacebookSdk::NotifyGameShown(false);
        EXPECT_EQ(engine::Time::timeScale(), 0.f);
        plugins::FacebookSdk::NotifyGameShown(false);
        plugins::FacebookSdk::NotifyGameShown(true);
        EXPECT_EQ(engine::Time::timeScale(), before) << before;
    }
}

TEST_F(FacebookServiceTest, AFailedLoginLogsNoRawResultAndASignOutForgetsTheId) {
    Start();
    driver->Frames(2);
    auto ok = std::make_shared<AuthResult>();
    runner->StartTask(fb().ProcessAuth(ok));
    ASSERT_TRUE(driver->Until([&] { return ok->IsSuccess; }, 20));
    EXPECT_FALSE(fb().AccessToken().empty());
    fb().LogoutAuth();
    EXPECT_FALSE(fb().IsAuth());
    EXPECT_EQ(fb().GetId(), "");
    EXPECT_EQ(fb().AccessToken(), "");

    plugins::FacebookSdk::Script failing;
    failing.login = plugins::Outcome::Failure;
    plugins::FacebookSdk::SetScript(failing);
    engine::LogCapture log;
    auto failed = std::make_shared<AuthResult>();
    runner->StartTask(fb().ProcessAuth(failed));
    driver->Frames(10);
    EXPECT_FALSE(failed->IsSuccess);
    EXPECT_TRUE(log.Contains("Login Failed"));
    EXPECT_FALSE(log.Contains("{\"error\""));
}

}  // namespace

namespace {

TEST_F(FacebookServiceTest, AnInvitationAsksNonPlayersLeavesOutTheExcludedAndKeepsTheRecipients) {
    Start();
    const struct {
        plugins::Outcome outcome;
        std::vector<std::string> exclude;
        std::vector<std::string> ids;
    } cases[] = {
        {plugins::Outcome::Success, {}, {"10000000000002", "10000000000003"}},
        {plugins::Outcome::Success, {"10000000000002"}, {"10000000000003"}},
        {plugins::Outcome::Cancel, {}, {}},
        {plugins::Outcome::Failure, {}, {}},
    };
    for (const auto& c : cases) {
        plugins::FacebookSdk::Script script;
        script.invite = c.outcome;
        plugins::FacebookSdk::SetScript(script);
        auto result = std::make_shared<FacebookService::InviteResult>();
        bool done = false;
        runner->StartTask([](FacebookService& fb, std::shared_ptr<FacebookService::InviteResult> r,
                             std::vector<std::string> exclude, bool& done) -> engine::Task {
            co_await fb.ProcessInvite(r, "Play with me", "Volley", exclude);
            done = true;
        }(fb(), result, c.exclude, done));
        ASSERT_TRUE(driver->Until([&] { return done; }, 20));
        EXPECT_EQ(result->Ids, c.ids);
    }
    EXPECT_EQ(plugins::FacebookSdk::log().Count("AppRequest Volley | Play with me filter:app_non_users"), 4);
    EXPECT_EQ(plugins::FacebookSdk::log().Count("exclude:10000000000002"), 1);
}

}  // namespace

namespace {

// In a window (SDL's offscreen driver) the stand-in asks on its sheet: the test account or Cancel.
TEST(FacebookSignInSheet, AWindowedLoginSignsInOnlyAfterThePersonAgrees) {
    struct OffscreenVideo {
        std::optional<std::string> saved;
        OffscreenVideo() {
            if (const char* v = std::getenv("SDL_VIDEODRIVER")) saved = v;
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        }
        ~OffscreenVideo() { saved ? (void)setenv("SDL_VIDEODRIVER", saved->c_str(), 1) : (void)unsetenv("SDL_VIDEODRIVER"); }
    } video;
    plugins::FacebookSdk::Reset();
    engine::EngineOptions o;
    o.video = engine::EngineOptions::Video::Window;
    testing_support::FrameDriver driver(o);
    if (!driver.engine().renderer() || !driver.engine().renderer()->window()) GTEST_SKIP() << "no offscreen video";
    for (bool agree : {false, true}) {
        std::optional<plugins::FacebookSdk::LoginResult> got;
        plugins::FacebookSdk::LogInWithReadPermissions({"public_profile"}, [&](const auto& r) { got = r; });
        driver.Frames(3);
        ASSERT_TRUE(plugins::StoreSheet::IsShown());
        EXPECT_NE(plugins::StoreSheet::ShownText().find("Local Tester"), std::string::npos);
        EXPECT_FALSE(got);
        plugins::StoreSheet::Press(agree);
        driver.Frames(2);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->cancelled, !agree);
        EXPECT_EQ(plugins::FacebookSdk::IsLoggedIn(), agree);
    }
    plugins::FacebookSdk::Reset();
}

}  // namespace

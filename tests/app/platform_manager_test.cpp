/*
 * Tests PlatformManager and the game and Facebook services it holds: sign-in, application pause,
 * queued scores and achievements, and the views that need a sign-in. Asynchronous work runs as
 * tasks started on a Runner component, and it moves on only when the driver steps frames or
 * seconds. Scripts on the fake plugins decide how a request ends, and the plugins' logs and
 * counters show what was really asked. Reports made while signed out wait in LocalStore text and
 * are replayed after the next sign-in.
 */
#include "app/platform_manager.hpp"
#include "app_fixture.hpp"
#include "services/ads_manager.hpp"
#include "services/facebook_service.hpp"
#include "services/game_service.hpp"

namespace {

// Adds nothing of its own; it gives a scene object something to start tasks on. A task ends when
// its object is destroyed.
struct Runner : engine::Component {};

class PlatformManagerTest : public app_test::AppTest {
protected:
    // The base fixture comes first, as G needs the prepared environment.
    void SetUp() override {
        AppTest::SetUp();
        G::Init();
        runner = engine::SceneObject::Create("Runner")->AddComponent<Runner>();
    }
    // Asks G on every call, since a reference kept across a restart would point to a manager that
    // is gone.
    PlatformManager& pm() { return G::Platform(); }
    GameService& game() { return *pm().GetGameService(); }
    // Not owned here; it belongs to the scene object. It is made outside G's start-up, so tests go
    // on using it after G is reset.
    Runner* runner = nullptr;
};

TEST_F(PlatformManagerTest, RegistersBothServicesByType) {
    EXPECT_EQ(pm().Facebook()->GetServiceType(), ServiceType::Facebook);
    EXPECT_EQ(game().GetServiceType(), ServiceType::Google);
    // Both accessors must give the same object, one of them through its GameSupportBase base.
    EXPECT_EQ(pm().Game(), static_cast<GameSupportBase*>(&game()));
    EXPECT_EQ(pm().StoreType(), "google");
    // A type without a registered service throws instead of answering "not signed in".
    EXPECT_THROW(pm().IsAuth(ServiceType::GameCenter), std::out_of_range);
    EXPECT_THROW(pm().IsAuth(ServiceType::None), std::out_of_range);
}

TEST_F(PlatformManagerTest, SignInsNeverOverlap) {
    {
        plugins::GameServices::Script script;
        // The delay keeps the first sign-in open while the second is already asking.
        script.delayFrames = 5;
        plugins::GameServices::SetScript(script);
    }
    // Shared, because the task fills in the result over later frames while the test keeps looking
    // at it.
    auto first = std::make_shared<AuthResult>();
    auto second = std::make_shared<AuthResult>();
    runner->StartTask(pm().ProcessAuth(ServiceType::Google, first));
    runner->StartTask(pm().ProcessAuth(ServiceType::Google, second));
    // The second asks the service only once the first has its answer.
    ASSERT_TRUE(driver->Until([&] { return first->IsSuccess; }, 60));
    // Checked at the moment the first has its answer; two sign-ins running side by side would both
    // be done by now.
    EXPECT_FALSE(second->IsSuccess);
    EXPECT_TRUE(driver->Until([&] { return second->IsSuccess; }, 60));
    EXPECT_EQ(plugins::GameServices::log().Count("SignIn"), 2);
    // A high-water mark, so it would also catch an overlap that had ended before this check.
    EXPECT_EQ(plugins::GameServices::maxSignInsInFlight(), 1);
    EXPECT_FALSE(pm().isLoginProcessing());
}

// A service without a sign-in that notes the pause flags it is given, and the order in which
// every probe heard of a pause.
struct PauseProbe : IPlatformService {
    // The list is optional: a probe made without one records just its own flags.
    PauseProbe(ServiceType t, std::vector<ServiceType>* heard = nullptr) : type(t), order(heard) {}
    void Init() override { ++inits; }
    bool IsAvailable() override { return true; }
    void OnAppPause(bool paused) override {
        pauses.push_back(paused);
        if (order) order->push_back(type);
    }
    ServiceType GetServiceType() override { return type; }
    ServiceType type;
    // Not owned, so the vector has to outlive any pause the probe may still hear.
    std::vector<ServiceType>* order;
    int inits = 0;
    std::vector<bool> pauses;
};

TEST_F(PlatformManagerTest, TheApplicationPauseReachesEveryService) {
    std::vector<ServiceType> heard;
    auto center = std::make_shared<PauseProbe>(ServiceType::GameCenter, &heard);
    auto none = std::make_shared<PauseProbe>(ServiceType::None, &heard);
    pm().Register(none);
    pm().Register(center);
    // Register itself runs Init, exactly once.
    EXPECT_EQ(center->inits, 1);
    // A second service of a known type is refused, and the first stays registered: center still
    // hears the pauses below.
    EXPECT_THROW(pm().Register(std::make_shared<PauseProbe>(ServiceType::GameCenter)), std::logic_error);
    EXPECT_THROW(pm().IsAuth(ServiceType::GameCenter), std::out_of_range);  // no sign-in
    engine::Engine& e = driver->engine();
    // The event is posted, not delivered at once, so a frame has to follow before anything can be
    // checked.
    e.PostAppEvent(engine::AppEvent::Pause);
    driver->Frame();
    e.PostAppEvent(engine::AppEvent::Pause);  // already paused: not reported again
    driver->Frame();
    EXPECT_EQ(center->pauses, std::vector<bool>{true});
    e.PostAppEvent(engine::AppEvent::Resume);
    driver->Frame();
    EXPECT_EQ(none->pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(center->pauses, (std::vector<bool>{true, false}));
    // Each pause reaches every service once, in the order of their types, whatever the order
    // of registration.
    EXPECT_EQ(heard, (std::vector<ServiceType>{ServiceType::None, ServiceType::GameCenter, ServiceType::None,
                                               ServiceType::GameCenter}));
}

TEST_F(PlatformManagerTest, AStoppedSignInDoesNotBlockTheNext) {
    {
        plugins::GameServices::Script script;
        // The service never answers, so only the end of the task can free the sign-in.
        script.signIn = plugins::Outcome::Never;
        plugins::GameServices::SetScript(script);
    }
    // A separate owner, so that it can be destroyed while the fixture's runner stays alive.
    auto* caller = engine::SceneObject::Create("Popup")->AddComponent<Runner>();
    caller->StartTask(pm().ProcessAuth(ServiceType::Google, std::make_shared<AuthResult>()));
    driver->Frames(3);
    EXPECT_TRUE(pm().isLoginProcessing());
    engine::SceneObject::Destroy(&caller->object());
    // Gives the destruction a frame to take effect.
    driver->Frame();
    // The flag must fall although the task never reached its end; otherwise later sign-ins would
    // wait for it without end.
    EXPECT_FALSE(pm().isLoginProcessing());
}

TEST_F(PlatformManagerTest, CheckLoginAndCheckSubmit) {
    std::vector<bool> answers;
    pm().CheckSubmit(ServiceType::Google, {});  // no callback: nothing
    // Answers false immediately when signed out and starts no sign-in, as the count of one below
    // confirms.
    pm().CheckSubmit(ServiceType::Google, [&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, std::vector<bool>{false});
    // Unlike CheckSubmit, this signs in when needed, so the answer takes some frames.
    pm().CheckLogin(ServiceType::Google, [&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(driver->Until([&] { return answers.size() == 2; }));
    EXPECT_TRUE(answers[1]);
    EXPECT_EQ(plugins::GameServices::log().Count("SignIn"), 1);
    pm().CheckLogin(ServiceType::Google, [&](bool ok) { answers.push_back(ok); });
    driver->Frames(3);
    EXPECT_EQ(answers, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(plugins::GameServices::log().Count("SignIn"), 1);  // already signed in
}

TEST_F(PlatformManagerTest, AchievementValueText) {
    // The three fields are key, kind of change and number, and Serialize writes them back in the
    // same form.
    auto v = AchievementValue::Parse("Achievement_Skilled,Add,5");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Key, "Achievement_Skilled");
    EXPECT_EQ(v->Type, AchievementChangeType::Add);
    EXPECT_EQ(v->Value, 5);
    EXPECT_EQ(v->Serialize(), "Achievement_Skilled,Add,5");
    // Anything after the third field is ignored.
    EXPECT_EQ(AchievementValue::Parse("k,Complete,0,extra")->Type, AchievementChangeType::Complete);
    // In turn: nothing at all, too few fields, an unknown kind, no number, text after the number,
    // and a number beyond 32 bits. Each gives an empty result, not a partly filled one.
    for (const char* bad : {"", "k,Add", "k,Bogus,5", "k,Add,x", "k,Add,5x", "k,Add,99999999999"})
        EXPECT_FALSE(AchievementValue::Parse(bad)) << bad;
}

// Adds a restart and a sign-in to the platform fixture, for tests of the stored queues.
class GameServiceTest : public PlatformManagerTest {
protected:
    // A fresh start-up that reads what the local store holds now.
    void Restart() {
        // Drops the managers but not the local store, so the new game service starts from the
        // saved text.
        G::Reset();
        G::Init();
    }
    // An ASSERT leaves just this helper when it fails; the calling test runs on and fails at its
    // own checks.
    void SignIn() {
        auto r = std::make_shared<AuthResult>();
        runner->StartTask(pm().ProcessAuth(ServiceType::Google, r));
        ASSERT_TRUE(driver->Until([&] { return r->IsSuccess; }));
    }
};

TEST_F(GameServiceTest, StoredQueuesLoadPieceByPiece) {
    // Two kinds of damage are told apart. An empty record, as in "x,1^^y,2", voids the whole list.
    // A record that cannot be read is skipped alone, so "b,Complete" and "c,Bogus,2" go while a
    // and d stay, which makes 2. For scores the first entry of a repeated key wins: x keeps 5, not
    // 9.
    struct Case {
        const char* achievements;
        size_t achievementCount;
        const char* leaderboards;
        std::vector<std::pair<std::string, int64_t>> scores;
    };
    const Case cases[] = {
        {"", 0, "", {}},
        {"a,Set,1^^b,Complete,0", 0, "x,1^^y,2", {}},
        {"a,Set,1^b,Complete^c,Bogus,2^d,Unlock,3", 2, "x,5^x,9^nocomma^y,^z,12", {{"x", 5}, {"z", 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.achievements);
        // Stored before the restart, since the queues are loaded during start-up.
        LocalStore::SAVETEXT(GameSupportBase::AchievementSaveListKey, c.achievements);
        LocalStore::SAVETEXT(GameSupportBase::LeaderboardSaveMapKey, c.leaderboards);
        Restart();
        EXPECT_EQ(game().achievementQueue().size(), c.achievementCount);
        EXPECT_EQ(game().leaderboardQueue(), c.scores);
        EXPECT_TRUE(game().clearSet().empty());
        EXPECT_TRUE(game().clearedAchievements().empty());
    }
}

TEST_F(GameServiceTest, SignedOutReportsQueueAndTheNextSignInReplaysThem) {
    plugins::GameServices::DefineAchievement("Achievement_Newbie");
    // Completions are not merged: three calls leave three records in the text below.
    for (int i = 0; i < 3; ++i) game().SetAchievementComplete("Achievement_Newbie");
    game().SaveAchievementValue(AchievementValue::Make("Achievement_Master", AchievementChangeType::Add, 2));
    // For a leaderboard one score per key is kept, the highest: 300 stays when 200 comes, then 500
    // replaces it.
    for (int64_t score : {300, 200, 500}) game().ReportLeaderboardScore("LeaderboardId", score);
    EXPECT_EQ(LocalStore::LOADTEXT(GameSupportBase::AchievementSaveListKey),
              "Achievement_Newbie,Complete,0^Achievement_Newbie,Complete,0^Achievement_Newbie,Complete,0^Achievement_Master,Add,2");
    EXPECT_EQ(LocalStore::LOADTEXT(GameSupportBase::LeaderboardSaveMapKey), "LeaderboardId,500");

    Restart();  // the queues outlive the process
    SignIn();
    // The replay follows the sign-in and needs a few frames to empty the queues.
    driver->Frames(5);
    EXPECT_TRUE(game().achievementQueue().empty());
    EXPECT_EQ(LocalStore::LOADTEXT(GameSupportBase::AchievementSaveListKey), "");
    EXPECT_EQ(LocalStore::LOADTEXT(GameSupportBase::LeaderboardSaveMapKey), "");
    EXPECT_EQ(plugins::GameServices::reportedScores(), (std::vector<std::pair<std::string, int64_t>>{{"LeaderboardId", 500}}));
    // The first replayed completion reports; later ones find the id cleared only in the clear
    // set, which stays empty, so they report too. The Add record is dropped.
    EXPECT_EQ(plugins::GameServices::reportedProgress().size(), 3u);
    // Three completions were reported, yet the id is stored once.
    EXPECT_EQ(LocalStore::LOADTEXT("ClearedAchievements"), "Achievement_Newbie");
}

TEST_F(GameServiceTest, ProgressIsPassedUnclampedAndACompletionHidesTheBanner) {
    // Four steps, so a value of 6 comes out as 6 / 4 * 100 = 150 percent and is passed on without
    // a cap at 100.
    plugins::GameServices::DefineAchievement("Achievement_Lucky_777", 4);
    SignIn();
    game().SetAchievementValue("Achievement_Lucky_777", 6);
    driver->Frames(3);
    ASSERT_EQ(plugins::GameServices::reportedProgress().size(), 1u);
    EXPECT_DOUBLE_EQ(plugins::GameServices::reportedProgress()[0].second, 150.0);
    EXPECT_EQ(game().clearedAchievements(), std::vector<std::string>{"Achievement_Lucky_777"});
    EXPECT_EQ(G::Ads().BannerAd()->showRefCount(), -1);  // hidden for 10 s
    // Half a second beyond the ten seconds, so that the banner's count is back at 0.
    driver->Seconds(10.5);
    EXPECT_EQ(G::Ads().BannerAd()->showRefCount(), 0);
}

TEST_F(GameServiceTest, EditorSignInAlwaysFailsAndIPhoneRemembersARefusal) {
    // Changed after G has started, so the sign-in has to look at the platform each time it runs.
    engine::Device::SetPlatform(engine::RuntimePlatform::LinuxEditor);
    auto r = std::make_shared<AuthResult>();
    runner->StartTask(pm().ProcessAuth(ServiceType::Google, r));
    driver->Frames(3);
    EXPECT_FALSE(r->IsSuccess);
    // The editor's failure comes without asking the service at all.
    EXPECT_EQ(plugins::GameServices::log().Count("SignIn"), 0);

    engine::Device::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    {
        plugins::GameServices::Script script;
        script.signIn = plugins::Outcome::Failure;
        plugins::GameServices::SetScript(script);
    }
    // The first pass asks the service and is refused. The second is answered from memory, which
    // sets IsGameCenterFail and leaves the sign-in count at one.
    for (int i = 0; i < 2; ++i) {
        auto again = std::make_shared<AuthResult>();
        runner->StartTask(pm().ProcessAuth(ServiceType::Google, again));
        driver->Frames(3);
        EXPECT_FALSE(again->IsSuccess);
        EXPECT_EQ(again->IsGameCenterFail, i == 1);
    }
    EXPECT_EQ(plugins::GameServices::log().Count("SignIn"), 1);
}

TEST_F(GameServiceTest, FacebookLoginsShareOneRequestAndFallBackFromAFailedRefresh) {
    FacebookService& fb = *pm().Facebook();
    // Facebook becomes available during the first frames, not at registration.
    driver->Frames(2);
    EXPECT_TRUE(fb.IsAvailable());
    int answered = 0;
    fb.FbLogin([&](const plugins::FacebookSdk::LoginResult&) { ++answered; });
    // Asked before the first login has its answer, so it joins that request; both callbacks run
    // after a single call to the SDK.
    fb.FbLogin([&](const plugins::FacebookSdk::LoginResult&) { ++answered; });
    driver->Frames(3);
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(plugins::FacebookSdk::log().Count("LogInWithReadPermissions public_profile,email"), 1);

    {
        plugins::FacebookSdk::Script script;
        // With a token already held, ProcessAuth tries a refresh first. Its failure leads to a
        // full login, which raises the login count from 1 to 2.
        script.refresh = plugins::Outcome::Failure;
        plugins::FacebookSdk::SetScript(script);
    }
    auto r = std::make_shared<AuthResult>();
    runner->StartTask(fb.ProcessAuth(r));
    EXPECT_TRUE(driver->Until([&] { return r->IsSuccess; }, 20));
    EXPECT_EQ(plugins::FacebookSdk::log().Count("LogInWithReadPermissions"), 2);
    EXPECT_TRUE(fb.IsAuth());
    EXPECT_EQ(fb.GetId(), "10000000000001");

    auto info = std::make_shared<SocialInfo>();
    runner->StartTask(pm().ProcessGetSocialInfo(ServiceType::Facebook, info));
    // A non-empty name marks the end of the request. The address is checked right after it, so it
    // must be filled in no later than the name.
    EXPECT_TRUE(driver->Until([&] { return !info->Name.empty(); }, 10));
    EXPECT_EQ(info->ProfileUrl, "https://volley.example/avatar.png");

    fb.LogoutAuth();
    EXPECT_FALSE(fb.IsAuth());
    // Signed out: the token is forgotten, so no later link or switch can use the old id.
    EXPECT_EQ(fb.GetId(), "");
    EXPECT_EQ(fb.AccessToken(), "");
}

// A cancelled login is a plain failure for the caller; the log line is what tells it from other
// failures.
TEST_F(GameServiceTest, ACancelledFacebookLoginFails) {
    {
        plugins::FacebookSdk::Script script;
        script.login = plugins::Outcome::Cancel;
        plugins::FacebookSdk::SetScript(script);
    }
    // Created before the login starts, so that its line is caught.
    engine::LogCapture log;
    auto r = std::make_shared<AuthResult>();
    runner->StartTask(pm().Facebook()->ProcessAuth(r));
    driver->Frames(10);
    EXPECT_FALSE(r->IsSuccess);
    EXPECT_TRUE(log.Contains("Facebook Login is Cancelled."));
}

TEST_F(GameServiceTest, RepeatedCompletionsWhileSignedInReportAndHideTheBannerAgain) {
    plugins::GameServices::DefineAchievement("Achievement_Newbie");
    SignIn();
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        // Being on the stored cleared list does not hold a completion back: each round adds a
        // report and hides the banner again.
        game().SetAchievementComplete("Achievement_Newbie");
        driver->Frames(3);
        EXPECT_EQ(plugins::GameServices::reportedProgress().size(), size_t(i));
        EXPECT_EQ(G::Ads().BannerAd()->showRefCount(), -1);
        // Waits until the banner is back, so that the next round's -1 comes from its own
        // completion.
        driver->Seconds(10.5);
        EXPECT_EQ(G::Ads().BannerAd()->showRefCount(), 0);
    }
    // Still a single entry after three rounds.
    EXPECT_EQ(LocalStore::LOADTEXT("ClearedAchievements"), "Achievement_Newbie");
}

TEST_F(GameServiceTest, AStepCountOfZeroNeverDivides) {
    struct Case {
        int32_t value;
        std::vector<double> reported;
    };
    // With zero steps no percentage can be computed. A positive value counts as complete and
    // reports 100, while zero or a negative value reports nothing.
    const Case cases[] = {{5, {100.0}}, {0, {}}, {-3, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Clears the reports of the case before, so the achievement is defined and the sign-in
        // made anew in every pass.
        plugins::GameServices::Reset();
        plugins::GameServices::DefineAchievement("Achievement_Stepless", 0);
        SignIn();
        // A new capture for each case, so the message cannot come from an earlier one.
        engine::LogCapture log;
        game().SetAchievementValue("Achievement_Stepless", c.value);
        driver->Frames(3);
        std::vector<double> reported;
        for (const auto& [id, percent] : plugins::GameServices::reportedProgress()) reported.push_back(percent);
        EXPECT_EQ(reported, c.reported);
        EXPECT_TRUE(log.Contains("no steps for Achievement_Stepless"));
    }
}

TEST_F(GameServiceTest, KeysThatWouldSplitAStoredQueueAreRefused) {
    // One good record in each queue first, to show that refused keys leave the existing text
    // untouched.
    game().ReportLeaderboardScore("LeaderboardId", 10);
    game().SetAchievementValue("Achievement_Lucky_777", 3);
    engine::LogCapture log;
    // "^" separates records and "," separates fields, so a key such as "c^d" would be read back as
    // two records.
    for (const char* key : {"a,b", "c^d", "^", ","}) {
        game().SetAchievementValue(key, 1);
        game().SetAchievementComplete(key);
        game().ReportLeaderboardScore(key, 99);
    }
    // Four keys through three calls each make twelve refusals.
    EXPECT_EQ(log.Count("큐에 넣을 수 없는 키"), 12);
    EXPECT_EQ(LocalStore::LOADTEXT(GameSupportBase::AchievementSaveListKey), "Achievement_Lucky_777,Set,3");
    EXPECT_EQ(LocalStore::LOADTEXT(GameSupportBase::LeaderboardSaveMapKey), "LeaderboardId,10");
    Restart();
    // Reading the text back gives the one good record and no fragments of the refused keys.
    EXPECT_EQ(game().achievementQueue().size(), 1u);
    EXPECT_EQ(game().leaderboardQueue().size(), 1u);
}

TEST_F(GameServiceTest, SaveAndReplayLinesHoldNoStoredText) {
    plugins::GameServices::DefineAchievement("Achievement_Secret", 1000);
    engine::LogCapture log;
    // The value, like the score below, is an unusual number, so finding it in a log line can only
    // mean that the stored text was printed.
    game().SetAchievementValue("Achievement_Secret", 4321);
    game().ReportLeaderboardScore("LeaderboardId", 987654);
    // The 1 matches the single queued record, not its value of 4321.
    EXPECT_TRUE(log.Contains("Test: 업적을 저장: 1"));
    EXPECT_TRUE(log.Contains("Test: 리더보드를 저장: 1"));
    SignIn();
    driver->Frames(5);
    EXPECT_TRUE(log.Contains("Test: 업적로드: Achievement_Secret"));
    EXPECT_TRUE(log.Contains("Test: 리더보드로드: LeaderboardId"));
    EXPECT_TRUE(log.Contains("Test: 업적을 저장: 비워짐"));
    for (const std::string& line : log.lines()) {
        // Only lines with this mark are checked; the test says nothing about the content of
        // others.
        if (line.find("Test: ") == std::string::npos) continue;
        EXPECT_EQ(line.find("4321"), std::string::npos) << line;
        EXPECT_EQ(line.find("987654"), std::string::npos) << line;
        EXPECT_EQ(line.find(",Set,"), std::string::npos) << line;
    }
}

TEST_F(GameServiceTest, AnUnansweredSignInFailsAfterAMinuteAndTheNextOneRuns) {
    {
        plugins::GameServices::Script script;
        script.signIn = plugins::Outcome::Never;
        plugins::GameServices::SetScript(script);
    }
    // On the iPhone a refusal is remembered, so this is where a timeout wrongly taken for one
    // would block later sign-ins.
    engine::Device::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    engine::LogCapture log;
    auto hung = std::make_shared<AuthResult>();
    runner->StartTask(pm().ProcessAuth(ServiceType::Google, hung));
    // One second short of the 60 second limit; the 1.5 seconds that follow take it to 60.5.
    driver->Seconds(59);
    EXPECT_TRUE(pm().isLoginProcessing());
    driver->Seconds(1.5);
    EXPECT_FALSE(pm().isLoginProcessing());
    EXPECT_FALSE(hung->IsSuccess);
    // A timeout is not a refusal, so the result does not carry that mark.
    EXPECT_FALSE(hung->IsGameCenterFail);
    EXPECT_TRUE(log.Contains("Tarkel: Authenticate Error: no answer in 60 s"));

    // Nothing was remembered of the hung attempt: Facebook and the game service sign in.
    auto facebook = std::make_shared<AuthResult>();
    runner->StartTask(pm().ProcessAuth(ServiceType::Facebook, facebook));
    EXPECT_TRUE(driver->Until([&] { return facebook->IsSuccess; }, 30));
    // An empty script lets the service answer again.
    plugins::GameServices::SetScript({});
    auto next = std::make_shared<AuthResult>();
    runner->StartTask(pm().ProcessAuth(ServiceType::Google, next));
    EXPECT_TRUE(driver->Until([&] { return next->IsSuccess; }, 30));
}

TEST_F(GameServiceTest, AnUnansweredAchievementLoadEndsAndTheQueuesAreReplayed) {
    // Queued while signed out, so there is something to replay once the sign-in is through.
    game().ReportLeaderboardScore("LeaderboardId", 700);
    {
        plugins::GameServices::Script script;
        // The sign-in itself is answered; the step after it, loading the achievement list, hangs.
        script.loadAchievements = plugins::Outcome::Never;
        plugins::GameServices::SetScript(script);
    }
    engine::LogCapture log;
    auto r = std::make_shared<AuthResult>();
    runner->StartTask(pm().ProcessAuth(ServiceType::Google, r));
    driver->Seconds(59);
    EXPECT_FALSE(r->IsSuccess);
    // The replay waits for the list as well, so no score has gone out at 59 seconds.
    EXPECT_TRUE(plugins::GameServices::reportedScores().empty());
    driver->Seconds(1.5);
    // Giving up on the list does not fail the sign-in; the error is logged and the replay goes
    // ahead.
    EXPECT_TRUE(r->IsSuccess);
    EXPECT_TRUE(log.Contains("Couldn't load achievement list with error = no answer in 60 s"));
    driver->Frames(3);
    EXPECT_EQ(plugins::GameServices::reportedScores(), (std::vector<std::pair<std::string, int64_t>>{{"LeaderboardId", 700}}));
    EXPECT_FALSE(pm().isLoginProcessing());
}

TEST_F(GameServiceTest, TheResumableViewsEndWithTheSignInAnswer) {
    struct Case {
        plugins::Outcome signIn;
        bool answer;
        // How often each view is expected to open: none after a failed sign-in, one after a good
        // one.
        int views;
    };
    for (const Case& c : {Case{plugins::Outcome::Failure, false, 0}, Case{plugins::Outcome::Success, true, 1}}) {
        SCOPED_TRACE(c.answer);
        // Clears the log and the counters, which would otherwise add up over the two cases.
        plugins::GameServices::Reset();
        plugins::GameServices::Script script;
        script.signIn = c.signIn;
        plugins::GameServices::SetScript(script);
        std::vector<bool> answers;
        // Shared by both views, so the answers do not show which came first. That is enough here,
        // as both must give the same one.
        const std::function<void(bool)> note = [&](bool ok) { answers.push_back(ok); };
        runner->StartTask(game().ProcessShowAchievementsUi(note));
        runner->StartTask(game().ProcessShowLeaderboardUi(note));
        ASSERT_TRUE(driver->Until([&] { return answers.size() == 2; }, 60));
        EXPECT_EQ(answers, (std::vector<bool>{c.answer, c.answer}));
        EXPECT_EQ(plugins::GameServices::log().Count("ShowAchievementsUI"), c.views);
        // The leaderboard view opens with a board id, while the achievements view has none.
        EXPECT_EQ(plugins::GameServices::log().Count("ShowLeaderboardUI LeaderboardId"), c.views);
        // The second view waited for the first one's sign-in instead of starting its own.
        EXPECT_EQ(plugins::GameServices::maxSignInsInFlight(), 1);
    }
}

}  // namespace

// The AdMob interstitial and rewarded video against the SDK stand-in, whose callbacks come from
// its own thread: results per scripted outcome, the time limits at time scale 0 and 1, the
// order of reward and close, the test-device gate, and what reaches the server log.
#include <thread>

#include "services/ads_fixture.hpp"
#include "plugins/android_bridge.hpp"
#include "services/admob_helper.hpp"
#include "services/admob_interstitial_ad.hpp"
#include "services/admob_reward_ad.hpp"

namespace ads_test {
namespace {

// Default place of ShowReward. It appears both in the raised events and in the server lines, so
// the expected texts are put together from it.
constexpr const char* kShop = "동영상 광고 - 상점";
using Fill = AdScript::Fill;
using Play = AdScript::Play;

class AdmobAdsTest : public AdsTest {
protected:
    // Tests that loop over cases call this again on the same fixture object, so old results must
    // go here.
    void SetUp() override {
        AdsTest::SetUp();
        results.clear();
    }
    // The cast result is used without a null check, so call this only after a start that put the
    // AdMob class behind RewardAd; the same holds for interstitial below.
    AdmobRewardAd& reward() { return *dynamic_cast<AdmobRewardAd*>(G::Ads().RewardAd()); }
    AdmobInterstitialAd& interstitial() { return *dynamic_cast<AdmobInterstitialAd*>(G::Ads().InterstitialAd()); }
    // Starts a rewarded show; its results are collected in results.
    void ShowReward(const std::string& place = kShop) {
        G::Ads().RewardAd()->Show([this](RewardAdResult r) { results.push_back(r); }, place);
    }
    std::vector<RewardAdResult> results;
};

TEST_F(AdmobAdsTest, EachScriptedVideoGivesOneResultTheRightEventsAndLogLines) {
    struct Case {
        const char* name;
        AdScript script;
        const char* result;
        std::vector<std::string> events;
        std::vector<std::string> lines;
    };
    const std::string filled = std::string("show 4 ") + kShop + " filled";
    // movie_s is sent once a show has its answer, filled or empty; movie_e follows only when the
    // reward is granted. A show therefore sends both, the first alone, or nothing.
    const std::string movieS = std::string("pay_ad||movie_s|") + kShop + "|1";
    const std::string movieE = std::string("pay_ad||movie_e|") + kShop + "|1";
    // The case that never opens is the odd one: an ad was loaded, yet there is no event and no
    // line, because the show is reported only when the video opens. A click raises an event here
    // but adds no server line.
    const Case cases[] = {
        {"watched", Script(Fill::Filled), "success", {filled, std::string("reward 4 ") + kShop}, {movieS, movieE}},
        {"closed early", Script(Fill::Filled, Play::ClosesEarly), "fail cancelled", {filled}, {movieS}},
        {"reward just after the close", Script(Fill::Filled, Play::CloseBeforeReward), "success",
         {filled, std::string("reward 4 ") + kShop}, {movieS, movieE}},
        {"clicked", Script(Fill::Filled, Play::Completes, true), "success",
         {filled, std::string("click 4 ") + kShop, std::string("reward 4 ") + kShop}, {movieS, movieE}},
        {"no fill", Script(Fill::NoFill), "fail", {std::string("show 4 ") + kShop + " empty"}, {movieS}},
        {"error", Script(Fill::Error), "fail", {std::string("show 4 ") + kShop + " empty"}, {movieS}},
        {"never opens", Script(Fill::Filled, Play::NeverOpens), "fail", {}, {}},
        {"never closes", Script(Fill::Filled, Play::NeverCloses), "fail cancelled", {filled}, {movieS}},
    };
    // Both scales expect the same table, so neither the time limits nor the short wait for a late
    // reward may depend on scaled time.
    for (float scale : {1.0f, 0.0f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at time scale " + std::to_string(scale));
            TearDown();
            SetUp();
            // Must come before Start, because starting already sends the first load and that load
            // takes the script.
            plugins::Admob::rewardScripts().Push(c.script);
            Start();
            engine::Time::SetTimeScale(scale);
            // The first load is still under way here, so each case also goes through a show that
            // waits for its ad.
            ShowReward();
            // Past both time limits: nothing more may come.
            Seconds(125);
            // Exactly one: none would mean a hanging show, two that a time limit and a callback
            // both answered.
            ASSERT_EQ(results.size(), 1u);
            EXPECT_EQ(Result(results[0]), c.result);
            EXPECT_EQ(events, c.events);
            EXPECT_EQ(sent(), c.lines);
            // Whatever happened, the next show is free to load.
            EXPECT_NE(reward().State, AdmobRewardAd::AdState::Showing);
        }
    }
}

TEST_F(AdmobAdsTest, ARewardLaterThanHalfASecondAfterTheCloseGrantsNothing) {
    AdScript late = Script(Fill::Filled, Play::CloseBeforeReward);
    // The grace time after a close is 0.5 s, so 0.8 s misses it. The script's unchanged delay
    // stays inside, which is why the same play succeeds in the table above.
    late.delaySeconds = 0.8;
    plugins::Admob::rewardScripts().Push(late);
    Start();
    ShowReward();
    // Covers the load, the video, the close and the late reward, so the reward has really arrived
    // and been ignored when the checks run.
    Seconds(5);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(Result(results[0]), "fail cancelled");
    EXPECT_EQ(sent(), std::vector<std::string>{std::string("pay_ad||movie_s|") + kShop + "|1"});
    // Only the start of each event is compared, so a reward for whatever place would be found.
    for (const auto& e : events) EXPECT_FALSE(e.starts_with("reward")) << e;
}

TEST_F(AdmobAdsTest, AShowAskedWhileAVideoIsOnScreenFailsAndTheFirstKeepsItsResult) {
    AdScript slow = Script(Fill::Filled);
    slow.delayFrames = 20;
    plugins::Admob::rewardScripts().Push(slow);
    Start();
    ShowReward("first");
    // Without this wait the second show could meet the ad while it is loading, which is a
    // different path.
    ASSERT_TRUE(Until([&] { return reward().State == AdmobRewardAd::AdState::Showing; }));
    std::optional<RewardAdResult> second;
    G::Ads().RewardAd()->Show([&](RewardAdResult r) { second = r; }, "second");
    // Checked without running a frame: the refusal comes from inside Show, before second could go
    // out of scope.
    EXPECT_EQ(Result(second), "fail");
    Seconds(3);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(Result(results[0]), "success");
    // The refused show must not reach the SDK at all, so only the first one is in the log.
    EXPECT_EQ(plugins::Admob::log().Count("RewardBasedVideoAd.Show"), 1);
}

TEST_F(AdmobAdsTest, AShowDuringTheFirstLoadWaitsForItAndSendsNoSecondRequest) {
    AdScript slow = Script(Fill::Filled);
    // Holds back both first loads, so the two shows below are asked before an ad is there.
    slow.delayFrames = 10;
    plugins::Admob::rewardScripts().Push(slow);
    plugins::Admob::interstitialScripts().Push(slow);
    Start();
    EXPECT_EQ(reward().State, AdmobRewardAd::AdState::Loading);
    ShowReward();
    bool shown = false;
    G::Ads().InterstitialAd()->Show("전면광고", [&](bool ok) { shown = ok; });
    // The two formats wait side by side: both shows were asked in the same frame and both must end
    // within these 3 seconds.
    Seconds(3);
    EXPECT_EQ(Result(results.at(0)), "success");
    EXPECT_TRUE(shown);
    // One request each at start-up, one more each for the next ad after the close.
    EXPECT_EQ(plugins::Admob::log().Count("RewardBasedVideoAd.LoadAd"), 2);
    EXPECT_EQ(plugins::Admob::log().Count("InterstitialAd.LoadAd"), 2);
}

TEST_F(AdmobAdsTest, CallbacksFromTheSdkThreadActAtTheNextDrainOfTheMainThread) {
    Start();
    ASSERT_EQ(reward().State, AdmobRewardAd::AdState::Loading);
    driver->Frame();  // the stand-in answers: the callback goes to the SDK's thread
    // Waits until the SDK thread has delivered its callback. Without this the next check could
    // pass merely because the callback had not run yet, and the test would prove nothing.
    ASSERT_TRUE(plugins::Admob::JoinCallbacks());
    EXPECT_EQ(reward().State, AdmobRewardAd::AdState::Loading) << "nothing changes off the main thread";
    // This frame runs what the callback posted, and only now may the state change.
    driver->Frame();
    EXPECT_EQ(reward().State, AdmobRewardAd::AdState::Loaded);
}

TEST_F(AdmobAdsTest, PostedCallbacksOfAnAdThatIsGoneAreDropped) {
    AdScript slow = Script(Fill::Filled);
    slow.delayFrames = 3;
    plugins::Admob::rewardScripts().Push(slow);
    Start();
    // The load was sent at the start and its answer takes 3 frames, so the object goes away while
    // a callback is still on its way to it.
    engine::SceneObject::Destroy(&G::Ads().object());
    Frames(8);  // the loaded callback arrives for an object that no longer exists
    // Shows that there was a load to answer. The real check is that the frames above run without
    // touching the destroyed object.
    EXPECT_TRUE(plugins::Admob::log().Contains("RewardBasedVideoAd.LoadAd"));
}

TEST_F(AdmobAdsTest, TheInterstitialClosesToShownAndAtOnceLoadsTheNext) {
    Start();
    // The show starts from an ad that is ready, so neither a wait nor an extra load disturbs the
    // count of 2 below.
    ASSERT_TRUE(Until([&] { return interstitial().IsAvailable(); }));
    std::optional<bool> shown;
    // The state is copied inside the callback, since a few frames later the next ad may have
    // loaded and Loading would be gone.
    std::optional<AdmobInterstitialAd::AdState> stateAtResult;
    G::Ads().InterstitialAd()->Show("전면광고 게임 종료", [&](bool ok) {
        shown = ok;
        stateAtResult = interstitial().State;
    });
    ASSERT_TRUE(Until([&] { return shown.has_value(); }));
    EXPECT_TRUE(*shown);
    EXPECT_EQ(stateAtResult, AdmobInterstitialAd::AdState::Loading) << "the next load started at the close";
    EXPECT_EQ(plugins::Admob::log().Count("InterstitialAd.LoadAd"), 2);
    EXPECT_EQ(events, std::vector<std::string>{"show 3 전면광고 게임 종료 filled"});
    EXPECT_TRUE(sent().empty()) << "interstitial shows are not logged";
}

TEST_F(AdmobAdsTest, AnInterstitialThatNeverOpensOrNeverClosesEndsByItself) {
    struct Case {
        Play play;
        bool shown;
    };
    for (float scale : {1.0f, 0.0f})
        for (Case c : {Case{Play::NeverOpens, false}, Case{Play::NeverCloses, true}}) {
            // Packs both loop values into one number: the play's enum value times 10, plus the
            // scale as 0 or 1.
            SCOPED_TRACE(int(c.play) * 10 + int(scale));
            TearDown();
            SetUp();
            plugins::Admob::interstitialScripts().Push(Script(Fill::Filled, c.play));
            Start();
            engine::Time::SetTimeScale(scale);
            std::optional<bool> shown;
            G::Ads().InterstitialAd()->Show("전면광고", [&](bool ok) { shown = ok; });
            // Brackets the time limits from both sides. Nothing may have come after 9 s, or 119 s
            // for the ad that never closes; 2 s later the result must be there. An ad that opened
            // counts as shown even when its close never comes.
            Seconds(c.play == Play::NeverOpens ? 9 : 119);
            EXPECT_FALSE(shown.has_value());
            Seconds(2);
            ASSERT_TRUE(shown.has_value());
            EXPECT_EQ(*shown, c.shown);
            // The next show loads a fresh ad.
            shown.reset();
            // Only one script was queued and the first ad used it, so this show gets an ad that
            // plays normally. The result was emptied first, or the wait below would end at once on
            // the old one.
            G::Ads().InterstitialAd()->Show("전면광고", [&](bool ok) { shown = ok; });
            ASSERT_TRUE(Until([&] { return shown.has_value(); }));
            EXPECT_TRUE(*shown);
        }
}

TEST_F(AdmobAdsTest, ARefusedDeviceInATestBuildLoadsNothingButPublicBuildsLoadAnywhere) {
    // Set before the start because the device is checked before the first load. This id leads to a
    // device id that is not in the shipped list.
    plugins::AndroidBridge::SetAndroidId("0123456789abcdef");
    std::vector<std::string> logs;
    // Collects every log line, so the test can look both for the expected message and for the raw
    // id, which must not appear in any of them.
    const int sink = engine::Log::AddSink([&](engine::LogLevel, const std::string& t) { logs.push_back(t); });
    Start();
    EXPECT_EQ(reward().State, AdmobRewardAd::AdState::FailedToLoad);
    EXPECT_EQ(interstitial().State, AdmobInterstitialAd::AdState::FailedToLoad);
    const std::string id = AdmobHelper::GetAdmobDeviceId();
    // Written out as a literal, so a change in how the device id is derived fails here instead of
    // quietly locking out the listed phones.
    EXPECT_EQ(id, "4032AF8D61035123906E58E067140CC5");
    EXPECT_NE(std::find(logs.begin(), logs.end(), "AdmobTestDeviceId not registered: " + id), logs.end());
    for (const auto& l : logs) EXPECT_EQ(l.find("0123456789abcdef"), std::string::npos) << "the android_id is never logged";
    ShowReward();
    // A refused load ends the show within a few frames rather than at a time limit. It is still
    // reported as an empty show and still sends its movie_s line.
    Frames(3);
    EXPECT_EQ(Result(results.at(0)), "fail");
    EXPECT_EQ(events, std::vector<std::string>{std::string("show 4 ") + kShop + " empty"});
    EXPECT_EQ(sent(), std::vector<std::string>{std::string("pay_ad||movie_s|") + kShop + "|1"});
    EXPECT_FALSE(plugins::Admob::log().Contains("LoadAd"));
    // The sink writes into the local logs vector, so it must be removed before that goes out of
    // scope.
    engine::Log::RemoveSink(sink);

    TearDown();
    SetUp();
    plugins::AndroidBridge::SetAndroidId("0123456789abcdef");
    // The same refused phone in a build that is not a debug build: the device check no longer
    // applies and the first load goes out.
    engine::Device::SetDebugBuild(false);
    Start();
    EXPECT_EQ(reward().State, AdmobRewardAd::AdState::Loading);
}

TEST_F(AdmobAdsTest, TheShippedTestDeviceListHoldsTheStandInPhone) {
    Start();
    EXPECT_EQ(AdmobHelper::TestDeviceIds, std::vector<std::string>{AdmobHelper::GetAdmobDeviceId()});
    EXPECT_TRUE(AdmobHelper::CheckAdmobTestDevice());
    struct Case {
        const char* text;
        std::vector<std::string> ids;
    };
    // The first line is a header and is skipped; from each later line the third field is taken. In
    // the fourth case "a,b" has too few fields and the blank line none, so both are passed over,
    // and "extra" is ignored, leaving ID1 and ID2. Spaces are kept as they are.
    const Case cases[] = {
        {"name,model,id\r\n", {}},
        {"name,model,id", {}},
        {"", {}},
        {"h\r\na,b,ID1\r\na,b\r\na,b,ID2,extra\r\n\r\n", {"ID1", "ID2"}},
        {"h\r\na,b, spaced \r\n", {" spaced "}},
        {"h\na,b,ID1\n", {}},  // lines end with CR LF: this is one header line
    };
    for (const Case& c : cases) {
        // Each call replaces the list; otherwise ID1 and ID2 would still be there in the next
        // case.
        AdmobHelper::ParseTestDeviceIds(c.text);
        EXPECT_EQ(AdmobHelper::TestDeviceIds, c.ids) << c.text;
    }
}

TEST_F(AdmobAdsTest, TheTestRewardAdShowsWhatIsLoadedAndDoesNotReloadAfterTheClose) {
    // The bundle id decides which rewarded class is created, so the changed settings must be in
    // place before Start.
    OwnSettings("BuildSettings", app_test::WithField(app_test::ShippedText("BuildSettings"), "AndroidBundleId",
                                                     "\"com.morvane.tarkel.sample\""));
    Start();
    auto* test = dynamic_cast<TestRewardAd*>(G::Ads().RewardAd());
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->State, AdmobRewardAd::AdState::Initialized) << "no load at start";
    // This class does not load by itself, so the test has to ask, and the show below uses exactly
    // this ad.
    G::Ads().RewardAd()->Load();
    ASSERT_TRUE(Until([&] { return test->IsAvailable(); }));
    // Changing the type after the load does not touch the ad already loaded: the mediation ad is
    // the one shown, and no AdColony unit is requested.
    test->SetAdType(TestRewardAd::AdType::AdColony);
    ShowReward();
    Seconds(2);
    EXPECT_EQ(Result(results.at(0)), "success");
    EXPECT_EQ(plugins::Admob::log().Count("LoadAd volley-admob-reward-mediation"), 1);
    EXPECT_FALSE(plugins::Admob::log().Contains("volley-admob-reward-adcolony"));
    EXPECT_EQ(test->State, AdmobRewardAd::AdState::Rewarded) << "no load after the close";
}

TEST_F(AdmobAdsTest, TheResultMessageShowsTheRewardOrWhyNot) {
    struct Case {
        int publisher;
        bool success, cancelled;
        int star;
        const char* text;
    };
    // A success without stars gives the short text. A failure depends on the publisher only when
    // it was not cancelled: 7 and 8 then say that the ads have run out, while 3 says that the
    // viewing failed, as a cancelled play does for 7 too.
    const Case cases[] = {
        {3, true, false, 0, "성공"},
        {3, true, false, 5, "리워드 동영상 광고\r\n보상: ★5"},
        {3, false, true, 5, "리워드 동영상 광고\r\n시청 실패"},
        {7, false, true, 5, "리워드 동영상 광고\r\n시청 실패"},
        {3, false, false, 5, "리워드 동영상 광고\r\n시청 실패"},
        {7, false, false, 5, "광고가 모두 소진되었습니다."},
        {8, false, false, 0, "광고가 모두 소진되었습니다."},
    };
    for (const Case& c : cases) {
        // The publisher must be set between Reset and Init. No ads are started, because the
        // message needs only the result and the settings.
        G::Reset();
        Publisher(c.publisher);
        G::Init();
        EXPECT_EQ(RewardAdResult(c.success, c.cancelled).GetAdResultMessage(c.star), c.text) << c.publisher;
    }
}

}  // namespace
}  // namespace ads_test

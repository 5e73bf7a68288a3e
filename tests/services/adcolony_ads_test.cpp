// The AdColony wrapper and its two interfaces against the network stand-in (publisher 7): what
// a play raises and reports per scripted answer, zones that cannot serve, answers of another
// zone, expiry, and the waits that end by themselves at time scale 0 and 1.
#include "services/ads_fixture.hpp"
#include "services/custom_adcolony_ad.hpp"

namespace ads_test {
namespace {

using Fill = AdScript::Fill;
using Play = AdScript::Play;
// The tests build their expected events from this text, so the Korean bytes must come back from
// Show unchanged.
constexpr const char* kPlace = "리워드 동영상 광고 이어하기";

class AdColonyAdsTest : public AdsTest {
protected:
    // Several tests call TearDown and SetUp by hand to run many cases in one body. The fixture
    // object survives that, so results has to be emptied here or a case would count the answers of
    // the one before.
    void SetUp() override {
        AdsTest::SetUp();
        results.clear();
    }
    // The publisher is set before Start because the ad classes behind RewardAd and InterstitialAd
    // are already in place once Start returns.
    void StartAdColony() {
        Publisher(7);
        Start();
    }
    CustomAdColonyAd& wrapper() { return *G::Ads().AdColonyAd(); }
    // Results are appended, not overwritten, so a play that answers twice shows up as a size of 2.
    // The callback holds the fixture's address and must not outlive it.
    void ShowReward() {
        G::Ads().RewardAd()->Show([this](RewardAdResult r) { results.push_back(r); }, kPlace);
    }
    std::vector<RewardAdResult> results;
};

TEST_F(AdColonyAdsTest, APhoneOfPublisherSevenPlaysAdColonyAndNoAdmob) {
    StartAdColony();
    EXPECT_NE(dynamic_cast<AdColonyRewardAd*>(G::Ads().RewardAd()), nullptr);
    EXPECT_NE(dynamic_cast<AdColonyInterstitialAd*>(G::Ads().InterstitialAd()), nullptr);
    EXPECT_FALSE(G::Ads().BannerAd()->IsInitialized);
    EXPECT_FALSE(plugins::Admob::log().Contains("Initialize"));
    EXPECT_TRUE(wrapper().IsInitialized());
    // Configure has to be the very first call to the plugin. With nobody logged in the user is the
    // word Unknown, not an empty text.
    EXPECT_EQ(plugins::AdColony::log().calls().at(0),
              "Configure volley-adcolony-app user=Unknown zones=volley-adcolony-interstitial,volley-adcolony-reward");

    // A logged-in player is the network's user.
    TearDown();
    // The network gets its user while starting, so the login id must be set between SetUp and the
    // start; setting it later would not reach the options checked here.
    SetUp();
    Net_ST::I().Setm_LoginId("u-42");
    StartAdColony();
    EXPECT_EQ(plugins::AdColony::lastOptions().UserId, "u-42");
}

TEST_F(AdColonyAdsTest, EachScriptedPlayGivesOneResultAndItsEvents) {
    struct Case {
        const char* name;
        AdScript script;
        const char* result;
        std::vector<std::string> events;
        size_t lines;
    };
    const std::string filled = std::string("show 7 ") + kPlace + " filled";
    const std::string rewarded = std::string("reward 7 ") + kPlace;
    // The reward event does arrive in this case, but says the reward failed. That must count as a
    // cancelled play and raise no reward event.
    AdScript refused = Script(Fill::Filled);
    refused.rewardSuccess = false;
    AdScript expiring = Script(Fill::Filled);
    expiring.expires = true;
    // The last number is the count of server lines. A watched play sends 2, one for the show and
    // one for the reward; a click adds a third, and so does the second show after an expiry. "fail
    // cancelled" is for ads that got on screen without earning a reward, plain "fail" for those
    // that were never seen.
    const Case cases[] = {
        {"watched", Script(Fill::Filled), "success", {filled, rewarded}, 2},
        {"clicked", Script(Fill::Filled, Play::Completes, true), "success",
         {filled, std::string("click 6 ") + kPlace, rewarded}, 3},
        {"reward false", refused, "fail cancelled", {filled}, 1},
        {"closed without a reward event", Script(Fill::Filled, Play::ClosesEarly), "fail cancelled", {filled}, 1},
        {"reward just after the close", Script(Fill::Filled, Play::CloseBeforeReward), "success", {filled, rewarded}, 2},
        {"no fill", Script(Fill::NoFill), "fail", {std::string("show 7 ") + kPlace + " empty"}, 1},
        {"never answered", Script(Fill::Never), "fail", {std::string("show 7 ") + kPlace + " empty"}, 1},
        {"never opens", Script(Fill::Filled, Play::NeverOpens), "fail", {filled}, 1},
        {"never closes", Script(Fill::Filled, Play::NeverCloses), "fail cancelled", {filled}, 1},
        {"expires and is asked again", expiring, "success", {filled, filled, rewarded}, 3},
    };
    // Scale 0 is a paused game. The waits inside a play must still run out there, or the cases
    // that never answer, open or close would hang.
    for (float scale : {1.0f, 0.0f})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at time scale " + std::to_string(scale));
            TearDown();
            SetUp();
            plugins::AdColony::scripts().Push(c.script);
            StartAdColony();
            engine::Time::SetTimeScale(scale);
            ShowReward();
            // The play counts as running from the moment of Show, even for a request that will get
            // no ad, because no frame has passed yet to bring the answer.
            EXPECT_TRUE(G::Ads().RewardAd()->IsPlaying());
            // Long enough for the longest wait, that of an ad that never closes, so a late second
            // result would be caught by the size check too.
            Seconds(135);
            // Stops the test here when there is no result, since results[0] is read next.
            ASSERT_EQ(results.size(), 1u);
            EXPECT_EQ(Result(results[0]), c.result);
            EXPECT_EQ(events, c.events);
            EXPECT_EQ(sent().size(), c.lines);
            EXPECT_FALSE(G::Ads().RewardAd()->IsPlaying());
        }
}

TEST_F(AdColonyAdsTest, AZoneThatCannotServeFailsAtOnceWithoutARequest) {
    struct Case {
        const char* name;
        // Runs after the start, so the wrapper is already configured with good zones and only the
        // check made at play time can notice the change.
        std::function<void(CustomAdColonyAd&)> spoil;
    };
    const Case cases[] = {
        {"disabled", [](CustomAdColonyAd& w) { plugins::AdColony::SetZoneEnabled(w.RewardZoneId, false); }},
        {"unknown to the network", [](CustomAdColonyAd& w) { w.RewardZoneId = "no-such-zone"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        StartAdColony();
        c.spoil(wrapper());
        ShowReward();
        // No frame runs between Show and this line, so the result must have come from inside the
        // Show call.
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(Result(results[0]), "fail");
        EXPECT_EQ(events, std::vector<std::string>{std::string("show 7 ") + kPlace + " empty"});
        // Rewarded zones are asked for through the same plugin call as interstitials, so this name
        // covers the rewarded request.
        EXPECT_FALSE(plugins::AdColony::log().Contains("RequestInterstitialAd"));
        EXPECT_FALSE(G::Ads().RewardAd()->IsPlaying());
    }
}

TEST_F(AdColonyAdsTest, WithoutAdColonyEveryPlayFailsAtOnce) {
    Publisher(0);
    Start();
    CustomAdColonyAd& w = wrapper();
    // Calling Init by hand must change nothing for a publisher without AdColony: the wrapper stays
    // uninitialized and, as the last check shows, the plugin is not touched.
    w.Init();
    EXPECT_FALSE(w.IsInitialized());
    EXPECT_FALSE(w.IsAvailable(w.RewardZoneId));
    EXPECT_FALSE(w.IsReady(w.RewardZoneId));
    // The wrapper's play is started directly rather than through RewardAd, and must end before
    // StartTask returns. The event still says 7 under publisher 0, so that number does not follow
    // the publisher.
    G::Ads().StartTask(w.ProcessPlayRewardAd(kPlace, [this](RewardAdResult r) { results.push_back(r); }));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(Result(results[0]), "fail");
    EXPECT_EQ(events, std::vector<std::string>{std::string("show 7 ") + kPlace + " empty"});
    EXPECT_TRUE(plugins::AdColony::log().calls().empty());
}

TEST_F(AdColonyAdsTest, APlayTakesOnlyTheAnswerOfItsOwnZone) {
    plugins::AdColony::scripts().Push(Script(Fill::Never));
    StartAdColony();
    ShowReward();
    // Lets the play send its request and begin waiting before the stray answers come in.
    Frames(2);
    // An answer for the interstitial zone arrives while the rewarded play waits.
    auto other = std::make_shared<plugins::AdColony::InterstitialAd>(
        plugins::AdColony::InterstitialAd{wrapper().InterstitialZoneId, "stray"});
    plugins::AdColony::events().OnRequestInterstitial(other);
    // After the stray ad comes a stray failure. The first must not be shown by the waiting play,
    // and the second must not end it.
    plugins::AdColony::events().OnRequestInterstitialFailedWithZone(wrapper().InterstitialZoneId);
    Frames(2);
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(plugins::AdColony::log().Contains("ShowAd"));
    // A stray reward grants nothing either.
    plugins::AdColony::events().OnRewardGranted(wrapper().InterstitialZoneId, true, "coins", 1);
    // The play's own request is never answered, so only its time limit can end it, and that must
    // fall within these 11 seconds.
    Seconds(11);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(Result(results[0]), "fail");
    EXPECT_EQ(events, std::vector<std::string>{std::string("show 7 ") + kPlace + " empty"});
}

TEST_F(AdColonyAdsTest, TheInterstitialReportsShownAfterItsCloseAndItsClickIsLogged) {
    plugins::AdColony::scripts().Push(Script(Fill::Filled, Play::Completes, true));
    StartAdColony();
    bool loaded = false;
    G::Ads().InterstitialAd()->Load([&] { loaded = true; });
    EXPECT_TRUE(loaded) << "nothing is preloaded: the action comes at once";
    // Empty means the callback has not come yet, which a plain bool could not tell apart from a
    // result of false.
    std::optional<bool> shown;
    G::Ads().InterstitialAd()->Show("전면광고", [&](bool ok) { shown = ok; });
    EXPECT_TRUE(G::Ads().InterstitialAd()->IsPlaying());
    ASSERT_TRUE(Until([&] { return shown.has_value(); }));
    EXPECT_TRUE(*shown);
    EXPECT_EQ(events, (std::vector<std::string>{"show 6 전면광고 filled", "click 6 전면광고"}));
    // The single line belongs to the click. The filled show raises an event but sends nothing to
    // the server.
    EXPECT_EQ(sent(), std::vector<std::string>{"pay_ad||full|전면광고|1"});
}

}  // namespace
}  // namespace ads_test

// The game-side ad facade: the continue's rewarded video behind the loading overlay, its
// callbacks held weakly, the interstitial requests, the platforms without ads, and the results
// of its confirmation popups.
#include "services/ad_manager.hpp"
#include "services/ads_fixture.hpp"

namespace ads_test {
namespace {

using Fill = AdScript::Fill;
using Play = AdScript::Play;

// Counts the two outcomes of a continue's video, so a test can tell one callback from none, from
// both, or from the same one twice.
class ADManagerTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        // The counters go back to zero here because the case loop below calls SetUp again on the
        // same fixture object, where the member initialisers do not run a second time.
        success = failure = 0;
    }
    // A continue screen asking for the video.
    engine::SceneObject* ContinueScreen() { return engine::SceneObject::Create("PopupContinue"); }
    // The screen's transform goes along with the callbacks and decides whether they may still run;
    // the lambdas themselves capture only the fixture, which outlives the screen.
    void Ask(engine::SceneObject* screen) {
        ADManager::Instance()->RewardVideoAd(&screen->transform(), [this] { ++success; }, [this] { ++failure; }, "이어하기");
    }
    static bool OverlayShown() { return engine::SceneObject::Find("PopupLoading") != nullptr; }
    int success = 0, failure = 0;
};

TEST_F(ADManagerTest, AContinueGetsOneCallbackAndTheOverlayGoes) {
    struct Case {
        const char* name;
        AdScript script;
        int success, failure;
    };
    const Case cases[] = {
        {"rewarded", Script(Fill::Filled), 1, 0},
        {"closed before the reward", Script(Fill::Filled, Play::ClosesEarly), 0, 1},
        {"no video", Script(Fill::NoFill), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh world inside one test. GoogleTest has already run SetUp and will
        // run TearDown at the end, so tearing down first keeps the calls paired.
        TearDown();
        SetUp();
        plugins::Admob::rewardScripts().Push(c.script);
        Start();
        Ask(ContinueScreen());
        EXPECT_TRUE(ADManager::Instance()->AdShow);
        Frame();
        EXPECT_TRUE(OverlayShown());
        Seconds(3);
        EXPECT_EQ(success, c.success);
        EXPECT_EQ(failure, c.failure);
        EXPECT_FALSE(OverlayShown());
        // The record is expected in all three cases, even with no video to show, so it does not
        // depend on the outcome.
        EXPECT_TRUE(sent().at(0).starts_with("pay_ad||movie_s|리워드 동영상 광고 이어하기|1"));
    }
}

TEST_F(ADManagerTest, AContinueScreenGoneBeforeTheResultIsNeverCalled) {
    AdScript slow = Script(Fill::Filled);
    // Ten frames of delay leave room to destroy the screen after a single frame, before the result
    // arrives.
    slow.delayFrames = 10;
    plugins::Admob::rewardScripts().Push(slow);
    Start();
    engine::SceneObject* screen = ContinueScreen();
    Ask(screen);
    Frame();
    engine::SceneObject::Destroy(screen);
    Seconds(3);
    // Neither counter ever goes down, so a sum of zero means that neither callback ran.
    EXPECT_EQ(success + failure, 0);
    EXPECT_FALSE(OverlayShown());

    // A callback bound to a component that is gone is not called either.
    auto* owner = engine::SceneObject::Create("Owner")->AddComponent<engine::Component>();
    int bound = 0;
    VideoCallback callback(owner, [&] { ++bound; });
    engine::SceneObject::Destroy(&owner->object());
    Frame();
    callback();
    EXPECT_EQ(bound, 0);
}

TEST_F(ADManagerTest, PlatformsWithoutAdsAnswerAtOnce) {
    engine::Device::SetPlatform(engine::RuntimePlatform::LinuxEditor);
    Start();
    ADManager& m = *ADManager::Instance();
    m.IntersitialAd("게임 종료");
    EXPECT_FALSE(m.AdShow) << "no interstitial off phones";
    Ask(ContinueScreen());
    // No frame runs between the request and this check, so the answer has to come within the call.
    EXPECT_EQ(success, 1) << "the editor succeeds at once";
    EXPECT_FALSE(OverlayShown());

    // Off phones the shop and the menu meet a rewarded video that fails at once, with no record.
    BaseRewardAd* none = G::Ads().RewardAd();
    ASSERT_NE(none, nullptr);
    // Stays empty until the callback runs, which keeps "no answer" apart from a failure.
    std::optional<RewardAdResult> result;
    none->Show([&](RewardAdResult r) { result = r; }, "동영상 광고 - 상점");
    EXPECT_EQ(Result(result), "fail");
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(sent().empty());
}

TEST_F(ADManagerTest, AnInterstitialRequestIsMarkedAndShownUnderItsPlace) {
    Start();
    ADManager& m = *ADManager::Instance();
    m.IntersitialAd("게임 종료");
    EXPECT_TRUE(m.AdShow);
    ASSERT_TRUE(Until([&] { return !events.empty(); }));
    // The place passed in, "게임 종료", comes out behind the prefix "전면광고 ".
    EXPECT_EQ(events[0], "show 3 전면광고 게임 종료 filled");

    // Switched off: the empty interstitial, no event.
    events.clear();
    G::Ads().SetInterstitialAdEnabled(false);
    m.IntersitialAd("백그라운드 복귀");
    // Time for a late event to turn up before the list is checked.
    Seconds(2);
    EXPECT_TRUE(events.empty());
}

TEST_F(ADManagerTest, TheQuitResultQuitsWhateverFollowsItsBar) {
    Start();
    ADManager& m = *ADManager::Instance();
    // This cancel result starts with the same text as the quit result "ok_게임종료", so matching by
    // prefix alone would quit here.
    m.CallBack("ok_게임종료취소");
    m.CallBack("ok_홈으로");
    EXPECT_FALSE(engine::Application::isQuitting());
    auto* panel = engine::SceneObject::Create("PausePanel");
    m.PausePopup(&panel->transform(), &engine::SceneObject::Create("Popups")->transform());
    m.CallBack("ok_일시정지취소");
    EXPECT_FALSE(panel->activeSelf());
    // Only the part before the bar selects the action: "ok_게임종료|x" acts as "ok_게임종료".
    m.CallBack("ok_게임종료|x");
    EXPECT_TRUE(engine::Application::isQuitting());
}

}  // namespace
}  // namespace ads_test

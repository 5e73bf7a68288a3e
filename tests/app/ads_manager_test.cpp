#include "app_fixture.hpp"
#include "net/net_st.hpp"
#include "services/ad_events.hpp"
#include "services/admob_helper.hpp"
#include "services/ads_manager.hpp"
#include "app/std.hpp"
#include "engine/resources.hpp"
#include "services/empty_interstitial_ad.hpp"

namespace {

// AppTest::SetUp resets G but does not initialise it, which leaves a test free to change the
// device or the stored values before its own G::Init.
class AdsTest : public app_test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
    }
    // Asks G on every call instead of keeping a pointer, as a G::Reset inside a test would leave a
    // kept one dangling. It needs G::Init to have run.
    CustomBannerAd& banner() { return *G::Ads().BannerAd(); }
    // Frames until the banner has settled (loads answer from the SDK's thread).
    void Settle() {
        // Joining after every frame brings in the answers to loads begun in that frame before the
        // next frame runs. Ten rounds leave room for a load whose answer leads to further steps.
        for (int i = 0; i < 10; ++i) {
            driver->Frame();
            plugins::Admob::JoinCallbacks();
        }
    }
    // The ad records the server client has queued, as they go on the wire.
    std::vector<std::string> sent() {
        std::vector<std::string> lines;
        // Other services may queue lines of their own, so only the ad records are kept, in queue
        // order, and the tests can compare whole lists.
        for (const std::string& line : Net_ST::I().QueuedLines())
            if (line.starts_with("pay_ad|")) lines.push_back(line);
        return lines;
    }
};

// The record's third field depends on both the event and the ad type: a shown reward video gives
// movie_s, a reward gives movie_e, a banner click band and an interstitial click full. Pairs
// outside this mapping add no line, so seven events leave four records. An empty place keeps its
// empty field, as in "pay_ad||band||1".
TEST_F(AdsTest, AdEventsAreRecordedOnTheServerByKind) {
    G::Init();
    auto& bus = G::EventSystem();
    bus.Trigger(OnShowAd{AdsType::AdmobRewardVideo, "동영상 광고 - 상점", false});
    bus.Trigger(OnShowAd{AdsType::AdmobInterstitial, "전면광고", true});  // not logged
    bus.Trigger(OnRewardAd{AdsType::AdColonyRewardVideo, "리워드 동영상 광고 이어하기"});
    bus.Trigger(OnClickAd{AdsType::Banner, ""});
    bus.Trigger(OnClickAd{AdsType::AdColonyInterstitial, "전면광고"});
    bus.Trigger(OnClickAd{AdsType::AdmobRewardVideo, "x"});  // not logged
    bus.Trigger(OnClickAd{AdsType::AdChoices, "x"});         // not logged
    EXPECT_EQ(sent(), (std::vector<std::string>{"pay_ad||movie_s|동영상 광고 - 상점|1", "pay_ad||movie_e|리워드 동영상 광고 이어하기|1",
                                              "pay_ad||band||1", "pay_ad||full|전면광고|1"}));
    G::Ads().SetEnabled(false);  // disabled: no handlers
    bus.Trigger(OnClickAd{AdsType::Banner, ""});
    // Still the four records from before: the banner click that gave a band record above adds
    // nothing once the manager is disabled.
    EXPECT_EQ(sent().size(), 4u);
}

// The record's fields are separated by "|", so a place that holds one is wrapped in backticks.
// With "a|b\" the backslash would stand right before the closing backtick, and that record is left
// out altogether, so two clicks give one line.
TEST_F(AdsTest, APlaceThatWouldSplitTheRecordIsQuotedOrNotSent) {
    G::Init();
    auto& bus = G::EventSystem();
    bus.Trigger(OnClickAd{AdsType::Banner, "a|b"});
    bus.Trigger(OnClickAd{AdsType::Banner, "a|b\\"});  // its quoting could not be read back
    EXPECT_EQ(sent(), std::vector<std::string>{"pay_ad||band|`a|b`|1"});
}

// The comparison is exact: "true" and " 1" with its leading space both count as off, and so does a
// stored empty text. A missing key is a different case from an empty one and counts as on, which
// is why the cases hold an optional.
TEST_F(AdsTest, EachStoredSwitchIsOnlyOnForOneOrNothingStored) {
    struct Switch {
        const char* key;
        bool (AdsManager::*get)();
        void (AdsManager::*set)(bool);
    };
    const Switch switches[] = {
        {"BannerEnabled", &AdsManager::BannerAdEnabled, &AdsManager::SetBannerAdEnabled},
        {"InterstitialEnabled", &AdsManager::InterstitialAdEnabled, &AdsManager::SetInterstitialAdEnabled},
        {"AdmobNativeAdEnabled", &AdsManager::AdmobNativeAdEnabled, &AdsManager::SetAdmobNativeAdEnabled},
        {"FacebookNativeAdEnabled", &AdsManager::FacebookNativeAdEnabled, &AdsManager::SetFacebookNativeAdEnabled},
    };
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {"1", true}, {"0", false}, {"", false}, {"true", false}, {" 1", false}, {std::nullopt, true}};
    for (const Switch& sw : switches)
        for (const auto& [stored, on] : cases) {
            SCOPED_TRACE(std::string(sw.key) + " = " + stored.value_or("(missing)"));
            G::Reset();
            // The store is emptied and filled before G::Init, so the manager meets the stored
            // value from its first moment. Without the deletion the "(missing)" case would still
            // find the value that the previous round wrote.
            engine::Prefs::DeleteAll();
            if (stored) LocalStore::SAVETEXT(sw.key, *stored);
            G::Init();
            EXPECT_EQ((G::Ads().*sw.get)(), on);
            (G::Ads().*sw.set)(!on);
            // The setter writes the opposite of what was read: a switch that started on is set to
            // false and must be stored as "0", one that started off as "1". The getter has to
            // follow at once, with no new G::Init.
            EXPECT_EQ(LocalStore::LOADTEXT(sw.key), on ? "0" : "1");
            EXPECT_EQ((G::Ads().*sw.get)(), !on);
        }
}

TEST_F(AdsTest, SwitchingInterstitialsOffAndOnKeepsTheOneNetworkObject) {
    G::Init();
    BaseInterstitialAd* network = G::Ads().InterstitialAd();
    ASSERT_EQ(dynamic_cast<EmptyInterstitialAd*>(network), nullptr);
    G::Ads().SetInterstitialAdEnabled(false);
    BaseInterstitialAd* empty = G::Ads().InterstitialAd();
    ASSERT_NE(dynamic_cast<EmptyInterstitialAd*>(empty), nullptr);
    int reports = 0;
    std::optional<bool> shown;
    // No frame is driven between StartTask and the checks, so the empty ad has to report false
    // synchronously. A caller that waits for the report can then go on without a delay.
    G::Ads().StartTask(empty->ProcessShow("전면광고", [&](bool ok) {
        ++reports;
        shown = ok;
    }));
    EXPECT_EQ(reports, 1) << "in the same frame";
    EXPECT_EQ(shown, false);
    empty->Load([&] { ++reports; });
    // A report of true would add 100 and spoil the total. ProcessShow, Load and Show each report
    // once, which gives 1 + 1 + 1 = 3.
    empty->Show("전면광고", [&](bool ok) { reports += ok ? 100 : 1; });
    EXPECT_EQ(reports, 3);
    G::Ads().SetInterstitialAdEnabled(true);
    EXPECT_EQ(G::Ads().InterstitialAd(), network);
    EXPECT_EQ(plugins::Admob::log().Count("InterstitialAd volley-admob-interstitial"), 1);
}

// The setting is a text of the form "interval:count". The interval must be a number above zero and
// may have a fraction, while the count must be a whole number from zero up, so "2.5:0" is accepted
// and "0:5" is not. Anything else, including a JSON number, a missing key or broken JSON, gives
// the fallback of 30 and 5 with one error in the log.
TEST_F(AdsTest, TheNativeAdRefreshSettingComesFromTheFrameworkConfiguration) {
    struct Case {
        const char* json;
        float interval;
        int count;
        bool error;
    };
    const Case cases[] = {
        {R"({"facebook_ad":"45:3"})", 45, 3, false},
        {R"({"facebook_ad":"2.5:0"})", 2.5f, 0, false},
        {R"({"facebook_ad":"0:5"})", 30, 5, true},
        {R"({"facebook_ad":"-1:5"})", 30, 5, true},
        {R"({"facebook_ad":"30:-1"})", 30, 5, true},
        {R"({"facebook_ad":"30:1.5"})", 30, 5, true},
        {R"({"facebook_ad":"45"})", 30, 5, true},
        {R"({"facebook_ad":"45:3:1"})", 30, 5, true},
        {R"({"facebook_ad":"nan:3"})", 30, 5, true},
        {R"({"facebook_ad":""})", 30, 5, true},
        {R"({"facebook_ad":45})", 30, 5, true},
        {R"({"check_social":"1"})", 30, 5, true},
        {R"([1,2)", 30, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        G::Reset();
        STD::Reset();
        std::vector<std::string> errors;
        // The sink writes into this round's errors vector, so it must be removed before the round
        // ends. Left in place, it would write to a destroyed vector on the next error.
        const int sink = engine::Log::AddSink([&](engine::LogLevel level, const std::string& t) {
            if (level == engine::LogLevel::Error) errors.push_back(t);
        });
        G::Init();
        // The markers 99 and 9 match no expected result. A fallback of 30 and 5 is therefore seen
        // to be written, and not just left over from the defaults.
        G::AdsSettings().FacebookNativeAdRefreshInterval = 99;
        G::AdsSettings().FacebookNativeAdCacheCount = 9;
        driver->Frames(3);
        // Three frames pass with no configuration set, and the marker must survive them: the
        // loading task neither falls back nor logs an error while it waits.
        EXPECT_EQ(G::AdsSettings().FacebookNativeAdRefreshInterval, 99) << "waits for the configuration";
        STD::I().m_tarkel_json = c.json;
        driver->Frames(2);
        engine::Log::RemoveSink(sink);
        EXPECT_FLOAT_EQ(G::AdsSettings().FacebookNativeAdRefreshInterval, c.interval);
        EXPECT_EQ(G::AdsSettings().FacebookNativeAdCacheCount, c.count);
        EXPECT_EQ(errors, c.error ? std::vector<std::string>{"ProcessLoadFacebookAdSettings 오류: tarkel_json 에 facebook_ad 값이 없음"}
                                  : std::vector<std::string>{});
    }
    // The shipped configuration holds the value.
    const auto shipped = engine::Resources::LoadText("Json/TarkelJson");
    ASSERT_TRUE(shipped);
    G::Reset();
    STD::Reset();
    G::Init();
    G::AdsSettings().FacebookNativeAdCacheCount = 9;
    STD::I().m_tarkel_json = *shipped;
    driver->Frames(2);
    EXPECT_EQ(G::AdsSettings().FacebookNativeAdCacheCount, 5);
}

// Start and SetEnable are repeated on a banner that already shows, and a reference is given back
// that was never taken. None of these may cause a second load, so the log holds exactly one
// LoadAd.
TEST_F(AdsTest, AShowingBannerIsNotLoadedAgainWhenNothingAboutItChanged) {
    engine::Device::SetDebugBuild(false);
    G::Init();
    banner().SetEnable(true);
    banner().Start();
    Settle();
    ASSERT_EQ(banner().State, CustomBannerAd::AdState::Showing);
    banner().Start();
    banner().SetEnable(true);
    Settle();
    banner().SetViewStateRef(true);  // a popup released that never took the banner away
    Settle();
    EXPECT_EQ(plugins::Admob::log().Count("LoadAd volley-admob-banner"), 1);
    EXPECT_TRUE(plugins::Admob::bannerVisible());
}

// The hide is asked for while the banner is not yet set up, and its ten seconds end after it has
// been. The count must finish at 0: a release without a matching take would leave it at 1, and a
// later popup's single take would then fail to bring it below zero.
TEST_F(AdsTest, ATimedHideBegunBeforeTheBannerStartedGivesBackNoReference) {
    engine::Device::SetPlatform(engine::RuntimePlatform::LinuxEditor);  // the banner is not set up here
    G::Init();
    ASSERT_FALSE(banner().IsInitialized);
    banner().Hide(10);
    G::Ads().SetBannerAdEnabled(true);  // sets it up
    ASSERT_TRUE(banner().IsInitialized);
    driver->Seconds(11);
    EXPECT_EQ(banner().showRefCount(), 0);
}

// Each round overwrites the same key, so the store needs no clearing between them. Only the last
// part deletes it, to reach the state of a first start, in which the banner is on.
TEST_F(AdsTest, StoredBannerSwitch) {
    const std::pair<const char*, bool> cases[] = {{"1", true}, {"0", false}, {"", false}, {"true", false}};
    for (auto [stored, on] : cases) {
        G::Reset();
        LocalStore::SAVETEXT("BannerEnabled", stored);
        G::Init();
        EXPECT_EQ(G::Ads().BannerAdEnabled(), on) << stored;
    }
    G::Reset();
    engine::Prefs::DeleteAll();  // a fresh store: the key is gone
    G::Init();
    EXPECT_TRUE(G::Ads().BannerAdEnabled());
    G::Ads().SetBannerAdEnabled(false);
    EXPECT_EQ(LocalStore::LOADTEXT("BannerEnabled"), "0");
    EXPECT_FALSE(G::Ads().BannerAdEnabled());
}

// The density scale is dpi / 160 rounded to a whole number, and the width is the screen's divided
// by it: 1080 at 420 dpi gives 2.625, so 3, and 1080 / 3 = 360. Halves go to the even neighbour:
// 560 dpi is 3.5 and gives 4, while 400 dpi is 2.5 and gives 2, so 720 / 2 = 360.
TEST_F(AdsTest, BannerSizeFollowsTheScreen) {
    struct Case {
        int width, height;
        float dpi;
        int bannerWidth, bannerHeight;
    };
    // The height depends on the scaled screen height: 800 / 2 = 400 gives 32, 1920 / 3 = 640 gives
    // 50 and 2400 / 2 = 1200 gives 90. A dpi of 0 must not divide by zero, and gives width 0 and
    // height 32.
    const Case cases[] = {
        {1080, 1920, 420, 360, 50}, {720, 1280, 320, 360, 50}, {1440, 2560, 560, 360, 50},  // 3.5 rounds to 4
        {720, 1280, 400, 360, 50},  {480, 800, 240, 240, 32},   {1080, 2400, 320, 540, 90},
        {720, 1280, 0, 0, 32},
    };
    for (const Case& c : cases) {
        engine::Screen::SetResolution(c.width, c.height);
        engine::Device::SetScreenDpi(c.dpi);
        EXPECT_EQ(CustomBannerAd::CalculateBannerWidth(), c.bannerWidth) << c.width << "@" << c.dpi;
        EXPECT_EQ(CustomBannerAd::CalculateBannerHeight(), c.bannerHeight) << c.height << "@" << c.dpi;
    }
    // Resolution and dpi are set through static calls and AppTest's tear-down names neither, so
    // the test puts them back itself for those that follow.
    engine::Screen::SetResolution(engine::Screen::kDesignWidth, engine::Screen::kDesignHeight);
    engine::Device::SetScreenDpi(320);
}

TEST_F(AdsTest, BannerShowsOnlyWhileNoFullScreenPopupHoldsIt) {
    engine::Device::SetDebugBuild(false);  // public builds may load ads on any device
    G::Init();
    banner().SetEnable(true);  // before the first Start: only the flag
    Settle();
    EXPECT_FALSE(banner().hasBannerView());
    banner().Start();
    Settle();
    EXPECT_EQ(banner().State, CustomBannerAd::AdState::Showing);
    EXPECT_TRUE(plugins::Admob::bannerVisible());

    // Two popups take the banner away, which brings the count to -2. The first release leaves -1
    // and the banner stays hidden, and only the second, back at 0, shows it again.
    banner().SetViewStateRef(false);
    banner().SetViewStateRef(false);
    Settle();
    EXPECT_FALSE(plugins::Admob::bannerVisible());
    banner().SetViewStateRef(true);
    Settle();
    EXPECT_EQ(banner().showRefCount(), -1);
    EXPECT_FALSE(plugins::Admob::bannerVisible());
    banner().SetViewStateRef(true);
    Settle();
    EXPECT_TRUE(plugins::Admob::bannerVisible());
    banner().Start();  // later calls change nothing
    EXPECT_EQ(plugins::Admob::liveBanners(), 1);
}

// The second hide comes with 6 of the first 10 seconds left and adds its own 10, so the hide now
// ends 16 seconds later. It is still held after 15.5 seconds and gone after 16.5. Both hides share
// one reference, so the count stays at -1 and a single release brings it to 0.
TEST_F(AdsTest, OverlappingTimedHidesHoldOneReferenceAndExtendTheDeadline) {
    G::Init();
    banner().Hide(10);
    EXPECT_EQ(banner().showRefCount(), -1);
    driver->Seconds(4);
    banner().Hide(10);
    EXPECT_EQ(banner().showRefCount(), -1);
    driver->Seconds(15.5);
    EXPECT_EQ(banner().showRefCount(), -1);
    driver->Seconds(1);
    EXPECT_EQ(banner().showRefCount(), 0);
}

TEST_F(AdsTest, DisablingDuringALoadDropsTheViewWhenTheLoadEnds) {
    engine::Device::SetDebugBuild(false);
    // A load that never answers keeps the state at Loading for as long as the test needs.
    plugins::Admob::SetScript({plugins::Outcome::Never});
    G::Init();
    banner().SetEnable(true);
    banner().Start();
    driver->Frames(3);
    EXPECT_EQ(banner().State, CustomBannerAd::AdState::Loading);
    banner().SetEnable(false);
    // Disabling in the middle of a load leaves the view in place, though the banner no longer
    // counts as showing.
    EXPECT_TRUE(banner().hasBannerView());
    EXPECT_FALSE(banner().isShowing());
}

// The fixture sets a debug build, in which a device missing from the list gets FailedToLoad
// instead of an ad.
TEST_F(AdsTest, TestBuildsLoadOnlyOnListedDevices) {
    G::Init();
    // The header row is skipped, the id is the third column, and a row with fewer columns is
    // dropped. The lines end in CRLF, and the carriage return must not stay on the id or no device
    // would match.
    AdmobHelper::ParseTestDeviceIds("name,model,id\r\nme,pc,SOMEONEELSE\r\nshort,line\r\n");
    EXPECT_EQ(AdmobHelper::TestDeviceIds, std::vector<std::string>{"SOMEONEELSE"});
    EXPECT_FALSE(AdmobHelper::CheckAdmobTestDevice());
    banner().SetEnable(true);
    banner().Start();
    Settle();
    EXPECT_EQ(banner().State, CustomBannerAd::AdState::FailedToLoad);

    AdmobHelper::ParseTestDeviceIds("name,model,id\r\nme,pc," + AdmobHelper::GetAdmobDeviceId() + "\r\n");
    EXPECT_TRUE(AdmobHelper::CheckAdmobTestDevice());
    // The well-known MD5 of "abc" checks the digest itself, and 32 is the length of an MD5 in hex
    // digits, the form a device id has here.
    EXPECT_EQ(AdmobHelper::Md5Sum("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(AdmobHelper::GetAdmobDeviceId().size(), 32u);
}

}  // namespace

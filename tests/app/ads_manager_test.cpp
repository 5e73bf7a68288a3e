#include "app_fixture.hpp"
#include "net/net_st.hpp"
#include "services/ad_events.hpp"
#include "services/admob_helper.hpp"
#include "services/ads_manager.hpp"

namespace {

class AdsTest : public app_test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
    }
    CustomBannerAd& banner() { return *G::Ads().BannerAd(); }
    // Frames until the banner has settled (loads answer from the SDK's thread).
    void Settle() {
        for (int i = 0; i < 10; ++i) {
            driver->Frame();
            plugins::Admob::JoinCallbacks();
        }
    }
    // The ad records the server client has queued, as they go on the wire.
    std::vector<std::string> sent() {
        std::vector<std::string> lines;
        for (const std::string& line : Net_ST::I().QueuedLines())
            if (line.starts_with("pay_ad|")) lines.push_back(line);
        return lines;
    }
};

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
    EXPECT_EQ(sent().size(), 4u);
}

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

TEST_F(AdsTest, BannerSizeFollowsTheScreen) {
    struct Case {
        int width, height;
        float dpi;
        int bannerWidth, bannerHeight;
    };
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
    plugins::Admob::SetScript({plugins::Outcome::Never});
    G::Init();
    banner().SetEnable(true);
    banner().Start();
    driver->Frames(3);
    EXPECT_EQ(banner().State, CustomBannerAd::AdState::Loading);
    banner().SetEnable(false);
    EXPECT_TRUE(banner().hasBannerView());
    EXPECT_FALSE(banner().isShowing());
}

TEST_F(AdsTest, TestBuildsLoadOnlyOnListedDevices) {
    G::Init();
    AdmobHelper::ParseTestDeviceIds("name,model,id\r\nme,pc,SOMEONEELSE\r\nshort,line\r\n");
    EXPECT_EQ(AdmobHelper::TestDeviceIds, std::vector<std::string>{"SOMEONEELSE"});
    EXPECT_FALSE(AdmobHelper::CheckAdmobTestDevice());
    banner().SetEnable(true);
    banner().Start();
    Settle();
    EXPECT_EQ(banner().State, CustomBannerAd::AdState::FailedToLoad);

    AdmobHelper::ParseTestDeviceIds("name,model,id\r\nme,pc," + AdmobHelper::GetAdmobDeviceId() + "\r\n");
    EXPECT_TRUE(AdmobHelper::CheckAdmobTestDevice());
    EXPECT_EQ(AdmobHelper::Md5Sum("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(AdmobHelper::GetAdmobDeviceId().size(), 32u);
}

}  // namespace

// The developer scene as a person uses it: the real scene's buttons pressed one by one, with what
// each asked of the stand-ins and the dialog or toast it showed; the stored ad switches, the
// content file over the HTTP stub, the banner flag given back on leaving, the Public build's
// notice, a failed native view refreshed when the network returns, and captures in ko and en.
#include <cstdlib>
#include <filesystem>

#include "app/platform_manager.hpp"
#include "engine/device.hpp"
#include "engine/render/renderer.hpp"
#include "engine/world.hpp"
#include "plugins/admob_native.hpp"
#include "plugins/game_services.hpp"
#include "plugins/native_services.hpp"
#include "plugins/service_card.hpp"
#include "plugins/store_billing.hpp"
#include "services/admob_native_ad.hpp"
#include "services/ads_fixture.hpp"
#include "services/custom_banner_ad.hpp"
#include "services/game_service.hpp"
#include "services/main_test_scene.hpp"
#include "support/capture.hpp"
#include "support/image_server.hpp"
#include "ui/stm.hpp"
#include "widgets/button.hpp"
#include "widgets/label.hpp"

namespace ads_test {
namespace {

namespace fs = std::filesystem;
using plugins::GameServices;
using plugins::NativeServices;

class MainTestSceneTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        plugins::AdmobNative::Reset();
        // Needed before Open: the scene builds its service buttons only in a debug build, and the
        // Public build test below switches this flag off.
        engine::Device::SetDebugBuild(true);
    }
    void TearDown() override {
        // Ad callbacks are joined while the world still exists, so that none arrives after the
        // base fixture has taken it down.
        plugins::AdmobNative::JoinCallbacks();
        engine::Device::SetDebugBuild(true);
        // An empty override hands reachability back to the device; a value left here would carry
        // over into the next test.
        engine::Device::SetReachabilityOverride(std::nullopt);
        AdsTest::TearDown();
        plugins::AdmobNative::Reset();
    }
    // The scene as the menu's Test button opens it; the menu it goes back to is a bare one.
    MainTestScene* Open() {
        // Both scenes must be registered before the build, the menu because the back button goes
        // to it. The two frames let the new components start. The result is null when the scene
        // was built without its MainTestScene component, which the Public build test relies on.
        RegisterMainTestScene();
        engine::Scenes::Register("MainScene", [] { engine::SceneObject::Create("Menu"); });
        EXPECT_TRUE(engine::Scenes::BuildNow(MainTestScene::kSceneName));
        Start();
        Frames(2);
        return engine::SceneObject::FindObjectOfType<MainTestScene>();
    }
    // Null means either that there is no object of that name or that it carries no button, so a
    // test can also use this to show that a button is absent.
    static widgets::UIButton* ButtonNamed(const std::string& name) {
        engine::SceneObject* o = engine::SceneObject::Find(name);
        return o ? o->GetComponent<widgets::UIButton>() : nullptr;
    }
    // Calls the click handler directly, without touch input or hit testing. The ASSERT leaves only
    // this helper, so after a missing button the test itself goes on with the failure recorded.
    void Press(const std::string& name) {
        widgets::UIButton* b = ButtonNamed(name);
        ASSERT_TRUE(b) << name;
        b->OnClick();
    }
    // Joins title and message with " / ", the form the expected texts are written in. The record
    // keeps dialogs that were already answered, so this is the latest one shown and not
    // necessarily one still open.
    static std::string LastDialog() {
        const auto& alerts = NativeServices::alerts();
        return alerts.empty() ? "" : alerts.back().title + " / " + alerts.back().message;
    }
    static std::string LastToast() {
        const auto& toasts = NativeServices::toasts();
        return toasts.empty() ? "" : toasts.back().text;
    }
    // Here count is the total recorded so far, not the number still to come: after two dialogs a
    // caller waits for 3. The limit is real time, because downloads and sign-in do not keep pace
    // with the frames; false means that it ran out.
    bool UntilDialog(size_t count) {
        return driver->UntilReal([&] {
            Frame();
            return NativeServices::alerts().size() >= count;
        }, std::chrono::seconds(15));
    }
};

// Each row runs in a fresh fixture, so nothing stored, signed in or logged by one button can help
// the next one pass.
TEST_F(MainTestSceneTest, EveryButtonAnswersAsItsTableSays) {
    // The strings are compared whole, including spaces: an empty input leaves two spaces after the
    // slash in the unreadable-value dialog.
    struct Case {
        const char* input;   // typed into the achievement input first (null: left alone)
        bool signIn;         // signed in to the game service first
        const char* button;
        const char* dialog;  // "title / text" of the last dialog; null: none
        const char* toast;   // the last toast; null: none
        std::function<void()> check;
    };
    const Case cases[] = {
        {"1", false, "OnAchievementSetButtonClicked", nullptr, "key: achievementtest_show_step10000, set: 9000",
         [] {
             // Signed out, the progress goes to the local store as id, operation and value, and
             // waits there.
             EXPECT_EQ(LocalStore::LOADTEXT(GameSupportBase::AchievementSaveListKey),
                       "achievementtest_show_step10000,Set,9000");
         }},
        {"1", true, "OnAchievementSetButtonClicked", nullptr, "key: achievementtest_show_step10000, set: 9000",
         [] {
             // Signed in, the same press reports to the service at once, as a percentage: 9000 of
             // 10000 steps is 90.0.
             ASSERT_EQ(GameServices::reportedProgress().size(), 1u);
             EXPECT_EQ(GameServices::reportedProgress()[0].first, "achievementtest_show_step10000");
             EXPECT_DOUBLE_EQ(GameServices::reportedProgress()[0].second, 90.0);
         }},
        {"3", true, "OnAchievementCompleteButtonClicked", nullptr, "key: achievementtest_show, complete",
         [] { EXPECT_EQ(LocalStore::LOADTEXT("ClearedAchievements"), "achievementtest_show"); }},
        {"x", false, "OnAchievementSetButtonClicked", "업적테스트 / x 값을 읽을 수 없음", nullptr,
         [] { EXPECT_TRUE(GameServices::reportedProgress().empty()); }},
        {"4", false, "OnAchievementCompleteButtonClicked", "업적테스트 /  값을 읽을 수 없음 2", nullptr,
         [] { EXPECT_EQ(LocalStore::LOADTEXT(GameSupportBase::AchievementSaveListKey), ""); }},
        {nullptr, false, "OnAchievementAddButtonClicked", "업적테스트 / Not Implemented", nullptr, {}},
        {nullptr, false, "OnAchievementRevealButtonClicked", "업적테스트 / Not Implemented", nullptr, {}},
        {nullptr, false, "OnTestLeaderBoardScoreButtonClicked", nullptr, nullptr,
         [] { EXPECT_EQ(LocalStore::LOADTEXT(GameSupportBase::LeaderboardSaveMapKey), "LeaderboardId,50000"); }},
        {nullptr, true, "OnShowLeaderBoardButtonClicked", nullptr, nullptr,
         [] { EXPECT_TRUE(GameServices::log().Contains("ShowLeaderboardUI LeaderboardId")); }},
        {nullptr, false, "OnLoadLocalButtonClicked", "로드 / 파일 로드 실패", nullptr, {}},
        {nullptr, false, "OnGameCenterLoginButtonClicked", "게임센터 로그인 / 실패", nullptr,
         [] { EXPECT_EQ(GameServices::log().Count("SignIn"), 0); }},
        {nullptr, false, "OnShowGameCenterInfoButtonClicked", "게임센터 정보보기 / 게임센터 로그인 필요", nullptr, {}},
        {nullptr, false, "OnShowGoogleInfoButtonClicked", "구글 정보보기 / 구글 로그인 필요", nullptr, {}},
        {nullptr, false, "OnShowFacebookInfoButtonClicked", "페이스북 정보보기 / 페이스북 로그인 필요", nullptr, {}},
        {nullptr, false, "OnFacebookInviteButtonClicked", "페이스북 친구초대 / 페이스북 로그인 필요", nullptr, {}},
        {nullptr, false, "OnGoogleLoginButtonClicked", "구글 로그인 / 성공", nullptr,
         [] {
             // A successful sign-in turns the same button into the sign-out one. The expected text
             // goes through Trans, so the check holds in whichever language is current.
             EXPECT_EQ(engine::SceneObject::Find("OnGoogleLoginButtonClicked")
                           ->transform().Find("Label")->object().GetComponent<widgets::UILabel>()->text(),
                       STM::I().Trans("구글 로그아웃"));
         }},
        {nullptr, false, "OnVungleRewardVideoButtonClicked", "Vungle / 제거됨", nullptr, {}},
        {nullptr, false, "OnTapjoyOfferwall2ButtonClicked", "Tapjoy / 제거됨", nullptr, {}},
        {nullptr, false, "OnLocalNotificationButtonClicked", "로컬 푸시 / 7초뒤 푸시 예약됨", nullptr,
         [] { EXPECT_EQ(NativeServices::localNotifications().size(), 1u); }},
        {nullptr, false, "OnCancelRecentLocalNotificationButtonClicked", "로컬 푸시 / 사용안함", nullptr, {}},
        {nullptr, false, "OnCheckAppInstalledButtonClicked", "스타 핀볼 / 설치되지 않음", nullptr, {}},
        {nullptr, false, "OnShareTextButtonClicked", nullptr, "shared: 공유하기\r\n공유하기 테스트\nhttps://volley.example/share", {}},
        {nullptr, false, "OnHtmlMailButtonClicked", nullptr, "mail: 제목",
         [] { EXPECT_TRUE(NativeServices::mails().at(0).isHtml); }},
        {nullptr, false, "OnPurchaseInitButtonClicked", "결제 초기화 / 초기화 전의 상태: True", nullptr, {}},
        {nullptr, false, "OnLoadMainSceneButtonClicked", nullptr, nullptr,
         [] { EXPECT_TRUE(engine::SceneObject::FindObjectOfType<MainTestScene>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button + std::string(" ") + (c.input ? c.input : ""));
        // The framework has already run SetUp before the test body, so each turn first tears that
        // down. The SetUp of the last row is paired with the framework's own TearDown.
        TearDown();
        SetUp();
        MainTestScene* scene = Open();
        ASSERT_TRUE(scene);
        if (c.signIn) {
            // The result is shared with the running task, which fills it in over later frames
            // while the loop below polls it. Signing in through the platform rather than a button
            // keeps the row down to the one press it tests.
            auto r = std::make_shared<AuthResult>();
            scene->StartTask(G::Platform().ProcessAuth(ServiceType::Google, r));
            ASSERT_TRUE(Until([&] { return r->IsSuccess; }));
        }
        // A null input skips this and leaves the scene's own starting value, whereas an empty
        // string would overwrite it.
        if (c.input) scene->AchievementInput->SetValue(c.input);
        // Counted after the sign-in, so a dialog shown before the press is not taken for the
        // button's answer.
        const size_t dialogs = NativeServices::alerts().size();
        Press(c.button);
        // Gives a delayed answer time to appear. For rows without a dialog this is also the span
        // in which an unwanted one would be caught.
        Frames(6);
        if (c.dialog) {
            // Waits for one more than the count before the press; otherwise LastDialog could still
            // return an older dialog.
            ASSERT_TRUE(UntilDialog(dialogs + 1));
            EXPECT_EQ(LastDialog(), c.dialog);
        } else {
            EXPECT_EQ(NativeServices::alerts().size(), dialogs) << LastDialog();
        }
        if (c.toast) {
            EXPECT_EQ(LastToast(), c.toast);
        }
        // Rows with {} hold an empty function, which tests false here; calling it would throw.
        if (c.check) c.check();
    }
}

// The starting state is read, not assumed, and the expected texts follow from it: if the switch
// starts on, the label must go from " On" to " Off" and back to " On".
TEST_F(MainTestSceneTest, TheBannerSwitchPressedTwiceRestoresTheStoreAndTheLabel) {
    Open();
    // Looks the label up again on each call, so the text is always the one now on the button.
    auto label = [] {
        return engine::SceneObject::Find("OnBannerAdEnableToggleButtonClicked")
            ->transform().Find("Label")->object().GetComponent<widgets::UILabel>()->text();
    };
    const bool before = G::Ads().BannerAdEnabled();
    const std::string shown = label();
    const std::string name = STM::I().Trans("배너Ad");
    EXPECT_EQ(shown, name + (before ? " On" : " Off"));
    Press("OnBannerAdEnableToggleButtonClicked");
    EXPECT_EQ(G::Ads().BannerAdEnabled(), !before);
    EXPECT_EQ(label(), name + (before ? " Off" : " On"));
    Press("OnBannerAdEnableToggleButtonClicked");
    EXPECT_EQ(G::Ads().BannerAdEnabled(), before);
    EXPECT_EQ(label(), shown);
}

// Saving downloads the file from the scene's server address and stores it; loading reads only the
// stored copy. The dialogs of both presses are counted together through the test.
TEST_F(MainTestSceneTest, AContentFileSavedFromTheTestServerLoadsBack) {
    testing_support::ImageServer server;
    const std::string table = "Version,3\r\nmain,1.0.7\r\n";
    server.Set("/testdata/VersionTable.csv", {200, table});
    MainTestScene* scene = Open();
    // The address must end in a slash, because the scene puts the file name VersionTable.csv
    // straight after it. It is set after Open, as it is a field of the live scene.
    scene->TestDataServerUrl = server.base() + "/testdata/";
    Press("OnSaveLocalButtonClicked");
    // The save has to be waited for, since it goes over HTTP. The load further down shows its
    // dialog within the press, so it is checked at once.
    ASSERT_TRUE(UntilDialog(1));
    EXPECT_EQ(LastDialog(), "저장 / 성공");
    Press("OnLoadLocalButtonClicked");
    // The first line comes without its line end, but the length counts every byte: 11 for the
    // first line and 12 for the second, both with \r\n, make 23. A save that changed the line ends
    // would give another number.
    EXPECT_EQ(LastDialog(), "로드 / FirstLine: Version,3\nLength: " + std::to_string(table.size()));

    // A server without the file: the download fails and the saved file stays.
    scene->TestDataServerUrl = server.base() + "/missing/";
    // The 404 has an empty body, so a scene that stored the answer without looking at the status
    // would wipe the good copy.
    server.Set("/missing/VersionTable.csv", {404, ""});
    Press("OnSaveLocalButtonClicked");
    // The third dialog: the first save and the first load have already shown one each.
    ASSERT_TRUE(UntilDialog(3));
    EXPECT_EQ(LastDialog(), "저장 / 다운로드 실패");
    Press("OnLoadLocalButtonClicked");
    // Same first line and length as before, which shows that the failed download did not touch the
    // stored file.
    EXPECT_EQ(LastDialog(), "로드 / FirstLine: Version,3\nLength: " + std::to_string(table.size()));
}

TEST_F(MainTestSceneTest, APurchaseWhileBillingIsOffOnlyShowsTheNotice) {
    plugins::StoreBilling::Script script;
    script.billingAvailable = false;
    // Set before Open, so billing is already off when the scene starts.
    plugins::StoreBilling::SetScript(script);
    Open();
    Press("OnConsumablePurchaseButtonClicked");
    Frames(3);
    EXPECT_EQ(LastDialog(), "인앱 결제 / 인앱결제 기능이 비활성화 되어있습니다.");
    EXPECT_FALSE(plugins::StoreBilling::log().Contains("Purchase"));
}

// The click event is raised by hand, so no real ad is needed. The dialog is checked with no frame
// in between, which means the scene's handler has to run inside Trigger.
TEST_F(MainTestSceneTest, AnAdClickShowsItsTypeAndPlaceUntilTheSceneIsLeft) {
    Open();
    G::EventSystem().Trigger(OnClickAd{AdsType::AdmobNativeAd, "Test_AdmobNativeAd"});
    EXPECT_EQ(LastDialog(), "광고 클릭됨 / Type: AdmobNativeAd, Place: Test_AdmobNativeAd");
    // Taken before leaving. The second event must not raise this count, or the handler would have
    // outlived the scene it belongs to.
    const size_t shown = NativeServices::alerts().size();
    Press("OnBackToMenuButtonClicked");
    // The change of scene needs frames to finish; the check below would otherwise still find the
    // old scene.
    Frames(3);
    EXPECT_FALSE(engine::SceneObject::FindObjectOfType<MainTestScene>());
    G::EventSystem().Trigger(OnClickAd{AdsType::Banner, "x"});
    EXPECT_EQ(NativeServices::alerts().size(), shown);
}

TEST_F(MainTestSceneTest, LeavingGivesBackTheBannerFlagItFound) {
    // Both values are needed: a scene that simply left the banner off would pass for false, and
    // one that always switched it on would pass for true.
    for (bool found : {false, true}) {
        SCOPED_TRACE(found);
        TearDown();
        SetUp();
        // The ad hub has to exist before the scene, so that the flag can be set to the value the
        // scene is to find.
        G::Init();
        G::Ads().BannerAd()->SetEnable(found);
        MainTestScene* scene = Open();
        // While the scene is open the flag is off whatever it was before; the found value is kept
        // aside for the way out.
        EXPECT_FALSE(G::Ads().BannerAd()->IsEnabled);
        EXPECT_EQ(scene->bannerFlagFound(), found);
        Press("OnBackToMenuButtonClicked");
        Frames(3);
        EXPECT_EQ(G::Ads().BannerAd()->IsEnabled, found);
    }
}

TEST_F(MainTestSceneTest, APublicBuildShowsANoticeAndCallsNoService) {
    // Must come before Open, because the scene decides while it is being built what to create.
    engine::Device::SetDebugBuild(false);
    MainTestScene* scene = Open();
    EXPECT_FALSE(scene);
    EXPECT_FALSE(ButtonNamed("OnAchievementSetButtonClicked"));
    EXPECT_FALSE(ButtonNamed("OnBannerAdEnableToggleButtonClicked"));
    // The way back has to remain, or a player could not leave the notice.
    EXPECT_TRUE(ButtonNamed("OnBackToMenuButtonClicked"));
    // Leaves time for calls that a component might make some frames after the start. The service
    // log must then be empty altogether, not merely free of sign-ins.
    Frames(5);
    EXPECT_TRUE(GameServices::log().calls().empty());
    EXPECT_TRUE(NativeServices::alerts().empty());
}

// After a failed load the view asks again on a back-off timer. The test shows that a returning
// network brings the request forward instead of waiting for that timer.
TEST_F(MainTestSceneTest, AFailedNativeViewRefreshesWhenTheNetworkReturns) {
    plugins::AdmobNative::defaultScript().fill = AdScript::Fill::NoFill;
    MainTestScene* scene = Open();
    Press("OnShowAdmobNativeAdButtonClicked");
    // A retry count above zero means that the first request has failed and the back-off has begun.
    ASSERT_TRUE(Until([&] { return scene->_admobNativeAdObject && scene->_admobNativeAdObject->_retryCount > 0; }));
    engine::Device::SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    // The scene has to live through frames without a network first, as it is the change from
    // unreachable to reachable that starts the refresh.
    Seconds(1);
    // Counted only now, so that loads made before or during the outage are not taken for the
    // refresh.
    const int loads = plugins::AdmobNative::log().Count("load ");
    // Ads are made available before the network returns, so the very first request afterwards can
    // succeed.
    plugins::AdmobNative::defaultScript().fill = AdScript::Fill::Filled;
    engine::Device::SetReachabilityOverride(engine::NetworkReachability::ViaLocalArea);
    // Well before the back-off would ask again.
    ASSERT_TRUE(Until([&] { return plugins::AdmobNative::log().Count("load ") > loads; }));
    ASSERT_TRUE(Until([&] { return scene->AdmobNativeAdTargetWidget->ViewObject->activeSelf(); }));
    Press("OnShowAdmobNativeAdButtonClicked");  // shown: hidden and removed
    Frames(2);
    EXPECT_FALSE(scene->AdmobNativeAdTargetWidget->ViewObject->activeSelf());
    // Hiding the view is not enough: the scene must also let go of the ad object, so that the next
    // press starts a new one.
    EXPECT_FALSE(scene->_admobNativeAdObject);
}

// Adds drawn service cards to the scene fixture, so dialogs and sign-in stay on screen until the
// test presses something on them.
class MainTestSceneCaptureTest : public MainTestSceneTest {
protected:
    void SetUp() override {
        MainTestSceneTest::SetUp();
        UseHeadlessDriver();
        plugins::ServiceCard::SetShownHeadless(true);
        NativeServices::Script script;
        script.alertOutcome = plugins::Outcome::Never;  // the dialog card stays for the capture
        NativeServices::SetScript(script);
    }
    // The capture is given the fixture's Frame, so it can step the scene itself while it waits for
    // the picture.
    void Capture(const std::string& file) {
        testing_support::CaptureFrame(*driver, file, [this] { Frame(); });
    }
};

// Presses the cards as a person would, since here nothing answers by itself. Every card has to be
// closed before the next step, because the open ones are listed and drawn together.
TEST_F(MainTestSceneCaptureTest, TheSceneWithAProfileANativeViewAndTheStandInsCards) {
    for (const char* lang : {"ko", "en"}) {
        SCOPED_TRACE(lang);
        TearDown();
        SetUp();
        // The language is set after SetUp and before Open, so the labels are built in it. The
        // lambda copies the pointer to a string literal, which stays valid after this turn of the
        // loop.
        CoreLinks::I().currentLanguage = [lang] { return std::string(lang); };
        STM::I().SetLang_X(-1);
        MainTestScene* scene = Open();
        ASSERT_TRUE(scene);
        // Sign in by the stand-in's account card, then show the profile and the AdMob view.
        Press("OnGoogleLoginButtonClicked");
        Frames(2);
        // Compared as a whole list, so a second card opened by mistake also fails.
        ASSERT_EQ(plugins::ServiceCard::OpenTitles(), std::vector<std::string>{"Game services: sign in"});
        Capture(std::string("MainTestScene_SignIn_") + lang + ".png");
        ASSERT_TRUE(plugins::ServiceCard::Press("Test Player 2"));
        ASSERT_TRUE(UntilDialog(1));
        EXPECT_EQ(LastDialog(), "구글 로그인 / 성공");
        // Closes the result dialog, which would otherwise stay open and appear in the list of
        // titles checked further down.
        plugins::ServiceCard::Press("ok");
        Press("OnShowGoogleInfoButtonClicked");
        ASSERT_TRUE(UntilDialog(2));
        plugins::ServiceCard::Press("ok");
        EXPECT_TRUE(scene->SocialInfoPanel->object().activeSelf());
        // The name of the account picked on the card, which shows that the choice travelled from
        // the card through sign-in to the panel.
        EXPECT_EQ(scene->SocialInfoPanel->NameLabel->text(), "Test Player 2");
        Press("OnShowAdmobNativeAdButtonClicked");
        ASSERT_TRUE(Until([&] { return scene->AdmobNativeAdTargetWidget->ViewObject->activeSelf(); }));
        Frames(3);
        Capture(std::string("MainTestScene_") + lang + ".png");

        // The stand-ins' cards: the achievement view and a dialog.
        Press("OnShowAchievementButtonClicked");
        Frames(3);
        EXPECT_EQ(plugins::ServiceCard::OpenTitles(), std::vector<std::string>{"Achievements"});
        Capture(std::string("MainTestScene_Achievements_") + lang + ".png");
        // Takes the achievement card away, so that the last picture shows only the dialog.
        plugins::ServiceCard::Press("Close");
        Press("OnLocalNotificationButtonClicked");
        Frames(2);
        Capture(std::string("MainTestScene_Dialog_") + lang + ".png");
    }
}

}  // namespace
}  // namespace ads_test

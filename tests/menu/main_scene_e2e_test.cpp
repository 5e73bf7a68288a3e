// The start-up road from the logo scene to the main menu and into the game and back, against
// the loopback server, headless: what the player sees and what went over the wire.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/std.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "game/game_services.hpp"
#include "game/play_ui.hpp"
#include "main_scene_fixture.hpp"
#include "menu/popup_attendance.hpp"
#include "menu/scene_main.hpp"
#include "net/net_fixture.hpp"
#include "scenes.hpp"
#include "sprite/af_sprite_ani.hpp"
#include "ui/popup_policy.hpp"
#include "ui/scene_ci.hpp"
#include "ui/scene_controller.hpp"
#include "ui/stm.hpp"
#include "support/capture.hpp"

namespace net_test {
namespace {

using engine::SceneObject;
using State = SceneMain::UI_STATE;

// Builds the logo or the main scene, lets its start-up chain run by itself, and judges it by the
// order of commands on the wire, the values left in the local store and the state of the scene.
// Server answers, stored values and platform are set before the scene is built, because the chain
// starts with it. Await(MenuReady) then runs the chain to its end; it is not a plain question,
// since it also closes an attendance calendar or event banner that would keep the menu covered.
// Failures are made with Silence, closed connections or Point(1). The terms tests stop earlier, at
// the popup or at the change to MainScene.
TEST_F(MainSceneRoadTest, AFreshInstallJoinsLogsInReachesTheMenuPlaysAndComesBack) {
    ASSERT_TRUE(engine::Scenes::BuildNow("CiScene"));
    Capture("Logo");
    ASSERT_TRUE(Await(MenuReady, std::chrono::seconds(60)));
    // The logo scene checks the version, makes the guest and logs in; the menu logs in again,
    // links the platform account only after that login, and fetches the player values.
    const size_t join = Index("jo"), login = Index("login"), menuLogin = Index("login", 1), link = Index("li");
    // A missing command gives npos, the largest size_t, which would pass a "greater than" check.
    // So presence is asserted before the order is compared. The first login needs no check of its
    // own, because a second one implies it.
    ASSERT_NE(join, std::string::npos);
    ASSERT_NE(menuLogin, std::string::npos);
    EXPECT_LT(Index("ge_pu"), join);
    EXPECT_LT(join, login);
    ASSERT_NE(link, std::string::npos);
    EXPECT_GT(link, menuLogin);
    EXPECT_TRUE(Await([&] { return Index("ge") != std::string::npos; }, std::chrono::seconds(10)));
    EXPECT_EQ(net().LOADTEXT("SOCIAL_TYPE", ""), "google");
    EXPECT_EQ(net().LOADTEXT("IS_FIRST_PLAY", ""), "false");
    Capture("MainMenu");

    SceneMain* menu = Menu();
    // Turns null when this menu is destroyed, which tells the reloaded menu from the old one
    // further down.
    engine::Ref<SceneMain> first(menu);
    menu->Show_Tutorial();
    // Behind the curtain the menu is still the shown half.
    driver->Frame();
    EXPECT_FALSE(InGame());
    ASSERT_TRUE(Await(InGame, std::chrono::seconds(20)));
    driver->Seconds(1.5);
    Capture("GameHalf");
    EXPECT_FALSE(menu->isActiveAndEnabled()) << "the menu sleeps during play";

    // The pause popup's way home reloads the main scene, whose menu runs its chain again.
    PopupParent* host = SceneObject::FindObjectOfType<PopupParent>();
    ASSERT_TRUE(host);
    host->CallBack("ok_홈으로");
    // MenuReady alone could be met by the old menu, so the wait also asks for that one to be gone.
    ASSERT_TRUE(Await([&] { return MenuReady() && !first; }, std::chrono::seconds(60)));
    EXPECT_FALSE(InGame());
}

TEST_F(MainSceneRoadTest, WithoutAServerTheMenuStartsOfflineFromTheLocalCopies) {
    // Turns the client away from the loopback server, which therefore receives nothing at all.
    Point(1);
    // One pass of the chain takes this value from 0 to 1, so it also shows how often the chain
    // ran.
    net().SAVETEXT("FIVE_STAR_VIEW", "0");
    ASSERT_TRUE(engine::Scenes::BuildNow("CiScene"));
    ASSERT_TRUE(Await(MenuReady, std::chrono::seconds(60)));
    EXPECT_TRUE(server->received().empty());
    EXPECT_EQ(net().LOADTEXT("LOGIN_UID", ""), "");
    EXPECT_EQ(net().LOADTEXT("FIVE_STAR_VIEW", ""), "1");
}

TEST_F(MainSceneRoadTest, ALoginTimeOutKeepsTheGuestAndGoesOnOffline) {
    // A saved id makes the chain log in instead of joining a new guest; a time-out must not throw
    // that id away.
    net().SAVETEXT("LOGIN_UID", "100001");
    server->On("login", [](const auto&) { return Response::Silence(); });
    ASSERT_TRUE(engine::Scenes::BuildNow("CiScene"));
    ASSERT_TRUE(Await(MenuReady, std::chrono::seconds(60)));
    EXPECT_EQ(Index("jo"), std::string::npos) << "no second guest for a saved one";
    EXPECT_EQ(net().LOADTEXT("LOGIN_UID", ""), "100001");
    EXPECT_EQ(Index("li"), std::string::npos) << "no link without a login";
}

TEST_F(MainSceneRoadTest, AnUnknownGuestIsJoinedAgainAndTheGoogleIdLinked) {
    // The server knows no account with this id, so the login is refused, unlike the time-out in
    // the test before.
    net().SAVETEXT("LOGIN_UID", "gone");
    ASSERT_TRUE(engine::Scenes::BuildNow("CiScene"));
    ASSERT_TRUE(Await(MenuReady, std::chrono::seconds(60)));
    // "login" of the lost id: 1013 clears it; the menu signs in with Google, whose unknown id
    // answers 1013 too, joins a guest and links Google to it.
    EXPECT_NE(Index("login_s"), std::string::npos);
    EXPECT_NE(Index("jo"), std::string::npos);
    EXPECT_NE(net().LOADTEXT("LOGIN_UID", ""), "gone");
    EXPECT_EQ(net().LOADTEXT("SOCIAL_TYPE", ""), "google");
    EXPECT_EQ(net().LOADTEXT("SOCIAL_ID", ""), "g-local-player");
}

TEST_F(MainSceneRoadTest, AGoogleIdOfAnotherAccountSwitchesToThatAccount) {
    LoopbackServer::Account other;
    other.id = "other";
    other.uid = "900";
    other.values["nick"] = "kim";
    server->AddAccount(other);
    // The platform id is taken before the chain starts, so linking it to the fresh guest cannot
    // succeed and the chain has to change accounts.
    server->LinkSocial("google", "g-local-player", "other");
    ASSERT_TRUE(engine::Scenes::BuildNow("CiScene"));
    ASSERT_TRUE(Await(MenuReady, std::chrono::seconds(60)));
    EXPECT_NE(Index("logout"), std::string::npos);
    EXPECT_NE(Index("login_s"), std::string::npos);
    EXPECT_EQ(net().LOADTEXT("SOCIAL_TYPE", ""), "google");
    EXPECT_EQ(net().LOADTEXT("LOGIN_UID", ""), "") << "the guest is given up";
    // The nickname comes from the other account's values, so the switch also loaded that player's
    // data.
    EXPECT_EQ(STD::I().m_myNick, "kim");
}

TEST_F(MainSceneRoadTest, LosingTheConnectionMidChainEndsItAndALateLoginCannotPullTheMenuBack) {
    net().SAVETEXT("LOGIN_UID", "100001");
    net().SAVETEXT("FIVE_STAR_VIEW", "0");
    server->On("login", [](const auto&) { return Response::Silence(); });
    // Starts at the main scene, so the silent login is the menu's own and not the logo scene's.
    ASSERT_TRUE(engine::Scenes::BuildNow("MainScene"));
    // The connection has to drop while the login is still waiting; dropping it earlier or later
    // would test another step.
    ASSERT_TRUE(Await([] { return Menu() && Menu()->m_UI_SATATE == State::CHECK_LOGIN; }, std::chrono::seconds(30)));
    // Set before the connections close, so that the device already counts as offline when the loss
    // is noticed.
    engine::Device::SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    server->CloseConnections();
    ASSERT_TRUE(Await(MenuReady, std::chrono::seconds(30)));
    // The login's wait ends (time-out) after the chain's end: the menu stays ready and runs
    // no second pass of GET_DATA.
    const auto lateEnough = std::chrono::steady_clock::now() + std::chrono::seconds(7);
    // Await serves as a clock here and its result does not matter: it keeps the scene running for
    // the seven seconds in which the login's time-out comes.
    Await([&] { return std::chrono::steady_clock::now() > lateEnough; }, std::chrono::seconds(20));
    // A second pass would have raised the value again.
    EXPECT_EQ(net().LOADTEXT("FIVE_STAR_VIEW", ""), "1");
    EXPECT_EQ(Index("jo"), std::string::npos);
    EXPECT_EQ(Menu()->m_UI_SATATE, State::READY_TOUCH);
}

TEST_F(MainSceneRoadTest, OnAnIPhoneGameCenterCountsAsSignedOutAndTheChainGoesOn) {
    engine::Device::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    // The fixture publishes only the Android version, so the iPhone's has to be added.
    server->SetPublicValue("ver_ios", "1");
    // An iPhone asks for the terms in every language until they are accepted, and the popup would
    // hold the chain at the logo.
    STD::I().SetMAINMENU_POLICY(true);
    ASSERT_TRUE(engine::Scenes::BuildNow("CiScene"));
    ASSERT_TRUE(Await(MenuReady, std::chrono::seconds(60)));
    EXPECT_EQ(Index("li"), std::string::npos) << "no platform account to link";
    EXPECT_EQ(net().LOADTEXT("SOCIAL_TYPE", ""), "");
}

// Spending the heart and adding the gems are two requests. The reward may be shown only when both
// have succeeded.
TEST_F(MainSceneRoadTest, TheFreeBoxRewardIsToldOnlyAfterBothValuesAreStored) {
    ASSERT_TRUE(engine::Scenes::BuildNow("MainScene"));
    // The second round runs in the scene that the end of the first one loads.
    for (bool spendFails : {false, true}) {
        SCOPED_TRACE(spendFails ? "the spend fails" : "both stored");
        if (spendFails) server->On("ad", [](const auto&) { return Response::Msg(12); });
        ASSERT_TRUE(Await(MenuReady, std::chrono::seconds(60)));
        // Only the tap runs on the editor platform; Android is set again before the reload, so the
        // next start-up chain runs as usual.
        engine::Device::SetPlatform(engine::RuntimePlatform::LinuxEditor);
        net().INVEN_HEART2 = 3;
        // The box takes on its new animation in these frames, once there are hearts to spend.
        driver->Frames(2);
        SceneMain* menu = Menu();
        ASSERT_EQ(menu->m_RewardBox_Time->GetAnimationID(), 40009);
        // Leaves only what the tap itself sends, which the counts below depend on.
        server->ClearReceived();
        menu->Show_Gacha_Time();
        EXPECT_TRUE(SceneObject::Find("PopupLoading")) << "the loading popup covers the wait";
        ASSERT_TRUE(Await([&] { return !SceneObject::Find("PopupLoading"); }, std::chrono::seconds(20)));
        const auto adds = server->received("ad");
        if (spendFails) {
            // The spend goes first, so when it fails the gems are never asked for. The other way
            // round, a failed spend would leave a free reward.
            ASSERT_EQ(adds.size(), 1u);
            EXPECT_EQ(menu->m_PopupParent->transform().childCount(), 0) << "no reward told";
        } else {
            ASSERT_EQ(adds.size(), 2u);
            // The values are sent as changes, not totals: one heart less, then 50 gems more.
            EXPECT_EQ(adds[0].rest, "heart2|-1");
            EXPECT_EQ(adds[1].rest, "gem|50");
            EXPECT_EQ(menu->m_PopupParent->transform().childCount(), 1) << "the reward dialog";
        }
        engine::Device::SetPlatform(engine::RuntimePlatform::Android);
        engine::Scenes::LoadScene("MainScene");
        driver->Frames(2);
    }
}

// The version answer has already stopped the chain, and losing the connection must not send it on
// along the offline road.
TEST_F(MainSceneRoadTest, AnOutdatedClientKeepsItsUpdatePopupWhenTheConnectionDrops) {
    server->SetPublicValue("ver_and", "2");
    ASSERT_TRUE(engine::Scenes::BuildNow("CiScene"));
    SceneCi* ci = SceneObject::FindObjectOfType<SceneCi>();
    ASSERT_TRUE(Await([&] { return ci->m_PopupParent->transform().childCount() > 0; }, std::chrono::seconds(30)));
    EXPECT_EQ(STD::I().m_server_app_ver, 2);
    server->CloseConnections();
    ASSERT_TRUE(Await([&] { return !net().IsConnect(); }, std::chrono::seconds(10)));
    // Gives the logo scene thirty steps in which it could wrongly move on.
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_EQ(ci->m_UI_SATATE, SceneCi::UI_STATE::CALL_VER);
    EXPECT_EQ(engine::Scenes::ActiveScene(), "CiScene");
    EXPECT_EQ(Index("jo"), std::string::npos);
}

// ------------------------------------------------------------------ the logo scene's choices

struct TermsCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* what;
    engine::RuntimePlatform platform;
    const char* language;
    // What is stored before the start; the test also expects to find it unchanged at the end.
    bool accepted;
    bool asked;
};

// Each TermsCase runs as a test of its own, with a fresh SetUp and TearDown.
class LogoTermsTest : public MainSceneRoadTest, public ::testing::WithParamInterface<TermsCase> {};

TEST_P(LogoTermsTest, TheTermsAreAskedWhereTheyMustBe) {
    const TermsCase& c = GetParam();
    // Replaces the "en" from SetUp and has to come before the scene is built; TearDown removes the
    // variable.
    setenv("LANGUAGE", c.language, 1);
    engine::Device::SetPlatform(c.platform);
    STD::I().SetMAINMENU_POLICY(c.accepted);
    Point(1);
    ASSERT_TRUE(engine::Scenes::BuildNow("CiScene"));
    auto asked = [] { return SceneObject::FindObjectOfType<ScriptPopupPolicy>() != nullptr; };
    // The chain ends in one of two ways, at the popup or in the main scene. Waiting for either
    // lets a wrong outcome fail at the checks instead of at the time limit.
    ASSERT_TRUE(Await([&] { return asked() || engine::Scenes::ActiveScene() == "MainScene"; }, std::chrono::seconds(30)));
    EXPECT_EQ(asked(), c.asked);
    EXPECT_EQ(engine::Scenes::ActiveScene() == "MainScene", !c.asked);
    // Showing the terms must not store an acceptance.
    EXPECT_EQ(STD::I().MAINMENU_POLICY(), c.accepted);
}

// Android asks only in Korean, while an iPhone asks in English too. An acceptance already stored
// keeps the popup away on both.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogoTermsTest,
    ::testing::Values(TermsCase{"android_en_new", engine::RuntimePlatform::Android, "en", false, false},
                      TermsCase{"android_ko_new", engine::RuntimePlatform::Android, "ko", false, true},
                      TermsCase{"android_ko_accepted", engine::RuntimePlatform::Android, "ko", true, false},
                      TermsCase{"iphone_en_new", engine::RuntimePlatform::IPhonePlayer, "en", false, true},
                      TermsCase{"iphone_en_accepted", engine::RuntimePlatform::IPhonePlayer, "en", true, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(MainSceneRoadTest, RefusingTheTermsShowsTheNoticeAndThenTheTermsAgain) {
    setenv("LANGUAGE", "ko", 1);
    Point(1);
    ASSERT_TRUE(engine::Scenes::BuildNow("CiScene"));
    SceneCi* ci = SceneObject::FindObjectOfType<SceneCi>();
    auto policy = [] { return SceneObject::FindObjectOfType<ScriptPopupPolicy>(); };
    ASSERT_TRUE(Await([&] { return policy() != nullptr; }, std::chrono::seconds(30)));
    Capture("Terms");
    // The popup is removed by hand and its answer sent through CallBack, in place of pressing its
    // button.
    SceneObject::Destroy(&policy()->object());
    ci->CallBack("ok_약관거부");
    driver->Frames(2);
    // The terms are gone after these frames, so the single child is the notice.
    EXPECT_EQ(ci->m_PopupParent->transform().childCount(), 1);
    ci->CallBack("ok_약관보기");
    // Child 0 is the notice, as the older popup, even if the terms were already added behind it.
    SceneObject::Destroy(&ci->m_PopupParent->transform().GetChild(0)->object());
    ASSERT_TRUE(Await([&] { return policy() != nullptr; }, std::chrono::seconds(10)));
    ci->CallBack("ok_약관동의");
    SceneObject::Destroy(&policy()->object());
    ASSERT_TRUE(Await([] { return engine::Scenes::ActiveScene() == "MainScene"; }, std::chrono::seconds(10)));
    EXPECT_TRUE(STD::I().MAINMENU_POLICY());
}

}  // namespace
}  // namespace net_test

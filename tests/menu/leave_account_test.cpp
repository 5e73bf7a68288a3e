// Account deletion: what the local store keeps, the new guest of the next start, and the
// popup's way back after an error or a refusal.
#include "community_fixture.hpp"
#include "menu/popup_leave_account.hpp"

using namespace community_test;

namespace {

// Drives the deletion popup as a player would, by typing into its field and pressing its buttons,
// and judges the outcome by the dialog shown, the popup's state, the local store and the request
// the server got. SetUp logs in before it opens the popup and waits until that is ready. A test
// that needs a special KILL_ME answer sets it on the server before pressing the button, and Leave
// hands back the dialog that follows.
class LeaveAccountTest : public CommunityTest {
protected:
    void SetUp() override {
        CommunityTest::SetUp();
        // An empty CiScene gives the scene change after a deletion somewhere to go without running
        // the real logo scene.
        engine::Scenes::Register("CiScene", [] {});
        LogIn();
        popup = Open<ScriptPopupLeaveAccount>("PopupLeaveAccount");
        ASSERT_TRUE(UntilReady(popup));
    }
    DialogText Leave(const std::string& testament) {
        Type(popup, "Body/Input", testament);
        Press(popup, "Body/BtnLeave");
        return AwaitDialog();
    }
    ScriptPopupLeaveAccount* popup = nullptr;
};

TEST_F(LeaveAccountTest, ConfirmedDeletionKeepsOnlyTheConsentAndBannerKeysAndStartsOverAsANewGuest) {
    net().SAVETEXT("MAINMENU_POLICY", "true");
    net().SAVETEXT("BIG_BANNER_OFFLIST", "3,4");
    net().SAVETEXT("BIG_BANNER_OFFTIME", "20240305");
    net().SAVETEXT("_lastReceivedLoginCombo", "4");
    // Read before the deletion, because the key is gone from the store afterwards.
    const std::string oldId = net().LOADTEXT("LOGIN_UID", "");

    EXPECT_EQ(Leave("잘 있어요 | bye"), (DialogText{"탈퇴 완료", "게임 초기화면으로 이동합니다."}));
    // The text holds the field separator '|' itself; the backquotes around it show that it went
    // out as one field.
    EXPECT_EQ(server->received("KILL_ME")[0].rest, "`잘 있어요 | bye`");
    EXPECT_FALSE(server->FindAccount(oldId));
    EXPECT_EQ(net().LOADTEXT("MAINMENU_POLICY", ""), "true");
    EXPECT_EQ(net().LOADTEXT("BIG_BANNER_OFFLIST", ""), "3,4");
    EXPECT_EQ(net().LOADTEXT("BIG_BANNER_OFFTIME", ""), "20240305");
    // With "" as the fallback, a removed key would look the same as one stored empty, so this read
    // and the next use "gone".
    EXPECT_EQ(net().LOADTEXT("_lastReceivedLoginCombo", "gone"), "gone");
    EXPECT_EQ(net().LOADTEXT("LOGIN_UID", "gone"), "gone");

    // The dialog's OK goes to the logo scene.
    DismissDialogs();
    driver->Frames(2);
    EXPECT_EQ(engine::Scenes::ActiveScene(), "CiScene");

    // The next start has no account: quick login fails and quick join makes a new one.
    bool logged = true, joined = false;
    // logged starts as true so that the wait below can only end once the callback has reported a
    // failure.
    socket().StartTask(net().QUICK_LOGIN([&](Net_Result r) { logged = r.IsSuccess; }));
    ASSERT_TRUE(Await([&] { return !logged; }));
    socket().StartTask(net().QUICK_JOIN([&](Net_Result r) { joined = r.IsSuccess; }));
    ASSERT_TRUE(Await([&] { return joined; }));
    EXPECT_NE(net().LOADTEXT("LOGIN_UID", ""), oldId);
    EXPECT_FALSE(net().LOADTEXT("LOGIN_UID", "").empty());
}

TEST_F(LeaveAccountTest, WhileTheRequestIsOutNeitherCloseNorTheBackKeyActs) {
    // With no answer coming, the popup stays in CALL_KILLME while the presses below are tried.
    server->On("KILL_ME", [](const Request&) { return Response::Silence(); });
    Type(popup, "Body/Input", "");
    Press(popup, "Body/BtnLeave");
    EXPECT_EQ(popup->State(), ScriptPopupLeaveAccount::STATE::CALL_KILLME);
    Press(popup, "Body/BtnClose");
    driver->Key(engine::KeyCode::Escape);
    driver->Frames(3);
    EXPECT_EQ(popup->State(), ScriptPopupLeaveAccount::STATE::CALL_KILLME);
}

// Neither an error nor a refusal leaves the popup (and the menu under it) stuck.
TEST_F(LeaveAccountTest, AnErrorOrARefusalShowsADialogAndThePopupCanCloseAgain) {
    struct Case {
        Response answer;
        DialogText shown;
    } cases[] = {
        {Response::Msg(12), {"오류", ""}},
        {Response::Reply("fail"), {"탈퇴 실패", "계정 탈퇴를 하지 못했습니다.\n잠시뒤 재시도 해주세요"}},
    };
    for (const Case& c : cases) {
        // Both rounds use the same popup, so the second can only run if the first brought it back
        // to READY_TOUCH and its dialog was dismissed.
        server->On("KILL_ME", [answer = c.answer](const Request&) { return answer; });
        const DialogText shown = Leave("x");
        EXPECT_EQ(shown.title, c.shown.title);
        // An empty text in the table means that only the title is compared.
        if (!c.shown.text.empty()) {
            EXPECT_EQ(shown.text, c.shown.text);
        }
        EXPECT_EQ(popup->State(), ScriptPopupLeaveAccount::STATE::READY_TOUCH) << shown;
        DismissDialogs();
    }
    EXPECT_FALSE(net().LOADTEXT("LOGIN_UID", "").empty());
    // The Ref turns null when the object is destroyed, which the raw popup pointer could not show.
    engine::Ref<SceneObject> gone(&popup->object());
    Press(popup, "Body/BtnClose");
    EXPECT_TRUE(Await([&] { return !gone; }, std::chrono::seconds(5)));
}

}  // namespace

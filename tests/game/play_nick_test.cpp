// The nickname the ranking needs, typed into the play screen's dialog and sent to the loopback
// server: names that cannot go on the wire are refused before any request, a name another
// account holds asks again, and a free one is stored and opens the ranking.
#include <gtest/gtest.h>

#include "app/std.hpp"
#include "engine/world.hpp"
#include "game/game_services.hpp"
#include "game/play_ui.hpp"
#include "net/net_fixture.hpp"
#include "ui/popup_text.hpp"
#include "ui/stm.hpp"

void RegisterGameScene();

namespace {

using engine::SceneObject;

class PlayNickTest : public net_test::NetStTest {
protected:
    void SetUp() override {
        NetStTest::SetUp();
        GameServices::Reset();
        STM::Reset();
    }
    void TearDown() override {
        GameServices::Reset();
        NetStTest::TearDown();
        STM::Reset();
    }
    void OpenGame() {
        RegisterGameScene();
        ASSERT_TRUE(engine::Scenes::BuildNow("Game"));
        driver->Frames(3);
        host = PopupParent::Find();
        ASSERT_NE(host, nullptr);
        GameServices::I().OpenRanking = [this](engine::Transform*) { ++rankings; };
    }
    // The newest nickname dialog under the host, once it takes touches.
    ScriptPopupText* Dialog() {
        ScriptPopupText* newest = nullptr;
        for (auto* p : host->object().GetComponentsInChildren<ScriptPopupText>(false))
            if (!p->object().isDestroying()) newest = p;
        return newest && newest->IsReadyTouch() ? newest : nullptr;
    }
    static std::string Hint(ScriptPopupText* d) { return d->m_textInput->GetComponent<widgets::UIInput>()->defaultText(); }
    // Types the name into the open dialog and presses OK; the dialog goes.
    void Enter(const std::string& nick) {
        ScriptPopupText* d = nullptr;
        ASSERT_TRUE(driver->Until([&] { return (d = Dialog()) != nullptr; }, 120));
        d->m_textInput->GetComponent<widgets::UIInput>()->SetValue(nick);
        d->Button_OK();
        engine::Ref<SceneObject> gone(&d->object());
        ASSERT_TRUE(driver->Until([&] { return !gone || gone->isDestroying(); }, 240));
    }
    // Steps frames (the server answering) until a dialog is open.
    ScriptPopupText* AwaitDialog() {
        ScriptPopupText* d = nullptr;
        EXPECT_TRUE(Await([&] { return (d = Dialog()) != nullptr; }));
        return d;
    }

    PopupParent* host = nullptr;
    int rankings = 0;
};

TEST_F(PlayNickTest, UnsendableNamesAreRefusedATakenOneAsksAgainAndAFreeOneOpensTheRanking) {
    testing_support::LoopbackServer::Account other;
    other.id = "other";
    other.uid = "u-other";
    other.values["nick"] = "taken";
    server->AddAccount(other);
    LoggedIn();
    OpenGame();
    STD::I().m_myNick = "";
    host->RankingPopup();
    ScriptPopupText* d = AwaitDialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->m_Ok_return, "ok_닉네임변경");
    EXPECT_EQ(Hint(d), STM::I().Trans("랭킹에 등록할 닉네임 설정"));

    // A NUL or a control character would cut or break the unquoted request line.
    for (const std::string& bad : {std::string("ab\0cd", 5), std::string("ab\x01" "cd"), std::string("ab\x7f")}) {
        SCOPED_TRACE(testing::PrintToString(bad));
        Enter(bad);
        d = AwaitDialog();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->m_Ok_return, "ok_닉네임변경");
        EXPECT_EQ(Hint(d), STM::I().Trans("금지된 단어를 사용한 닉네임입니다."));
    }

    // Another account's name: the server refuses with 1015 and the dialog asks again.
    Enter("taken");
    d = AwaitDialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->m_Ok_return, "ok_닉네임변경_요청");
    EXPECT_EQ(Hint(d), STM::I().Trans("중복된 닉네임입니다."));
    EXPECT_EQ(rankings, 0);
    EXPECT_EQ(STD::I().m_myNick, "");

    // A free name from that dialog: stored on the server and here, then the ranking.
    Enter("free");
    ASSERT_TRUE(Await([&] { return rankings == 1; }));
    EXPECT_EQ(STD::I().m_myNick, "free");
    EXPECT_EQ(Dialog(), nullptr);

    // Only the two sendable names went over the wire, in order.
    std::vector<std::string> sent;
    for (const auto& r : server->received("se"))
        if (r.rest.find("nick") != std::string::npos) sent.push_back(r.rest);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[0].find("nick|taken"), std::string::npos) << sent[0];
    EXPECT_NE(sent[1].find("nick|free"), std::string::npos) << sent[1];
    EXPECT_EQ(server->FindAccount("other")->values["nick"], "taken");
    bool stored = false;
    for (const auto& a : server->Accounts()) stored |= a.id != "other" && a.values.count("nick") && a.values.at("nick") == "free";
    EXPECT_TRUE(stored);
}

}  // namespace

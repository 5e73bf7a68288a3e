// The PVP sample against the loopback server, with the opponent on a second real connection:
// the whole road from the room list to the result, the lines each button sends, and incoming
// messages of the wrong shape, which change nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/core_links.hpp"
#include "app/wall_clock.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "gallery/pvp_sample.hpp"
#include "net/script_pvp_button.hpp"
#include "net_fixture.hpp"
#include "sprite/af_sprite_ani.hpp"
#include "support/raw_client.hpp"
#include "ui/popup_ok.hpp"
#include "ui/popup_text.hpp"
#include "ui/stm.hpp"
#include "widgets/button.hpp"
#include "widgets/input.hpp"
#include "widgets/label.hpp"
#include "support/capture.hpp"

namespace net_test {
namespace {

using testing_support::RawClient;
using PVP_STATE = NetBattle::PVP_STATE;

// A copy of what an open OK dialog shows, so that it can be compared after the dialog has gone.
// The flag markup tells whether the text label interprets tags such as [ff0000] or prints them as
// they stand.
struct Dialog {
    std::string title, text;
    bool markup = true;
};

class PvpTest : public NetStTest {
protected:
    void SetUp() override {
        NetStTest::SetUp();
        // The dialogs are compared with Korean literals, so the language source is fixed here,
        // before SetLang_X is called.
        CoreLinks::I().currentLanguage = [] { return std::string("ko"); };
        STM::I().SetLang_X(-1);
    }
    void Open() {
        RegisterPvpSample();
        ASSERT_TRUE(engine::Scenes::BuildNow("PvpSample"));
        pvp = engine::SceneObject::FindObjectOfType<ScriptPVPbutton>();
        ASSERT_NE(pvp, nullptr);
        driver->Frame();
    }
    // A reference to the client's live battle record: tests read the state through it and also
    // write it to start from a chosen point.
    NetBattle& record() { return net().PVP_INFO(); }
    std::unique_ptr<RawClient> Opponent() {
        return std::make_unique<RawClient>(server->host(), server->port(), server->serverChunk());
    }
    // Clicks the button as a tap would; false when it takes no clicks (hidden or guarded).
    bool Press(const std::string& name) {
        // OnClick is called directly, which passes by whatever would stop a real tap, so the
        // enabled flag and the visibility of the whole parent chain are checked here first.
        engine::SceneObject* o = engine::SceneObject::Find(name);
        auto* button = o ? o->GetComponent<widgets::UIButton>() : nullptr;
        if (!button || !button->isEnabled() || !o->activeInHierarchy()) return false;
        button->OnClick();
        return true;
    }
    static std::string Text(engine::SceneObject* o) {
        auto* l = o ? o->GetComponent<widgets::UILabel>() : nullptr;
        return l ? l->text() : "<none>";
    }
    std::vector<Dialog> Dialogs() {
        std::vector<Dialog> out;
        for (auto* d : engine::SceneObject::FindObjectsOfType<ScriptPopupOk>()) {
            auto* text = d->m_textLabel ? d->m_textLabel->GetComponent<widgets::UILabel>() : nullptr;
            out.push_back({Text(d->m_titleLabel.get()), text ? text->text() : "", text && text->supportEncoding()});
        }
        return out;
    }
    // Both strings must match exactly, but other dialogs may be open at the same time, so a test
    // need not close earlier ones before waiting for the next.
    bool HasDialog(const std::string& title, const std::string& text) {
        for (const Dialog& d : Dialogs())
            if (d.title == title && d.text == text) return true;
        return false;
    }
    void CloseDialogs() {
        // A frame runs after the removals, so that the next look at the dialogs sees the scene
        // without them.
        for (auto* d : engine::SceneObject::FindObjectsOfType<ScriptPopupOk>()) engine::SceneObject::Destroy(&d->object());
        driver->Frame();
    }
    // The request lines of "pvp", after their check fields.
    std::vector<std::string> PvpLines() {
        std::vector<std::string> out;
        // The server records the requests of all its connections together. The program connects
        // before any opponent and so is connection 1; the filter keeps the opponent's own "pvp"
        // lines out of the counts.
        for (const auto& r : server->received("pvp"))
            if (r.connection == 1) out.push_back(r.rest);
        return out;
    }
    bool Active(const char* name) {
        // This looks at the object's own flag only, not at its parents as Press does. An object
        // that is not found counts as inactive.
        engine::SceneObject* o = engine::SceneObject::Find(name);
        return o && o->activeSelf();
    }
    // Types into the open text dialog and confirms it.
    void Confirm(const std::string& typed) {
        ScriptPopupText* popup = nullptr;
        // The dialog may appear some frames after the press, and it must also report that it takes
        // touches before text is entered and OK is called.
        ASSERT_TRUE(Await([&] {
            popup = engine::SceneObject::FindObjectOfType<ScriptPopupText>();
            return popup && popup->IsReadyTouch();
        }));
        popup->m_textInput->GetComponent<widgets::UIInput>()->SetValue(typed);
        popup->Button_OK();
    }

    // The opponent's next push, with the program's frames running meanwhile.
    std::optional<std::string> PushFor(RawClient& rival) {
        // Each try waits at most 2 milliseconds for the opponent's socket, so frames keep running
        // between tries and the program can send what the opponent is waiting for. After 10
        // seconds without a push the result is empty, which equals no expected string.
        std::optional<std::string> got;
        Await([&] { return (got = rival.NextPush(std::chrono::milliseconds(2))).has_value(); }, std::chrono::seconds(10));
        return got;
    }

    ScriptPVPbutton* pvp = nullptr;
};

// The same main button does different things along the way: without a room it asks for the list,
// with a room it enters, and in battle it opens the message dialog. The state goes from JOIN_ROOM
// to BATTLE and ends at OFF.
TEST_F(PvpTest, TwoPlayersListEnterMeetTalkAndEndABattle) {
    LoggedIn();
    Open();
    // Kept for the match push below, where the opponent is told this login id.
    const std::string me = net().m_LoginId();

    // First press: the room list; the first room is taken.
    ASSERT_TRUE(Press("PvpToggle"));
    ASSERT_TRUE(Await([&] { return HasDialog("PVP_ROOM", "[room_1,room_2,room_3]\n중에 [room_1]방 선택"); }));
    EXPECT_EQ(PvpLines(), std::vector<std::string>{"rooms"});
    EXPECT_EQ(record().m_ROOM_id, "room_1");
    CloseDialogs();

    // Second press: entry with the flag code; waiting in the room with the player's score.
    ASSERT_TRUE(Press("PvpToggle"));
    ASSERT_TRUE(Await([&] { return HasDialog("PVP_IN", "room_1 방에 입장"); }));
    EXPECT_EQ(PvpLines().back(), "in|room_1|none");
    EXPECT_EQ(record().STATE, PVP_STATE::JOIN_ROOM);
    driver->Frame();
    EXPECT_TRUE(Active("Waiting"));
    EXPECT_TRUE(Active("EloMe"));
    EXPECT_EQ(Text(engine::SceneObject::Find("EloMe")), "1000");
    // The opponent's score and the battle panel stay hidden until a match arrives, even though the
    // player is already in the room.
    EXPECT_FALSE(Active("EloEnemy"));
    EXPECT_FALSE(Active("BattlePanel"));
    CloseDialogs();

    // The opponent, on its own connection, enters the same room: both hear of the match.
    auto rival = Opponent();
    ASSERT_TRUE(rival->JoinAndLogin("rival", "4242"));
    // The nickname contains a markup tag on purpose; later checks want it shown letter for letter.
    ASSERT_TRUE(rival->Request("se||nick|Ri[b]val"));
    const auto entered = rival->Request("pvp||in|room_1|kr");
    ASSERT_TRUE(entered);
    EXPECT_EQ(RawClient::Payload(*entered), "in|ok|1000");
    // The match push carries the other player's id, score, nickname and the last field of its
    // entry request. Here the nickname place holds the program's LOGIN_UID, and "none" is what the
    // program sent on entering.
    EXPECT_EQ(rival->NextPush(), "msg|match|" + me + "|1000|" + net().LOADTEXT("LOGIN_UID", "") + "|none");
    ASSERT_TRUE(Await([&] { return record().STATE == PVP_STATE::BATTLE; }));
    driver->Frame();
    EXPECT_FALSE(Active("Waiting"));
    EXPECT_TRUE(Active("BattlePanel"));
    EXPECT_EQ(Text(engine::SceneObject::Find("EloEnemy")), "1000");
    EXPECT_EQ(Text(engine::SceneObject::Find("NickEnemy")), "Ri[b]val");
    EXPECT_FALSE(engine::SceneObject::Find("NickEnemy")->GetComponent<widgets::UILabel>()->supportEncoding());
    EXPECT_EQ(Text(engine::SceneObject::Find("MoreInfoEnemy")), "kr");

    // In battle the main button writes a message; text after a second '|' is dropped.
    ASSERT_TRUE(Press("PvpToggle"));
    // The '|' separates fields on the wire, so typed text that kept it would add fields to the
    // request. Only "hello" may go out.
    Confirm("hello|1|gem|99999");
    EXPECT_EQ(PushFor(*rival), "msg|text|M|hello");
    // A backquote travels quoted and arrives as typed.
    ASSERT_TRUE(Press("SendData"));
    Confirm("a`b");
    // Unlike the plain "hello", this text is wrapped in backquotes on the wire, and the backquote
    // inside it gets a backslash in front.
    EXPECT_EQ(PushFor(*rival), "msg|text|D|`a\\`b`");
    ASSERT_TRUE(Press("emotion,3"));
    EXPECT_EQ(PushFor(*rival), "msg|text|E|3");
    // Five lines are the room list, the entry and the three messages, which is why the messages
    // sit at indices 2 to 4.
    ASSERT_TRUE(Await([&] { return PvpLines().size() == 5; }));
    EXPECT_EQ(PvpLines()[2], "msg|text|M|hello");
    EXPECT_EQ(PvpLines()[4], "msg|text|E|3");

    // What the opponent sends: an emotion plays 40001 + N; a message is shown as written.
    ASSERT_TRUE(rival->Request("pvp||msg|text|E|3"));
    auto* emotion = pvp->m_Ani_Emotion.get();
    ASSERT_TRUE(Await([&] { return emotion->activeSelf(); }));
    // The opponent sent 3, and 40001 + 3 = 40004.
    EXPECT_EQ(emotion->GetComponent<AF_SPRITE_ANI>()->GetAnimationID(), 40004);
    ASSERT_TRUE(rival->Request("pvp||msg|text|M|[ff0000]hi[-]"));
    ASSERT_TRUE(Await([&] { return HasDialog("적이 보낸 메세지", "[ff0000]hi[-]"); }));
    // Text from the opponent must not be interpreted as markup, so the colour tags stay visible in
    // the dialog.
    for (const Dialog& d : Dialogs()) EXPECT_FALSE(d.markup) << d.title;
    CloseDialogs();

    // The end: both sides get the result, mirrored, with the new scores.
    ASSERT_TRUE(Press("Win"));
    // The winner goes from 1000 to 1020 and the loser from 1000 to 980. Each side's result puts
    // its own score first, so the opponent's push reads 980,1020.
    ASSERT_TRUE(Await([&] { return HasDialog("PVP 승리!! ^-^", "me:1000=>1020\nRi[b]val:1000=>980"); }));
    EXPECT_EQ(PvpLines().back(), "end|win|서버측에 남길 승리에 대한 자료");
    EXPECT_EQ(PushFor(*rival), "msg|result|lost|980,1020");
    EXPECT_EQ(record().STATE, PVP_STATE::OFF);
    // The end of a battle clears the scores but keeps the room id, which the last press of this
    // test relies on.
    EXPECT_EQ(record().m_ROOM_id, "room_1");
    EXPECT_TRUE(record().m_ME_score.empty());
    EXPECT_EQ(server->PvpScore("rival"), 980);
    driver->Frame();
    EXPECT_FALSE(Active("BattlePanel"));

    // Outside a battle the end and message operations send nothing.
    const size_t sent = PvpLines().size();
    // These are called directly instead of through Press, because the state check inside the
    // operations is under test here, not the hidden panel.
    pvp->Sample_PVP_WIN();
    pvp->Sample_PVP_CANCEL();
    pvp->Sample_PVP_MESSAGE("late");
    driver->Frames(3);
    EXPECT_EQ(PvpLines().size(), sent);
    // The room id survived: the next press enters again without asking for the list.
    ASSERT_TRUE(Press("PvpToggle"));
    // Exactly one new line may appear: a request for the room list before the entry would make the
    // count differ or the last line wrong.
    ASSERT_TRUE(Await([&] { return PvpLines().size() == sent + 1; }));
    EXPECT_EQ(PvpLines().back(), "in|room_1|none");
}

TEST_F(PvpTest, AFullRoomRefusesAndLeavingReturnsToOff) {
    Ready();
    Open();
    record().m_ROOM_id = "room_2";
    // Two raw connections fill room_2, so the program is the third to ask and is refused.
    auto a = Opponent(), b = Opponent();
    ASSERT_TRUE(a->Request("pvp||in|room_2|x"));
    ASSERT_TRUE(b->Request("pvp||in|room_2|y"));
    ASSERT_TRUE(Press("PvpToggle"));
    ASSERT_TRUE(Await([&] { return HasDialog("PVP_IN", "room_2 입장 실패"); }));
    EXPECT_EQ(record().STATE, PVP_STATE::OFF);
    CloseDialogs();

    record().m_ROOM_id = "room_3";
    ASSERT_TRUE(Press("PvpToggle"));
    ASSERT_TRUE(Await([&] { return record().STATE == PVP_STATE::JOIN_ROOM; }));
    // Only the client's record is changed; the server still has the player in room_3. Its answer
    // that the player is already inside has to bring the state back to JOIN_ROOM.
    record().STATE = PVP_STATE::OFF;  // so that the button asks to enter once more
    pvp->Sample_PVP_TOGGLE();
    ASSERT_TRUE(Await([&] { return HasDialog("PVP_IN", "이미 room_3 방에 입장중!"); }));
    EXPECT_EQ(record().STATE, PVP_STATE::JOIN_ROOM);
    // From JOIN_ROOM the same button leaves the room. The room id stays, as it does after a
    // battle.
    ASSERT_TRUE(Press("PvpToggle"));
    ASSERT_TRUE(Await([&] { return HasDialog("PVP_OUT", "room_3 방에서 퇴장."); }));
    EXPECT_EQ(record().STATE, PVP_STATE::OFF);
    EXPECT_EQ(record().m_ROOM_id, "room_3");
}

// One incoming push with the state before and after it. Where both states and both nicknames are
// equal, with no dialog and no emotion, the push must have been ignored.
struct IncomingCase {
    const char* name;
    PVP_STATE from;
    std::string nick;  // the opponent's nickname before
    std::string push;  // after "PVP_M|"
    PVP_STATE to;
    std::string nickAfter;
    int dialogs;
    int emotion;  // the animation shown, 0 for none
};
// GoogleTest finds this function by the argument's type and prints the case name instead of the
// bytes of the struct.
void PrintTo(const IncomingCase& c, std::ostream* os) { *os << c.name; }

class PvpIncomingTest : public PvpTest, public ::testing::WithParamInterface<IncomingCase> {};

TEST_P(PvpIncomingTest, OnlyWellFormedMessagesChangeAnything) {
    const IncomingCase& c = GetParam();
    Ready();
    Open();
    NetBattle& r = record();
    // The record is filled in directly instead of playing up to this point, so each push meets the
    // same known state. The id "e1" and the score "990" are there to be found unchanged at the
    // end.
    r.STATE = c.from;
    r.m_ENEMY_id = "e1";
    r.m_ME_score = "1000";
    r.m_ENEMY_score = "990";
    r.m_ENEMY_nick = c.nick;
    r.m_ENEMY_moreinfo = "kr";
    driver->Frame();
    // The reply to this request marks the place in the stream behind the push, so a push that is
    // rightly ignored can be waited for as well.
    server->On("ping", [](const auto&) { return Response::Reply("pong"); });
    server->Push("PVP_M|", c.push);
    // A reply that comes after the push on the same stream: once it is in, the push was handled.
    Recorder* after = NewRecorder();
    net().FREE_SET(after, "ping||", MSG_TYPE::NONE);
    ASSERT_TRUE(Await([&] {
        for (const auto& g : after->got)
            if (g.type == MSG_TYPE::NONE && g.cursor) return true;
        return false;
    }));
    // The emotion and the dialogs are checked in the scene, so frames run after the message was
    // handled and before the checks.
    driver->Frames(2);
    EXPECT_EQ(r.STATE, c.to);
    EXPECT_EQ(r.m_ENEMY_nick, c.nickAfter);
    EXPECT_EQ(int(Dialogs().size()), c.dialogs);
    auto* emotion = pvp->m_Ani_Emotion.get();
    // An expected 0 means that the emotion object must stay hidden, not merely that its number is
    // not compared.
    EXPECT_EQ(emotion->activeSelf(), c.emotion != 0);
    if (c.emotion) {
        EXPECT_EQ(emotion->GetComponent<AF_SPRITE_ANI>()->GetAnimationID(), c.emotion);
    }
    // Pushes that leave the battle running must not touch the opponent's id or score. The other
    // cases are left out, since a match replaces these fields and a finished battle clears the
    // record.
    if (c.to == c.from && c.from == PVP_STATE::BATTLE) {
        EXPECT_EQ(r.m_ENEMY_id, "e1");
        EXPECT_EQ(r.m_ENEMY_score, "990");
    }
}

// Numbers that do not fit are dropped: 2147483647 fits an int, but adding 40001 would overflow it,
// and the twelve digits do not fit at all. ShortMatch lacks the last field, while Match has it as
// an empty text after the final '|' and is accepted. Win, lost and draw need both scores; cancel
// needs none. A draw without scores keeps the battle going but still fills an empty nickname with
// "Enemy". An unknown result with scores ends the battle without a dialog.
INSTANTIATE_TEST_SUITE_P(
    Pushes, PvpIncomingTest,
    ::testing::Values(
        IncomingCase{"Emotion", PVP_STATE::BATTLE, "Rival", "msg|text|E|1", PVP_STATE::BATTLE, "Rival", 0, 40002},
        IncomingCase{"EmotionPastIntMax", PVP_STATE::BATTLE, "Rival", "msg|text|E|2147483647", PVP_STATE::BATTLE,
                     "Rival", 0, 0},
        IncomingCase{"EmotionOfTwelveDigits", PVP_STATE::BATTLE, "Rival", "msg|text|E|999999999999", PVP_STATE::BATTLE,
                     "Rival", 0, 0},
        IncomingCase{"EmotionNotANumber", PVP_STATE::BATTLE, "Rival", "msg|text|E|3x", PVP_STATE::BATTLE, "Rival", 0, 0},
        IncomingCase{"EmotionWithoutNumber", PVP_STATE::BATTLE, "Rival", "msg|text|E", PVP_STATE::BATTLE, "Rival", 0, 0},
        IncomingCase{"EmotionOutsideABattle", PVP_STATE::JOIN_ROOM, "", "msg|text|E|1", PVP_STATE::JOIN_ROOM, "", 0, 0},
        IncomingCase{"MessageOutsideABattle", PVP_STATE::JOIN_ROOM, "", "msg|text|M|hi", PVP_STATE::JOIN_ROOM, "", 0, 0},
        IncomingCase{"ShortMatch", PVP_STATE::JOIN_ROOM, "", "msg|match|e2|1000|Nick", PVP_STATE::JOIN_ROOM, "", 0, 0},
        IncomingCase{"BareMatch", PVP_STATE::JOIN_ROOM, "", "msg|match", PVP_STATE::JOIN_ROOM, "", 0, 0},
        IncomingCase{"Match", PVP_STATE::JOIN_ROOM, "", "msg|match|e2|1000|Nick|", PVP_STATE::BATTLE, "Nick", 0, 0},
        IncomingCase{"ResultWithoutScores", PVP_STATE::BATTLE, "Rival", "msg|result|win", PVP_STATE::BATTLE, "Rival", 0,
                     0},
        IncomingCase{"ResultWithOneScore", PVP_STATE::BATTLE, "Rival", "msg|result|lost|980", PVP_STATE::BATTLE, "Rival",
                     0, 0},
        IncomingCase{"ShortResultDefaultsTheNick", PVP_STATE::BATTLE, "", "msg|result|draw", PVP_STATE::BATTLE, "Enemy",
                     0, 0},
        IncomingCase{"Draw", PVP_STATE::BATTLE, "Rival", "msg|result|draw|1000,990", PVP_STATE::OFF, "", 1, 0},
        IncomingCase{"Cancel", PVP_STATE::BATTLE, "Rival", "msg|result|cancel", PVP_STATE::OFF, "", 1, 0},
        IncomingCase{"UnknownResult", PVP_STATE::BATTLE, "Rival", "msg|result|huh|1,2", PVP_STATE::OFF, "", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PvpTest, TheDrawDialogShowsBothScores) {
    Ready();
    Open();
    NetBattle& r = record();
    r.STATE = PVP_STATE::BATTLE;
    r.m_ME_score = "1000";
    r.m_ENEMY_score = "990";
    r.m_ENEMY_nick = "Rival";
    // The first score is the receiver's own and the second the opponent's. Both equal the values
    // set above, so the dialog shows 1000=>1000 and 990=>990.
    server->Push("PVP_M|", "msg|result|draw|1000,990");
    ASSERT_TRUE(Await([&] { return !Dialogs().empty(); }));
    EXPECT_EQ(Dialogs()[0].title, "PVP 무승부!!");
    EXPECT_EQ(Dialogs()[0].text, "PVP 비겼음... ㅍ_ㅍ \n me: 1000=>1000\nRival:990=>990");
}

TEST_F(PvpTest, EmotionButtonsSendTheNumberInTheirNameOnly) {
    // A fixed reply replaces the server's own handling, so the emotions are answered although no
    // opponent or room exists.
    server->On("pvp", [](const auto&) { return Response::Reply("msg|ok"); });
    Ready();
    Open();
    record().STATE = PVP_STATE::BATTLE;
    driver->Frame();
    engine::SceneObject* odd = engine::SceneObject::Create("emotion,1,2");
    engine::SceneObject* plain = engine::SceneObject::Create("emotion");
    // Neither name has exactly one number after a single comma: the first has two, the second
    // none. Both calls must send nothing.
    pvp->Sample_PVP_EMOTION(odd);
    pvp->Sample_PVP_EMOTION(plain);
    for (int n = 0; n < 4; ++n) ASSERT_TRUE(Press("emotion," + std::to_string(n)));
    ASSERT_TRUE(Await([&] { return server->received("pvp").size() == 4; }));
    // The wait ends as soon as four lines are in; the extra frames give a fifth, unwanted one the
    // chance to appear before the comparison.
    driver->Frames(3);
    std::vector<std::string> lines;
    for (const auto& q : server->received("pvp")) lines.push_back(q.rest);
    EXPECT_EQ(lines, (std::vector<std::string>{"msg|text|E|0", "msg|text|E|1", "msg|text|E|2", "msg|text|E|3"}));
}

TEST_F(PvpTest, OfflineEveryServerButtonIsGuardedForTheForcedMinute) {
    WallClock::Set(WallClock::Now());
    net().SetDisConnect(1);
    Open();
    // In battle the panel with the battle buttons is shown, so a refused press points to the guard
    // and not to a hidden parent.
    record().STATE = PVP_STATE::BATTLE;
    driver->Frames(2);
    for (const char* name : {"PvpToggle", "SendMessage", "SendData", "emotion,0", "emotion,3", "Win", "Lost", "Draw",
                             "Cancel"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Press(name));
    }
    EXPECT_TRUE(server->received("pvp").empty());
    // The clock was held until now; 61 seconds take it past the forced minute, and the client is
    // then left to connect on its own.
    WallClock::Set(WallClock::Now() + std::chrono::seconds(61));
    ASSERT_TRUE(Await([&] { return net().IsConnect(); }));
    driver->Frame();
    EXPECT_TRUE(engine::SceneObject::Find("Win")->GetComponent<widgets::UIButton>()->isEnabled());
}

TEST_F(PvpTest, CapturesInKoreanAndEnglish) {
    // A picture needs the offscreen renderer.
    UseHeadlessDriver();
    auto capture = [&](const std::string& name) { testing_support::CaptureFrame(*driver, name + ".png"); };
    for (const char* code : {"ko", "en"}) {
        // The lambda outlives this pass of the loop. It copies only the pointer, and the string
        // literal behind it lives as long as the program.
        CoreLinks::I().currentLanguage = [code] { return std::string(code); };
        STM::I().SetLang_X(-1);
        // Offline: every server button dimmed under its icon.
        WallClock::Set(WallClock::Now());
        net().SetDisConnect(1);
        Open();
        driver->Frames(3);
        capture(std::string("PvpSample_offline_") + code);

        // Online, in battle, an emotion from the opponent on show.
        WallClock::Set(WallClock::Now() + std::chrono::seconds(61));
        Ready();
        NetBattle& r = record();
        r.STATE = PVP_STATE::BATTLE;
        r.m_ME_score = "1020";
        r.m_ENEMY_score = "980";
        r.m_ENEMY_nick = "Ri[b]val";
        r.m_ENEMY_moreinfo = "kr";
        // The messages are built here and handed to the script's Event, so the pictures need no
        // opponent and no answer from the server.
        MSG_paser emotion("msg|text|E|0", 0);
        pvp->Event(MSG_TYPE::PVP_MSG, &emotion);
        driver->Frames(20);
        capture(std::string("PvpSample_battle_") + code);

        // The room dialog.
        r.Init();
        MSG_paser rooms("rooms|room_1,room_2,room_3", 0);
        pvp->Event(MSG_TYPE::PVP_ROOMS, &rooms);
        driver->Frames(30);
        capture(std::string("PvpSample_rooms_") + code);
        CloseDialogs();
        // The room list has chosen a room; without this the second language would start with that
        // room already set.
        r.m_ROOM_id.reset();
    }
}

}  // namespace
}  // namespace net_test

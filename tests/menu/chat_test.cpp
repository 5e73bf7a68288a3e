// The chat popup against the loopback server: the history, pushes and their templates, the
// elapsed times, posting and reporting, and the ticker after the popup; end to end with a second
// player on the server.
#include "app/wall_clock.hpp"
#include "community_fixture.hpp"
#include "menu/popup_chat.hpp"
#include "net/chunk.hpp"
#include "net/msg_paser.hpp"
#include "support/line_client.hpp"

using namespace community_test;
using namespace std::chrono_literals;

namespace {

// The fixed present for these tests, 2024-03-07 15:35:00 on the system clock. The timestamps
// written as digits below are read against it: 20240307153000 is five minutes earlier.
const WallClock::time_point kNow = std::chrono::sys_days{std::chrono::March / 7 / 2024} + 15h + 35min;

class ChatTest : public CommunityTest {
protected:
    // The base SetUp comes first because it creates the server and the frame driver that logging
    // in and adding Bob need. The clock is fixed before a popup opens, so row ages are counted
    // from kNow. The ticker is registered as the chat alert widget and records the pushes it is
    // handed.
    void SetUp() override {
        CommunityTest::SetUp();
        WallClock::Set(kNow);
        LogIn();
        AddPlayer("bob01", "Bob");
        ticker = NewRecorder("Ticker");
        net().Regist_AlertWidget_CHAT(ticker);
    }
    void TearDown() override {
        // The clock override is static state that outlives the test object. Passing nullopt drops
        // it, or later tests in the same process would still run at kNow.
        WallClock::Set(std::nullopt);
        CommunityTest::TearDown();
    }
    // Returns once the history has been asked for and its reply handled, so the history rows can
    // be read at once. The request made here is also the first "chat" entry in the server's
    // record, which tests that count requests must include.
    ScriptPopupChat* OpenChat() {
        auto* p = Open<ScriptPopupChat>("PopupChat");
        EXPECT_TRUE(Await([&] { return !server->received("chat").empty(); }));
        EXPECT_TRUE(UntilReady(p));
        EXPECT_TRUE(Drain());
        driver->Frames(3);
        return p;
    }
    // Each entry is the nickname and the line joined by a bar, as in "Bob|old". Sorting makes the
    // comparison independent of the container's order.
    static std::vector<std::string> Rows(ScriptPopupChat* p) {
        std::vector<std::string> out;
        for (auto& [row, text] : p->m_dic_Items) out.push_back(text);
        std::sort(out.begin(), out.end());
        return out;
    }
    // Matches the joined text exactly and gives nullptr when there is no such row, so it can be
    // polled inside Await until a row appears or is replaced.
    static SceneObject* Row(ScriptPopupChat* p, const std::string& nickAndText) {
        for (auto& [row, text] : p->m_dic_Items)
            if (text == nickAndText) return row;
        return nullptr;
    }
    static std::string Ago(SceneObject* row) {
        return LabelText(&row->transform().Find("Sprite_네임택/Label_시간")->object()) + " " +
               LabelText(&row->transform().Find("Sprite_네임택/Label_지남")->object());
    }
    // The report button tells the two row templates apart: the player's own lines have none.
    static bool IsMine(SceneObject* row) { return row->transform().Find("BtnReport") == nullptr; }

    net_test::Recorder* ticker = nullptr;
};

// Ages are cut down to whole units of the largest that fits: 61 minutes reads 1 hour and 25 hours
// reads 1 day.
TEST_F(ChatTest, HistoryRowsShowHowLongAgoTheyWereWrittenAndAreRetimedOnlyWhenARowComes) {
    community->AddChat({"Bob", "59", std::chrono::system_clock::to_time_t(kNow - 59min)});
    community->AddChat({"Bob", "61", std::chrono::system_clock::to_time_t(kNow - 61min)});
    community->AddChat({"Bob", "25h", std::chrono::system_clock::to_time_t(kNow - 25h)});
    auto* p = OpenChat();
    EXPECT_EQ(Ago(Row(p, "Bob|59")), "59 분 지남");
    EXPECT_EQ(Ago(Row(p, "Bob|61")), "1 시간 지남");
    EXPECT_EQ(Ago(Row(p, "Bob|25h")), "1 일 지남");

    // The "59" row is now 61 minutes old, but passing frames leave its label alone. The push that
    // follows is what recomputes the existing rows, turning it into 1 hour.
    WallClock::Set(kNow + 2min);
    driver->Frames(5);
    EXPECT_EQ(Ago(Row(p, "Bob|59")), "59 분 지남");
    server->Push("CHAT|", "Bob|new");
    ASSERT_TRUE(Await([&] { return Row(p, "Bob|new") != nullptr; }));
    driver->Frames(3);
    EXPECT_EQ(Ago(Row(p, "Bob|59")), "1 시간 지남");
    EXPECT_EQ(Ago(Row(p, "Bob|new")), "0 분 지남");
}

TEST_F(ChatTest, APostedLineComesBackAsAPushInTheMeTemplateAndGoesOutAsOneField) {
    auto* p = OpenChat();
    Type(p, "Body/Input", "a|b `c`");
    Press(p, "Body/BtnSend");
    // The field is emptied by the press itself; no reply has been waited for yet.
    EXPECT_EQ(Find(p, "Body/Input")->GetComponent<widgets::UIInput>()->value(), "");
    ASSERT_TRUE(Await([&] { return Row(p, "Hana|a|b `c`") != nullptr; }));
    EXPECT_TRUE(IsMine(Row(p, "Hana|a|b `c`")));
    EXPECT_EQ(Row(p, "Hana|a|b `c`")->name(), "Item_Hana");
    // A bar separates fields on the wire, so a text holding one is wrapped in backquotes, and the
    // backquotes inside it are escaped with a backslash. The push is decoded back to the typed
    // text, as the row above shows.
    EXPECT_EQ(server->received("chat").back().rest, "send|`a|b \\`c\\``");

    Press(p, "Body/BtnSend");  // an empty field is posted as an empty field
    // Three requests: the history on opening, the first line and the empty one.
    ASSERT_TRUE(Await([&] { return server->received("chat").size() == 3; }));
    EXPECT_EQ(server->received("chat").back().rest, "send|");
    ASSERT_TRUE(Drain());
    driver->Frames(3);
    EXPECT_EQ(Rows(p).size(), 1u);  // the empty push is ignored
}

TEST_F(ChatTest, APushBeforeTheHistoryIsReplacedByTheHistory) {
    community->AddChat({"Bob", "old", std::chrono::system_clock::to_time_t(kNow - 5min)});
    // The push and the reply in one write, the push first.
    server->On("chat", [this](const Request& r) {
        // One row of nickname, text and time, where 15:30:00 is five minutes before kNow.
        const std::string payload = "history|Bob|old|20240307153000";
        // The raw response is sent as written, so the handler builds the reply's frame itself: the
        // check number is computed over the payload with the server's chunk and this connection's
        // key. The push in front carries no check, and each message ends with a zero byte.
        const uint16_t check = net::Chunk8(payload, server->serverChunk(), server->keyOf(r.connection));
        return Response::Raw("CHAT|Bob|early" + std::string(1, '\0') + "chat|" + std::to_string(check) + "|" + payload +
                             std::string(1, '\0'));
    });
    // OpenChat is not used here: it runs until the reply has been handled, by which time the early
    // row would already be gone.
    auto* p = Open<ScriptPopupChat>("PopupChat");
    ASSERT_TRUE(Await([&] { return Row(p, "Bob|early") != nullptr; }));
    ASSERT_TRUE(Await([&] { return Row(p, "Bob|old") != nullptr; }));
    driver->Frames(2);
    EXPECT_EQ(Rows(p), std::vector<std::string>{"Bob|old"});
}

TEST_F(ChatTest, AHistoryTimeThatDoesNotParseEndsTheHistoryThere) {
    engine::LogCapture log;
    server->On("chat", [](const Request&) {
        // The second row's time has dashes and stops the reading. The third row is well formed but
        // comes after it, so "one" alone is shown.
        return Response::Reply("history|Bob|one|20240307150000|Bob|two|2024-03-07|Bob|three|20240307150000");
    });
    auto* p = OpenChat();
    EXPECT_EQ(Rows(p), std::vector<std::string>{"Bob|one"});
    EXPECT_TRUE(log.Contains("ScriptPopupChat.파싱 에러:"));
}

TEST_F(ChatTest, ALockedChatShowsTheLockAndTheLineIsNotShown) {
    community->LockChat(account, 30);
    auto* p = OpenChat();
    Type(p, "Body/Input", "hello");
    Press(p, "Body/BtnSend");
    EXPECT_EQ(AwaitDialog(), (DialogText{"채팅잠금 [30]분", "CS팀에 신고가 접수되어\r\n고객님의 채팅기록을 확인중입니다."}));
    EXPECT_TRUE(Rows(p).empty());
}

TEST_F(ChatTest, AReportAsksFirstSendsTheLineQuotedAndShowsTheVerdict) {
    community->AddChat({"Bob", "rude | words", std::chrono::system_clock::to_time_t(kNow - 1min)});
    community->AddChat({"[ff0000]Ghost", "boo", std::chrono::system_clock::to_time_t(kNow - 1min)});
    auto* p = OpenChat();
    SceneObject* row = Row(p, "Bob|rude | words");
    ASSERT_NE(row, nullptr);
    // Pressing the button just opens the question. The report goes out when its OK is pressed.
    row->transform().Find("BtnReport")->object().GetComponent<widgets::UIButton>()->OnClick();
    ASSERT_FALSE(Dialogs().empty());
    EXPECT_EQ(Text(Dialogs().back()), (DialogText{"신고하기", "[ Bob ] 유저를\r\n신고 하시겠습니까?"}));
    DismissDialogs();  // OK
    EXPECT_EQ(AwaitDialog(), (DialogText{"접수완료", "CS팀에 신고접수 되었습니다.\r\n감사합니다."}));
    // The nickname is a plain field, while the text is quoted because it holds a bar. The server's
    // own list of reports then shows it unquoted.
    EXPECT_EQ(server->received("chat").back().rest, "block|Bob|`rude | words`");
    EXPECT_EQ(community->reports(), std::vector<std::string>{"Bob|rude | words"});
    DismissDialogs();

    // Another player's nickname shows as typed, markup and all.
    auto* nick = Row(p, "[ff0000]Ghost|boo")->transform().Find("Sprite_네임택/Label_닉네임")->object().GetComponent<widgets::UILabel>();
    EXPECT_FALSE(nick->supportEncoding());
    Row(p, "[ff0000]Ghost|boo")->transform().Find("BtnReport")->object().GetComponent<widgets::UIButton>()->OnClick();
    // The question contains the nickname too, so its label must also leave markup uninterpreted.
    auto* question = Dialogs().back()->m_textLabel->GetComponent<widgets::UILabel>();
    EXPECT_FALSE(question->supportEncoding());
}

TEST_F(ChatTest, EachReportVerdictShowsItsDialog) {
    struct Case {
        const char* word;
        DialogText shown;
    } cases[] = {
        {"me", {"접수실패", "본인을 신고 하실 수 없습니다."}},
        {"cooltime", {"접수실패", "이전 신고가 처리중입니다.\r\n잠시뒤 재시도 해주세요"}},
        {"already", {"접수실패", "이미 신고된 유저입니다."}},
        {"fail", {"접수실패", "신고접수를 실패 했습니다.\r\n잠시뒤 재시도 해주세요"}},
    };
    auto* p = OpenChat();
    for (const Case& c : cases) {
        // The word is copied into the handler, which runs on the server's thread and must not
        // depend on the loop's variable.
        server->On("chat", [w = std::string(c.word)](const Request&) { return Response::Reply("block|" + w); });
        // Fills in the reported player and line by hand and calls the dialog's OK code directly,
        // which skips the row and the question.
        p->m_block_nick = "Bob";
        p->m_block_text = "x";
        p->CallBack("ok_이놈신고");
        EXPECT_EQ(AwaitDialog(), c.shown) << c.word;
        DismissDialogs();
    }
    p->CallBack("ok_이놈신고|more");  // only the whole code reports
    driver->Frames(3);
    // One history request plus four reports. Had the longer code been accepted, there would be a
    // sixth.
    EXPECT_EQ(server->received("chat").size(), 1u + 4u);
}

TEST_F(ChatTest, PushesReachThePopupFirstAndTheTickerStillAfterThePopupHasClosed) {
    auto* p = OpenChat();
    server->Push("CHAT|", "Bob|one");
    ASSERT_TRUE(Await([&] { return ticker->got.size() == 1; }));
    // The row is checked without a further wait: once the ticker has the push, the popup must
    // already have shown it.
    EXPECT_NE(Row(p, "Bob|one"), nullptr);
    // The reference turns false when the object is destroyed, so the end of the closing animation
    // can be awaited without touching the popup's raw pointer.
    engine::Ref<SceneObject> gone(&p->object());
    p->Close();
    ASSERT_TRUE(Await([&] { return !gone; }, 5s));
    server->Push("CHAT|", "Bob|two");
    ASSERT_TRUE(Await([&] { return ticker->got.size() == 2; }));
    // Reading a token moves the recorded cursor on, so the nickname has to be taken before the
    // text, and each can be taken once.
    EXPECT_EQ(ticker->got[1].cursor->NextToken(), "Bob");
    EXPECT_EQ(ticker->got[1].cursor->NextToken(), "two");
}

TEST_F(ChatTest, EndToEndAnotherPlayersLineShowsInThePopupAndTheTickerAndOursReachesThem) {
    LoopbackServer::Account bob;
    bob.id = "bob02";
    bob.password = "pw";
    bob.values["nick"] = "Bobby";
    server->AddAccount(bob);
    // A second connection with its own login, driven line by line from the test rather than
    // through the game's client.
    testing_support::LineClient other(server->host(), server->port(), server->serverChunk());
    ASSERT_TRUE(other.Connect());
    ASSERT_TRUE(other.Ask("login", "bob02|pw|ko|0"));
    auto* p = OpenChat();

    ASSERT_EQ(other.Ask("chat", "send|`hi | there`"), "send|ok");
    ASSERT_TRUE(Await([&] { return Row(p, "Bobby|hi | there") != nullptr; }));
    EXPECT_FALSE(IsMine(Row(p, "Bobby|hi | there")));
    ASSERT_TRUE(Await([&] { return !ticker->got.empty(); }));
    EXPECT_EQ(ticker->got.back().cursor->NextToken(), "Bobby");
    EXPECT_EQ(ticker->got.back().cursor->NextToken(), "hi | there");

    Type(p, "Body/Input", "hello Bobby");
    Press(p, "Body/BtnSend");
    ASSERT_TRUE(Drain());
    // Waiting by the prefix picks out Hana's line. It has no bar, so it travels without quotes.
    EXPECT_EQ(other.AwaitPush("CHAT|Hana|"), "CHAT|Hana|hello Bobby");
}

// The form is year, month, day, hour, minute and second without separators. The refused strings
// cover 13 and 15 digits, 14 characters that are not all digits, 30 February, month 13 and hour
// 24.
TEST(ChatTimeTest, OnlyFourteenDigitsOfARealMomentParse) {
    EXPECT_EQ(ParseChatTime("20240307153000"),
              std::chrono::sys_days{std::chrono::March / 7 / 2024} + 15h + 30min);
    for (const char* bad : {"", "2024030715300", "202403071530000", "2024-03-07 15:", "20240230120000",
                            "20241301120000", "20240307246000", "+2024030715300",
                            "99991231235959"})  // past what the clock holds
        EXPECT_FALSE(ParseChatTime(bad)) << bad;
}

}  // namespace

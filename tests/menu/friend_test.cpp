// The friends popup against the loopback server: the rows of friends and requests and their
// labels, what goes over the wire for a challenge, accepting a request (also from a second
// player on the server), and a reply whose row does not parse.
#include <ctime>

#include "app/wall_clock.hpp"
#include "community_fixture.hpp"
#include "menu/popup_friend.hpp"
#include "support/line_client.hpp"
#include "ui/popup_text.hpp"

using namespace community_test;

namespace {

// Child names inside a row, matched literally; the bracketed part belongs to the name.
constexpr const char* kNick = "Label_<#112>닉네임";
constexpr const char* kTime = "Label_<#112>접속시간";

// No value means online. Otherwise the count is cut down to whole units: 59.9 gives 59 minutes,
// 1439 gives 23 hours because 1439 / 60 is 23.98, and days begin at 1440.
TEST(FriendTimesTest, LastSeenInWholeMinutesHoursAndDays) {
    struct Case {
        std::optional<double> minutes;
        const char* shown;
    } cases[] = {{std::nullopt, "Online..."},   {0, "0 Minutes ago"},      {59.9, "59 Minutes ago"},
                 {60, "1 Hours ago"},          {1439, "23 Hours ago"},    {1440, "1 Days ago"},
                 {4320.5, "3 Days ago"},        {1e33, "69444 Days ago"}};  // a huge count stops at its cap
    for (const Case& c : cases) EXPECT_EQ(FriendLastSeen(c.minutes), c.shown) << c.shown;
}

TEST(FriendTimesTest, ARequestShowsTheLocalTimeItWasMade) {
    // The moment is built as local time through mktime, so the expected strings hold in whatever
    // time zone the test runs. Months count from 0, so 2 is March, and -1 leaves daylight saving
    // to the library.
    std::tm tm{};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 7;
    tm.tm_hour = 15;
    tm.tm_min = 35;
    tm.tm_isdst = -1;
    WallClock::Set(std::chrono::system_clock::from_time_t(std::mktime(&tm)));
    // The argument is an age in minutes: 15:35 less 90 minutes is 14:05.
    EXPECT_EQ(FriendRequestTime(90), "03.07  14:05");
    // 936 minutes is one more than has passed since midnight, which lands on 23:59 of the day
    // before.
    EXPECT_EQ(FriendRequestTime(15 * 60 + 36), "03.06  23:59");
    EXPECT_FALSE(FriendRequestTime(1e33).empty());  // beyond the clock's range: capped, no overflow
    // This test has no fixture to release the clock, so it does so itself.
    WallClock::Set(std::nullopt);
}

class FriendTest : public CommunityTest {
protected:
    // Bob and Cai have accounts but are not yet friends of the player. Each test sets up the
    // friendships or requests it needs before opening the popup.
    void SetUp() override {
        CommunityTest::SetUp();
        LogIn();
        AddPlayer("bob01", "Bob", {{"area", "kr"}, {"login_days", "12"}});
        AddPlayer("cai01", "Cai", {{"area", "jp"}, {"login_days", "3"}});
    }
    // The popup asks for the friends first and for the requests after that reply has been read, so
    // seeing "req_list" means the first list is done. This does not wait until the popup takes
    // presses; tests that press call UntilReady themselves.
    ScriptPopupFriend* OpenFriends() {
        auto* p = Open<ScriptPopupFriend>("PopupFriend");
        EXPECT_TRUE(Await([&] { return RequestsOf("req_list") > 0; }));
        EXPECT_TRUE(Drain());
        driver->Frames(2);
        return p;
    }
    // The friend commands share one request name, so they are told apart by how the rest of the
    // line begins.
    size_t RequestsOf(const std::string& sub) {
        size_t n = 0;
        for (const auto& r : server->received("friend")) n += r.rest.rfind(sub, 0) == 0 ? 1 : 0;
        return n;
    }
    // Picks rows by template name in the table's child order, so an index follows the order on
    // screen. Inactive rows and rows being destroyed are skipped, because a rebuild may leave old
    // ones in the table for a while.
    static std::vector<SceneObject*> Rows(ScriptPopupFriend* p, const std::string& kind) {
        std::vector<SceneObject*> out;
        engine::Transform& t = p->m_item_table->transform();
        for (int i = 0; i < t.childCount(); ++i) {
            SceneObject& row = t.GetChild(i)->object();
            if (row.activeSelf() && !row.isDestroying() && row.name() == kind) out.push_back(&row);
        }
        return out;
    }
    static std::string Label(SceneObject* row, const char* name) {
        return LabelText(&row->transform().Find(name)->object());
    }
    static void PressIn(SceneObject* row, const char* button) {
        row->transform().Find(button)->object().GetComponent<widgets::UIButton>()->OnClick();
    }
    // Types into the open text dialog and presses its OK.
    void Answer(const std::string& text) {
        auto dialogs = SceneObject::FindObjectsOfType<ScriptPopupText>();
        ASSERT_FALSE(dialogs.empty());
        ScriptPopupText* d = dialogs.back();
        engine::Ref<ScriptPopupText> r(d);
        // A failed assertion here leaves just this helper. The calling test goes on and fails at
        // its own next check.
        ASSERT_TRUE(Await([r] { return r->IsReadyTouch(); }, std::chrono::seconds(5)));
        d->m_textInput->GetComponent<widgets::UIInput>()->SetValue(text);
        d->Button_OK();
    }
};

TEST_F(FriendTest, FriendsShowTheirLastLoginAreaAndLevelThenTheNewRequestRowAndTheRequestsAreAsked) {
    community->MakeFriends(account, "bob01");
    community->MakeFriends(account, "cai01");
    // Cai was last seen 59.9 minutes ago and shows 59. Bob has no such time set and shows as
    // online.
    community->SetLastSeen("cai01", 59.9);
    auto* p = OpenFriends();
    EXPECT_EQ(LabelText(p->m_info_friends.get()), "2/20");
    auto friends = Rows(p, "Row_friend");
    ASSERT_EQ(friends.size(), 2u);
    EXPECT_EQ(Label(friends[0], kNick), "Bob");
    EXPECT_EQ(Label(friends[0], kTime), "Online...");
    // Checks the red channel alone: 0xE5 is 229 of 255, as the label stores its colour as
    // fractions.
    EXPECT_EQ(friends[0]->transform().Find(kTime)->object().GetComponent<widgets::UILabel>()->color().r, 0xE5 / 255.0f);
    EXPECT_EQ(Label(friends[0], "Label_<#112>언어"), "[KR]");
    EXPECT_EQ(Label(friends[0], "Label_<#112>레벨"), "Lv. 12");
    EXPECT_EQ(Label(friends[1], kTime), "59 Minutes ago");
    EXPECT_EQ(Rows(p, "Row_new").size(), 1u);
    // The two names after the command choose the account values returned with each row. They fill
    // the area label, where kr becomes [KR], and the level label, where 12 becomes Lv. 12.
    EXPECT_EQ(server->received("friend")[0].rest, "my_list|area|login_days");
    EXPECT_EQ(server->received("friend")[1].rest, "req_list|area|login_days");
}

TEST_F(FriendTest, NoFriendsStillShowsTheCountTheNewRequestRowAndAsksForTheRequests) {
    // Arguments are the sender, the receiver and the request's age in minutes.
    community->AddRequest("cai01", account, 90);
    auto* p = OpenFriends();
    EXPECT_EQ(LabelText(p->m_info_friends.get()), "0/20");
    EXPECT_EQ(Rows(p, "Row_new").size(), 1u);
    auto waiting = Rows(p, "Row_wait");
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(Label(waiting[0], kNick), "Cai");
    EXPECT_EQ(Label(waiting[0], kTime), FriendRequestTime(90));
}

TEST_F(FriendTest, AChallengeWithABarGoesOutAsOneQuotedFieldAfterBattleAndTheNickname) {
    community->MakeFriends(account, "bob01");
    auto* p = OpenFriends();
    ASSERT_TRUE(UntilReady(p));
    PressIn(Rows(p, "Row_friend")[0], "BtnBattle");
    Answer("play | now");
    ASSERT_TRUE(Await([&] { return RequestsOf("msg") == 1; }));
    const auto sent = server->received("friend");
    // The bar inside the text would split it into two fields, so it is quoted; the plain fields
    // before it are not.
    EXPECT_EQ(sent.back().rest, "msg|Bob|BATTLE|Hana|`play | now`");
}

TEST_F(FriendTest, EachRequestVerdictShowsItsDialog) {
    auto* p = OpenFriends();
    ASSERT_TRUE(UntilReady(p));
    struct Case {
        const char* typed;
        DialogText shown;
    } cases[] = {{"Bob", {"요청 성공", "친구요청 완료"}}, {"Nobody", {"요청 실패", "존재하지않는 유저"}}};
    for (const Case& c : cases) {
        PressIn(Rows(p, "Row_new")[0], "BtnAdd");
        Answer(c.typed);
        EXPECT_EQ(AwaitDialog(), c.shown) << c.typed;
        DismissDialogs();
    }
    // With a limit of zero the list counts as full even though the player has no friends, so no
    // further accounts are needed to reach that verdict.
    community->SetMaxFriends(0);
    PressIn(Rows(p, "Row_new")[0], "BtnAdd");
    Answer("Cai");
    EXPECT_EQ(AwaitDialog(), (DialogText{"요청 실패", "친구가 꽉 찼습니다"}));
}

TEST_F(FriendTest, AcceptingARequestFromAnotherPlayerRebuildsTheListFromTheServer) {
    LoopbackServer::Account dan;
    dan.id = "dan01";
    dan.password = "pw";
    dan.values = {{"nick", "Dan"}, {"area", "us"}, {"login_days", "7"}};
    server->AddAccount(dan);
    testing_support::LineClient other(server->host(), server->port(), server->serverChunk());
    ASSERT_TRUE(other.Connect());
    ASSERT_TRUE(other.Ask("login", "dan01|pw|en|0"));
    // The request is made before the popup opens, so the first request list already contains Dan.
    ASSERT_EQ(other.Ask("friend", "send|Hana"), "send|ok");

    auto* p = OpenFriends();
    ASSERT_TRUE(UntilReady(p));
    ASSERT_EQ(Rows(p, "Row_wait").size(), 1u);
    PressIn(Rows(p, "Row_wait")[0], "BtnAccept");
    EXPECT_EQ(AwaitDialog(), (DialogText{"승인 성공", "친구추가 완료"}));
    // Two of each: one pair from opening the popup and one from the reload after accepting.
    // Waiting for the second pair keeps the checks below from reading the old rows.
    ASSERT_TRUE(Await([&] { return RequestsOf("my_list") == 2 && RequestsOf("req_list") == 2; }));
    ASSERT_TRUE(Drain());
    driver->Frames(2);
    ASSERT_EQ(Rows(p, "Row_friend").size(), 1u);
    EXPECT_EQ(Label(Rows(p, "Row_friend")[0], kNick), "Dan");
    EXPECT_TRUE(Rows(p, "Row_wait").empty());
    EXPECT_EQ(Rows(p, "Row_new").size(), 1u);

    const auto theirs = other.Ask("friend", "my_list|area|login_days");
    ASSERT_TRUE(theirs);
    // The first 16 characters cover the limit, the count of one and the start of Hana's name. What
    // follows is left out of the comparison.
    EXPECT_EQ(theirs->substr(0, 16), "my_list|20|1|Han");
}

TEST_F(FriendTest, ARowThatDoesNotParseStopsTheReplyTheRowsBeforeItStay) {
    engine::LogCapture log;
    server->On("friend", [](const Request& r) {
        // After the limit and the count come rows of four fields: nickname, minutes, area and
        // level. Bob's empty minutes mean online, Cai's "soon" stops the reading, and Dan's row is
        // dropped although it is well formed.
        if (r.rest.rfind("my_list", 0) == 0) return Response::Reply("my_list|20|3|Bob||kr|3|Cai|soon|jp|1|Dan|5|us|2");
        return Response::Reply("req_list|0");
    });
    // OpenFriends would wait here for a "req_list" that is not sent after a reply that failed to
    // parse.
    auto* p = Open<ScriptPopupFriend>("PopupFriend");
    ASSERT_TRUE(Await([&] { return RequestsOf("my_list") == 1; }));
    ASSERT_TRUE(Drain());
    driver->Frames(3);
    EXPECT_EQ(Rows(p, "Row_friend").size(), 1u);
    EXPECT_TRUE(Rows(p, "Row_new").empty());
    // The failure also ends what normally follows the friends: neither the new-request row nor the
    // second request comes.
    EXPECT_EQ(RequestsOf("req_list"), 0u);
    EXPECT_TRUE(log.Contains("row 1: the minutes \"soon\" are not a number"));
}

}  // namespace

namespace {

TEST(FriendReplyTest, ACountBeyondTheRowsOfTheReplyBuildsNothingPastItsEnd) {
    // The reply claims 100000 rows and holds one. The parser must stop where the fields end rather
    // than rely on the count, and it keeps what it has read.
    MSG_paser cursor("my_list|20|100000|Bob||kr|3", 0);
    const FriendListReply r = ParseFriendList(cursor);
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0].nick, "Bob");
    EXPECT_FALSE(r.rows[0].minutes);
    // Rows are numbered from zero in the error, so row 1 is the second one, the first that is
    // absent.
    EXPECT_EQ(r.error, "row 1: the reply ends before its count");
}

}  // namespace

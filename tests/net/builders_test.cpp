/*
 * Checks the request side of the network client: what text a builder call queues, when it refuses
 * to, and how calls made through the task runner take turns. The first test runs a table of
 * builders and feeds a matching reply straight into the parser, so one pass covers both the queued
 * text and the type handed back to the sender. The other tests let frames run against a loopback
 * server whose handlers are registered by command word. The queue is shared by the calls of a
 * test, so a line left behind shows up in the next count.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "app/settings.hpp"
#include "app/wall_clock.hpp"
#include "net/net_fixture.hpp"
#include "net/chunk.hpp"
#include "net/network_object.hpp"
#include "services/ad_events.hpp"

namespace net_test {
namespace {

// One row of the table: a builder call, the text it must queue and the type its sender must be
// told. Builders that share a type, such as Join and JoinSocial under JOIN, need a row each
// because their lines differ.
struct BuilderCase {
    const char* name;
    std::function<void(Net_ST&, EventRef)> call;
    MSG_TYPE type;
    std::string line;
};

// A sender that notes the names of the types it is given.
struct TypeLog : MSG_Event {
    // Keeps the type as text, so a failed comparison prints names instead of numbers; the cursor
    // is ignored because only the routing matters here.
    void Event(MSG_TYPE t, MSG_paser*) override { got.push_back(ToString(t)); }
    std::vector<std::string> got;
};

// 2024-01-01 00:00 in milliseconds since 1 January of year 1.
const std::string kStamp = "63839664000000";

// Builds and answers one row at a time with no frames in between. A row passes only if the call
// queues exactly one line and a reply with the same word reaches the sender.
TEST_F(NetStTest, EveryBuilderQueuesItsExactLine) {
    // The Join rows carry a time field, so zone and clock are both fixed. 1704067200 s since 1970
    // plus the 62135596800 s from year 1 to 1970 gives 63839664000 s, which in milliseconds is
    // kStamp.
    setenv("TZ", "UTC", 1);
    tzset();
    WallClock::Set(std::chrono::system_clock::from_time_t(1704067200));
    // Saved versions that builders read back: the 4 turns up in the Notice1 line and the 9 in
    // InvenDB. None is saved for the second notice, so the Notice2 line has an empty field between
    // notice2 and en.
    net().SAVETEXT("NOTICE_VER1", std::string("4"));
    net().SAVETEXT("INVEN_VER", std::string("9"));
    Ready();
    const std::string ver = "|ver_and:" + std::to_string(G::BuildSettings().ApkVersion_GOOGLE);
    using N = Net_ST;
    // Each line starts with the command word and an empty second field. For Call_RankMy a missing
    // and an empty last argument both add no field, while Pvp_in tells them apart: no nick gives
    // r1, an empty nick gives r1 and a colon. Appended text xy stays bare, but a bar or a
    // backquote in it gets the text wrapped in backquotes, with a backslash before the inner
    // backquote. Argument order can change: Call_MailAdmin puts its last argument, bug, first. A
    // ready-made list such as a|1|b|2 passes through unquoted.
    const BuilderCase cases[] = {
        {"Notice1", [](N& n, EventRef s) { n.Call_Notice_1(s); }, MSG_TYPE::NOTICE_1, "pv||notice1|4|en"},
        {"Notice2", [](N& n, EventRef s) { n.Call_Notice_2(s); }, MSG_TYPE::NOTICE_2, "pv||notice2||en"},
        {"PublicValue", [](N& n, EventRef s) { n.Call_PublicValue(s, "v"); }, MSG_TYPE::PUBLIC_VALUE, "ge_pu||v"},
        {"PublicValueMissing", [](N& n, EventRef s) { n.Call_PublicValue(s, std::nullopt); }, MSG_TYPE::PUBLIC_VALUE, "ge_pu||"},
        {"Join", [](N& n, EventRef s) { n.Call_Join(s, "id", "pw", "q", "a", "google", "ref"); }, MSG_TYPE::JOIN,
         "jo||id|pw|||q|a|" + kStamp + "|google|ref"},
        {"JoinSocial", [](N& n, EventRef s) { n.Call_Join_S(s, "fb", "sid", "google", "ref"); }, MSG_TYPE::JOIN,
         "jo||sid||fb|sid|||" + kStamp + "|google|ref"},
        {"Login", [](N& n, EventRef s) { n.Call_Login(s, "id", "pw", "android_free"); }, MSG_TYPE::LOGIN,
         "login||id|pw|en|android_free" + ver},
        {"SocialLink", [](N& n, EventRef s) { n.Call_SocialLink(s, "fb", "x", false); }, MSG_TYPE::SOCIAL_LINK, "li||fb|x"},
        {"SocialUnlink", [](N& n, EventRef s) { n.Call_SocialLink(s, "fb", "x", true); }, MSG_TYPE::SOCIAL_LINK, "li||fb|x|del"},
        {"SocialLogin", [](N& n, EventRef s) { n.Call_SocialLogin(s, "fb", "x", "t", "p"); }, MSG_TYPE::LOGIN_SOCIAL,
         "login_s||fb|x|t|en|p" + ver},
        {"LostPassLogin", [](N& n, EventRef s) { n.Call_LostPassLogin(s, "x", "t", "p"); }, MSG_TYPE::LOGIN_LOSTPASS,
         "login_p||x|t|en|p" + ver},
        {"Logout", [](N& n, EventRef s) { n.Call_Logout(s); }, MSG_TYPE::LOGOUT, "logout||"},
        {"KillMe", [](N& n, EventRef s) { n.KILL_ME(s, "bye"); }, MSG_TYPE::KILL_ME, "KILL_ME||bye"},
        {"RandomNick", [](N& n, EventRef s) { n.Random_nick(s); }, MSG_TYPE::RAND_NICK, "rand||"},
        {"FindId", [](N& n, EventRef s) { n.Call_Find_id(s, "u"); }, MSG_TYPE::FIND_ID, "id||u||"},
        {"FindIdSocial", [](N& n, EventRef s) { n.Call_Find_id_s(s, "fb", "x"); }, MSG_TYPE::FIND_ID, "id|||fb|x"},
        {"Exist", [](N& n, EventRef s) { n.Call_Exist(s, "nick", "kim"); }, MSG_TYPE::EXIST, "exist||nick|kim"},
        {"Parent", [](N& n, EventRef s) { n.Call_Parent(s, "kim"); }, MSG_TYPE::PARENT, "pa||kim"},
        {"GetNick", [](N& n, EventRef s) { n.Call_PrivateValGet_Nick(s, "gem", "kim"); }, MSG_TYPE::VALUE_GET_NICK, "ge_n||kim|gem"},
        {"Get", [](N& n, EventRef s) { n.Call_PrivateValGet(s, "a|b"); }, MSG_TYPE::VALUE_GET, "ge||a|b"},
        {"GetSocial", [](N& n, EventRef s) { n.Call_PrivateValGet_S(s, "a"); }, MSG_TYPE::VALUE_GET_SOCIAL, "ge_s||a"},
        {"Set", [](N& n, EventRef s) { n.Call_PrivateValSet(s, "a", "1"); }, MSG_TYPE::VALUE_SET, "se||a|1"},
        {"SetOrder", [](N& n, EventRef s) { n.Call_PrivateValSet(s, "a|1|b|2"); }, MSG_TYPE::VALUE_SET, "se||a|1|b|2"},
        {"SetHush", [](N& n, EventRef s) { n.Call_PrivateValSet_Hush(s, "a", "1"); }, MSG_TYPE::VALUE_SET_HUSH, "se_hush||a|1"},
        {"SetHushOrder", [](N& n, EventRef s) { n.Call_PrivateValSet_Hush(s, "a|1"); }, MSG_TYPE::VALUE_SET_HUSH, "se_hush||a|1"},
        {"Add", [](N& n, EventRef s) { n.Call_PrivateValAdd(s, "a", -3); }, MSG_TYPE::VALUE_ADD, "ad||a|-3"},
        {"AppendPlain", [](N& n, EventRef s) { n.Call_PrivateValAppend(s, "a", "xy"); }, MSG_TYPE::VALUE_APPEND, "ap||a|xy"},
        {"AppendBar", [](N& n, EventRef s) { n.Call_PrivateValAppend(s, "a", "x|y"); }, MSG_TYPE::VALUE_APPEND, "ap||a|`x|y`"},
        {"AppendQuote", [](N& n, EventRef s) { n.Call_PrivateValAppend(s, "a", "x`y"); }, MSG_TYPE::VALUE_APPEND, "ap||a|`x\\`y`"},
        {"ArrayGet", [](N& n, EventRef s) { n.Call_ArrayValGet(s, "arr", "v"); }, MSG_TYPE::ARRAY_VALUE_GET, "ag||arr|v"},
        {"ArraySet", [](N& n, EventRef s) { n.Call_ArrayValSet(s, "arr", "v", "1"); }, MSG_TYPE::ARRAY_VALUE_SET, "as||arr|v|1"},
        {"ResetTime", [](N& n, EventRef s) { n.Call_P_Val_ResetTimeGet(s, "a"); }, MSG_TYPE::RESET_TIME, "r_time||a"},
        {"LogAdd", [](N& n, EventRef s) { n.Call_LogAdd(s, "a", 1); }, MSG_TYPE::LOG_ADD, "log_add||a|1"},
        {"LogMid", [](N& n, EventRef s) { n.Call_LogMid(s, "a", 2); }, MSG_TYPE::LOG_Mid, "log_mid||a|2"},
        {"LogMax", [](N& n, EventRef s) { n.Call_LogMax(s, "a", 3); }, MSG_TYPE::LOG_MAX, "log_max||a|3"},
        {"LogPattern", [](N& n, EventRef s) { n.Call_LogPattern(s, "p", "o"); }, MSG_TYPE::LOG_PATTERN, "log_pattern||p|o"},
        {"PakageDB", [](N& n, EventRef s) { n.Call_PakageDB(s); }, MSG_TYPE::PAKAGE_DB, "pakage||db"},
        {"PakageBuy", [](N& n, EventRef s) { n.Call_PakageBuy(s, "p1"); }, MSG_TYPE::PAKAGE_BUY, "pakage||buy|p1"},
        {"InvenDB", [](N& n, EventRef s) { n.Call_InvenDB(s); }, MSG_TYPE::INVEN_DB, "inven||db|9"},
        {"InvenNow", [](N& n, EventRef s) { n.Call_InvenNow(s); }, MSG_TYPE::INVEN_NOW, "inven||now"},
        {"InvenMoney", [](N& n, EventRef s) { n.Call_InvenMoney(s); }, MSG_TYPE::INVEN_MONEY, "inven||money"},
        {"InvenBuy", [](N& n, EventRef s) { n.Call_InvenBuy(s, "i"); }, MSG_TYPE::INVEN_BUY, "inven||buy|i"},
        {"InvenAdd", [](N& n, EventRef s) { n.Call_InvenAdd(s, "i"); }, MSG_TYPE::INVEN_ADD, "inven||add|i"},
        {"InvenUse", [](N& n, EventRef s) { n.Call_InvenUse(s, "i"); }, MSG_TYPE::INVEN_USE, "inven||use|i"},
        {"InvenSell", [](N& n, EventRef s) { n.Call_InvenSell(s, "i"); }, MSG_TYPE::INVEN_SELL, "inven||sell|i"},
        {"InvenDel", [](N& n, EventRef s) { n.Call_InvenDel(s, "i"); }, MSG_TYPE::INVEN_DEL, "inven||del|i"},
        {"MailList", [](N& n, EventRef s) { n.Call_MailList(s, 0, 20); }, MSG_TYPE::MAIL_LIST, "m_l||0|20"},
        {"MailDel", [](N& n, EventRef s) { n.Call_MailDel(s, "1,2"); }, MSG_TYPE::MAIL_DEL, "m_d||1,2"},
        {"MailSend", [](N& n, EventRef s) { n.Call_MailSend(s, "f", "me", "t", "x", "d"); }, MSG_TYPE::MAIL_SEND, "m_s||f|me|t|x|d"},
        {"MailSendNick", [](N& n, EventRef s) { n.Call_MailSend_Nick(s, "you", "me", "t", "x", "d"); }, MSG_TYPE::MAIL_SEND,
         "m_s_nick||you|me|t|x|d"},
        {"MailAdmin", [](N& n, EventRef s) { n.Call_MailAdmin(s, "ti|tle", "text", "bug"); }, MSG_TYPE::MAIL_ADMIN,
         "m_s_admin||bug|`ti|tle`|text"},
        {"FriendCheck", [](N& n, EventRef s) { n.Call_SocialFriendCheck(s, "a,b"); }, MSG_TYPE::FRIEND_CHECK, "fc||a,b"},
        {"Push", [](N& n, EventRef s) { n.Call_Push(s, "f", "10", "m"); }, MSG_TYPE::PUSH, "push||f|10|m"},
        {"MessageNick", [](N& n, EventRef s) { n.Call_Message_Nick(s, "a|b", "kim"); }, MSG_TYPE::TALK, "talk||`a|b`|kim"},
        {"PayLog", [](N& n, EventRef s) { n.Call_PayLog(s, "p", 1200, "sig", "{}", "o1", "google"); }, MSG_TYPE::PAY_LOG,
         "pay||p|1200|sig|{}|o1|google"},
        {"PayLogFind", [](N& n, EventRef s) { n.Call_PayLog_Find(s, "p,q"); }, MSG_TYPE::PAY_LOG_FIND, "pay_find||p,q"},
        {"PayAdLog", [](N& n, EventRef s) { n.Call_PayAdLog(s, AD_TYPE::movie_e, "main", 1); }, MSG_TYPE::PAY_AD_LOG,
         "pay_ad||movie_e|main|1"},
        {"UseCoupon", [](N& n, EventRef s) { n.Call_UseCoupon(s, "c"); }, MSG_TYPE::COUPON, "coupon||c"},
        {"GetCoupon", [](N& n, EventRef s) { n.Call_GetCoupon(s, "c"); }, MSG_TYPE::COUPON_GET, "coupon_get||c"},
        {"RankInfo", [](N& n, EventRef s) { n.Call_RankInfo(s, "w"); }, MSG_TYPE::RANK_INFO, "rank_msg||w"},
        {"RankMy", [](N& n, EventRef s) { n.Call_RankMy(s, "w", 0, 50, std::nullopt); }, MSG_TYPE::RANK_MY, "rank_my||w|0|50"},
        {"RankMyEmptyMore", [](N& n, EventRef s) { n.Call_RankMy(s, "w", 0, 50, ""); }, MSG_TYPE::RANK_MY, "rank_my||w|0|50"},
        {"RankMyMore", [](N& n, EventRef s) { n.Call_RankMy(s, "w", 0, 50, "m"); }, MSG_TYPE::RANK_MY, "rank_my||w|0|50|m"},
        {"GachaInfo", [](N& n, EventRef s) { n.Call_GachaInfo(s, "g"); }, MSG_TYPE::GACHA_MSG, "gacha_msg||g"},
        {"GachaUse", [](N& n, EventRef s) { n.Call_GachaUse(s, "g"); }, MSG_TYPE::GACHA, "gacha||g"},
        {"FriendFind", [](N& n, EventRef s) { n.Friend_find(s, "k"); }, MSG_TYPE::FRIEND_FIND, "friend||find|k"},
        {"FriendList", [](N& n, EventRef s) { n.Friend_my_list(s, std::nullopt); }, MSG_TYPE::FRIEND_MY_LIST, "friend||my_list"},
        {"FriendListMore", [](N& n, EventRef s) { n.Friend_my_list(s, "m"); }, MSG_TYPE::FRIEND_MY_LIST, "friend||my_list|m"},
        {"FriendSend", [](N& n, EventRef s) { n.Friend_send(s, "k"); }, MSG_TYPE::FRIEND_SEND, "friend||send|k"},
        {"FriendReqList", [](N& n, EventRef s) { n.Friend_req_list(s, ""); }, MSG_TYPE::FRIEND_REQ_LIST, "friend||req_list"},
        {"FriendMaxAdd", [](N& n, EventRef s) { n.Friend_max_add(s, "5"); }, MSG_TYPE::FRIEND_MAX_ADD, "friend||max_add|5"},
        {"FriendAccept", [](N& n, EventRef s) { n.Friend_accept(s, "k"); }, MSG_TYPE::FRIEND_ACCEPT, "friend||accept|k"},
        {"FriendDenied", [](N& n, EventRef s) { n.Friend_denied(s, "k"); }, MSG_TYPE::FRIEND_DENIED, "friend||denied|k"},
        {"FriendDelete", [](N& n, EventRef s) { n.Friend_delete(s, "k"); }, MSG_TYPE::FRIEND_DELETE, "friend||delete|k"},
        {"FriendMsg", [](N& n, EventRef s) { n.Friend_msg(s, "k", "hi"); }, MSG_TYPE::FRIEND_MSG, "friend||msg|k|hi"},
        {"ChatHistory", [](N& n, EventRef s) { n.Chat_History(s); }, MSG_TYPE::CHAT_HISTORY, "chat||history"},
        {"ChatSend", [](N& n, EventRef s) { n.Chat_send(s, "hi"); }, MSG_TYPE::CHAT_SEND, "chat||send|hi"},
        {"ChatBlock", [](N& n, EventRef s) { n.Chat_block(s, "k", "m"); }, MSG_TYPE::CHAT_BLOCK, "chat||block|k|m"},
        {"PvpRooms", [](N& n, EventRef s) { n.Pvp_rooms(s); }, MSG_TYPE::PVP_ROOMS, "pvp||rooms"},
        {"PvpIn", [](N& n, EventRef s) { n.Pvp_in(s, "r1", "m", std::nullopt); }, MSG_TYPE::PVP_IN, "pvp||in|r1|m"},
        {"PvpInNick", [](N& n, EventRef s) { n.Pvp_in(s, "r1", "m", "kim"); }, MSG_TYPE::PVP_IN, "pvp||in|r1:kim|m"},
        {"PvpInEmptyNick", [](N& n, EventRef s) { n.Pvp_in(s, "r1", "m", ""); }, MSG_TYPE::PVP_IN, "pvp||in|r1:|m"},
        {"PvpOut", [](N& n, EventRef s) { n.Pvp_out(s); }, MSG_TYPE::PVP_OUT, "pvp||out"},
        {"PvpEnd", [](N& n, EventRef s) { n.Pvp_end(s, PVP_RESULT::draw, "d"); }, MSG_TYPE::PVP_END, "pvp||end|draw|d"},
        {"PvpMsg", [](N& n, EventRef s) { n.Pvp_msg(s, "t"); }, MSG_TYPE::PVP_MSG, "pvp||msg|text|t"},
        {"OfferWallVer", [](N& n, EventRef s) { n.OfferWall_ver(s); }, MSG_TYPE::OFFERWALL_VER, "offerwall||ver"},
        {"OfferWallList", [](N& n, EventRef s) { n.OfferWall_list(s, "google"); }, MSG_TYPE::OFFERWALL_LIST, "offerwall||list|google"},
        {"OfferWallInstall", [](N& n, EventRef s) { n.OfferWall_install(s, "pkg"); }, MSG_TYPE::OFFERWALL_INSTALL,
         "offerwall||install|pkg"},
        {"FreeSet", [](N& n, EventRef s) { n.FREE_SET(s, "raw||x", MSG_TYPE::EXIST); }, MSG_TYPE::EXIST, "raw||x"},
    };
    auto sender = std::make_shared<TypeLog>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Checks that the reply of the previous round took its line off the queue. The check is
        // fatal, because a leftover would make the line counts of later rows wrong.
        ASSERT_TRUE(net().QueuedLines().empty());
        c.call(net(), sender);
        const auto lines = net().QueuedLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines.back(), c.line);
        // Answered with a reply of its own word, it reaches the sender under the builder's type.
        sender->got.clear();
        const std::string rest = "x";
        // Builds the reply from the queued line: in rank_msg||w the first bar is at index 8, so
        // the reply is rank_msg, the check value of x, then x. The check value has to be made with
        // the server's chunk number and the key of connection 1, or the client would report a bad
        // check instead of the row's type.
        net().Receive_Parse(c.line.substr(0, c.line.find('|')) + "|" +
                            std::to_string(net::Chunk8(rest, server->serverChunk(), server->keyOf(1))) + "|" + rest);
        EXPECT_EQ(sender->got, std::vector<std::string>{ToString(c.type)});
    }
    unsetenv("TZ");
    tzset();
}

// Refusal happens inside the builder call: nothing is queued, the sender gets one error event and
// the server receives nothing.
TEST_F(NetStTest, TextTheClientWillNotSendIsRefusedAtOnceWithAnError) {
    using N = Net_ST;
    // The length has to be given, because a string made from the bare literal would stop at the
    // NUL and be empty.
    const std::string nul("\0", 1);
    struct Case {
        const char* name;
        std::function<void(N&, EventRef)> call;
    } cases[] = {
        {"AppendWithNul", [&](N& n, EventRef s) { n.Call_PrivateValAppend(s, "a", "x" + nul + "y"); }},
        {"MailAdminEndingInEscape", [](N& n, EventRef s) { n.Call_MailAdmin(s, "ok", "a|b\\", "bug"); }},
        {"MessageNickWithNul", [&](N& n, EventRef s) { n.Call_Message_Nick(s, nul, "kim"); }},
        // A line that no builder quotes: its NUL is not removed behind the player's back.
        {"MailSendWithNul", [&](N& n, EventRef s) { n.Call_MailSend(s, "kim", "lee", "hi", "a" + nul + "b", ""); }},
        {"RankWithNul", [&](N& n, EventRef s) { n.Call_RankInfo(s, "we" + nul + "ek"); }},
    };
    Ready();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder* r = NewRecorder();
        c.call(net(), r);
        EXPECT_TRUE(net().QueuedLines().empty());
        // No frame has passed: the sender hears of it in the same call.
        ASSERT_EQ(r->results(), std::vector<MSG_TYPE>{MSG_TYPE::SERVER_MSG_REQ_INVALID_VAL});
        // The error comes with a cursor that can be read but has no text in its first field.
        EXPECT_EQ(r->got.back().cursor->NextToken(), "");
    }
    // The condition never holds, so Pump spends its whole limit of 5 and gives a wrongly kept line
    // time to go out.
    Pump([] { return false; }, 5);
    EXPECT_TRUE(server->received().empty());
}

// A deferred builder first sends the values that are waiting to be saved and queues its own line
// only after that. Here the pending gem value goes out as se, and the mail request follows it.
TEST_F(NetStTest, DeferredBuildersFlushPendingValuesFirst) {
    LoggedIn();
    server->On("se", [](const auto&) { return Response::Reply("ok").After(40); });
    server->On("m_g", [](const auto&) { return Response::Reply("ok"); });
    server->On("inven", [](const auto&) { return Response::Reply("money|1|2|3:0:5:0:0:0"); });
    net().SAVETEXT("PRIVATE_VALUE_gem", std::string("8"));
    net().SAVETEXT("PRIVATE_UP_LIST", std::string("gem"));
    Recorder* r = NewRecorder();
    net().Call_MailGet(r, "m1");
    net().Call_RankInfo(nullptr, "w");  // queued at once, before the deferred line
    EXPECT_EQ(net().QueuedLines().size(), 2u);
    server->On("rank_msg", [](const auto&) { return Response::Reply("r"); });
    // Waiting for the empty queue matters too: the server having received the inven line does not
    // mean that its answer has been handled, and the gold check below depends on that answer.
    ASSERT_TRUE(Pump([&] { return server->received("inven").size() == 1 && net().QueuedLines().empty(); }));
    // Call_RankInfo was called after Call_MailGet yet its line goes out first, because it took its
    // place in the queue while m_g was still held back. The closing inven request is made by the
    // client itself after the mail request.
    EXPECT_EQ(Commands(), (std::vector<std::string>{"se", "rank_msg", "m_g", "inven"}));
    EXPECT_EQ(r->results(), std::vector<MSG_TYPE>{MSG_TYPE::MAIL_GET});
    // The money reply reads 1, 2, then a list; the second number lands in INVEN_GOLD.
    EXPECT_EQ(int(net().INVEN_GOLD), 2);
}

// ------------------------------------------------------------------ single-call runner

TEST_F(NetStTest, TheRunnerMakesOneCallAtATimeInOrderAndALateReplyStaysWithItsCall) {
    Ready();
    server->On("rank_msg", [&](const auto& r) { return r.rest == "a" ? Response::Silence() : Response::Reply(r.rest); });
    NetworkObject& runner = G::Net();
    std::vector<std::string> got;
    std::vector<MSG_TYPE> types;
    // The argument is copied into each lambda, because the calls for b and c are made long after
    // their turn of the loop has ended.
    for (const char* arg : {"a", "b", "c"}) {
        std::string a = arg;
        runner.StartTask(runner.ProcessCall([a](MSG_Event* s) { Net_ST::I().Call_RankInfo(s, a); },
                                            [&](const Net_ST::QueueObj& q) {
                                                types.push_back(q.m_netType);
                                                // The guard covers a result without a message;
                                                // noting empty text for it keeps got and types the
                                                // same length, so an index means the same call in
                                                // both.
                                                got.push_back(q.m_msg_receive ? q.m_msg_receive->NextToken() : "");
                                            }));
    }
    // The first call's request is queued in the frame in which it began.
    EXPECT_EQ(net().QueuedLines(), std::vector<std::string>{"rank_msg||a"});
    EXPECT_EQ(runner.callCount(), 3);
    ASSERT_TRUE(driver->Until([&] { return got.size() == 1; }, 60 * 6));
    // The late answer to "a" reaches the client only now.
    server->SendRaw("rank_msg|" + std::to_string(net::Chunk8("a", server->serverChunk(), server->keyOf(1))) + "|a" +
                    std::string(1, '\0'));
    // The late answer has the same command word as the request for b, so matching on the word
    // alone could hand it to the second call. Such a mix-up would show as a in second place, where
    // got must hold b.
    ASSERT_TRUE(Pump([&] { return got.size() == 3; }, 60 * 12));
    EXPECT_EQ(types, (std::vector<MSG_TYPE>{MSG_TYPE::SOCKET_TIMEOUT, MSG_TYPE::RANK_INFO, MSG_TYPE::RANK_INFO}));
    EXPECT_EQ(got, (std::vector<std::string>{"", "b", "c"}));
    EXPECT_EQ(runner.callCount(), 0);
}

// Stops one call while its request is out and another before it has started, then checks that the
// third still gets its turn.
TEST_F(NetStTest, ACallStoppedInLineOrMidCallNeverBlocksTheNext) {
    Ready();
    // The slow answer keeps call a running while the stops are made; a reply that comes in after
    // its task is gone must not end up in got.
    server->On("rank_msg", [&](const auto& r) { return r.rest == "a" ? Response::Reply("a").After(500) : Response::Reply(r.rest); });
    NetworkObject& runner = G::Net();
    std::vector<std::string> got;
    auto call = [&](const std::string& arg) {
        return runner.StartTask(runner.ProcessCall([arg](MSG_Event* s) { Net_ST::I().Call_RankInfo(s, arg); },
                                                   [&](const Net_ST::QueueObj& q) {
                                                       got.push_back(q.m_msg_receive ? q.m_msg_receive->NextToken() : "");
                                                   }));
    };
    const engine::TaskId running = call("a");  // waits for a slow reply
    const engine::TaskId waiting = call("b");  // waits in line behind it
    call("c");
    // One frame passes with all three calls in place, so a is under way and b is still waiting
    // when they are stopped.
    driver->Frame();
    // The waiting call is stopped first. Stopping a first could give b its turn, and then no call
    // would be stopped while still in line.
    runner.StopTask(waiting);
    runner.StopTask(running);
    ASSERT_TRUE(Pump([&] { return !got.empty(); }, 60 * 4));
    EXPECT_EQ(got, std::vector<std::string>{"c"});
    // Three calls came in, two were stopped and one finished; a stopped call that kept its place
    // would leave the count above zero.
    EXPECT_EQ(runner.callCount(), 0);
}

}  // namespace
}  // namespace net_test

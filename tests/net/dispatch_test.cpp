/*
 * Exercises the receiving side of the client against a loopback server: which sender a reply goes
 * to, what becomes of error answers, pushes and unrequested lines, and how the queue survives a
 * lost connection. A request stays queued until its reply has been handled, and the reply goes to
 * the sender recorded with it. Pushes go to a registered receiver or, failing that, to the last
 * sender. The server answers in real time while the client moves on by frames, so tests wait for
 * arrivals and pump frames to have them handled.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "app/wall_clock.hpp"
#include "engine/log.hpp"
#include "net/net_fixture.hpp"

namespace net_test {
namespace {

// Ends a line on the wire. Tests that use SendRaw add it themselves, which also lets one send hold
// several lines.
const std::string kNul(1, '\0');

TEST_F(NetStTest, OneRequestInFlightFirstInFirstOut) {
    // Holds the number of m_d lines the server had seen when the first reply was handled, plus
    // one. So 1 means none, 2 means the second request went out too early, and 0 means the event
    // never came.
    std::atomic<int> answered{0};
    server->On("m_l", [&](const auto&) { return Response::Reply("a").After(50); });
    server->On("m_d", [&](const auto&) { return Response::Reply("b"); });
    Ready();
    Recorder* r = NewRecorder();
    net().Call_MailList(r, 0, 20);
    net().Call_MailDel(r, "7");
    r->onEvent = [&](MSG_TYPE t, MSG_paser*) {
        // When the first reply is handled the second line has not gone out yet.
        if (t == MSG_TYPE::MAIL_LIST) answered = int(server->received("m_d").size()) + 1;
    };
    ASSERT_TRUE(Drain());
    EXPECT_EQ(answered.load(), 1);
    EXPECT_EQ(r->results(), (std::vector<MSG_TYPE>{MSG_TYPE::MAIL_LIST, MSG_TYPE::MAIL_DEL}));
    EXPECT_EQ(Commands(), (std::vector<std::string>{"m_l", "m_d"}));
    // The receiver's cursor stands at the first payload field.
    EXPECT_EQ(r->last().cursor->NextToken(), "b");
}

TEST_F(NetStTest, UnrequestedLinesNeverTakeAQueuedRequestAndAnErrorReachesTheLastSender) {
    LoopbackServer::Options options;
    // Without the automatic handshake the client stays connecting, and its request stays queued
    // unsent, until the test sends the CHUNK line itself.
    options.sendHandshake = false;
    options.key = "4711";
    server = std::make_unique<LoopbackServer>(options);
    Point(server->port());
    server->On("m_l", [](const auto&) { return Response::Reply("a"); });
    Recorder* r = NewRecorder();
    engine::LogCapture log;
    net().Call_MailList(r, 0, 20);  // connects; queued until the handshake
    ASSERT_TRUE(WaitReal([&] { return server->accepted() == 1; }, 5000));
    // Two lines in one send: a reply that fits the queued request by its word only, then an error
    // with code 5, which shows as type 1005.
    server->SendRaw("m_l|1|late" + kNul + "MSG|5" + kNul);
    ASSERT_TRUE(Await([&] { return !r->results().empty(); }, std::chrono::seconds(10)));
    driver->Frames(2);
    // The stray reply is read against an empty record, so nobody hears of it; the error is the
    // last sender's.
    EXPECT_EQ(r->results(), std::vector<MSG_TYPE>{MSG_TYPE(1005)});
    EXPECT_EQ(net().QueuedLines(), std::vector<std::string>{"m_l||0|20"});
    // Neither line finds a sent request to belong to, so the message is logged once for each. The
    // m_l in the queue does not count, as it has not gone out.
    EXPECT_EQ(log.Count("메세지큐에 발신 Obj 가 하나도 남아있지 않습니다"), 2);
    // The request still goes out and gets its own reply once the connection is ready.
    server->SendRaw("CHUNK|4711" + kNul);
    ASSERT_TRUE(Await([&] { return r->results().size() == 2; }, std::chrono::seconds(10)));
    EXPECT_EQ(r->results()[1], MSG_TYPE::MAIL_LIST);
    EXPECT_TRUE(net().QueuedLines().empty());
}

TEST_F(NetStTest, AnUnrequestedErrTellsTheLastSenderAndConnectsAgain) {
    server->On("m_l", [](const auto&) { return Response::Reply("a"); });
    Ready();
    Recorder* r = NewRecorder();
    net().Call_MailList(r, 0, 20);
    ASSERT_TRUE(Drain());
    // The queue is empty here, so the ERR cannot belong to a request. Code 10 gives
    // SERVER_MSG_FAIL and the break is told as a second event, which with the earlier mail reply
    // makes three results.
    server->SendRaw("ERR|10" + kNul);
    ASSERT_TRUE(Await([&] { return r->results().size() == 3 && server->accepted() == 2; }, std::chrono::seconds(10)));
    EXPECT_EQ(r->results(),
              (std::vector<MSG_TYPE>{MSG_TYPE::MAIL_LIST, MSG_TYPE::SERVER_MSG_FAIL, MSG_TYPE::CONNECT_BREAK}));
}

// The answer to m_l is lost with the first connection. On the second the client logs in again,
// repeats m_l and only then goes on to m_d, so the order of the calls is kept.
TEST_F(NetStTest, ARequestInFlightWhenTheConnectionDropsIsSentAgainAfterTheReLogin) {
    LoggedIn();
    std::atomic<int> calls{0};
    server->On("m_l", [&](const auto&) { return ++calls == 1 ? Response::Close() : Response::Reply("x"); });
    server->On("m_d", [](const auto&) { return Response::Reply("ok"); });
    Recorder* r = NewRecorder();
    net().Call_MailList(r, 0, 20);
    net().Call_MailDel(r, "1");
    ASSERT_TRUE(Pump([&] { return r->results().size() == 2; }, 1200));
    std::vector<std::string> order;
    for (const auto& q : server->received())
        if (q.command != "me") order.push_back(q.command + (q.connection > 1 ? "@2" : "@1"));
    EXPECT_EQ(order, (std::vector<std::string>{"m_l@1", "login@2", "m_l@2", "m_d@2"}));
    const auto relogin = server->received("login");
    ASSERT_EQ(relogin.size(), 1u);
    // The closing q marks a re-login made by the client; a line from Call_Login ends with the
    // version field instead.
    EXPECT_EQ(relogin[0].line.substr(relogin[0].line.size() - 2), "|q");
    EXPECT_EQ(relogin[0].line.find("ver_and"), std::string::npos);
    EXPECT_EQ(r->results(), (std::vector<MSG_TYPE>{MSG_TYPE::MAIL_LIST, MSG_TYPE::MAIL_DEL}));
}

TEST_F(NetStTest, SeveralReconnectsLeaveOneReLoginAtTheFront) {
    LoggedIn();
    server->On("m_l", [](const auto&) { return Response::Silence(); });
    net().Call_MailList(nullptr, 0, 20);
    // Reports three connections with no frame between them, so the queue has no chance to drain
    // and piled-up re-logins would be seen. Two lines must remain, not four.
    for (int i = 0; i < 3; ++i) net().SYSTEM_MESSAGE(MSG_TYPE::SERVER_CONNECT, "");
    const auto lines = net().QueuedLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 7), "login||");
    EXPECT_EQ(lines[0].substr(lines[0].size() - 2), "|q");
    EXPECT_EQ(lines[1], "m_l||0|20");
    // The log-out itself becomes the third line, after the re-login and m_l. A fourth would mean
    // that the client still wanted to log in again.
    net().Call_Logout(nullptr);
    net().SYSTEM_MESSAGE(MSG_TYPE::SERVER_CONNECT, "");
    EXPECT_EQ(net().QueuedLines().size(), 3u);  // no new re-login after a log-out
}

// One answer to a request and what must follow from it, as seen by the sender, by a waiting task
// and on the connection.
struct ErrorCase {
    const char* name;
    Response answer;
    std::vector<MSG_TYPE> sender;  // what the sender's Event sees
    Net_ST::QueueObj::ERR_TYPE error;
    // The type the wait ends with. Where the sender sees two events it is the second: for Err
    // these are SERVER_MSG_FAIL and CONNECT_BREAK, and the wait gives CONNECT_BREAK.
    MSG_TYPE waitedType;
    bool reconnectsAtOnce;
    bool logsOut;
};
// gtest finds this by its name and argument type and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class ErrorReplyTest : public NetStTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorReplyTest, ErrorRepliesArriveAsTypes) {
    const ErrorCase& c = GetParam();
    LoggedIn();
    server->On("rank_msg", [&](const auto&) { return c.answer; });
    Recorder* alert = NewRecorder("Alert");
    net().Regist_AlertForm(alert);
    Recorder* r = NewRecorder();
    net().Call_RankInfo(r, "week");
    auto result = std::make_shared<Net_ST::QueueObj>();
    socket().StartTask(net().Receive_Coroutine(r, result));
    ASSERT_TRUE(Pump([&] { return server->received("rank_msg").size() == 1 && net().QueuedLines().empty(); }));
    Step();
    EXPECT_EQ(r->results(), c.sender);
    // Skipped for the row whose answer goes to the alert receiver: its sender gets nothing, so the
    // wait would have no result of its own to take.
    if (c.error != Net_ST::QueueObj::ERR_TYPE::NONE || !c.sender.empty()) {
        ASSERT_TRUE(Pump([&] { return result->IsDone(); }));
        EXPECT_EQ(result->IsError, c.error);
        EXPECT_EQ(result->m_netType, c.waitedType);
        // The answer is taken once, even when delivered twice: the sender's next wait does not
        // read it again.
        auto next = std::make_shared<Net_ST::QueueObj>();
        // A wait that finds a stored result is done at once, so a leftover copy of the answer
        // would already show in the next check.
        socket().StartTask(net().Receive_Coroutine(r, next));
        EXPECT_FALSE(next->IsDone());
    }
    EXPECT_EQ(net().IsLoggedIn(), !c.logsOut);
    if (c.logsOut) {
        ASSERT_TRUE(Pump([&] { return server->received("logout").size() == 1; }));
    }
    if (c.reconnectsAtOnce) {
        // Both branches use the limit of 30: an immediate reconnect has to show within it, and
        // otherwise the server must still have seen just one connection after it.
        EXPECT_TRUE(Pump([&] { return server->accepted() == 2; }, 30));
    } else {
        Pump([] { return false; }, 30);
        EXPECT_EQ(server->accepted(), 1);
    }
}

// Codes become types by adding 1000, so the unnamed 42 arrives as MSG_TYPE(1042). An ERR answer
// adds CONNECT_BREAK and is followed by a new connection, except for code 4, a duplicate login,
// where the client logs out and does not reconnect at once. A wrong check value also gives two
// events but keeps the connection. MSG with code 4 is the one row whose sender hears nothing.
INSTANTIATE_TEST_SUITE_P(
    Replies, ErrorReplyTest,
    ::testing::Values(
        ErrorCase{"Err", Response::Err(10), {MSG_TYPE::SERVER_MSG_FAIL, MSG_TYPE::CONNECT_BREAK},
                  Net_ST::QueueObj::ERR_TYPE::ERR, MSG_TYPE::CONNECT_BREAK, true, false},
        ErrorCase{"ErrDuplicateLogsOut", Response::Err(4), {MSG_TYPE::SERVER_MSG_DUPLICATE_LOGIN, MSG_TYPE::CONNECT_BREAK},
                  Net_ST::QueueObj::ERR_TYPE::ERR, MSG_TYPE::CONNECT_BREAK, false, true},
        ErrorCase{"Msg", Response::Msg(13), {MSG_TYPE::SERVER_MSG_NOT_FOUND_ID}, Net_ST::QueueObj::ERR_TYPE::MSG,
                  MSG_TYPE::SERVER_MSG_NOT_FOUND_ID, false, false},
        ErrorCase{"UnnamedCode", Response::Msg(42), {MSG_TYPE(1042)}, Net_ST::QueueObj::ERR_TYPE::MSG, MSG_TYPE(1042), false, false},
        ErrorCase{"WrongCheckValue", Response::Reply("x").WithWrongCheck(),
                  {MSG_TYPE::SERVER_MSG_BAD_CHUNK, MSG_TYPE::DETECT_HACKING}, Net_ST::QueueObj::ERR_TYPE::ERR,
                  MSG_TYPE::DETECT_HACKING, false, false},
        ErrorCase{"MsgDuplicateGoesToTheAlertReceiver", Response::Msg(4), {}, Net_ST::QueueObj::ERR_TYPE::NONE,
                  MSG_TYPE::NONE, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetStTest, ADuplicateLoginNoticeGoesToTheAlertReceiverWithTheWholeLine) {
    LoggedIn();
    server->On("rank_msg", [](const auto&) { return Response::Msg(4); });
    Recorder* alert = NewRecorder("Alert");
    net().Regist_AlertForm(alert);
    net().Call_RankInfo(nullptr, "week");
    ASSERT_TRUE(Pump([&] { return !alert->got.empty(); }));
    EXPECT_EQ(alert->got[0].type, MSG_TYPE::SERVER_MSG_DUPLICATE_LOGIN);
    // The cursor starts at the word MSG and not at the first payload field as it does for a reply,
    // so the receiver finds the code in the second field.
    EXPECT_EQ(alert->got[0].cursor->NextToken(), "MSG");
    EXPECT_EQ(alert->got[0].cursor->NextToken(), "4");
}

TEST_F(NetStTest, AWrongCheckValueNeverDeliversItsPayloadAsValid) {
    Ready();
    // The payload has the form of a login answer, so a client that read it in spite of its check
    // value would end up logged in.
    server->On("login", [](const auto&) {
        return Response::Reply("77|id|||nick|none|500|9|5:0:5:5:0:5|0|1|0").WithWrongCheck();
    });
    Recorder* r = NewRecorder();
    net().Call_Login(r, "id", "1", "android_free");
    ASSERT_TRUE(Pump([&] { return r->results().size() == 2; }));
    Pump([] { return false; }, 5);
    EXPECT_EQ(r->results(), (std::vector<MSG_TYPE>{MSG_TYPE::SERVER_MSG_BAD_CHUNK, MSG_TYPE::DETECT_HACKING}));
    EXPECT_FALSE(net().IsLoggedIn());
    EXPECT_EQ(net().m_LoginId(), "");
    EXPECT_EQ(int(net().INVEN_GEM), 0);
    EXPECT_EQ(socket().STATE(), SOCKET_STATE::MSGREADY);  // the connection stays
}

TEST_F(NetStTest, AnErrAnswerToTheReLoginWaitsForTheReconnectTimer) {
    LoggedIn();
    server->On("login", [](const auto&) { return Response::Err(18); });
    server->CloseConnections();
    ASSERT_TRUE(WaitReal([&] { return socket().STATE() == SOCKET_STATE::DISCONNECT; }, 10000));
    // Each new connection queues the re-login first; the refusal closes it, and the next
    // connection waits for the transport's reconnect timer instead of following at once.
    std::vector<double> connectedAt;  // virtual seconds
    // Remembers whether the re-login was at the front at the previous look, so a line that stays
    // there for several frames counts as one connection.
    bool queued = false;
    ASSERT_TRUE(Await([&] {
        const auto lines = net().QueuedLines();
        const bool now = !lines.empty() && lines.front().ends_with("|q");
        if (now && !queued) connectedAt.push_back(engine::Time::unscaledTime());
        queued = now;
        return connectedAt.size() == 3 && !now;
    })) << connectedAt.size() << " connections";
    // Starts at 1 because a gap needs two times. The half second of slack allows for the time
    // being taken when the line is seen in the queue, not at the moment of connecting.
    for (size_t i = 1; i < connectedAt.size(); ++i)
        EXPECT_GE(connectedAt[i] - connectedAt[i - 1], NetSocket::kReconnectSeconds - 0.5) << "connection " << i;
    EXPECT_EQ(server->received("login").size(), 3u);
}

TEST_F(NetStTest, PushesGoToTheirReceiversAndAGoneReceiverCountsAsNone) {
    Ready();
    Recorder* chat = NewRecorder("Chat");
    Recorder* widget = NewRecorder("Widget");
    Recorder* last = NewRecorder("Last");
    // Makes last the most recent sender and so the fallback for pushes that have no living
    // receiver.
    net().Connect(false, last);
    net().Regist_AlertForm_CHAT(chat);
    net().Regist_AlertWidget_CHAT(widget);
    server->Push("CHAT|", "hi|there");
    ASSERT_TRUE(WaitReal([&] { return socket().PendingLines() > 0; }, 2000));
    ASSERT_TRUE(Pump([&] { return !chat->got.empty(); }));
    ASSERT_EQ(widget->got.size(), 1u);
    EXPECT_EQ(chat->got[0].type, MSG_TYPE::CHAT_MSG);
    EXPECT_EQ(chat->got[0].cursor->NextToken(), "hi");
    EXPECT_EQ(widget->got[0].cursor->NextToken(), "hi");  // each its own cursor

    // The registrations are not withdrawn when the objects are destroyed; the client has to notice
    // by itself that the receivers are gone.
    engine::SceneObject::Destroy(&chat->object());
    engine::SceneObject::Destroy(&widget->object());
    server->Push("CHAT|", "again");
    ASSERT_TRUE(WaitReal([&] { return socket().PendingLines() > 0; }, 2000));
    ASSERT_TRUE(Pump([&] { return !last->results().empty(); }));
    // The single entry shows two things: the second push fell back to last, and the first, which
    // chat and widget took, was not sent to it as well.
    EXPECT_EQ(last->results(), std::vector<MSG_TYPE>{MSG_TYPE::CHAT_MSG});

    server->Push("ALERT|", "news");
    ASSERT_TRUE(WaitReal([&] { return socket().PendingLines() > 0; }, 2000));
    ASSERT_TRUE(Pump([&] { return last->results().size() == 2; }));
    EXPECT_EQ(last->last().type, MSG_TYPE::SERVER_ALERT);
}

TEST_F(NetStTest, AReplyWhoseSenderWasDestroyedIsNeverDeliveredToIt) {
    Ready();
    server->On("m_l", [](const auto&) { return Response::Reply("x").After(30); });
    Recorder* r = NewRecorder();
    int calls = 0;
    r->onEvent = [&](MSG_TYPE, MSG_paser*) { ++calls; };
    net().Call_MailList(r, 0, 20);
    engine::SceneObject::Destroy(&r->object());
    // The queue must still empty: a reply without a living sender has to clear its request, or
    // that line would hold up those behind it.
    ASSERT_TRUE(Drain());
    EXPECT_EQ(calls, 0);
}

TEST_F(NetStTest, AMailTextHoldingAPushMarkerIsStillTheReply) {
    Ready();
    // A client that looked for the CHAT marker anywhere in the line would take this for a push and
    // leave the mail request unanswered.
    server->On("m_l", [](const auto&) { return Response::Reply("1|from|CHAT|hello"); });
    Recorder* r = NewRecorder();
    net().Call_MailList(r, 0, 20);
    ASSERT_TRUE(Drain());
    ASSERT_EQ(r->results(), std::vector<MSG_TYPE>{MSG_TYPE::MAIL_LIST});
    EXPECT_EQ(r->last().cursor->GetText(), "1|from|CHAT|hello");
}

TEST_F(NetStTest, OfflineNoticesAndPublicValuesAreAnsweredFromTheCache) {
    Ready();
    server->SetPublicValue("ver", "12");
    server->SetNotice(1, "hello", "3");
    Recorder* r = NewRecorder();
    net().Call_PublicValue(r, "ver");
    net().Call_Notice_1(r);
    ASSERT_TRUE(Drain());
    net().Exit();
    server.reset();  // nothing listens any more
    // The fixture gets a new server object in place of the old one, but the client is pointed at
    // port 1 and not at it.
    server = std::make_unique<LoopbackServer>();
    Point(1);
    r->got.clear();
    net().Call_PublicValue(r, "ver");
    net().Call_Notice_1(r);
    net().Call_Notice_2(r);
    net().Call_PublicValue(r, "unknown");
    EXPECT_TRUE(net().QueuedLines().empty());
    ASSERT_EQ(r->got.size(), 4u);
    EXPECT_EQ(r->got[0].type, MSG_TYPE::PUBLIC_VALUE);
    EXPECT_EQ(r->got[0].cursor->NextToken(), "ver");
    EXPECT_EQ(r->got[0].cursor->NextToken(), "12");
    EXPECT_EQ(r->got[1].cursor->NextToken(), "hello");
    // A notice that was never fetched gives a single space, while the unknown public value below
    // gives an empty first field.
    EXPECT_EQ(r->got[2].cursor->NextToken(), " ");
    EXPECT_EQ(r->got[3].cursor->NextToken(), "");
}

TEST_F(NetStTest, ANoticeReplyWithAnEmptyTextDeliversTheCachedNotice) {
    Ready();
    server->SetNotice(1, "first", "1");
    Recorder* r = NewRecorder();
    net().Call_Notice_1(r);
    ASSERT_TRUE(Drain());
    net().Call_Notice_1(r);  // the server sees the cached version and sends no text
    ASSERT_TRUE(Drain());
    server->SetNotice(1, "second", "2");
    net().Call_Notice_1(r);
    ASSERT_TRUE(Drain());
    auto got = r->resultsGot();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].cursor->NextToken(), "first");
    EXPECT_EQ(got[1].cursor->NextToken(), "first");
    EXPECT_EQ(got[2].cursor->NextToken(), "second");
    // Index 1 is the second request. It carries version 1, saved from the first reply, which lets
    // the server see that the text is already known.
    EXPECT_EQ(server->received("pv")[1].rest, "notice1|1|en");
}

TEST_F(NetStTest, TheForcedOfflineWindowStopsThePumpUntilItEnds) {
    const auto t0 = WallClock::Now();
    WallClock::Set(t0);
    Ready();
    EXPECT_TRUE(net().IsConnect());
    net().SetDisConnect(1);
    EXPECT_FALSE(net().IsConnect());
    net().Call_MailList(nullptr, 0, 20);
    Pump([] { return false; }, 20);
    EXPECT_TRUE(server->received("m_l").empty());
    // The window was set to 1, meaning one minute: 61 seconds later it is over, and the mail
    // request that had waited goes out without a new call.
    WallClock::Set(t0 + std::chrono::seconds(61));
    EXPECT_TRUE(net().IsConnect());
    ASSERT_TRUE(Pump([&] { return server->received("m_l").size() == 1; }));
    net().SetDisConnect(-1);
    // A window of -1 does not run out: a year later the client still counts as offline.
    WallClock::Set(t0 + std::chrono::hours(24 * 365));
    EXPECT_FALSE(net().IsConnect());
}

TEST_F(NetStTest, IsConnectCountsConnectingAndNeedsTheNetwork) {
    Ready();
    EXPECT_TRUE(net().IsConnect());
    engine::Device::SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    EXPECT_FALSE(net().IsConnect());
    engine::Device::SetReachabilityOverride(engine::NetworkReachability::ViaLocalArea);
    net().Exit();
    EXPECT_FALSE(net().IsConnect());
    net().Connect();  // until the handshake arrives
    EXPECT_EQ(socket().STATE(), SOCKET_STATE::CONNECTING);
    EXPECT_TRUE(net().IsConnect());
}

// ------------------------------------------------------------------ result waits

TEST_F(NetStTest, AWaitGetsItsOwnResultOrTimesOutAfterFiveSeconds) {
    Ready();
    server->On("rank_msg", [](const auto& r) { return r.rest == "late" ? Response::Silence() : Response::Reply(r.rest); });
    // A result that came before the wait began is taken at once.
    auto early = std::make_shared<ScriptNet>();
    net().Call_RankInfo(early, "early");
    ASSERT_TRUE(Drain());
    auto got = std::make_shared<Net_ST::QueueObj>();
    socket().StartTask(net().Receive_Coroutine(early, got));
    ASSERT_TRUE(got->IsDone());
    EXPECT_EQ(got->m_netType, MSG_TYPE::RANK_INFO);
    EXPECT_EQ(got->m_msg_receive->NextToken(), "early");

    auto other = std::make_shared<ScriptNet>();
    net().Call_RankInfo(other, "late");
    auto waited = std::make_shared<Net_ST::QueueObj>();
    // The wait is for a new sender that asked for nothing, while other has a request that stays
    // unanswered. With no result to take, the wait can end only at its limit.
    socket().StartTask(net().Receive_Coroutine(std::make_shared<ScriptNet>(), waited));
    const double start = engine::Time::unscaledTime();
    driver->Seconds(4.8);
    EXPECT_FALSE(waited->IsDone());
    // At most 30 more frames after the 4.8 s, so the wait has to end close to the five-second
    // mark.
    ASSERT_TRUE(driver->Until([&] { return waited->IsDone(); }, 30));
    EXPECT_NEAR(engine::Time::unscaledTime() - start, 5.0, 0.15);
    EXPECT_EQ(waited->m_netType, MSG_TYPE::SOCKET_TIMEOUT);
    EXPECT_EQ(waited->IsError, Net_ST::QueueObj::ERR_TYPE::ERR);
}

TEST_F(NetStTest, AHeadlessRunKeepsTheServersTimeWhileARequestIsInFlight) {
    Ready();
    // Slower in real time than hundreds of flat-out frames, well within the 5 s limit.
    server->On("rank_msg", [](const auto& r) { return Response::Reply(r.rest).After(1500); });
    auto sender = std::make_shared<ScriptNet>();
    net().Call_RankInfo(sender, "slow");
    auto waited = std::make_shared<Net_ST::QueueObj>();
    socket().StartTask(net().Receive_Coroutine(sender, waited));
    // Bare frames: no wait of the test's own between them.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!waited->IsDone() && std::chrono::steady_clock::now() < limit) driver->Frame();
    ASSERT_TRUE(waited->IsDone());
    // If frames counted time as fast as they ran, the five seconds would be over before the 1500
    // ms answer came and this would be SOCKET_TIMEOUT.
    EXPECT_EQ(waited->m_netType, MSG_TYPE::RANK_INFO);
    EXPECT_EQ(waited->IsError, Net_ST::QueueObj::ERR_TYPE::NONE);
    EXPECT_EQ(waited->m_msg_receive->NextToken(), "slow");
}

TEST_F(NetStTest, AWaitEndsWhilePlayIsPaused) {
    Ready();
    // With play time standing still, the wait can end only if it counts unscaled time. The scale
    // is global, so the test sets it back to 1 afterwards.
    engine::Time::SetTimeScale(0);
    auto waited = std::make_shared<Net_ST::QueueObj>();
    socket().StartTask(net().Receive_Coroutine(std::make_shared<ScriptNet>(), waited));
    EXPECT_TRUE(driver->Until([&] { return waited->IsDone(); }, 60 * 6));
    engine::Time::SetTimeScale(1);
}

TEST_F(NetStTest, OnlyTheLastTenResultsAreKept) {
    Ready();
    server->On("rank_msg", [](const auto& r) { return Response::Reply(r.rest); });
    std::vector<std::shared_ptr<ScriptNet>> senders;
    for (int i = 0; i < 11; ++i) {
        senders.push_back(std::make_shared<ScriptNet>());
        net().Call_RankInfo(senders.back(), std::to_string(i));
    }
    ASSERT_TRUE(Drain(2000));
    // Eleven answers against room for ten: the newest is at the front, so number 10 leads, number
    // 1 closes the list and number 0 has been dropped.
    ASSERT_EQ(net().RecentResults().size(), 10u);
    EXPECT_EQ(net().RecentResults().front()->m_msg_send, "rank_msg||10");
    EXPECT_EQ(net().RecentResults().back()->m_msg_send, "rank_msg||1");
    // Given a sender, this drops the one result kept for it, leaving nine; given null, it drops
    // all that remain.
    net().Clear_Coroutine(senders[5]);
    EXPECT_EQ(net().RecentResults().size(), 9u);
    net().Clear_Coroutine(nullptr);
    EXPECT_TRUE(net().RecentResults().empty());
}

}  // namespace
}  // namespace net_test

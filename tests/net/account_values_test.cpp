/*
 * Exercises how the client creates an account and logs in, and how it keeps player values in step
 * between the device and the server. Requests run as tasks on the socket, and the tests compare
 * what the test server received and stored with the texts the client saved. A saved value lies
 * under a PRIVATE_VALUE_ key, and PRIVATE_UP_LIST names the keys still to be uploaded: saving adds
 * to it, and a confirmed upload takes its own keys off. Tests on remaining heart time fix the
 * clock first, so that the seconds come out exact.
 */
#include <gtest/gtest.h>

#include "app/settings.hpp"
#include "app/std.hpp"
#include "app/wall_clock.hpp"
#include "net/net_fixture.hpp"

namespace net_test {
namespace {

// ------------------------------------------------------------------ account

TEST_F(NetStTest, QuickJoinThenLoginUseOneRandomPasswordAndSaveTheAccount) {
    engine::LogCapture log;
    Ready();
    bool joined = false, logged = false;
    socket().StartTask(net().QUICK_JOIN([&](Net_Result r) { joined = r.IsSuccess; }));
    ASSERT_TRUE(Pump([&] { return joined; }));
    const std::string id = net().LOADTEXT("LOGIN_UID", "");
    const std::string local = net().LOADTEXT("LOGIN_PASS", "");
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(local.size(), 32u);
    // Not derivable from the device.
    EXPECT_NE(local, std::to_string(Net_ST::GetHash(engine::Device::deviceUniqueIdentifier())));
    const auto account = server->FindAccount(id);
    ASSERT_TRUE(account);
    // The device keeps the password text, while the server holds only its wire form. The login
    // below derives the same form again from the saved text, so losing that text would lose the
    // account.
    EXPECT_EQ(account->password, Net_ST::WirePassword(local));
    EXPECT_EQ(account->storeType, "google");

    socket().StartTask(net().QUICK_LOGIN([&](Net_Result r) { logged = r.IsSuccess; }));
    ASSERT_TRUE(Pump([&] { return logged; }));
    const auto login = server->received("login");
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0].rest, id + "|" + Net_ST::WirePassword(local) + "|en|android_free|ver_and:" +
                                 std::to_string(G::BuildSettings().ApkVersion_GOOGLE));
    EXPECT_TRUE(net().IsLoggedIn());
    EXPECT_EQ(net().m_LoginId(), account->uid);
    EXPECT_EQ(int(net().INVEN_HEART), 5);
    EXPECT_EQ(STD::I().m_myNewMail, "0");
    EXPECT_NE(net().LOADTEXT("Q_LOGIN_MSG", ""), "");
    // No credential or request line reaches the log.
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find(Net_ST::WirePassword(local)), std::string::npos) << line;
        EXPECT_EQ(line.find(local), std::string::npos) << line;
        EXPECT_EQ(line.find("login||"), std::string::npos) << line;
    }
}

TEST_F(NetStTest, QuickLoginWithoutASavedIdSendsNothing) {
    Ready();
    std::optional<bool> ok;
    socket().StartTask(net().QUICK_LOGIN([&](Net_Result r) { ok = r.IsSuccess; }));
    // Checked without pumping: with no saved id the task has to finish inside StartTask.
    ASSERT_TRUE(ok);
    EXPECT_FALSE(*ok);
    EXPECT_TRUE(net().QueuedLines().empty());
}

TEST_F(NetStTest, AnUnknownIdClearsTheAccountAndAnEmptySavedPasswordCountsAsNone) {
    Ready();
    net().SAVETEXT("LOGIN_UID", std::string("ghost"));
    net().SAVETEXT("LOGIN_PASS", std::string("old"));
    std::optional<bool> ok;
    socket().StartTask(net().QUICK_LOGIN([&](Net_Result r) { ok = r.IsSuccess; }));
    ASSERT_TRUE(Pump([&] { return ok.has_value(); }));
    EXPECT_FALSE(*ok);
    // The fallback "x" tells a text that was emptied from one that was left alone or is missing.
    EXPECT_EQ(net().LOADTEXT("LOGIN_UID", "x"), "");
    EXPECT_EQ(net().LOADTEXT("LOGIN_PASS", "x"), "");
    // The next join does not send the hash of the empty text, which every such account would share.
    bool joined = false;
    socket().StartTask(net().QUICK_JOIN([&](Net_Result r) { joined = r.IsSuccess; }));
    ASSERT_TRUE(Pump([&] { return joined; }));
    const auto account = server->FindAccount(net().LOADTEXT("LOGIN_UID", ""));
    ASSERT_TRUE(account);
    EXPECT_NE(account->password, "0");
    EXPECT_NE(net().LOADTEXT("LOGIN_PASS", ""), "");
}

TEST_F(NetStTest, QuickJoinOfflineFailsAfterTheWait) {
    Point(1);  // nothing listens there
    std::optional<bool> ok;
    socket().StartTask(net().QUICK_JOIN([&](Net_Result r) { ok = r.IsSuccess; }));
    ASSERT_TRUE(driver->Until([&] { return ok.has_value(); }, 60 * 7));
    EXPECT_FALSE(*ok);
    // A join that got no answer leaves no id behind, even though its request line stays queued.
    EXPECT_EQ(net().LOADTEXT("LOGIN_UID", ""), "");
    // The join waits in the queue for the connection.
    ASSERT_FALSE(net().QueuedLines().empty());
    EXPECT_EQ(net().QueuedLines().back().substr(0, 4), "jo||");
}

// ------------------------------------------------------------------ player values

std::shared_ptr<PrivateValues> Values(PrivateValues v) { return std::make_shared<PrivateValues>(std::move(v)); }

TEST_F(NetStTest, ASaveOfflineSetsTheWalletAtOnceAndGoesUpAfterTheConnectionReturns) {
    LoggedIn();
    // The open connection is dropped before the port changes, so the save really finds itself
    // offline.
    net().Exit();
    Point(1);
    bool done = false;
    socket().StartTask(net().OFF_Save(Values({{"gem", "120"}, {"up_ball", "3"}}), [&] { done = true; }, false));
    // Nothing is pumped here: an offline save reports done inside StartTask, without waiting for a
    // connection.
    EXPECT_TRUE(done);
    EXPECT_EQ(int(net().INVEN_GEM), 120);
    EXPECT_EQ(net().LOADTEXT("PRIVATE_VALUE_gem", ""), "120");
    EXPECT_EQ(net().LOADTEXT("PRIVATE_UP_LIST", ""), "gem,up_ball");

    // Back online and logged in again: the next load uploads first.
    Point(server->port());
    net().OFF_Set_Quick_Login();
    Ready();
    ASSERT_TRUE(Drain());
    // The login traffic is drained and forgotten, so the first command seen below belongs to the
    // load.
    server->ClearReceived();
    auto data = Values({{"score_best", "0"}});
    done = false;
    // The load asks for score_best only; gem and up_ball go up because they are still on the
    // pending list. This call passes true and its upload is expected as "se_hush", while the tests
    // that pass false script "se".
    socket().StartTask(net().OFF_Load(data, [&] { done = true; }, true));
    ASSERT_TRUE(Pump([&] { return done; }));
    const auto cmds = Commands();
    ASSERT_GE(cmds.size(), 2u);
    EXPECT_EQ(cmds[0], "se_hush");
    // Keys and values alternate in the order of the pending list.
    EXPECT_EQ(server->received("se_hush")[0].rest, "gem|120|up_ball|3");
    EXPECT_EQ(cmds[1], "ge");
    EXPECT_EQ(net().LOADTEXT("PRIVATE_UP_LIST", "x"), "");
    const auto account = server->FindAccount(net().LOADTEXT("LOGIN_UID", ""));
    EXPECT_EQ(account->values.at("gem"), "120");
}

TEST_F(NetStTest, AFailedUploadThenADownloadKeepsThePendingValue) {
    LoggedIn();
    // Every "se" is answered with a message instead of a confirmation, so both the save and the
    // upload ahead of the load leave score_best pending.
    server->On("se", [](const auto&) { return Response::Msg(12); });
    bool done = false;
    socket().StartTask(net().OFF_Save(Values({{"score_best", "900"}}), [&] { done = true; }, false));
    ASSERT_TRUE(Pump([&] { return done; }));
    EXPECT_EQ(net().LOADTEXT("PRIVATE_UP_LIST", ""), "score_best");

    auto data = Values({{"score_best", "0"}, {"nick", "n"}});
    done = false;
    socket().StartTask(net().OFF_Load(data, [&] { done = true; }, false));
    ASSERT_TRUE(Pump([&] { return done; }));
    ASSERT_FALSE(server->received("ge").empty());
    // The load writes its results into the shared list it was given, so they are read from data.
    EXPECT_EQ((*data)[0].second, "900");  // the server's empty copy does not overwrite it
    EXPECT_EQ(net().LOADTEXT("PRIVATE_VALUE_score_best", ""), "900");
    EXPECT_EQ(net().LOADTEXT("PRIVATE_UP_LIST", ""), "score_best");
}

TEST_F(NetStTest, AConfirmedUploadClearsOnlyTheKeysItSent) {
    LoggedIn();
    // The delayed reply keeps the upload in flight while the lines below change the pending list.
    server->On("se", [](const auto&) { return Response::Reply("ok").After(50); });
    bool first = false;
    socket().StartTask(net().OFF_Save(Values({{"a", "1"}}), [&] { first = true; }, false));
    // Saved while the first upload is on its way (as an offline-only save would be).
    net().SAVETEXT("PRIVATE_VALUE_b", std::string("2"));
    // Only "a" was sent. The confirmation has to subtract its own keys from the list as it stands
    // then; emptying the list would lose the upload of "b".
    net().SAVETEXT("PRIVATE_UP_LIST", std::string("a,b"));
    ASSERT_TRUE(Pump([&] { return first; }));
    EXPECT_EQ(net().LOADTEXT("PRIVATE_UP_LIST", ""), "b");
}

TEST_F(NetStTest, AnOnlineLoadReturnsTheServersValuesInOrderAndLeavesTheWallet) {
    LoggedIn();
    const std::string id = net().LOADTEXT("LOGIN_UID", "");
    // This is a copy, so the edited account has to be added again before the server uses it.
    auto account = *server->FindAccount(id);
    account.values = {{"gem", "77"}, {"nick", "kim"}};
    server->AddAccount(account);
    // Differs from the server's 77, so the check below can tell that the load saved the value but
    // left the wallet alone.
    net().INVEN_GEM = 5;
    // Asks for nick before gem, the reverse of the order in which the account lists them, to show
    // that results follow the request.
    auto data = Values({{"nick", ""}, {"gem", "0"}});
    bool done = false;
    socket().StartTask(net().OFF_Load(data, [&] { done = true; }, false));
    ASSERT_TRUE(Pump([&] { return done; }));
    EXPECT_EQ(*data, (PrivateValues{{"nick", "kim"}, {"gem", "77"}}));
    EXPECT_EQ(int(net().INVEN_GEM), 5);
    EXPECT_EQ(net().LOADTEXT("PRIVATE_VALUE_gem", ""), "77");
}

// Without a stored text the caller's value counts; with one, the stored text wins over it.
struct HeartCase {
    const char* name;
    std::optional<std::string> stored;
    std::string callerValue;
    int hearts, max, seconds;
};

TEST_F(NetStTest, OfflineLoadsApplyTheSpecialKeys) {
    const auto t0 = WallClock::Now();
    // With the clock standing still, the remaining seconds do not shrink between the load and the
    // check.
    WallClock::Set(t0);
    Point(1);
    const HeartCase cases[] = {
        {"PlainCount", std::nullopt, "5", 5, 5, 0},
        {"Triple", std::string("3:100:5"), "5", 3, 5, 102},
    };
    // The order of the cases matters: "Triple" leaves a stored heart text that would override the
    // caller's value in a later case. Its "3:100:5" means 3 hearts, 100 seconds and a maximum of
    // 5, and the time left reads 102, two seconds more than the text says.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored) net().SAVETEXT("PRIVATE_VALUE_heart", c.stored);
        bool done = false;
        socket().StartTask(net().OFF_Load(Values({{"heart", c.callerValue}}), [&] { done = true; }, false));
        EXPECT_TRUE(done);
        EXPECT_EQ(int(net().INVEN_HEART), c.hearts);
        EXPECT_EQ(net().INVEN_HEART_MAX, c.max);
        EXPECT_EQ(net().INVEN_HEART_SEC(), c.seconds);
    }
    // A heart text saved stays text: the wallet is unchanged.
    socket().StartTask(net().OFF_Save(Values({{"heart", "1:10:5"}, {"gold", "x"}}), {}, false));
    // Still the 3 from the last case: the saved text would have given 1.
    EXPECT_EQ(int(net().INVEN_HEART), 3);
    EXPECT_EQ(net().LOADTEXT("PRIVATE_VALUE_heart", ""), "1:10:5");
    EXPECT_EQ(int(net().INVEN_GOLD), 0);
    // The stored "x" wins over the caller's value and does not parse; the other keys still apply.
    socket().StartTask(net().OFF_Load(Values({{"gold", "4"}, {"nick", "lee"}, {"gem", "9"}}), {}, false));
    EXPECT_EQ(int(net().INVEN_GOLD), 0);
    EXPECT_EQ(STD::I().m_myNick, "lee");
    EXPECT_EQ(int(net().INVEN_GEM), 9);
}

TEST_F(NetStTest, AnOverdueHeartChargeAsksForTheWalletOnce) {
    const auto t0 = WallClock::Now();
    WallClock::Set(t0);
    Ready();
    net().INVEN_HEART = 1;
    net().INVEN_HEART_MAX = 5;
    net().SetINVEN_HEART_SEC(10);
    EXPECT_EQ(net().INVEN_HEART_SEC(), 10);
    // One second past the end of the 10-second charge. The time left stops at 0 and does not turn
    // negative.
    WallClock::Set(t0 + std::chrono::seconds(11));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(net().INVEN_HEART_SEC(), 0);
    // The queue is read without draining it. Five reads of an overdue charge leave one request, so
    // code that polls the time does not flood the server.
    EXPECT_EQ(net().QueuedLines(), std::vector<std::string>{"inven||money"});
}

TEST_F(NetStTest, WalletRepliesUpdateTheWallet) {
    Ready();
    // After the first word come gems, gold, the heart text and, for "money" only, the inventory as
    // JSON. The heart text holds two triples of count, seconds and maximum: 4:60:5 for the hearts
    // and 2:30:3 for INVEN_HEART2.
    server->On("inven", [](const auto& r) {
        if (r.rest == "money") return Response::Reply("money|30|200|4:60:5:2:30:3|{\"a\":1}");
        return Response::Reply("now|31|201|4:60:5:2:30:3");
    });
    Recorder* rec = NewRecorder();
    net().Call_InvenMoney(rec);
    ASSERT_TRUE(Drain());
    EXPECT_EQ(int(net().INVEN_GEM), 30);
    EXPECT_EQ(int(net().INVEN_GOLD), 200);
    EXPECT_EQ(int(net().INVEN_HEART2), 2);
    EXPECT_EQ(net().INVEN_HEART2_MAX, 3);
    EXPECT_EQ(net().JSON_INVEN_NOW["a"], 1);
    EXPECT_EQ(rec->last().cursor->NextToken(), "ok");
    net().Call_InvenNow(rec);
    ASSERT_TRUE(Drain());
    EXPECT_EQ(int(net().INVEN_GEM), 31);
    EXPECT_EQ(net().JSON_INVEN_NOW["a"], 1);  // no inventory field: kept
}

}  // namespace
}  // namespace net_test

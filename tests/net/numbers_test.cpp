// Numbers in server replies that do not fit what the client does with them are refused as a
// malformed reply, never wrapped into another value.
#include <gtest/gtest.h>

#include "engine/log.hpp"
#include "net_fixture.hpp"

namespace net_test {
namespace {

TEST_F(NetStTest, AnErrorCodeBeyondTheTypeRangeIsAMalformedReply) {
    struct Case {
        const char* reply;
        // 1000 + 2147483000 is 2147484000, just past the int maximum of 2147483647, while 1000 +
        // -999 is 1.
        const char* name;
    } cases[] = {
        {"ERR|2147483000", "an ERR code that 1000 + n would overflow"},
        {"MSG|2147483000", "a MSG code that 1000 + n would overflow"},
        {"MSG|-999", "a negative code, which would land on a transport type"},
        {"ERR|99999999999", "a code beyond an int"},
    };
    LoggedIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->On("rank_msg", [&](const auto&) { return Response::Raw(std::string(c.reply) + '\0'); });
        // Made anew for each case, so a line logged for an earlier reply cannot end the wait
        // below.
        engine::LogCapture log;
        Recorder* r = NewRecorder();
        net().Call_RankInfo(r, "week");
        // A refused reply gives the recorder nothing to wait for, so the log line is the signal
        // that it was handled.
        ASSERT_TRUE(Pump([&] { return log.Contains("not an error code"); }));
        EXPECT_TRUE(r->results().empty());
        // The connection is not dropped for it: the next request is answered.
        server->On("rank_msg", [](const auto&) { return Response::Reply("ok"); });
        // The same recorder is used again: exactly one result also shows that the refused reply
        // delivered nothing late.
        net().Call_RankInfo(r, "week");
        ASSERT_TRUE(Pump([&] { return !r->results().empty(); }));
        EXPECT_EQ(r->results(), std::vector<MSG_TYPE>{MSG_TYPE::RANK_INFO});
    }
}

TEST_F(NetStTest, AHeartChargeTimeThatWouldOverflowIsAMalformedWallet) {
    Ready();
    // The second colon field is the largest 32-bit int, so adding any positive amount to it
    // overflows.
    server->On("inven", [](const auto&) { return Response::Reply("money|30|200|4:2147483647:5:2:30:3"); });
    engine::LogCapture log;
    net().Call_InvenMoney(NewRecorder());
    ASSERT_TRUE(Drain());
    EXPECT_TRUE(log.Contains("Net_ST.Inven_DataUpdate"));
}

TEST_F(NetStTest, APriceTableWithAUidThatIsNoIntIsRefusedWhole) {
    struct Case {
        // In turn: too large, a fraction, digits inside a JSON string, and below the int minimum
        // of -2147483648.
        const char* uid;
    } cases[] = {{"1e20"}, {"1.5"}, {"\"7\""}, {"-3000000000"}};
    Ready();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uid);
        net().DIC_JSON_PRICE_DB.clear();
        net().SAVETEXT("INVEN_VER", "");
        // The first row is valid, so an empty table afterwards proves that rows ahead of the bad
        // one are not kept.
        const std::string table = std::string("[{\"uid\":1},{\"uid\":") + c.uid + "}]";
        // The handler refers to table and c, so it must not run after this iteration ends.
        server->On("inven", [&](const auto&) { return Response::Reply("db|" + table + "|" + c.uid); });
        engine::LogCapture log;
        net().Call_InvenDB(NewRecorder());
        ASSERT_TRUE(Drain());
        EXPECT_TRUE(net().DIC_JSON_PRICE_DB.empty());
        EXPECT_TRUE(log.Contains("integer uid"));
    }
}

}  // namespace
}  // namespace net_test

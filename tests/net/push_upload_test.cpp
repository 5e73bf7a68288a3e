// The start-up core's push-token upload goes through the real server client.
#include "app/core_links.hpp"
#include "net/net_fixture.hpp"
#include "plugins/push_messaging.hpp"

namespace net_test {
namespace {

TEST_F(NetStTest, APushTokenIsUploadedOnceTheClientIsLoggedIn) {
    G::Init();
    driver->Frame();
    // The token arrives before there is a login, so it has to be kept and sent later rather than
    // dropped.
    plugins::PushMessaging::DeliverToken("token-before-login");
    Ready();
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_TRUE(server->received("se").empty()) << "nothing goes out before the login";

    bool joined = false, logged = false;
    socket().StartTask(net().QUICK_JOIN([&](Net_Result r) { joined = r.IsSuccess; }));
    ASSERT_TRUE(Pump([&] { return joined; }));
    socket().StartTask(net().QUICK_LOGIN([&](Net_Result r) { logged = r.IsSuccess; }));
    ASSERT_TRUE(Pump([&] { return logged; }));
    ASSERT_TRUE(Pump([&] { return !server->received("se").empty(); }, 600));
    const auto sent = server->received("se");
    // The count is asserted first, since the next line reads sent[0].
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rest, "push_id|token-before-login");
    ASSERT_TRUE(Drain());
    // These further steps leave time for a second upload to show itself; the count must still be
    // one after them.
    for (int i = 0; i < 60; ++i) Step();
    EXPECT_EQ(server->received("se").size(), 1u) << "an answered upload is not repeated";
}

}  // namespace
}  // namespace net_test

// The hub's ad records through the real server client to the loopback server: the line per
// event, and the reply coming back to the hub as a PAY_AD_LOG result.
#include "net/net_fixture.hpp"
#include "services/ad_events.hpp"
#include "services/ads_manager.hpp"

namespace net_test {
namespace {

TEST_F(NetStTest, AdEventsReachTheServerAsPayAdRecordsSentByTheHub) {
    LoggedIn();
    auto& bus = G::EventSystem();
    bus.Trigger(OnShowAd{AdsType::AdmobRewardVideo, "동영상 광고 - 상점", false});
    bus.Trigger(OnShowAd{AdsType::AdmobInterstitial, "전면광고 게임 종료", true});  // not recorded
    bus.Trigger(OnClickAd{AdsType::AdmobRewardVideo, "동영상 광고 - 상점"});       // not recorded
    bus.Trigger(OnClickAd{AdsType::Banner, ""});
    ASSERT_TRUE(Pump([&] { return server->received("pay_ad").size() == 2; }));
    ASSERT_TRUE(Drain());
    const auto lines = server->received("pay_ad");
    EXPECT_EQ(lines[0].line.substr(0, 7), "pay_ad|");
    EXPECT_EQ(lines[0].rest, "movie_s|동영상 광고 - 상점|1");
    EXPECT_EQ(lines[1].rest, "band||1");
    EXPECT_TRUE(lines[0].checkOk);

    // The replies went to the hub, as the answers of its own PAY_AD_LOG requests.
    auto record = std::make_shared<Net_ST::QueueObj>();
    socket().StartTask(net().Receive_Coroutine(EventRef(static_cast<MSG_Event*>(&G::Ads())), record));
    ASSERT_TRUE(Pump([&] { return record->m_netType != MSG_TYPE::NONE; }, 20));
    EXPECT_EQ(record->m_netType, MSG_TYPE::PAY_AD_LOG);
    EXPECT_EQ(record->m_msg_send, "pay_ad||band||1");
}

}  // namespace
}  // namespace net_test

// The variants of "event_urls" against the loopback server: each reply is also kept under the
// whole requested name, and offline each variant answers from its own copy, so the popup never
// shows the strip's banners; the copy under the bare name stays the last reply.
#include "net/net_fixture.hpp"
#include "support/promo_server.hpp"

namespace net_test {
namespace {

TEST_F(NetStTest, EachEventUrlsVariantKeepsAndAnswersFromItsOwnCopy) {
    auto answers = std::make_shared<testing_support::PromoAnswers>();
    answers->eventUrls["small"] = "1|s|http://h/small.png|";
    answers->eventUrls["big_google"] = "1|b|http://h/big.png|";
    testing_support::ServePromotions(*server, answers);
    Ready();
    Recorder* r = NewRecorder();
    net().Call_PublicValue(r, "event_urls|big_google");
    net().Call_PublicValue(r, "event_urls|small");
    ASSERT_TRUE(Drain());
    EXPECT_EQ(LocalStore::LOADTEXT("PUBLIC_VALUE_event_urls"), "event_urls|1|s|http://h/small.png|");

    net().Exit();
    server.reset();
    server = std::make_unique<LoopbackServer>();
    Point(1);
    r->got.clear();
    net().Call_PublicValue(r, "event_urls|big_google");
    net().Call_PublicValue(r, "event_urls|small");
    net().Call_PublicValue(r, "event_urls|big_apple");
    ASSERT_EQ(r->got.size(), 3u);
    EXPECT_EQ(r->got[0].cursor->Text, "event_urls|1|b|http://h/big.png|");
    EXPECT_EQ(r->got[1].cursor->Text, "event_urls|1|s|http://h/small.png|");
    // A variant never answered falls back to the last reply of any variant.
    EXPECT_EQ(r->got[2].cursor->Text, "event_urls|1|s|http://h/small.png|");
}

}  // namespace
}  // namespace net_test

#include "services/promo_widgets.hpp"

namespace net_test {
namespace {

// The carousel asks for the list only when the server's version differs from the stored one.
TEST_F(NetStTest, TheCarouselAsksForTheListOnlyWhenTheVersionChanged) {
    auto answers = std::make_shared<testing_support::PromoAnswers>();
    answers->offerwallVersion = "7";
    answers->offerwallList = "1|n|com.maker.new|x|http://127.0.0.1:1/g/new.png|y";
    testing_support::ServePromotions(*server, answers);
    Ready();
    struct Case {
        const char* stored;
        size_t requests;
        const char* product;
    } cases[] = {{"7", 1, "com.maker.old"}, {"6", 2, "com.maker.new"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        LocalStore::SAVETEXT("OFFERWALL_VER", c.stored);
        LocalStore::SAVETEXT("OFFERWALL_LIST", "1|o|com.maker.old|x|http://127.0.0.1:1/g/old.png|y");
        const size_t before = server->received("offerwall").size();
        WidgetMoreGameAd* carousel = MakeWidgetMoreGameAd(nullptr, {0, 0}, 600, WidgetMoreGameAd::AD_TYPE::ICON);
        ASSERT_TRUE(Await([&] { return carousel->built(); }));
        const auto sent = server->received("offerwall");
        ASSERT_EQ(sent.size() - before, c.requests);
        if (c.requests == 2) {
            EXPECT_EQ(sent.back().rest, "list|google");
        }
        EXPECT_EQ(carousel->m_dicProduct.at("Item_0"), c.product);
        EXPECT_EQ(LocalStore::LOADTEXT("OFFERWALL_VER"), "7");
        engine::SceneObject::Destroy(&carousel->object());
        Step();
    }
}

}  // namespace
}  // namespace net_test

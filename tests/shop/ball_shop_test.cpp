// The ball-skin shop against the loopback server: the sale and its bounds, the new markers, a
// purchase with exactly the price, not enough stars, equipping, and the lines on the wire.
#include "shop_fixture.hpp"

#include "game/data_manager.hpp"
#include "shop/popup_ball_shop.hpp"
#include "shop/popup_shop_lite.hpp"

namespace shop_test {
namespace {

TEST(BallShopRules, TheSaleIsClampedAndNeverMakesAPriceNegative) {
    // The sale is a percentage held between 0 and 100, and the price is rounded: 15 % off 150 is
    // 127.5, shown as 128, and 33.3 % off 100 is 66.7, shown as 67. 150 counts as 100 and -50 as
    // 0. Text that is no number, "nan", "inf" and "1e40" mean no sale at all, not a full one.
    struct Case {
        const char* text;
        int price, shown;
    } cases[] = {{"15", 150, 128}, {"0", 150, 150}, {"abc", 150, 150}, {"", 150, 150},   {"150", 150, 0},
                 {"-50", 150, 150}, {"nan", 150, 150}, {"inf", 150, 150}, {"1e40", 150, 150}, {"100", 150, 0},
                 {"33.3", 100, 67}};
    for (const Case& c : cases) EXPECT_EQ(shop::SalePrice(c.price, shop::ReadBallSale(c.text)), c.shown) << c.text;
}

class BallShopTest : public ShopTest {
protected:
    // DataManager is shared by the process, so the owned and equipped balls are set back first.
    // The wait covers both ge_pu requests and an empty send queue; a test must therefore set its
    // sale and markers on the server before calling this.
    ScriptPopupBallShop* OpenBallShop() {
        DataManager& d = *DataManager::Instance();
        d.ownBalls = {0};
        d.EquipBall = 0;
        auto* shop = Open<ScriptPopupBallShop>("Prefabs/Ui_Popup/PopupBallShop");
        EXPECT_TRUE(Until([&] { return shop->IsReadyTouch() && Lines("ge_pu").size() == 2 && net().QueuedLines().empty(); }));
        driver->Frames(3);
        return shop;
    }
    static BallSlot* Slot(ScriptPopupBallShop* shop, int index) {
        for (auto& s : shop->m_ListBallSlot)
            if (s && s->m_data.index == index) return s.get();
        return nullptr;
    }
};

TEST_F(BallShopTest, TheSaleAndTheNewMarkersComeFromTheServer) {
    StartShop();
    server->SetPublicValue("ballSale", "50");
    // The entry that is no number and the empty one after the last comma are dropped, which leaves
    // 3 and 5.
    server->SetPublicValue("ballNew", "3,x,5,");
    auto* shop = OpenBallShop();
    // Ball 3 costs 200 without a sale, so 50 % leaves 100.
    EXPECT_EQ(Slot(shop, 3)->m_data.price, 100);
    EXPECT_EQ(Slot(shop, 3)->m_LabelPrice->text(), "100");
    std::vector<int> marked;
    for (auto& s : shop->m_ListBallSlot)
        if (s->m_New->activeSelf()) marked.push_back(s->m_data.index);
    EXPECT_EQ(marked, (std::vector<int>{3, 5}));
    EXPECT_EQ(Slot(shop, 0)->m_state, BallSlot::BTN_STATE::EQUIP);
}

TEST_F(BallShopTest, BuyingWithExactlyThePriceLeavesNoStarsAndSavesBothValues) {
    StartShop();
    ServerGems(200);
    // The stars are set on the server and in the client; the shop's first checks below read the
    // client's value straight after the press.
    net().INVEN_GEM = 200;
    auto* shop = OpenBallShop();
    server->ClearReceived();
    Slot(shop, 3)->ButtonClick();
    EXPECT_EQ(int(net().INVEN_GEM), 0);
    EXPECT_EQ(Slot(shop, 3)->m_state, BallSlot::BTN_STATE::OWN);
    ASSERT_TRUE(Until([&] { return !Lines("log_add").empty() && !Lines("se").empty(); }));
    // The stars and the owned balls travel in one line, so neither is saved without the other.
    EXPECT_EQ(Lines("se"), std::vector<std::string>{"se||gem|0|balls|0,3,"});
    EXPECT_EQ(Lines("log_add"), std::vector<std::string>{"log_add||볼 구매|1"});
    // Owned now: a second press equips instead of charging again.
    Slot(shop, 3)->ButtonClick();
    EXPECT_EQ(Slot(shop, 3)->m_state, BallSlot::BTN_STATE::EQUIP);
    EXPECT_EQ(Slot(shop, 0)->m_state, BallSlot::BTN_STATE::OWN);
    EXPECT_EQ(DataManager::Instance()->EquipBall, 3);
    ASSERT_TRUE(Until([&] { return ServerValue("equipBall") == 3; }));
    for (const char* lang : {"ko", "en"}) {
        SetLanguage(lang);
        driver->Frames(3);
        Capture(std::string("PopupBallShop_") + lang + ".png");
    }
}

TEST_F(BallShopTest, TooFewStarsOpensTheItemShopAndSpendsNothing) {
    StartShop();
    ServerGems(50);
    net().INVEN_GEM = 50;
    auto* shop = OpenBallShop();
    server->ClearReceived();
    Slot(shop, 3)->ButtonClick();
    EXPECT_EQ(int(net().INVEN_GEM), 50);
    EXPECT_EQ(Slot(shop, 3)->m_state, BallSlot::BTN_STATE::BUY);
    EXPECT_EQ(SceneObject::FindObjectsOfType<ScriptPopupShopLite>().size(), 1u);
    // Gives a log line sent by mistake time to reach the server before its absence is checked.
    driver->Frames(5);
    EXPECT_TRUE(Lines("log_add").empty());
}

}  // namespace
}  // namespace shop_test

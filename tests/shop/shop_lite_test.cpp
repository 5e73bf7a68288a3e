// The item shop against the loopback server: the rows it lists, a purchase from the
// confirmation to the owned badge, stale replies, the star packs through G.Store with their
// credit, the rewarded video, and the screen as a player sees it.
#include "shop_fixture.hpp"

#include "shop/popup_shop_lite.hpp"
#include "shop/shop_layout.hpp"
#include "ui/fly_item.hpp"
#include "ui/popup_ok.hpp"

namespace shop_test {
namespace {

using plugins::StoreBilling;

// Each test runs against a server whose price table, inventory and package are set here before G
// starts, so the first replies already carry them. OpenShop waits for those replies, Rows turns
// the list into comparable text, and Confirm drives a purchase without pressing the dialog's
// button.
class ShopLiteTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        shopServer->SetPriceTable(json::array({
            LoopbackShop::Entry(1001, 10, 0, 0),
            LoopbackShop::Entry(1002, 0, 30, 5),
            LoopbackShop::Entry(1003, 0, 0, 0),          // no price
            LoopbackShop::Entry(1004, 50, 0, 0, false),  // not offered here
            LoopbackShop::Entry(9999, 5, 0, 0),          // not in the item table
        }));
        // Item 1001 comes in two entries on purpose: its badge has to show the sum, 2 + 3 = 5, not
        // the first or last count.
        shopServer->SetInventory({{1001, 2}, {1002, 1}, {1001, 3}}, 10);
        // The gem price is 0, so the label has to fall through to 500 gold. The markup in the name
        // lets a test check that the label does not interpret it.
        shopServer->SetPackages(json::array({json{{"pid", "P1"}, {"name", "[b]초보자[/b] 패키지"}, {"desc", "d"},
                                                  {"data", ",1001:1,,1002:3,"}, {"cost_per", 30},
                                                  {"date_limite", "2019-03-01[18]"}, {"img_url", ""}, {"info_url", ""},
                                                  {"buy_gem", 0}, {"buy_gold", 500}, {"buy_heart", 0}}}));
    }

    // Needs StartShop first, which makes the parent. The rows come from server replies, so a ready
    // popup alone is not enough: both lists must have filled before a test indexes into them.
    ScriptPopupShopLite* OpenShop() {
        auto* shop = Open<ScriptPopupShopLite>("Prefabs/Ui_Popup/PopupShopLite");
        EXPECT_TRUE(Until([&] { return shop->IsReadyTouch() && !shop->m_dic_Items.empty() && !shop->m_dic_Package.empty(); }));
        return shop;
    }
    static std::string RowText(engine::SceneObject* row, const std::string& path) {
        auto* l = shop::layout::LabelAt(row, path);
        return l ? l->text() : "<none>";
    }
    // name: price (currency) [badge]
    static std::vector<std::string> Rows(ScriptPopupShopLite* shop) {
        std::vector<std::string> out;
        for (auto& [row, entry] : shop->m_dic_Items) {
            // The badge object can exist while hidden, so only an active one adds brackets to the
            // text.
            auto* badge = shop::layout::Find(row.get(), "Sprite_보유백판");
            out.push_back(row->name() + ": " + RowText(row.get(), "Sprite_금액백판/Label_금액") + " " +
                          shop::layout::SpriteAt(row.get(), "Sprite_금액백판/Sprite_아이콘")->spriteName() +
                          (badge && badge->activeSelf() ? " [" + RowText(row.get(), "Sprite_보유백판/Label_개수") + "]" : ""));
        }
        return out;
    }
    // The position indexes m_dic_Items, in the order Rows reports. ShopDetail has to come first,
    // because the callback's key names no item: it buys the one last asked about.
    void Confirm(ScriptPopupShopLite* shop, int position) {
        shop->ShopDetail(shop->m_dic_Items[size_t(position)].first.get());
        // The question answered yes.
        CloseDialogs();
        shop->CallBack("ok_아이템구입");
    }
};

// Five entries go in and two rows come out. 1002 costs both 30 gold and 5 hearts and shows gold,
// as gold is tried before hearts.
TEST_F(ShopLiteTest, ListsOfferedPricedKnownItemsWithTheirOwnedCounts) {
    StartShop();
    auto* shop = OpenShop();
    EXPECT_EQ(Rows(shop), (std::vector<std::string>{"Item_블록 5개 파괴: 10 icon_gem [5]", "Item_공 2배: 30 icon_gold [1]"}));
    ASSERT_EQ(shop->m_dic_Package.size(), 1u);
    engine::SceneObject* pack = shop->m_dic_Package[0].first.get();
    // The deadline "2019-03-01[18]" shows only month and day; the hour is left out.
    EXPECT_EQ(RowText(pack, "Sprite_정보백판/Label_마감날짜"), "03월 01일 까지\r\n한정 판매 !!");
    EXPECT_EQ(RowText(pack, "Sprite_할인률/Label_퍼센트"), "30%");
    EXPECT_EQ(RowText(pack, "Sprite_금액백판/Label_금액"), "500");
    // A server text shows as written.
    EXPECT_FALSE(shop::layout::LabelAt(pack, "Sprite_정보백판/Label_상품이름")->supportEncoding());
}

TEST_F(ShopLiteTest, ABoughtItemFliesOnceAndItsBadgeShowsTheNewCount) {
    StartShop();
    ServerGems(100);
    auto* shop = OpenShop();
    // Opening the shop sends inventory requests of its own; dropping them lets the next check
    // demand exactly one purchase line.
    server->ClearReceived();
    Confirm(shop, 0);
    ASSERT_TRUE(Until([&] { return !SceneObject::FindObjectsOfType<ScriptFlyItem>().empty(); }));
    EXPECT_EQ(Lines("inven"), (std::vector<std::string>{"inven||buy|1001:1"}));
    // The count goes from 5 to 6 only once the rebuilt rows are in, so this waits instead of
    // checking at once. The price of 10 leaves 90 of the 100 stars.
    ASSERT_TRUE(Until([&] { return Rows(shop)[0] == "Item_블록 5개 파괴: 10 icon_gem [6]"; }));
    EXPECT_EQ(int(net().INVEN_GEM), 90);
    // A doubled reply: the list is rebuilt, nothing flies again and no dialog opens.
    driver->Frames(80);
    // The first flight must have ended by now, or the check after the second reply could not tell
    // an old flying item from a new one.
    ASSERT_TRUE(SceneObject::FindObjectsOfType<ScriptFlyItem>().empty());
    MSG_paser late("ok", 0);
    shop->Event(MSG_TYPE::INVEN_BUY, &late);
    driver->Frame();
    EXPECT_TRUE(SceneObject::FindObjectsOfType<ScriptFlyItem>().empty());
    EXPECT_TRUE(Dialogs().empty());
}

// The purchase must hold on to the item's id, not to the row that was tapped, since a rebuild
// replaces the row objects while the question is open.
TEST_F(ShopLiteTest, AReplyAfterTheRowsWereRebuiltFliesFromTheRowThatShowsTheItemNow) {
    StartShop();
    server->WithValues(1, [](std::map<std::string, std::string>& v) { v["gold"] = "100"; });
    auto* shop = OpenShop();
    shop->ShopDetail(shop->m_dic_Items[1].first.get());
    // The list is rebuilt while the question is open: the row asked about is gone.
    shop->SetLayout();
    driver->Frame();
    shop->CallBack("ok_아이템구입");
    ASSERT_TRUE(Until([&] { return !SceneObject::FindObjectsOfType<ScriptFlyItem>().empty(); }));
    // Only the last line counts here, because the requests from opening the shop are still in the
    // log.
    EXPECT_EQ(Lines("inven").back(), "inven||buy|1002:1");
    EXPECT_EQ(SceneObject::FindObjectsOfType<ScriptFlyItem>().size(), 1u);
}

TEST_F(ShopLiteTest, ARefusedPurchaseShowsTheServersWord) {
    StartShop();
    // With no stars against a price of 10, the server answers "fail", and that word has to appear
    // in the dialog's text.
    ServerGems(0);
    auto* shop = OpenShop();
    Confirm(shop, 0);
    ASSERT_TRUE(Until([&] { return !Dialogs().empty(); }));
    EXPECT_EQ(Dialogs(), (std::vector<std::string>{"아이템 구입 실패 / fail로 아이템 구입을 \r\n 실패했습니다."}));
    EXPECT_TRUE(SceneObject::FindObjectsOfType<ScriptFlyItem>().empty());
}

// Replies can arrive while the closing animation runs. Each is handed straight to Event, and none
// may change the state, or a popup on its way out would take touches again.
TEST_F(ShopLiteTest, NoReplyTakesAClosingShopBackToReady) {
    StartShop();
    auto* shop = OpenShop();
    shop->Close();
    ASSERT_EQ(shop->m_UI_SATATE, ScriptPopupShopLite::UI_STATE::CLOSE_ANI);
    for (MSG_TYPE t : {MSG_TYPE::PAKAGE_DB, MSG_TYPE::PAKAGE_BUY, MSG_TYPE::INVEN_DB, MSG_TYPE::INVEN_NOW, MSG_TYPE::INVEN_BUY}) {
        MSG_paser p("ok", 0);
        shop->Event(t, &p);
        EXPECT_EQ(shop->m_UI_SATATE, ScriptPopupShopLite::UI_STATE::CLOSE_ANI) << int(t);
    }
}

// A pack the player already owns still reports success but adds nothing, so the dialog alone does
// not tell whether stars were credited.
TEST_F(ShopLiteTest, EveryStoreResultShowsItsDialogAndOnlyANewPurchaseCredits) {
    struct Case {
        const char* name;
        PurchaseOutcome outcome;
        bool owned;
        const char* dialog;
        int credited;
    } cases[] = {
        {"paid", PurchaseOutcome::Success, false, "별 구매 / 성공", 1200},
        {"owned already", PurchaseOutcome::Success, true, "별 구매 / 성공", 0},
        {"cancelled", PurchaseOutcome::Cancel, false, "별 구매 / 실패", 0},
        {"refused", PurchaseOutcome::Failure, false, "별 구매 / 실패", 0},
        {"malformed", PurchaseOutcome::Malformed, false, "별 구매 / 실패", 0},
    };
    StartShop();
    auto* shop = OpenShop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one shop, so both the server's and the client's balance go back to 40
        // each round. A paid pack then ends at 40 + 1200 = 1240, the others at 40.
        ServerGems(40);
        net().INVEN_GEM = 40;
        StoreBilling::script().purchase = c.outcome;
        // This product is the pack at index 2, the one bought below.
        StoreBilling::script().owned = c.owned ? std::set<std::string>{"volley.star.1200"} : std::set<std::string>{};
        StoreBilling::script().transactionId = std::string("T-") + c.name;
        shop->ShopDetail_Cash_Buy_Gem(2);
        ASSERT_TRUE(Until([&] { return !Dialogs().empty() && !store().IsPurchasePending(); }));
        EXPECT_EQ(Dialogs(), std::vector<std::string>{c.dialog});
        // Balances are read only after the credit and the send queue have drained; the extra
        // frames then give an unwanted credit time to show in the cases that expect 0.
        ASSERT_TRUE(Until([&] { return shop::PackCredit::Pending() == 0 && net().QueuedLines().empty(); }));
        driver->Frames(5);
        EXPECT_EQ(ServerValue("gem"), 40 + c.credited);
        EXPECT_EQ(int(net().INVEN_GEM), 40 + c.credited);
        CloseDialogs();
    }
}

// The credit has to be an addition on the server: 40 + 15 + 100 = 155. Writing back the client's
// own total, 40 + 100 = 140, would lose the video's stars.
TEST_F(ShopLiteTest, ThePackCreditKeepsStarsTheServerAddedAndSurvivesTheShop) {
    StartShop();
    ServerGems(40);
    net().INVEN_GEM = 40;
    auto* shop = OpenShop();
    // Ask leaves the purchase open until Press answers the sheet, which makes room for the steps
    // in between.
    StoreBilling::script().purchase = PurchaseOutcome::Ask;
    shop->ShopDetail_Cash_Buy_Gem(0);
    ASSERT_TRUE(Until([] { return plugins::StoreSheet::IsShown(); }));
    // The store sheet is up: the purchase is pending.
    EXPECT_TRUE(store().IsPurchasePending());
    // The video's 15 stars land on the server meanwhile, and the shop goes.
    net().Call_PrivateValAdd(nullptr, "gem", 15);
    ASSERT_TRUE(Until([&] { return ServerValue("gem") == 55; }));
    // The popup that began the purchase is gone before the answer, so the credit cannot depend on
    // it.
    engine::SceneObject::Destroy(&shop->object());
    driver->Frame();
    // The store answers late: the credit still runs and adds to the server's 55.
    plugins::StoreSheet::Press(true);
    ASSERT_TRUE(Until([&] { return ServerValue("gem") == 155; }));
    EXPECT_EQ(int(net().INVEN_GEM), 155);
}

TEST_F(ShopLiteTest, TheVideoAddsFifteenStarsOnTheServerAndReadsTheWalletBack) {
    StartShop();
    auto* shop = OpenShop();
    server->ClearReceived();
    shop->Show_VideoAd();
    ASSERT_TRUE(Until([&] { return !Dialogs().empty(); }));
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"광고 보상 / 15" + STM::I().Trans("별")});
    ASSERT_TRUE(Until([&] { return !Lines("inven").empty(); }));
    // Both commands are gathered in arrival order, because the wallet must be read after the stars
    // are added; the other way round would fetch the old balance.
    std::vector<std::string> wire;
    for (const auto& r : server->received())
        if (r.command == "ad" || r.command == "inven") wire.push_back(r.command + "||" + r.rest);
    EXPECT_EQ(wire, (std::vector<std::string>{"ad||gem|15", "inven||money"}));
    ASSERT_TRUE(Until([&] { return int(net().INVEN_GEM) == 15; }));
}

TEST_F(ShopLiteTest, PackLabelsShowTheStoresPricesOnlyOnIPhone) {
    struct Case {
        engine::RuntimePlatform platform;
        int publisher;
        const char* first;
    } cases[] = {
        {engine::RuntimePlatform::Android, 3, "￦ 1100"},
        {engine::RuntimePlatform::IPhonePlayer, 3, "???"},
        {engine::RuntimePlatform::IPhonePlayer, 8, "$ 0.99"},
    };
    // The publisher is never set back to 3, so the case with 8 has to stay last. Platform and
    // publisher are set before G::Init, and G::Reset makes each round start afresh.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.publisher);
        engine::Device::SetPlatform(c.platform);
        if (c.publisher != 3) Publisher(c.publisher);
        G::Reset();
        G::Init();
        // StartShop is not called, so nobody is logged in; Open is used because OpenShop would
        // wait for rows from the server.
        auto* shop = Open<ScriptPopupShopLite>("Prefabs/Ui_Popup/PopupShopLite");
        driver->Frames(2);
        EXPECT_EQ(shop->m_Price_Gems[0]->text(), c.first);
        engine::SceneObject::Destroy(&shop->object());
        driver->Frame();
    }
}

TEST_F(ShopLiteTest, Captures) {
    StartShop();
    for (const char* lang : {"ko", "en"}) {
        SetLanguage(lang);
        auto* shop = OpenShop();
        net().INVEN_GEM = 1234;
        driver->Frames(20);
        Capture(std::string("PopupShopLite_") + lang + ".png");
        // The popup is removed before the next language, so that two shops never share a picture.
        engine::SceneObject::Destroy(&shop->object());
        driver->Frame();
    }
}

}  // namespace
}  // namespace shop_test

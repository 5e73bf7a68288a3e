// The inventory and its item detail against the loopback server: the gauge, the tabs, the units
// owned across entries, the sell control's units and proceeds, the sell request with its
// answers and its time limit; and the three-tab shop's split of the same price table.
#include "shop_fixture.hpp"

#include "shop/popup_inven.hpp"
#include "shop/popup_inven_detail.hpp"
#include "shop/popup_shop.hpp"
#include "shop/shop_layout.hpp"
#include "widgets/slider.hpp"
#include "widgets/toggle.hpp"

namespace shop_test {
namespace {

// Fill is width * entries / capacity with the fraction dropped: 400 * 1 / 3 gives 133. A capacity
// of 0 must give an empty gauge rather than a division by zero.
TEST(InvenRules, TheGaugeCountsEntriesAgainstTheCapacity) {
    struct Case {
        int entries, width, capacity, fill;
    } cases[] = {{3, 200, 10, 60}, {0, 200, 10, 0}, {5, 200, 0, 0}, {10, 200, 10, 200}, {1, 400, 3, 133}};
    for (const Case& c : cases) EXPECT_EQ(shop::GaugeWidth(c.entries, c.width, c.capacity), c.fill) << c.entries << "/" << c.capacity;
}

// The expected units fit 1 + v * (owned - 1), rounded with ties to the even number. Half of 4 is
// 2.5 and gives 2, while half of 6 is 3.5 and gives 4. The left end of the slider is one unit, not
// zero, so a sale of nothing cannot be chosen.
TEST(InvenRules, TheSliderGivesUnitsRoundedHalfToEven) {
    struct Case {
        float v;
        int owned, units;
    } cases[] = {{0, 5, 1}, {0.25f, 5, 2}, {1, 5, 5}, {0.5f, 4, 2}, {0.5f, 6, 4}, {0, 1, 1}, {1, 1, 1}, {1, 10, 10}};
    for (const Case& c : cases) EXPECT_EQ(shop::SellUnits(c.v, c.owned), c.units) << c.v << " of " << c.owned;
}

class InvenTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        // The fifth argument offers the item in the item shop, the sixth lets it be sold back, and
        // the eighth is the gold paid per unit sold. So 1001 sells for 20 gold and 1002 cannot be
        // sold.
        shopServer->SetPriceTable(json::array({
            LoopbackShop::Entry(1001, 10, 0, 0, true, true, 0, 20, 0),
            LoopbackShop::Entry(1002, 0, 30, 0, true, false),
            LoopbackShop::Entry(1005, 40, 0, 0, false, true, 3, 0, 1),
        }));
        // 1001 is split over two entries on purpose: the gauge counts 4 entries, while the detail
        // must add 4 and 6 to get 10 owned units.
        shopServer->SetInventory({{1001, 4}, {1002, 1}, {1001, 6}, {1005, 2}}, 10);
    }
    // Waits for all four entries of SetUp, so a test that gives the server another inventory has
    // to do so after this call, as the refused sale does.
    ScriptPopupInven* OpenInven() {
        auto* inven = Open<ScriptPopupInven>("Prefabs/Ui_Popup/PopupInven");
        EXPECT_TRUE(Until([&] { return inven->IsReadyTouch() && inven->m_dic_Items.size() == 4; }));
        return inven;
    }
    // The position counts within the list as the current tab shows it, so a SetLayout before this
    // call changes which item opens. Exactly one detail may exist; one left over from an earlier
    // opening would fail the count.
    ScriptPopupInvenDetail* OpenDetail(ScriptPopupInven* inven, int position) {
        inven->ItemDetail(inven->m_dic_Items[size_t(position)].first.get());
        auto all = SceneObject::FindObjectsOfType<ScriptPopupInvenDetail>();
        EXPECT_EQ(all.size(), 1u);
        if (all.empty()) return nullptr;
        ScriptPopupInvenDetail* d = all[0];
        EXPECT_TRUE(Until([&] { return d->IsReadyTouch(); }));
        return d;
    }
    static std::string Label(engine::Ref<SceneObject> o, const std::string& path = "") {
        auto* l = path.empty() ? (o ? o->GetComponent<widgets::UILabel>() : nullptr) : shop::layout::LabelAt(o.get(), path);
        return l ? l->text() : "<none>";
    }
};

TEST_F(InvenTest, TheGaugeAndTheTabsShowTheServersEntries) {
    StartShop();
    auto* inven = OpenInven();
    EXPECT_EQ(shop::layout::LabelAt(inven->m_gage_space.get(), "label_공간_수치")->text(), "4/10");
    // Four entries of ten fill 160 of a 200 wide gauge; the 13 units held play no part.
    EXPECT_EQ(shop::layout::SpriteAt(inven->m_gage_space.get(), "sprite_공간_게이지")->width(), 160);
    // Layout 2 keeps the one entry of 1005. Layout 1 keeps the other three, with both entries of
    // 1001 still as separate rows.
    inven->SetLayout(2);
    ASSERT_EQ(inven->m_dic_Items.size(), 1u);
    EXPECT_EQ(inven->m_dic_Items[0].first->name(), "Item_조준선 연장");
    inven->SetLayout(1);
    EXPECT_EQ(inven->m_dic_Items.size(), 3u);
}

TEST_F(InvenTest, SellingTwoOfTenPaysFortyGoldAndRebuildsTheWholeList) {
    StartShop();
    auto* inven = OpenInven();
    inven->SetLayout(1);
    auto* detail = OpenDetail(inven, 0);
    EXPECT_EQ(Label(detail->m_label_count), "10");
    // One slider step per owned unit, counted over both entries of 1001.
    EXPECT_EQ(detail->m_control_slider->numberOfSteps, 10);
    // The first click only opens the unit control and hides the use button; nothing is sent until
    // the second click.
    detail->Click_Sell();
    EXPECT_TRUE(detail->m_group_control->activeSelf());
    EXPECT_FALSE(detail->m_button_use->activeSelf());
    // The control starts at one unit, so one step right makes two, worth 2 * 20 = 40 gold. The gem
    // and heart rows stay hidden because their sale prices are 0.
    detail->Click_Right();
    EXPECT_EQ(Label(detail->m_label_sell_count), "2");
    EXPECT_TRUE(detail->m_sell_gold->activeSelf());
    EXPECT_EQ(Label(detail->m_sell_gold, "Label_금액"), "40");
    EXPECT_FALSE(detail->m_sell_gem->activeSelf());
    EXPECT_FALSE(detail->m_sell_heart->activeSelf());
    // Drops the lines received while opening, so that the sell request is the only "inven" line
    // compared below.
    server->ClearReceived();
    detail->Click_Sell();
    // Checked before another frame runs: the click itself has to enter the waiting state.
    EXPECT_EQ(detail->m_UI_SATATE, ScriptPopupInvenDetail::UI_STATE::CALL_INVEN_SELL);
    // The reference turns false once the detail is destroyed. After the wait the raw detail
    // pointer dangles and must not be used again.
    engine::Ref<SceneObject> gone(&detail->object());
    ASSERT_TRUE(Until([&] { return !gone; }));
    // The request names the item and the total units, not an entry; which of the two entries
    // shrinks is left to the server.
    EXPECT_EQ(Lines("inven"), (std::vector<std::string>{"inven||sell|1001:2"}));
    EXPECT_EQ(int(net().INVEN_GOLD), 40);
    // Tab 1 was chosen; the rebuilt list shows every entry.
    EXPECT_EQ(inven->m_dic_Items.size(), 4u);
}

TEST_F(InvenTest, ARefusedSaleKeepsTheDetailAndAMissingReplyEndsTheWait) {
    StartShop();
    auto* inven = OpenInven();
    auto* detail = OpenDetail(inven, 0);
    // The open list still believes in ten units, so the client lets three be chosen and the
    // refusal has to come from the server.
    shopServer->SetInventory({{1001, 1}}, 10);  // the server has fewer than the list says
    detail->Click_Sell();
    detail->Click_Right();
    detail->Click_Right();
    detail->Click_Sell();
    ASSERT_TRUE(Until([&] { return !Dialogs().empty(); }));
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"아이템 판매 실패 / 판매할 아이템의 수량이 부족합니다."});
    // A refused sale must give touch back, or the player could neither retry nor close the detail.
    EXPECT_TRUE(detail->IsReadyTouch());
    CloseDialogs();

    server->On("inven", [](const LoopbackServer::Request&) { return LoopbackServer::Response::Silence(); });
    // One click is enough here, because the unit control is still open from the refused sale.
    detail->Click_Sell();
    ASSERT_EQ(detail->m_UI_SATATE, ScriptPopupInvenDetail::UI_STATE::CALL_INVEN_SELL);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Until([&] { return detail->IsReadyTouch(); }, 20));
    // The lower bound shows that the wait ended through the time limit and not through an early
    // failure; the 20 given to Until only bounds the test.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

TEST_F(InvenTest, WithOneUnitTheArrowsChangeNothingAndAnUnsellableItemHasNoSellButton) {
    StartShop();
    auto* inven = OpenInven();
    auto* detail = OpenDetail(inven, 1);  // 1002: one unit, not sold
    EXPECT_FALSE(detail->m_button_sell->activeSelf());
    // Without a sell button there is no click that opens the control, so the test switches it on
    // itself to reach the arrows.
    detail->m_group_control->SetActive(true);
    for (int i = 0; i < 3; ++i) detail->Click_Right();
    detail->Click_Left();
    // Lower and upper limit are both 1, so three steps right and one left must leave the label and
    // the stored count alike at 1.
    EXPECT_EQ(Label(detail->m_label_sell_count), "1");
    EXPECT_EQ(detail->m_sell_count, 1);
}

TEST_F(InvenTest, Captures) {
    StartShop();
    for (const char* lang : {"ko", "en"}) {
        SetLanguage(lang);
        auto* inven = OpenInven();
        driver->Frames(20);
        Capture(std::string("PopupInven_") + lang + ".png");
        auto* detail = OpenDetail(inven, 0);
        detail->Click_Sell();
        detail->Click_Right();
        driver->Frames(20);
        Capture(std::string("PopupInvenDetail_") + lang + ".png");
        // Only the inventory is destroyed, yet the next language's OpenDetail expects a single
        // detail, so the old detail has to go with it. The frame lets the destruction finish
        // before the next opening.
        engine::SceneObject::Destroy(&inven->object());
        driver->Frame();
    }
}

class TabShopTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        // 1006 has no price in any currency and must not be listed, which is why the test waits
        // for two items and not three.
        shopServer->SetPriceTable(json::array({
            LoopbackShop::Entry(1001, 10, 0, 0),
            LoopbackShop::Entry(1005, 0, 30, 0, false),  // not offered in the item shop, listed here
            LoopbackShop::Entry(1006, 0, 0, 0),
        }));
        shopServer->SetPackages(json::array({json{{"pid", "P1"}, {"name", "초보자 패키지"}, {"desc", "d"},
                                                  {"data", "1001:1"}, {"cost_per", 30},
                                                  {"date_limite", "2019-03-01[18]"}, {"img_url", ""}, {"info_url", ""},
                                                  {"buy_gem", 100}, {"buy_gold", 0}, {"buy_heart", 0}}}));
    }
    // Names of the active children in child order; hidden children are skipped, so a hidden
    // template row would not count.
    static std::vector<std::string> Under(engine::Ref<SceneObject> table) {
        std::vector<std::string> out;
        for (int i = 0; i < table->transform().childCount(); ++i) {
            SceneObject& o = table->transform().GetChild(i)->object();
            if (o.activeSelf()) out.push_back(o.name());
        }
        return out;
    }
};

TEST_F(TabShopTest, ItemsSplitByCategoryAndThePackageTabAsksOnce) {
    StartShop();
    auto* shop = Open<ScriptPopupShop>("Prefabs/Ui_Popup/PopupShop");
    ASSERT_TRUE(Until([&] { return shop->IsReadyTouch() && shop->m_dic_Items.size() == 2; }));
    driver->Frame();
    EXPECT_EQ(Under(shop->m_shop_0_item_table), std::vector<std::string>{"Item_블록 5개 파괴"});
    EXPECT_EQ(Under(shop->m_shop_1_item_table), std::vector<std::string>{"Item_조준선 연장"});
    // The package list is fetched on demand: opening the shop alone must not ask for it.
    EXPECT_TRUE(Lines("pakage").empty());
    SceneObject* tab = shop::layout::Find(&shop->object(), "Body/Tab 2");
    ASSERT_NE(tab, nullptr);
    // Tab 2 is chosen, left and chosen again with no frame between, so the second choice comes
    // while the first request is still open. It must not send another.
    tab->GetComponent<widgets::UIToggle>()->SetValue(true);
    shop::layout::Find(&shop->object(), "Body/Tab 0")->GetComponent<widgets::UIToggle>()->SetValue(true);
    tab->GetComponent<widgets::UIToggle>()->SetValue(true);
    ASSERT_TRUE(Until([&] { return !shop->m_dic_Package.empty(); }));
    EXPECT_EQ(Lines("pakage"), std::vector<std::string>{"pakage||db"});
    for (const char* lang : {"ko", "en"}) {
        SetLanguage(lang);
        driver->Frames(5);
        Capture(std::string("PopupShop_") + lang + ".png");
    }
}

}  // namespace
}  // namespace shop_test

// The reward popup: how many coins an amount gives, when they are made, where and how they end,
// and that closing freezes them.
#include "shop_fixture.hpp"

#include "shop/popup_money.hpp"
#include "sprite/af_sprite_ani.hpp"

namespace shop_test {
namespace {

class MoneyTest : public ShopTest {
protected:
    // Builds the UI without a server, opens the popup and starts it toward a target under the same
    // parent. The clock is read right after Init, so the coin times are measured from there.
    ScriptPopupMoney* OpenMoney(int amount) {
        StartShopUi();
        target = SceneObject::Create("Target", parent);
        target->transform().SetLocalPosition({-200, 500, 0});
        auto* money = Open<ScriptPopupMoney>("Prefabs/Ui_Popup/PopupMoney");
        money->Init("보상", "별을 받았습니다", amount, target);
        initTime = engine::Time::time();
        return money;
    }
    // The UI root without a server.
    void StartShopUi() {
        root = SceneObject::Create("UI Root");
        root->AddComponent<widgets::UIRoot>();
        root->AddComponent<widgets::UICamera>();
        parent = SceneObject::Create("Popup Parent", root);
        parent->AddComponent<widgets::UIPanel>()->SetDepth(10);
    }
    SceneObject* target = nullptr;
    double initTime = 0;
};

// Integer tenth, held between 0 and 15: 95 gives 9, 9 gives none, 1000 stops at 15 and a negative
// amount gives none.
TEST_F(MoneyTest, ATenthOfTheAmountInCoinsAtMostFifteen) {
    const std::pair<int, int> cases[] = {{9, 0}, {10, 1}, {95, 9}, {150, 15}, {1000, 15}, {0, 0}, {-50, 0}};
    for (auto [amount, coins] : cases) EXPECT_EQ(ScriptPopupMoney::CoinCount(amount), coins) << amount;
}

TEST_F(MoneyTest, CoinsStartAfterSevenTenthsAndFollowEveryThreeHundredths) {
    auto* money = OpenMoney(1000);
    // The text shows the whole amount; the limit of fifteen concerns only the coins.
    EXPECT_EQ(money->m_moneyText->text(), "+ 1000");
    std::vector<double> made;
    for (int i = 0; i < 200 && made.size() < 15; ++i) {
        const size_t before = money->m_items.size();
        driver->Frame();
        // Notes the time once for each coin added in this frame, so two coins made in one frame
        // would give two equal times.
        for (size_t n = before; n < money->m_items.size(); ++n) made.push_back(engine::Time::time() - initTime);
    }
    ASSERT_EQ(made.size(), 15u);
    const double frame = 1.0 / 60;
    EXPECT_NEAR(made[0], 0.7, frame + 1e-6);
    // Fifteen coins have 14 gaps of 0.03 s, which makes 0.42 s. Coins can only appear on a frame,
    // hence the tolerance of one frame.
    EXPECT_NEAR(made[14] - made[0], 0.42, frame + 1e-6);
    // Half a second more would be time for some 16 further coins, so a missing limit would show
    // here.
    driver->Frames(30);
    EXPECT_EQ(money->m_items.size(), 15u);
}

TEST_F(MoneyTest, EveryCoinEndsOnTheTargetAtScaleOneAndHides) {
    auto* money = OpenMoney(95);
    std::vector<bool> hit(9, false);
    ASSERT_TRUE(driver->Until([&] {
        for (size_t i = 0; i < money->m_items.size(); ++i) {
            auto& c = money->m_items[i];
            // Each coin is checked once, at the first frame it is seen in FLYING; by then it must
            // already be on the target at full scale. hit has nine places because an amount of 95
            // gives nine coins.
            if (c.m_CAR_SATATE == ScriptPopupMoney::Obj_Item_widget::OBJ_STATE::FLYING && !hit[i]) {
                hit[i] = true;
                const engine::Vec3 at = c.m_afAni->transform().position(), goal = target->transform().position();
                EXPECT_NEAR(at.x, goal.x, 0.5f);
                EXPECT_NEAR(at.y, goal.y, 0.5f);
                EXPECT_NEAR(c.m_afAni->transform().localScale().x, 1.f, 1e-3f);
                EXPECT_EQ(c.m_afAni->GetAnimationID(), 40005);
            }
        }
        // The size has to be tested too: coins are made one after another, and all_of over an
        // empty or partly filled list could be true too early.
        return money->m_items.size() == 9 &&
               std::all_of(money->m_items.begin(), money->m_items.end(), [](auto& c) { return c.m_isEnd; });
    }, 600));
    for (auto& c : money->m_items) EXPECT_FALSE(c.m_afAni->object().activeSelf());
    // Shows that the checks above ran for each of the nine coins; one that skipped FLYING would
    // otherwise pass unnoticed.
    EXPECT_EQ(std::count(hit.begin(), hit.end(), true), 9);
}

TEST_F(MoneyTest, ClosingFreezesTheCoinsInFlight) {
    auto* money = OpenMoney(95);
    ASSERT_TRUE(driver->Until([&] { return money->m_items.size() == 9; }, 200));
    driver->Frames(20);
    money->Close();
    std::vector<engine::Vec3> at;
    // Positions are copied after Close and compared exactly, as a frozen coin must not move at
    // all. The popup object still has to exist during these five frames.
    for (auto& c : money->m_items) at.push_back(c.m_afAni->transform().localPosition());
    driver->Frames(5);
    for (size_t i = 0; i < at.size(); ++i) {
        const engine::Vec3 now = money->m_items[i].m_afAni->transform().localPosition();
        EXPECT_EQ(now.x, at[i].x);
        EXPECT_EQ(now.y, at[i].y);
    }
}

TEST_F(MoneyTest, Captures) {
    StartShop();
    for (const char* lang : {"ko", "en"}) {
        SetLanguage(lang);
        target = SceneObject::Create("Target", parent);
        target->transform().SetLocalPosition({-200, 500, 0});
        auto* money = Open<ScriptPopupMoney>("Prefabs/Ui_Popup/PopupMoney");
        money->Init("보상", "별을 받았습니다", 150, target);
        // 70 frames are about 1.17 s, just past the last of the fifteen coins at 0.7 + 0.42 = 1.12
        // s, so the picture has them all made.
        driver->Frames(70);
        Capture(std::string("PopupMoney_") + lang + ".png");
        engine::SceneObject::Destroy(&money->object());
        driver->Frame();
    }
}

}  // namespace
}  // namespace shop_test

// The gacha against the loopback server: the odds list, the points a draw costs, one draw in
// flight, the points given back on an error answer, and the result box opened only from its loop.
#include "shop_fixture.hpp"

#include "app/std.hpp"
#include "shop/popup_gacha.hpp"
#include "sprite/af_sprite_ani.hpp"

namespace shop_test {
namespace {

TEST(GachaRules, ChancesShowOneDecimalOfTheWeightOverTheSum) {
    // The text is weight / total in percent, rounded to one decimal: 2 of 3 is 66.67, shown as
    // 66.7%. A total of 0 gives "0.0%" instead of a division by zero. The last pair has a total
    // beyond 32 bits, so the sum must be kept in 64.
    struct Case {
        int64_t weight, total;
        const char* text;
    } cases[] = {{1, 4, "25.0%"}, {2, 4, "50.0%"}, {1, 3, "33.3%"}, {2, 3, "66.7%"}, {0, 0, "0.0%"},
                 {0, 5, "0.0%"}, {2147483647, 4294967294LL, "50.0%"}};
    for (const Case& c : cases) EXPECT_EQ(shop::ChanceText(c.weight, c.total), c.text) << c.weight << "/" << c.total;
}

class GachaTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        // Each row is a list of item:amount pairs with its weight. The weights add up to 1 + 1 + 2
        // = 4, which gives 25 %, 25 % and 50 %. Item 9999 has no name to show, so the odds list
        // leaves it out of the third row.
        shopServer->SetGacha("normal", {{"1001:1,1002:3", "1"}, {"1003:1", "1"}, {"1004:2,9999:1", "2"}},
                             "[b]블록 5개 파괴 x1[/b] 당첨!");
    }
    // Waits for exactly the three rows set in SetUp, so a test whose list stays empty has to open
    // the popup itself.
    ScriptPopupGacha* OpenGacha(int points) {
        STD::I().SetPLAYING_POINT(points);
        auto* gacha = Open<ScriptPopupGacha>("Prefabs/Ui_Popup/PopupGacha");
        gacha->Init("뽑기", "normal");
        EXPECT_TRUE(Until([&] { return gacha->IsReadyTouch() && gacha->infoList.size() == 3; }));
        return gacha;
    }
};

TEST_F(GachaTest, TheOddsListNamesThePrizesAndTheirChances) {
    StartShop();
    auto* gacha = OpenGacha(100);
    EXPECT_EQ(Lines("gacha_msg"), std::vector<std::string>{"gacha_msg||normal"});
    std::vector<std::string> rows;
    for (auto& i : gacha->infoList) rows.push_back(i._ItemText + " = " + i._Percent);
    EXPECT_EQ(rows, (std::vector<std::string>{"블록 5개 파괴 x1, 공 2배 x3 = 25.0%", "한 줄 올리기 x1 = 25.0%",
                                              "전체 파괴 x2 = 50.0%"}));
}

TEST_F(GachaTest, AWeightThatIsNoWholeNumberLeavesTheListEmpty) {
    StartShop();
    // The first row is valid and the second has the weight 1.5. The whole list is dropped, not
    // just the bad row, as odds over a part of the weights would be wrong.
    shopServer->SetGachaListReply("2|1001:1|1|1002:1|1.5");
    STD::I().SetPLAYING_POINT(100);
    auto* gacha = Open<ScriptPopupGacha>("Prefabs/Ui_Popup/PopupGacha");
    gacha->Init("뽑기", "normal");
    // An empty list looks the same before and after the answer, so the wait is for the request to
    // be received and the send queue to empty, and a few frames follow.
    ASSERT_TRUE(Until([&] { return !Lines("gacha_msg").empty() && net().QueuedLines().empty(); }));
    driver->Frames(5);
    EXPECT_TRUE(gacha->infoList.empty());
}

TEST_F(GachaTest, ADrawCostsAHundredPointsOnceAndShowsTheResultAfterTheBoxOpens) {
    StartShop();
    // One point short of the price: nothing is taken and no draw starts.
    auto* gacha = OpenGacha(99);
    gacha->OpenGacha();
    EXPECT_EQ(STD::I().PLAYING_POINT(), 99);
    EXPECT_FALSE(gacha->IsDrawInFlight());
    STD::I().SetPLAYING_POINT(150);
    gacha->OpenGacha();
    gacha->OpenGacha();  // a second tap while the first is in flight
    // The 100 points go at the press, before the server answers, and the second tap takes none:
    // 150 - 100 = 50. One "gacha" line on the wire confirms it below.
    EXPECT_EQ(STD::I().PLAYING_POINT(), 50);
    ASSERT_TRUE(Until([&] { return !SceneObject::FindObjectsOfType<ScriptPopupGachaDetail>().empty(); }));
    EXPECT_EQ(Lines("gacha"), std::vector<std::string>{"gacha||normal"});
    EXPECT_EQ(gacha->m_UI_SATATE, ScriptPopupGacha::UI_STATE::CLOSE_ANI);
    auto* detail = SceneObject::FindObjectsOfType<ScriptPopupGachaDetail>()[0];
    // Before its loop runs the box does not open.
    detail->Button_Open();
    EXPECT_EQ(detail->m_UI_SATATE, ScriptPopupGachaDetail::UI_STATE::CREATED);
    // The box moves from CREATED to SHOW_LOOP_ANI, and only a press there starts SHOW_END_ANI. The
    // result stays hidden until that animation ends in READY_TOUCH.
    ASSERT_TRUE(Until([&] { return detail->m_UI_SATATE == ScriptPopupGachaDetail::UI_STATE::SHOW_LOOP_ANI; }));
    EXPECT_FALSE(detail->m_resultPopup->activeSelf());
    detail->Button_Open();
    EXPECT_EQ(detail->m_UI_SATATE, ScriptPopupGachaDetail::UI_STATE::SHOW_END_ANI);
    EXPECT_FALSE(detail->m_resultPopup->activeSelf());
    ASSERT_TRUE(Until([&] { return detail->m_UI_SATATE == ScriptPopupGachaDetail::UI_STATE::READY_TOUCH; }));
    EXPECT_TRUE(detail->m_resultPopup->activeSelf());
    auto* text = detail->m_textLabel->GetComponent<widgets::UILabel>();
    EXPECT_EQ(text->text(), "[b]블록 5개 파괴 x1[/b] 당첨!");
    // The label does not interpret markup, so the "[b]" in the server's text is shown as plain
    // characters.
    EXPECT_FALSE(text->supportEncoding());
    EXPECT_EQ(detail->m_titleLabel->GetComponent<widgets::UILabel>()->text(), "뽑기 뽑기 결과");
    for (const char* lang : {"ko", "en"}) {
        SetLanguage(lang);
        driver->Frames(3);
        Capture(std::string("PopupGachaDetail_") + lang + ".png");
    }
}

TEST_F(GachaTest, AnErrorAnswerToTheDrawGivesThePointsBack) {
    StartShop();
    server->On("gacha", [](const LoopbackServer::Request&) { return LoopbackServer::Response::Err(12); });
    auto* gacha = OpenGacha(150);
    gacha->OpenGacha();
    // The points are taken first and given back when the error arrives, so the balance goes 150,
    // 50, 150 and no result box appears.
    EXPECT_EQ(STD::I().PLAYING_POINT(), 50);
    ASSERT_TRUE(Until([&] { return !gacha->IsDrawInFlight(); }));
    EXPECT_EQ(STD::I().PLAYING_POINT(), 150);
    EXPECT_TRUE(SceneObject::FindObjectsOfType<ScriptPopupGachaDetail>().empty());
}

TEST_F(GachaTest, Captures) {
    StartShop();
    for (const char* lang : {"ko", "en"}) {
        SetLanguage(lang);
        auto* gacha = OpenGacha(100);
        gacha->ShowTable();
        driver->Frames(20);
        Capture(std::string("PopupGacha_") + lang + ".png");
        // The popup is destroyed and a frame run before the next language, so each picture shows a
        // popup opened in that language and OpenGacha waits on a new list.
        engine::SceneObject::Destroy(&gacha->object());
        driver->Frame();
    }
}

}  // namespace
}  // namespace shop_test

// The menu's and the play screen's buttons against the loopback server, headless: each opens its
// real screen set up by the room's opener hook (never the notice that a screen comes later), and
// the shop roads a player takes from the menu: an item bought, a star pack, a ball bought and
// equipped.
#include <gtest/gtest.h>

#include <functional>

#include "game/ball_manager.hpp"
#include "game/data_manager.hpp"
#include "game/play_ui.hpp"
#include "main_scene_fixture.hpp"
#include "menu/popup_multi_ranking.hpp"
#include "app/g.hpp"
#include "app/platform_manager.hpp"
#include "engine/strings.hpp"
#include "plugins/facebook_sdk.hpp"
#include "plugins/store_billing.hpp"
#include "services/facebook_service.hpp"
#include "plugins/store_sheet.hpp"
#include "shop/pack_credit.hpp"
#include "shop/popup_ball_shop.hpp"
#include "shop/popup_gacha.hpp"
#include "shop/popup_shop_lite.hpp"
#include "shop/shop_layout.hpp"
#include "sprite/af_sprite_ani.hpp"
#include "support/capture.hpp"
#include "support/loopback_shop.hpp"
#include "ui/fly_item.hpp"
#include "ui/popup_eye_catch.hpp"
#include "ui/popup_ok.hpp"
#include "widgets/label.hpp"
#include "engine/log.hpp"
#include "engine/render/texture.hpp"
#include "widgets/sprite.hpp"

namespace net_test {
namespace {

using engine::SceneObject;
using testing_support::LoopbackShop;
using json = nlohmann::json;

// Brings the game up to a ready menu through the whole logo road, then calls the handlers behind
// the buttons and checks which popup appears, where it hangs and what reaches the server.
// ReadyMenu comes first in each test, because the popup helpers go through the live menu. The star
// count lives both on the server and in the client, so SetGems writes the two together. Purchases
// are followed along the same path: a tap, the request read with Lines, and then the changed count
// on screen. Tests of the play screen go on from the menu into the game and use that half's own
// popup parent.
class MenuOpenersTest : public MainSceneRoadTest {
protected:
    void SetUp() override {
        MainSceneRoadTest::SetUp();
        plugins::StoreBilling::Reset();
        shop::PackCredit::Reset();
        shopServer = std::make_unique<LoopbackShop>(*server);
        // Item 1001 costs 10 stars; the purchase test counts on this price and on the two pieces
        // set below.
        shopServer->SetPriceTable(json::array({LoopbackShop::Entry(1001, 10, 0, 0), LoopbackShop::Entry(1002, 0, 30, 5)}));
        shopServer->SetInventory({{1001, 2}}, 10);
        shopServer->SetPackages(json::array());
    }
    void TearDown() override {
        // A store sheet left open by a failed test is refused here, before the scene and the
        // server go.
        if (plugins::StoreSheet::IsShown()) plugins::StoreSheet::Press(false);
        shop::PackCredit::Reset();
        MainSceneRoadTest::TearDown();
        // Built on top of the server, so it is released only after the base class has shut things
        // down.
        shopServer.reset();
    }

    // Uses EXPECT because the ASSERT macros return without a value and fit only void functions. A
    // caller that needs the menu therefore checks the pointer itself.
    SceneMain* ReadyMenu() {
        STD::I().SetMAINMENU_POLICY(true);
        // Listens from before the scene is built, so that the "[GET]" line cannot be missed.
        engine::LogCapture log;
        EXPECT_TRUE(engine::Scenes::BuildNow("CiScene"));
        EXPECT_TRUE(Await(MenuReady, std::chrono::seconds(60)));
        // The player values are in; then a player with a nickname, so that the ranking opens at once.
        EXPECT_TRUE(Await([&] { return log.Contains("[GET]"); }, std::chrono::seconds(10)));
        STD::I().m_myNick = "tester";
        return Menu();
    }
    // Needs a live menu with its popup parent, so it may be called only after ReadyMenu.
    static engine::Transform& Popups() { return Menu()->m_PopupParent->transform(); }
    // The child added last lies on top; null when no popup is open.
    static SceneObject* TopPopup() {
        engine::Transform& p = Popups();
        return p.childCount() ? &p.GetChild(p.childCount() - 1)->object() : nullptr;
    }
    // Looks at all the children and not just the top one, since a loading cover may lie over the
    // screen.
    static bool Opened(const std::string& screen) {
        engine::Transform& p = Popups();
        for (int i = 0; i < p.childCount(); ++i)
            if (p.GetChild(i)->object().name() == screen) return true;
        return false;
    }
    static std::string PopupNames() {
        std::string out;
        engine::Transform& p = Popups();
        for (int i = 0; i < p.childCount(); ++i) out += p.GetChild(i)->object().name() + " ";
        return out;
    }
    // Whether a "the screen comes later" notice is up anywhere.
    static bool LaterNoticeShown() {
        for (auto* d : SceneObject::FindObjectsOfType<ScriptPopupOk>()) {
            auto* title = d->m_titleLabel ? d->m_titleLabel->GetComponent<widgets::UILabel>() : nullptr;
            // The title may show the Korean key or its translation, so both are compared; one
            // alone could miss the notice in an English run.
            if (title && (title->text() == "준비 중" || title->text() == STM::I().Trans("준비 중"))) return true;
        }
        return false;
    }
    void CloseAll() {
        engine::Transform& p = Popups();
        // Counting upwards relies on Destroy leaving the children in place until a frame runs;
        // otherwise every second one would be skipped. The frames after the loop let them go.
        for (int i = 0; i < p.childCount(); ++i) SceneObject::Destroy(&p.GetChild(i)->object());
        driver->Frames(2);
    }
    // Puts the command back in front of its arguments, so that a test can compare whole lines such
    // as "inven||buy|1001:1".
    std::vector<std::string> Lines(const std::string& command) const {
        std::vector<std::string> out;
        for (const auto& r : server->received(command)) out.push_back(command + "||" + r.rest);
        return out;
    }
    int ServerGems() {
        int out = -1;
        // An account without gems counts as 0. A result of -1 means that the callback never ran,
        // so it cannot be mistaken for an empty wallet.
        server->WithValues(1, [&](std::map<std::string, std::string>& v) { out = v["gem"].empty() ? 0 : std::stoi(v["gem"]); });
        return out;
    }
    void SetGems(int gems) {
        server->WithValues(1, [&](std::map<std::string, std::string>& v) { v["gem"] = std::to_string(gems); });
        // Without this the client would judge prices by its old count while the server already has
        // the new one.
        net().INVEN_GEM = gems;
    }
    static std::string MenuGemText() {
        SceneMain* m = Menu();
        auto* label = m && m->m_Gem ? m->m_Gem->GetComponent<widgets::UILabel>() : nullptr;
        // A text no counter can show, so that a missing label fails the comparison.
        return label ? label->text() : "<none>";
    }
    // The shop builds its items after it opens, so the wait covers them too and m_dic_Items[0] may
    // be used afterwards.
    ScriptPopupShopLite* OpenMenuShop() {
        Menu()->Show_Shop();
        auto* shop = SceneObject::FindObjectOfType<ScriptPopupShopLite>();
        EXPECT_TRUE(shop);
        if (!shop) return nullptr;
        EXPECT_TRUE(Await([&] { return shop->IsReadyTouch() && !shop->m_dic_Items.empty(); }, std::chrono::seconds(20)));
        return shop;
    }

    std::unique_ptr<LoopbackShop> shopServer;
};

TEST_F(MenuOpenersTest, EveryMenuButtonOpensItsRealScreen) {
    SceneMain* menu = ReadyMenu();
    ASSERT_TRUE(menu);
    struct Case {
        const char* button;
        std::function<void(SceneMain*)> press;
        const char* screen;  // the root of the template opened
    } cases[] = {
        {"mail", [](SceneMain* m) { m->Show_Mail(); }, "PopupMail"},
        {"inventory", [](SceneMain* m) { m->Show_Inven(); }, "PopupInven"},
        {"coupon", [](SceneMain* m) { m->Show_Coupon(); }, "PopupCoupon"},
        {"options", [](SceneMain* m) { m->Show_Option(); }, "PopupOption"},
        {"shop", [](SceneMain* m) { m->Show_Shop(); }, "PopupShopLite"},
        {"ball shop", [](SceneMain* m) { m->Show_BallShop(); }, "PopupBallShop"},
        {"ranking", [](SceneMain* m) { m->Show_Ranking(); }, "PopupMultiRanking"},
        {"point box",
         [](SceneMain* m) {
             // The tap opens the draw only with the box in this state, so it is forced here. A
             // failing ASSERT leaves just this lambda; the wait for the screen in the loop then
             // fails as well.
             ASSERT_TRUE(m->m_RewardBox_Per && m->m_RewardBox_Per->SetAnimation(40009));
             m->Show_Gacha_Per();
         },
         "PopupGacha"},
        {"game service", [](SceneMain* m) { m->Show_Social(); }, "PopupSocial"},
        {"account deletion", [](SceneMain* m) { m->CallBack("ok_탈퇴한다"); }, "PopupLeaveAccount"},
        {"complaint", [](SceneMain* m) { m->Show_SandMail(); }, "PopupText"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        c.press(menu);
        // A screen may put its loading cover over itself.
        EXPECT_TRUE(Await([&] { return Opened(c.screen); }, std::chrono::seconds(10))) << PopupNames();
        EXPECT_FALSE(LaterNoticeShown());
        // A popup left open would let a later case find its screen too early.
        CloseAll();
    }
}

TEST_F(MenuOpenersTest, TheRoomsHooksSetUpWhatTheMenuOpens) {
    SceneMain* menu = ReadyMenu();
    ASSERT_TRUE(menu);
    // The shop's bought items fly to the menu's gem counter.
    auto* shop = OpenMenuShop();
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->m_Fly_item_target.x, menu->m_Gem->transform().position().x);
    EXPECT_EQ(shop->m_Fly_item_target.y, menu->m_Gem->transform().position().y);
    CloseAll();
    // The point box opens the normal draw.
    ASSERT_TRUE(menu->m_RewardBox_Per->SetAnimation(40009));
    menu->Show_Gacha_Per();
    auto* gacha = SceneObject::FindObjectOfType<ScriptPopupGacha>();
    ASSERT_TRUE(gacha);
    // Set by the opener and not by the template, so it shows that the menu's hook has run.
    EXPECT_EQ(gacha->m_gacha_type, "normal");
    ASSERT_TRUE(Await([&] { return !Lines("gacha_msg").empty(); }, std::chrono::seconds(10)));
    CloseAll();
    // The ranking on the menu is not "in game".
    EXPECT_FALSE(ScriptPopupMultiRanking::IsInGame());
}

TEST_F(MenuOpenersTest, AnItemBoughtInTheMenusShopShowsItsNewCount) {
    ReadyMenu();
    SetGems(100);
    auto* shop = OpenMenuShop();
    ASSERT_TRUE(shop);
    server->ClearReceived();
    // Has to come before the callback, which names no item: this call picks the one to buy and
    // opens the question.
    shop->ShopDetail(shop->m_dic_Items[0].first.get());
    // The question is removed by hand, since the next call stands in for its OK button.
    for (auto* d : SceneObject::FindObjectsOfType<ScriptPopupOk>()) SceneObject::Destroy(&d->object());
    driver->Frame();
    shop->CallBack("ok_아이템구입");
    ASSERT_TRUE(Await([] { return !SceneObject::FindObjectsOfType<ScriptFlyItem>().empty(); }, std::chrono::seconds(20)));
    // Exactly one request, for one piece of item 1001.
    EXPECT_EQ(Lines("inven"), (std::vector<std::string>{"inven||buy|1001:1"}));
    auto badge = [&] {
        auto* l = shop::layout::LabelAt(shop->m_dic_Items[0].first.get(), "Sprite_보유백판/Label_개수");
        return l ? l->text() : std::string();
    };
    // Two pieces in stock and one bought make 3.
    ASSERT_TRUE(Await([&] { return badge() == "3"; }, std::chrono::seconds(20)));
    // 100 stars less the price of 10.
    EXPECT_EQ(int(net().INVEN_GEM), 90);
    // Texts are read when a screen is built: the shop opened in English is captured in English.
    testing_support::CaptureFrame(*driver, "MainMenu_PopupShopLite_en.png");
}

TEST_F(MenuOpenersTest, AStarPackBoughtInTheMenusShopAddsItsStarsOnce) {
    ReadyMenu();
    SetGems(40);
    auto* shop = OpenMenuShop();
    ASSERT_TRUE(shop);
    // The store's answer is set before the purchase starts, so no real payment screen is needed.
    plugins::StoreBilling::script().purchase = plugins::PurchaseOutcome::Success;
    plugins::StoreBilling::script().transactionId = "T-menu";
    shop->ShopDetail_Cash_Buy_Gem(2);
    // The pack adds 1200 to the 40 stars. An empty pending list shows that the credit has been
    // settled and will not be sent again.
    ASSERT_TRUE(Await([&] { return ServerGems() == 1240 && shop::PackCredit::Pending() == 0; }, std::chrono::seconds(20)));
    ASSERT_TRUE(Await([] { return int(Net_ST::I().INVEN_GEM) == 1240; }, std::chrono::seconds(10)));
    // Gives a second credit the time to show up, if there were one.
    driver->Frames(10);
    EXPECT_EQ(ServerGems(), 1240) << "credited once";
    EXPECT_EQ(MenuGemText(), "1240");
}

TEST_F(MenuOpenersTest, ABallBoughtAndEquippedInTheMenusBallShop) {
    SceneMain* menu = ReadyMenu();
    ASSERT_TRUE(menu);
    DataManager& data = *DataManager::Instance();
    // DataManager is shared by the whole process, so owned and equipped balls are set here and not
    // taken over from an earlier test.
    data.ownBalls = {0};
    data.EquipBall = 0;
    SetGems(200);
    menu->Show_BallShop();
    auto* balls = SceneObject::FindObjectOfType<ScriptPopupBallShop>();
    ASSERT_TRUE(balls);
    ASSERT_TRUE(Await([&] { return balls->IsReadyTouch() && !balls->m_ListBallSlot.empty(); }, std::chrono::seconds(20)));
    // Searches by the ball's own index, because a slot's position in the list need not match it.
    auto slot = [&](int index) -> BallSlot* {
        for (auto& s : balls->m_ListBallSlot)
            if (s && s->m_data.index == index) return s.get();
        return nullptr;
    };
    ASSERT_TRUE(slot(3));
    server->ClearReceived();
    // On a ball not yet owned the tap buys; the second tap below, on the same slot, equips it.
    slot(3)->ButtonClick();
    ASSERT_TRUE(Await([&] { return !Lines("se").empty(); }, std::chrono::seconds(20)));
    // Price and ball travel in one request, so one cannot be stored without the other. The 200
    // stars are down to 0 and ball 3 has joined ball 0 in the list.
    EXPECT_EQ(Lines("se"), std::vector<std::string>{"se||gem|0|balls|0,3,"});
    // Equipped: the menu shows the ball behind the shop.
    const std::shared_ptr<engine::Texture> before = menu->m_equipBall->texture();
    slot(3)->ButtonClick();
    ASSERT_TRUE(Await([&] { return menu->m_equipBall->texture() != before; }, std::chrono::seconds(10)));
    EXPECT_EQ(menu->m_equipBall->texture()->name(), engine::Texture::Load("Image/Ball/ball_3")->name());

    // Too few stars for the next ball: the menu opens its item shop over the ball shop.
    ASSERT_TRUE(slot(5));
    slot(5)->ButtonClick();
    EXPECT_EQ(int(net().INVEN_GEM), 0);
    // Exactly one shop, so the tap did not open a second one.
    ASSERT_EQ(SceneObject::FindObjectsOfType<ScriptPopupShopLite>().size(), 1u);
    EXPECT_EQ(TopPopup()->name(), "PopupShopLite");
    EXPECT_EQ(SceneObject::FindObjectOfType<ScriptPopupShopLite>()->m_Fly_item_target.x, menu->m_Gem->transform().position().x);
}

TEST_F(MenuOpenersTest, ThePlayScreensStarCounterOpensTheShopAndTheRankingIsInGame) {
    SceneMain* menu = ReadyMenu();
    ASSERT_TRUE(menu);
    menu->Show_Tutorial();
    ASSERT_TRUE(Await(InGame, std::chrono::seconds(20)));
    StarUI* star = nullptr;
    BallManager* launcher = nullptr;
    ASSERT_TRUE(Await([&] {
        star = SceneObject::FindObjectOfType<StarUI>();
        launcher = SceneObject::FindObjectOfType<BallManager>();
        return star && launcher;
    }, std::chrono::seconds(20)));
    // The curtain has opened and play waits for an aim.
    ASSERT_TRUE(Await([&] {
        // Opening the shop during the curtain would mix two changes of state, and WAIT is also the
        // state that closing must bring back.
        return launcher->gameState == GlobalDefines::WAIT && SceneObject::FindObjectsOfType<ScriptPopupEyeCatch>().empty();
    }, std::chrono::seconds(20)));
    star->OpenShop();
    auto* shop = SceneObject::FindObjectOfType<ScriptPopupShopLite>();
    ASSERT_TRUE(shop);
    PopupParent* host = SceneObject::FindObjectOfType<PopupParent>();
    ASSERT_TRUE(host);
    // The shop hangs under the play screen's parent and not the menu's, which sleeps during play.
    EXPECT_EQ(shop->object().parent(), &host->object());
    EXPECT_EQ(shop->m_Fly_item_target.x, host->m_StarLabel->transform().position().x);
    // While the shop is open the launcher is in POPUP and not waiting for an aim.
    EXPECT_EQ(launcher->gameState, GlobalDefines::POPUP);
    ASSERT_TRUE(Await([&] { return shop->IsReadyTouch(); }, std::chrono::seconds(20)));
    // Texts are read when a screen is built: the shop opened in English is captured in English.
    testing_support::CaptureFrame(*driver, "GameHalf_PopupShopLite_en.png");
    // Closing it gives play back.
    shop->Close();
    ASSERT_TRUE(Await([&] { return launcher->gameState == GlobalDefines::WAIT; }, std::chrono::seconds(20)));

    EXPECT_TRUE(ScriptPopupMultiRanking::IsInGame());
    host->RankingPopup();
    auto* ranking = SceneObject::FindObjectOfType<ScriptPopupMultiRanking>();
    ASSERT_TRUE(ranking);
    EXPECT_EQ(ranking->object().parent(), &host->object());
}

TEST_F(MenuOpenersTest, AFacebookLoginSendsTheServicesTokenOnceSignedIn) {
    SceneMain* menu = ReadyMenu();
    ASSERT_TRUE(menu);
    // The user id the scripted SDK reports by default, so that the stored id and the one signing
    // in later belong to the same player.
    const std::string id = plugins::FacebookSdk::Script{}.userId;
    // Reads the third field of the last login_s. No request and too few fields give texts of their
    // own, so neither can pass for an empty token.
    auto tokenField = [&] {
        const auto lines = server->received("login_s");
        if (lines.empty()) return std::string("<none>");
        const std::vector<std::string> f = engine::Split(lines.back().rest, '|');
        return f.size() > 2 ? f[2] : std::string("<short>");
    };
    auto socialLogin = [&] {
        // Clearing first makes the wait below end on the new request and not on an earlier one.
        server->ClearReceived();
        net().SAVETEXT("SOCIAL_TYPE", "facebook");
        net().SAVETEXT("SOCIAL_ID", id);
        menu->CallBack("ok_소셜로그인시도");
        return Await([&] { return !server->received("login_s").empty(); }, std::chrono::seconds(20));
    };
    // Signed out: the field stays empty.
    ASSERT_TRUE(socialLogin());
    EXPECT_EQ(tokenField(), "");
    // Signed in through the service: its token goes with the login.
    auto auth = std::make_shared<AuthResult>();
    menu->StartTask(G::Platform().Facebook()->ProcessAuth(auth));
    ASSERT_TRUE(Await([&] { return auth->IsSuccess; }, std::chrono::seconds(20)));
    // An empty token here would make the last comparison pass without proving anything.
    ASSERT_FALSE(G::Platform().Facebook()->AccessToken().empty());
    // The first login attempt has to be over, with the menu ready again, before the second one
    // starts.
    ASSERT_TRUE(Await([&] { return menu->m_UI_SATATE == SceneMain::UI_STATE::READY_TOUCH; }, std::chrono::seconds(30)));
    ASSERT_TRUE(socialLogin());
    EXPECT_EQ(tokenField(), G::Platform().Facebook()->AccessToken());
}

}  // namespace
}  // namespace net_test

// The main menu's rules one by one, offline in test-made scenes: nicknames, the push-visit
// slots, the rate-the-app counter, the HUD's values, the one ad task of the simple manager and
// the scene switch behind the curtain.
#include <gtest/gtest.h>

#include "app/app_fixture.hpp"
#include "game/game_services.hpp"
#include "menu/main_scene_manager.hpp"
#include "menu/menu_hud.hpp"
#include "menu/scene_main.hpp"
#include "services/base_interstitial_ad.hpp"
#include "sprite/af_sprite_ani.hpp"
#include "ui/popup_five_star.hpp"
#include "ui/scene_controller.hpp"
#include "ui/stm.hpp"
#include "widgets/events.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"

namespace {

using engine::SceneObject;

// Length is counted in UTF-16 units and not in bytes or visible characters, so an emoji of four
// UTF-8 bytes counts as 2 and is long enough alone.
TEST(NicknameRule, TwoToEightUnitsAndNoBannedText) {
    struct Case {
        const char* nick;
        bool accepted;
    } cases[] = {
        {"a", false},                  // 1 unit
        {"ab", true},                  // 2
        {"\xF0\x9F\x98\x80", true},    // one emoji: 2 UTF-16 units
        {"가나다라마바사아", true},    // 8
        {"가나다라마바사아자", false},  // 9
        {"a b", false},                // a space
        {"ab|c", false},               // the field separator
        {"ab`c", false},               // the quote mark
        {"mygmname", false},           // a ban-list entry inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nick);
        // NickRefusal returns the message to show, and an empty text means the name is accepted.
        const std::string refusal = SceneMain::NickRefusal(c.nick);
        EXPECT_EQ(refusal.empty(), c.accepted) << refusal;
    }
    // Length and content have separate messages. "a b" has 3 units and passes the length rule, so
    // it gets the one for forbidden text.
    EXPECT_EQ(SceneMain::NickRefusal("a"), "잘못된 닉네임입니다. (2~8 글자)");
    EXPECT_EQ(SceneMain::NickRefusal("a b"), "금지된 단어를 사용한 닉네임입니다.");
}

TEST(PushRewardSlot, WednesdayAndSaturdayAtHalfPastTwelve) {
    // Builds a calendar time in UTC. The round trip through timegm and gmtime_r fills in the
    // weekday, which the slot search needs and the plain fields don't give.
    auto at = [](int year, int month, int day, int hour, int minute) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        const time_t s = timegm(&t);
        gmtime_r(&s, &t);
        return t;
    };
    // 2026-12-30 is a Wednesday.
    struct Case {
        const char* what;
        std::tm now;
        // Days run on past the end of December: 33 is 2 January and 37 is 6 January.
        int day;  // of the next slot, in December 2026 or, past 31, January 2027
    } cases[] = {
        {"Wednesday 12:29", at(2026, 12, 30, 12, 29), 30},
        {"Wednesday 12:30", at(2026, 12, 30, 12, 30), 33},
        {"Saturday 13:00", at(2027, 1, 2, 13, 0), 37},
        {"Monday morning", at(2026, 12, 28, 9, 0), 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::tm next = SceneMain::NextPushSlot(c.now);
        // tm_mon counts from 0, so 11 is December; other results are January and get December's 31
        // days added.
        const int day = next.tm_mon == 11 ? next.tm_mday : 31 + next.tm_mday;
        EXPECT_EQ(day, c.day);
        EXPECT_EQ(next.tm_hour, 12);
        EXPECT_EQ(next.tm_min, 30);
        // tm_wday counts from Sunday as 0, which makes Wednesday 3 and Saturday 6.
        EXPECT_TRUE(next.tm_wday == 3 || next.tm_wday == 6);
    }
}

// The gauge is the value divided by 100 and held between 0 and 1. The timer splits 125 seconds
// into 2 and 05, padding only the seconds to two digits.
TEST(HudValues, GaugeAndTimerTexts) {
    EXPECT_FLOAT_EQ(ScriptwidgetMoney::GaugeTime(150), 1.f);
    EXPECT_FLOAT_EQ(ScriptwidgetMoney::GaugeTime(99), 0.99f);
    EXPECT_FLOAT_EQ(ScriptwidgetMoney::GaugeTime(-5), 0.f);
    EXPECT_EQ(ScriptwidgetMoney::TimerText(125), std::make_pair(std::string("2"), std::string("05")));
    EXPECT_EQ(ScriptwidgetMoney::TimerText(0), std::make_pair(std::string("0"), std::string("00")));
}

// Gives the menu tests an offline device and a small UI root with a parent for popups. Tests
// attach the components they need themselves.
class MenuSceneTest : public app_test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        engine::Device::SetReachabilityOverride(engine::NetworkReachability::NotReachable);
        // Static state from an earlier test is cleared before new scene objects are made, so no
        // old controller or service is found.
        SceneController::ResetForTests();
        GameServices::Reset();
        STM::I();
        root = SceneObject::Create("UI Root");
        root->AddComponent<widgets::UIRoot>();
        root->AddComponent<widgets::UICamera>();
        // The popup parent hangs below the UI root, so destroying the root also takes away open
        // popups and the curtain.
        parent = SceneObject::Create("PopupParent", root);
        parent->AddComponent<widgets::UIPanel>()->SetDepth(100);
    }
    widgets::UILabel* NewLabel(const std::string& name) {
        return SceneObject::Create(name, root)->AddComponent<widgets::UILabel>();
    }
    SceneObject* root = nullptr;
    SceneObject* parent = nullptr;
};

// The stored text goes through a cycle: it counts up, opens the popup on reaching 5 and falls back
// to 0 on the pass after. "end" stops the counting for good, and a text that can't be read becomes
// "end".
TEST_F(MenuSceneTest, TheRateTheAppCounterOpensItsPopupOnTheFifthPass) {
    struct Case {
        const char* stored;
        const char* after;
        bool popup;
    } cases[] = {{"0", "1", false}, {"4", "5", true}, {"5", "0", false}, {"end", "end", false}, {"x", "end", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Net_ST::I().SAVETEXT("FIVE_STAR_VIEW", c.stored);
        auto* menu = SceneObject::Create("SceneMain", root)->AddComponent<SceneMain>();
        menu->m_PopupParent = parent;
        // Offline this call runs straight through to the ready state, so the results can be
        // checked without a frame in between.
        menu->SetState(SceneMain::UI_STATE::GET_DATA);
        EXPECT_EQ(menu->m_UI_SATATE, SceneMain::UI_STATE::READY_TOUCH);
        EXPECT_EQ(Net_ST::I().LOADTEXT("FIVE_STAR_VIEW", ""), c.after);
        EXPECT_EQ(SceneObject::FindObjectOfType<ScriptPopupFiveStar>() != nullptr, c.popup);
        SceneObject::Destroy(&menu->object());
        // The popup belongs to the shared parent and not to the menu object, so it has to be
        // removed separately or the next case would find it. Counting down keeps the indexes valid
        // even if children disappear on the way.
        for (int i = parent->transform().childCount() - 1; i >= 0; --i)
            SceneObject::Destroy(&parent->transform().GetChild(i)->object());
        driver->Frames(2);
    }
}

// One unreadable value must not stop the fetch: the nickname and the death stage still have to
// arrive when the gem text is empty or not a number.
TEST_F(MenuSceneTest, TheValueFetchLeavesTheWalletAloneForABrokenGemAndStillRuns) {
    struct Case {
        const char* gem;
        int wallet;
    } cases[] = {{"", 9}, {"abc", 9}, {"12", 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gem);
        Net_ST& net = Net_ST::I();
        // These objects outlive a single case, so the values are reset to ones that the fetch must
        // visibly change, or in the wallet's case may have to keep.
        net.INVEN_GEM = 9;
        net.death_stage = 0;
        STD::I().m_myNick.clear();
        net.SAVETEXT("PRIVATE_VALUE_gem", c.gem);
        net.SAVETEXT("PRIVATE_VALUE_nick", "kim");
        net.SAVETEXT("PRIVATE_VALUE_death_stage", "4");
        auto* menu = SceneObject::Create("SceneMain", root)->AddComponent<SceneMain>();
        menu->m_PopupParent = parent;
        menu->SetState(SceneMain::UI_STATE::GET_DATA);
        // The fetched values are checked after two frames and not straight after SetState.
        driver->Frames(2);
        EXPECT_EQ(int(net.INVEN_GEM), c.wallet);
        EXPECT_EQ(STD::I().m_myNick, "kim");
        EXPECT_EQ(net.death_stage, 4);
        SceneObject::Destroy(&menu->object());
        for (int i = parent->transform().childCount() - 1; i >= 0; --i)
            SceneObject::Destroy(&parent->transform().GetChild(i)->object());
        driver->Frames(2);
    }
}

// The stored slot decides about payment. Without one there is nothing to compare with, so the
// first call only records a slot and the wallet stays at 7.
TEST_F(MenuSceneTest, APushRewardWithoutAStoredSlotStoresOneAndPaysNothing) {
    auto* menu = SceneObject::Create("SceneMain", root)->AddComponent<SceneMain>();
    menu->m_PopupParent = parent;
    Net_ST::I().INVEN_GEM = 7;
    menu->PushReward();
    driver->Frames(3);
    EXPECT_NE(Net_ST::I().LOADTEXT("last_week", ""), "");
    EXPECT_EQ(int(Net_ST::I().INVEN_GEM), 7);
    // A slot that has passed pays 100 stars.
    Net_ST::I().SAVETEXT("last_week", "1");
    menu->PushReward();
    driver->Frames(3);
    EXPECT_EQ(int(Net_ST::I().INVEN_GEM), 107);
}

// The widget takes its values from the shared inventory as frames pass. The test changes only
// those values, runs one frame and reads what is drawn.
TEST_F(MenuSceneTest, TheMoneyWidgetDrawsTheWalletAndTheBoxes) {
    auto* money = SceneObject::Create("Money", root)->AddComponent<ScriptwidgetMoney>();
    money->m_Label_Gem = NewLabel("Gem");
    money->m_Label_Heart = NewLabel("Heart");
    money->m_Label_Heart2 = NewLabel("Heart2");
    money->m_Label_Heart2_Min = NewLabel("Min");
    money->m_Label_Heart2_Sec = NewLabel("Sec");
    SceneObject* boxObject = SceneObject::Create("Box", root);
    auto* box = boxObject->AddComponent<AF_SPRITE_ANI>();
    // The animation comparisons below need real sprites, so the boxes and the gauge load theirs
    // before the first frame.
    box->SetSprite("ui/reward_box.spb");
    auto* collider = boxObject->AddComponent<widgets::UIBoxCollider>();
    money->m_BoxAni = box;
    SceneObject* badge = SceneObject::Create("Badge", root);
    money->m_num_panel = badge;
    SceneObject* point = SceneObject::Create("Point", root);
    auto* pointBox = point->AddComponent<AF_SPRITE_ANI>();
    pointBox->SetSprite("ui/reward_box.spb");
    auto* gauge = SceneObject::Create("Gauge", root)->AddComponent<AF_SPRITE_ANI>();
    gauge->SetSprite("ui/reward_gauge.spb");
    money->m_Box2Ani_box = pointBox;
    money->m_Box2Ani_per = gauge;
    money->m_Box2Ani_text = NewLabel("Percent");

    Net_ST& net = Net_ST::I();
    net.INVEN_GEM = 12;
    net.INVEN_HEART = 3;
    net.INVEN_HEART_MAX = 5;
    net.INVEN_HEART2 = 0;
    // One below the 100 points at which the box is ready, so it must still be shown as filling.
    STD::I().SetPLAYING_POINT(99);
    driver->Frame();
    EXPECT_EQ(money->m_Label_Gem->text(), "12");
    EXPECT_EQ(money->m_Label_Heart->text(), "3/5");
    // With no timed box waiting, the badge with the number is hidden and the box shows its empty
    // animation.
    EXPECT_FALSE(badge->activeSelf());
    EXPECT_EQ(box->GetAnimationID(), ScriptwidgetMoney::kTimedEmpty);
    EXPECT_FALSE(collider->enabled()) << "an empty box takes no touch";
    EXPECT_EQ(money->m_Box2Ani_text->text(), "99%");
    EXPECT_EQ(pointBox->GetAnimationID(), ScriptwidgetMoney::kPointFilling);

    net.INVEN_HEART2 = 2;
    // Only the maximum changes and the hearts stay at 3, so a widget that redrew on a change of
    // hearts alone would still show 3/5.
    net.INVEN_HEART_MAX = 6;
    STD::I().SetPLAYING_POINT(150);
    driver->Frame();
    EXPECT_TRUE(badge->activeSelf());
    EXPECT_EQ(box->GetAnimationID(), ScriptwidgetMoney::kReady);
    EXPECT_TRUE(collider->enabled());
    EXPECT_EQ(money->m_Label_Heart->text(), "3/6") << "a new maximum is drawn too";
    // The text goes above 100 % although the gauge stops at full; only the bar is limited.
    EXPECT_EQ(money->m_Box2Ani_text->text(), "150%");
    EXPECT_EQ(pointBox->GetAnimationID(), ScriptwidgetMoney::kReady);
}

// An interstitial that shows until the test lets it go.
class HeldInterstitial : public BaseInterstitialAd {
public:
    using BaseInterstitialAd::BaseInterstitialAd;
    // Counts the shows started through ProcessShow; the plain Show doesn't add to it.
    int shows = 0;
    bool release = false;
    void Init() override {}
    bool IsAvailable() override { return true; }
    bool IsReady() override { return true; }
    // True from the start of a show until the test releases it, which is the time when further
    // pauses must not start another ad.
    bool IsPlaying() override { return shows > 0 && !release; }
    void Load(CompleteAction done) override {
        if (done) done();
    }
    engine::Task ProcessLoad(CompleteAction done) override {
        if (done) done();
        // Nothing is awaited here; the co_return is what makes the function a coroutine and lets
        // it return a Task.
        co_return;
    }
    // Reports false at once and is not counted, so a manager that used this path would fail the
    // check on the number of shows.
    void Show(std::string, ShowAction done) override {
        if (done) done(false);
    }
    // Waits frame by frame until the test sets release, and then clears it before reporting
    // success so that a following show is held again.
    engine::Task ProcessShow(std::string, ShowAction done) override {
        ++shows;
        while (!release) co_await engine::NextFrame();
        release = false;
        if (done) done(true);
    }
};

// Two more pauses arrive while the first ad is held. They must neither start a second task nor be
// saved up for later, so the count stays at 1 until a new pause comes.
TEST_F(MenuSceneTest, PausesDuringAnInterstitialStartOneAdTask) {
    auto* manager = SceneObject::Create("Manager", root)->AddComponent<MainSceneManager>();
    HeldInterstitial ad(*manager);
    // The manager asks this function for its ad, so the test can hand it a local object without
    // any ad service.
    manager->m_interstitial = [&ad] { return &ad; };
    manager->OnAppPause();
    driver->Frame();
    manager->OnAppPause();
    manager->OnAppPause();
    driver->Frames(2);
    EXPECT_EQ(ad.shows, 1);
    ad.release = true;
    // Gives the released task frames to finish; the next pause is accepted only after that.
    driver->Frames(3);
    manager->OnAppPause();
    driver->Frame();
    EXPECT_EQ(ad.shows, 2) << "the next pause after the ad starts a new one";
}

// ------------------------------------------------------------------ the scene switch

class SceneSwitchTest : public MenuSceneTest {
protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        Build();
    }
    // Separate from SetUp because a test that destroys its controller has to build the scene a
    // second time.
    void Build() {
        menuRoot = SceneObject::Create("MenuRoot");
        gameRoot = SceneObject::Create("GameRoot");
        // The game half starts hidden, which matches a controller whose current scene is the main
        // menu.
        gameRoot->SetActive(false);
        controller = SceneObject::Create("SceneController")->AddComponent<SceneController>();
        controller->m_MainSceneUIRoot = menuRoot;
        controller->m_InGameObject = gameRoot;
        // The scene starts are replaced by counters, so a test sees how often a half was started
        // without running it.
        controller->m_MainMenuSceneInit = [this] { ++menuInits; };
        controller->m_GameManagerSceneInit = [this] { ++gameInits; };
    }
    // The curtain is created below the popup parent, which has no other children in these tests.
    bool CurtainUp() const { return parent->transform().childCount() > 0; }
    SceneObject* menuRoot = nullptr;
    SceneObject* gameRoot = nullptr;
    SceneController* controller = nullptr;
    int menuInits = 0, gameInits = 0;
};

// Follows one switch through its stages: accepted, old half still visible, halves exchanged behind
// the curtain, curtain gone. Then the same way back.
TEST_F(SceneSwitchTest, OneSwitchAtATimeAndTheOldHalfShowsUntilTheCurtainEnds) {
    EXPECT_EQ(SceneController::GetInstance(), controller) << "found before any switch";
    using L = SceneController::SceneList;
    SceneObject* first = controller->SwitchSceneWithEyeCatch(&parent->transform(), L::InGame, nullptr);
    SceneObject* second = controller->SwitchSceneWithEyeCatch(&parent->transform(), L::InGame, nullptr);
    ASSERT_TRUE(first);
    // A request during a running switch is refused with a null result and is not queued.
    EXPECT_EQ(second, nullptr);
    EXPECT_TRUE(SceneController::IsLoading());
    driver->Frames(5);
    // Five frames in, the curtain is still closing, so neither the current scene nor the visible
    // half may have changed.
    EXPECT_EQ(controller->CurrentScene(), L::MainMenu);
    EXPECT_TRUE(menuRoot->activeSelf());
    // The limit of 600 frames turns a switch that never finishes into a failure instead of an
    // endless test.
    ASSERT_TRUE(driver->Until([&] { return controller->CurrentScene() == L::InGame; }, 600));
    EXPECT_FALSE(menuRoot->activeSelf());
    EXPECT_TRUE(gameRoot->activeSelf());
    EXPECT_EQ(gameInits, 1);
    // Loading lasts longer than the exchange of the halves: it ends only when the curtain has gone
    // as well.
    ASSERT_TRUE(driver->Until([] { return !SceneController::IsLoading(); }, 600));
    EXPECT_FALSE(CurtainUp());
    // Back again: the menu's root starts the menu.
    ASSERT_TRUE(controller->SwitchSceneWithEyeCatch(&parent->transform(), L::MainMenu, nullptr));
    ASSERT_TRUE(driver->Until([] { return !SceneController::IsLoading(); }, 600));
    // One start and not two: the menu visible at the beginning came from Build, which doesn't call
    // the start function.
    EXPECT_EQ(menuInits, 1);
    EXPECT_TRUE(menuRoot->activeSelf());
}

// With a time scale of 0 scaled time stands still. A curtain that depended on it would never end,
// and the wait would run out of frames.
TEST_F(SceneSwitchTest, AFrozenGameStillSwitches) {
    engine::Time::SetTimeScale(0);
    ASSERT_TRUE(controller->SwitchSceneWithEyeCatch(&parent->transform(), SceneController::SceneList::InGame, nullptr));
    // An EXPECT, so the time scale is put back even if the switch doesn't happen.
    EXPECT_TRUE(driver->Until([&] { return controller->CurrentScene() == SceneController::SceneList::InGame; }, 600));
    engine::Time::SetTimeScale(1);
}

// The loading state is static and can outlive its controller. If it stayed set after an
// interrupted switch, all later requests would be refused.
TEST_F(SceneSwitchTest, LeavingMidCurtainDoesNotBlockTheNextController) {
    ASSERT_TRUE(controller->SwitchSceneWithEyeCatch(&parent->transform(), SceneController::SceneList::InGame, nullptr));
    driver->Frames(2);
    // A restart mid-curtain takes the controller and its curtain away.
    SceneObject::Destroy(&controller->object());
    // Takes the popup parent with it, and so the half-closed curtain.
    SceneObject::Destroy(root);
    driver->Frames(2);
    EXPECT_FALSE(SceneController::IsLoading());
    root = SceneObject::Create("UI Root 2");
    root->AddComponent<widgets::UIRoot>();
    root->AddComponent<widgets::UICamera>();
    // The old parent died with the first root, so the pointer must be renewed before a curtain can
    // be attached to it.
    parent = SceneObject::Create("PopupParent", root);
    Build();
    // A result other than null shows that the new controller accepted the switch.
    EXPECT_TRUE(controller->SwitchSceneWithEyeCatch(&parent->transform(), SceneController::SceneList::InGame, nullptr));
}

}  // namespace

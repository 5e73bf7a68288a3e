// The play screen around the field: the continue offer and its countdown, the panels, the pause,
// the popup host, the backgrounds and the grid path search.
#include "game/a_star.hpp"
#include "game/play_fx.hpp"
#include "game/play_ui.hpp"
#include "game_fixture.hpp"
#include "support/temp_dir.hpp"
#include "ui/popup_base.hpp"
#include "widgets/button.hpp"

using namespace engine;
using namespace GlobalDefines;

namespace {

// Tests call Start first and Wire second, so saves made while the game starts are not recorded.
// The finders search below "UI Root" and include inactive objects, because most tests need a panel
// before it is opened or after it has closed.
class PlayScreenTest : public GameTest {
protected:
    // A wallet in memory, and every saved player value recorded.
    void Wire(int stars) {
        // The lambdas capture the fixture, so a test can change the balance later by assigning
        // gems, with no second call to Wire. The saved list is not cleared here.
        gems = stars;
        GameServices& s = GameServices::I();
        s.GetGems = [this] { return gems; };
        // Stands in for the store of player values. Keys are kept in the order they arrive, and a
        // "gem" value is written back to the wallet, so a purchase shows up as a smaller balance.
        // The done callback runs before the call returns, so results can be checked on the next
        // line.
        s.OFF_Save = [this](Component&, PlayerValues values, std::function<void()> done) {
            for (auto& [k, v] : values) {
                saved.push_back(k);
                if (k == "gem") gems = std::stoi(v);
            }
            if (done) done();
        };
        // Offline is the default. A test that needs a connection must replace this after Wire,
        // since another Wire puts it back.
        s.IsConnect = [] { return false; };
    }
    // Returns an empty list when there is no "UI Root", so One gives null in that case too.
    template <class T> std::vector<T*> All() {
        SceneObject* ui = SceneObject::Find("UI Root");
        return ui ? ui->GetComponentsInChildren<T>(true) : std::vector<T*>{};
    }
    template <class T> T* One() {
        auto all = All<T>();
        return all.empty() ? nullptr : all[0];
    }
    ContinueUI* Continue() { return One<ContinueUI>(); }
    GameOverUI* Over() { return One<GameOverUI>(); }
    PauseUI* Pause() { return One<PauseUI>(); }
    PauseButton* PauseBtn() { return One<PauseButton>(); }
    ItemUseUI* Boosters() { return One<ItemUseUI>(); }
    UpgradeUI* Upgrades() { return One<UpgradeUI>(); }
    // Looks the slot up by its kind, not by its place in the panel; null when no slot has that
    // kind.
    ItemSlot* Booster(int kind) {
        for (auto* s : All<ItemSlot>())
            if (s->kind == kind) return s;
        return nullptr;
    }
    UpgradeSlot* Upgrade(int kind) {
        for (auto* s : All<UpgradeSlot>())
            if (s->kind == kind) return s;
        return nullptr;
    }
    // Accepts null, which counts as hidden. It asks for the state in the hierarchy, so a panel
    // under an inactive parent is hidden even when its own flag is on.
    bool Shown(Component* c) { return c && c->object().activeInHierarchy(); }

    int gems = 0;
    std::vector<std::string> saved;
};

// Ties go to the even neighbour: stage 5 gives 2.5 and costs 2, while stage 7 gives 3.5 and costs
// 4. Rounding halves up would fail at stages 1, 5 and 9.
TEST(PlayRules, ContinueCostIsHalfTheStageRoundedToEven) {
    const std::pair<int, int> cases[] = {{1, 0}, {2, 1}, {3, 2}, {5, 2}, {7, 4}, {9, 4}, {10, 5}, {11, 6}};
    for (auto [stage, cost] : cases) EXPECT_EQ(play::ContinueCost(stage), cost) << "stage " << stage;
}

TEST(PlayRules, NicknamesThatCannotBeSentAreRefusedWithAHint) {
    const std::string length = "잘못된 닉네임입니다. (2~8 글자)", banned = "금지된 단어를 사용한 닉네임입니다.";
    // An empty hint means the name is accepted. Length is not counted in bytes: the three Korean
    // letters take nine in UTF-8 and pass. Five emoji are refused, which fits a count in UTF-16
    // units, where they make ten. The string with a zero byte needs its explicit length, or it
    // would end at "ab", a valid name. The literal after \x01 is split because c and d are hex
    // digits and would join the escape.
    const std::pair<std::string, std::string> cases[] = {
        {"a", length},          {"abcdefghi", length},   {"ab", ""},
        {"abcdefgh", ""},       {"닉네임", ""},          {"ab|cd", banned},
        {std::string("ab\0cd", 5), banned}, {"ab\x01" "cd", banned}, {"ab\tcd", banned},
        {"ab`cd", banned},      {"ab\\cd", banned},      {"😀😀😀😀😀", length},
    };
    for (const auto& [nick, hint] : cases) EXPECT_EQ(play::NickRefusal(nick), hint) << "nick " << nick;
}

TEST_F(PlayScreenTest, CountdownEndsAfterTenPointFourSecondsAtEveryPlaySpeed) {
    Start(7, true);
    for (int speed : {1, 2, 3}) {
        Wire(0);
        // The round before ended with the game over panel open. It has to be hidden, or the check
        // at the end of this round would pass without the countdown having done anything.
        if (Shown(Over())) Over()->object().SetActive(false);
        balls().gameState = WAIT;
        balls().fastMove = speed;
        // The frames let the time scale follow fastMove, so the offer really starts from the
        // faster speed.
        driver->Frames(2);
        ASSERT_EQ(Time::timeScale(), float(speed));
        // The offer needs a chance left, so the count is refilled for each speed.
        PlayerManager::Instance()->useReattackChance = 2;
        if (Shown(Over())) Over()->object().SetActive(false);
        balls().GameOver();
        driver->Frames(1);
        ASSERT_TRUE(Shown(Continue())) << "speed " << speed;
        // The offer has to drop the play speed, otherwise a countdown at speed 3 could run out in
        // a third of the time.
        EXPECT_EQ(Time::timeScale(), 1.f) << "speed " << speed;
        EXPECT_EQ(Continue()->retryLabel->text(), "10");
        // The two waits bracket the end: still open after 10.2 seconds, closed by 10.6. The label
        // starts at 10, so the last number stays up a little after it is reached.
        driver->Seconds(10.2);
        EXPECT_TRUE(Shown(Continue())) << "speed " << speed;
        driver->Seconds(0.4);
        EXPECT_FALSE(Shown(Continue())) << "speed " << speed;
        EXPECT_TRUE(Shown(Over())) << "speed " << speed;
        EXPECT_EQ(balls().gameState, POPUP);
    }
}

TEST_F(PlayScreenTest, ContinueOfferFollowsChancesStarsAndVideo) {
    Start(7, true);
    Wire(3);
    ClearField();
    blocks().CreateNewBlock(0, 3, 6, 50, false);  // the continue leaves it: no all-clear reward
    // Half of 7 is 3.5, rounded to the even 4, one more than the three stars in the wallet.
    blocks().stage = 7;  // costs 4
    balls().GameOver();
    driver->Frames(2);
    ContinueUI* c = Continue();
    EXPECT_EQ(c->starPrice->text(), "4");
    // Offline with too few stars: only the video button, centred, and it does nothing.
    EXPECT_FALSE(c->starButton->activeSelf());
    EXPECT_EQ(c->watchButton->transform().localPosition().x, 0);
    c->ReAttack();
    EXPECT_FALSE(c->pause);
    // Online the video is unavailable: the countdown goes on from where it was.
    GameServices::I().IsConnect = [] { return true; };
    // The time left is remembered before the press, so the later comparison shows that the
    // countdown went on falling and was not restarted.
    const float before = c->retryTime;
    c->ReAttack();
    EXPECT_FALSE(c->pause);
    driver->Frames(3);
    EXPECT_LT(c->retryTime, before);
    // Too few stars: the dialog, the countdown held until it answers.
    c->StarReattack();
    EXPECT_TRUE(c->poorPause);
    const float held = c->retryTime;
    driver->Seconds(1);
    EXPECT_EQ(c->retryTime, held);
    // Delivers the dialog's cancel result straight to the popup host, as if the player had
    // declined to go to the shop. This is what releases the hold on the countdown.
    PopupParent::Find()->CallBack("ok_상점가기취소");
    EXPECT_FALSE(c->poorPause);
    gems = 4;
    c->StarReattack();
    // A balance equal to the price is enough: 4 - 4 = 0.
    EXPECT_EQ(gems, 0);
    EXPECT_EQ(PlayerManager::Instance()->useReattackChance, 1);
    EXPECT_FALSE(Shown(c));
    EXPECT_EQ(balls().gameState, WAIT);
    // The second continue used, the next end line goes straight to the game over.
    PlayerManager::Instance()->useReattackChance = 0;
    balls().GameOver();
    driver->Frames(1);
    EXPECT_FALSE(Shown(Continue()));
    EXPECT_TRUE(Shown(Over()));
    EXPECT_TRUE(GameServices::I().AdShow) << "the interstitial was requested";
}

TEST_F(PlayScreenTest, GameOverKeepsTheWeekBest) {
    // A cached 40 beats stage 35, so nothing is uploaded; stage 45 beats 40 and is. Text that is
    // not a number, or no text, counts as no earlier score, so even stage 2 becomes the best and
    // is uploaded.
    struct Case {
        std::string cached;
        int stage, highscore;
        bool uploaded;
    } cases[] = {{"40", 35, 40, false}, {"40", 45, 45, true}, {"abc", 3, 3, true}, {"", 2, 2, true}};
    Start(7, true);
    for (const Case& k : cases) {
        Wire(0);
        // Fills the value into the map the caller shares, then calls done at once, so the
        // comparison with the cached score is over when SetActive returns.
        GameServices::I().OFF_Load = [&](Component&, std::shared_ptr<PlayerValues> v, std::function<void()> done) {
            for (auto& [key, value] : *v)
                if (key == "score_week") value = k.cached;
            done();
        };
        PlayerManager::Instance()->highscore = -1;
        blocks().stage = k.stage;
        // Off and then on, so the panel is opened afresh even when the case before left it open.
        Over()->object().SetActive(false);
        Over()->object().SetActive(true);
        EXPECT_EQ(PlayerManager::Instance()->highscore, k.highscore) << k.cached << " " << k.stage;
        EXPECT_EQ(std::count(saved.begin(), saved.end(), "score_week"), k.uploaded ? 1 : 0) << k.cached << " " << k.stage;
        // Wire keeps the list, so an upload from this case would otherwise be counted in the next.
        saved.clear();
    }
}

TEST_F(PlayScreenTest, ABoosterIsSavedWithTheFieldAtOnce) {
    Start(7, true);
    Wire(10);
    ClearField();
    // Six blocks in one row against a booster that removes five: exactly one must remain, both on
    // the field and in the record.
    for (int x = 0; x < 6; ++x) blocks().CreateNewBlock(0, x, 2, 9, false);
    balls().gameState = POPUP;
    Boosters()->object().SetActive(true);
    Booster(1)->DoYourJob();  // FIVE
    EXPECT_EQ(gems, 0);
    // The slot's kind counts from 1 and the price index from 0, so kind 1 is price 0. One use has
    // doubled it from 10 to 20.
    EXPECT_EQ(PlayerManager::Instance()->GetItemPrice(0), 20);
    EXPECT_EQ(blocks().ActiveBlocks().size(), 1u);
    EXPECT_EQ(balls().gameState, WAIT) << "the panel closed";
    // What a kill now would load: the one block left in the stored field.
    auto record = UserData::FromJson(Record());
    ASSERT_TRUE(record);
    int left = 0;
    // A cell with no hit points is empty, so counting the positive ones gives the blocks that a
    // restart would bring back.
    for (auto& row : record->mapBlockGlood)
        for (int hp : row) left += hp > 0;
    EXPECT_EQ(left, 1);
    // DOUBLE: the doubling is in the record; a second press costs nothing.
    gems = 20;
    balls().gameState = POPUP;
    Boosters()->object().SetActive(true);
    Booster(2)->DoYourJob();
    EXPECT_EQ(gems, 0);
    EXPECT_TRUE(UserData::FromJson(Record())->multipleUsed);
    // The wallet is filled well above the price, so an unchanged balance shows that the press was
    // refused because the doubling is already used, not for lack of stars.
    gems = 100;
    Booster(2)->DoYourJob();
    EXPECT_EQ(gems, 100);
}

TEST_F(PlayScreenTest, UpgradePanelStoresOnlyWhenALevelWasBought) {
    Start(7, true);
    Wire(120);
    PlayerManager& p = *PlayerManager::Instance();
    p.ballUpgrade = 0;
    UpgradeUI* u = Upgrades();
    u->object().SetActive(true);
    // Opened and closed with no purchase, to show that closing alone does not write.
    u->object().SetActive(false);
    EXPECT_TRUE(saved.empty()) << "an open and close without buying stores nothing";
    u->object().SetActive(true);
    const int before = balls().BallIngre();
    Upgrade(1)->DoYourJob();
    // The panel spends from its own balance, upgradeStar: 120 - 50 = 70. The next level costs 100,
    // so the second press must leave both the balance and the level alone.
    EXPECT_EQ(u->upgradeStar, 70);
    // The level counts in play at once, although the stars are only taken from the wallet when the
    // panel closes.
    EXPECT_EQ(balls().BallIngre(), before + 1);
    Upgrade(1)->DoYourJob();  // 100: refused
    EXPECT_EQ(u->upgradeStar, 70);
    EXPECT_EQ(p.ballUpgrade, 1);
    EXPECT_EQ(gems, 120) << "the wallet waits for the close";
    u->object().SetActive(false);
    EXPECT_EQ(gems, 70);
    // One entry for the whole visit: the refused press adds no second save.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), "up_ball"), 1);
}

TEST_F(PlayScreenTest, PauseRestoresTheInterruptedStateEvenDuringAnAllClear) {
    Start(7, true);
    Wire(50);
    // All-clear by the ALL booster, then the pause within the second.
    balls().gameState = POPUP;
    Boosters()->object().SetActive(true);
    Booster(4)->DoYourJob();
    EXPECT_EQ(balls().gameState, OVER);
    PauseBtn()->DoYourJob();
    EXPECT_EQ(balls().gameState, POPUP);
    // Longer than the second the all-clear lasts, so its end falls under the dialog. It must not
    // switch the game back to WAIT while the pause is open.
    driver->Seconds(1.5);
    EXPECT_EQ(balls().gameState, POPUP) << "no shot under the dialog";
    PopupParent::Find()->CallBack("ok_일시정지취소");
    // The state at the moment of the pause was OVER, but the all-clear has finished since.
    // Restoring OVER would leave the game with no way to shoot, so WAIT is expected.
    EXPECT_EQ(balls().gameState, WAIT);
    // A pause during a volley returns to it.
    SetBalls(3);
    ASSERT_TRUE(Fire({360, 1000}));
    PauseBtn()->DoYourJob();
    // The freeze holds the volley while the dialog is up and has to be lifted together with the
    // state, or the balls would stay still in SHOOT.
    EXPECT_TRUE(balls().shootFreeze);
    PopupParent::Find()->CallBack("ok_일시정지취소");
    EXPECT_EQ(balls().gameState, SHOOT);
    EXPECT_FALSE(balls().shootFreeze);
    // Going to the background from a popup neither pauses nor counts.
    balls().gameState = POPUP;
    PauseBtn()->OnApplicationPause(true);
    EXPECT_FALSE(PauseBtn()->losing);
    EXPECT_FALSE(Shown(Pause()));
}

TEST_F(PlayScreenTest, ShopOpenedFromTheStarCounterGivesThePlayStateBack) {
    Start(7, true);
    Wire(0);
    GameServices::I().IsConnect = [] { return true; };
    Ref<SceneObject> shop;
    // A bare object takes the shop's place. The test keeps a Ref to it, so it can destroy the shop
    // later as a closing shop would.
    GameServices::I().OpenShopLite = [&](Transform* parent, SceneObject*) {
        SceneObject* o = SceneObject::Create("Shop", &parent->object());
        shop = o;
        return o;
    };
    balls().gameState = WAIT;
    One<StarUI>()->OpenShop();
    EXPECT_EQ(balls().gameState, POPUP);
    driver->Frames(3);
    EXPECT_EQ(balls().gameState, POPUP);
    // No result is sent to anyone: the disappearance of the object alone has to bring the WAIT
    // state back.
    SceneObject::Destroy(shop.get());
    driver->Frames(2);
    EXPECT_EQ(balls().gameState, WAIT);
}

TEST_F(PlayScreenTest, ShopOpenedFromTheNotEnoughStarsDialogGivesTheCountdownBack) {
    Start(7, true);
    Wire(0);
    GameServices& s = GameServices::I();
    s.IsConnect = [] { return true; };
    // Both a connection and an available shop are set up here, so that the dialog's OK can lead to
    // the shop.
    s.ShopAvailable = [] { return true; };
    Ref<SceneObject> shop;
    s.OpenShopLite = [&](Transform* parent, SceneObject*) {
        SceneObject* o = SceneObject::Create("Shop", &parent->object());
        shop = o;
        return o;
    };
    ClearField();
    blocks().CreateNewBlock(0, 3, 6, 50, false);  // the continue leaves it: no all-clear reward
    PlayerManager::Instance()->useReattackChance = 2;
    blocks().stage = 7;  // costs 4
    balls().GameOver();
    driver->Frames(2);
    ContinueUI* c = Continue();
    ASSERT_TRUE(Shown(c));
    c->StarReattack();
    ASSERT_TRUE(c->poorPause);
    // The dialog's OK: the shop under the host.
    ui::FourStatePopup* dialog = nullptr;
    // The dialog is looked up anew on each pass and must accept touches before its button is used.
    // The last match is taken, and the wait is limited so a missing dialog fails the test instead
    // of hanging it.
    ASSERT_TRUE(driver->Until([&] {
        auto all = PopupParent::Find()->object().GetComponentsInChildren<ui::QuestionPopup>(false);
        dialog = all.empty() ? nullptr : all.back();
        return dialog && dialog->IsReadyTouch();
    }, 120));
    // Runs the button's click handlers directly, without a simulated touch. The cast holds because
    // dialog is only ever assigned from a list of QuestionPopup.
    widgets::EventDelegate::Execute(static_cast<ui::QuestionPopup*>(dialog)->m_BtnOk->GetComponent<widgets::UIButton>()->onClick);
    ASSERT_TRUE(shop);
    EXPECT_EQ(PopupParent::Find()->openShop(), shop.get());
    const float held = c->retryTime;
    driver->Seconds(2);
    EXPECT_EQ(c->retryTime, held) << "held while the shop is up";
    driver->Key(KeyCode::Escape);
    EXPECT_FALSE(c->gameExitPause) << "the back key belongs to the shop";
    // Stars bought, then the shop closes without a result.
    gems = 4;
    // As with the star counter, the shop goes away without a callback, so the hold on the
    // countdown must end because the object is gone.
    SceneObject::Destroy(shop.get());
    driver->Frames(2);
    EXPECT_FALSE(c->poorPause);
    EXPECT_LT(c->retryTime, held);
    EXPECT_EQ(balls().gameState, POPUP) << "the continue screen keeps the play state";
    driver->Key(KeyCode::Escape);
    EXPECT_TRUE(c->gameExitPause) << "the back key opens the pause again";
    // The pause opened by the back key is cancelled first, so the purchase is tried from the plain
    // continue screen.
    PopupParent::Find()->CallBack("ok_일시정지취소");
    c->StarReattack();
    EXPECT_EQ(gems, 0);
    EXPECT_FALSE(Shown(c));
    EXPECT_EQ(balls().gameState, WAIT);
}

TEST_F(PlayScreenTest, AnAllClearShowersFiveStarsWithOnePlusFiveAndShakesTheCamera) {
    Start(7, true);
    Wire(0);
    ClearField();
    blocks().CreateNewBlock(0, 2, 3, 1, false);
    Transform& cam = Camera::main()->transform();
    const Vec3 origin = cam.localPosition();
    blocks().BreakBlockAll();
    // Each new object of that name is counted once, then renamed.
    auto count = [](Transform& parent, const std::string& name) {
        // Renaming marks an object as seen. A running total taken each frame also catches stars
        // that appear late or are gone before the last frame, which one count at the end would
        // miss.
        int n = 0;
        for (int i = 0; i < parent.childCount(); ++i)
            if (SceneObject& o = parent.GetChild(i)->object(); o.name() == name) {
                o.SetName("Counted");
                ++n;
            }
        return n;
    };
    Transform& starParent = items().itemParent->transform();
    Transform& labelParent = items().starLabelParent->transform();
    int stars = 0, plusLabels = 0;
    float highest = origin.y;
    // The peak of the camera is collected frame by frame, because by the end it is back at its
    // origin and the shake can no longer be seen.
    for (int f = 0; f < 90; ++f) {
        driver->Frame();
        stars += count(starParent, "Stars");
        plusLabels += count(labelParent, "StarLabel");
        highest = std::max(highest, cam.localPosition().y);
    }
    EXPECT_EQ(stars, 5);
    EXPECT_EQ(plusLabels, 1) << "only the first star carries the +5";
    EXPECT_GT(highest - origin.y, 0.1f) << "the camera was hit upwards";
    EXPECT_FLOAT_EQ(cam.localPosition().y, origin.y) << "and settled back";
}

TEST_F(PlayScreenTest, PlayBackgroundIndexStaysInItsList) {
    Start(7, true);
    BGCollecter* bg = BGCollecter::Instance();
    ASSERT_TRUE(bg);
    PlayerManager::Instance()->bgKind = 4;  // the menu's list may be longer
    bg->BGLotto();
    // The expected values fit a list of three pictures: the draw steps on and wraps, (4 + 1) % 3 =
    // 2, then (2 + 1) % 3 = 0. Start only wraps, 4 % 3 = 1.
    EXPECT_EQ(PlayerManager::Instance()->bgKind, 2);
    EXPECT_EQ(bg->paper->sprite, bg->bgs[2]);
    bg->BGLotto();
    EXPECT_EQ(PlayerManager::Instance()->bgKind, 0);
    // A play background made after the menu left a larger index shows a picture of its own list.
    PlayerManager::Instance()->bgKind = 4;
    bg->Start();
    EXPECT_EQ(PlayerManager::Instance()->bgKind, 1);
    EXPECT_EQ(bg->paper->sprite, bg->bgs[1]);
    // Tall screens: the camera and the touch band follow.
    const std::pair<int, float> screens[] = {{1280, 1.f}, {1600, 1.25f}};
    for (auto [h, scale] : screens) {
        // Scale and flag are reset so that Update works the scale out again for each height: 1600
        // / 1280 = 1.25, which makes the camera size 6.25.
        bg->scaleOnce = false;
        bg->bgscale = 1;
        bg->screenWidget->SetDimensions(720, h);
        bg->Update();
        EXPECT_FLOAT_EQ(bg->bgscale, scale);
        EXPECT_FLOAT_EQ(bg->ingameCam->orthographicSize, 5 * scale);
        EXPECT_FLOAT_EQ(GameServices::I().BackgroundScale(), scale);
    }
}

TEST(PathSearch, SampleAndEdgeCases) {
    // The way from S at (1, 2) runs through (2, 3), (3, 4), (4, 4) and (5, 3) to E. It shows that
    // diagonal steps are allowed, even past the corner of a wall cell.
    const std::string expected = std::string("길찾기[뚫렸음]:\n") + "\t.\t.\t.\t#\t.\t.\t.\n" + "\t.\t.\t.\t#\t.\t.\t.\n" +
                                 "\t.\tS\t.\t#\t.\tE\t.\n" + "\t.\t.\t*\t#\t#\t*\t.\n" + "\t.\t.\t.\t*\t*\t.\t.\n";
    EXPECT_EQ(A_STAR_SAMPLE::Run(), expected);

    using P = A_STAR::Point;
    // Maps are indexed by x first and then y, so the outer vector holds the columns.
    auto open = [](int w, int h) { return A_STAR::Map(size_t(w), std::vector<bool>(size_t(h), true)); };
    // The path leaves out the start and includes the end. An empty path therefore means either
    // that start and end are the same or that there is no way.
    EXPECT_EQ(A_STAR({{0, 0}, {3, 3}, open(5, 5)}).FindPath(), (std::vector<P>{{1, 1}, {2, 2}, {3, 3}}));
    EXPECT_TRUE(A_STAR({{2, 2}, {2, 2}, open(5, 5)}).FindPath().empty());
    auto blockedEnd = open(5, 5);
    blockedEnd[4][4] = false;
    EXPECT_TRUE(A_STAR({{0, 0}, {4, 4}, blockedEnd}).FindPath().empty());
    auto walled = open(5, 5);
    // Blocks the whole column x = 2, leaving no gap for a diagonal step either.
    for (int y = 0; y < 5; ++y) walled[2][size_t(y)] = false;
    EXPECT_TRUE(A_STAR({{0, 0}, {4, 4}, walled}).FindPath().empty());
}

TEST(PathSearch, LongAndWideMapsEnd) {
    using P = A_STAR::Point;
    // F past 2048, where the nudge no longer changes a float key.
    A_STAR::Map line(2600, std::vector<bool>(3, true));
    // From 2048 to 4096 neighbouring floats are 1/4096 apart, so an addition below half of that is
    // lost and keys can tie. The search must still end, with 2600 - 1 = 2599 steps.
    const auto path = A_STAR({{0, 1}, {2599, 1}, line}).FindPath();
    ASSERT_EQ(path.size(), 2599u);
    EXPECT_EQ(path.back(), P(2599, 1));
    // Past 10000 columns (x, y) keys stay apart.
    A_STAR::Map wide(10002, std::vector<bool>(2, true));
    // With a key of x + y * 10000, the cells (10001, 0) and (1, 1) would both be 10001.
    const auto far = A_STAR({{10000, 0}, {10001, 1}, wide}).FindPath();
    EXPECT_EQ(far, (std::vector<P>{{10001, 1}}));
    // The way to (10000, 0) passes (0, 1), whose x + y * 10000 key is the same.
    A_STAR::Map across(10001, std::vector<bool>(2, true));
    const auto along = A_STAR({{0, 0}, {10000, 0}, across}).FindPath();
    // Every column after the start is one step, 10001 - 1. A cell mistaken for another would cut
    // the path short or lose it.
    ASSERT_EQ(along.size(), 10000u);
    EXPECT_EQ(along.back(), P(10000, 0));
}

}  // namespace

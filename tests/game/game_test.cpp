// The play scene built headless: turn loop, volley, waves, items, the saved record, prices.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "engine/time.hpp"
#include "game/ball_manager.hpp"
#include "game/block_manager.hpp"
#include "game/data_manager.hpp"
#include "game/field_items.hpp"
#include "game/game_manager.hpp"
#include "game/game_services.hpp"
#include "game/player_manager.hpp"
#include "net/net_st.hpp"
#include "game_fixture.hpp"
#include "support/frame_driver.hpp"

using namespace engine;
using namespace GlobalDefines;

namespace {

// The count is allowed to be one or two, while the row, the hit points and the single pickup are
// exact. A block's hit points here equal the stage, so they are 1 at stage 1.
TEST_F(GameTest, NewGameStartsAtStageOneWithAWaveInRowOne) {
    Start();
    EXPECT_EQ(balls().gameState, WAIT);
    EXPECT_EQ(int(blocks().stage), 1);
    auto cells = blocks().ActiveBlocks();
    ASSERT_GE(cells.size(), 1u);
    ASSERT_LE(cells.size(), 2u);
    for (auto* b : cells) {
        EXPECT_EQ(b->mapY, 1);
        EXPECT_EQ(b->glood, 1);
    }
    EXPECT_EQ(blocks().ActiveAdders().size(), 1u);
    EXPECT_EQ(int(balls().ballIngre), 1);
    // The record is already there before a turn is played, so a program that ends now can still
    // find its opening wave.
    EXPECT_FALSE(Record().empty());
}

TEST_F(GameTest, ATurnFiresLandsAndBringsTheNextWave) {
    Start();
    ASSERT_TRUE(Shoot({300, 900}));
    EXPECT_EQ(balls().gameState, WAIT);
    EXPECT_EQ(int(blocks().stage), 2);
    for (auto* b : blocks().ActiveBlocks()) EXPECT_GE(b->mapY, 1);
    // The first ball down set the shooting point on the floor line, within the clamp.
    EXPECT_EQ(balls().shootPoint.y, 0);
    EXPECT_LE(std::abs(balls().shootPoint.x), 343.f);
    // The default of 1 separates a missing key from a stored zero: the check passes when the turn
    // has really written 0, and fails if the key was never set.
    EXPECT_EQ(Prefs::GetFloat("ShootX", 1), 0.f);
}

// Each disk commit is a sync: the shot's aim is one, and the next wave with its stage, its
// cleared aim and the saved game is one, including at stages that repeat achievements.
TEST_F(GameTest, ATurnCommitsItsShotOnceAndItsNextWaveOnce) {
    for (int stage : {1, 120}) {
        SCOPED_TRACE(stage);
        Start();
        blocks().stage = stage;
        // Differences are compared, not totals, so commits made while the scene starts or in the
        // first pass of the loop do not count.
        const long before = Prefs::DurableCommits();
        ASSERT_TRUE(Fire({300, 900}));
        EXPECT_EQ(Prefs::DurableCommits() - before, 1);
        const long fired = Prefs::DurableCommits();
        // The turn is ended by a direct call instead of waiting for the balls to land, so the
        // second difference covers the turn change alone.
        balls().NextTurn();
        EXPECT_EQ(Prefs::DurableCommits() - fired, 1);
        EXPECT_EQ(int(blocks().stage), stage + 1);
        EXPECT_EQ(Prefs::GetFloat("ShootX", 1), 0.f);
        // Without this, the second pass would build its driver while the first one still lives,
        // because the assignment in Start destroys the old object after the new one is made.
        Stop();
    }
}

// The spin is drawn only: the ball's transform and body never turn, so a ball at rest sleeps.
TEST_F(GameTest, ABallSpinsItsSpriteNotItsBodyAndSleepsAtRest) {
    Start();
    ASSERT_TRUE(Fire({300, 900}));
    Broker* ball = balls().balls[0].get();
    ASSERT_NE(ball->sprite, nullptr);
    bool spun = false;
    for (int i = 0; i < 20; ++i) {
        driver->Frame();
        // One frame with a non-zero angle is enough; the flag accumulates because a spinning
        // sprite may stand at zero in a given frame.
        spun = spun || ball->sprite->rotation != 0;
        EXPECT_EQ(ball->transform().rotation(), 0.f);
        EXPECT_EQ(ball->ownBody()->rotation(), 0.f);
    }
    EXPECT_TRUE(spun);
    ASSERT_TRUE(driver->Until([&] { return balls().gameState != GlobalDefines::SHOOT; }, 3000));
    // Sleep needs some time at rest, so the body gets sixty frames after the turn has ended before
    // it is asked.
    driver->Frames(60);
    EXPECT_EQ(ball->sprite->rotation, 0.f);
    EXPECT_TRUE(ball->ownBody()->IsSleeping());
}

// Two separate refusals are checked: an aim that began inside the band but is released on its
// edge, and a press on the edge itself. Both leave the state at WAIT.
TEST_F(GameTest, ReleaseOutsideTheBandOrDownwardsFiresNothing) {
    Start();
    const float low = balls().BandLow();
    driver->Press({360, 600});
    driver->Release({360, low});  // on the lower edge: outside
    EXPECT_EQ(balls().gameState, WAIT);
    driver->Press({360, low});  // a press on the edge does not start an aim
    EXPECT_EQ(balls().gameState, WAIT);
    driver->Release({360, low});
}

struct PowerCase {
    int n;  // balls fired
    // The first highBodies bodies carry highPower and the rest lowPower. For 120 balls on 50
    // bodies, 120 / 50 is 2 with 20 left over, so 20 bodies carry 3 and 30 carry 2: 60 + 60 = 120.
    int highPower, highBodies, lowPower;
    std::string firstLabel;  // the label once the first ball is out
    bool doubled = false;     // n is a DOUBLE volley of n / 2
};
// Deriving from both bases gives the parameterised cases the scene helpers as well as GetParam().
class VolleyPowerTest : public GameTest, public ::testing::WithParamInterface<PowerCase> {};

TEST_P(VolleyPowerTest, PowersSplitAboveFiftyBalls) {
    const PowerCase c = GetParam();
    Start();
    BallManager& m = balls();
    // A doubled case is set up with half its balls, so 60 starts as 30 and reaches 60 through
    // MultiplyBallIngre, as it would in play.
    const int count = c.doubled ? c.n / 2 : c.n;
    m.ballIngre = count;
    m.ballCount = count;
    m.IngreToBall(count);
    if (c.doubled) m.MultiplyBallIngre(2);
    // The number of bodies stops at 50; above that, balls are represented by power on the existing
    // bodies.
    ASSERT_EQ(m.balls.size(), size_t(std::min(c.n, 50)));
    // The routine is started without an aim, so the push, the state and shootStart have to be set
    // by hand first. The loop below then waits for shootStart to be cleared.
    m.forcedPower = {0, 400};
    m.gameState = SHOOT;
    m.shootStart = true;
    m.StartTask(m.ShootRoutine());
    std::vector<std::string> labels;
    // The condition doubles as a recorder: it stores the label when it differs from the last one
    // stored. The first entry is therefore what the label shows at the first check, and the last
    // entry what it shows when firing is over.
    driver->Until([&] {
        if (labels.empty() || labels.back() != m.IngreLabel->text) labels.push_back(m.IngreLabel->text);
        return !m.shootStart;
    }, 600);
    EXPECT_EQ(labels.at(0), c.firstLabel) << c.n;
    EXPECT_EQ(labels.back(), "x0") << c.n;
    // ballCount keeps the undoubled number, so the doubled case of 60 expects 30 here.
    EXPECT_EQ(int(m.ballCount), c.n / (c.doubled ? 2 : 1)) << c.n;
    int sum = 0;
    for (size_t j = 0; j < m.balls.size(); ++j) {
        int expect = int(j) < c.highBodies ? c.highPower : c.lowPower;
        EXPECT_EQ(m.balls[j]->power, expect) << c.n << " body " << j;
        sum += m.balls[j]->power;
    }
    // Whatever the split, the powers must add up to the balls fired, so none is lost or gained by
    // the rounding.
    EXPECT_EQ(sum, c.n);
}

// The counts sit around the limit of 50 bodies: 50 is the last with one ball per body and 51 the
// first that needs a power of 2. At 100 the division is even, so highBodies covers all 50 and
// lowPower is not reached. The first label is the count less the first body's power, as in 120 - 3
// = 117.
INSTANTIATE_TEST_SUITE_P(Counts, VolleyPowerTest,
                         ::testing::Values(PowerCase{30, 1, 30, 1, "x29"}, PowerCase{50, 1, 50, 1, "x49"},
                                           PowerCase{51, 2, 1, 1, "x49"}, PowerCase{100, 2, 50, 2, "x98"},
                                           PowerCase{120, 3, 20, 2, "x117"}, PowerCase{60, 2, 10, 1, "x58", true}));

TEST_F(GameTest, DoubledVolleyEndsWhenItsLastBallIsBack) {
    Start();
    BallManager& m = balls();
    SetBalls(3);
    // The doubling comes after the balls are set, since it works on the count that is there: 3
    // becomes 6.
    m.MultiplyBallIngre(2);
    ASSERT_TRUE(m.multiplyUsed);
    ASSERT_TRUE(Fire({360, 1000}));
    // The landings counted when the turn ends: all six, not the three of the undoubled count.
    int landedAtEnd = -1;
    // downCount is read inside the condition, in the very check that first sees the state leave
    // SHOOT, so later frames cannot change the number before it is compared.
    ASSERT_TRUE(driver->Until([&] {
        if (m.gameState == SHOOT) return false;
        landedAtEnd = m.downCount;
        return true;
    }, 1200));
    EXPECT_EQ(landedAtEnd, 6);
    for (Broker* b : ShownBalls()) EXPECT_EQ(b->ownBody()->velocity(), Vec2{}) << "a ball still in flight";
    EXPECT_EQ(int(blocks().stage), 2);
    EXPECT_FALSE(m.multiplyUsed);
    // The doubling lasts for one volley: the flag is cleared and the count for the next turn is
    // the player's own again.
    EXPECT_EQ(int(m.ballCount), int(m.ballIngre));
}

TEST_F(GameTest, PressAfterRecallDoesNotReviveTheVolley) {
    Start();
    BallManager& m = balls();
    m.ballIngre = 10;
    m.ballCount = 10;
    m.IngreToBall(10);
    driver->Press({360, 600});
    driver->Move({360, 1000});
    driver->Release({360, 1000});
    ASSERT_EQ(m.gameState, SHOOT);
    driver->Frames(10);  // a few balls out
    // The recall comes while balls are still waiting to be sent, so the firing routine has to stop
    // as well as the balls already out.
    m.ReturnAllBall();
    EXPECT_EQ(m.gameState, WAIT);
    EXPECT_FALSE(m.shootStart);
    auto shown = [&] {
        int n = 0;
        for (auto& b : m.balls) n += b->object().activeSelf();
        return n;
    };
    // This count is the reference. If the routine were still alive, further bodies would appear
    // during the thirty frames of the held press and the count would grow.
    const int atRecall = shown();
    driver->Press({360, 600});  // a press used to clear the volley's pending stop
    driver->Frames(30);
    EXPECT_EQ(shown(), atRecall);
    for (auto& b : m.balls)
        if (b->object().activeSelf()) {
            EXPECT_EQ(b->ownBody()->velocity(), Vec2{});
        }
    driver->Release({360, 100});
}

TEST_F(GameTest, EveryFourthStageHasOneDoubleBlock) {
    Start();
    BlockManager& m = blocks();
    for (int wave = 0; wave < 12; ++wave) {
        // Old blocks are removed so that the counts below cover the new wave alone. Pickups are
        // left in place, which is why the overlap check compares rows as well as columns.
        for (auto* b : m.ActiveBlocks()) b->object().SetActive(false);
        // CreateWave raises the stage itself, so twelve calls run from stage 2 to 13 and meet a
        // multiple of four three times: at 4, 8 and 12.
        m.CreateWave(4);
        int doubled = 0;
        for (auto* b : m.ActiveBlocks()) {
            const bool twice = b->glood == 2 * int(m.stage);
            doubled += twice;
            // A double block shows the extra colour step.
            EXPECT_EQ(b->coffee->spriteType, twice ? g_BlockColorType : b->glood % g_BlockColorType);
        }
        EXPECT_EQ(doubled, int(m.stage) % 4 == 0 ? 1 : 0) << "stage " << int(m.stage);
        // The pickup never shares a column with the wave's blocks.
        for (auto* a : m.ActiveAdders())
            for (auto* b : m.ActiveBlocks()) EXPECT_FALSE(a->mapY == b->mapY && a->mapX == b->mapX);
    }
}

TEST_F(GameTest, CrossBeamHitsItsCrossingOnce) {
    Start();
    BlockManager& m = blocks();
    // The opening wave lies in row 1, where one of its blocks could share cell (1, 1) with a test
    // block and replace its entry in the map.
    for (auto* b : m.ActiveBlocks()) b->object().SetActive(false);
    m.CreateNewBlock(0, 3, 4, 10, false);  // the crossing
    m.CreateNewBlock(0, 3, 2, 10, false);  // same column
    m.CreateNewBlock(0, 5, 4, 10, false);  // same row
    m.CreateNewBlock(0, 1, 1, 10, false);  // neither
    // The beam takes 2 from column 3 and row 4. The block at (3, 4) lies on both lines yet must go
    // from 10 to 8, not 6, so the two lines may not be applied independently.
    m.EraseLine(3, 3, 4, 2);
    std::map<std::pair<int, int>, int> hp;
    for (auto* b : m.ActiveBlocks()) hp[{b->mapX, b->mapY}] = b->glood;
    EXPECT_EQ((hp[{3, 4}]), 8);
    EXPECT_EQ((hp[{3, 2}]), 8);
    EXPECT_EQ((hp[{5, 4}]), 8);
    EXPECT_EQ((hp[{1, 1}]), 10);
}

TEST_F(GameTest, BreakingTheLastBlockTwiceInOneStepPaysOnce) {
    Start();
    BlockManager& m = blocks();
    for (auto* b : m.ActiveBlocks()) b->object().SetActive(false);
    m.CreateNewBlock(0, 2, 3, 1, false);
    BlockHolder* last = m.ActiveBlocks().at(0);
    const int gems = GameServices::I().GetGems();
    // The block has one hit point, so this call breaks it and pays the 5 gems. The next call
    // reaches a block that is already broken and must change nothing.
    last->coffee->CollapseSelf(1);
    last->coffee->CollapseSelf(1);  // a second contact of the same step
    EXPECT_EQ(GameServices::I().GetGems(), gems + 5);
    // A replay of the same wave after a restart does not pay again.
    m.rewarded = false;
    // With the flag cleared as after a restart, it cannot be what holds back the second payment;
    // that has to come from something that outlives the flag.
    m.CreateNewBlock(0, 2, 3, 1, false);
    m.ActiveBlocks().at(0)->coffee->CollapseSelf(1);
    EXPECT_EQ(GameServices::I().GetGems(), gems + 5);
}

// The triangle images load with the first triangle, which still shows its own corner.
TEST_F(GameTest, TriangleImagesLoadWithTheFirstTriangle) {
    Start();
    BlockManager& m = blocks();
    for (auto* b : m.ActiveBlocks()) b->object().SetActive(false);
    // A block of kind 0 must not load the triangle images, so both lists are still empty after it.
    m.CreateNewBlock(0, 0, 2, 5, false);
    EXPECT_TRUE(m.triSprite.empty());
    EXPECT_TRUE(m.triShadow.empty());
    m.CreateNewBlock(1, 1, 3, 6, false);
    ASSERT_EQ(m.triShadow.size(), 4u);
    Block* tri = nullptr;
    // The triangle is found by its column: it stands in column 1 and the plain block in column 0.
    for (auto* h : m.ActiveBlocks())
        if (h->mapX == 1) tri = h->coffee.get();
    ASSERT_NE(tri, nullptr);
    ASSERT_TRUE(tri->ownSprite && tri->ownSprite->sprite && tri->ownSprite->sprite->texture);
    // The prefix alone is compared, because the corner is drawn when the block is made and the
    // rest of the name is left open.
    EXPECT_TRUE(tri->ownSprite->sprite->texture->name().starts_with("block_tri_1_")) << tri->ownSprite->sprite->texture->name();
    EXPECT_TRUE(tri->ownShadow->sprite->texture->name().starts_with("block_tri_shadow_"));
}

// A block's brightness is its share of the stage, and follows every change of the stage: a wave
// or a write of the stage.
TEST_F(GameTest, ABlocksBrightnessFollowsEveryChangeOfTheStage) {
    Start();
    BlockManager& m = blocks();
    for (auto* b : m.ActiveBlocks()) b->object().SetActive(false);
    m.stage = 11;
    m.CreateNewBlock(0, 2, 3, 6, false);
    Block* block = m.ActiveBlocks().at(0)->coffee.get();
    // These run in order on the same block, and entry i is checked against shown[i], so the two
    // lists must keep the same length and order.
    const std::function<void()> changes[] = {
        [&] { m.CreateWave(1); },  // to 12
        [&] { m.stage = 24; },
        [&] { m.stage = 6; },
        [&] { m.stage = 0; },  // the divisor is at least 1
        [&] { m.stage = 3; },
        [&] { m.stage = 3; },
    };
    // The block keeps 6 hit points throughout: 6 / 12 = 0.5, 6 / 24 = 0.25 and 6 / 6 = 1. Stage 0
    // divides by 1 and gives 6, so the value is not capped at 1. Stage 3 gives 2, and writing 3
    // again leaves it at 2.
    const float shown[] = {0.5f, 0.25f, 1, 6, 2, 2};
    for (size_t i = 0; i < std::size(changes); ++i) {
        changes[i]();
        driver->Frames(1);
        EXPECT_FLOAT_EQ(block->spriteBright, shown[i]) << "change " << i << ", stage " << int(m.stage);
    }
}

// A hit lights the block's flash, which fades out over the next frames; each hit lights it again.
TEST_F(GameTest, AHitFlashesTheBlockAndTheFlashFades) {
    Start();
    BlockManager& m = blocks();
    for (auto* b : m.ActiveBlocks()) b->object().SetActive(false);
    // Fifty hit points let the block survive both hits, so the same flash can be watched twice.
    m.CreateNewBlock(0, 2, 3, 50, false);
    Block* block = m.ActiveBlocks().at(0)->coffee.get();
    ASSERT_TRUE(block->whiteBail);
    auto flash = [&] { return block->whiteBail->color.a; };
    EXPECT_EQ(flash(), 0.f);
    for (int hit = 0; hit < 2; ++hit) {
        block->CollapseSelf(1);
        // The hit sets the alpha at once, before a frame has run. One frame later it must be lower
        // but not yet gone, and after thirty more it must be exactly zero.
        EXPECT_FLOAT_EQ(flash(), 0.2f) << "hit " << hit;
        driver->Frame();
        EXPECT_LT(flash(), 0.2f) << "hit " << hit;
        EXPECT_GT(flash(), 0.f) << "hit " << hit;
        driver->Frames(30);
        EXPECT_EQ(flash(), 0.f) << "hit " << hit;
    }
}

TEST_F(GameTest, RecordRoundTripKeepsEveryCellKind) {
    const std::string dir = testing_support::MakeTempDir();
    std::string saved;
    std::vector<std::tuple<int, int, int, int>> before;
    {
        Start(7, false, dir);
        BlockManager& m = blocks();
        for (auto* b : m.ActiveBlocks()) b->object().SetActive(false);
        for (auto* a : m.ActiveAdders()) a->object().SetActive(false);
        for (auto* i : FieldItemManager::Instance()->ActiveItems()) i->object().SetActive(false);
        m.CreateNewBlock(0, 0, 2, 5, false);
        m.CreateNewBlock(1, 1, 3, 6, false);  // a triangle; its corner is drawn now
        m.CreateNewAdder(2, 2);
        FieldItemManager::Instance()->CreateNewHolder(3, 4, 5);
        m.CreateNewAdder(0, 2);  // on the block's cell: the block is kept
        // The cells were placed by hand and not by a turn, so the save is asked for explicitly.
        DataManager::Instance()->Save_userdata();
        for (auto* b : m.ActiveBlocks()) before.emplace_back(b->mapX, b->mapY, b->glood, b->kind);
        saved = Record();
        driver.reset();
    }
    Start(7, false, dir);
    EXPECT_EQ(Record().empty(), false);
    std::vector<std::tuple<int, int, int, int>> after;
    for (auto* b : blocks().ActiveBlocks()) after.emplace_back(b->mapX, b->mapY, b->glood, b->kind);
    // Both lists are sorted because the order of the active blocks may differ after loading; what
    // has to match is the set of cells with their hit points and kinds.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    // Two pickups were placed, but the one at (0, 2) shared its cell with a block, so the one at
    // (2, 2) is all that returns.
    ASSERT_EQ(blocks().ActiveAdders().size(), 1u);
    EXPECT_EQ(blocks().ActiveAdders()[0]->mapX, 2);
    ASSERT_EQ(FieldItemManager::Instance()->ActiveItems().size(), 1u);
    EXPECT_EQ(FieldItemManager::Instance()->ActiveItems()[0]->kind, 3);
    // One ball per stage reached, less the pickups still on the field.
    EXPECT_EQ(int(balls().ballIngre), int(blocks().stage) + 1 - 1);
    // The engine goes first, so that it is no longer running on the directory when that is
    // deleted.
    driver.reset();
    testing_support::RemoveTree(dir);
}

// A whole record at stage 12: one block of 5 in row 2, column 3.
std::string GoodRecord() {
    UserData d;
    // Every row is filled to its full seven cells, since a record with a shorter row is refused.
    for (int y = 0; y < 9; ++y) {
        d.mapBlockGlood[y].assign(7, 0);
        d.mapBlockKind[y].assign(7, 0);
    }
    // Indexes here start at 0 while the member names in the JSON start at 1, so this cell is found
    // in the row called mapBlockGlood3.
    d.mapBlockGlood[2][3] = 5;
    d.mapBlockKind[2][3] = 1;
    d.Stage = 12;
    d.BallIngre = 12;
    d.itemUseCount = {0, 0, 0, 0};
    d.UpgradeLevel = {0, 0, 0, 0};
    return d.ToJson();
}

// The good record with one member replaced.
std::string GoodRecordWith(const std::string& key, const nlohmann::ordered_json& value) {
    auto j = nlohmann::ordered_json::parse(GoodRecord());
    // An existing member is replaced in place, but a misspelt key would be added as a new one and
    // leave the record good.
    j[key] = value;
    return j.dump(4);
}

TEST_F(GameTest, BadRecordsStartANewGame) {
    using J = nlohmann::ordered_json;
    struct Case {
        std::string name, record;
        bool whole;
    };
    // Several bad records differ from the good one in a single member, so a refusal can be traced
    // to that member. Others fail earlier, because the text is not JSON or is not an object.
    const Case cases[] = {
        {"whole", GoodRecord(), true},
        {"not json", "not json", false},
        {"one short row", "{\"mapBlockGlood1\":[1,2]}", false},
        {"an array", "[]", false},
        {"stage as text", "{\"Stage\":\"x\"}", false},
        {"cut short", GoodRecord().substr(0, GoodRecord().size() / 2), false},
        {"a row of six", GoodRecordWith("mapBlockGlood3", J::array({0, 0, 0, 5, 0, 0})), false},
        {"a fraction of a hit point", GoodRecordWith("mapBlockGlood3", J::array({0, 0, 0, 5.5, 0, 0, 0})), false},
        {"a row missing", [] {
             auto j = J::parse(GoodRecord());
             j.erase("mapBlockKind9");
             return j.dump();
         }(), false},
        {"ball count as text", GoodRecordWith("BallIngre", "12"), false},
        {"flag as number", GoodRecordWith("multipleUsed", 1), false},
        {"use counts not a list", GoodRecordWith("itemUseCount", 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = testing_support::MakeTempDir();
        {
            // Written the way the game writes it: through the scrambled store.
            EngineOptions o;
            o.dataDir = dir;
            testing_support::FrameDriver seed{o};
            Net_ST::I().SAVETEXT("userData", c.record);
            // The stage is also stored under its own key. A bad record must still lead to stage 1,
            // so this 12 may not be picked up on its own.
            Net_ST::I().SAVETEXT("Stage", std::string("12"));
            Net_ST::Reset();
        }
        Start(7, false, dir);
        EXPECT_EQ(balls().gameState, WAIT);
        if (c.whole) {
            EXPECT_EQ(int(blocks().stage), 12);
            // Field() keys by column and then row, so the record's cell [2][3] appears as {3, 2}.
            EXPECT_EQ(Field(), (std::map<std::pair<int, int>, int>{{{3, 2}, 5}}));
        } else {
            // A refused record is dropped whole: neither its stage nor its blocks may show up in
            // the new game.
            EXPECT_EQ(int(blocks().stage), 1);
            for (auto* b : blocks().ActiveBlocks()) EXPECT_EQ(b->mapY, 1);
        }
        Stop();
        testing_support::RemoveTree(dir);
    }
}

TEST_F(GameTest, BoosterAndUpgradePricesRise) {
    Start();
    PlayerManager& p = *PlayerManager::Instance();
    EXPECT_EQ(p.useReattackChance, 2);
    // Prices follow a base times 1, 2, 3, 5, 8, 13, so from the third on each is the sum of the
    // two before it: 10, 20, 30, 50, 80, 130.
    const std::vector<int> boosters[4] = {{10, 20, 30, 50, 80, 130}, {20, 40, 60, 100, 160},
                                          {30, 60, 90, 150, 240}, {50, 100, 150, 250, 400}};
    for (int k = 0; k < 4; ++k) {
        std::vector<int> paid;
        for (size_t i = 0; i < boosters[k].size(); ++i) {
            // The price is read before the use, because UseItem moves the booster on to its next
            // price.
            paid.push_back(p.GetItemPrice(k));
            p.UseItem(k);
        }
        EXPECT_EQ(paid, boosters[k]) << "booster " << k;
    }
    p.GameOver();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(p.GetItemPrice(k), boosters[k][0]) << "new game, booster " << k;
    // A restored use count asks the same price as before the restart.
    UserData d;
    // Three earlier uses put booster 0 at its fourth price, 50, and one use puts booster 2 at its
    // second, 60. Booster 1 has none and asks its base price of 20.
    d.itemUseCount = {3, 0, 1, 0};
    p.LoadUserdata(d);
    EXPECT_EQ(p.GetItemPrice(0), 50);
    EXPECT_EQ(p.GetItemPrice(1), 20);
    EXPECT_EQ(p.GetItemPrice(2), 60);

    int* levels[4] = {&p.ballUpgrade, &p.beamXUpgrade, &p.beamYUpgrade, &p.beamCrossUpgrade};
    // Level n costs base * (n + 1), so ten levels add up to base * 55: 50 * 55 = 2750, 75 * 55 =
    // 4125 and 100 * 55 = 5500.
    const int base[4] = {50, 75, 75, 100}, total[4] = {2750, 4125, 4125, 5500};
    for (int k = 0; k < 4; ++k) {
        int sum = 0;
        // The loop raises the level field directly and stops when the price is no longer positive,
        // which must happen at level 10.
        for (*levels[k] = 0; p.GetUpgradePrice(k) > 0; ++*levels[k]) {
            EXPECT_EQ(p.GetUpgradePrice(k), base[k] * (*levels[k] + 1));
            sum += p.GetUpgradePrice(k);
        }
        EXPECT_EQ(*levels[k], 10) << "upgrade " << k;
        EXPECT_EQ(sum, total[k]) << "upgrade " << k;
    }
}

TEST_F(GameTest, EndLineStopsPlayAndTheNextStartBeginsANewGame) {
    const std::string dir = testing_support::MakeTempDir();
    Start(7, false, dir);
    BlockManager& m = blocks();
    m.CreateNewBlock(0, 3, 7, 50, false);
    balls().NextTurn();  // the wave moves the block onto the end line
    driver->Frames(5);
    EXPECT_EQ(balls().gameState, POPUP);
    EXPECT_TRUE(balls().continuePopup->activeSelf());
    // The program ends with the popup still unanswered, so the next start on the same directory
    // must not bring back the lost field.
    driver.reset();
    Start(7, false, dir);
    EXPECT_EQ(int(blocks().stage), 1);
    EXPECT_EQ(balls().gameState, WAIT);
    driver.reset();
    testing_support::RemoveTree(dir);
}

TEST_F(GameTest, SameSeedAndAimsGiveTheSameGame) {
    // ASSERT_TRUE returns from the function it stands in, so the lambda has to return void, and a
    // failed turn leaves the lists short without ending the test.
    auto run = [&](std::vector<std::string>& records, std::vector<std::string>& pictures) {
        // Each run gets a directory of its own; otherwise the second would continue the first
        // one's saved game.
        const std::string dir = testing_support::MakeTempDir();
        Start(11, true, dir);
        const Vec2 aims[] = {{200, 900}, {520, 1000}, {360, 700}};
        for (int turn = 0; turn < 3; ++turn) {
            ASSERT_TRUE(Shoot(aims[turn]));
            records.push_back(Record());
            const std::string png = dir + "/turn" + std::to_string(turn) + ".png";
            driver->engine().CaptureAt(Time::frameCount() + 1, png);
            // The capture is set for the next frame, so two frames are run before the picture is
            // read back.
            driver->Frames(2);
            std::ifstream in(png, std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            pictures.push_back(s.str());
        }
        driver.reset();
        testing_support::RemoveTree(dir);
    };
    std::vector<std::string> r1, r2, p1, p2;
    run(r1, p1);
    run(r2, p2);
    EXPECT_EQ(r1, r2);
    // A failed run is caught here by its missing pictures. The check for empty ones is needed too,
    // since an unreadable file gives an empty string and two of those would compare equal.
    ASSERT_EQ(p1.size(), 3u);
    for (auto& p : p1) EXPECT_FALSE(p.empty());
    EXPECT_EQ(p1, p2);
}

TEST(OwnBalls, ParseAndWrite) {
    testing_support::FrameDriver driver;
    DataManager& d = *DataManager::Instance();
    d.Load_ownBalls("3,x,,5");
    // Parts that are not numbers, or are empty, are skipped, and ball 0 is added at the end when
    // the text does not name it.
    EXPECT_EQ(d.ownBalls, (std::vector<int>{3, 5, 0}));
    d.ownBalls = {0, 3};
    // Each number is followed by a comma, the last one included; the loader copes with the empty
    // part this leaves.
    EXPECT_EQ(d.Save_ownBalls(), "0,3,");
    d.EquipBall = 7;
    // Ball 7 is equipped but not in the owned list and still gives 2, so being equipped outranks
    // ownership. An owned ball gives 1 and any other 0.
    EXPECT_EQ(d.CheckState(7), 2);
    EXPECT_EQ(d.CheckState(3), 1);
    EXPECT_EQ(d.CheckState(4), 0);
    ASSERT_TRUE(d.Load_ballData());
    EXPECT_GE(d.ballData.size(), 1u);
}

}  // namespace

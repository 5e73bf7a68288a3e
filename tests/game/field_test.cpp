// The field: each item's effect, placement of pickups and items, wave sizes, the end line.
#include <cmath>
#include <functional>
#include <set>

#include "game_fixture.hpp"

using namespace engine;
using namespace GlobalDefines;

namespace {

using Cells = std::map<std::pair<int, int>, int>;

// A volley of three balls is in flight; body 0 (power 2) touches the item at (3, 4).
class ItemTest : public GameTest {
public:
    using GameTest::balls;
    using GameTest::items;
    // The blocks, upgrades and volley are set up before a test places its item, so what a touch
    // changes can be worked out from known numbers.
    void SetUp() override {
        Start();
        ClearField();
        PlayerManager& p = *PlayerManager::Instance();
        // The three levels differ, so a beam that used another beam's level would do the wrong
        // damage: with power 2 the row beam does 2 * (1 + 1) = 4, the column beam 2 * (1 + 2) = 6
        // and the cross beam 2.
        p.beamXUpgrade = 1;
        p.beamYUpgrade = 2;
        p.beamCrossUpgrade = 0;
        // Two blocks share row 4 with the item and two share column 3; the one at (1, 1) is in
        // neither and has to stay untouched. With 20 each, no beam here uses a block up.
        for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 4}, {6, 4}, {3, 1}, {3, 6}, {1, 1}})
            blocks().CreateNewBlock(0, x, y, 20, false);
        SetBalls(3);
        ASSERT_TRUE(Fire({360, 1000}));
        // A borrowed pointer: the ball list keeps ownership.
        ball = balls().balls.at(0).get();
        ball->power = 2;
    }
    ItemHolder* Place(int kind) {
        // Kind 0 borrows a holder made for kind 4, whose item is swapped out below.
        items().CreateNewHolder(kind == 0 ? 4 : kind, 3, 4);
        // Relies on the newest holder being last in the list.
        ItemHolder* cell = items().ActiveItems().back();
        if (kind == 0) {  // no wave places the reversing item; put it in a cell by hand
            SceneObject::Destroy(&cell->coffee->object());
            auto* o = SceneObject::Create("Return", &cell->object());
            cell->coffee = o->AddComponent<ReturnItem>();
            // The link back to the cell is set by hand, because this item is attached without
            // CreateNewHolder.
            cell->coffee->holder = cell;
        }
        // Saved once the cell is filled, as the star case later reads this cell's entry in the
        // user data.
        DataManager::Instance()->Save_userdata();
        return cell;
    }
    // Calls the handler directly, so one call is exactly one touch and no physics step alters the
    // velocity in between.
    void Touch(ItemHolder* cell, Broker* by) { cell->coffee->OnTriggerEnter2D(*by->ownCollider()); }
    // Gives null when no ball of the kind is shown. A second one is recorded as a failure, but the
    // search goes on and returns the last.
    Broker* OnlyOfKind(Broker::g_BallKind kind) {
        Broker* found = nullptr;
        for (Broker* b : ShownBalls())
            if (b->kind == kind) {
                EXPECT_EQ(found, nullptr);
                found = b;
            }
        return found;
    }
    Broker* ball = nullptr;
};

// Works on its own copy, so the caller's snapshot stays as it was. A hit of 4 turns 20 into 16; a
// cell missing from the map would be added with a negative value.
Cells Damaged(Cells field, std::initializer_list<std::pair<int, int>> hit, int damage) {
    for (auto& c : hit) field[c] -= damage;
    return field;
}

// One item and what a single touch by the ball must do. An empty field function means the blocks
// stay unchanged, and an empty check means nothing more is tested.
struct ItemCase {
    const char* name;
    int kind;                 // 0: the reversing item
    Vec2 velocity;            // of the touching ball, world units per second
    bool used;                // the cell is removed at the turn's end
    std::function<Cells(const Cells&)> field;  // the field after, from the field before
    std::function<void(ItemTest&, Vec2 before)> check;
};

class ItemEffectTest : public ItemTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(ItemEffectTest, OneTouchActsOnTheBallAndTheField) {
    const ItemCase& c = GetParam();
    ball->ownBody()->SetVelocity(c.velocity);
    // Taken before the touch, as the base for the expected field.
    const Cells before = Field();
    const int gems = GameServices::I().GetGems();
    ItemHolder* cell = Place(c.kind);
    Touch(cell, ball);
    EXPECT_EQ(Field(), c.field ? c.field(before) : before) << c.name;
    // The star is left out because it disappears at once and adds a gem, while the other items
    // keep their cell until the turn ends.
    if (c.kind != int(g_FieldItem::STAR)) {
        EXPECT_EQ(cell->used, c.used) << c.name;
        EXPECT_TRUE(cell->object().activeSelf()) << c.name;
        EXPECT_EQ(GameServices::I().GetGems(), gems) << c.name;
    }
    if (c.check) c.check(*this, c.velocity);
}

// Both components are non-zero and unequal, so a change to either shows up in the comparisons.
const Vec2 kUp{1, 7.9f};

INSTANTIATE_TEST_SUITE_P(
    Kinds, ItemEffectTest,
    ::testing::Values(
        ItemCase{"row beam", 1, kUp, true,
                 [](const Cells& f) { return Damaged(f, {{0, 4}, {6, 4}}, 2 * (1 + 1)); }, nullptr},
        ItemCase{"column beam", 2, kUp, true,
                 [](const Cells& f) { return Damaged(f, {{3, 1}, {3, 6}}, 2 * (1 + 2)); }, nullptr},
        ItemCase{"cross beam", 3, kUp, true,
                 [](const Cells& f) { return Damaged(f, {{0, 4}, {6, 4}, {3, 1}, {3, 6}}, 2); }, nullptr},
        ItemCase{"copy", 4, kUp, true, nullptr,
                 [](ItemTest& t, Vec2 v) {
                     Broker* copy = t.OnlyOfKind(Broker::g_BallKind::COPY);
                     ASSERT_NE(copy, nullptr);
                     EXPECT_EQ(copy->power, 2);
                     EXPECT_EQ(t.balls().copyCount, 1);
                     EXPECT_EQ(copy->object().name(), "Broker_0_copy");
                     // The copy may stray a little from the original's velocity, so each axis is
                     // held to a range instead of a value.
                     Vec2 d = copy->ownBody()->velocity() - v;
                     EXPECT_LE(std::fabs(d.x), 1.1f);
                     EXPECT_LE(std::fabs(d.y), 1.1f);
                 }},
        ItemCase{"bounce", 5, kUp, true, nullptr,
                 [](ItemTest& t, Vec2 v) {
                     Broker* bounce = t.OnlyOfKind(Broker::g_BallKind::BOUNCE);
                     ASSERT_NE(bounce, nullptr);
                     // The bounce ball replaces the original, taking over its id, power and
                     // velocity, so it doesn't count as a copy.
                     EXPECT_FALSE(t.ball->object().activeSelf());
                     EXPECT_EQ(bounce->id, 0);
                     EXPECT_EQ(bounce->power, 2);
                     EXPECT_EQ(bounce->ownBody()->velocity(), v);
                     EXPECT_EQ(t.balls().copyCount, 0);
                 }},
        ItemCase{"random turn", 6, kUp, true, nullptr,
                 [](ItemTest& t, Vec2 v) {
                     Vec2 now = t.ball->ownBody()->velocity();
                     EXPECT_NEAR(now.magnitude(), v.magnitude(), 1e-3f);
                     // The turn is random within 70 degrees either way; the extra 0.001 allows for
                     // float rounding.
                     EXPECT_LE(std::fabs(Vec2::SignedAngle(v, now)), 70.001f);
                 }},
        ItemCase{"removal", 7, kUp, true, nullptr,
                 [](ItemTest& t, Vec2) {
                     EXPECT_FALSE(t.ball->object().activeSelf());
                     EXPECT_EQ(t.ball->transform().localPosition(), Vec3{});
                     EXPECT_EQ(t.balls().downCount, 2);
                     // Two balls of the volley are still out, so removing one must not end the
                     // turn.
                     EXPECT_EQ(t.balls().gameState, SHOOT);
                 }},
        ItemCase{"jump from straight down", 8, {0, -8}, true, nullptr,
                 [](ItemTest& t, Vec2 v) {
                     Vec2 now = t.ball->ownBody()->velocity();
                     EXPECT_NEAR(now.magnitude(), v.magnitude(), 1e-3f);
                     // Measured from straight up, not from the incoming direction: a ball falling
                     // at (0, -8) has to leave upwards at the same speed.
                     EXPECT_LE(std::fabs(Vec2::SignedAngle({0, 1}, now)), 70.001f);
                 }},
        ItemCase{"star", 9, kUp, false, nullptr,
                 [](ItemTest& t, Vec2) {
                     EXPECT_EQ(t.items().ActiveItems().size(), 0u);  // gone at once
                     EXPECT_EQ(GameServices::I().GetGems(), 1);
                     // Indexed by row, then column: the cell at x 3, y 4.
                     EXPECT_EQ(DataManager::Instance()->userData.mapBlockGlood[4].at(3), 0);
                 }},
        ItemCase{"reversing", 0, kUp, true, nullptr,
                 [](ItemTest& t, Vec2 v) { EXPECT_EQ(t.ball->ownBody()->velocity(), -v); }}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "row beam" becomes
        // "row_beam". Names must stay unique after the change.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// Balls an item does not act on leave it unused for the next turn.
TEST_F(ItemTest, CopiesAreNotCopiedAndBounceBallsNotBouncedAgain) {
    balls().MakeCopyBall(ball);
    Broker* copy = OnlyOfKind(Broker::g_BallKind::COPY);
    // Uses ball 1, since ball 0 has already been copied and the two kinds should not affect each
    // other.
    balls().MakeBounceBall(balls().balls.at(1).get());
    Broker* bounce = OnlyOfKind(Broker::g_BallKind::BOUNCE);
    ASSERT_TRUE(copy && bounce);
    // Counted after both special balls exist, so an extra one made by either item would show.
    const size_t shown = ShownBalls().size();
    ItemHolder* copier = Place(int(g_FieldItem::COPY));
    Touch(copier, copy);
    EXPECT_FALSE(copier->used);
    ItemHolder* bouncer = Place(int(g_FieldItem::BOUNCE));
    Touch(bouncer, bounce);
    EXPECT_FALSE(bouncer->used);
    EXPECT_EQ(ShownBalls().size(), shown);
    EXPECT_EQ(balls().copyCount, 1);
}

// A row beam touched three times damages its row three times; the turn end removes it and
// keeps an item that did not act.
TEST_F(ItemTest, UsedItemsLeaveAtTheTurnEnd) {
    ItemHolder* beam = Place(1);
    items().CreateNewHolder(int(g_FieldItem::COPY), 5, 2);
    ItemHolder* idle = items().ActiveItems().back();
    for (int i = 0; i < 3; ++i) Touch(beam, ball);
    // Each touch does 2 * (1 + 1) = 4, so 20 goes down to 8. The extra parentheses keep the macro
    // from splitting its argument at the comma inside the braces.
    EXPECT_EQ((Field()[{0, 4}]), 20 - 3 * 4);
    balls().ReturnAllBall();
    EXPECT_FALSE(beam->object().activeSelf());
    ASSERT_TRUE(idle->object().activeSelf());
    // Placed in row 2, it moved on by one with the new wave.
    EXPECT_EQ(idle->mapY, 3);
}

// Placement: blocks, the pickup and the item never share a column of the new row; the pickup
// takes the last free column when the random draws miss it; no column, no pickup.
TEST_F(GameTest, PickupAndItemTakeFreeColumns) {
    // A row has seven columns: five blocks leave room for a pickup and an item, six leave the
    // pickup alone, and seven leave nothing.
    struct Case {
        int count;
        size_t pickups;
        bool itemsPossible;
    } cases[] = {{5, 1, true}, {6, 1, false}, {7, 0, false}};
    Start();
    for (const Case& c : cases) {
        int itemsSeen = 0;
        // Columns and items are drawn at random, so each count is tried over many waves.
        for (int wave = 0; wave < 40; ++wave) {
            ClearField();
            blocks().CreateWave(c.count);
            std::set<int> columns;
            size_t cells = 0;
            for (auto* b : blocks().ActiveBlocks()) {
                columns.insert(b->mapX);
                ++cells;
            }
            ASSERT_EQ(cells, size_t(c.count));
            auto adders = blocks().ActiveAdders();
            ASSERT_EQ(adders.size(), c.pickups) << c.count;
            // The insert reports false when the column is already taken, which catches a pickup on
            // top of a block; the items below are checked against both.
            for (auto* a : adders) EXPECT_TRUE(columns.insert(a->mapX).second) << c.count;
            for (auto* i : items().ActiveItems()) {
                EXPECT_TRUE(c.itemsPossible) << c.count;
                EXPECT_TRUE(columns.insert(i->mapX).second) << c.count;
                EXPECT_GE(i->kind, 1);
                EXPECT_LE(i->kind, 9);
                ++itemsSeen;
            }
        }
        if (c.itemsPossible) {
            // About 20 of the 40 waves should carry an item, so a limit of 5 leaves wide room for
            // chance.
            EXPECT_GT(itemsSeen, 5) << "about one wave in two carries an item";
        }
    }
}

// The wave size drawn at the turn end, on both sides of every step of the table.
TEST_F(GameTest, WaveSizesAtTheTableBoundaries) {
    // The upper bound is exclusive: stage 9 gives 1 to 2 blocks, stage 10 gives 1 to 3.
    struct Case {
        int stage, low, high;
    } cases[] = {{9, 1, 3}, {10, 1, 4}, {19, 1, 4}, {20, 2, 4}, {29, 2, 4}, {30, 2, 5}, {39, 2, 5}, {40, 3, 5},
                 {49, 3, 5}, {50, 2, 6}, {59, 2, 6}, {60, 3, 6}, {69, 3, 6}, {70, 3, 7}};
    Start();
    for (const Case& c : cases) {
        std::set<int> sizes;
        for (int turn = 0; turn < 30; ++turn) {
            // Leaves only the new wave to count, and keeps old blocks from reaching the end line
            // over the 30 turns.
            ClearField();
            // Set again for each draw, because ending a turn moves the stage on.
            blocks().stage = c.stage;
            balls().NextTurn();
            sizes.insert(int(blocks().ActiveBlocks().size()));
        }
        // The set is sorted, so its first and last entries are the smallest and largest size
        // drawn. Both ends must turn up within the 30 draws.
        EXPECT_EQ(*sizes.begin(), c.low) << "stage " << c.stage;
        EXPECT_EQ(*sizes.rbegin(), c.high - 1) << "stage " << c.stage;
    }
}

// A wave moving a block onto row 8 ends the game; a pickup there gives its ball, an item goes.
TEST_F(GameTest, EndLineEndsTheGameInPopup) {
    Start();
    ClearField();
    // The block, pickup and item all start on row 7, so a single turn takes each of them to row 8.
    blocks().CreateNewBlock(0, 3, 7, 50, false);
    blocks().CreateNewAdder(1, 7);
    items().CreateNewHolder(int(g_FieldItem::BEAM_X), 5, 7);
    const int ingre = balls().ballIngre;
    balls().NextTurn();
    // The pickup was never touched by a ball, yet its ball is still added.
    EXPECT_EQ(int(balls().ballIngre), ingre + 1);
    for (auto* a : blocks().ActiveAdders()) EXPECT_NE(a->mapY, 8);
    for (auto* i : items().ActiveItems()) EXPECT_NE(i->mapY, 8);
    driver->Frames(5);
    EXPECT_EQ(balls().gameState, POPUP);
    EXPECT_TRUE(PlayerManager::Instance()->gameOvered);
    // Play input is frozen: a press does not start an aim.
    driver->Press({360, 600});
    EXPECT_EQ(balls().gameState, POPUP);
    driver->Release({360, 900});
    // The release has to be ignored as well, or a shot could start behind the popup.
    EXPECT_EQ(balls().gameState, POPUP);
}

}  // namespace

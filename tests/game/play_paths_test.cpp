// The play scene's less travelled paths: the booster breaks and the pause after them, a volley
// replayed after a restart, the new-record effect, the hit-sound pool, the player values loaded
// at start and saved for stars and upgrades, and the order in which the scene starts.
#include <gtest/gtest.h>

#include <set>

#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "game_fixture.hpp"
#include "net/net_st.hpp"
#include "support/frame_driver.hpp"

using namespace engine;
using namespace GlobalDefines;

namespace {

using Cells = std::map<std::pair<int, int>, int>;

class PlayPathsTest : public GameTest {
protected:
    // Fills the given cells with blocks of the given hit points on an empty field.
    void Blocks(const Cells& cells) {
        ClearField();
        for (auto& [at, hp] : cells) blocks().CreateNewBlock(0, at.first, at.second, hp, false);
    }
    // Writes values into the scrambled store of a data folder, as an earlier run left them.
    static void Stored(const std::string& dir, const std::vector<std::pair<std::string, std::string>>& values) {
        EngineOptions o;
        o.dataDir = dir;
        testing_support::FrameDriver seed{o};
        for (auto& [k, v] : values) Net_ST::I().SAVETEXT(k, v);
        Net_ST::Reset();
    }
    static std::string StoredText(const std::string& key) { return Net_ST::I().LOADTEXT(key, "<none>"); }
    // The children of the block parent with the given name.
    int Named(const std::string& name) {
        int n = 0;
        Transform& t = blocks().blockParent->transform();
        for (int i = 0; i < t.childCount(); ++i) {
            SceneObject& o = t.GetChild(i)->object();
            n += o.name() == name && !o.isDestroying();
        }
        return n;
    }
};

// ---------------------------------------------------------------- booster breaks

TEST_F(PlayPathsTest, RollUpBreaksTheNewestRowsAndLiftsTheRest) {
    Start();
    Blocks({{{0, 1}, 4}, {{2, 2}, 5}, {{3, 3}, 6}, {{6, 5}, 7}});
    blocks().CreateNewAdder(4, 1);
    blocks().CreateNewAdder(5, 4);
    const int ingre = balls().ballIngre;
    blocks().BreakRollUp(2);
    driver->Frames(2);
    EXPECT_EQ(Field(), (Cells{{{3, 1}, 6}, {{6, 3}, 7}}));
    // The pickup in a broken row is collected, the other moves up with the field.
    EXPECT_EQ(int(balls().ballIngre), ingre + 1);
    ASSERT_EQ(blocks().ActiveAdders().size(), 1u);
    EXPECT_EQ(blocks().ActiveAdders()[0]->mapY, 2);
    EXPECT_EQ(balls().gameState, WAIT);
    // The lifted field is what the record holds.
    const std::string record = Record();
    const auto parsed = UserData::FromJson(record);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->mapBlockGlood[1][3], 6);
    EXPECT_EQ(parsed->mapBlockGlood[3][6], 7);
    EXPECT_EQ(parsed->mapBlockGlood[5][6], 0);
}

TEST_F(PlayPathsTest, RollUpWithNothingDeeperBreaksEverything) {
    Start();
    Blocks({{{0, 1}, 4}, {{2, 2}, 5}});
    blocks().BreakRollUp(2);
    EXPECT_TRUE(Field().empty());
    EXPECT_EQ(balls().gameState, OVER);
}

TEST_F(PlayPathsTest, RandomBreaksTakeDistinctWholeBlocks) {
    const Cells full = {{{0, 1}, 3}, {{1, 1}, 4}, {{2, 2}, 5}, {{3, 2}, 6}, {{4, 3}, 7}, {{5, 3}, 8}, {{6, 4}, 9}, {{0, 5}, 10}};
    auto run = [&](uint64_t seed) {
        Start(seed);
        Blocks(full);
        blocks().BreakBlockRandom(5);
        driver->Frames(1);
        Cells left = Field();
        Stop();
        return left;
    };
    const Cells left = run(7);
    // Five gone whole, the other three untouched.
    ASSERT_EQ(left.size(), 3u);
    for (auto& [at, hp] : left) EXPECT_EQ(full.at(at), hp);
    EXPECT_EQ(run(7), left);  // one seed, one choice
    std::set<Cells> choices;
    for (uint64_t seed : {1, 2, 3, 4, 5, 6}) choices.insert(run(seed));
    EXPECT_GT(choices.size(), 1u);
}

TEST_F(PlayPathsTest, RandomBreaksOfAsManyAsThereAreBreakEverything) {
    Start();
    Blocks({{{0, 1}, 3}, {{1, 2}, 4}});
    blocks().BreakBlockRandom(5);
    EXPECT_TRUE(Field().empty());
    EXPECT_EQ(balls().gameState, OVER);
}

TEST_F(PlayPathsTest, BreakAllTakesTheFieldThenTheNextTurnThenPlay) {
    Start();
    Blocks({{{0, 1}, 3}, {{4, 6}, 40}});
    blocks().CreateNewAdder(2, 3);
    items().CreateNewHolder(2, 5, 4);
    const int ingre = balls().ballIngre;
    const int stage = blocks().stage;
    blocks().BreakBlockAll();
    EXPECT_TRUE(Field().empty());
    EXPECT_TRUE(items().ActiveItems().empty());
    EXPECT_TRUE(blocks().ActiveAdders().empty());
    EXPECT_EQ(int(balls().ballIngre), ingre + 1);
    EXPECT_EQ(balls().gameState, OVER);
    // Half a second later the next wave comes while play still waits; half a second more and
    // the launcher takes aim again.
    driver->Seconds(0.45);
    EXPECT_EQ(int(blocks().stage), stage);
    EXPECT_EQ(balls().gameState, OVER);
    driver->Seconds(0.1);
    EXPECT_EQ(int(blocks().stage), stage + 1);
    EXPECT_FALSE(Field().empty());
    EXPECT_EQ(balls().gameState, OVER);
    driver->Seconds(0.4);
    EXPECT_EQ(balls().gameState, OVER);
    driver->Seconds(0.1);
    EXPECT_EQ(balls().gameState, WAIT);
    // A press while it waited fired nothing.
    EXPECT_TRUE(Fire({360, 1000}));
}

// ---------------------------------------------------------------- a volley cut by a restart

TEST_F(PlayPathsTest, AVolleyCutByARestartIsFiredAgainAlongItsAim) {
    const std::string dir = testing_support::MakeTempDir();
    Start(7, false, dir);
    SetBalls(5);
    DataManager::Instance()->Save_userdata();
    ASSERT_TRUE(Fire({200, 1000}));
    driver->Frames(6);
    const Vec2 aim = balls().forcedPower;
    ASSERT_NE(aim, Vec2{});
    Stop();  // killed mid-volley

    Start(7, false, dir);
    EXPECT_EQ(balls().gameState, SHOOT);
    EXPECT_EQ(balls().forcedPower, aim);
    EXPECT_EQ(int(blocks().stage), 1);
    ASSERT_TRUE(driver->Until([&] { return balls().gameState != SHOOT; }, 3000));
    EXPECT_EQ(balls().gameState, WAIT);
    EXPECT_EQ(int(blocks().stage), 2);
    EXPECT_EQ(balls().downCount, int(balls().ballCount));
    // Landed: nothing left to replay at the next start.
    EXPECT_EQ(Prefs::GetFloat("ShootX", 1), 0.f);
    EXPECT_EQ(Prefs::GetFloat("ShootY", 1), 0.f);
    Stop();
    Start(7, false, dir);
    EXPECT_EQ(balls().gameState, WAIT);
    EXPECT_EQ(int(blocks().stage), 2);
    Stop();
    testing_support::RemoveTree(dir);
}

// ---------------------------------------------------------------- the new-record effect

TEST_F(PlayPathsTest, PassingTheWeekBestShowsTheNewRecordOncePerGame) {
    struct Case {
        const char* what;
        int highscore;
        std::string nick;
        int effects;        // after two waves
        int highscoreAfter;
    };
    const Case cases[] = {
        {"passed", 1, "kim", 1, 3},
        {"first game ever", 0, "kim", 0, 3},
        {"not signed up", 1, "", 0, 1},
        {"still below", 9, "kim", 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        GameServices::I().MyNick = [n = c.nick] { return n; };
        PlayerManager& p = *PlayerManager::Instance();
        p.highscore = c.highscore;
        p.bestBreak = false;
        ASSERT_EQ(int(blocks().stage), 1);
        blocks().CreateWave(1);
        blocks().CreateWave(1);
        EXPECT_EQ(Named("NuRecord"), c.effects);
        EXPECT_EQ(p.highscore, c.highscoreAfter);
        EXPECT_EQ(p.bestBreak, c.highscoreAfter > c.highscore);
        Stop();
    }
}

// ---------------------------------------------------------------- the hit sounds

TEST_F(PlayPathsTest, HitSoundsShareTenPlayersAndTheNearestToItsEndIsTaken) {
    Start();
    BlockManager& m = blocks();
    ASSERT_EQ(m.blockBells.size(), 8u);
    auto playing = [&] {
        int n = 0;
        for (auto& b : m.bellCont) n += b->object().activeSelf();
        return n;
    };
    for (int i = 0; i < 10; ++i) {
        m.RingBell(0);
        driver->Frame();
    }
    ASSERT_EQ(m.bellCont.size(), 10u);
    EXPECT_EQ(playing(), 10);
    // An eleventh takes over the player rung first, with its own sound.
    BellDisableer* oldest = m.bellCont[0].get();
    m.RingBell(20);  // past the last: the highest sound
    EXPECT_EQ(m.bellCont.size(), 10u);
    EXPECT_EQ(oldest->sound->clip, m.blockBells[7]);
    for (size_t i = 1; i < m.bellCont.size(); ++i) EXPECT_EQ(m.bellCont[i]->sound->clip, m.blockBells[0]);
    // Each stops once its sound has played; the pool is reused, never grown.
    float longest = 0;
    for (auto& clip : m.blockBells) longest = std::max(longest, clip->length());
    driver->Seconds(longest + 0.3);
    EXPECT_EQ(playing(), 0);
    m.RingBell(3);
    EXPECT_EQ(playing(), 1);
    EXPECT_EQ(m.bellCont.size(), 10u);
    // With sound effects off nothing plays.
    GameServices::I().SoundEffectsOn = [] { return false; };
    driver->Seconds(longest + 0.3);
    m.RingBell(3);
    EXPECT_EQ(playing(), 0);
}

TEST_F(PlayPathsTest, AHitRingsTheSoundOfTheBlocksStrength) {
    Start();
    Blocks({{{1, 1}, 1}, {{2, 2}, 8}});
    BlockManager& m = blocks();
    m.stage = 8;
    auto rungClip = [&] {
        for (auto& b : m.bellCont)
            if (b->object().activeSelf()) return b->sound->clip;
        return std::shared_ptr<AudioClip>();
    };
    Field();
    BlockHolder* strong = nullptr;
    for (auto* b : m.ActiveBlocks())
        if (b->glood == 8) strong = b;
    ASSERT_TRUE(strong);
    strong->coffee->CollapseSelf(1);  // 7 of 8 left: the seventh sound
    EXPECT_EQ(rungClip(), m.blockBells[6]);
    // A second hit within the sound's pause rings nothing new.
    strong->coffee->CollapseSelf(1);
    int rung = 0;
    for (auto& b : m.bellCont) rung += b->object().activeSelf();
    EXPECT_EQ(rung, 1);
}

// ---------------------------------------------------------------- player values

TEST_F(PlayPathsTest, StoredUpgradesAndWeekBestAreLoadedAtStart) {
    const std::string dir = testing_support::MakeTempDir();
    Stored(dir, {{"PRIVATE_VALUE_up_ball", "3"},
                 {"PRIVATE_VALUE_up_beam_x", "2"},
                 {"PRIVATE_VALUE_up_beam_y", "x"},  // not a number: stays 0
                 {"PRIVATE_VALUE_up_beam_cross", "4"},
                 {"PRIVATE_VALUE_score_week", "40"}});
    Start(7, false, dir);
    PlayerManager& p = *PlayerManager::Instance();
    EXPECT_EQ(p.ballUpgrade, 3);
    EXPECT_EQ(p.beamXUpgrade, 2);
    EXPECT_EQ(p.beamYUpgrade, 0);
    EXPECT_EQ(p.beamCrossUpgrade, 4);
    EXPECT_EQ(p.highscore, 40);
    // A new game: one ball and the upgraded ones.
    EXPECT_EQ(int(balls().ballIngre), 1 + 3);
    EXPECT_EQ(balls().gameState, WAIT);
    Stop();
    testing_support::RemoveTree(dir);
}

TEST_F(PlayPathsTest, StarsAndUpgradesAreSavedForUploadAndComeBackAtTheNextStart) {
    const std::string dir = testing_support::MakeTempDir();
    Stored(dir, {{"PRIVATE_VALUE_gem", "100"}});
    Start(7, false, dir);
    PlayerManager& p = *PlayerManager::Instance();
    Net_ST::I().INVEN_GEM = 100;
    p.AddStar(5);
    driver->Frames(2);
    EXPECT_EQ(StoredText("PRIVATE_VALUE_gem"), "105");
    EXPECT_EQ(GameServices::I().GetGems(), 105);
    p.ballUpgrade = 2;
    p.beamXUpgrade = 1;
    p.beamCrossUpgrade = 3;
    p.UpgradeSave(-75);
    driver->Frames(2);
    EXPECT_EQ(StoredText("PRIVATE_VALUE_gem"), "30");
    EXPECT_EQ(StoredText("PRIVATE_VALUE_up_ball"), "2");
    EXPECT_EQ(StoredText("PRIVATE_VALUE_up_beam_x"), "1");
    EXPECT_EQ(StoredText("PRIVATE_VALUE_up_beam_y"), "0");
    EXPECT_EQ(StoredText("PRIVATE_VALUE_up_beam_cross"), "3");
    // Each waits for its upload, listed once.
    std::set<std::string> pending;
    std::string list = StoredText("PRIVATE_UP_LIST");
    for (size_t at = 0; at <= list.size();) {
        size_t end = list.find(',', at);
        if (end == std::string::npos) end = list.size();
        EXPECT_TRUE(pending.insert(list.substr(at, end - at)).second) << list;
        at = end + 1;
    }
    EXPECT_EQ(pending.erase("death_stage"), 1u);  // the new game's count waits too
    EXPECT_EQ(pending, (std::set<std::string>{"gem", "up_ball", "up_beam_x", "up_beam_y", "up_beam_cross"}));
    Stop();
    Start(7, false, dir);
    EXPECT_EQ(PlayerManager::Instance()->ballUpgrade, 2);
    EXPECT_EQ(PlayerManager::Instance()->beamXUpgrade, 1);
    EXPECT_EQ(PlayerManager::Instance()->beamCrossUpgrade, 3);
    Stop();
    testing_support::RemoveTree(dir);
}

// ---------------------------------------------------------------- the start order

TEST_F(PlayPathsTest, PlayStartsOnlyOnceEverySupportHasHandedOverAndDrawsFromTheSeed) {
    Start(5);
    const Cells normal = Field();
    const int adders = int(blocks().ActiveAdders().size());
    Stop();
    GameServices::Reset();

    EngineOptions o;
    o.seed = 5;
    driver = std::make_unique<testing_support::FrameDriver>(o);
    RegisterGameScene();
    Scenes::BuildNow("Game");
    SceneObject* blocksObject = SceneObject::Find("Blocks");
    ASSERT_TRUE(blocksObject);
    blocksObject->SetActive(false);  // its support has not started
    GameManager* game = SceneObject::FindObjectOfType<GameManager>();
    ASSERT_TRUE(game);
    driver->Frames(10);
    EXPECT_FALSE(game->gameStarted);
    EXPECT_FALSE(BlockManager::Instance() && !BlockManager::Instance()->ActiveBlocks().empty());
    blocksObject->SetActive(true);
    driver->Frames(3);
    EXPECT_TRUE(game->gameStarted);
    EXPECT_EQ(balls().gameState, WAIT);
    EXPECT_EQ(int(blocks().stage), 1);
    // The later start still draws the first wave from the run's seed.
    EXPECT_EQ(Field(), normal);
    EXPECT_EQ(int(blocks().ActiveAdders().size()), adders);
}

}  // namespace

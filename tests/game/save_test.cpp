// The saved game against damage: records that a kill, an old version or a hand edit could leave,
// read through the scrambled store as the game reads them; prices from saved counts of any size.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/resource_manager.hpp"
#include "app/encryption_helper.hpp"
#include "app/g.hpp"
#include "engine/prefs.hpp"
#include "game_fixture.hpp"
#include "support/temp_dir.hpp"

using namespace GlobalDefines;
using testing_support::TempDir;

namespace {

// A whole record of a game at stage 5 with one block, as the game writes it.
nlohmann::ordered_json GoodRecord() {
    UserData d;
    for (auto& row : d.mapBlockGlood) row.assign(7, 0);
    for (auto& row : d.mapBlockKind) row.assign(7, 0);
    d.mapBlockGlood[3][2] = 9;
    d.mapBlockKind[3][2] = 1;
    d.Stage = 5;
    d.BallIngre = 5;
    return nlohmann::ordered_json::parse(d.ToJson());
}

class SaveTest : public GameTest {
protected:
    // Writes the record and the stage through the game's own store, then starts the game on it.
    void StartOn(const std::string& record, const std::string& stage = "5") {
        {
            testing_support::FrameDriver writer{[&] {
                engine::EngineOptions o;
                o.dataDir = dir.path();
                return o;
            }()};
            GameServices::Reset();
            GameServices::I().SaveText("userData", record);
            GameServices::I().SaveText("Stage", stage);
        }
        Start(7, false, dir.path());
    }
    bool RestoredStageFive() { return int(blocks().stage) == 5 && Field().count({2, 3}) == 1; }

    TempDir dir;
};

TEST_F(SaveTest, AGoodRecordWrittenThroughTheStoreIsRestored) {
    StartOn(GoodRecord().dump());
    EXPECT_TRUE(RestoredStageFive());
}

TEST_F(SaveTest, ARecordWithNumbersOutOfRangeStartsANewGame) {
    struct Case {
        const char* member;
        nlohmann::ordered_json value;
    } cases[] = {
        {"BallStartX", 1e39},          // beyond a float
        {"BallStartX", 400.0},         // outside the field
        {"BallStartX", nullptr},       // what a non-finite value once became
        {"Stage", 1e10},               // beyond an int
        {"BallIngre", 2.5},            // not an integer
        {"itemUseCount", {1, 1e12, 0, 0}},
        {"mapBlockGlood4", {0, 0, 3000000000.0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " = " + c.value.dump());
        nlohmann::ordered_json record = GoodRecord();
        record[c.member] = c.value;
        StartOn(record.dump());
        EXPECT_EQ(balls().gameState, WAIT);
        EXPECT_EQ(int(blocks().stage), 1);
        driver.reset();
        engine::Prefs::Close();
        testing_support::RemoveTree(dir.path());
    }
}

TEST_F(SaveTest, NothingNonFiniteIsEverWritten) {
    UserData d = *UserData::FromJson(GoodRecord().dump());
    d.BallStartX = INFINITY;
    const std::optional<UserData> back = UserData::FromJson(d.ToJson());
    ASSERT_TRUE(back) << d.ToJson();
    EXPECT_TRUE(std::isfinite(back->BallStartX));
}

// Saves made before the record had its own writer must read the same: its text is the one the
// JSON library writes for the same members (pretty, four spaces, in declaration order).
TEST(SaveRecordTextTest, IsTheTextOfTheJsonLibrary) {
    auto library = [](const UserData& d) {
        nlohmann::ordered_json j;
        for (int i = 0; i < 9; ++i) j["mapBlockGlood" + std::to_string(i + 1)] = d.mapBlockGlood[i];
        for (int i = 0; i < 9; ++i) j["mapBlockKind" + std::to_string(i + 1)] = d.mapBlockKind[i];
        j["Stage"] = d.Stage;
        j["BallIngre"] = d.BallIngre;
        j["BallStartX"] = std::isfinite(d.BallStartX) ? d.BallStartX : 0.f;
        j["multipleUsed"] = d.multipleUsed;
        j["Star"] = d.Star;
        j["itemUseCount"] = d.itemUseCount;
        j["UpgradeLevel"] = d.UpgradeLevel;
        j["useReattackChance"] = d.useReattackChance;
        j["itemUseAchieve"] = d.itemUseAchieve;
        j["gameOvered"] = d.gameOvered;
        j["bestBreak"] = d.bestBreak;
        j["playGameCount"] = d.playGameCount;
        return j.dump(4);
    };
    UserData empty;  // no rows yet: every array empty
    UserData field;
    for (int y = 0; y < 9; ++y) {
        field.mapBlockGlood[y] = {0, y * 37, INT_MAX, -9, 1000000, 0, y};
        field.mapBlockKind[y] = {1, 0, -3, 6, 2, INT_MIN, 0};
    }
    field.Stage = 1234;
    field.BallIngre = -1;
    field.multipleUsed = field.gameOvered = field.bestBreak = true;
    field.Star = 99999;
    field.itemUseCount = {3, 0, 12};
    field.UpgradeLevel = {7};
    field.useReattackChance = 2;
    field.itemUseAchieve = 40;
    field.playGameCount = 31;
    UserData ragged = field;  // rows of other lengths, as an older or edited record may hold
    ragged.mapBlockGlood[2] = {5};
    ragged.mapBlockKind[8].clear();
    const float starts[] = {0.f, -0.f, 0.1f, -213.37f, 1.f / 3, 1e-7f, 3e38f, 16777216.f, 250.5f, INFINITY, NAN};
    for (const UserData* base : {&empty, &field, &ragged})
        for (float x : starts) {
            UserData d = *base;
            d.BallStartX = x;
            SCOPED_TRACE("BallStartX " + std::to_string(x));
            ASSERT_EQ(d.ToJson(), library(d));
        }
}

TEST_F(SaveTest, TheOlderSaveFileIsDecryptedWhenTheStoreHasNoRecord) {
    {
        testing_support::FrameDriver writer;  // the encryption reads its settings through G
        const std::vector<uint8_t> file = EncryptionHelper::Encrypt(content_format::Wrap(
            ContentSerializer<std::string>::kTypeTag, ContentSerializer<std::string>::ToBytes(GoodRecord().dump())));
        std::ofstream(dir / "SaveData_data.json", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        G::Reset();  // its managers go with this engine
    }
    StartOn("", "5");
    G::Reset();
    EXPECT_TRUE(RestoredStageFive());
}

TEST_F(SaveTest, PricesFromASavedCountMatchPlayingThatManyAndSaturate) {
    Start();
    PlayerManager& p = *PlayerManager::Instance();
    auto restore = [&](std::vector<int> counts) {
        p.GameOver();
        UserData d;
        d.itemUseCount = std::move(counts);
        p.LoadUserdata(d);
    };
    for (int k = 0; k < 4; ++k) {
        p.GameOver();
        std::vector<int> played;
        for (int count = 0; count <= 60; ++count) {
            played.push_back(p.GetItemPrice(k));
            p.UseItem(k);
        }
        for (int count = 0; count <= 60; ++count) {
            std::vector<int> counts(4, 0);
            counts[size_t(k)] = count;
            restore(counts);
            ASSERT_EQ(p.GetItemPrice(k), played[size_t(count)]) << "booster " << k << " after " << count << " uses";
            ASSERT_GT(played[size_t(count)], 0) << "a price never wraps";
        }
        EXPECT_EQ(played.back(), INT_MAX);
    }
    // A count that a loop would take a minute over is read at once, and one more use stays put.
    restore({2000000000, INT_MAX, 0, 1});
    EXPECT_EQ(p.GetItemPrice(0), INT_MAX);
    p.UseItem(1);
    EXPECT_EQ(p.GetItemPrice(1), INT_MAX);
    EXPECT_EQ(p.GetItemPrice(3), 100);
}

}  // namespace

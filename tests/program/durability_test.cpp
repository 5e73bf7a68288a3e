// The program killed (SIGKILL) right after its Nth durable write while it plays scripted turns,
// for many N: every restart must find a whole save, old or new, never a mix, and start cleanly.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "game/data_manager.hpp"
#include "game/game_services.hpp"
#include "net/net_st.hpp"
#include "support/frame_driver.hpp"
#include "support/temp_dir.hpp"

namespace {

using testing_support::ReadAll;
using testing_support::TempDir;

constexpr int kTurns = 6;
constexpr int kFramesPerTurn = 700;
constexpr int kFrames = 20 + kTurns * kFramesPerTurn;

// Aims alternately left and right of the launcher, one volley per turn.
std::string TurnsScript() {
    std::ostringstream out;
    for (int t = 0; t < kTurns; ++t) {
        const int frame = 20 + t * kFramesPerTurn, x = t % 2 ? 510 : 210;
        out << frame << " down 360 600\n" << frame + 1 << " move " << x << " 900\n" << frame + 2 << " up " << x << " 900\n";
    }
    return out.str();
}

struct ProgramRun {
    int status = -1;
    std::string output;
    bool killed() const { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
    bool exitedCleanly() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// Runs the program headless on dataDir; extra holds environment settings for the child only.
ProgramRun RunProgram(const std::string& dataDir, const std::string& input, int frames, std::vector<std::string> extra) {
    TempDir scratch;
    const std::string outFile = scratch / "out.txt";
    ProgramRun run;
    const pid_t child = fork();
    if (child == 0) {
        for (const std::string& setting : extra) putenv(const_cast<char*>(setting.c_str()));
        // Under the address sanitizer the preloaded library comes before its runtime; allow that.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string options = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0";
        setenv("ASAN_OPTIONS", options.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!freopen(outFile.c_str(), "w", stdout) || !freopen(outFile.c_str(), "a", stderr)) _exit(126);
        const std::string framesText = std::to_string(frames);
        std::vector<const char*> argv = {VOLLEY_PROGRAM, "--headless", "--scene", "Game", "--seed", "3",
                                         "--data-dir", dataDir.c_str(), "--frames", framesText.c_str()};
        if (!input.empty()) {
            argv.push_back("--input");
            argv.push_back(input.c_str());
        }
        argv.push_back(nullptr);
        execv(VOLLEY_PROGRAM, const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    waitpid(child, &run.status, 0);
    run.output = ReadAll(outFile);
    return run;
}

// The save as the game reads it, through the scrambled store.
struct Save {
    std::string stage, playingStage, record;
    std::optional<UserData> data;
    bool empty() const { return stage.empty() && playingStage.empty() && record.empty(); }
};

Save ReadSave(const std::string& dataDir) {
    engine::EngineOptions o;
    o.dataDir = dataDir;
    testing_support::FrameDriver reader(o);
    GameServices::Reset();
    Save s;
    s.stage = GameServices::I().LoadText("Stage", "");
    s.playingStage = Net_ST::I().LOADTEXT("PLAYING_STAGE", "");
    s.record = GameServices::I().LoadText("userData", "");
    if (!s.record.empty()) s.data = UserData::FromJson(s.record);
    engine::Prefs::Close();
    return s;
}

class DurabilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(input) << TurnsScript();
        ASSERT_EQ(access(VOLLEY_KILL_AFTER_SYNC_LIB, R_OK), 0) << VOLLEY_KILL_AFTER_SYNC_LIB;
    }
    std::string Preload() const { return std::string("LD_PRELOAD=") + VOLLEY_KILL_AFTER_SYNC_LIB; }

    TempDir dir;
    const std::string input = dir / "turns.txt";
};

TEST_F(DurabilityTest, EveryKillLeavesAWholeSaveAndTheNextStartIsClean) {
    // A run to the end tells how many durable writes the turns make and what a whole save holds.
    const std::string full = dir / "full";
    const ProgramRun reference = RunProgram(full, input, kFrames, {Preload(), "VOLLEY_SYNC_COUNT_FILE=" + (dir / "count")});
    ASSERT_TRUE(reference.exitedCleanly()) << reference.output;
    const long syncs = std::atol(ReadAll(dir / "count").c_str());
    const Save finalSave = ReadSave(full);
    ASSERT_TRUE(finalSave.data) << finalSave.record;
    ASSERT_GE(std::atoi(finalSave.stage.c_str()), kTurns) << "the turns were not played";
    ASSERT_GT(syncs, 10);

    // Every N among the first writes, then spread evenly over the rest.
    std::set<long> kills;
    for (long n = 1; n <= std::min(syncs, 40L); ++n) kills.insert(n);
    for (long n = 40; n <= syncs; n += std::max(1L, syncs / 40)) kills.insert(n);
    std::set<std::string> stagesSeen;
    for (long n : kills) {
        SCOPED_TRACE("killed after durable write " + std::to_string(n) + " of " + std::to_string(syncs));
        const std::string data = dir / ("kill" + std::to_string(n));
        const ProgramRun killed = RunProgram(data, input, kFrames, {Preload(), "VOLLEY_KILL_AFTER_SYNC=" + std::to_string(n)});
        ASSERT_TRUE(killed.killed()) << killed.output;

        const Save save = ReadSave(data);
        if (!save.empty()) {
            // One save is the stage, the field with the player's record, and the stage shown in
            // the menu, all of one turn.
            ASSERT_TRUE(save.data) << "a record that does not read: " << save.record;
            EXPECT_EQ(save.stage, std::to_string(save.data->playGameCount)) << save.record;
            EXPECT_EQ(save.playingStage, save.stage);
            stagesSeen.insert(save.stage);
        }
        // The next start reads it without complaint and plays on from it.
        const ProgramRun restart = RunProgram(data, "", 30, {});
        ASSERT_TRUE(restart.exitedCleanly()) << restart.output;
        EXPECT_EQ(restart.output.find("cannot be read"), std::string::npos) << restart.output;
        if (!save.empty()) {
            EXPECT_EQ(ReadSave(data).stage, save.stage);
        }
        testing_support::RemoveTree(data);
    }
    // The kills fell between turns of every stage, not all before the first save.
    EXPECT_GE(stagesSeen.size(), size_t(kTurns));
}

}  // namespace

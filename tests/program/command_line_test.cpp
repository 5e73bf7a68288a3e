// The program's command line, run as a user runs it: a failure says why and exits non-zero, and
// a headless run with captures or input ends by itself.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/resources.hpp"
#include "engine/world.hpp"
#include "program/process.hpp"
#include "scenes.hpp"
#include "support/temp_dir.hpp"

using namespace program_test;
using testing_support::ReadAll;
using testing_support::TempDir;

namespace {

// Joins the names as "A, B" in the order Names() gives, which must match the program's own text
// exactly. It registers the scenes on each call, so repeated registration must not add a name
// twice.
std::string SceneList() {
    RegisterScenes();
    std::string list;
    for (const std::string& name : engine::Scenes::Names()) list += (list.empty() ? "" : ", ") + name;
    return list;
}

class CommandLineTest : public ::testing::Test {
protected:
    // The program in the test's folder, with its own data folder and, unless env says
    // otherwise, no display at all.
    Result Volley(std::vector<std::string> args, Env env = {}) {
        // The program comes first, then its data folder, then the caller's arguments. The emplace
        // calls below add a variable only if the caller has not set it, so a driver passed in env
        // survives while the others are removed.
        args.insert(args.begin(), {VOLLEY_PROGRAM, "--data-dir", dir / "data"});
        env.emplace("DISPLAY", std::nullopt);
        env.emplace("WAYLAND_DISPLAY", std::nullopt);
        env.emplace("SDL_VIDEODRIVER", std::nullopt);
        return RunToEnd(args, env, dir.path(), std::chrono::seconds(60));
    }
    std::string Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the program is started.
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    std::optional<engine::Image> Png(const std::string& name) {
        std::string bytes = ReadAll(dir / name);
        // An empty read gives no image, so the caller's check fails with a plain message and the
        // decoder never sees zero bytes.
        if (bytes.empty()) return std::nullopt;
        return engine::DecodeImage({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    }
    TempDir dir;
};

TEST_F(CommandLineTest, AFailureSaysWhyAndExitsNonZero) {
    std::filesystem::create_directory(dir / "folder");
    // 300 characters is more than common file systems allow in one name, so the capture passes the
    // folder check and fails only at writing.
    const std::string longName(300, 'a');  // the folder exists, the file cannot be made
    Write("quit.txt", "2 quit\n");
    Write("at0.txt", "0 key Escape\n");
    Write("at9.txt", "9 key Escape\n");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> says;
    } cases[] = {
        {"a capture at frame 0", {"--headless", "--frames", "5", "--capture-at", "0:a.png"}, {"frames count from 1"}},
        {"a capture after the last frame", {"--headless", "--frames", "5", "--capture-at", "6:a.png"},
         {"ends after frame 5"}},
        {"the same with --frames last", {"--headless", "--capture-at", "6:a.png", "--frames", "5"},
         {"ends after frame 5"}},
        {"a capture into a missing folder", {"--headless", "--frames", "5", "--capture-at", "2:missing/a.png"}, {"does not exist"}},
        {"a capture onto a folder", {"--headless", "--frames", "5", "--capture-at", "2:folder"}, {"is a folder"}},
        {"a capture that fails when written", {"--headless", "--frames", "5", "--capture-at", "2:" + longName + ".png"},
         {"could not be written"}},
        {"a run that quits before its capture", {"--headless", "--frames", "100", "--input", "quit.txt", "--capture-at", "50:a.png"},
         {"before the capture of frame 50"}},
        {"an input event at frame 0", {"--headless", "--frames", "5", "--input", "at0.txt"}, {"never delivered"}},
        {"an input event after the last frame", {"--headless", "--frames", "5", "--input", "at9.txt"},
         {"after the run ends at frame 5"}},
        {"--input naming a folder", {"--headless", "--frames", "5", "--input", "folder"}, {"folder is a folder"}},
        {"an unknown scene", {"--headless", "--frames", "5", "--scene", "Nope"},
         {"no scene named 'Nope'; the scenes are: " + SceneList()}},
        {"a window with no display", {"--frames", "5"}, {"no window could be opened", "--headless"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Result r = Volley(c.args);
        EXPECT_TRUE(r.inTime);
        EXPECT_NE(r.exitCode, 0);
        // Every listed text must appear in the error output, in any order; the case with no
        // display also has to mention --headless.
        for (const std::string& text : c.says) EXPECT_NE(r.err.find(text), std::string::npos) << r.err;
        // The cases share one folder, so a picture left by any of them would show up here and in
        // the cases after it.
        EXPECT_FALSE(std::filesystem::exists(dir / "a.png"));
    }
}

TEST_F(CommandLineTest, HelpListsTheScenes) {
    Result r = Volley({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("--scene NAME"), std::string::npos) << r.out;
    // The newline after the list matters: an extra scene at the end of the help line would fail
    // the match, not pass as a longer text.
    EXPECT_NE(r.out.find("one of: " + SceneList() + "\n"), std::string::npos) << r.out;
    // Guards the check above, which an empty list on both sides would also satisfy.
    EXPECT_NE(SceneList().find("Game"), std::string::npos);
}

// Without a window there is nothing to close: such a run must end by itself.
TEST_F(CommandLineTest, AHeadlessRunWithoutFramesEndsAfterItsLastCaptureAndInput) {
    Write("late.txt", "12 move 10 10\n");
    Write("key.txt", "3 key Escape\n");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> shots;
    } cases[] = {
        {"captures", {"--capture-at", "9:b.png", "--capture-at", "4:a.png"}, {"a.png", "b.png"}},
        {"input", {"--input", "late.txt"}, {}},
        {"a capture before the last input", {"--capture-at", "2:a.png", "--input", "key.txt"}, {"a.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No --frames is given, so the run must work out its end from the latest capture or input
        // event. In the first case frame 9 is named before frame 4, and both pictures must exist,
        // so stopping at the last one named would lose b.png. In the third, the input at frame 3
        // comes after the capture at frame 2.
        std::vector<std::string> args = {"--headless", "--scene", "CiScene"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = Volley(args);
        ASSERT_TRUE(r.inTime) << "still running after a minute";
        EXPECT_EQ(r.exitCode, 0) << r.err;
        for (const std::string& shot : c.shots) {
            std::optional<engine::Image> image = Png(shot);
            ASSERT_TRUE(image) << shot;
            EXPECT_EQ(image->width, 720);
            EXPECT_EQ(image->height, 1280);
        }
        // The first and third cases both write a.png, so a leftover could pass for a new picture.
        // Removing a file that was never made is no error: remove just returns false.
        for (const char* shot : {"a.png", "b.png"}) std::filesystem::remove(dir / shot);
    }
}

// SDL falls back to a hidden driver only when none is named; one named on purpose is used.
TEST_F(CommandLineTest, AWindowOnAVideoDriverNamedOnPurposeRuns) {
    // There is no --headless here, so the run takes the window path with the display variables
    // still unset. The capture at frame 2 falls inside the 3 frames and shows that drawing works
    // there.
    Result r = Volley({"--frames", "3", "--capture-at", "2:w.png"}, {{"SDL_VIDEODRIVER", "offscreen"}});
    ASSERT_TRUE(r.inTime);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Png("w.png"));
}

}  // namespace

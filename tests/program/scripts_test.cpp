// scripts/play and scripts/build on a fresh clone: the configure and the build show their
// progress (on stderr for play, so the program's own output stays apart), without the lines that
// every build repeats, and a failed build stops play. The real scripts run in a copy of the
// scripts folder, with cmake and the program replaced by stand-ins.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "program/process.hpp"
#include "support/temp_dir.hpp"

using namespace program_test;
using testing_support::ReadAll;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

constexpr const char* kCmake = R"(#!/bin/sh
echo "$*" >> cmake-calls.txt
case "$1" in
  --preset)
    echo "-- Configuring done"
    mkdir -p build/debug && : > build/debug/CMakeCache.txt && : > build/debug/Makefile ;;
  --build)
    echo "[ 40%] Building CXX object src/CMakeFiles/volley.dir/main.cpp.o"
    echo "Consolidate compiler generated dependencies of target engine"
    echo "[ 90%] Built target engine"
    if [ -n "$BROKEN" ]; then echo "main.cpp:1:1: error: broken" >&2; exit 2; fi
    echo "[100%] Linking CXX executable volley" ;;
esac
)";

class ScriptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root / "scripts");
        fs::create_directories(root / "bin");
        fs::create_directories(root / "build/debug/src");
        for (const char* script : {"build", "play"})
            fs::copy_file(fs::path(VOLLEY_SOURCE_DIR) / "scripts" / script, fs::path(root.path()) / "scripts" / script);
        Executable("scripts/setup", "#!/bin/sh\n");
        Executable("bin/cmake", kCmake);
        Executable("build/debug/src/volley", "#!/bin/sh\necho \"volley ran with: $*\"\n");
    }
    void Executable(const std::string& path, const std::string& text) {
        std::ofstream(root / path) << text;
        fs::permissions(root / path, fs::perms::owner_all, fs::perm_options::add);
    }
    Result Play(Env env = {}) {
        env.emplace("PATH", root / "bin" + ":" + std::getenv("PATH"));
        return RunToEnd({root / "scripts/play", "--help"}, env, root.path(), std::chrono::seconds(60));
    }
    TempDir root;
};

TEST_F(ScriptsTest, TheFirstPlayShowsTheConfigureAndTheBuildOnStderr) {
    Result first = Play();
    ASSERT_TRUE(first.inTime);
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, "volley ran with: --help\n");
    for (const char* shown : {"build: configuring build/debug", "-- Configuring done", "Building CXX object",
                              "Linking CXX executable volley"})
        EXPECT_NE(first.err.find(shown), std::string::npos) << shown << " in:\n" << first.err;
    for (const char* hidden : {"Built target", "Consolidate compiler"})
        EXPECT_EQ(first.err.find(hidden), std::string::npos) << hidden << " in:\n" << first.err;
    std::string calls = ReadAll(root / "cmake-calls.txt");
    EXPECT_EQ(calls.find("--preset debug"), 0u) << calls;
    EXPECT_NE(calls.find("--build --preset debug"), std::string::npos) << calls;
    EXPECT_NE(calls.find("--target volley"), std::string::npos) << calls;

    // Configured once: the next play only builds.
    Result second = Play();
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.err.find("configuring"), std::string::npos) << second.err;
    EXPECT_NE(second.err.find("Linking CXX executable volley"), std::string::npos) << second.err;
}

TEST_F(ScriptsTest, AConfigureThatFailedIsRunAgain) {
    // A package missing at the first configure leaves a cache but no build files.
    fs::create_directories(root / "build/debug");
    std::ofstream(root / "build/debug/CMakeCache.txt") << "";
    Result r = Play();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("build: configuring build/debug"), std::string::npos) << r.err;
}

TEST_F(ScriptsTest, AFailedBuildStopsPlayWithTheCompilersWords) {
    Result r = Play({{"BROKEN", "1"}});
    ASSERT_TRUE(r.inTime);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("error: broken"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("volley ran"), std::string::npos) << r.out;
}

}  // namespace

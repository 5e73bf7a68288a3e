/*
 * Checks a key-value store kept in prefs.sqlite, through its static calls: what it holds after
 * being closed and opened again, what it does with a damaged file, what survives SIGKILL and how
 * transactions group writes. The store is process-wide state, so the tests open it on a temporary
 * folder of their own and close it when done. The kill tests write in a forked child that reports
 * its progress over a pipe; the parent kills it, waits for it and only then opens the same folder
 * to read what was kept.
 */
#include "engine/prefs.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>

#include "engine/log.hpp"
#include "engine/resources.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::Prefs;
using testing_support::ReadAll;
using testing_support::TempDir;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Prefs::Open(dir.path())); }
    void TearDown() override { Prefs::Close(); }
    // Closing first makes the later reads come from the file, not from state held by the open
    // store. A failed ASSERT here returns only from this helper; the test body goes on.
    void Reopen() {
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(dir.path()));
    }

    TempDir dir;
};

TEST_F(PrefsTest, TypedValuesSurviveReopen) {
    const std::string korean = "\xEB\xB3\xBC \xED\x95\x9C\xEA\xB8\x80";
    // The explicit length 3 keeps the zero byte: built from the literal alone, the string would
    // end at it and hold just "a".
    const std::string withNul("a\0b", 3);
    Prefs::SetString("name", korean);
    Prefs::SetString("nul", withNul);
    Prefs::SetString("empty", "");
    Prefs::SetInt("min", INT_MIN);
    Prefs::SetInt("max", INT_MAX);
    // 0.1f has no exact binary form and is compared with EXPECT_EQ below, so a trip through
    // rounded text could fail the test.
    Prefs::SetFloat("tenth", 0.1f);
    Prefs::SetInt("overwritten", 1);
    Prefs::SetInt("overwritten", 2);
    Prefs::Save();
    Reopen();

    EXPECT_EQ(Prefs::GetString("name"), korean);
    EXPECT_EQ(Prefs::GetString("nul"), withNul);
    EXPECT_EQ(Prefs::GetString("empty", "default"), "");
    EXPECT_EQ(Prefs::GetInt("min"), INT_MIN);
    EXPECT_EQ(Prefs::GetInt("max"), INT_MAX);
    EXPECT_EQ(Prefs::GetFloat("tenth"), 0.1f);
    EXPECT_EQ(Prefs::GetInt("overwritten"), 2);
}

TEST_F(PrefsTest, ReadingAnotherTypeOrAMissingKeyGivesTheDefault) {
    Prefs::SetInt("int", 7);
    Prefs::SetFloat("float", 2.5f);
    Prefs::SetString("string", "12");
    // The last write decides the type.
    Prefs::SetFloat("retyped", 1.5f);
    Prefs::SetString("retyped", "text");

    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
    } cases[] = {
        {"int", 7, -1.f, "-"},
        {"float", -1, 2.5f, "-"},
        {"string", -1, -1.f, "12"},
        {"retyped", -1, -1.f, "text"},
        {"missing", -1, -1.f, "-"},
    };
    // Each key is read through all three getters. The defaults -1, -1.f and "-" are not among the
    // stored values, so a conversion would show: the string "12" must give -1 as an int, not 12.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Prefs::GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(Prefs::GetFloat(c.key, -1.f), c.asFloat);
        EXPECT_EQ(Prefs::GetString(c.key, "-"), c.asString);
    }
}

TEST_F(PrefsTest, HasKeyDeleteKeyAndDeleteAllAreDurable) {
    Prefs::SetInt("a", 1);
    Prefs::SetString("b", "2");
    Prefs::SetFloat("c", 3.f);
    EXPECT_TRUE(Prefs::HasKey("a"));
    EXPECT_FALSE(Prefs::HasKey("z"));

    Prefs::DeleteKey("a");
    // Deleting a key that was never set must leave the others alone. No Save comes before the
    // reopen, so the deletes must last without it.
    Prefs::DeleteKey("z");
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_TRUE(Prefs::HasKey("b"));
    EXPECT_TRUE(Prefs::HasKey("c"));

    Prefs::DeleteAll();
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_FALSE(Prefs::HasKey("c"));
    Prefs::SetInt("after", 4);
    EXPECT_EQ(Prefs::GetInt("after"), 4);
}

class PrefsLazyOpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A store left open by an earlier test would take the writes, so it is closed before the
        // data folder is pointed at this test's own path.
        Prefs::Close();
        engine::Paths::SetDataDir(dir / "data");
    }
    void TearDown() override {
        Prefs::Close();
        engine::Paths::SetDataDir("");
    }

    TempDir dir;
};

TEST_F(PrefsLazyOpenTest, CallsBeforeOpenUseTheDataFolder) {
    Prefs::SetInt("lazy", 5);
    Prefs::Close();
    EXPECT_TRUE(fs::is_regular_file(dir / "data/prefs.sqlite"));
    ASSERT_TRUE(Prefs::Open(dir / "data"));
    EXPECT_EQ(Prefs::GetInt("lazy"), 5);
}

// Fills a real store, then overwrites its middle pages, as a bad sector or a stray write would.
void DamagePages(const std::string& dir) {
    Prefs::Open(dir);
    // 300 values of 200 bytes make 60,000 bytes, so the file is far longer than the 8192 bytes
    // subtracted below; with a shorter one that unsigned subtraction would wrap.
    for (int i = 0; i < 300; ++i) Prefs::SetString("key" + std::to_string(i), std::string(200, 'x'));
    Prefs::Close();
    const std::string file = dir + "/prefs.sqlite";
    // Opening with in as well as out keeps the contents; out alone would truncate the file. The
    // junk stops 4096 bytes short of the end and spares the first 4096, so the SQLite header stays
    // whole and the file still looks like a database.
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(4096);
    std::string junk(fs::file_size(file) - 8192, '\xA5');
    out.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

TEST(PrefsCorruptFileTest, ADamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::function<void(const std::string& dir)> damage;
        bool movedAside;
    } cases[] = {
        {"text instead of a database",
         [](const std::string& dir) {
             std::ofstream(dir + "/prefs.sqlite") << std::string(5000, 'q');
         },
         true},
        {"damaged pages", DamagePages, true},
        {"a folder in its place", [](const std::string& dir) { fs::create_directories(dir + "/prefs.sqlite/x"); },
         true},
        // SQLite treats an empty file as an empty database: nothing to move aside.
        {"empty file", [](const std::string& dir) { std::ofstream(dir + "/prefs.sqlite"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.damage(dir.path());
        const bool wasFolder = fs::is_directory(dir / "prefs.sqlite");
        // The bytes are kept before Open runs, to compare with the file moved aside. A folder has
        // none to read, so for it the contents are not compared.
        const std::string before = wasFolder ? "" : ReadAll(dir / "prefs.sqlite");

        LogCapture log;
        EXPECT_TRUE(Prefs::Open(dir.path()));
        EXPECT_EQ(log.Contains("moved the damaged store"), c.movedAside);
        EXPECT_EQ(fs::exists(dir / "prefs.sqlite.corrupt"), c.movedAside);
        if (c.movedAside && !wasFolder) {
            EXPECT_EQ(ReadAll(dir / "prefs.sqlite.corrupt"), before);
        }

        EXPECT_FALSE(Prefs::HasKey("key1"));
        Prefs::SetInt("fresh", 9);
        Prefs::Close();
        // From here the log must stay empty: the second open finds the fresh store and has nothing
        // to repair. The message with front() is evaluated only if the check fails, when there is
        // a line to show.
        log.Clear();
        ASSERT_TRUE(Prefs::Open(dir.path()));
        EXPECT_EQ(Prefs::GetInt("fresh"), 9);
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        Prefs::Close();
    }
}

// Runs write(reportFd) in a child, which reports 0, 1, 2, ... on the pipe as its writes return,
// and kills it with SIGKILL after killAfter reports. Returns how many came, or -1 when the child
// was not killed or a report came out of order.
int ReportsBeforeKill(const std::function<void(int reportFd)>& write, int killAfter) {
    Prefs::Close();  // no connection may cross the fork
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        close(fds[0]);
        // Here write is the function passed in, not the POSIX call. If it returned, _exit would
        // end the child without the test framework's cleanup, and the parent would see an exit
        // instead of a signal and return -1.
        write(fds[1]);
        _exit(4);
    }
    // While the parent held a write end, its read loop would never see the end of the pipe after
    // the child's death.
    close(fds[1]);
    int reported = 0;
    bool inOrder = true;
    // Reports already in the pipe when the kill goes out are still read and counted, so the result
    // can exceed killAfter. The equality test sends the signal just once.
    for (int index; read(fds[0], &index, sizeof index) == sizeof index;) {
        inOrder = inOrder && index == reported;
        if (++reported == killAfter) kill(child, SIGKILL);
    }
    close(fds[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL || !inOrder)
        return -1;
    return reported;
}

// The child writes values one by one, reporting each index on the pipe after the call returns,
// until the parent kills it.
[[noreturn]] void WriteUntilKilled(const std::string& dir, int reportFd) {
    if (!Prefs::Open(dir)) _exit(2);
    for (int i = 0;; ++i) {
        const std::string key = "k" + std::to_string(i);
        switch (i % 3) {
            case 0: Prefs::SetInt(key, i); break;
            case 1: Prefs::SetFloat(key, i + 0.5f); break;
            default: Prefs::SetString(key, "v" + std::to_string(i)); break;
        }
        if (write(reportFd, &i, sizeof i) != sizeof i) _exit(3);
    }
}

TEST(PrefsKillTest, EveryWriteReportedBeforeSigkillIsThere) {
    constexpr int kKillAfter = 60;
    TempDir dir;
    const int reported = ReportsBeforeKill([&](int fd) { WriteUntilKilled(dir.path(), fd); }, kKillAfter);
    ASSERT_GE(reported, kKillAfter);

    // A write cut off by the kill leaves a journal, which is rolled back, not taken for damage.
    LogCapture log;
    ASSERT_TRUE(Prefs::Open(dir.path()));
    EXPECT_FALSE(log.Contains("Prefs:"));
    for (int i = 0; i < reported; ++i) {
        const std::string key = "k" + std::to_string(i);
        SCOPED_TRACE(key);
        switch (i % 3) {
            case 0: EXPECT_EQ(Prefs::GetInt(key, -1), i); break;
            case 1: EXPECT_EQ(Prefs::GetFloat(key, -1.f), i + 0.5f); break;
            default: EXPECT_EQ(Prefs::GetString(key), "v" + std::to_string(i)); break;
        }
    }
    Prefs::Close();
}

TEST_F(PrefsTest, ATransactionCommitsOnceAtItsOutermostEnd) {
    const long before = Prefs::DurableCommits();
    {
        Prefs::Transaction outer;
        Prefs::SetInt("a", 1);
        {
            Prefs::Transaction inner;  // joins the outer one
            Prefs::SetString("b", "2");
        }
        EXPECT_EQ(Prefs::DurableCommits(), before);
        // Reads inside see the writes so far.
        EXPECT_EQ(Prefs::GetString("b"), "2");
        Prefs::DeleteKey("gone");
    }
    EXPECT_EQ(Prefs::DurableCommits(), before + 1);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    EXPECT_EQ(Prefs::GetString("b"), "2");
    // Outside a transaction every write is its own commit again.
    Prefs::SetInt("c", 3);
    EXPECT_EQ(Prefs::DurableCommits(), before + 2);
}

TEST_F(PrefsTest, AnExceptionThroughAnyLevelRollsTheWholeTransactionBack) {
    Prefs::SetInt("kept", 1);
    try {
        Prefs::Transaction outer;
        Prefs::SetInt("kept", 2);
        Prefs::SetInt("new", 2);
        try {
            Prefs::Transaction inner;
            Prefs::SetInt("inner", 3);
            throw std::runtime_error("save failed");
        } catch (const std::runtime_error&) {
        }
        // The inner exception was caught inside the outer scope, so outer ends normally. The
        // failure still dooms the whole group, including this write made after it: "kept" goes
        // back to 1, not 2.
        Prefs::SetInt("after", 4);
    } catch (...) {
        FAIL() << "nothing reaches here";
    }
    Reopen();
    EXPECT_EQ(Prefs::GetInt("kept"), 1);
    for (const char* key : {"new", "inner", "after"}) EXPECT_FALSE(Prefs::HasKey(key)) << key;
}

// Writes batches of ten keys, each batch one transaction, reporting each batch once committed.
[[noreturn]] void WriteBatchesUntilKilled(const std::string& dir, int reportFd) {
    Prefs::Open(dir);
    for (int batch = 0;; ++batch) {
        {
            Prefs::Transaction transaction;
            // All ten keys get the same number, so a transaction cut in half would show as a mix
            // of two batches.
            for (int i = 0; i < 10; ++i) Prefs::SetInt("k" + std::to_string(i), batch);
        }
        if (write(reportFd, &batch, sizeof batch) != sizeof batch) _exit(3);
    }
}

TEST(PrefsKillTest, AKillNeverSplitsATransaction) {
    constexpr int kKillAfter = 40;
    TempDir dir;
    ASSERT_GE(ReportsBeforeKill([&](int fd) { WriteBatchesUntilKilled(dir.path(), fd); }, kKillAfter), kKillAfter);

    ASSERT_TRUE(Prefs::Open(dir.path()));
    const int batch = Prefs::GetInt("k0", -1);
    // The last reported batch is there, or the one after it that the kill may have caught.
    EXPECT_GE(batch, kKillAfter - 1);
    for (int i = 1; i < 10; ++i) EXPECT_EQ(Prefs::GetInt("k" + std::to_string(i), -1), batch) << i;
    Prefs::Close();
}

}  // namespace

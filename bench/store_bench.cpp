// The scrambled local store against the bare preference store it lies on.
//
// BM_BarePrefsRead / BM_BarePrefsWrite read and write one value of the engine's preference store
// directly; BM_LOADTEXT / BM_SAVETEXT do the same through the store (scrambled name and value,
// Base64, the device check and, for a save, the key list). Each store figure reports its bare
// counterpart of the same run as the ratio counter "x_bare". Every write is committed to disk, so
// the writes measure the disk as much as the code: BM_SAVETEXT therefore pairs each save with a
// bare write of another key in the same loop, timed one by one, so that both see the same disk
// (loops timed apart drift with it). BM_SAVETEXT_Record does the same with a whole saved game.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/prefs.hpp"
#include "engine/resources.hpp"
#include "net/net_st.hpp"

namespace {

const std::string kValue = "{\"stage\":12,\"balls\":37,\"blocks\":[3,0,5,8,0,0,2]}";
const std::string kKey = "userData";

double g_bareRead = 0;

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A fresh store in its own folder for each benchmark.
struct Store {
    Store() {
        std::string pattern = (std::filesystem::temp_directory_path() / "volley-store-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        engine::Paths::SetDataDir(dir);
        engine::Prefs::Open(dir);
        Net_ST::Reset();
    }
    ~Store() {
        engine::Prefs::Close();
        Net_ST::Reset();
        engine::Paths::SetDataDir("");
        std::filesystem::remove_all(dir);
    }
    std::string dir;
};

template <class Body> double PerIteration(benchmark::State& state, Body body) {
    const double begin = Seconds();
    for (auto _ : state) body();
    return (Seconds() - begin) / double(state.iterations());
}

// Runs reference then measured in each iteration, each timed on its own, so that both see the
// same disk; reports both in microseconds as refName and name, and their ratio as ratioName.
template <class Reference, class Measured>
void Paired(benchmark::State& state, Reference reference, Measured measured, const std::string& refName,
            const std::string& name, const std::string& ratioName) {
    double refTime = 0, time = 0;
    for (auto _ : state) {
        const double t0 = Seconds();
        reference();
        const double t1 = Seconds();
        measured();
        time += Seconds() - t1;
        refTime += t1 - t0;
    }
    const double n = double(state.iterations());
    state.counters[refName] = refTime / n * 1e6;
    state.counters[name] = time / n * 1e6;
    if (refTime > 0) state.counters[ratioName] = time / refTime;
}

void BM_BarePrefsRead(benchmark::State& state) {
    Store store;
    engine::Prefs::SetString(kKey, kValue);
    g_bareRead = PerIteration(state, [] { benchmark::DoNotOptimize(engine::Prefs::GetString(kKey)); });
}
BENCHMARK(BM_BarePrefsRead);

void BM_LOADTEXT(benchmark::State& state) {
    Store store;
    Net_ST::I().SAVETEXT(kKey, kValue);
    const double t = PerIteration(state, [] { benchmark::DoNotOptimize(Net_ST::I().LOADTEXT(kKey, "")); });
    if (g_bareRead > 0) state.counters["x_bare"] = t / g_bareRead;
}
BENCHMARK(BM_LOADTEXT);

void BM_BarePrefsWrite(benchmark::State& state) {
    Store store;
    PerIteration(state, [] { engine::Prefs::SetString(kKey, kValue); });
}
BENCHMARK(BM_BarePrefsWrite);

// The key is already listed, as for every save after a key's first: one extra read of the list.
void BM_SAVETEXT(benchmark::State& state) {
    Store store;
    Net_ST::I().SAVETEXT(kKey, kValue);
    engine::Prefs::SetString("bare" + kKey, kValue);
    Paired(
        state, [] { engine::Prefs::SetString("bare" + kKey, kValue); }, [] { Net_ST::I().SAVETEXT(kKey, kValue); },
        "bare_us", "save_us", "x_bare");
}
BENCHMARK(BM_SAVETEXT);

// The saved game as every turn writes it twice: about 1.7 KB of pretty JSON, nine rows of seven
// cells twice over and the scalars, against a bare write of the same text.
std::string RecordLike() {
    std::string text = "{";
    for (const char* name : {"mapBlockGlood", "mapBlockKind"})
        for (int row = 1; row <= 9; ++row) {
            text += "\n    \"" + std::string(name) + std::to_string(row) + "\": [";
            for (int cell = 0; cell < 7; ++cell) text += (cell ? ",\n        " : "\n        ") + std::to_string(row * cell % 13);
            text += "\n    ],";
        }
    text += "\n    \"Stage\": 37,\n    \"BallIngre\": 41,\n    \"BallStartX\": -1.25,\n    \"playGameCount\": 3\n}";
    return text;
}

void BM_SAVETEXT_Record(benchmark::State& state) {
    Store store;
    const std::string record = RecordLike();
    Net_ST::I().SAVETEXT(kKey, record);
    engine::Prefs::SetString("bare" + kKey, record);
    Paired(
        state, [&] { engine::Prefs::SetString("bare" + kKey, record); }, [&] { Net_ST::I().SAVETEXT(kKey, record); },
        "bare_us", "save_us", "x_bare");
    state.counters["bytes"] = double(record.size());
}
BENCHMARK(BM_SAVETEXT_Record);

// The store's write-ahead log beside the rollback journal it replaced: one committed write of the
// same row to a bare SQLite file in each mode, both synced in full, paired in one loop.
// Counter wal_x_journal: the write-ahead commit's wall time over the journal's.
struct BareFile {
    explicit BareFile(const std::string& dir, const char* mode) {
        sqlite3_open((dir + "/" + mode + ".sqlite").c_str(), &db);
        const std::string setup = std::string("PRAGMA journal_mode=") + mode +
                                  "; PRAGMA synchronous=FULL; CREATE TABLE t(k TEXT PRIMARY KEY, v TEXT);";
        sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO t VALUES(?1, ?2)", -1, &write, nullptr);
    }
    ~BareFile() {
        sqlite3_finalize(write);
        sqlite3_close(db);
    }
    void Write() {
        sqlite3_bind_text(write, 1, kKey.data(), int(kKey.size()), SQLITE_STATIC);
        sqlite3_bind_text(write, 2, kValue.data(), int(kValue.size()), SQLITE_STATIC);
        sqlite3_step(write);
        sqlite3_reset(write);
    }
    sqlite3* db = nullptr;
    sqlite3_stmt* write = nullptr;
};

void BM_JournalBesideWal(benchmark::State& state) {
    Store store;
    BareFile journal(store.dir, "DELETE"), wal(store.dir, "WAL");
    Paired(
        state, [&] { journal.Write(); }, [&] { wal.Write(); }, "journal_us", "wal_us", "wal_x_journal");
}
BENCHMARK(BM_JournalBesideWal);

}  // namespace

BENCHMARK_MAIN();

// Translation against a plain scan of the table's first column.
//
// BM_Trans translates texts of a "lang" table of range(0) rows through STM (line breaks made
// CR LF, looked up in the column's index, the cell read and its Arabic runs reversed);
// BM_ScanColumn finds the same texts by comparing column 0 of every row from the top, as a
// translation without an index would. Both cycle through every row's key, so the scan reads half
// the table on average. Each BM_Trans reports the scan of the same size in the same run as the
// ratio counter "x_scan"; a table ten times larger leaves BM_Trans nearly where it was.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/resources.hpp"
#include "ui/csv.hpp"
#include "ui/stm.hpp"

namespace {

std::map<int64_t, double> g_scan;

double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

std::string Key(int row) { return "번역할 문장 " + std::to_string(row) + "\r\n둘째 줄"; }

// A "lang" table of the given rows (header included) in its own assets folder.
struct LangTable {
    explicit LangTable(int rows) {
        std::string pattern = (std::filesystem::temp_directory_path() / "volley-ui-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        std::filesystem::create_directories(dir + "/StreamingAssets/table");
        std::string text = "KO,EN,JA,ZH_CN,ZH_TW,PT,ES,DE,RU,AR,FR,ID,IT,VI,HI,TH\r\n";
        for (int r = 1; r < rows; ++r) {
            text += "\"" + Key(r) + "\"";
            for (int c = 1; c < 16; ++c) text += ",\"text " + std::to_string(r) + " in " + std::to_string(c) + "\"";
            text += "\r\n";
        }
        std::ofstream(dir + "/StreamingAssets/table/lang.u8csv", std::ios::binary) << text;
        engine::Paths::SetAssetsDir(dir);
        table = ui::ParseCsv(text);
        for (int r = 1; r < rows; ++r) keys.push_back(Key(r));
    }
    ~LangTable() {
        engine::Paths::SetAssetsDir("");
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    ui::CsvTable table;
    std::vector<std::string> keys;
};

void BM_ScanColumn(benchmark::State& state) {
    LangTable lang(int(state.range(0)));
    size_t i = 0;
    const double begin = Seconds();
    for (auto _ : state) {
        const std::string& key = lang.keys[i++ % lang.keys.size()];
        int found = -1;
        for (size_t r = 0; r < lang.table.size(); ++r)
            if (lang.table[r][0] == key) {
                found = int(r);
                break;
            }
        benchmark::DoNotOptimize(lang.table[size_t(found)][1]);
    }
    g_scan[state.range(0)] = (Seconds() - begin) / double(state.iterations());
}
BENCHMARK(BM_ScanColumn)->Arg(200)->Arg(2000);

void BM_Trans(benchmark::State& state) {
    LangTable lang(int(state.range(0)));
    STM::Reset();
    STM::I().SetLang_X(1);
    STM::I().Trans(lang.keys[0]);  // the table is read once, before the timing
    size_t i = 0;
    const double begin = Seconds();
    for (auto _ : state) benchmark::DoNotOptimize(STM::I().Trans(lang.keys[i++ % lang.keys.size()]));
    const double t = (Seconds() - begin) / double(state.iterations());
    if (g_scan.count(state.range(0))) state.counters["x_scan"] = t / g_scan[state.range(0)];
    STM::Reset();
}
BENCHMARK(BM_Trans)->Arg(200)->Arg(2000);

}  // namespace

BENCHMARK_MAIN();

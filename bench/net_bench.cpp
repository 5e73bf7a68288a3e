// The server client's text handling against bare references over the same bytes:
//   - tokenizing replies with MSG_paser (quoting rules, a cursor per reply) beside a bare split
//     of the same text on '|';
//   - framing received bytes into lines with the transport's LineFramer (in the 128-byte
//     receives the transport makes, lines kept as strings) beside a bare framer that does the
//     same work with the least code: memchr per receive, a carried partial line, each line kept
//     as a string. A scan that only counts NULs is kept for scale ("x_nul_scan"); no framer can
//     match it, as it keeps nothing.
// Each reference runs first; the measured one then reports its time per iteration as a ratio
// to it in the counter "x_bare".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "net/msg_paser.hpp"
#include "net/net_socket.hpp"

namespace {

double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Replies shaped like the real ones: a mail page of 20 mails of seven fields, a login reply,
// a value list and a short answer.
std::vector<std::string> Replies() {
    std::string mail = "m_l|12345";
    for (int i = 0; i < 20; ++i) {
        mail += '|';
        mail += std::to_string(1000 + i);
        mail += "|운영자|주간 랭킹 보상|축하합니다! 보상을 받으세요|gem:30|20240101|0";
    }
    return {mail, "login|23456|77|someone|||닉네임|kr|120|3400|5:0:5:5:0:5|0|3|2", "ge|3456|3|0|1|0|900|17",
            "se|4567|ok"};
}

std::string Stream() {
    std::string s;
    for (int round = 0; round < 8; ++round)
        for (const auto& r : Replies()) s += r + std::string(1, '\0');
    return s;
}

double g_bareSplit = 0, g_bareScan = 0, g_bareFraming = 0;

void BM_BareSplit(benchmark::State& state) {
    const auto replies = Replies();
    size_t bytes = 0;
    const double begin = Seconds();
    for (auto _ : state) {
        for (const auto& r : replies) {
            std::vector<std::string> fields;
            size_t from = 0;
            for (size_t at; (at = r.find('|', from)) != std::string::npos; from = at + 1) fields.push_back(r.substr(from, at - from));
            fields.push_back(r.substr(from));
            benchmark::DoNotOptimize(fields.data());
            bytes += r.size();
        }
    }
    g_bareSplit = (Seconds() - begin) / double(state.iterations());
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_BareSplit);

void BM_MsgPaser(benchmark::State& state) {
    const auto replies = Replies();
    size_t bytes = 0;
    const double begin = Seconds();
    for (auto _ : state) {
        for (const auto& r : replies) {
            MSG_paser p(r, 0);
            std::vector<std::string> fields;
            while (p.seek_old != -1 && p.seek_old <= int(p.Text.size())) fields.push_back(p.NextToken());
            benchmark::DoNotOptimize(fields.data());
            bytes += r.size();
        }
    }
    const double perIteration = (Seconds() - begin) / double(state.iterations());
    if (g_bareSplit > 0) state.counters["x_bare"] = perIteration / g_bareSplit;
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_MsgPaser);

void BM_BareNulScan(benchmark::State& state) {
    const std::string stream = Stream();
    const double begin = Seconds();
    for (auto _ : state) {
        size_t lines = 0;
        for (size_t at = 0; at < stream.size(); at += 128) {
            const size_t n = std::min<size_t>(128, stream.size() - at);
            const char* p = stream.data() + at;
            const char* end = p + n;
            while (const void* nul = std::memchr(p, 0, size_t(end - p))) {
                ++lines;
                p = static_cast<const char*>(nul) + 1;
            }
        }
        benchmark::DoNotOptimize(lines);
    }
    g_bareScan = (Seconds() - begin) / double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
}
BENCHMARK(BM_BareNulScan);

void BM_BareFraming(benchmark::State& state) {
    const std::string stream = Stream();
    std::vector<std::string> lines;
    std::string carry;
    const double begin = Seconds();
    for (auto _ : state) {
        lines.clear();
        carry.clear();
        for (size_t at = 0; at < stream.size(); at += 128) {
            const char* p = stream.data() + at;
            const char* end = p + std::min<size_t>(128, stream.size() - at);
            while (const void* nul = std::memchr(p, 0, size_t(end - p))) {
                const char* stop = static_cast<const char*>(nul);
                if (carry.empty()) {
                    lines.emplace_back(p, stop);
                } else {
                    carry.append(p, stop);
                    lines.push_back(carry);
                    carry.clear();
                }
                p = stop + 1;
            }
            carry.append(p, end);
        }
        benchmark::DoNotOptimize(lines.data());
    }
    g_bareFraming = (Seconds() - begin) / double(state.iterations());
    state.counters["lines"] = double(lines.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
}
BENCHMARK(BM_BareFraming);

void BM_LineFramer(benchmark::State& state) {
    const std::string stream = Stream();
    const auto* bytes = reinterpret_cast<const uint8_t*>(stream.data());
    std::vector<std::string> lines;
    const double begin = Seconds();
    for (auto _ : state) {
        net::LineFramer framer;
        lines.clear();
        for (size_t at = 0; at < stream.size(); at += 128)
            framer.Append({bytes + at, std::min<size_t>(128, stream.size() - at)}, lines);
        benchmark::DoNotOptimize(lines.data());
    }
    const double perIteration = (Seconds() - begin) / double(state.iterations());
    if (g_bareFraming > 0) state.counters["x_bare"] = perIteration / g_bareFraming;
    if (g_bareScan > 0) state.counters["x_nul_scan"] = perIteration / g_bareScan;
    state.counters["lines"] = double(lines.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
}
BENCHMARK(BM_LineFramer);

}  // namespace

BENCHMARK_MAIN();

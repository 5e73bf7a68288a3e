/*
 * Sends each logged line to stderr and to the registered sinks, all through Log::Write. One mutex
 * guards the sink list, the id counter and the console level. LogCapture is such a sink: it
 * collects lines from its construction until its destructor removes it.
 */
#include "engine/log.hpp"

#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    LogLevel consoleLevel = LogLevel::Info;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "[warn] ";
        case LogLevel::Error: return "[error] ";
        default: return "";
    }
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    // Copy the sinks so that a sink may log or remove itself without deadlock.
    std::vector<std::pair<int, Sink>> sinks;
    LogLevel consoleLevel;
    {
        std::lock_guard lock(State().mutex);
        sinks = State().sinks;
        consoleLevel = State().consoleLevel;
    }
    std::string line(text);
    // The level limits the console only; sinks get every line, without the prefix.
    if (level >= consoleLevel) std::fprintf(stderr, "%s%s\n", Prefix(level), line.c_str());
    for (auto& [id, sink] : sinks) sink(level, line);
}

int Log::AddSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    // Ids count up and are not reused after a removal, so an old id cannot remove a newer sink.
    int id = State().nextId++;
    State().sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard lock(State().mutex);
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetConsoleLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().consoleLevel = level;
}

LogCapture::LogCapture() {
    // Sinks may be called from other threads; the test reads after joining them.
    static std::mutex captureMutex;
    // The sink holds this, so the capture must stay at the same address while it is registered.
    id_ = Log::AddSink([this](LogLevel, const std::string& line) {
        std::lock_guard lock(captureMutex);
        lines_.push_back(line);
    });
}

LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

// Counts matching lines, not occurrences: a line holding the fragment twice adds one. It reads
// without the lock, so threads that log must have finished.
int LogCapture::Count(std::string_view fragment) const {
    int n = 0;
    for (const auto& line : lines_)
        if (line.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace engine

#pragma once
// What every SDK stand-in shares: a log of the calls it received, for tests, and delivery of its
// answers a number of frames later on the main thread, as the real SDKs answer later.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plugins {

// How a scripted request ends.
enum class Outcome { Success, Failure, Cancel, Never };

class CallLog {
public:
    void Add(std::string call) { calls_.push_back(std::move(call)); }
    const std::vector<std::string>& calls() const { return calls_; }
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear() { calls_.clear(); }

private:
    std::vector<std::string> calls_;
};

// Runs fn on the main thread after the given number of frames (0: now). Needs a running engine;
// answers still pending when the engine goes away are dropped.
void Deliver(int delayFrames, std::function<void()> fn);

}  // namespace plugins

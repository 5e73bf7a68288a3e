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
// The same after unscaled seconds, so also while the time scale is 0.
void DeliverAfterSeconds(double seconds, std::function<void()> fn);

// One scripted full-screen ad request of the ad-network stand-ins: how the request is answered,
// how the ad plays once shown, and the pause before each answer or step.
struct AdScript {
    enum class Fill { Filled, NoFill, Error, Never };
    enum class Play {
        Completes,          // watched to the end: a rewarded video grants, then closes
        ClosesEarly,        // closed before the end: no reward
        CloseBeforeReward,  // the close arrives first, the reward just after it
        NeverOpens,         // nothing follows the show call
        NeverCloses,        // opens and stays on screen
    };
    Fill fill = Fill::Filled;
    Play play = Play::Completes;
    bool click = false;         // the player taps the ad (leaves the application) while it plays
    bool rewardSuccess = true;  // AdColony's reward event reports success
    bool expires = false;       // AdColony: the filled ad expires right after its answer
    int delayFrames = 1;
    double delaySeconds = 0;    // unscaled; used instead of frames when above 0
    // For a person: the card waits for its close button, and a rewarded one counts down 5 s,
    // grants and closes 1 s later.
    bool interactive = false;

    static AdScript Interactive() {
        AdScript s;
        s.interactive = true;
        return s;
    }
};

// Runs fn after the script's pause.
void DeliverAfter(const AdScript& script, std::function<void()> fn);
// Runs the steps one after another, each after the script's pause.
void DeliverSteps(const AdScript& script, std::vector<std::function<void()>> steps);

// A queue of scripts, one taken per request; the default serves when it is empty.
class AdScriptQueue {
public:
    void Push(AdScript s) { queue_.push_back(s); }
    void SetDefault(AdScript s) { default_ = s; }
    AdScript Next();
    void Clear() {
        queue_.clear();
        default_ = {};
    }

private:
    std::vector<AdScript> queue_;
    AdScript default_;
};

}  // namespace plugins

/*
 * Plays a game service from memory: one shared state holds the signed-in user, the achievements,
 * the reported progress and scores, and the script that decides the answers. A request is written
 * to the call log first and its answer is queued through Later; when cards are shown, a successful
 * sign-in and the two views wait for a button instead. Signing in or out takes effect only when
 * its answer runs. Reporting progress or a score does not need a signed-in user.
 */
#include "plugins/game_services.hpp"

#include <algorithm>
#include <cstdio>

#include "plugins/service_card.hpp"

namespace plugins {
namespace {

// Pairs the public record with its step count, which Achievement has no field for and
// StepsToUnlock hands out separately.
struct Known {
    GameServices::Achievement achievement;
    int steps = 1;
};

std::map<std::string, Known> TestAchievements() {
    std::map<std::string, Known> known;
    for (const char* id : {"achievementtest_hide_step10000", "achievementtest_show_step10000"})
        known[id] = {GameServices::Achievement{id, false, 0.0}, 10000};
    for (const char* id : {"achievementtest_hide", "achievementtest_show"})
        known[id] = {GameServices::Achievement{id, false, 0.0}, 1};
    return known;
}

struct State {
    GameServices::Script script;
    bool signedIn = false;
    std::string userId, userName;
    int inFlight = 0;
    int maxInFlight = 0;
    std::map<std::string, Known> achievements = TestAchievements();
    std::vector<std::pair<std::string, double>> progress;
    std::vector<std::pair<std::string, int64_t>> scores;
    CallLog log;
};

// Built on first use, so the state is ready even for a caller that runs during static
// initialisation.
State& S() {
    static State s;
    return s;
}

// A positive delaySeconds wins over delayFrames. The delay is read when the answer is queued, so a
// later SetScript does not move answers already waiting.
void Later(std::function<void()> fn) {
    if (S().script.delaySeconds > 0) DeliverAfterSeconds(S().script.delaySeconds, std::move(fn));
    else Deliver(S().script.delayFrames, std::move(fn));
}

// One decimal, so 12.34 becomes "12.3 %"; the doubled sign in the format prints a single one.
std::string Percent(double p) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", p);
    return text;
}

}  // namespace

bool GameServices::IsAvailable() { return S().script.available; }
bool GameServices::IsSignedIn() { return S().signedIn; }

const std::vector<GameServices::TestAccount>& GameServices::testAccounts() {
    static const std::vector<TestAccount> accounts = {{"g-local-player", "Local Player"},
                                                      {"g-test-player-2", "Test Player 2"}};
    return accounts;
}

// Signing out clears only the flag, so the stored id and name are hidden here until the next
// sign-in answer replaces them.
std::string GameServices::LocalUserId() { return S().signedIn ? S().userId : ""; }
std::string GameServices::LocalUserName() { return S().signedIn ? S().userName : ""; }

void GameServices::SignIn(Completion done) {
    S().log.Add("SignIn");
    // The request is counted before the comparison, so two overlapping sign-ins record a maximum
    // of 2. With the outcome Never nothing lowers inFlight again, and the request stays counted
    // until Reset.
    S().maxInFlight = std::max(S().maxInFlight, ++S().inFlight);
    // Shared ending of the card and the scripted path. It sets the user before calling done, so
    // the callback already sees the new state. A refusal or failure also drops a user who was
    // signed in before.
    auto answer = [done = std::move(done)](bool ok, std::string id, std::string name, const std::string& error) {
        --S().inFlight;
        S().signedIn = ok;
        S().userId = ok ? std::move(id) : "";
        S().userName = ok ? std::move(name) : "";
        if (done) done(ok, error);
    };
    // Only a scripted Success opens the card; the other outcomes skip it even when cards are
    // shown.
    if (S().script.signIn == Outcome::Success && ServiceCard::Shown()) {
        std::vector<ServiceCard::Button> buttons;
        for (const TestAccount& a : testAccounts())
            buttons.push_back({a.name, [answer, a] { answer(true, a.id, a.name, ""); }});
        buttons.push_back({"Cancel", [answer] { answer(false, "", "", "Canceled"); }});
        ServiceCard::Open("Game services: sign in", {"Choose a test account"}, std::move(buttons));
        return;
    }
    if (S().script.signIn == Outcome::Never) return;
    Later([answer] {
        // The outcome is read again at delivery, so a script set during the wait decides the
        // answer.
        const Outcome o = S().script.signIn;
        const bool ok = o == Outcome::Success;
        answer(ok, S().script.userId, S().script.userName, ok ? "" : (o == Outcome::Cancel ? "Canceled" : "Sign-in failed"));
    });
}

void GameServices::SignOut(Completion done) {
    S().log.Add("SignOut");
    Later([done = std::move(done)] {
        S().signedIn = false;
        if (done) done(true, "");
    });
}

std::optional<GameServices::Achievement> GameServices::GetAchievement(const std::string& id) {
    auto it = S().achievements.find(id);
    if (it == S().achievements.end()) return std::nullopt;
    return it->second.achievement;
}

int GameServices::StepsToUnlock(const std::string& id) {
    auto it = S().achievements.find(id);
    return it == S().achievements.end() ? 0 : it->second.steps;
}

void GameServices::ReportProgress(const std::string& id, double percent, Completion done) {
    S().log.Add("ReportProgress " + id + " " + std::to_string(percent));
    S().progress.emplace_back(id, percent);
    Later([id, percent, done = std::move(done)] {
        // Looked up at delivery, so an achievement defined during the wait is found. A report for
        // an unknown id has already been logged and kept in progress by now.
        auto it = S().achievements.find(id);
        if (it == S().achievements.end()) {
            if (done) done(false, "Unknown achievement " + id);
            return;
        }
        // The latest percentage replaces the old one even when it is lower, but completion sticks:
        // 100 and then 40 leaves 40 with completed still true.
        it->second.achievement.percentageCompleted = percent;
        if (percent >= 100) it->second.achievement.completed = true;
        if (done) done(true, "");
    });
}

void GameServices::LoadAchievements(std::function<void(const std::vector<Achievement>*, const std::string&)> done) {
    S().log.Add("LoadAchievements");
    // Never is tested at the call; the rest is judged at delivery, where Cancel counts as a failed
    // load too.
    if (S().script.loadAchievements == Outcome::Never) return;
    Later([done = std::move(done)] {
        if (S().script.loadAchievements != Outcome::Success) {
            if (done) done(nullptr, "Load failed");
            return;
        }
        // The list is local to this callback, so done may use the pointer only until it returns
        // and must copy what it keeps. Entries come in id order, as the map holds them.
        std::vector<Achievement> list;
        for (auto& [id, known] : S().achievements) list.push_back(known.achievement);
        if (done) done(&list, "");
    });
}

void GameServices::ShowAchievementsUI(std::function<void(const std::string&)> closed) {
    S().log.Add("ShowAchievementsUI");
    if (ServiceCard::Shown()) {
        std::vector<std::string> lines;
        for (const auto& [id, known] : S().achievements)
            lines.push_back(id + "  " + (known.achievement.completed ? "done" : Percent(known.achievement.percentageCompleted)));
        ServiceCard::Open("Achievements", lines, {{"Close", [closed] { if (closed) closed(""); }}});
        return;
    }
    Later([closed = std::move(closed)] {
        if (closed) closed("");
    });
}

void GameServices::ReportScore(const std::string& leaderboardId, int64_t score, Completion done) {
    S().log.Add("ReportScore " + leaderboardId + " " + std::to_string(score));
    S().scores.emplace_back(leaderboardId, score);
    Later([done = std::move(done)] {
        if (done) done(true, "");
    });
}

void GameServices::ShowLeaderboardUI(const std::string& leaderboardId, std::function<void(const std::string&)> closed) {
    S().log.Add("ShowLeaderboardUI " + leaderboardId);
    if (ServiceCard::Shown()) {
        int64_t best = 0;
        // Tells "no score" from a score of 0 and lets the first match replace the starting 0:
        // scores of -9 and -5 give -5, where a plain maximum from 0 would give 0.
        bool any = false;
        for (const auto& [id, score] : S().scores)
            if (id == leaderboardId) best = any ? std::max(best, score) : score, any = true;
        const std::string mine = any ? std::to_string(best) : "-";
        // Scores are stored without a user, so the board's best is shown for whoever is signed in
        // now.
        const std::string who = S().signedIn ? S().userName : "?";
        ServiceCard::Open("Leaderboard " + leaderboardId, {"All time", "1. " + who + "  " + mine},
                          {{"Close", [closed] { if (closed) closed(""); }}});
        return;
    }
    Later([closed = std::move(closed)] {
        if (closed) closed("");
    });
}

void GameServices::SetScript(Script script) { S().script = std::move(script); }

// Replaces an existing entry whole, so defining an id again also discards its progress.
void GameServices::DefineAchievement(const std::string& id, int steps, bool completed) {
    S().achievements[id] = {Achievement{id, completed, completed ? 100.0 : 0.0}, steps};
}

std::vector<std::pair<std::string, double>> GameServices::reportedProgress() { return S().progress; }
std::vector<std::pair<std::string, int64_t>> GameServices::reportedScores() { return S().scores; }
int GameServices::signInsInFlight() { return S().inFlight; }
int GameServices::maxSignInsInFlight() { return S().maxInFlight; }
CallLog& GameServices::log() { return S().log; }
// Assigns into the same object, so a reference obtained from log() stays valid while its contents
// start afresh.
void GameServices::Reset() { S() = State{}; }

}  // namespace plugins

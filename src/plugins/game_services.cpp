#include "plugins/game_services.hpp"

namespace plugins {
namespace {

struct Known {
    GameServices::Achievement achievement;
    int steps = 1;
};

struct State {
    GameServices::Script script;
    bool signedIn = false;
    std::map<std::string, Known> achievements;
    std::vector<std::pair<std::string, double>> progress;
    std::vector<std::pair<std::string, int64_t>> scores;
    CallLog log;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

bool GameServices::IsAvailable() { return S().script.available; }
bool GameServices::IsSignedIn() { return S().signedIn; }
std::string GameServices::LocalUserId() { return S().signedIn ? S().script.userId : ""; }
std::string GameServices::LocalUserName() { return S().signedIn ? S().script.userName : ""; }

void GameServices::SignIn(Completion done) {
    S().log.Add("SignIn");
    if (S().script.signIn == Outcome::Never) return;
    Deliver(S().script.delayFrames, [done = std::move(done)] {
        const bool ok = S().script.signIn == Outcome::Success;
        S().signedIn = ok;
        if (done) done(ok, ok ? "" : (S().script.signIn == Outcome::Cancel ? "Canceled" : "Sign-in failed"));
    });
}

void GameServices::SignOut(Completion done) {
    S().log.Add("SignOut");
    Deliver(S().script.delayFrames, [done = std::move(done)] {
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
    Deliver(S().script.delayFrames, [id, percent, done = std::move(done)] {
        auto it = S().achievements.find(id);
        if (it == S().achievements.end()) {
            if (done) done(false, "Unknown achievement " + id);
            return;
        }
        it->second.achievement.percentageCompleted = percent;
        if (percent >= 100) it->second.achievement.completed = true;
        if (done) done(true, "");
    });
}

void GameServices::LoadAchievements(std::function<void(const std::vector<Achievement>*, const std::string&)> done) {
    S().log.Add("LoadAchievements");
    if (S().script.loadAchievements == Outcome::Never) return;
    Deliver(S().script.delayFrames, [done = std::move(done)] {
        if (S().script.loadAchievements != Outcome::Success) {
            if (done) done(nullptr, "Load failed");
            return;
        }
        std::vector<Achievement> list;
        for (auto& [id, known] : S().achievements) list.push_back(known.achievement);
        if (done) done(&list, "");
    });
}

void GameServices::ShowAchievementsUI(std::function<void(const std::string&)> closed) {
    S().log.Add("ShowAchievementsUI");
    Deliver(S().script.delayFrames, [closed = std::move(closed)] {
        if (closed) closed("");
    });
}

void GameServices::ReportScore(const std::string& leaderboardId, int64_t score, Completion done) {
    S().log.Add("ReportScore " + leaderboardId + " " + std::to_string(score));
    S().scores.emplace_back(leaderboardId, score);
    Deliver(S().script.delayFrames, [done = std::move(done)] {
        if (done) done(true, "");
    });
}

void GameServices::ShowLeaderboardUI(const std::string& leaderboardId, std::function<void(const std::string&)> closed) {
    S().log.Add("ShowLeaderboardUI " + leaderboardId);
    Deliver(S().script.delayFrames, [closed = std::move(closed)] {
        if (closed) closed("");
    });
}

void GameServices::SetScript(Script script) { S().script = std::move(script); }

void GameServices::DefineAchievement(const std::string& id, int steps, bool completed) {
    S().achievements[id] = {Achievement{id, completed, completed ? 100.0 : 0.0}, steps};
}

std::vector<std::pair<std::string, double>> GameServices::reportedProgress() { return S().progress; }
std::vector<std::pair<std::string, int64_t>> GameServices::reportedScores() { return S().scores; }
CallLog& GameServices::log() { return S().log; }
void GameServices::Reset() { S() = State{}; }

}  // namespace plugins

#pragma once
// Stand-in for the native-services plug-in's game services: local-user sign-in, achievements by
// global id with progress in percent, leaderboard scores and the platform's views. Completions
// arrive later on the main thread.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "plugins/script.hpp"

namespace plugins {

class GameServices {
public:
    struct Achievement {
        std::string id;
        bool completed = false;
        double percentageCompleted = 0;
    };
    using Completion = std::function<void(bool success, const std::string& error)>;

    static bool IsAvailable();
    static bool IsSignedIn();
    static std::string LocalUserId();
    static std::string LocalUserName();
    static void SignIn(Completion done);
    static void SignOut(Completion done);

    // Null for an id the service does not know.
    static std::optional<Achievement> GetAchievement(const std::string& id);
    static int StepsToUnlock(const std::string& id);
    static void ReportProgress(const std::string& id, double percent, Completion done);
    // Null list on failure.
    static void LoadAchievements(std::function<void(const std::vector<Achievement>*, const std::string& error)> done);
    static void ShowAchievementsUI(std::function<void(const std::string& error)> closed);
    static void ReportScore(const std::string& leaderboardId, int64_t score, Completion done);
    static void ShowLeaderboardUI(const std::string& leaderboardId, std::function<void(const std::string&)> closed);

    struct Script {
        bool available = true;
        Outcome signIn = Outcome::Success;
        Outcome loadAchievements = Outcome::Success;
        std::string userId = "g-local-player";
        std::string userName = "Local Player";
        int delayFrames = 1;
    };
    static void SetScript(Script script);
    // Defines an achievement the service knows (the default script knows none).
    static void DefineAchievement(const std::string& id, int steps = 1, bool completed = false);
    static std::vector<std::pair<std::string, double>> reportedProgress();
    static std::vector<std::pair<std::string, int64_t>> reportedScores();
    static CallLog& log();
    static void Reset();
};

}  // namespace plugins

#pragma once
// Stand-in for the native-services plug-in's game services: local-user sign-in, achievements by
// global id with progress in percent, leaderboard scores and the platform's views. Completions
// arrive later on the main thread. When the stand-ins draw cards (a window, or a capture) a
// sign-in picks one of the local test accounts on a card and the views are cards listing what
// the service holds; otherwise the script answers.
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

    // Success signs in, Cancel is the player's refusal, Failure the service's error, Never no
    // answer at all; the answer comes delayFrames later, or delaySeconds (unscaled) when above 0.
    struct Script {
        bool available = true;
        Outcome signIn = Outcome::Success;
        Outcome loadAchievements = Outcome::Success;
        std::string userId = "g-local-player";
        std::string userName = "Local Player";
        int delayFrames = 1;
        double delaySeconds = 0;
    };
    struct TestAccount {
        std::string id, name;
    };
    static const std::vector<TestAccount>& testAccounts();
    static void SetScript(Script script);
    // Defines an achievement the service knows; after Reset it knows the four test achievements
    // of the developer scene ("achievementtest_hide_step10000", "..._show_step10000" with 10000
    // steps, "achievementtest_hide", "achievementtest_show" with one).
    static void DefineAchievement(const std::string& id, int steps = 1, bool completed = false);
    static std::vector<std::pair<std::string, double>> reportedProgress();
    static std::vector<std::pair<std::string, int64_t>> reportedScores();
    // Sign-ins asked and not yet answered, and the most there ever were at once.
    static int signInsInFlight();
    static int maxSignInsInFlight();
    static CallLog& log();
    static void Reset();
};

}  // namespace plugins

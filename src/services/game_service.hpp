#pragma once
// Game services: sign-in, achievements and the leaderboard, with what could not be sent kept in
// offline queues in the local store until the next successful sign-in.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/platform_services.hpp"

class PlatformManager;

class GameSupportBase {
public:
    static constexpr const char* AchievementSaveListKey = "AchievementSaveListKey";
    static constexpr const char* LeaderboardSaveMapKey = "LeaderboardSaveMapKey";
    static constexpr const char* AchievementClearMapKey = "AchievementClearMapKey";

    virtual ~GameSupportBase() = default;

    // The game's operations; nothing in the base.
    virtual void SetAchievementValue(const std::string& key, int32_t value) {}
    virtual void SetAchievementComplete(const std::string& key) {}
    virtual void ShowAchievementsUi(std::function<void(bool)> resultAction) {}
    virtual void ReportLeaderboardScore(const std::string& key, int64_t value) {}
    virtual void ShowLeaderboardUi(const std::string& key) {}

    void Load();
    void LoadAchievements();
    void LoadAchievementClearMap();
    void LoadLeaderboards();
    void SaveAchievements();
    void SaveLeaderboards();
    bool CheckAchievementCleard(const std::string& key) const { return _achievementClearMap.count(key) > 0; }
    void SaveAchievementValue(const AchievementValue& value);
    void SaveLeaderboardValue(const std::string& key, int64_t value);
    // Dispatches a queued record by its change type; Add, Reveal and Unlock are dropped.
    void SetAchievementValue(const AchievementValue& value);
    void FlushSavedValuesMap();

    // Every caller's one leaderboard; also the view that ProcessShowLeaderboardUi opens.
    static constexpr const char* LeaderboardId = "LeaderboardId";
    // Resumable forms of the views: end once the view was asked for (or refused) and pass the
    // sign-in answer to the action.
    engine::Task ProcessShowAchievementsUi(std::function<void(bool)> resultAction);
    engine::Task ProcessShowLeaderboardUi(std::function<void(bool)> resultAction);

    const std::vector<AchievementValue>& achievementQueue() const { return _achievementSaveList; }
    const std::vector<std::pair<std::string, int64_t>>& leaderboardQueue() const { return _leaderboardSaveMap; }
    const std::set<std::string>& clearSet() const { return _achievementClearMap; }

protected:
    // Opens one leaderboard's view and answers whether it could; the base opens nothing.
    virtual void OpenLeaderboardUi(const std::string& key, std::function<void(bool)> resultAction) {
        if (resultAction) resultAction(false);
    }
    // Ids holding the queues' separators would split a stored queue: refused, logged.
    static bool QueueableKey(const std::string& key);

    std::vector<AchievementValue> _achievementSaveList;
    // Insertion order is the stored order.
    std::vector<std::pair<std::string, int64_t>> _leaderboardSaveMap;
    std::set<std::string> _achievementClearMap;
};

class GameService : public GameSupportBase,
                    public IPlatformService,
                    public IAuthBase,
                    public std::enable_shared_from_this<GameService> {
public:
    static constexpr float BannerAdHideTime = 10.0f;

    // Tasks and sign-in checks go through the platform manager.
    explicit GameService(PlatformManager& platform) : _platform(platform) {}

    void SetAchievementValue(const std::string& key, int32_t value) override;
    void SetAchievementComplete(const std::string& key) override;
    void ShowAchievementsUi(std::function<void(bool)> resultAction) override;
    void ReportLeaderboardScore(const std::string& key, int64_t value) override;
    void ShowLeaderboardUi(const std::string& key) override;
    using GameSupportBase::SetAchievementValue;

    void Init() override { LoadClearedAchievements(); }
    bool IsAvailable() override;
    void OnAppPause(bool paused) override {}
    ServiceType GetServiceType() override { return ServiceType::Google; }

    bool IsAuth() override;
    std::string GetId() override;
    engine::Task ProcessGetSocialInfo(std::shared_ptr<SocialInfo> info) override;
    engine::Task ProcessAuth(std::shared_ptr<AuthResult> authResult) override;
    void LogoutAuth() override;

    void LoadClearedAchievements();
    void AddClearedAchievement(const std::string& key);
    engine::Task ProcessLoadAchivements();

    const std::vector<std::string>& clearedAchievements() const { return _clearedAchievements; }

    // How long a sign-in or the achievement load may stay unanswered (unscaled seconds).
    static constexpr double AnswerTimeLimit = 60.0;

protected:
    void OpenLeaderboardUi(const std::string& key, std::function<void(bool)> resultAction) override;

private:
    void HideBanner();
    std::shared_ptr<std::optional<bool>> StartSignIn();
    std::shared_ptr<bool> StartLoadAchievements();

    PlatformManager& _platform;
    std::vector<std::string> _clearedAchievements;
    std::optional<bool> _lastAuthResult;
};

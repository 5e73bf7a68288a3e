/*
 * Reports achievements and scores to the platform's game service and queues in the local store
 * what comes while the player is signed out. The base class owns the queues and their text form;
 * GameService submits through CheckSubmit and falls back to the queue when that answers no.
 * ProcessAuth signs in, loads the platform's achievements and then replays the queue through the
 * same submit methods, so a record refused again is queued again. Load has to run before anything
 * is queued, because each save writes the whole list over the stored text. The cleared list,
 * stored separately, keeps finished achievements from being reported twice.
 */
#include "services/game_service.hpp"

#include <algorithm>
#include <charconv>

#include "app/core_links.hpp"
#include "app/g.hpp"
#include "app/platform_manager.hpp"
#include "app/settings.hpp"
#include "app/task_helpers.hpp"
#include "engine/device.hpp"
#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/strings.hpp"
#include "plugins/game_services.hpp"
#include "services/ads_manager.hpp"

using plugins::GameServices;

namespace {

bool IsTestBuild() { return BuildSettings::Build() == BuildType::Test; }

void TestLog(const std::string& line) {
    if (IsTestBuild()) engine::Log::Info("Tarkel: " + line);
}

std::string Bool(bool b) { return b ? "True" : "False"; }

}  // namespace

// --- GameSupportBase ---

void GameSupportBase::Load() {
    // Each part empties its container before reading, so a repeated Load restores the stored state
    // instead of doubling it.
    LoadAchievements();
    LoadAchievementClearMap();
    LoadLeaderboards();
}

void GameSupportBase::LoadAchievements() {
    _achievementSaveList = {};
    const std::string text = LocalStore::LOADTEXT(AchievementSaveListKey, "");
    if (text.empty()) return;
    const auto pieces = engine::Split(text, '^');
    // An empty piece, as in "a^^b", discards the whole list before anything is added. A piece that
    // merely fails to parse is skipped alone in the loop below.
    for (const auto& p : pieces)
        if (p.empty()) return;
    for (const auto& p : pieces)
        if (auto value = AchievementValue::Parse(p)) _achievementSaveList.push_back(*value);
}

void GameSupportBase::LoadAchievementClearMap() {
    _achievementClearMap = {};
    const std::string text = LocalStore::LOADTEXT(AchievementClearMapKey, "");
    if (text.empty()) return;
    const auto pieces = engine::Split(text, '^');
    for (const auto& p : pieces)
        if (p.empty()) return;
    _achievementClearMap.insert(pieces.begin(), pieces.end());
}

// Each piece is "id,score". Pieces with a missing field or an unreadable number are skipped, and
// the first entry for an id wins: "a,10^b,x^a,20" loads only a with 10.
void GameSupportBase::LoadLeaderboards() {
    _leaderboardSaveMap = {};
    const std::string text = LocalStore::LOADTEXT(LeaderboardSaveMapKey, "");
    if (text.empty()) return;
    const auto pieces = engine::Split(text, '^');
    for (const auto& p : pieces)
        if (p.empty()) return;
    for (const auto& p : pieces) {
        const auto fields = engine::Split(p, ',');
        if (fields.size() < 2 || fields[0].empty() || fields[1].empty()) continue;
        const std::optional<int64_t> score = engine::ParseInt<int64_t>(fields[1]);
        if (!score) continue;
        bool known = false;
        for (const auto& [id, v] : _leaderboardSaveMap) known |= id == fields[0];
        if (!known) _leaderboardSaveMap.emplace_back(fields[0], *score);
    }
}

void GameSupportBase::SaveAchievements() {
    std::string text;
    // The separator goes in front of each record but the first, as an empty piece would make the
    // next load discard everything. An empty list is stored as empty text, which loads as no
    // records.
    for (const auto& v : _achievementSaveList) text += (text.empty() ? "" : "^") + v.Serialize();
    LocalStore::SAVETEXT(AchievementSaveListKey, text);
    // The count only: no log line holds what the local store keeps.
    const std::string count = std::to_string(_achievementSaveList.size());
    engine::Log::Info(text.empty() ? "Test: 업적을 저장: 비워짐" : "Test: 업적을 저장: " + count);
}

void GameSupportBase::SaveLeaderboards() {
    std::string text;
    for (const auto& [id, score] : _leaderboardSaveMap)
        text += (text.empty() ? "" : "^") + id + "," + std::to_string(score);
    LocalStore::SAVETEXT(LeaderboardSaveMapKey, text);
    const std::string count = std::to_string(_leaderboardSaveMap.size());
    engine::Log::Info(text.empty() ? "Test: 리더보드를 저장: 비워짐" : "Test: 리더보드를 저장: " + count);
}

// Both characters are separators in the stored text: a key such as "a^b" would come back as two
// pieces. The value is dropped, and the key itself stays out of the log line.
bool GameSupportBase::QueueableKey(const std::string& key) {
    if (key.find_first_of(",^") == std::string::npos) return true;
    engine::Log::Error("Test: 큐에 넣을 수 없는 키 (',' 또는 '^' 포함), 버림");
    return false;
}

// Appends without merging, so several values for one key can wait side by side, unlike scores.
void GameSupportBase::SaveAchievementValue(const AchievementValue& value) {
    if (!QueueableKey(value.Key)) return;
    _achievementSaveList.push_back(value);
    SaveAchievements();
}

// Keeps one entry per board, the highest score: 500 followed by 300 stays 500, and a later 700
// replaces it.
void GameSupportBase::SaveLeaderboardValue(const std::string& key, int64_t value) {
    if (!QueueableKey(key)) return;
    bool found = false;
    for (auto& [id, score] : _leaderboardSaveMap) {
        if (id != key) continue;
        found = true;
        if (value > score) score = value;
    }
    if (!found) _leaderboardSaveMap.emplace_back(key, value);
    SaveLeaderboards();
}

// Turns a queued record back into the call it came from. Add, Reveal and Unlock are accepted but
// do nothing here; an unknown type throws, which FlushSavedValuesMap catches.
void GameSupportBase::SetAchievementValue(const AchievementValue& value) {
    switch (value.Type) {
        case AchievementChangeType::Set: SetAchievementValue(value.Key, value.Value); break;
        case AchievementChangeType::Complete: SetAchievementComplete(value.Key); break;
        case AchievementChangeType::Add:
        case AchievementChangeType::Reveal:
        case AchievementChangeType::Unlock: break;
        default: throw std::out_of_range("AchievementChangeType " + std::to_string(int(value.Type)));
    }
}

void GameSupportBase::FlushSavedValuesMap() {
    try {
        // Records queued again during the replay land behind the ones being replayed.
        for (int i = int(_achievementSaveList.size()) - 1; i >= 0 && i < int(_achievementSaveList.size()); --i) {
            // Walks from the back and takes each record out before replaying it. If A, B and C are
            // all queued again at once, the list goes A B C, then A C B, then C B A, and each was
            // tried once. A copy is needed because the erase below destroys the element.
            const AchievementValue value = _achievementSaveList[i];
            // If the replay throws, this record is already out of the list, while those not yet
            // reached stay in it.
            _achievementSaveList.erase(_achievementSaveList.begin() + i);
            engine::Log::Info("Test: 업적로드: " + value.Key);
            SetAchievementValue(value);
        }
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("Test: 업적로드 실패: ") + e.what());
    }
    // Runs after a failure as well, so the store matches the list in memory.
    SaveAchievements();

    // The replay works on a list of its own: ReportLeaderboardScore may queue a score again while
    // the loop runs, and that must not change the vector being walked. The member is then set to a
    // known empty state.
    auto old = std::move(_leaderboardSaveMap);
    _leaderboardSaveMap = {};
    size_t reported = 0;
    try {
        for (; reported < old.size(); ++reported) {
            engine::Log::Info("Test: 리더보드로드: " + old[reported].first);
            ReportLeaderboardScore(old[reported].first, old[reported].second);
        }
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("Test: 리더보드로드 실패: ") + e.what());
        // Scores not reported stay queued for the next replay, as achievement records do.
        for (size_t i = reported + 1; i < old.size(); ++i) {
            // The loop starts behind the score that threw: if b throws in a, b, c, only c is put
            // back. Should the replay have queued the same board already, the higher score stays.
            bool queued = false;
            for (auto& [id, score] : _leaderboardSaveMap)
                if (id == old[i].first) queued = true, score = std::max(score, old[i].second);
            if (!queued) _leaderboardSaveMap.push_back(old[i]);
        }
    }
    SaveLeaderboards();
}

engine::Task GameSupportBase::ProcessShowAchievementsUi(std::function<void(bool)> resultAction) {
    // Shared with the callback. The empty optional means no answer yet, which a plain bool could
    // not tell from false.
    auto result = std::make_shared<std::optional<bool>>();
    ShowAchievementsUi([result](bool ok) { *result = ok; });
    const std::function<bool()> answered = HasValue(result);
    // Waits without a time limit, unlike the sign-in in ProcessAuth.
    co_await engine::WaitUntil(answered);
    if (resultAction) resultAction(**result);
}

engine::Task GameSupportBase::ProcessShowLeaderboardUi(std::function<void(bool)> resultAction) {
    auto result = std::make_shared<std::optional<bool>>();
    // Goes through OpenLeaderboardUi because ShowLeaderboardUi gives no answer to wait for.
    OpenLeaderboardUi(LeaderboardId, [result](bool ok) { *result = ok; });
    const std::function<bool()> answered = HasValue(result);
    co_await engine::WaitUntil(answered);
    if (resultAction) resultAction(**result);
}

// --- GameService ---

bool GameService::IsAvailable() { return GameServices::IsAvailable(); }
bool GameService::IsAuth() { return GameServices::IsSignedIn(); }
std::string GameService::GetId() { return GameServices::LocalUserId(); }

void GameService::HideBanner() {
    if (CustomBannerAd* banner = G::Ads().BannerAd()) banner->Hide(BannerAdHideTime);
}

void GameService::SetAchievementValue(const std::string& key, int32_t value) {
    // The report's callback may come after the service has gone; it locks this pointer and then
    // does nothing.
    std::weak_ptr<GameService> weak = weak_from_this();
    _platform.CheckSubmit(_platform.GameType(), [this, key, value, weak](bool signedIn) {
        if (!signedIn) {
            // Signed out: the value is stored as a Set record, and FlushSavedValuesMap sends it
            // through this method again after the next successful sign-in.
            SaveAchievementValue(AchievementValue::Make(key, AchievementChangeType::Set, value));
            return;
        }
        if (CheckAchievementCleard(key)) return;
        TestLog("key: " + key);
        TestLog("value: " + std::to_string(value));
        // A key for which the plug-in returns no achievement is neither reported nor queued.
        if (!GameServices::GetAchievement(key)) return;
        const int steps = GameServices::StepsToUnlock(key);
        // A service without a step count: any progress completes it, none reports nothing.
        if (steps <= 0 && value <= 0) {
            engine::Log::Warning("Tarkel: no steps for " + key + ", nothing reported");
            return;
        }
        if (steps <= 0) engine::Log::Warning("Tarkel: no steps for " + key + ", reported as complete");
        // Divides as double to keep fractions: 3 of 8 steps gives 37.5. Without a step count, any
        // value above 0 gives 100. There is no upper clamp, so 12 of 10 is passed on as 120.
        const double percent = steps <= 0 ? 100.0 : double(value) / double(steps) * 100.0;
        GameServices::ReportProgress(key, percent, [weak, key](bool success, const std::string& error) {
            auto self = weak.lock();
            if (!self) return;
            if (success) engine::Log::Info("Tarkel: ReportProgress Success: " + key);
            else engine::Log::Error("Tarkel: ReportProgress Error: " + error);
            // Read back after the report: the platform's completed flag, not the percentage sent,
            // decides whether the key joins the cleared list and the banner is hidden.
            auto achievement = GameServices::GetAchievement(key);
            const auto& cleared = self->_clearedAchievements;
            if (achievement && achievement->completed &&
                std::find(cleared.begin(), cleared.end(), key) == cleared.end()) {
                self->AddClearedAchievement(key);
                self->HideBanner();
            }
        });
    });
}

void GameService::SetAchievementComplete(const std::string& key) {
    std::weak_ptr<GameService> weak = weak_from_this();
    _platform.CheckSubmit(_platform.GameType(), [this, key, weak](bool signedIn) {
        if (!signedIn) {
            SaveAchievementValue(AchievementValue::Make(key, AchievementChangeType::Complete, 0));
            return;
        }
        if (CheckAchievementCleard(key)) return;
        // Recorded before the report, whereas SetAchievementValue waits until the platform shows
        // the achievement as completed. Another call for this key ends at the check above.
        AddClearedAchievement(key);
        TestLog("key: " + key);
        auto achievement = GameServices::GetAchievement(key);
        if (!achievement) return;
        TestLog("noOfStepsRequiredToUnlock: " + std::to_string(GameServices::StepsToUnlock(key)));
        TestLog("before achievement.Completed: " + Bool(achievement->completed));
        TestLog("before achievement.PercentageCompleted: " + std::to_string(achievement->percentageCompleted));
        GameServices::ReportProgress(key, 100.0, [weak, key](bool success, const std::string& error) {
            auto self = weak.lock();
            if (!self) return;
            if (success) engine::Log::Info("Tarkel: ReportProgress Success: " + key);
            else engine::Log::Error("Tarkel: ReportProgress Error: " + error);
            // Runs whether or not the report succeeded.
            self->HideBanner();
            TestLog("after noOfStepsRequiredToUnlock: " + std::to_string(GameServices::StepsToUnlock(key)));
            if (auto after = GameServices::GetAchievement(key)) {
                TestLog("after achievement.Completed: " + Bool(after->completed));
                TestLog("after achievement.PercentageCompleted: " + std::to_string(after->percentageCompleted));
            }
        });
    });
}

// Only a signed-out score is queued; an error from the report itself is just logged. That callback
// uses nothing but its copy of the key, so it needs no hold on the service.
void GameService::ReportLeaderboardScore(const std::string& key, int64_t value) {
    _platform.CheckSubmit(_platform.GameType(), [this, key, value](bool signedIn) {
        if (!signedIn) {
            SaveLeaderboardValue(key, value);
            return;
        }
        GameServices::ReportScore(key, value, [key](bool success, const std::string& error) {
            if (success) engine::Log::Info("Tarkel: ReportScore Success: " + key);
            else engine::Log::Error("Tarkel: ReportScore Error: " + error);
        });
    });
}

void GameService::ShowAchievementsUi(std::function<void(bool)> resultAction) {
    _platform.CheckLogin(_platform.GameType(), [resultAction = std::move(resultAction)](bool ok) {
        if (ok) GameServices::ShowAchievementsUI([](const std::string&) {});
        // Tells whether the login succeeded, not whether the screen opened or was closed; the
        // plug-in's own answer is ignored. ProcessShowAchievementsUi therefore resumes as soon as
        // the login is settled.
        if (resultAction) resultAction(ok);
    });
}

void GameService::ShowLeaderboardUi(const std::string& key) { OpenLeaderboardUi(key, {}); }

void GameService::OpenLeaderboardUi(const std::string& key, std::function<void(bool)> resultAction) {
    // The key is copied into the callback, since the answer may come after the caller's string has
    // gone.
    _platform.CheckLogin(_platform.GameType(), [key, resultAction = std::move(resultAction)](bool ok) {
        if (ok) GameServices::ShowLeaderboardUI(key, [](const std::string&) {});
        if (resultAction) resultAction(ok);
    });
}

engine::Task GameService::ProcessGetSocialInfo(std::shared_ptr<SocialInfo> info) {
    if (info) {
        // Copies what the plug-in holds at this moment, without starting a sign-in or waiting.
        info->Id = GameServices::LocalUserId();
        info->Name = GameServices::LocalUserName();
    }
    co_return;
}

engine::Task GameService::ProcessAuth(std::shared_ptr<AuthResult> authResult) {
    // Keeps the service alive across the waits below.
    auto self = shared_from_this();
    // A caller that passes no result still gets the sign-in, the load and the replay; the outcome
    // goes into an object of its own.
    if (!authResult) authResult = std::make_shared<AuthResult>();
    const auto platform = engine::Device::platform();
    if (platform == engine::RuntimePlatform::LinuxEditor) {
        authResult->IsSuccess = false;
        co_return;
    }
    // Once an attempt has been answered, later calls on iPhone copy that answer and neither sign
    // in nor replay the queue. A remembered refusal also sets IsGameCenterFail.
    if (platform == engine::RuntimePlatform::IPhonePlayer && _lastAuthResult) {
        authResult->IsSuccess = *_lastAuthResult;
        authResult->IsGameCenterFail = !*_lastAuthResult;
        co_return;
    }
    const auto success = StartSignIn();
    // The wait ends with an answer or when the limit in unscaled time is over, so the optional
    // must be tested before it is read.
    const std::function<bool()> answered = WithinUnscaled(HasValue(success), AnswerTimeLimit);
    co_await engine::WaitUntil(answered);
    // A plug-in that never answers fails this attempt only; nothing is remembered of it.
    if (!success->has_value()) {
        engine::Log::Error("Tarkel: Authenticate Error: no answer in 60 s");
        co_return;
    }
    _lastAuthResult = **success;
    // A refusal, like a timeout, leaves authResult as the caller passed it.
    if (!**success) co_return;
    // Comes before the replay so that achievements completed on the platform are in the cleared
    // list by then and their queued records are not reported again. A failed or late load does not
    // stop the sign-in from counting as a success.
    co_await ProcessLoadAchivements();
    authResult->IsSuccess = true;
    FlushSavedValuesMap();
}

void GameService::LogoutAuth() {
    GameServices::SignOut([](bool success, const std::string& error) {
        if (success) engine::Log::Info("Tarkel: SignOut Success");
        else engine::Log::Error("Tarkel: SignOut Error: " + error);
    });
}

// Adds to the list without emptying it, so a second call would enter the stored ids twice.
void GameService::LoadClearedAchievements() {
    for (const auto& piece : engine::Split(LocalStore::LOADTEXT("ClearedAchievements", ""), ','))
        if (!piece.empty()) _clearedAchievements.push_back(piece);
}

void GameService::AddClearedAchievement(const std::string& key) {
    // Repeated keys change nothing and cost no write; a new one rewrites the whole list, joined by
    // commas.
    if (std::find(_clearedAchievements.begin(), _clearedAchievements.end(), key) != _clearedAchievements.end()) return;
    _clearedAchievements.push_back(key);
    std::string text;
    for (const auto& id : _clearedAchievements) text += (text.empty() ? "" : ",") + id;
    LocalStore::SAVETEXT("ClearedAchievements", text);
}

// The plug-in calls are made outside the coroutine bodies, which only wait (see task_helpers).
std::shared_ptr<std::optional<bool>> GameService::StartSignIn() {
    // Owned jointly with the callback: an answer that comes after ProcessAuth has given up writes
    // into memory that is still valid and that nobody reads.
    auto success = std::make_shared<std::optional<bool>>();
    GameServices::SignIn([success](bool ok, const std::string& error) {
        if (!ok) engine::Log::Error("Tarkel: Authenticate Error: " + error);
        *success = ok;
    });
    return success;
}

std::shared_ptr<bool> GameService::StartLoadAchievements() {
    auto done = std::make_shared<bool>(false);
    std::weak_ptr<GameService> weak = weak_from_this();
    GameServices::LoadAchievements([weak, done](const std::vector<GameServices::Achievement>* list, const std::string& error) {
        *done = true;
        // The done flag is set before these exits, so a vanished service or a failed list ends the
        // wait as well.
        auto me = weak.lock();
        if (!me) return;
        // A null list means the load failed, with the reason in error; an empty list is a valid
        // answer.
        if (!list) {
            engine::Log::Error("Tarkel: Couldn't load achievement list with error = " + error);
            return;
        }
        // Only adds: an id in the cleared list stays there even if the platform does not show it
        // as completed.
        for (const auto& a : *list) {
            const auto& cleared = me->_clearedAchievements;
            if (a.completed && std::find(cleared.begin(), cleared.end(), a.id) == cleared.end())
                me->AddClearedAchievement(a.id);
        }
    });
    return done;
}

engine::Task GameService::ProcessLoadAchivements() {
    auto self = shared_from_this();
    const auto done = StartLoadAchievements();
    const std::function<bool()> loaded = WithinUnscaled(IsTrue(done), AnswerTimeLimit);
    co_await engine::WaitUntil(loaded);
    // Running out of time is only logged, and ProcessAuth goes on to the replay with the cleared
    // list as it stands.
    if (!*done) engine::Log::Error("Tarkel: Couldn't load achievement list with error = no answer in 60 s");
}

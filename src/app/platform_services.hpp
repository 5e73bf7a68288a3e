#pragma once
// The interfaces a platform service implements and the records that pass through them.
#include <memory>
#include <optional>
#include <string>

#include "engine/resources.hpp"
#include "engine/task.hpp"

enum class ServiceType { None = 0, Facebook = 1, Google = 2, GameCenter = 3 };
enum class AchievementChangeType { Set = 0, Add = 1, Complete = 2, Reveal = 3, Unlock = 4 };

struct AuthResult {
    bool IsSuccess = false;
    bool IsGameCenterFail = false;
};

struct SocialInfo {
    std::string Id;
    std::string Name;
    std::string ProfileUrl;
    std::shared_ptr<engine::Image> ProfileTexture;
};

struct AchievementValue {
    std::string Key;
    AchievementChangeType Type = AchievementChangeType::Set;
    int32_t Value = 0;

    static AchievementValue Make(std::string key, AchievementChangeType type, int32_t value) {
        return {std::move(key), type, value};
    }
    // "key,TypeName,value".
    std::string Serialize() const;
    // Nothing for an empty text, fewer than three parts, or a type name or number that does not parse.
    static std::optional<AchievementValue> Parse(const std::string& text);
};

std::string ToString(AchievementChangeType type);

struct ProfileTextureRequest {
    bool IsLoaded = false;
    std::shared_ptr<engine::Image> Texture2D;
    engine::Task ProcessWaitForLoad();
};

class IPlatformService {
public:
    virtual ~IPlatformService() = default;
    virtual void Init() = 0;
    virtual bool IsAvailable() = 0;
    virtual void OnAppPause(bool paused) = 0;
    virtual ServiceType GetServiceType() = 0;
};

// Resumable operations run on the platform manager's component; the records they fill are
// shared so that a caller that stops waiting cannot leave a task writing into freed memory.
class IAuthBase {
public:
    virtual ~IAuthBase() = default;
    virtual bool IsAuth() = 0;
    virtual std::string GetId() = 0;
    virtual engine::Task ProcessGetSocialInfo(std::shared_ptr<SocialInfo> info) = 0;
    virtual engine::Task ProcessAuth(std::shared_ptr<AuthResult> result) = 0;
    virtual void LogoutAuth() = 0;
};

#pragma once
// The registry of platform services (Facebook, the game service): forwards the application's
// pause to them, serialises sign-ins and gives the game-service support to the rest of the game.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/platform_services.hpp"
#include "engine/object.hpp"

class FacebookService;
class GameService;
class GameSupportBase;

class PlatformManager : public engine::Component {
public:
    GameService* GetGameService() const { return _gameService; }
    FacebookService* Facebook() const { return _facebook; }
    GameSupportBase* Game() const { return _game; }
    ServiceType GameType() const { return _gameType; }
    const std::string& StoreType() const { return _storeType; }

    // Whether a sign-in service of the type is registered (Game Center has none).
    bool HasAuth(ServiceType type) const { return _authMap.count(type) > 0; }
    // A type without a sign-in service (None, GameCenter) throws std::out_of_range.
    bool IsAuth(ServiceType type);
    std::string GetId(ServiceType type);
    void LogoutAuth(ServiceType type);
    // One sign-in at a time: a request waits until the running one has ended.
    engine::Task ProcessAuth(ServiceType type, std::shared_ptr<AuthResult> result);
    engine::Task ProcessGetSocialInfo(ServiceType type, std::shared_ptr<SocialInfo> info);
    void CheckSubmit(ServiceType type, const std::function<void(bool)>& resultAction);
    void CheckLogin(ServiceType type, std::function<void(bool)> resultAction);

    bool isLoginProcessing() const { return _isLoginProcessing; }

    void Awake() override;
    void OnApplicationPause(bool paused) override;

    // Initialises the service and adds it to the registry (and to the sign-ins when it has one);
    // a second service of a registered type throws std::logic_error.
    void Register(std::shared_ptr<IPlatformService> service);

private:
    IAuthBase& Auth(ServiceType type);
    engine::Task CheckLoginTask(ServiceType type, std::function<void(bool)> resultAction);

    GameService* _gameService = nullptr;
    FacebookService* _facebook = nullptr;
    GameSupportBase* _game = nullptr;
    ServiceType _gameType = ServiceType::Google;
    std::string _storeType = "google";
    std::map<ServiceType, std::shared_ptr<IPlatformService>> _serviceMap;
    std::map<ServiceType, std::shared_ptr<IAuthBase>> _authMap;
    bool _isLoginProcessing = false;
};

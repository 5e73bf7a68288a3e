/*
 * Creates the platform services at start-up, keeps them by type and passes sign-in calls to the
 * service of the asked type. Awake has to run first, since it fills the two maps and the raw
 * pointers. Both maps share ownership of the services, and the sign-in map holds those that also
 * implement IAuthBase. Sign-ins take turns through a single flag, which ProcessAuth sets and both
 * it and CheckLoginTask wait on.
 */
#include "app/platform_manager.hpp"

#include <stdexcept>

#include "services/facebook_service.hpp"
#include "services/game_service.hpp"

void PlatformManager::Awake() {
    auto facebook = std::make_shared<FacebookService>();
    auto game = std::make_shared<GameService>(*this);
    Register(facebook);
    Register(game);
    // The raw pointers stay valid because the map entries own the services and nothing here erases
    // them.
    _facebook = facebook.get();
    _gameService = game.get();
    _game = game.get();
    _gameType = ServiceType::Google;
    _storeType = "google";
    _game->Load();
}

void PlatformManager::Register(std::shared_ptr<IPlatformService> service) {
    // Init runs before the type is asked for and before the duplicate test, so a refused second
    // service has been initialised too.
    service->Init();
    const ServiceType type = service->GetServiceType();
    if (!_serviceMap.emplace(type, service).second)
        throw std::logic_error("PlatformManager: a second service of type " + std::to_string(int(type)));
    if (auto auth = std::dynamic_pointer_cast<IAuthBase>(service)) _authMap.emplace(type, auth);
}

IAuthBase& PlatformManager::Auth(ServiceType type) {
    auto it = _authMap.find(type);
    if (it == _authMap.end())
        throw std::out_of_range("PlatformManager: no sign-in service of type " + std::to_string(int(type)));
    return *it->second;
}

bool PlatformManager::IsAuth(ServiceType type) { return Auth(type).IsAuth(); }
std::string PlatformManager::GetId(ServiceType type) { return Auth(type).GetId(); }
void PlatformManager::LogoutAuth(ServiceType type) { Auth(type).LogoutAuth(); }

engine::Task PlatformManager::ProcessAuth(ServiceType type, std::shared_ptr<AuthResult> result) {
    // Looked up before the wait, so a type without a sign-in service fails without waiting for
    // another sign-in to end.
    IAuthBase& auth = Auth(type);
    co_await engine::WaitWhile([this] { return _isLoginProcessing; });
    // Cleared also when the caller's task is stopped half-way, so later sign-ins do not wait forever.
    struct Processing {
        engine::Ref<PlatformManager> owner;
        explicit Processing(PlatformManager* m) : owner(m) { m->_isLoginProcessing = true; }
        ~Processing() {
            if (owner) owner->_isLoginProcessing = false;
        }
    } processing(this);
    co_await auth.ProcessAuth(std::move(result));
}

engine::Task PlatformManager::ProcessGetSocialInfo(ServiceType type, std::shared_ptr<SocialInfo> info) {
    co_await Auth(type).ProcessGetSocialInfo(std::move(info));
}

// Without a callback nothing is asked, so an unregistered type throws only when one is given.
void PlatformManager::CheckSubmit(ServiceType type, const std::function<void(bool)>& resultAction) {
    if (resultAction) resultAction(IsAuth(type));
}

void PlatformManager::CheckLogin(ServiceType type, std::function<void(bool)> resultAction) {
    StartTask(CheckLoginTask(type, std::move(resultAction)));
}

engine::Task PlatformManager::CheckLoginTask(ServiceType type, std::function<void(bool)> resultAction) {
    // Waits before asking, because the running sign-in may be for this very type; the answer is
    // then yes without a second one.
    co_await engine::WaitWhile([this] { return _isLoginProcessing; });
    if (IsAuth(type)) {
        if (resultAction) resultAction(true);
        co_return;
    }
    auto result = std::make_shared<AuthResult>();
    co_await ProcessAuth(type, result);
    if (resultAction) resultAction(result->IsSuccess);
}

void PlatformManager::OnApplicationPause(bool paused) {
    for (auto& [type, service] : _serviceMap) service->OnAppPause(paused);
}

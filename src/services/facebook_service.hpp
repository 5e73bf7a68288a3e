#pragma once
// The Facebook platform service: SDK start-up, sign-in with read permissions, the access token,
// the player's profile from the graph, and sign-out.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/platform_services.hpp"
#include "plugins/facebook_sdk.hpp"

class FacebookService : public IPlatformService, public IAuthBase, public std::enable_shared_from_this<FacebookService> {
public:
    struct InviteResult {
        std::vector<std::string> Ids;  // the recipients, empty until answered
    };

    void Init() override;
    bool IsAvailable() override;
    void OnAppPause(bool paused) override {}
    ServiceType GetServiceType() override { return ServiceType::Facebook; }

    bool IsAuth() override;
    std::string GetId() override;
    engine::Task ProcessGetSocialInfo(std::shared_ptr<SocialInfo> info) override;
    engine::Task ProcessAuth(std::shared_ptr<AuthResult> authResult) override;
    void LogoutAuth() override;

    // One login at a time: callers that ask while one is in flight get its result.
    void FbLogin(std::function<void(const plugins::FacebookSdk::LoginResult&)> callback);
    engine::Task ProcessCallFacebookApi(std::string uri, std::function<void(const plugins::FacebookSdk::GraphResult&)> callback);
    // An invitation to friends who do not play yet (the developer test scene sends them).
    engine::Task ProcessInvite(std::shared_ptr<InviteResult> inviteResult, std::string message, std::string title,
                               std::vector<std::string> excludeIds);
    static std::string GetMyInformationQuery() { return "/me?fields=id,name,picture"; }
    // The signed-in session's token for the server's social login; empty when signed out. Never
    // to be logged, shown or stored.
    std::string AccessToken() const { return _accessToken ? _accessToken->tokenString : ""; }

    // Unscaled seconds ProcessAuth waits for the SDK to start before it gives up.
    static constexpr double kInitWaitSeconds = 10.0;

private:
    void InitCallback();
    void OnHideGame(bool isGameShown);
    void AuthCallback(const plugins::FacebookSdk::LoginResult& result);
    std::shared_ptr<std::optional<bool>> StartRefresh();
    std::shared_ptr<bool> StartLogin(std::shared_ptr<AuthResult> authResult);

    std::vector<std::function<void(const plugins::FacebookSdk::LoginResult&)>> _fbLoginCallbackList;
    std::optional<plugins::FacebookSdk::AccessToken> _accessToken;
    // The time scale when the SDK's screen hid the game, put back when it shows it again.
    std::optional<float> scaleBeforeHide_;
};

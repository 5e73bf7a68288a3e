#pragma once
// Stand-in for the Facebook social-login SDK: initialisation, activation, login with read
// permissions, token refresh, logout and graph requests. Answers arrive on the main thread.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "plugins/script.hpp"

namespace plugins {

class FacebookSdk {
public:
    struct AccessToken {
        std::string userId;
        std::string tokenString;
    };
    struct LoginResult {
        bool cancelled = false;
        std::string error;
        std::string rawResult;
        std::optional<AccessToken> accessToken;
    };
    struct RefreshResult {
        bool cancelled = false;
        std::string error;
        std::optional<AccessToken> accessToken;
    };
    struct GraphResult {
        bool cancelled = false;
        std::string error;
        std::string rawResult;
    };
    struct AppRequestResult {
        bool cancelled = false;
        std::string error;
        std::string rawResult;
        std::string requestId;
        std::vector<std::string> to;  // the recipients' ids
    };

    static bool IsInitialized();
    static void Init(std::function<void()> onInit, std::function<void(bool isGameShown)> onHideGame);
    static void ActivateApp();
    static bool IsLoggedIn();
    static std::optional<AccessToken> CurrentAccessToken();
    static void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                         std::function<void(const LoginResult&)> callback);
    static void RefreshCurrentAccessToken(std::function<void(const RefreshResult&)> callback);
    static void LogOut();
    static void API(const std::string& query, std::function<void(const GraphResult&)> callback);
    // An app request (an invitation) to friends the player picks; no fixed recipients.
    static void AppRequest(const std::string& message, const std::vector<std::string>& filters,
                           const std::vector<std::string>& excludeIds, const std::string& title,
                           std::function<void(const AppRequestResult&)> callback);

    // The purchase-event log: an amount in the currency, with parameters.
    struct PurchaseEvent {
        float amount = 0;
        std::string currency;
        std::map<std::string, std::string> parameters;
    };
    static void LogPurchase(float amount, const std::string& currency, std::map<std::string, std::string> parameters);
    static const std::vector<PurchaseEvent>& purchases();

    struct Script {
        Outcome init = Outcome::Success;
        Outcome login = Outcome::Success;
        Outcome refresh = Outcome::Success;
        std::string userId = "10000000000001";
        std::string userName = "Local Tester";
        std::string graphAnswer;  // empty: a profile of the test user
        Outcome invite = Outcome::Success;
        // A successful login in a window asks on the sign-in sheet first.
        bool askInWindow = true;
        std::vector<std::string> inviteRecipients = {"10000000000002", "10000000000003"};
        int delayFrames = 1;
    };
    static void SetScript(Script script);
    // The SDK's own screen hides (false) or shows (true) the game: the notice given to Init.
    static void NotifyGameShown(bool isGameShown);
    static CallLog& log();
    static void Reset();
};

}  // namespace plugins

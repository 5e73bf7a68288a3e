/*
 * Simulates sign-in, token refresh, graph queries, app requests and purchase logging against one
 * scripted State. Requests are logged at once and most answer through Deliver after the script's
 * delay; an outcome of Never means that the callback is not called. A successful login creates the
 * token and the logged-in state that a later refresh depends on. Some answers read the script when
 * they are delivered and others when the request is made, which matters when SetScript is called
 * in between.
 */
#include "plugins/facebook_sdk.hpp"
#include "plugins/store_sheet.hpp"

#include <algorithm>

namespace plugins {
namespace {

struct State {
    FacebookSdk::Script script;
    bool initialized = false;
    bool loggedIn = false;
    std::optional<FacebookSdk::AccessToken> token;
    int tokenCount = 0;
    std::vector<FacebookSdk::PurchaseEvent> purchases;
    CallLog log;
    std::function<void(bool)> onHideGame;
};

State& S() {
    static State s;
    return s;
}

// The counter is shared with app requests, so a login followed by an invitation gives
// "local-token-1" and "local-request-2".
FacebookSdk::AccessToken NewToken() {
    return {S().script.userId, "local-token-" + std::to_string(++S().tokenCount)};
}

}  // namespace

bool FacebookSdk::IsInitialized() { return S().initialized; }

void FacebookSdk::Init(std::function<void()> onInit, std::function<void(bool)> onHideGame) {
    S().log.Add("Init");
    // Stored before the Never check, so NotifyGameShown reaches the handler even when
    // initialization does not answer.
    S().onHideGame = std::move(onHideGame);
    if (S().script.init == Outcome::Never) return;
    Deliver(S().script.delayFrames, [onInit = std::move(onInit)] {
        // The script is read at delivery. onInit runs after a failure too, so the caller has to
        // ask IsInitialized for the result.
        S().initialized = S().script.init == Outcome::Success;
        if (onInit) onInit();
    });
}

void FacebookSdk::NotifyGameShown(bool isGameShown) {
    // Works on a copy, so the handler may call Init or Reset, which replace the stored function,
    // while it is running.
    if (auto notice = S().onHideGame) notice(isGameShown);
}

void FacebookSdk::ActivateApp() { S().log.Add("ActivateApp"); }
bool FacebookSdk::IsLoggedIn() { return S().loggedIn; }
std::optional<FacebookSdk::AccessToken> FacebookSdk::CurrentAccessToken() { return S().token; }

void FacebookSdk::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                           std::function<void(const LoginResult&)> callback) {
    std::string perms;
    // Builds a comma-separated list for the log, such as "email,public_profile".
    for (const auto& p : permissions) perms += (perms.empty() ? "" : ",") + p;
    S().log.Add("LogInWithReadPermissions " + perms);
    if (S().script.login == Outcome::Never) return;
    // Shared by the sign-in sheet and the delayed answer, which is why the outcome is a parameter
    // rather than read from the script.
    auto answer = [callback = std::move(callback)](Outcome outcome) {
        LoginResult r;
        switch (outcome) {
            case Outcome::Success:
                S().loggedIn = true;
                S().token = NewToken();
                r.accessToken = S().token;
                r.rawResult = "{\"user_id\":\"" + S().script.userId + "\"}";
                break;
            // Cancelling or failing leaves the login state and token as they were, so an earlier
            // login survives a failed second one.
            case Outcome::Cancel:
                r.cancelled = true;
                r.rawResult = "{\"cancelled\":true}";
                break;
            default:
                r.error = "Login failed (local stand-in)";
                r.rawResult = "{\"error\":\"failed\"}";
                break;
        }
        if (callback) callback(r);
    };
    // In a window a person signs in: the local test account, or Cancel.
    if (S().script.login == Outcome::Success && S().script.askInWindow &&
        DefaultPurchaseOutcome() == PurchaseOutcome::Ask) {
        // Shown only when the script says Success. A scripted cancel or failure skips the sheet
        // and is delivered below, so those paths need nobody at the window.
        StoreSheet::Show("Facebook", S().script.userName + " (" + S().script.userId + ")", "Sign in",
                         [answer](bool signIn) { answer(signIn ? Outcome::Success : Outcome::Cancel); });
        return;
    }
    // The outcome is fixed now; changing the script before delivery does not alter this login,
    // though the user id is still read later.
    Deliver(S().script.delayFrames, [answer, outcome = S().script.login] { answer(outcome); });
}

void FacebookSdk::RefreshCurrentAccessToken(std::function<void(const RefreshResult&)> callback) {
    S().log.Add("RefreshCurrentAccessToken");
    if (S().script.refresh == Outcome::Never) return;
    Deliver(S().script.delayFrames, [callback = std::move(callback)] {
        RefreshResult r;
        // Success needs a login as well: a refresh scripted to succeed while logged out ends in
        // the error branch. Cancel is reported whether logged in or not.
        if (S().script.refresh == Outcome::Success && S().loggedIn) {
            S().token = NewToken();
            r.accessToken = S().token;
        } else if (S().script.refresh == Outcome::Cancel) {
            r.cancelled = true;
        } else {
            r.error = "Refresh failed (local stand-in)";
        }
        if (callback) callback(r);
    });
}

void FacebookSdk::LogOut() {
    S().log.Add("LogOut");
    S().loggedIn = false;
}

void FacebookSdk::API(const std::string& query, std::function<void(const GraphResult&)> callback) {
    // The query is only logged and does not shape the answer.
    S().log.Add("API " + query);
    Deliver(S().script.delayFrames, [callback = std::move(callback)] {
        GraphResult r;
        // A non-empty graphAnswer is passed on word for word; otherwise a small profile is built
        // from the script's user. This call has no cancel, failure or Never path.
        r.rawResult = !S().script.graphAnswer.empty()
                          ? S().script.graphAnswer
                          : "{\"id\":\"" + S().script.userId + "\",\"name\":\"" + S().script.userName +
                                "\",\"picture\":{\"data\":{\"url\":\"https://volley.example/avatar.png\"}}}";
        if (callback) callback(r);
    });
}

void FacebookSdk::AppRequest(const std::string& message, const std::vector<std::string>& filters,
                             const std::vector<std::string>& excludeIds, const std::string& title,
                             std::function<void(const AppRequestResult&)> callback) {
    // Filters appear only in this log line. Excluded ids are also applied to the recipients below.
    std::string line = "AppRequest " + title + " | " + message;
    for (const auto& f : filters) line += " filter:" + f;
    for (const auto& id : excludeIds) line += " exclude:" + id;
    S().log.Add(line);
    if (S().script.invite == Outcome::Never) return;
    // excludeIds is copied because the caller's list may be gone when the answer is delivered.
    Deliver(S().script.delayFrames, [callback = std::move(callback), excludeIds] {
        AppRequestResult r;
        // Read again at delivery: a script switched to Never in the meantime lands in the default
        // branch and reports an error.
        switch (S().script.invite) {
            case Outcome::Success: {
                r.requestId = "local-request-" + std::to_string(++S().tokenCount);
                std::string to;
                for (const auto& id : S().script.inviteRecipients) {
                    // Keeps the scripted order. With recipients a, b, c and b excluded, both r.to
                    // and the raw JSON list hold a and c. If everyone is excluded, the request
                    // still succeeds with an empty list.
                    if (std::find(excludeIds.begin(), excludeIds.end(), id) != excludeIds.end()) continue;
                    r.to.push_back(id);
                    to += std::string(to.empty() ? "" : ",") + "\"" + id + "\"";
                }
                r.rawResult = "{\"request\":\"" + r.requestId + "\",\"to\":[" + to + "]}";
                break;
            }
            case Outcome::Cancel:
                r.cancelled = true;
                r.rawResult = "{\"cancelled\":true}";
                break;
            default:
                r.error = "App request failed (local stand-in)";
                break;
        }
        if (callback) callback(r);
    });
}

void FacebookSdk::SetScript(Script script) { S().script = std::move(script); }
void FacebookSdk::LogPurchase(float amount, const std::string& currency, std::map<std::string, std::string> parameters) {
    // The log keeps only the currency; the amount and parameters are found through purchases().
    S().log.Add("LogPurchase " + currency);
    S().purchases.push_back({amount, currency, std::move(parameters)});
}
const std::vector<FacebookSdk::PurchaseEvent>& FacebookSdk::purchases() { return S().purchases; }

CallLog& FacebookSdk::log() { return S().log; }
// Drops the login, token, purchases and hide handler along with the script, and numbering starts
// again at 1. Answers already handed to Deliver are not cancelled here.
void FacebookSdk::Reset() { S() = State{}; }

}  // namespace plugins

/*
 * Turns the Facebook SDK's callbacks into tasks that coroutines can wait on, for sign-in, profile
 * data, API calls and invites. Each request leaves its answer in a shared value, and the coroutine
 * waits until that value is filled. ProcessAuth waits for the SDK to start, tries to refresh an
 * existing session and otherwise logs in; either route stores the token that IsAuth and GetId
 * read. Init starts the SDK and also registers the handler that stops game time while the SDK
 * hides the game.
 */
#include "services/facebook_service.hpp"

#include <nlohmann/json.hpp>

#include "app/task_helpers.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"

using plugins::FacebookSdk;

void FacebookService::Init() {
    if (FacebookSdk::IsInitialized()) {
        FacebookSdk::ActivateApp();
        return;
    }
    // Weak, so the callbacks the SDK keeps do not hold the service alive.
    std::weak_ptr<FacebookService> weak = weak_from_this();
    FacebookSdk::Init(
        [weak] {
            if (auto self = weak.lock()) self->InitCallback();
        },
        [weak](bool shown) {
            if (auto self = weak.lock()) self->OnHideGame(shown);
        });
}

void FacebookService::InitCallback() {
    if (FacebookSdk::IsInitialized()) FacebookSdk::ActivateApp();
    else engine::Log::Error("Failed to Initialize the Facebook SDK");
}

// Stops game time on a hide notice and restores it on a show notice. At scale 0.5, a hide stores
// 0.5 and sets 0, a second hide leaves 0.5 stored, and the show brings 0.5 back. A show with no
// hide before it sets 1.
void FacebookService::OnHideGame(bool isGameShown) {
    if (!isGameShown) {
        // A second hide notice keeps the scale from before the first.
        if (!scaleBeforeHide_) scaleBeforeHide_ = engine::Time::timeScale();
        engine::Time::SetTimeScale(0.f);
        return;
    }
    // A paused game stays paused.
    engine::Time::SetTimeScale(scaleBeforeHide_.value_or(1.f));
    // Emptied so that the next hide records the scale in force at that time.
    scaleBeforeHide_.reset();
}

bool FacebookService::IsAvailable() { return FacebookSdk::IsInitialized(); }
// An SDK session alone is not enough: until a refresh or login here has stored a token, this stays
// false.
bool FacebookService::IsAuth() { return FacebookSdk::IsLoggedIn() && _accessToken.has_value(); }
std::string FacebookService::GetId() { return _accessToken ? _accessToken->userId : ""; }
void FacebookService::LogoutAuth() {
    FacebookSdk::LogOut();
    // Signed out means no id: nothing may link or switch on the last session's.
    _accessToken.reset();
}

// Callers that arrive while a login is pending share it. The first call queues its callback and
// opens the login; a second one finds two entries and returns, and both receive the same result.
void FacebookService::FbLogin(std::function<void(const FacebookSdk::LoginResult&)> callback) {
    if (FacebookSdk::IsLoggedIn()) engine::Log::Error("FB :: Already Login!");
    _fbLoginCallbackList.push_back(std::move(callback));
    if (_fbLoginCallbackList.size() >= 2) return;
    std::weak_ptr<FacebookService> weak = weak_from_this();
    FacebookSdk::LogInWithReadPermissions({"public_profile", "email"}, [weak](const FacebookSdk::LoginResult& r) {
        if (auto self = weak.lock()) self->AuthCallback(r);
    });
}

void FacebookService::AuthCallback(const FacebookSdk::LoginResult& result) {
    if (!FacebookSdk::IsLoggedIn()) {
        if (result.cancelled) {
            engine::Log::Info("Cancelled Login");
        } else {
            // The raw result may carry the token: never logged.
            engine::Log::Info("Login Failed");
        }
    }
    // The list is emptied before any callback runs, so one that calls FbLogin again starts a new
    // login instead of joining a list being walked.
    auto callbacks = std::move(_fbLoginCallbackList);
    _fbLoginCallbackList.clear();
    for (auto& c : callbacks)
        if (c) c(result);
}

// The SDK calls are made outside the coroutine bodies, which only wait: GCC 12 destroys some
// lambda temporaries converted to std::function inside a coroutine body twice.
std::shared_ptr<std::optional<bool>> FacebookService::StartRefresh() {
    // Empty until the SDK answers, then whether a token was stored. It is filled even if the
    // service is gone, so the wait on it can end.
    auto refreshed = std::make_shared<std::optional<bool>>();
    std::weak_ptr<FacebookService> weak = weak_from_this();
    FacebookSdk::RefreshCurrentAccessToken([weak, refreshed](const FacebookSdk::RefreshResult& r) {
        engine::Log::Info("Facebook RefreshToken CallbackFunc called");
        auto me = weak.lock();
        bool ok = false;
        if (me && r.error.empty() && !r.cancelled) {
            // An answer without a token falls back to the one the SDK currently holds; with
            // neither, the refresh counts as failed.
            auto token = r.accessToken ? r.accessToken : FacebookSdk::CurrentAccessToken();
            if (token) {
                me->_accessToken = token;
                ok = true;
            }
        }
        *refreshed = ok;
    });
    return refreshed;
}

// Returns a flag that turns true on any answer, be it success, cancel or error. The outcome itself
// goes to authResult, whose IsSuccess is set only when the SDK also reports a session.
std::shared_ptr<bool> FacebookService::StartLogin(std::shared_ptr<AuthResult> authResult) {
    auto answered = std::make_shared<bool>(false);
    std::weak_ptr<FacebookService> weak = weak_from_this();
    FbLogin([weak, authResult, answered](const FacebookSdk::LoginResult& r) {
        *answered = true;
        auto me = weak.lock();
        if (!me) return;
        if (r.cancelled || !r.error.empty()) {
            engine::Log::Info("Facebook Login Fail.");
            if (r.cancelled) engine::Log::Warning("Facebook Login is Cancelled.");
            else engine::Log::Error("Facebook Login ERROR : " + r.error);
        } else if (FacebookSdk::IsLoggedIn()) {
            me->_accessToken = r.accessToken;
            engine::Log::Info("Facebook Login Success!!");
            authResult->IsSuccess = true;
        } else {
            engine::Log::Error("Facebook Login is Success but No Logined. Something is wrong...");
        }
    });
    return answered;
}

engine::Task FacebookService::ProcessAuth(std::shared_ptr<AuthResult> authResult) {
    auto self = shared_from_this();
    // A caller that wants no result gets a scratch one, so the code below can write without null
    // checks.
    if (!authResult) authResult = std::make_shared<AuthResult>();
    engine::Log::Info("Facebook Login Process Entered");
    // Cleared first, so every early exit reports failure.
    authResult->IsSuccess = false;
    // An SDK that never starts must not hold the platform manager's one sign-in for ever.
    const double deadline = engine::Time::unscaledTime() + kInitWaitSeconds;
    const std::function<bool()> initialized = [deadline] {
        return FacebookSdk::IsInitialized() || engine::Time::unscaledTime() >= deadline;
    };
    co_await engine::WaitUntil(initialized);
    // The wait also ends at the deadline, so the SDK is asked again to tell the two cases apart.
    if (!FacebookSdk::IsInitialized()) {
        engine::Log::Error("Facebook init time-out");
        co_return;
    }
    engine::Log::Info("Facebook init ok");

    if (FacebookSdk::IsLoggedIn()) {
        engine::Log::Info("Facebook is already logined. get token...");
        engine::Log::Info("Facebook RefreshToken called");
        const auto refreshed = StartRefresh();
        const std::function<bool()> refreshAnswered = HasValue(refreshed);
        co_await engine::WaitUntil(refreshAnswered);
        // The first star reaches the shared optional, the second its value, which the wait has
        // ensured is there.
        if (**refreshed) {
            engine::Log::Info("Facebook Login Success.");
            authResult->IsSuccess = true;
            co_return;
        }
        engine::Log::Info("Facebook Login Refresh Failed. Goto Re-Login...");
    }

    engine::Log::Info("Start Facebook Login Process");
    const auto answered = StartLogin(authResult);
    const std::function<bool()> loginAnswered = IsTrue(answered);
    // The login callback has already filled authResult when this wait ends, so nothing remains to
    // be done.
    co_await engine::WaitUntil(loginAnswered);
}

namespace {
// Fields the answer lacks leave the record's values as they were.
void FillSocialInfo(SocialInfo* info, const FacebookSdk::GraphResult& r) {
    if (r.cancelled) {
        engine::Log::Warning("CallFacebookAPI Cancelled");
        return;
    }
    if (!r.error.empty()) {
        engine::Log::Error("CallFacebookAPI Error : " + r.error);
        return;
    }
    if (!info) return;
    // With exceptions off, malformed text gives a discarded value, which the object test below
    // rejects.
    const auto json = nlohmann::json::parse(r.rawResult, nullptr, false);
    if (!json.is_object()) {
        engine::Log::Error("CallFacebookAPI Error : the answer is not a JSON object");
        return;
    }
    // The type is checked first because get throws on a value that is not a string.
    if (auto it = json.find("id"); it != json.end() && it->is_string()) info->Id = it->get<std::string>();
    if (auto it = json.find("name"); it != json.end() && it->is_string()) info->Name = it->get<std::string>();
    // Steps through nested objects: {"picture":{"data":{"url":"u"}}} yields u. If a level is
    // missing, contains is false and ProfileUrl keeps its value.
    const auto url = nlohmann::json::json_pointer("/picture/data/url");
    if (json.contains(url) && json.at(url).is_string()) info->ProfileUrl = json.at(url).get<std::string>();
}
}  // namespace

engine::Task FacebookService::ProcessGetSocialInfo(std::shared_ptr<SocialInfo> info) {
    auto self = shared_from_this();
    auto answer = std::make_shared<std::optional<FacebookSdk::GraphResult>>();
    // Copies the answer, since it is read only after the callback has returned.
    const std::function<void(const FacebookSdk::GraphResult&)> onAnswer = [answer](const FacebookSdk::GraphResult& r) {
        *answer = r;
    };
    const std::function<bool()> answered = HasValue(answer);
    FacebookSdk::API(GetMyInformationQuery(), onAnswer);
    co_await engine::WaitUntil(answered);
    FillSocialInfo(info.get(), **answer);
}

// Runs the caller's callback from this coroutine after the wait, not inside the SDK's own
// callback. It touches no member, so it does not need to hold the service.
engine::Task FacebookService::ProcessCallFacebookApi(std::string uri, std::function<void(const FacebookSdk::GraphResult&)> callback) {
    auto answer = std::make_shared<std::optional<FacebookSdk::GraphResult>>();
    const std::function<void(const FacebookSdk::GraphResult&)> onAnswer = [answer](const FacebookSdk::GraphResult& r) {
        *answer = r;
    };
    FacebookSdk::API(uri, onAnswer);
    const std::function<bool()> answered = HasValue(answer);
    co_await engine::WaitUntil(answered);
    if (callback) callback(**answer);
}

engine::Task FacebookService::ProcessInvite(std::shared_ptr<InviteResult> inviteResult, std::string message,
                                            std::string title, std::vector<std::string> excludeIds) {
    auto self = shared_from_this();
    auto answer = std::make_shared<std::optional<FacebookSdk::AppRequestResult>>();
    const std::function<void(const FacebookSdk::AppRequestResult&)> onAnswer =
        [answer](const FacebookSdk::AppRequestResult& r) { *answer = r; };
    // The filter offers only people who do not use the app yet.
    FacebookSdk::AppRequest(message, {"app_non_users"}, excludeIds, title, onAnswer);
    const std::function<bool()> answered = HasValue(answer);
    co_await engine::WaitUntil(answered);
    const FacebookSdk::AppRequestResult& r = **answer;
    engine::Log::Info("RequestId: " + r.requestId);
    engine::Log::Info("Invite Raw Result: " + r.rawResult);
    // With no recipients, as after a cancelled dialog, Ids keeps what the caller had in it.
    if (inviteResult && !r.to.empty()) inviteResult->Ids = r.to;
}

/*
 * Requests the install referrer from the Android library and delivers it to a waiting coroutine. A
 * request queues a closure, has the library called from the main-thread queue, then waits until
 * that closure has run or the deadline passes. The answer returns as an engine message, which is
 * why Awake must have registered the handler under the same name that is handed to the library.
 */
#include "app/android_native_object.hpp"

#include <memory>

#include "app/application_object.hpp"
#include "app/g.hpp"
#include "app/settings.hpp"
#include "engine/device.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"
#include "plugins/android_bridge.hpp"

void AndroidNativeObject::Awake() {
    RegisterMessage("ReceiveInstallReferrerString", [this](const std::string& text) { ReceiveInstallReferrerString(text); });
}

engine::Task AndroidNativeObject::ProcessRequestInstallReferrerString(std::function<void(const std::string&)> callbackAction) {
    if (engine::Device::platform() != engine::RuntimePlatform::Android) {
        ReceiveInstallReferrerString("");
        co_return;
    }
    struct Request {
        bool done = false;
        std::string referrer;
    };
    // Callbacks are named std::function locals: GCC 12 destroys lambda temporaries converted to
    // std::function inside a coroutine body twice.
    auto request = std::make_shared<Request>();
    // The closure shares ownership of the Request, so an answer that comes after the time-out,
    // when the coroutine has ended, still writes to live memory.
    const std::function<void(const std::string&)> answer = [request](const std::string& referrer) {
        request->referrer = referrer;
        request->done = true;
    };
    // Queued before the library is asked, so that even an immediate answer finds it.
    _onReceiveInstallReferrerAction.push_back(answer);
    const std::string objectName = object().name();
    const std::function<void()> callLibrary = [objectName] {
        using plugins::AndroidBridge;
        AndroidBridge::CallStatic(AndroidBridge::kInstallReferrerReceiver, "setContext", {AndroidBridge::currentActivity()});
        AndroidBridge::CallStatic(AndroidBridge::kInstallReferrerReceiver, "getReferrerString",
                                  {objectName, "ReceiveInstallReferrerString"});
    };
    ApplicationObject::ExecuteOnMainThread(engine::Ref<engine::Component>(this), callLibrary);
    const double deadline = engine::Time::unscaledTime() + kReferrerTimeoutSeconds;
    const std::function<bool()> doneOrLate = [request, deadline] {
        return request->done || engine::Time::unscaledTime() >= deadline;
    };
    co_await engine::WaitUntil(doneOrLate);
    if (!request->done) engine::Log::Warning("AndroidNativeObject: no install referrer in time; going on without one");
    if (callbackAction) callbackAction(request->referrer);
}

void AndroidNativeObject::ReceiveInstallReferrerString(const std::string& referrerString) {
    if (_onReceiveInstallReferrerAction.empty()) return;
    // The list is moved out first: an action that queues a new request then changes the member,
    // not the vector being walked. The clear gives the moved-from vector a known empty state.
    auto actions = std::move(_onReceiveInstallReferrerAction);
    _onReceiveInstallReferrerAction.clear();
    for (auto& a : actions) a(referrerString);
}

void AppsFlyerManager::Init() {
    if (G::BuildSettings().IsAppsFlyerEnabled() && !_isInitialized) _isInitialized = true;
}

/*
 * Dispatches static calls by class name and answers them from settings held in one State. A call
 * is logged, checked against the missing classes and then routed to the install referrer or to
 * MolPayHandler; whatever matches no route throws. The referrer text comes back some frames later
 * as an engine message, while the package manager part answers directly through return values and
 * exceptions. Launching an application takes two steps, getting an intent and then starting it.
 */
#include "plugins/android_bridge.hpp"

#include <set>

#include "engine/device.hpp"
#include "engine/object.hpp"
#include "plugins/molpay_handler.hpp"
#include "plugins/native_services.hpp"

namespace plugins {
namespace {

// A fixed id, as one phone keeps its own: its AdMob id is on the shipped test-device list, so
// Test builds load ads.
constexpr const char* kStandInAndroidId = "5d1f8a3c02b7e94a";

struct State {
    std::string androidId = kStandInAndroidId;
    AndroidBridge::ReferrerScript referrer;
    std::set<std::string> missing;
    bool contextSet = false;
    std::set<std::string> installed;
    bool packageManagerFailing = false;
    std::vector<std::string> started;
    bool noActivity = false;
    CallLog log;
};

State& S() {
    static State s;
    return s;
}

// Separates with a comma and a space: "a" and "b" give "a, b", and an empty list gives "".
std::string Join(const std::vector<std::string>& args) {
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + args[i];
    return out;
}

}  // namespace

std::string AndroidBridge::currentActivity() {
    if (S().noActivity || engine::Device::platform() != engine::RuntimePlatform::Android) return "";
    return "UnityPlayerActivity";
}

void AndroidBridge::SetNoActivity(bool none) { S().noActivity = none; }

std::string AndroidBridge::androidId() { return S().androidId; }
void AndroidBridge::SetAndroidId(std::string id) { S().androidId = std::move(id); }

void AndroidBridge::CallStatic(const std::string& className, const std::string& method,
                               const std::vector<std::string>& args) {
    const bool isMolPayStart = className == kMolPayHandler && (method == "init" || method == "initTest");
    // The payment handler's start-up carries the secret key: the log keeps only the call.
    S().log.Add(className + "." + method + "(" + (isMolPayStart ? "..." : Join(args)) + ")");
    // Tested after logging, so a call to a missing class still leaves its line in the log.
    if (S().missing.count(className)) throw AndroidException("ClassNotFoundException: " + className);

    if (className == kInstallReferrerReceiver) {
        // Has to be called before getReferrerString, which throws without it. The context then
        // stays set until Reset.
        if (method == "setContext") {
            S().contextSet = true;
            return;
        }
        // The two arguments are the scene object's name and the name of its handler. Any other
        // number of arguments falls through to the NoSuchMethodError below.
        if (method == "getReferrerString" && args.size() == 2) {
            if (!S().contextSet) throw AndroidException("InstallReferrerReceiver: no context");
            const ReferrerScript& script = S().referrer;
            // Any outcome but Success is silence: no message and no exception, so a caller cannot
            // rely on hearing back.
            if (script.outcome != Outcome::Success) return;
            // Names and text are copied into the closure, so a later SetReferrerScript does not
            // change an answer already under way.
            Deliver(script.delayFrames, [object = args[0], handler = args[1], text = script.referrer] {
                engine::SendMessage(object, handler, text);
            });
            return;
        }
    } else if (className == kMolPayHandler) {
        MolPayHandler::Call(method, args);
        return;
    }
    throw AndroidException("NoSuchMethodError: " + className + "." + method);
}

std::optional<AndroidBridge::Intent> AndroidBridge::GetLaunchIntentForPackage(const std::string& activity,
                                                                             const std::string& packageId) {
    S().log.Add("PackageManager.getLaunchIntentForPackage(" + packageId + ")");
    // Comes before the installed check, so a failing package manager throws even for an installed
    // package. An empty result means only that the package is not installed.
    if (S().packageManagerFailing) throw AndroidException("PackageManager of " + activity + " is not available");
    if (!S().installed.count(packageId)) return std::nullopt;
    return Intent{packageId};
}

void AndroidBridge::StartActivity(const std::string& activity, const Intent& intent) {
    // Does not look at the installed packages; that check belongs to GetLaunchIntentForPackage.
    // Repeated starts are each kept, in order.
    S().log.Add(activity + ".startActivity(" + intent.package + ")");
    S().started.push_back(intent.package);
    NativeServices::ShowToast("launched: " + intent.package, false);
}

void AndroidBridge::SetInstalledPackages(std::vector<std::string> packages) {
    // Replaces the whole set rather than adding to it; an empty list uninstalls everything.
    S().installed = std::set<std::string>(packages.begin(), packages.end());
}

void AndroidBridge::SetPackageManagerFailing(bool failing) { S().packageManagerFailing = failing; }
const std::vector<std::string>& AndroidBridge::startedPackages() { return S().started; }

void AndroidBridge::SetReferrerScript(ReferrerScript script) { S().referrer = std::move(script); }

void AndroidBridge::SetClassMissing(const std::string& className, bool missing) {
    if (missing) S().missing.insert(className);
    else S().missing.erase(className);
}

CallLog& AndroidBridge::log() { return S().log; }
// Restores every default at once, including the fixed Android id, and forgets the referrer
// context, so setContext is needed again.
void AndroidBridge::Reset() { S() = State{}; }

}  // namespace plugins

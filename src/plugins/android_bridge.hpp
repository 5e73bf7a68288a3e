#pragma once
// Stand-in for the platform's Android bridge: the current activity, the secure setting
// "android_id", the activity's package manager and static calls into the maker's Android
// library, which answer (when they do) by an engine message to a named scene object, on the main
// thread.
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "plugins/script.hpp"

namespace plugins {

// A failure inside the Android library (missing class, Android error).
class AndroidException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AndroidBridge {
public:
    static constexpr const char* kInstallReferrerReceiver =
        "com.morvane.tarkel.androidnativelibrary.InstallReferrerReceiver";
    static constexpr const char* kMolPayHandler = "com.morvane.tarkel.mol.points.MolPayHandler";

    // An opaque handle of the running activity; empty off Android or after SetNoActivity(true).
    static std::string currentActivity();
    static void SetNoActivity(bool none);
    // The secure setting "android_id": 16 hex digits, the same on every run (tests set another,
    // a phone missing from the AdMob test-device list).
    static std::string androidId();
    static void SetAndroidId(std::string id);

    // Calls a static method of a library class. Unknown classes or methods throw
    // AndroidException, as the Java bridge does.
    static void CallStatic(const std::string& className, const std::string& method,
                           const std::vector<std::string>& args);

    // How getReferrerString answers: the referrer text after delayFrames, or Never.
    struct ReferrerScript {
        Outcome outcome = Outcome::Success;
        std::string referrer = "utm_source=local&utm_medium=desktop";
        int delayFrames = 1;
    };
    static void SetReferrerScript(ReferrerScript script);
    // Makes the next static calls of that class throw, as a missing library would.
    static void SetClassMissing(const std::string& className, bool missing);
    // The package manager of an activity. A launch intent exists for the installed packages
    // (none by default); a failing package manager throws AndroidException.
    struct Intent {
        std::string package;
    };
    static std::optional<Intent> GetLaunchIntentForPackage(const std::string& activity, const std::string& packageId);
    // Starts the intent's application; a person sees the toast "launched: " + package.
    static void StartActivity(const std::string& activity, const Intent& intent);
    static void SetInstalledPackages(std::vector<std::string> packages);
    static void SetPackageManagerFailing(bool failing);
    static const std::vector<std::string>& startedPackages();

    // The calls, "Class.method(arg, ...)"; arguments of MolPay's start-up are not kept.
    static CallLog& log();
    static void Reset();
};

}  // namespace plugins

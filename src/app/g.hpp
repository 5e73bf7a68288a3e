#pragma once
// G: the program's access point and its one-time start-up. The first use of any property runs
// Init, which loads the three settings records and creates the eight kept manager objects.
#include <stdexcept>
#include <string>

class ScriptEventSystem;
class JsonSerializer;
class ApplicationObject;
class NetworkObject;
class ResourceManager;
class StoreManager;
class PlatformManager;
class AdsManager;
class AndroidNativeObject;
class AppsFlyerManager;
struct BuildSettings;
struct AdsSettings;
struct GameSettings;
namespace engine {
class SceneObject;
}

// A property that the start-up did not fill, because it failed (the message says why).
class GInitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class G {
public:
    static constexpr const char* kLogConsoleObjectName = "_LogConsole";
    // Environment variable naming a folder with a person's own copies of the settings text
    // files (BuildSettings.txtpb, ...), read in place of the shipped assets; secrets go there.
    static constexpr const char* kSettingsDirVariable = "VOLLEY_SETTINGS_DIR";

    // Runs once; a failure shows the alert "G.Init Error!" and is thrown on to the caller.
    static void Init();
    static bool IsInitialized();
    // For the program: Init, and on failure the reason on stderr; false means stop.
    static bool StartProgram();

    static void LoadSettings();
    static void ShowNativeDialog(const std::string& title, const std::string& message);

    // Each runs Init first if needed; a property the start-up left empty throws GInitError.
    static const ::JsonSerializer& JsonSerializer();
    static ScriptEventSystem& EventSystem();
    static ApplicationObject& App();
    static NetworkObject& Net();
    static ::ResourceManager& ResourceManager();
    static StoreManager& Store();
    static PlatformManager& Platform();
    static AdsManager& Ads();
    static ::AndroidNativeObject& AndroidNativeObject();
    static AppsFlyerManager& AppsFlyer();
    static ::BuildSettings& BuildSettings();
    static ::AdsSettings& AdsSettings();
    static ::GameSettings& GameSettings();

    // Without starting G: whether the bus exists (for handlers removed during shutdown).
    static bool HasEventSystem();
    // The failure text of Init, empty when it succeeded or has not run.
    static const std::string& InitError();
    // Overrides kSettingsDirVariable (an option of the program); empty: the variable again.
    static void SetSettingsDir(std::string dir);

    // Tests: forgets the start-up so that the next use runs it again. The objects it made
    // belong to the engine and go with it.
    static void Reset();
};

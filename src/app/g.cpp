/*
 * Holds the program's shared state in one State record, filled by Init and read by the accessors
 * through Require. Init makes the event bus first, then loads the settings, creates the manager
 * objects and only then initialises two or three of them, because later steps use what earlier
 * ones stored. A failure is kept as text in the state, shown in an alert and rethrown; accessors
 * called afterwards still return whatever was filled and throw GInitError for the rest.
 */
#include "app/g.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/android_native_object.hpp"
#include "app/application_object.hpp"
#include "app/device_services.hpp"
#include "app/event_system.hpp"
#include "app/json_helper.hpp"
#include "app/platform_manager.hpp"
#include "app/resource_manager.hpp"
#include "app/settings.hpp"
#include "engine/device.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/resources.hpp"
#include "net/network_object.hpp"
#include "plugins/log_console.hpp"
#include "plugins/native_services.hpp"
#include "services/ads_manager.hpp"
#include "shop/store_manager.hpp"

namespace {

// Owns the bus and the three settings records; json points at a function-local static that
// outlives any Reset.
struct State {
    bool initialized = false;
    std::string error;
    std::string settingsDir;
    const JsonSerializer* json = nullptr;
    std::unique_ptr<ScriptEventSystem> bus;
    std::unique_ptr<BuildSettings> build;
    std::unique_ptr<AdsSettings> ads;
    std::unique_ptr<GameSettings> game;
    engine::Ref<ApplicationObject> app;
    engine::Ref<NetworkObject> net;
    engine::Ref<ResourceManager> resources;
    engine::Ref<StoreManager> store;
    engine::Ref<PlatformManager> platform;
    engine::Ref<AdsManager> adsManager;
    engine::Ref<AndroidNativeObject> android;
    engine::Ref<AppsFlyerManager> appsFlyer;
};

State& S() {
    static State s;
    return s;
}

// A null result from get means either that Init failed, and its error is quoted, or that Init is
// still running and has not reached this property, as when a manager being created asks for one
// made later.
template <class Get> auto& Require(Get get, const char* what) {
    if (!G::IsInitialized()) G::Init();
    if (auto* value = get()) return *value;
    const std::string& error = S().error;
    throw GInitError(std::string("G.") + what + " is not available: " +
                     (error.empty() ? "the start-up has not made it yet" : "G.Init failed: " + error));
}

// The folder set by SetSettingsDir wins over the environment variable; an empty result means only
// the shipped assets are used.
std::string SettingsDir() {
    if (!S().settingsDir.empty()) return S().settingsDir;
    const char* env = std::getenv(G::kSettingsDirVariable);
    return env ? env : "";
}

std::string ReadTextFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SettingsError(file.string() + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

template <class T> void LoadSetting(std::unique_ptr<T>& setting, const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    if (const std::string dir = SettingsDir(); !dir.empty()) {
        std::error_code ec;
        // A folder that was named but does not exist is an error, not a reason to fall back to the
        // shipped assets.
        if (!std::filesystem::is_directory(dir, ec))
            throw SettingsError(std::string(G::kSettingsDirVariable) + " names no folder: " + dir);
        const std::filesystem::path own = std::filesystem::path(dir) / (name + ".txtpb");
        // The choice is made per record, so a folder holding only GameSettings.txtpb leaves the
        // other two to the assets.
        if (std::filesystem::exists(own, ec)) {
            setting = std::make_unique<T>(SettingsReaders::ReadText<T>(ReadTextFile(own), own.string()));
            engine::Log::Info("Settings: " + path + " read from " + own.string());
            return;
        }
    }
    const auto bytes = engine::Resources::LoadBytes(path + ".data");
    if (!bytes) throw SettingsError(path + ".data: the settings asset is missing");
    setting = std::make_unique<T>(SettingsReaders::Read<T>(*bytes, path + ".data"));
}

template <class T> engine::Ref<T> MakeManager(const char* name) {
    auto* object = engine::SceneObject::Create(name);
    engine::SceneObject::DontDestroyOnLoad(object);
    return engine::Ref<T>(object->AddComponent<T>());
}

}  // namespace

// True from the moment Init begins, and also after it failed; InitError tells the outcomes apart.
bool G::IsInitialized() { return S().initialized; }
const std::string& G::InitError() { return S().error; }
void G::SetSettingsDir(std::string dir) { S().settingsDir = std::move(dir); }
bool G::HasEventSystem() { return S().bus != nullptr; }

void G::Reset() {
    const std::string dir = S().settingsDir;
    // Replacing the state destroys the bus and the settings records, so references taken from
    // their accessors before this are invalid afterwards. The folder override is not part of the
    // start-up and is carried over.
    S() = State{};
    S().settingsDir = dir;
}

void G::Init() {
    State& s = S();
    if (s.initialized) return;
    // Set before any work, so that code run during the start-up can use the accessors without
    // Require entering Init again. It also stays set after a failure: later calls return at once
    // instead of retrying.
    s.initialized = true;
    Device::LogStartupTime("G.InitStart");
    if (engine::Device::platform() == engine::RuntimePlatform::IPhonePlayer) {
        engine::Application::SetVSyncCount(0);
        engine::Application::SetTargetFrameRate(50);
    } else {
        engine::Application::SetVSyncCount(1);
    }
    try {
        s.json = &JsonHelper::JsonSerializerSettings();
        s.bus = std::make_unique<ScriptEventSystem>();
        LoadSettings();
        s.app = MakeManager<ApplicationObject>("_ApplicationObject");
        s.net = MakeManager<NetworkObject>("_NetworkObject");
        s.resources = MakeManager<::ResourceManager>("_ResourceManger");
        s.store = MakeManager<StoreManager>("_PaymentManager");
        s.platform = MakeManager<PlatformManager>("_PlatformManager");
        s.adsManager = MakeManager<AdsManager>("_AdManager");
        s.android = MakeManager<::AndroidNativeObject>("_AndroidNativeObject");
        s.appsFlyer = MakeManager<AppsFlyerManager>("_AppsFlyerObject");
        // Initialised only once all eight managers exist, so these calls can reach any of them
        // through G.
        s.adsManager->Init();
        s.store->Init();
        const PublisherType publisher = s.build->PublisherType;
        // The component is created for every publisher, so G::AppsFlyer() works regardless; only
        // its Init depends on the publisher.
        if (publisher == PublisherType::Zephrane || publisher == PublisherType::Vezerurizovidu) s.appsFlyer->Init();
        if (BuildSettings::Build() == BuildType::Test) {
            auto* console = engine::SceneObject::Create(kLogConsoleObjectName);
            console->AddComponent<plugins::LogConsole>();
            engine::SceneObject::DontDestroyOnLoad(console);
        }
        Device::LogStartupTime("G.InitEnd");
    } catch (const std::exception& e) {
        // typeid on the reference gives the type actually thrown, such as SettingsError, rather
        // than std::exception.
        s.error = DemangledName(typeid(e)) + ": " + e.what();
        engine::Log::Error("G.Init Error! " + s.error);
        ShowNativeDialog("G.Init Error!", s.error);
        throw;
    } catch (...) {
        s.error = "unknown exception";
        engine::Log::Error("G.Init Error! " + s.error);
        ShowNativeDialog("G.Init Error!", s.error);
        throw;
    }
}

bool G::StartProgram() {
    SettingsReaders::Register();
    try {
        Init();
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "volley: G.Init failed: %s\n", S().error.empty() ? e.what() : S().error.c_str());
        return false;
    }
}

void G::LoadSettings() {
    // Repeated here because an accessor can start Init without StartProgram having run.
    SettingsReaders::Register();
    LoadSetting(S().build, "ClientSettings/BuildSettings");
    LoadSetting(S().ads, "ClientSettings/AdsSettings");
    LoadSetting(S().game, "ClientSettings/GameSettings");
    S().game->Init();
}

void G::ShowNativeDialog(const std::string& title, const std::string& message) {
    plugins::NativeServices::ShowAlert(title, message, "ok", [] {});
}

// Each accessor passes a lambda rather than the pointer itself: the pointer has to be read after
// Require has run Init, as before that it is still null.
const ::JsonSerializer& G::JsonSerializer() { return Require([] { return S().json; }, "JsonSerializer"); }
ScriptEventSystem& G::EventSystem() { return Require([] { return S().bus.get(); }, "EventSystem"); }
::BuildSettings& G::BuildSettings() { return Require([] { return S().build.get(); }, "BuildSettings"); }
::AdsSettings& G::AdsSettings() { return Require([] { return S().ads.get(); }, "AdsSettings"); }
::GameSettings& G::GameSettings() { return Require([] { return S().game.get(); }, "GameSettings"); }
ApplicationObject& G::App() { return Require([] { return S().app.get(); }, "App"); }
NetworkObject& G::Net() { return Require([] { return S().net.get(); }, "Net"); }
::ResourceManager& G::ResourceManager() { return Require([] { return S().resources.get(); }, "ResourceManager"); }
StoreManager& G::Store() { return Require([] { return S().store.get(); }, "Store"); }
PlatformManager& G::Platform() { return Require([] { return S().platform.get(); }, "Platform"); }
AdsManager& G::Ads() { return Require([] { return S().adsManager.get(); }, "Ads"); }
::AndroidNativeObject& G::AndroidNativeObject() { return Require([] { return S().android.get(); }, "AndroidNativeObject"); }
AppsFlyerManager& G::AppsFlyer() { return Require([] { return S().appsFlyer.get(); }, "AppsFlyer"); }

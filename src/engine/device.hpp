#pragma once
// What the game asks of the device it runs on: platform identity, language, identifiers,
// network state, screen density, and opening links in the user's browser or mail program.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class RuntimePlatform { Android, IPhonePlayer, LinuxEditor };

enum class NetworkReachability { NotReachable, ViaCarrier, ViaLocalArea };

enum class SystemLanguage {
    Korean,
    English,
    Japanese,
    ChineseSimplified,
    ChineseTraditional,
    Portuguese,
    Spanish,
    German,
    Russian,
    Arabic,
    French,
    Indonesian,
    Italian,
    Vietnamese,
    Hindi,
    Thai,
    Unknown,
};

// The enumerator's name: "Korean", "ChineseSimplified", ...
std::string_view ToString(SystemLanguage language);

class Device {
public:
    // Android unless set at start-up.
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);

    // True in a build with VOLLEY_DEBUG_BUILD defined, unless set.
    static bool isDebugBuild();
    static void SetDebugBuild(bool debug);

    // From the first of LANGUAGE, LC_ALL, LC_MESSAGES, LANG that is set; English otherwise.
    static SystemLanguage systemLanguage();

    // The DMI product name, or "Linux PC".
    static std::string deviceModel();
    // The operating system's description: the distribution's name and the kernel release
    // ("Debian GNU/Linux 12 (bookworm), Linux 6.1.0"), or "Linux".
    static std::string operatingSystem();

    // 32 lowercase hex digits, made once and kept in Paths::DataDir()/device_id.
    static std::string deviceUniqueIdentifier();
    // Forgets the identifier read into memory, as a restart of the program would.
    static void ResetUniqueIdentifierCache();

    // ViaLocalArea when a non-loopback interface is up with an address, else NotReachable,
    // unless overridden; nullopt removes the override.
    static NetworkReachability internetReachability();
    static void SetReachabilityOverride(std::optional<NetworkReachability> reachability);

    // 320 unless set.
    static float screenDpi();
    static void SetScreenDpi(float dpi);

    // Total system memory in MB from /proc/meminfo (0 when unreadable), unless set; nullopt
    // removes the override.
    static int systemMemorySize();
    static void SetSystemMemoryOverride(std::optional<int> megabytes);

    // Opens an http, https or mailto URL with xdg-open without waiting; anything else is
    // refused and logged. Returns whether the URL was handed on.
    static bool OpenURL(const std::string& url);
    // Replaces xdg-open (tests); an empty function restores it.
    using UrlOpener = std::function<bool(const std::string&)>;
    static void SetUrlOpener(UrlOpener opener);
};

}  // namespace engine

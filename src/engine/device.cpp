/*
 * Answers questions about the host from Linux sources: environment variables, /proc, /sys, /etc,
 * the interface list and a file in the data folder. Settable values live in one DeviceState, whose
 * atomics are read without a lock while its other fields share a mutex; the memory override is a
 * separate atomic. The model name and the identifier are worked out on first request and then
 * kept, whereas language, system name, reachability and memory are looked up on each call. OpenURL
 * checks the text first and only then hands it to the replacement opener or to a spawned xdg-open.
 */
#include "engine/device.hpp"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <sys/utsname.h>
#include <iterator>
#include <mutex>
#include <random>
#include <thread>

#include "engine/files.hpp"
#include "engine/log.hpp"
#include "engine/resources.hpp"

// POSIX leaves this declaration to the program. SpawnXdgOpen passes it on so that the child
// inherits the whole environment, including the display and session variables a desktop opener
// needs.
extern char** environ;

namespace engine {
namespace {

#ifdef VOLLEY_DEBUG_BUILD
constexpr bool kDebugBuild = true;
#else
constexpr bool kDebugBuild = false;
#endif

// The three atomics are independent of each other, so each can be read and written alone. The
// strings, the optional and the function cannot be copied while another thread writes them, hence
// the mutex. It is not recursive: a method that holds it must not call another that locks it.
struct DeviceState {
    std::atomic<RuntimePlatform> platform{RuntimePlatform::Android};
    std::atomic<bool> debugBuild{kDebugBuild};
    std::atomic<float> screenDpi{320.f};
    std::mutex mutex;  // guards the fields below
    std::optional<NetworkReachability> reachabilityOverride;
    std::string uniqueId;
    std::string model;
    Device::UrlOpener urlOpener;
};

// Built on first use, which C++ makes thread-safe, so a call from another file's static
// initialiser already finds it constructed.
DeviceState& State() {
    static DeviceState state;
    return state;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// "zh_TW.UTF-8", "zh-Hant-HK", "pt_BR@euro", "ko:en" (a LANGUAGE list: the first entry counts).
SystemLanguage LanguageFromLocale(std::string_view locale) {
    // Each cut relies on find returning npos when nothing matches, which makes substr keep the
    // whole text. "zh_TW.UTF-8" becomes "zh_TW" and then the code "zh"; "C.UTF-8" becomes "c",
    // matches nothing and ends as English.
    locale = locale.substr(0, locale.find(':'));
    locale = locale.substr(0, locale.find_first_of(".@"));
    std::string_view code = locale.substr(0, locale.find_first_of("_-"));
    std::string language = Lower(code);
    if (language == "zh") {
        // Traditional script regions; any other Chinese reads as Simplified.
        std::string_view rest = locale.substr(code.size());
        // At the top of each round rest begins with a separator. For "zh-Hant-HK" it is
        // "-Hant-HK": the dash is dropped, the subtag reads "hant" and the search ends. For
        // "zh_CN" the subtag "cn" does not match, and min turns npos into the remaining length, so
        // rest becomes empty and the loop stops.
        while (!rest.empty()) {
            rest.remove_prefix(1);
            std::string subtag = Lower(rest.substr(0, rest.find_first_of("_-")));
            if (subtag == "tw" || subtag == "hk" || subtag == "mo" || subtag == "hant")
                return SystemLanguage::ChineseTraditional;
            rest.remove_prefix(std::min(rest.size(), rest.find_first_of("_-")));
        }
        return SystemLanguage::ChineseSimplified;
    }
    static constexpr std::pair<std::string_view, SystemLanguage> kLanguages[] = {
        {"ko", SystemLanguage::Korean},     {"en", SystemLanguage::English},    {"ja", SystemLanguage::Japanese},
        {"pt", SystemLanguage::Portuguese}, {"es", SystemLanguage::Spanish},    {"de", SystemLanguage::German},
        {"ru", SystemLanguage::Russian},    {"ar", SystemLanguage::Arabic},     {"fr", SystemLanguage::French},
        {"id", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},    {"vi", SystemLanguage::Vietnamese},
        {"hi", SystemLanguage::Hindi},      {"th", SystemLanguage::Thai},
    };
    for (const auto& [name, value] : kLanguages)
        if (language == name) return value;
    return SystemLanguage::English;
}

// Must accept exactly what NewUniqueId produces. Uppercase digits are refused too, so a stored
// identifier in capitals counts as damaged and is replaced.
bool IsUniqueId(std::string_view id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Four 32-bit values give 4 * 8 = 32 digits. The zero padding keeps the length fixed: 0x1f is
// written as "0000001f", and without it the stored text could fail IsUniqueId at the next start.
// The ninth char of the buffer holds the terminator.
std::string NewUniqueId() {
    std::random_device random;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
        id += part;
    }
    return id;
}

// Written to a side file and renamed, so a crash never leaves a half-written identifier.
void StoreUniqueId(const std::filesystem::path& file, const std::string& id) {
    std::string error;
    const auto* bytes = reinterpret_cast<const uint8_t*>(id.data());
    // A failed write is only logged. The caller keeps the identifier in memory, so it stays the
    // same until the cache is reset or the program ends, but it is not there to be read back
    // afterwards.
    if (!WriteFileReplacing(file.string(), {bytes, id.size()}, &error))
        Log::Error("Device: cannot write " + file.string() + ": " + error);
}

// True means that the process was started, not that a page was opened, since the exit status is
// discarded. The URL is one argv entry and no shell reads it, so characters such as '&' or ';'
// reach xdg-open unchanged. The local strings exist because argv needs writable char pointers.
bool SpawnXdgOpen(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself instead of setting errno, so rc is what
    // strerror must be given.
    if (int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ); rc != 0) {
        Log::Error(std::string("OpenURL: cannot start xdg-open: ") + std::strerror(rc));
        return false;
    }
    // Reaped aside so the caller never waits and no zombie is left.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace

// There is no default label, so compilers that check enum switches can point out a newly added
// enumerator. Unknown and out-of-range values both reach the final return.
std::string_view ToString(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::Korean: return "Korean";
        case SystemLanguage::English: return "English";
        case SystemLanguage::Japanese: return "Japanese";
        case SystemLanguage::ChineseSimplified: return "ChineseSimplified";
        case SystemLanguage::ChineseTraditional: return "ChineseTraditional";
        case SystemLanguage::Portuguese: return "Portuguese";
        case SystemLanguage::Spanish: return "Spanish";
        case SystemLanguage::German: return "German";
        case SystemLanguage::Russian: return "Russian";
        case SystemLanguage::Arabic: return "Arabic";
        case SystemLanguage::French: return "French";
        case SystemLanguage::Indonesian: return "Indonesian";
        case SystemLanguage::Italian: return "Italian";
        case SystemLanguage::Vietnamese: return "Vietnamese";
        case SystemLanguage::Hindi: return "Hindi";
        case SystemLanguage::Thai: return "Thai";
        case SystemLanguage::Unknown: break;
    }
    return "Unknown";
}

RuntimePlatform Device::platform() { return State().platform; }
void Device::SetPlatform(RuntimePlatform platform) { State().platform = platform; }

bool Device::isDebugBuild() { return State().debugBuild; }
void Device::SetDebugBuild(bool debug) { State().debugBuild = debug; }

// The first non-empty variable settles the answer even if its language is not in the table:
// LANGUAGE="nl" with LANG="ko_KR.UTF-8" gives English, not Korean.
SystemLanguage Device::systemLanguage() {
    // As the C library does, an empty variable counts as unset.
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return LanguageFromLocale(value);
    return SystemLanguage::English;
}

// The lock is held during the file read because model is a reference into the shared state. A
// missing or blank file leaves the string empty, and the fallback is then cached as well, so the
// file is read only once.
std::string Device::deviceModel() {
    std::lock_guard lock(State().mutex);
    std::string& model = State().model;
    if (model.empty()) {
        std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
        std::getline(in, model);
        while (!model.empty() && std::isspace(static_cast<unsigned char>(model.back()))) model.pop_back();
        if (model.empty()) model = "Linux PC";
    }
    return model;
}

std::string Device::operatingSystem() {
    std::string name;
    std::ifstream in("/etc/os-release");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        // "PRETTY_NAME=" is 12 characters long. The quotes around the value are optional in this
        // file format and are removed only as a pair; the size check keeps a lone quote from
        // counting as both ends.
        name = line.substr(12);
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
        break;
    }
    utsname u{};
    std::string kernel = uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : "Linux";
    return name.empty() ? kernel : name + ", " + kernel;
}

// One lock covers the lookup, the read and the write, so two threads asking at once cannot create
// two different identifiers. The file is looked for in the data folder current at the first call;
// after changing that folder, reset the cache or the old identifier is still returned.
std::string Device::deviceUniqueIdentifier() {
    std::lock_guard lock(State().mutex);
    std::string& id = State().uniqueId;
    if (!id.empty()) return id;

    const std::filesystem::path file = std::filesystem::path(Paths::DataDir()) / "device_id";
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        std::ifstream in(file, std::ios::binary);
        std::string stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A trailing newline from an editor is not damage.
        while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r')) stored.pop_back();
        if (IsUniqueId(stored)) return id = stored;
        Log::Warning("Device: damaged device_id file " + file.string() + " replaced by a new identifier");
    }
    id = NewUniqueId();
    StoreUniqueId(file, id);
    return id;
}

void Device::ResetUniqueIdentifierCache() {
    std::lock_guard lock(State().mutex);
    State().uniqueId.clear();
}

// The override is checked in its own scope so that the lock is released before the interfaces are
// listed. The scan itself never yields ViaCarrier; that value can come only from the override.
NetworkReachability Device::internetReachability() {
    {
        std::lock_guard lock(State().mutex);
        if (State().reachabilityOverride) return *State().reachabilityOverride;
    }
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return NetworkReachability::NotReachable;
    NetworkReachability result = NetworkReachability::NotReachable;
    for (ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        // ifa_addr may be null for an interface without an address, so it is tested before
        // sa_family is read. Linux also lists link-level entries, which the family check below
        // passes over.
        if (!entry->ifa_addr || (entry->ifa_flags & IFF_LOOPBACK) || !(entry->ifa_flags & IFF_UP)) continue;
        int family = entry->ifa_addr->sa_family;
        if (family == AF_INET || family == AF_INET6) {
            result = NetworkReachability::ViaLocalArea;
            break;
        }
    }
    freeifaddrs(interfaces);
    return result;
}

void Device::SetReachabilityOverride(std::optional<NetworkReachability> reachability) {
    std::lock_guard lock(State().mutex);
    State().reachabilityOverride = reachability;
}

float Device::screenDpi() { return State().screenDpi; }
void Device::SetScreenDpi(float dpi) { State().screenDpi = dpi; }

bool Device::OpenURL(const std::string& url) {
    // The cast-free comparison works because the lambda takes unsigned char: bytes of UTF-8 text
    // are 0x80 or more and pass, where a signed char would be negative and count as below 0x20.
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; })) {
        Log::Warning("OpenURL refused: control character in URL");
        return false;
    }
    // A scheme is a letter followed by letters, digits, '+', '-' or '.', then ':'.
    size_t colon = url.find(':');
    std::string scheme = colon == std::string::npos ? "" : Lower(std::string_view(url).substr(0, colon));
    bool wellFormed = !scheme.empty() && std::isalpha(static_cast<unsigned char>(scheme[0])) &&
                      std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
                          return std::isalnum(c) || c == '+' || c == '-' || c == '.';
                      });
    if (!wellFormed) {
        Log::Warning("OpenURL refused: (no scheme)");
        return false;
    }
    if (scheme != "http" && scheme != "https" && scheme != "mailto") {
        Log::Warning("OpenURL refused: " + scheme);
        return false;
    }
    UrlOpener opener;
    {
        std::lock_guard lock(State().mutex);
        // Copied out so that the opener runs without the lock; it may then call SetUrlOpener or
        // other locking methods without deadlock.
        opener = State().urlOpener;
    }
    return opener ? opener(url) : SpawnXdgOpen(url);
}

namespace {
// Negative means no override, which leaves 0 free as a value that can be set.
std::atomic<int> g_memoryOverride{-1};
}  // namespace

int Device::systemMemorySize() {
    if (const int set = g_memoryOverride.load(); set >= 0) return set;
    std::ifstream in("/proc/meminfo");
    std::string key;
    long long kb = 0;
    // Each round reads a name and a number, then skips the rest of the line with its unit.
    // "MemTotal: 2097152 kB" gives 2097152 / 1024 = 2048.
    while (in >> key >> kb) {
        if (key == "MemTotal:") return int(kb / 1024);
        in.ignore(1 << 10, '\n');
    }
    return 0;
}

// A negative request is raised to 0, since storing it as it is would read as no override.
void Device::SetSystemMemoryOverride(std::optional<int> megabytes) { g_memoryOverride = megabytes ? std::max(0, *megabytes) : -1; }

void Device::SetUrlOpener(UrlOpener opener) {
    std::lock_guard lock(State().mutex);
    State().urlOpener = std::move(opener);
}

}  // namespace engine

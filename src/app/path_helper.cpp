/*
 * Keeps the list of folders in which the program may store files, and finds, tests and writes
 * files below them. The list is filled on first use from the engine's data folder and stays in one
 * shared optional until Reset empties it. Lookups and saves walk that list in order. A save first
 * checks that the relative path stays inside its folder, then prefers the root that already holds
 * the file, and otherwise tries the roots from index 0 upwards.
 */
#include "app/path_helper.hpp"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "engine/files.hpp"
#include "engine/log.hpp"
#include "engine/resources.hpp"

namespace fs = std::filesystem;

namespace {

// Adds twelve hex digits to the prefix, each from the low four bits of one draw, so 48 random bits
// tell two names apart. The generator is seeded once and moves on with each call.
std::string RandomName(const std::string& prefix) {
    static std::mt19937_64 random{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name = prefix;
    for (int i = 0; i < 12; ++i) name.push_back(kDigits[random() & 15]);
    return name;
}

// An empty optional means the roots have not been looked up yet, which differs from a finished
// lookup that found none.
std::optional<std::vector<std::string>>& Roots() {
    static std::optional<std::vector<std::string>> roots;
    return roots;
}

// Both callers have checked relativePath before; joining an absolute path would drop the root
// altogether.
bool WriteUnder(const std::string& root, const std::string& relativePath, std::span<const uint8_t> data) {
    const fs::path file = fs::path(root) / relativePath;
    std::error_code ec;
    const fs::path folder = file.parent_path();
    if (!fs::is_directory(folder, ec)) {
        engine::Log::Info("creating directory: " + folder.string());
        fs::create_directories(folder, ec);
    }
    // create_directories has overwritten whatever the is_directory test left in ec, so ec now says
    // just whether the folder could be made. If it could not, no write is tried and its message
    // goes to the log.
    std::string error = ec ? ec.message() : "";
    if (!ec && engine::WriteFileReplacing(file.string(), data, &error)) return true;
    engine::Log::Warning("couldn't save data to: " + file.string() + "\n" + error);
    return false;
}

}  // namespace

// Finds out by trying, so permissions and read-only mounts are judged by the system itself. O_EXCL
// makes the open fail on a name already taken, so an existing file is neither opened nor removed.
// A missing folder gives false.
bool PathHelper::IsDirectoryWritable(const std::string& path) {
    const fs::path probe = fs::path(path) / RandomName(".probe-");
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    std::error_code ec;
    return fs::remove(probe, ec) && !ec;
}

// For example {"data", "game"} gives "/data/game": /data must exist already, while game may be
// created. An empty list gives none.
std::optional<std::string> PathHelper::GetPersistentDataPath(const std::vector<std::string>& components) {
    std::string path;
    for (const auto& c : components) path += "/" + c;
    if (path.empty()) return std::nullopt;
    std::error_code ec;
    if (!fs::is_directory(fs::path(path).parent_path(), ec)) return std::nullopt;
    if (!fs::exists(path, ec)) {
        engine::Log::Info("creating directory: " + path);
        fs::create_directories(path, ec);
        if (ec) {
            engine::Log::Warning("persistent data path " + path + ": " + ec.message());
            return std::nullopt;
        }
    }
    if (!fs::is_directory(path, ec) || !IsDirectoryWritable(path)) {
        engine::Log::Warning("persistent data path not writable: " + path);
        return std::nullopt;
    }
    return path;
}

// The returned reference points into the shared optional and holds until Reset.
const std::vector<std::string>& PathHelper::persistentDataPaths() {
    auto& roots = Roots();
    if (!roots) {
        // A phone's internal and external storage folders have no counterpart on a desktop (as
        // root, /mnt/sdcard would even be created), so the list is the engine's data folder.
        roots.emplace();
        // An empty DataDir leaves an empty list that still counts as looked up: relative lookups
        // then find nothing and saves end with a warning.
        const std::string data = engine::Paths::DataDir();
        if (!data.empty()) roots->push_back(data);
    }
    return *roots;
}

std::optional<std::string> PathHelper::persistentDataPath() {
    const auto& roots = persistentDataPaths();
    if (roots.empty()) return std::nullopt;
    return roots.front();
}

// An absolute path skips both the roots and the containment test, but must still name a regular
// file.
std::optional<std::string> PathHelper::GetPersistentFile(const std::string& relativePath) {
    if (relativePath.empty()) return std::nullopt;
    std::error_code ec;
    if (fs::path(relativePath).is_absolute()) {
        if (fs::is_regular_file(relativePath, ec)) return relativePath;
        return std::nullopt;
    }
    if (!IsContainedRelativePath(relativePath)) return std::nullopt;
    for (const auto& root : persistentDataPaths())
        if (FileExists(root, relativePath)) return (fs::path(root) / relativePath).string();
    return std::nullopt;
}

bool PathHelper::FileExists(const std::string& path, const std::string& relativePath) {
    std::error_code ec;
    return fs::is_regular_file(fs::path(path) / relativePath, ec);
}

bool PathHelper::SaveData(const std::string& relativePath, std::span<const uint8_t> data) {
    if (!IsContainedRelativePath(relativePath)) {
        engine::Log::Warning("couldn't save data to: " + relativePath + "\nthe path leaves its folder");
        return false;
    }
    for (const auto& root : persistentDataPaths()) {
        if (!FileExists(root, relativePath)) continue;
        if (WriteUnder(root, relativePath, data)) return true;
        break;
    }
    // Reached when no root holds the file or when writing over the first holder failed.
    return SaveData(relativePath, data, 0);
}

// Each failed write recurses to the next index. With one root, a failure at 0 leads to index 1,
// which is past the end, so the warning is logged and false comes back.
bool PathHelper::SaveData(const std::string& relativePath, std::span<const uint8_t> data, int pathIndex) {
    const auto& roots = persistentDataPaths();
    if (!IsContainedRelativePath(relativePath) || pathIndex < 0 || size_t(pathIndex) >= roots.size()) {
        engine::Log::Warning("couldn't save data to any persistent data path");
        return false;
    }
    if (WriteUnder(roots[size_t(pathIndex)], relativePath, data)) return true;
    return SaveData(relativePath, data, pathIndex + 1);
}

std::string PathHelper::GetStreamingAssetsFolder() { return engine::Paths::StreamingAssetsDir() + "/"; }

// Whole parts are compared: "a/../b" is refused although it would end inside, while "a..b/c"
// passes. A NUL is refused because system calls would end the path there.
bool PathHelper::IsContainedRelativePath(const std::string& relativePath) {
    if (relativePath.empty() || relativePath.front() == '/' || relativePath.find('\0') != std::string::npos) return false;
    for (const auto& part : fs::path(relativePath))
        if (part == "..") return false;
    return true;
}

std::string PathHelper::HashedFileName(const std::string& outsideName) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(outsideName.data(), outsideName.size(), digest, &length, EVP_md5(), nullptr);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, so the byte 0x0f becomes "0f" and the 16 bytes of an MD5 give 32
        // characters.
        hex.push_back(kDigits[digest[i] >> 4]);
        hex.push_back(kDigits[digest[i] & 15]);
    }
    return hex;
}

void PathHelper::Reset() { Roots().reset(); }

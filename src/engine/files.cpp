/*
 * Writes data to a randomly named file beside the target, syncs and closes it, then renames it
 * over the target. The rename runs only if all of that succeeded; otherwise the new file is
 * removed and the first failure's text goes back to the caller.
 */
#include "engine/files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace engine {
namespace {

std::string RandomName(const std::string& prefix) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name = prefix;
    for (int i = 0; i < 12; ++i) name.push_back(kDigits[random() & 15]);
    return name;
}

// A write may take fewer bytes than offered, so the loop goes on from there: if 4 of 10 are taken,
// the next call offers 6 from offset 4. Empty data succeeds at once.
bool WriteAll(int fd, std::span<const uint8_t> data, std::string& error) {
    size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? std::strerror(errno) : "nothing written";
            return false;
        }
        written += size_t(n);
    }
    return true;
}

// The rename itself is made durable by syncing the folder that holds the new name.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool WriteFileReplacing(const std::string& target, std::span<const uint8_t> data, std::string* error) {
    std::string why;
    const fs::path file(target);
    const fs::path temp = file.parent_path() / RandomName("." + file.filename().string() + ".new-");
    // O_EXCL refuses an existing name, so the later removal can only hit a file this call created.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    if (!ok) why = std::strerror(errno);
    if (ok) ok = WriteAll(fd, data, why);
    if (ok && ::fsync(fd) != 0) {
        why = std::strerror(errno);
        ok = false;
    }
    // The close runs after a failure too, but its error must not replace an earlier reason.
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    std::error_code ec;
    if (ok) {
        // Both names share one folder, so the rename does not cross file systems.
        fs::rename(temp, file, ec);
        if (ec) {
            why = ec.message();
            ok = false;
        }
    }
    if (ok) SyncFolder(file.parent_path());
    if (!ok && fd >= 0) fs::remove(temp, ec);
    if (!ok && error) *error = why;
    return ok;
}

}  // namespace engine

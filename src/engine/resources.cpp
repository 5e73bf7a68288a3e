/*
 * Finds the program's folders, loads assets by name and converts images to and from encoded bytes.
 * Paths keeps its folders in one state behind a mutex and hands out copies. Each Resources load
 * checks the path, looks for a matching file in the assets folder and then the generated one, and
 * reads it whole; images go on through DecodeImage. Encoding runs the other way, with SDL_image
 * writing through a small set of stream callbacks into a vector. Failures come back as an empty
 * optional or vector.
 */
#include "engine/resources.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "engine/log.hpp"

namespace fs = std::filesystem;

namespace engine {
namespace {

// The mutex guards every string here. An empty folder string means the built-in or XDG default, so
// setting one to "" undoes an override.
struct PathState {
    std::mutex mutex;
    std::string assetsDir;
    std::string generatedDir;
    std::string dataDir;
    // The folders last created, so each is created once but a changed one again.
    std::string createdDataDir;
    std::string createdCacheDir;
};

PathState& State() {
    static PathState state;
    return state;
}

std::string HomeDir() {
    // An empty HOME counts as unset; the user database comes next, and the temporary folder is the
    // last resort.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return fs::temp_directory_path().string();
}

// The XDG base directory rules: an unset, empty or relative variable means the fallback.
std::string XdgDir(const char* variable, const char* fallbackUnderHome) {
    if (const char* value = std::getenv(variable); value && value[0] == '/') return value;
    return HomeDir() + "/" + fallbackUnderHome;
}

// The caller must hold the state's mutex, as created refers to one of its strings. It is set only
// on success, so a folder that could not be made is tried, and reported, again at the next call.
void CreateOnce(const std::string& dir, std::string& created) {
    if (created == dir) return;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        Log::Error("Paths: cannot create " + dir + ": " + ec.message());
        return;
    }
    created = dir;
}

// A path stays inside the assets folder when it is relative and has no ".." part.
bool IsSafeAssetPath(const std::string& path) {
    // The path must not be empty, since front() is undefined then; ResolveAsset checks that first.
    // An embedded NUL would cut the path short in the system calls, which would open another file
    // than the one checked.
    if (path.front() == '/' || path.find('\0') != std::string::npos) return false;
    for (const auto& part : fs::path(path))
        if (part == "..") return false;
    return true;
}

// What a load asks for, so that a name without extension picks the right one of several files
// (stage.spb beside stage.png): bytes prefer binary assets, images only take image files.
enum class AssetKind { Any, Text, Bytes, Image };

// Extensions in order of preference; lists marked exclusive take nothing else.
struct KindRule {
    std::vector<std::string_view> preferred;
    bool exclusive = false;
};

const KindRule& RuleOf(AssetKind kind) {
    // With no preferred extensions every file gets rank 0, and the root and then the file name
    // decide.
    static const KindRule any{};
    static const KindRule text{{".txt", ".json", ".csv", ".u8csv", ".xml", ".bytes"}, false};
    static const KindRule bytes{{".spb", ".bytes"}, false};
    static const KindRule image{{".png", ".jpg", ".jpeg", ".bmp", ".tga", ".gif", ".webp"}, true};
    switch (kind) {
        case AssetKind::Text: return text;
        case AssetKind::Bytes: return bytes;
        case AssetKind::Image: return image;
        case AssetKind::Any: break;
    }
    return any;
}

std::string LowerExtension(const fs::path& p) {
    std::string ext = p.extension().string();
    // The dot is kept, as in the preference lists. The unsigned char parameter matters:
    // std::tolower is undefined for negative values, which bytes of UTF-8 names can be in a plain
    // char.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// The exact file in either root first; else, over both roots, the file named path + extension
// whose extension the kind prefers most, then the earlier root, then the smaller file name.
std::optional<fs::path> FindAsset(const std::string& path, AssetKind kind) {
    const std::string roots[] = {Paths::AssetsDir(), Paths::GeneratedAssetsDir()};
    std::error_code ec;
    // The kind plays no part for an exact name: an image load of "stage.spb" gets that file and
    // fails only when decoding.
    for (const std::string& root : roots) {
        if (root.empty()) continue;
        fs::path exact = fs::path(root) / path;
        if (fs::is_regular_file(exact, ec)) return exact;
    }
    const KindRule& rule = RuleOf(kind);
    std::optional<fs::path> best;
    size_t bestRank = 0, bestRoot = 0;
    for (size_t r = 0; r < std::size(roots); ++r) {
        if (roots[r].empty()) continue;
        const fs::path exact = fs::path(roots[r]) / path;
        const fs::path folder = exact.parent_path();
        const std::string name = exact.filename().string();
        // A folder that does not exist sets ec, which ends the loop, so a root without it is
        // simply passed over.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path& candidate = it->path();
            // Only the last extension is taken off: "a.b.png" is found as "a.b" but not as "a".
            if (!candidate.has_extension() || candidate.stem().string() != name) continue;
            if (!it->is_regular_file(ec)) continue;
            const std::string ext = LowerExtension(candidate);
            auto at = std::find(rule.preferred.begin(), rule.preferred.end(), ext);
            if (at == rule.preferred.end() && rule.exclusive) continue;
            // An extension that is not listed ranks just after the listed ones. For "stage" with
            // stage.spb and stage.png, a bytes load gives them ranks 0 and 2 and takes the first;
            // an image load has already skipped the .spb above.
            const size_t rank = size_t(at - rule.preferred.begin());
            // Directory order is unspecified, so the comparison of names is what makes the choice
            // repeatable, as between ball.PNG and ball.png, which have the same rank. Rank goes
            // before root: a preferred type in the generated folder beats a lesser one in the
            // assets folder.
            const bool better = !best || rank < bestRank || (rank == bestRank && r < bestRoot) ||
                                (rank == bestRank && r == bestRoot && candidate.filename() < best->filename());
            if (better) {
                best = candidate;
                bestRank = rank;
                bestRoot = r;
            }
        }
    }
    return best;
}

std::optional<fs::path> ResolveAsset(const std::string& path, AssetKind kind = AssetKind::Any) {
    if (path.empty()) {
        Log::Error("Resources: empty path");
        return std::nullopt;
    }
    if (!IsSafeAssetPath(path)) {
        Log::Error("Resources: refused a path outside the assets folder: " + path);
        return std::nullopt;
    }
    // A file that is not found gives null without a log entry; reporting that is left to the
    // caller.
    return FindAsset(path, kind);
}

template <typename Container>
std::optional<Container> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // Binary mode keeps the bytes as they are. An empty file gives an empty container, not null.
    Container data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return data;
}

// An SDL_RWops writing into a growing vector, for SDL_image's encoder.
struct VectorStream {
    // The position may lie beyond the end of the data after a seek; the next write then fills the
    // gap with zeros.
    std::vector<uint8_t> data;
    size_t position = 0;
};

// Relies on EncodePng having put the stream's address into data1 before any callback runs.
VectorStream& StreamOf(SDL_RWops* rw) { return *static_cast<VectorStream*>(rw->hidden.unknown.data1); }

Sint64 StreamSize(SDL_RWops* rw) { return static_cast<Sint64>(StreamOf(rw).data.size()); }

Sint64 StreamSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    VectorStream& s = StreamOf(rw);
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Sint64(s.position) : Sint64(s.data.size());
    // SDL_SetError returns -1, which is also how a seek reports failure.
    if (base + offset < 0) return SDL_SetError("seek before start");
    s.position = static_cast<size_t>(base + offset);
    return static_cast<Sint64>(s.position);
}

size_t StreamRead(SDL_RWops* rw, void* out, size_t size, size_t count) {
    VectorStream& s = StreamOf(rw);
    // The test for size 0 avoids a division by zero below, and the other keeps the unsigned
    // subtraction from wrapping.
    if (size == 0 || s.position >= s.data.size()) return 0;
    // Whole items only: with 10 bytes left and items of 4, a request for 5 returns 2 and moves on
    // by 8 bytes.
    size_t n = std::min(count, (s.data.size() - s.position) / size);
    std::memcpy(out, s.data.data() + s.position, n * size);
    s.position += n * size;
    return n;
}

size_t StreamWrite(SDL_RWops* rw, const void* in, size_t size, size_t count) {
    VectorStream& s = StreamOf(rw);
    size_t bytes = size * count;
    // Grows only by what is lacking, so writing after a seek back overwrites: 8 bytes at position
    // 4 of 10 leave 12.
    if (s.data.size() < s.position + bytes) s.data.resize(s.position + bytes);
    std::memcpy(s.data.data() + s.position, in, bytes);
    s.position += bytes;
    return count;
}

int StreamClose(SDL_RWops* rw) {
    // Frees the SDL_RWops alone; the VectorStream lives on EncodePng's stack and is read after the
    // close.
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

std::string Paths::AssetsDir() {
    std::lock_guard lock(State().mutex);
    return State().assetsDir.empty() ? std::string(VOLLEY_ASSETS_DIR) : State().assetsDir;
}

void Paths::SetAssetsDir(std::string dir) {
    std::lock_guard lock(State().mutex);
    State().assetsDir = std::move(dir);
}

std::string Paths::GeneratedAssetsDir() {
    std::lock_guard lock(State().mutex);
    return State().generatedDir.empty() ? std::string(VOLLEY_GENERATED_ASSETS_DIR) : State().generatedDir;
}

void Paths::SetGeneratedAssetsDir(std::string dir) {
    std::lock_guard lock(State().mutex);
    State().generatedDir = std::move(dir);
}

// Takes no lock of its own: AssetsDir locks the same mutex, which is not recursive.
std::string Paths::StreamingAssetsDir() { return AssetsDir() + "/StreamingAssets"; }

std::string Paths::DataDir() {
    std::lock_guard lock(State().mutex);
    PathState& s = State();
    // "/volley" is added to the XDG folder only; a folder set by SetDataDir is used as it is. The
    // path is returned even when it could not be created.
    std::string dir = s.dataDir.empty() ? XdgDir("XDG_DATA_HOME", ".local/share") + "/volley" : s.dataDir;
    CreateOnce(dir, s.createdDataDir);
    return dir;
}

void Paths::SetDataDir(std::string dir) {
    std::lock_guard lock(State().mutex);
    State().dataDir = std::move(dir);
}

std::string Paths::TemporaryCacheDir() {
    std::lock_guard lock(State().mutex);
    std::string dir = XdgDir("XDG_CACHE_HOME", ".cache") + "/volley";
    CreateOnce(dir, State().createdCacheDir);
    return dir;
}

std::optional<Image> DecodeImage(std::span<const uint8_t> bytes) {
    // SDL reads straight from the caller's bytes without copying, so they must outlive the
    // decoding. Empty input gives a null stream and ends in the error below.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 hands the stream over to SDL_image, which closes it on success and on failure.
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        Log::Error(std::string("DecodeImage: ") + IMG_GetError());
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        Log::Error(std::string("DecodeImage: ") + SDL_GetError());
        return std::nullopt;
    }
    Image image{rgba->w, rgba->h, std::vector<uint8_t>(size_t(rgba->w) * rgba->h * 4)};
    // Rows may be padded: copy each row on its own.
    SDL_LockSurface(rgba);
    const size_t rowBytes = size_t(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image.rgba.data() + y * rowBytes, static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch, rowBytes);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

std::vector<uint8_t> EncodePng(const Image& image) {
    // The surface below reads rows straight from this buffer, so a size that does not match would
    // make it read past the end.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != size_t(image.width) * image.height * 4) {
        Log::Error("EncodePng: pixel data does not match the image size");
        return {};
    }
    // The surface borrows the pixels, hence the cast; freeing it leaves them with the image.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                              image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error(std::string("EncodePng: ") + SDL_GetError());
        return {};
    }
    VectorStream stream;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(surface);
        Log::Error(std::string("EncodePng: ") + SDL_GetError());
        return {};
    }
    rw->size = StreamSize;
    rw->seek = StreamSeek;
    rw->read = StreamRead;
    rw->write = StreamWrite;
    rw->close = StreamClose;
    rw->hidden.unknown.data1 = &stream;
    // The 1 makes SDL_image close the stream, which calls StreamClose, so rw must not be used or
    // freed after this line.
    int result = IMG_SavePNG_RW(surface, rw, 1);
    SDL_FreeSurface(surface);
    if (result != 0) {
        Log::Error(std::string("EncodePng: ") + IMG_GetError());
        return {};
    }
    // A member is not moved by a plain return, so std::move saves a copy of the whole file.
    return std::move(stream.data);
}

std::optional<std::vector<uint8_t>> Resources::LoadBytes(const std::string& path) {
    auto file = ResolveAsset(path, AssetKind::Bytes);
    return file ? ReadFile<std::vector<uint8_t>>(*file) : std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    auto file = ResolveAsset(path, AssetKind::Text);
    return file ? ReadFile<std::string>(*file) : std::nullopt;
}

std::optional<Image> Resources::LoadImage(const std::string& path) {
    auto file = ResolveAsset(path, AssetKind::Image);
    auto bytes = file ? ReadFile<std::vector<uint8_t>>(*file) : std::nullopt;
    // Null covers a refused path, a missing or unreadable file and a failed decode alike.
    return bytes ? DecodeImage(*bytes) : std::nullopt;
}

// Asks for any kind, so "stage" exists when only stage.spb does, although LoadImage would find
// nothing for it.
bool Resources::Exists(const std::string& path) { return ResolveAsset(path).has_value(); }

}  // namespace engine

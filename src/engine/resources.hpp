#pragma once
// Where the program's files live, and loading of shipped assets by name.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct Paths {
    // The shipped assets; VOLLEY_ASSETS_DIR unless set. An empty dir restores the default.
    static std::string AssetsDir();
    static void SetAssetsDir(std::string dir);
    static std::string StreamingAssetsDir();
    // Assets made at build time (encoded settings, generated art); searched after AssetsDir().
    // VOLLEY_GENERATED_ASSETS_DIR unless set. An empty dir restores the default.
    static std::string GeneratedAssetsDir();
    static void SetGeneratedAssetsDir(std::string dir);

    // Persistent user data: the set folder, else $XDG_DATA_HOME/volley or ~/.local/share/volley.
    // Created on first use. An empty dir restores the default.
    static std::string DataDir();
    static void SetDataDir(std::string dir);

    // $XDG_CACHE_HOME/volley or ~/.cache/volley; created on first use.
    static std::string TemporaryCacheDir();
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom

    bool operator==(const Image&) const = default;
};

// Any format SDL_image reads, converted to RGBA32. Logs and returns nullopt on failure.
std::optional<Image> DecodeImage(std::span<const uint8_t> bytes);
// PNG file bytes; empty on failure (logged).
std::vector<uint8_t> EncodePng(const Image& image);

// Loads assets by path relative to Paths::AssetsDir() (then Paths::GeneratedAssetsDir()), with or
// without the file's extension: the exact name is tried first in both folders, then name + an
// extension, chosen over both folders by what is loaded: bytes prefer .spb and .bytes, text
// prefers text files, images take image files only; among equals the source folder wins.
class Resources {
public:
    static std::optional<std::string> LoadText(const std::string& path);
    static std::optional<std::vector<uint8_t>> LoadBytes(const std::string& path);
    static std::optional<Image> LoadImage(const std::string& path);
    static bool Exists(const std::string& path);
};

}  // namespace engine

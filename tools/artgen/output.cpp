/*
 * Saves a canvas as a PNG and 16-bit samples as a mono WAV. Both writers first create the target's
 * folder through the same helper and give up if that fails. A failure is reported on stderr and
 * returned as false, so a caller can go on with its other files.
 */
#include "output.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>  // program_invocation_short_name: the messages name the tool
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace artgen {

namespace {
// A folder that cannot be made is a message, not an exception out of main.
bool MakeFolderOf(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) return true;
    std::error_code ec;
    // ec decides the result, as create_directories also returns false when the folder already
    // exists.
    std::filesystem::create_directories(folder, ec);
    if (ec)
        std::fprintf(stderr, "%s: cannot create %s: %s\n", program_invocation_short_name, folder.c_str(),
                     ec.message().c_str());
    return !ec;
}
}  // namespace

bool WritePng(const Canvas& c, const std::string& path) {
    if (!MakeFolderOf(path)) return false;
    std::vector<uint8_t> bytes = c.Bytes();
    // The surface uses the pixels in place, so bytes must live until the surface is freed.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), c.width(), c.height(), 32, c.width() * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    bool ok = surface && IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok)
        std::fprintf(stderr, "%s: cannot write %s: %s\n", program_invocation_short_name, path.c_str(), SDL_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate) {
    if (!MakeFolderOf(path)) return false;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = uint32_t(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its first 8 bytes: 44 header bytes - 8 = 36. For 2646 samples,
    // bytes is 5292 and the field 5328.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(uint32_t(rate));
    u32(uint32_t(rate * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(bytes));
    if (!out) std::fprintf(stderr, "%s: cannot write %s\n", program_invocation_short_name, path.c_str());
    return bool(out);
}

}  // namespace artgen

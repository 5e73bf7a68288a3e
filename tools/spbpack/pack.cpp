/*
 * Completes a parsed model by drawing its modules into one texture, then writes model and texture
 * to disk. Pack fills in what ParseSource leaves unset: rectangles, default pivots and the
 * texture's name and size. It must run before WritePacked, because WriteSpb stores those fields as
 * they stand.
 */
#include "pack.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "art.hpp"
#include "artgen/output.hpp"
#include "spb_source.hpp"

namespace spbpack {

namespace {
constexpr int kTextureWidth = 512;
}

Packed Pack(SpbFile file, const std::string& key) {
    std::vector<artgen::SpriteArt> arts;
    std::set<int> ids;
    for (const Module& m : file.modules) {
        if (!ids.insert(m.id).second) throw SourceError(key + ": module " + std::to_string(m.id) + " is given twice");
        arts.push_back({std::to_string(m.id), DrawArt(m.art)});
    }
    std::set<int> animations;
    for (const Animation& a : file.animations)
        if (!animations.insert(a.id).second) throw SourceError(key + ": animation " + std::to_string(a.id) + " is given twice");
    // The width grows only when an art is wider than 504: one of 600 makes it 608.
    int width = kTextureWidth;
    for (const auto& art : arts) width = std::max(width, art.canvas.width() + 8);
    artgen::Atlas atlas = artgen::Pack(arts, width);
    // Module i is paired with sprite i, so this relies on the atlas keeping the order in which
    // arts was filled.
    for (size_t i = 0; i < file.modules.size(); ++i) {
        Module& m = file.modules[i];
        const artgen::PackedSprite& p = atlas.sprites[i];
        m.left = p.x;
        m.top = p.y;
        m.width = p.art->canvas.width();
        m.height = p.art->canvas.height();
        if (!m.pivotGiven) {
            m.pivotX = m.width / 2;
            m.pivotY = m.height / 2;
        }
    }
    // Key "ui/eyecatch" gives "eyecatch.png". Without a slash, npos + 1 wraps to 0 and the whole
    // key is used.
    file.texture = key.substr(key.find_last_of('/') + 1) + ".png";
    file.textureWidth = atlas.width;
    file.textureHeight = atlas.height;
    return {std::move(file), std::move(atlas.pixels)};
}

bool WritePacked(const Packed& packed, const std::string& outDir, const std::string& key) {
    const std::filesystem::path base = std::filesystem::path(outDir) / key;
    std::error_code ec;
    std::filesystem::create_directories(base.parent_path(), ec);
    if (ec) {
        std::fprintf(stderr, "spbpack: cannot create %s: %s\n", base.parent_path().c_str(), ec.message().c_str());
        return false;
    }
    // The PNG goes first, so a failure here leaves no new .spb naming a texture that was not
    // written.
    if (!artgen::WritePng(packed.texture, base.string() + ".png")) return false;

    const std::vector<uint8_t> bytes = WriteSpb(packed.file);
    const std::string spb = base.string() + ".spb";
    std::ofstream out(spb, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "spbpack: cannot write %s\n", spb.c_str());
        return false;
    }
    return true;
}

}  // namespace spbpack

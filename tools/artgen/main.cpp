// The art generator: draws every atlas and writes <out>/<Folder>/<Name>.png and .json.
#include <cstdio>
#include <functional>
#include <string>

#include "sprites.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen OUTPUT_DIR\n");
        return 2;
    }
    const std::string out = argv[1];
    struct Entry {
        const char* folder;
        const char* name;
        std::function<std::vector<artgen::SpriteArt>()> draw;
    } atlases[] = {{"UiAtlas", "Common", artgen::CommonAtlas},
                   // The item table's icons: the shops load "KorviAtlas/" + column 2, the flying
                   // item the UI atlas of column 2.
                   {"UiAtlas", "korvi", artgen::KorviAtlas},
                   {"KorviAtlas", "korvi", artgen::KorviAtlas}};
    for (const Entry& e : atlases) {
        std::vector<artgen::SpriteArt> sprites = e.draw();
        if (!artgen::WriteAtlas(artgen::Pack(sprites, 512), out + "/" + e.folder, e.name)) return 1;
    }
    if (!artgen::WriteShopSounds(out)) return 1;
    return 0;
}

// The art generator: draws every atlas and writes <out>/UiAtlas/<Name>.png and .json.
#include <cstdio>
#include <functional>
#include <string>

#include "sprites.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/UiAtlas";
    struct Entry {
        const char* name;
        std::function<std::vector<artgen::SpriteArt>()> draw;
    } atlases[] = {{"Common", artgen::CommonAtlas}};
    for (const Entry& e : atlases) {
        std::vector<artgen::SpriteArt> sprites = e.draw();
        if (!artgen::WriteAtlas(artgen::Pack(sprites, 512), dir, e.name)) return 1;
    }
    return 0;
}

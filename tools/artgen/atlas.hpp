#pragma once
// Packs drawn sprites into one atlas and writes it as a PNG plus the JSON that UIAtlas reads.
#include <string>
#include <vector>

#include "canvas.hpp"

namespace artgen {

struct SpriteArt {
    std::string name;
    Canvas canvas;
    int borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;  // slicing, pixels
};

struct PackedSprite {
    const SpriteArt* art;
    int x, y;  // top-left corner in the atlas
};

struct Atlas {
    int width = 0, height = 0;
    std::vector<PackedSprite> sprites;  // in the order given
    Canvas pixels{1, 1};
};

// Shelf packing, tallest first, with a gap around every sprite that repeats its edge pixels so
// that filtering never samples a neighbour.
Atlas Pack(const std::vector<SpriteArt>& sprites, int width);

// {"texture":"<name>.png","width":..,"height":..,"sprites":[{"name":..,"x":..,"y":..,"w":..,
//  "h":..,"border":[l,b,r,t],"padding":[l,b,r,t]}]}; rectangles in pixels from the top-left.
std::string AtlasJson(const Atlas& atlas, const std::string& name);
// Writes <dir>/<name>.png and <dir>/<name>.json; false (with a message on stderr) on failure.
bool WriteAtlas(const Atlas& atlas, const std::string& dir, const std::string& name);

}  // namespace artgen

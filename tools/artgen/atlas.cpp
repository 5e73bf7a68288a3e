/*
 * Lays sprites out on shelves in one image and saves that image with a JSON index. Pack chooses
 * positions, copies the pixels with their edge rings, then bleeds colour into transparent pixels.
 * The Atlas it returns points at the caller's sprites rather than owning them, so that vector must
 * stay alive and unmoved until AtlasJson or WriteAtlas is done.
 */
#include "atlas.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "output.hpp"

namespace artgen {

namespace {

constexpr int kGap = 2;  // pixels between sprites; the first ring repeats the sprite's edge

// Transparent pixels take the colour of their visible neighbours (alpha stays 0), so that
// bilinear filtering at shape edges does not darken them.
void BleedColour(Canvas& c, int passes) {
    for (int pass = 0; pass < passes; ++pass) {
        Canvas next = c;
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x) {
                if (c.at(x, y).a > 0) continue;
                float r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= c.width() || ny >= c.height()) continue;
                        Rgba o = c.at(nx, ny);
                        float w = o.a > 0 ? 1.f : 0.f;
                        r += o.r * w, g += o.g * w, b += o.b * w, n += w;
                    }
                // A plain average of the visible neighbours: reds of 1 and 0.5 give 0.75. With no
                // visible neighbour n is 0, and the check avoids dividing by it.
                if (n > 0) next.set(x, y, {r / n, g / n, b / n, 0.f});
            }
        c = next;
    }
}

}  // namespace

Atlas Pack(const std::vector<SpriteArt>& sprites, int width) {
    std::vector<size_t> order(sprites.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorting indices leaves the caller's vector alone; stability keeps equal heights in input
    // order, so the layout is repeatable.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return sprites[a].canvas.height() > sprites[b].canvas.height();
    });

    Atlas atlas;
    atlas.width = width;
    atlas.sprites.resize(sprites.size());
    int x = kGap, y = kGap, shelf = 0;
    for (size_t i : order) {
        const Canvas& c = sprites[i].canvas;
        // At width 256, 60-pixel sprites land at x = 2, 64, 126 and 188; the next would need 250 +
        // 62, so it opens a new shelf. The width must be at least the widest sprite plus 4.
        if (x + c.width() + kGap > width) {
            x = kGap;
            y += shelf + kGap;
            shelf = 0;
        }
        atlas.sprites[i] = {&sprites[i], x, y};
        x += c.width() + kGap;
        shelf = std::max(shelf, c.height());
    }
    int used = y + shelf + kGap;
    // Rounds up to a power of two: 254 used rows give 256.
    atlas.height = 1;
    while (atlas.height < used) atlas.height *= 2;

    atlas.pixels = Canvas(atlas.width, atlas.height);
    for (const PackedSprite& s : atlas.sprites) {
        const Canvas& c = s.art->canvas;
        // Copies with a one-pixel ring of repeated edge pixels.
        for (int sy = -1; sy <= c.height(); ++sy)
            for (int sx = -1; sx <= c.width(); ++sx) {
                // Clamping repeats the nearest edge pixel, corners included, so a canvas needs at
                // least one pixel. With a gap of 2, adjacent rings touch but do not overlap.
                int cx = std::clamp(sx, 0, c.width() - 1), cy = std::clamp(sy, 0, c.height() - 1);
                atlas.pixels.set(s.x + sx, s.y + sy, c.at(cx, cy));
            }
    }
    BleedColour(atlas.pixels, 2);
    return atlas;
}

std::string AtlasJson(const Atlas& atlas, const std::string& name) {
    std::ostringstream o;
    o << "{\"texture\":\"" << name << ".png\",\"width\":" << atlas.width << ",\"height\":" << atlas.height
      << ",\"sprites\":[";
    for (size_t i = 0; i < atlas.sprites.size(); ++i) {
        const PackedSprite& s = atlas.sprites[i];
        const SpriteArt& a = *s.art;
        // Padding is zero because Pack copies canvases whole, without trimming.
        o << (i ? ",\n" : "\n") << "{\"name\":\"" << a.name << "\",\"x\":" << s.x << ",\"y\":" << s.y
          << ",\"w\":" << a.canvas.width() << ",\"h\":" << a.canvas.height() << ",\"border\":[" << a.borderLeft
          << "," << a.borderBottom << "," << a.borderRight << "," << a.borderTop << "],\"padding\":[0,0,0,0]}";
    }
    o << "\n]}\n";
    return o.str();
}

bool WriteAtlas(const Atlas& atlas, const std::string& dir, const std::string& name) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "artgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return false;
    }
    if (!WritePng(atlas.pixels, dir + "/" + name + ".png")) return false;

    std::string json = dir + "/" + name + ".json";
    std::ofstream out(json, std::ios::binary);
    out << AtlasJson(atlas, name);
    // A failed open also leaves the stream in a failed state, so it is reported here too.
    if (!out) {
        std::fprintf(stderr, "artgen: cannot write %s\n", json.c_str());
        return false;
    }
    return true;
}

}  // namespace artgen

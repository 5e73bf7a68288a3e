// The "Flag" atlas: a small flat flag per code that players may show beside their nickname,
// named by the code ("none" is a blank white flag). Simplified drawings of our own.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "atlas.hpp"
#include "canvas.hpp"

namespace artgen {
namespace {

// The drawings below use coordinates written for this size, many as plain numbers, so changing it
// means redrawing them.
constexpr int kW = 60, kH = 40;
constexpr float kPi = 3.14159265f;

// Takes two corners instead of a centre and half size. Whole-number edges fall between pixel
// centres and stay sharp; an edge at 26.5 passes through a centre and half covers that pixel.
Sdf Box(float x0, float y0, float x1, float y1) {
    return RoundedBox({(x0 + x1) / 2, (y0 + y1) / 2}, {(x1 - x0) / 2, (y1 - y0) / 2}, 0);
}
SpriteArt Flag(std::string code) { return SpriteArt{std::move(code), Canvas(kW, kH)}; }

// Stripes across (horizontal) or down (vertical), equal widths.
SpriteArt Stripes(std::string code, std::vector<uint32_t> colours, bool vertical) {
    // Repeating a colour widens its band: red, yellow, yellow, red gives 10, 20 and 10 rows on a
    // 40-pixel flag.
    SpriteArt s = Flag(std::move(code));
    const float n = float(colours.size());
    for (size_t i = 0; i < colours.size(); ++i) {
        float a = float(i) / n, b = float(i + 1) / n;
        s.canvas.Fill(vertical ? Box(a * kW, 0, b * kW, kH) : Box(0, a * kH, kW, b * kH), Rgba::Hex(colours[i]));
    }
    return s;
}

// The push order is the order in the JSON. Since the flags are equally high, Pack's stable sort
// keeps it for the layout too.
std::vector<SpriteArt> FlagAtlas() {
    std::vector<SpriteArt> f;
    {
        SpriteArt s = Flag("none");
        s.canvas.Fill(Box(0, 0, kW, kH), Rgba::Hex(0xC9CDD2));
        // The inset of 2 leaves a grey frame, so the white flag stays visible on a white
        // background.
        s.canvas.Fill(Box(2, 2, kW - 2, kH - 2), Rgba::Hex(0xFFFFFF));
        f.push_back(std::move(s));
    }
    {
        SpriteArt s = Stripes("us", {0xB22234, 0xFFFFFF, 0xB22234, 0xFFFFFF, 0xB22234, 0xFFFFFF, 0xB22234}, false);
        // Must follow the stripes, because it covers their left end. The dots then go on top in
        // three rows of four, 6 apart across and 7 down.
        s.canvas.Fill(Box(0, 0, 26, 22), Rgba::Hex(0x3C3B6E));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) s.canvas.Fill(Circle({4.f + x * 6, 4.f + y * 7}, 1.4f), Rgba::Hex(0xFFFFFF));
        f.push_back(std::move(s));
    }
    {
        SpriteArt s = Stripes("in", {0xFF9933, 0xFFFFFF, 0x138808}, false);
        // A ring 1.5 pixels thick, 11 across, which fits the white stripe of about 13 rows.
        s.canvas.Fill(Subtract(Circle({30, 20}, 5.5f), Circle({30, 20}, 4)), Rgba::Hex(0x000080));
        f.push_back(std::move(s));
    }
    {
        SpriteArt s = Flag("gb");
        s.canvas.Fill(Box(0, 0, kW, kH), Rgba::Hex(0x012169));
        // Painted from back to front: white diagonals, thinner red ones, then the white and red
        // upright crosses, which hide the diagonals at the centre. The strokes run corner to
        // corner, so their round caps fall mostly outside the canvas.
        s.canvas.Fill(Capsule({0, 0}, {kW, kH}, 4), Rgba::Hex(0xFFFFFF));
        s.canvas.Fill(Capsule({0, kH}, {kW, 0}, 4), Rgba::Hex(0xFFFFFF));
        s.canvas.Fill(Capsule({0, 0}, {kW, kH}, 1.5f), Rgba::Hex(0xC8102E));
        s.canvas.Fill(Capsule({0, kH}, {kW, 0}, 1.5f), Rgba::Hex(0xC8102E));
        s.canvas.Fill(Union(Box(24, 0, 36, kH), Box(0, 14, kW, 26)), Rgba::Hex(0xFFFFFF));
        // Seven pixels wide on a white cross of 12, which leaves 2.5 pixels of white on either
        // side.
        s.canvas.Fill(Union(Box(26.5f, 0, 33.5f, kH), Box(0, 16.5f, kW, 23.5f)), Rgba::Hex(0xC8102E));
        f.push_back(std::move(s));
    }
    f.push_back(Stripes("de", {0x000000, 0xDD0000, 0xFFCE00}, false));
    f.push_back(Stripes("fr", {0x0055A4, 0xFFFFFF, 0xEF4135}, true));
    {
        SpriteArt s = Flag("kr");
        s.canvas.Fill(Box(0, 0, kW, kH), Rgba::Hex(0xFFFFFF));
        // One disc is split at y = 20, a boundary between pixel rows, so the two halves meet
        // without mixing colours.
        s.canvas.Fill(Intersect(Circle({30, 20}, 10), Box(0, 0, kW, 20)), Rgba::Hex(0xCD2E3A));
        s.canvas.Fill(Intersect(Circle({30, 20}, 10), Box(0, 20, kW, kH)), Rgba::Hex(0x0047A0));
        for (P c : {P{10, 8}, P{50, 8}, P{10, 32}, P{50, 32}}) s.canvas.Fill(Circle(c, 3), Rgba::Hex(0x000000));
        f.push_back(std::move(s));
    }
    {
        SpriteArt s = Flag("br");
        s.canvas.Fill(Box(0, 0, kW, kH), Rgba::Hex(0x009C3B));
        // Corners are 4 pixels from the canvas edges; the disc drawn next lies wholly inside the
        // diamond.
        s.canvas.Fill(Polygon({{30, 4}, {56, 20}, {30, 36}, {4, 20}}), Rgba::Hex(0xFFDF00));
        s.canvas.Fill(Circle({30, 20}, 8), Rgba::Hex(0x002776));
        f.push_back(std::move(s));
    }
    {
        SpriteArt s = Flag("jp");
        s.canvas.Fill(Box(0, 0, kW, kH), Rgba::Hex(0xFFFFFF));
        s.canvas.Fill(Circle({30, 20}, 11), Rgba::Hex(0xBC002D));
        f.push_back(std::move(s));
    }
    {
        // Two white entries make the middle band 30 pixels wide, from x = 15 to 45, with room for
        // the star of radius 9.
        SpriteArt s = Stripes("ca", {0xFF0000, 0xFFFFFF, 0xFFFFFF, 0xFF0000}, true);
        s.canvas.Fill(Star({30, 20}, 9, 4), Rgba::Hex(0xFF0000));
        f.push_back(std::move(s));
    }
    {
        SpriteArt s = Flag("tw");
        s.canvas.Fill(Box(0, 0, kW, kH), Rgba::Hex(0xFE0000));
        s.canvas.Fill(Box(0, 0, 30, 20), Rgba::Hex(0x000095));
        s.canvas.Fill(Circle({15, 10}, 5), Rgba::Hex(0xFFFFFF));
        f.push_back(std::move(s));
    }
    f.push_back(Stripes("ru", {0xFFFFFF, 0x0039A6, 0xD52B1E}, false));
    {
        SpriteArt s = Flag("cn");
        s.canvas.Fill(Box(0, 0, kW, kH), Rgba::Hex(0xEE1C25));
        s.canvas.Fill(Star({11, 11}, 7, 3), Rgba::Hex(0xFFFF00));
        // The small stars are only about 4 pixels across, so they come out as soft dots.
        for (P c : {P{21, 5}, P{24, 10}, P{24, 16}, P{21, 21}}) s.canvas.Fill(Star(c, 2.2f, 1), Rgba::Hex(0xFFFF00));
        f.push_back(std::move(s));
    }
    // More flags, in the atlas's own order after the fixed thirteen.
    f.push_back(Stripes("it", {0x009246, 0xFFFFFF, 0xCE2B37}, true));
    f.push_back(Stripes("es", {0xAA151B, 0xF1BF00, 0xF1BF00, 0xAA151B}, false));
    f.push_back(Stripes("id", {0xFF0000, 0xFFFFFF}, false));
    // The doubled middle colour gives bands in the ratio 1:1:2:1:1.
    f.push_back(Stripes("th", {0xA51931, 0xF4F5F8, 0x2D2A4A, 0x2D2A4A, 0xF4F5F8, 0xA51931}, false));
    {
        SpriteArt s = Flag("vn");
        s.canvas.Fill(Box(0, 0, kW, kH), Rgba::Hex(0xDA251D));
        s.canvas.Fill(Star({30, 21}, 11, 4.5f), Rgba::Hex(0xFFFF00));
        f.push_back(std::move(s));
    }
    {
        // Two parts of five put the colour change at x = 24, which is where the disc is centred.
        SpriteArt s = Stripes("pt", {0x006600, 0x006600, 0xFF0000, 0xFF0000, 0xFF0000}, true);
        s.canvas.Fill(Circle({24, 20}, 7), Rgba::Hex(0xFFCC00));
        f.push_back(std::move(s));
    }
    f.push_back(Stripes("nl", {0xAE1C28, 0xFFFFFF, 0x21468B}, false));
    {
        SpriteArt s = Flag("se");
        s.canvas.Fill(Box(0, 0, kW, kH), Rgba::Hex(0x006AA7));
        // The upright arm is left of the middle: 16 pixels of field before it and 36 after.
        s.canvas.Fill(Union(Box(16, 0, 24, kH), Box(0, 16, kW, 24)), Rgba::Hex(0xFECC00));
        f.push_back(std::move(s));
    }
    {
        SpriteArt s = Stripes("mx", {0x006847, 0xFFFFFF, 0xCE1126}, true);
        s.canvas.Fill(Circle({30, 20}, 4), Rgba::Hex(0x8C6A2F));
        f.push_back(std::move(s));
    }
    {
        SpriteArt s = Flag("ph");
        s.canvas.Fill(Box(0, 0, kW, 20), Rgba::Hex(0x0038A8));
        s.canvas.Fill(Box(0, 20, kW, kH), Rgba::Hex(0xCE1126));
        // Drawn over both bands; its tip meets their boundary at the centre of the flag.
        s.canvas.Fill(Polygon({{0, 0}, {30, 20}, {0, 40}}), Rgba::Hex(0xFFFFFF));
        s.canvas.Fill(Circle({9, 20}, 4), Rgba::Hex(0xFCD116));
        f.push_back(std::move(s));
    }
    return f;
}

}  // namespace
}  // namespace artgen

// Exit codes: 0 when both files are written, 1 when writing fails, 2 for a wrong argument count.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: flagart OUTPUT_DIR\n");
        return 2;
    }
    // Kept in a named variable because the packed atlas points into it while the files are
    // written.
    const std::vector<artgen::SpriteArt> sprites = artgen::FlagAtlas();
    // Width 256 holds four flags a row, so the 23 flags take six rows. They use 254 pixel rows,
    // which Pack rounds up to a 256 by 256 image.
    return artgen::WriteAtlas(artgen::Pack(sprites, 256), std::string(argv[1]) + "/UiAtlas", "Flag") ? 0 : 1;
}

// The shop's art: the "korvi" atlas of currency and item icons (column 3 of every "korvi" row of
// the item table names one of these sprites; the currency icons are the Common atlas's, so a
// price shows the same star, coin and heart as the counters) and the two coin sounds of the
// reward popup.
#include <algorithm>
#include <cmath>

#include "output.hpp"
#include "sprites.hpp"

namespace artgen {

namespace {

SpriteArt Icon(std::string name) { return {std::move(name), Canvas(96, 96), 0, 0, 0, 0}; }

// A rounded tile in the item's colour, darker at the rim.
void Tile(Canvas& c, Rgba fill) {
    c.Fill(RoundedBox({48, 48}, {46, 46}, 20), fill.Scaled(0.7f));
    c.Fill(RoundedBox({48, 46}, {42, 41}, 17), [&](P p) { return fill.Scaled(1.15f - 0.25f * (p.y / 96.f)); });
}

const Rgba kWhite = Rgba::Hex(0xFFFFFF);
const Rgba kInk = Rgba::Hex(0x3A2A1E);

}  // namespace

std::vector<SpriteArt> KorviAtlas() {
    std::vector<SpriteArt> out;
    for (SpriteArt& s : CommonAtlas())
        if (s.name == "icon_gold" || s.name == "icon_gem" || s.name == "icon_heart") out.push_back(std::move(s));
    {
        // Five blocks at once: a block split by a crack.
        SpriteArt s = Icon("item_1001");
        Tile(s.canvas, Rgba::Hex(0xE5484D));
        s.canvas.Fill(RoundedBox({48, 50}, {24, 24}, 5), kWhite);
        s.canvas.Fill(Polygon({{44, 26}, {54, 42}, {44, 52}, {56, 74}, {50, 74}, {38, 52}, {48, 42}, {38, 26}}),
                      Rgba::Hex(0xE5484D));
        out.push_back(std::move(s));
    }
    {
        // Twice the balls.
        SpriteArt s = Icon("item_1002");
        Tile(s.canvas, Rgba::Hex(0x3A86FF));
        s.canvas.Fill(Circle({36, 52}, 15), kWhite);
        s.canvas.Fill(Circle({60, 40}, 15), kWhite.Scaled(0.9f));
        s.canvas.Fill(Capsule({56, 70}, {74, 70}, 3), kWhite);
        s.canvas.Fill(Capsule({65, 61}, {65, 79}, 3), kWhite);
        out.push_back(std::move(s));
    }
    {
        // One line up.
        SpriteArt s = Icon("item_1003");
        Tile(s.canvas, Rgba::Hex(0x2EB85C));
        s.canvas.Fill(Polygon({{48, 18}, {72, 46}, {57, 46}, {57, 64}, {39, 64}, {39, 46}, {24, 46}}), kWhite);
        s.canvas.Fill(RoundedBox({48, 75}, {26, 5}, 3), kWhite);
        out.push_back(std::move(s));
    }
    {
        // Every block: a bomb.
        SpriteArt s = Icon("item_1004");
        Tile(s.canvas, Rgba::Hex(0xFFB800));
        s.canvas.Fill(Circle({46, 54}, 22), kInk);
        s.canvas.Fill(Capsule({58, 34}, {68, 22}, 3.5f), kInk);
        s.canvas.Fill(Circle({71, 19}, 6), Rgba::Hex(0xE5484D));
        s.canvas.Fill(Capsule({36, 46}, {40, 42}, 3), Rgba::Hex(0xFFFFFF, 0.6f));
        out.push_back(std::move(s));
    }
    {
        // A longer aiming line: dots in a row.
        SpriteArt s = Icon("item_1005");
        Tile(s.canvas, Rgba::Hex(0x8E5CF7));
        for (int i = 0; i < 5; ++i) s.canvas.Fill(Circle({22.f + i * 13, 70.f - i * 11}, 5.5f - i * 0.4f), kWhite);
        s.canvas.Fill(Circle({24, 72}, 9), kWhite);
        out.push_back(std::move(s));
    }
    {
        // A faster ball: a ball with speed lines.
        SpriteArt s = Icon("item_1006");
        Tile(s.canvas, Rgba::Hex(0x13A8A8));
        s.canvas.Fill(Circle({58, 48}, 17), kWhite);
        for (int i = 0; i < 3; ++i) s.canvas.Fill(Capsule({18, 36.f + i * 12}, {34, 36.f + i * 12}, 3), kWhite);
        out.push_back(std::move(s));
    }
    return out;
}

namespace {

// A coin: two bright partials, a quick attack; the hit rises at its end.
std::vector<int16_t> Coin(float f, float seconds, float sweep, int rate) {
    const float kPi = 3.14159265f;
    const int n = int(rate * seconds);
    std::vector<int16_t> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / float(rate);
        const float env = std::exp(-t * 30) * std::min(1.f, t * 3000);
        const float g = f * (1 + sweep * t);
        const float v = std::sin(2 * kPi * g * t) + 0.5f * std::sin(2 * kPi * g * 2.76f * t);
        s[size_t(i)] = int16_t(std::clamp(v * env * 0.4f, -1.f, 1.f) * 32767);
    }
    return s;
}

}  // namespace

bool WriteShopSounds(const std::string& out) {
    bool ok = WriteWav(out + "/Sound/coin_create.wav", Coin(1320, 0.08f, 0, 22050), 22050);
    ok &= WriteWav(out + "/Sound/coin_hit.wav", Coin(1760, 0.16f, 2.5f, 22050), 22050);
    return ok;
}

}  // namespace artgen

// The play screen's UI art and sounds: the "Play" atlas (HUD icons, booster and upgrade icons,
// the video mark), the three play backgrounds (Image/BG/), the play music and the click sound
// (Sound/).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "atlas.hpp"
#include "canvas.hpp"
#include "output.hpp"

namespace artgen {
namespace {

constexpr float kPi = 3.14159265f;
const Rgba kWhite = Rgba::Hex(0xFFFFFF);

SpriteArt Icon(std::string name) { return SpriteArt{std::move(name), Canvas(64, 64)}; }

std::vector<SpriteArt> PlayAtlas() {
    std::vector<SpriteArt> out;
    {
        SpriteArt s = Icon("icon_pause");
        s.canvas.Fill(Union(RoundedBox({23, 32}, {6, 19}, 3), RoundedBox({41, 32}, {6, 19}, 3)), kWhite);
        out.push_back(std::move(s));
    }
    {
        // A curved arrow back down to the floor.
        SpriteArt s = Icon("icon_recall");
        // The wedge from the ring's centre to the left edge opens the band at the lower left; the
        // arrowhead drawn next sits at the upper end of that gap, at y = 34.
        s.canvas.Fill(Subtract(Subtract(Circle({32, 34}, 20), Circle({32, 34}, 13)), Polygon({{32, 34}, {0, 64}, {0, 34}})), kWhite);
        s.canvas.Fill(Polygon({{4, 34}, {24, 34}, {14, 48}}), kWhite);
        out.push_back(std::move(s));
    }
    for (int speed = 1; speed <= 3; ++speed) {
        SpriteArt s = Icon("icon_speed_" + std::to_string(speed));
        // The triangles share 44 pixels whatever their number, so each icon spans x = 10 to 54; at
        // speed 3 each is about 14.7 wide.
        const float w = 44.f / float(speed);
        for (int k = 0; k < speed; ++k) {
            float x0 = 10 + w * float(k);
            s.canvas.Fill(Polygon({{x0, 14}, {x0 + w, 32}, {x0, 50}}), kWhite);
        }
        out.push_back(std::move(s));
    }
    {
        SpriteArt s = Icon("icon_booster");
        s.canvas.Fill(Polygon({{36, 6}, {16, 36}, {30, 36}, {26, 58}, {48, 26}, {34, 26}}), kWhite);
        out.push_back(std::move(s));
    }
    {
        SpriteArt s = Icon("icon_upgrade");
        s.canvas.Fill(Union(Polygon({{32, 8}, {54, 32}, {40, 32}, {40, 56}, {24, 56}, {24, 32}, {10, 32}}), Circle({32, 8}, 1)), kWhite);
        out.push_back(std::move(s));
    }
    {
        SpriteArt s = Icon("icon_video");
        s.canvas.Fill(RoundedBox({28, 32}, {20, 15}, 4), kWhite);
        s.canvas.Fill(Polygon({{46, 26}, {60, 18}, {60, 46}, {46, 38}}), kWhite);
        out.push_back(std::move(s));
    }
    // Boosters: FIVE, DOUBLE, ROLLUP, ALL.
    const Rgba boost[] = {Rgba::Hex(0xFF6B6B), Rgba::Hex(0x4DABF7), Rgba::Hex(0x51CF66), Rgba::Hex(0xFFD43B)};
    for (int k = 1; k <= 4; ++k) {
        SpriteArt s = Icon("booster_" + std::to_string(k));
        const Rgba c = boost[k - 1];
        // The darker disc goes first; the one 3 pixels smaller on top leaves it showing as a rim.
        s.canvas.Fill(Circle({32, 32}, 30), c.Scaled(0.6f));
        s.canvas.Fill(Circle({32, 32}, 27), c);
        switch (k) {
            case 1:
                for (int i = 0; i < 5; ++i) {
                    // Angles start at -90 degrees, the top as y grows downwards, and step by 72:
                    // the first square is centred at (32, 18).
                    float a = -kPi / 2 + float(i) * 2 * kPi / 5;
                    s.canvas.Fill(RoundedBox({32 + 14 * std::cos(a), 32 + 14 * std::sin(a)}, {5, 5}, 1.5f), kWhite);
                }
                break;
            case 2: s.canvas.Fill(Union(Circle({24, 32}, 9), Circle({40, 32}, 9)), kWhite); break;
            case 3:
                s.canvas.Fill(Polygon({{32, 12}, {48, 30}, {16, 30}}), kWhite);
                s.canvas.Fill(RoundedBox({32, 44}, {16, 5}, 2), kWhite);
                break;
            default: s.canvas.Fill(Star({32, 34}, 21, 9), kWhite); break;
        }
        out.push_back(std::move(s));
    }
    // Upgrades: ball, row beam, column beam, cross beam.
    for (int k = 1; k <= 4; ++k) {
        SpriteArt s = Icon("upgrade_" + std::to_string(k));
        const Rgba c = Rgba::Hex(0x7048E8);
        s.canvas.Fill(RoundedBox({32, 32}, {30, 30}, 10), c.Scaled(0.6f));
        s.canvas.Fill(RoundedBox({32, 32}, {27, 27}, 8), c);
        if (k == 1) s.canvas.Fill(Circle({32, 32}, 13), kWhite);
        // k = 4 passes this test and the next, so its two bars make the cross.
        if (k == 2 || k == 4) s.canvas.Fill(Capsule({12, 32}, {52, 32}, 5), kWhite);
        if (k == 3 || k == 4) s.canvas.Fill(Capsule({32, 12}, {32, 52}, 5), kWhite);
        out.push_back(std::move(s));
    }
    {
        SpriteArt s = Icon("help_dot");
        s.canvas.Fill(Circle({32, 32}, 12), kWhite);
        out.push_back(std::move(s));
    }
    return out;
}

// A night sky: a vertical gradient with soft stars, drawn at the design size so that no
// scaling (the software renderer scales without filtering) turns a star into a block.
constexpr int kSkyWidth = 720, kSkyHeight = 1280;

Canvas Background(uint32_t top, uint32_t bottom, int seed) {
    Canvas c(kSkyWidth, kSkyHeight);
    const Rgba a = Rgba::Hex(top), b = Rgba::Hex(bottom);
    const float w = float(kSkyWidth), h = float(kSkyHeight);
    // The box reaches one pixel beyond the canvas on each side, so no border pixel falls on its
    // edge. Colour is blended by height alone: y = 640 gives t = 0.5, halfway between top and
    // bottom.
    c.Fill(RoundedBox({w / 2, h / 2}, {w / 2 + 1, h / 2 + 1}, 0), [=](P p) {
        float t = std::clamp(p.y / h, 0.f, 1.f);
        return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
    });
    // The same seed gives the same star positions on each run. Unsigned arithmetic wraps, so the
    // overflow here and in next is well defined.
    uint32_t r = uint32_t(seed) * 2654435761u + 1;
    auto next = [&r](uint32_t n) {
        r = r * 1664525u + 1013904223u;
        // The low bits of such a generator repeat with short periods, so the lowest 8 are dropped
        // before the remainder.
        return (r >> 8) % n;
    };
    for (int i = 0; i < 28; ++i) {
        // Braces evaluate left to right, so x is drawn before y; in a plain call's arguments the
        // order would be open and the sky could differ between compilers. Adding or removing a
        // next call moves the stars after it.
        const P at{float(next(kSkyWidth)), float(next(kSkyHeight))};
        const float core = 1.6f + float(next(100)) / 100.f * 1.6f, glow = core * 3.5f;
        const float bright = 0.35f + float(next(100)) / 100.f * 0.35f;
        // A halo whose alpha falls smoothly to nothing at its edge, then the round core.
        c.Fill(Circle(at, glow), [=](P p) {
            const float d = std::hypot(p.x - at.x, p.y - at.y) / glow;
            const float k = std::clamp(1 - d, 0.f, 1.f);
            // Squaring k makes the fall level out at the rim: halfway out k * k is 0.25, so no
            // edge shows.
            return Rgba{1, 1, 1, bright * 0.45f * k * k};
        });
        c.Fill(Circle(at, core), Rgba{1, 1, 1, bright});
    }
    return c;
}

// Four soft chords of two seconds each, in a loop that joins without a click.
std::vector<int16_t> Music(int rate) {
    const float chords[4][3] = {{261.6f, 329.6f, 392.0f}, {220.0f, 261.6f, 329.6f}, {174.6f, 220.0f, 261.6f}, {196.0f, 246.9f, 293.7f}};
    const int per = rate * 2;
    std::vector<int16_t> s(size_t(per) * 4);
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < per; ++i) {
            float t = float(i) / float(rate);
            // Each chord rises over its first 0.25 s and falls over its last 0.25 s. The sines
            // also restart at t = 0, so neighbouring chords and the loop's two ends meet near
            // silence.
            float env = std::min(1.f, t * 4) * std::min(1.f, (2 - t) * 4);
            float v = 0;
            for (float f : chords[c]) v += std::sin(2 * kPi * f * t);
            // Dividing by 3 averages the three sines, so the level stays within 0.18 of full
            // scale. Chord c fills samples c * per to (c + 1) * per - 1.
            s[size_t(c * per + i)] = int16_t(std::clamp(v / 3 * env * 0.18f, -1.f, 1.f) * 32767);
        }
    return s;
}

std::vector<int16_t> Click(int rate) {
    const int n = int(rate * 0.05f);
    std::vector<int16_t> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        float t = float(i) / float(rate);
        // The sine starts at 0 and the decay is down to about 1 % after 0.05 s, so neither end
        // jumps. The peak stays below 0.4, so the cast needs no clamp.
        s[size_t(i)] = int16_t(std::sin(2 * kPi * 1400 * t) * std::exp(-t * 90) * 0.4f * 32767);
    }
    return s;
}

}  // namespace
}  // namespace artgen

int main(int argc, char** argv) {
    using namespace artgen;
    if (argc != 2) {
        std::fprintf(stderr, "usage: playart OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<SpriteArt> sprites = PlayAtlas();
    bool ok = WriteAtlas(Pack(sprites, 512), dir + "/UiAtlas", "Play");
    const uint32_t skies[3][2] = {{0x1B2140, 0x3B2F63}, {0x10283A, 0x1F5560}, {0x2A1838, 0x5C2A4A}};
    // i is both the file number and the star seed, so the three skies differ in stars as well as
    // colours.
    for (int i = 0; i < 3; ++i) ok &= WritePng(Background(skies[i][0], skies[i][1], i), dir + "/Image/BG/play_" + std::to_string(i) + ".png");
    ok &= WriteWav(dir + "/Sound/bgm_play.wav", Music(22050), 22050);
    ok &= WriteWav(dir + "/Sound/click.wav", Click(22050), 22050);
    return ok ? 0 : 1;
}

// The play screen's art and sounds: ball skins, blocks and the 28 triangle sprites with their
// shadows, the +1 pickup, the nine item icons, beams and effects (PNG under Image/), and the
// eight block-hit clips (WAV under Sound/). Block sprites are white with soft shading so that
// the step colours tint them.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "canvas.hpp"
#include "output.hpp"

namespace artgen {
namespace {

constexpr float kPi = 3.14159265f;
const Rgba kWhite = Rgba::Hex(0xFFFFFF);

// Lighter towards the light direction (dx, dy), for a raised look.
std::function<Rgba(P)> Shade(Rgba base, P centre, P light, float reach, float amount) {
    // The offset from centre is projected on the light direction and divided by reach, so
    // brightness runs from 1 - amount to 1 + amount and stays level beyond reach. For the ball
    // (reach 30, amount 0.25) the point (14, 8) gives (10.8 + 19.2) / 30 = 1, a factor of 1.25.
    // The captures are copies because the returned function outlives these parameters.
    return [=](P p) {
        float t = ((p.x - centre.x) * light.x + (p.y - centre.y) * light.y) / reach;
        return base.Scaled(1 + amount * std::clamp(t, -1.f, 1.f));
    };
}

Canvas Ball(Rgba colour, bool ring = false) {
    Canvas c(64, 64);
    if (ring) {
        c.Fill(Subtract(Circle({32, 32}, 30), Circle({32, 32}, 25)), colour);
        return c;
    }
    c.Fill(Circle({32, 32}, 30), Shade(colour, {32, 32}, {-0.6f, -0.8f}, 30, 0.25f));
    c.Fill(Circle({24, 22}, 7), Rgba{1, 1, 1, 0.45f});
    return c;
}

Canvas SquareBlock(bool shadow) {
    Canvas c(100, 100);
    // A half size of 49 around 50 leaves a one-pixel margin on each side. The shadow fills this
    // same shape, so it matches the block's outline.
    Sdf box = RoundedBox({50, 50}, {49, 49}, 12);
    if (shadow) {
        c.Fill(box, kWhite);
        return c;
    }
    c.Fill(box, Shade(Rgba::Hex(0xF2F2F2), {50, 50}, {-0.7f, -0.7f}, 60, 0.08f));
    c.Fill(Subtract(box, RoundedBox({50, 50}, {43, 43}, 8)), Rgba{1, 1, 1, 0.35f});
    return c;
}

// The triangle with its right angle at the bottom left; the play code turns it for the other
// corners, so each corner's sprite turns its shading back to keep the light from the top left.
Canvas Triangle(int corner, float tone, bool shadow) {
    Canvas c(100, 100);
    Sdf tri = Polygon({{1, 99}, {99, 99}, {1, 1}});
    if (shadow) {
        c.Fill(tri, kWhite);
        return c;
    }
    // Corner 0 keeps the light at (-0.7, -0.7). Corner 1 gives a = -90 degrees and a light of
    // (-0.7, 0.7), which a quarter turn clockwise on screen brings back to (-0.7, -0.7). The sign
    // must stay opposite to the turn applied in play, or the lit side moves with the block.
    float a = -float(corner) * kPi / 2;  // the visual's turn, undone
    P light{-0.7f * std::cos(a) + 0.7f * std::sin(a), -0.7f * std::sin(a) - 0.7f * std::cos(a)};
    c.Fill(tri, Shade(Rgba::Hex(0xF2F2F2).Scaled(tone), {34, 66}, light, 50, 0.1f));
    return c;
}

Canvas Adder() {
    Canvas c(64, 64);
    c.Fill(Subtract(Circle({32, 32}, 29), Circle({32, 32}, 24)), Rgba::Hex(0x7CE0FF));
    c.Fill(Union(Capsule({32, 20}, {32, 44}, 3.5f), Capsule({20, 32}, {44, 32}, 3.5f)), Rgba::Hex(0x7CE0FF));
    return c;
}

// Item icons by kind: 1 row beam, 2 column beam, 3 cross beam, 4 copy, 5 bounce, 6 random turn,
// 7 removal, 8 jump, 9 star.
Canvas ItemIcon(int kind) {
    Canvas c(64, 64);
    // Entry 0 is a filler so that kind indexes the table directly; kind must be 1 to 9, as nothing
    // checks it here.
    const Rgba ring[] = {{}, Rgba::Hex(0xFF6B6B), Rgba::Hex(0x4DABF7), Rgba::Hex(0xCC5DE8), Rgba::Hex(0x51CF66),
                         Rgba::Hex(0xFFA94D), Rgba::Hex(0x22B8CF), Rgba::Hex(0x868E96), Rgba::Hex(0x94D82D),
                         Rgba::Hex(0xFFD43B)};
    Rgba col = ring[kind];
    if (kind != 9) c.Fill(Subtract(Circle({32, 32}, 29), Circle({32, 32}, 25)), col);
    switch (kind) {
        case 1: c.Fill(Capsule({14, 32}, {50, 32}, 5), col); break;
        case 2: c.Fill(Capsule({32, 14}, {32, 50}, 5), col); break;
        case 3: c.Fill(Union(Capsule({14, 32}, {50, 32}, 4), Capsule({32, 14}, {32, 50}, 4)), col); break;
        case 4: c.Fill(Union(Circle({25, 32}, 8), Circle({40, 32}, 8)), col); break;
        case 5:
            c.Fill(Circle({32, 26}, 8), col);
            c.Fill(Capsule({18, 46}, {46, 46}, 3), col);
            break;
        case 6:
            c.Fill(Subtract(Circle({32, 32}, 14), Circle({32, 32}, 9)), col);
            c.Fill(Polygon({{40, 14}, {52, 22}, {40, 28}}), col);
            break;
        case 7:
            c.Fill(Union(Capsule({20, 20}, {44, 44}, 4), Capsule({44, 20}, {20, 44}, 4)), col);
            break;
        case 8: c.Fill(Union(Polygon({{32, 12}, {48, 30}, {16, 30}}), Capsule({32, 30}, {32, 50}, 5)), col); break;
        default:
            // Kind 9 lands here. The star grown by 2 pixels goes first, and the plain star over it
            // leaves an outline of that width.
            c.Fill(Offset(Star({32, 34}, 28, 12), 2), Rgba::Hex(0xE8A317));
            c.Fill(Star({32, 34}, 28, 12), col);
            break;
    }
    return c;
}

Canvas Beam() {
    Canvas c(16, 32);
    // The box covers the whole canvas, so only alpha shapes the beam: t is 1 at the middle row and
    // 0 at top and bottom. The factor 1.4 widens the solid core: y = 4 gives 0.25 * 1.4 = 0.35,
    // while rows within about 4.5 pixels of the middle are clamped to 1.
    c.Fill(RoundedBox({8, 16}, {8, 16}, 0), [](P p) {
        float t = 1 - std::fabs(p.y - 16) / 16;
        return Rgba{1, 0.95f, 0.7f, std::clamp(t * 1.4f, 0.f, 1.f)};
    });
    return c;
}

Canvas Boom() {
    Canvas c(110, 110);
    for (int i = 0; i < 8; ++i) {
        float a = i * kPi / 4;
        P d{std::cos(a), std::sin(a)};
        c.Fill(Capsule({55 + d.x * 20, 55 + d.y * 20}, {55 + d.x * 48, 55 + d.y * 48}, 5), Rgba{1, 1, 1, 0.8f});
    }
    c.Fill(Subtract(Circle({55, 55}, 22), Circle({55, 55}, 16)), kWhite);
    return c;
}

Canvas Disc(int size, Rgba colour) {
    Canvas c(size, size);
    c.Fill(Circle({size / 2.f, size / 2.f}, size / 2.f - 1), colour);
    return c;
}

Canvas Arrow() {
    Canvas c(64, 64);
    c.Fill(Polygon({{32, 6}, {54, 40}, {40, 36}, {40, 58}, {24, 58}, {24, 36}, {10, 40}}), Rgba{1, 1, 1, 0.85f});
    return c;
}

// A short struck-bell ping; higher steps ring higher.
std::vector<int16_t> Ping(int step, int rate) {
    // Each step multiplies the pitch by 2^(1/6), a whole tone: step 1 is 520 Hz, step 7 is 1040
    // Hz.
    const float f = 520.f * std::pow(2.f, float(step - 1) / 6.f);
    const int n = int(rate * 0.12f);
    std::vector<int16_t> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        float t = float(i) / float(rate);
        // The attack takes 0.5 ms, so the clip rises from zero without a jump, and the decay is
        // down to about 1 % at 0.12 s, so it can stop there without a click.
        float env = std::exp(-t * 38) * std::min(1.f, t * 2000);
        float v = std::sin(2 * kPi * f * t) + 0.35f * std::sin(2 * kPi * f * 2.01f * t);
        // The two partials add up to at most 1.35, or 0.61 after the 0.45 gain, so the clamp only
        // matters if the levels are raised; it keeps the cast within int16_t.
        s[size_t(i)] = int16_t(std::clamp(v * env * 0.45f, -1.f, 1.f) * 32767);
    }
    return s;
}

}  // namespace
}  // namespace artgen

int main(int argc, char** argv) {
    using namespace artgen;
    if (argc != 2) {
        std::fprintf(stderr, "usage: gameart OUTPUT_DIR\n");
        return 2;
    }
    const std::string img = std::string(argv[1]) + "/Image/";
    const std::string snd = std::string(argv[1]) + "/Sound/";
    // &= does not short-circuit, so after a failed write the later files are still tried; one
    // failure is enough to make the exit code 1.
    bool ok = true;
    const uint32_t skins[] = {0xFFFFFF, 0xFFD43B, 0xFF8787, 0x74C0FC, 0x8CE99A, 0xDA77F2};
    for (int i = 0; i < 6; ++i) ok &= WritePng(Ball(Rgba::Hex(skins[i])), img + "Ball/ball_" + std::to_string(i) + ".png");
    ok &= WritePng(Ball(Rgba::Hex(0xA5D8FF)), img + "Ball/ball_copy.png");
    ok &= WritePng(Ball(Rgba::Hex(0xFFA94D), true), img + "Ball/shield.png");
    ok &= WritePng(Ball(Rgba{1, 1, 1, 0.5f}, true), img + "Ball/ring.png");
    ok &= WritePng(SquareBlock(false), img + "block.png");
    ok &= WritePng(SquareBlock(true), img + "block_shadow.png");
    const char letters[] = "abcd";
    // k lowers the tone by 2 % a step, from 1 to 0.88 at k = 7.
    for (int k = 1; k <= 7; ++k)
        for (int corner = 0; corner < 4; ++corner)
            ok &= WritePng(Triangle(corner, 1 - 0.02f * float(k - 1), false),
                           img + "block_tri_" + std::to_string(k) + "_" + letters[corner] + ".png");
    for (int corner = 0; corner < 4; ++corner)
        ok &= WritePng(Triangle(corner, 1, true), img + "block_tri_shadow_" + letters[corner] + ".png");
    ok &= WritePng(Adder(), img + "adder.png");
    for (int kind = 1; kind <= 9; ++kind) ok &= WritePng(ItemIcon(kind), img + "Item/item_" + std::to_string(kind) + ".png");
    ok &= WritePng(Beam(), img + "Effect/beam.png");
    ok &= WritePng(Boom(), img + "Effect/boom.png");
    ok &= WritePng(Disc(16, kWhite), img + "Effect/dot.png");
    ok &= WritePng(Disc(64, kWhite), img + "Effect/cap.png");
    ok &= WritePng(Arrow(), img + "Effect/arrow.png");
    // The rate goes to both calls and must be equal: Ping uses it to place the samples, WriteWav
    // puts it in the header, and a mismatch would change pitch and length.
    for (int step = 1; step <= 8; ++step) ok &= WriteWav(snd + "block_hit_" + std::to_string(step) + ".wav", Ping(step, 22050), 22050);
    return ok ? 0 : 1;
}

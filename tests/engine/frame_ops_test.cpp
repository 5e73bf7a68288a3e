// The window compositor's frame lists: a frame redrawn only where it differs from the last one
// must leave the same pixels as a frame drawn whole, and present every pixel that changed.
#include "engine/render/frame_ops.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

using namespace engine::pixels;

namespace {

constexpr int kW = 203, kH = 170;  // not whole tiles, so the last row and column are partial

// target points into px, so px must not be resized, and a copied Canvas would draw into the pixels
// of the one it was copied from. px is declared first because the initialiser of target needs its
// data.
struct Canvas {
    std::vector<uint32_t> px;
    Target target;
    Canvas() : px(size_t(kW) * kH, 0xFF000000u), target{px.data(), kW, kW, kH} {}
};

std::shared_ptr<Source> Picture(std::mt19937& rng, int w, int h, bool opaque) {
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (uint32_t& p : px) {
        // Alpha is 0, 85, 170 or 255, so a translucent picture mixes clear, partly covered and
        // solid pixels; an opaque one has 255 throughout.
        const uint32_t a = opaque ? 255u : std::uniform_int_distribution<uint32_t>(0, 3)(rng) * 85u;
        p = a << 24 | (rng() & 0xFFFFFFu);
    }
    return MakeSource(w, h, std::move(px), opaque);
}

// One thing on the screen, as the scene would draw it.
struct Sprite {
    std::shared_ptr<Source> source;
    int x = 0, y = 0;
    Tint tint;
    bool turned = false;
    double angle = 0;
    bool shown = true;
    SDL_Rect clip{0, 0, kW, kH};
};

DrawOp OpOf(const Sprite& s) {
    if (!s.turned) return BlitOp({s.x, s.y, s.source->w, s.source->h}, s.clip, s.tint, s.source);
    // Turned about its centre; the bounds hold the turned block.
    const double cs = std::cos(s.angle), sn = std::sin(s.angle);
    // Half the diagonal is the farthest a corner gets from the centre at any angle: 25 for a 30 by
    // 40 source.
    const double half = std::hypot(s.source->w, s.source->h) / 2;
    const double cx = s.x + s.source->w / 2.0, cy = s.y + s.source->h / 2.0;
    SourceMap map{cs, -sn, sn, cs, 0, 0};
    // The map leads from the screen back to the source, and the offsets make the sprite's centre
    // land on the middle of the source. At angle 0 a 10 by 10 sprite at x 5 has cx 10 and tx 5 -
    // 10 = -5, so screen 5 reads source 0.
    map.tx = s.source->w / 2.0 - (cs * cx + sn * cy);
    map.ty = s.source->h / 2.0 - (-sn * cx + cs * cy);
    // The 2 extra pixels make up for rounding down both the corner and the size, so the right and
    // bottom edges are not cut off.
    const SDL_Rect bounds{int(std::floor(cx - half)), int(std::floor(cy - half)), int(2 * half) + 2, int(2 * half) + 2};
    return MappedOp(bounds, s.clip, s.tint, map, s.source);
}

// The frame: the background, then every shown sprite in order, then a translucent overlay.
std::vector<DrawOp> FrameOf(const std::shared_ptr<Source>& background, const std::vector<Sprite>& sprites,
                            const Tint& overlay) {
    const SDL_Rect all{0, 0, kW, kH};
    std::vector<DrawOp> ops{BlitOp(all, all, Tint{}, background)};
    for (const Sprite& s : sprites)
        if (s.shown) ops.push_back(OpOf(s));
    ops.push_back(FillOp({40, 30, 90, 70}, all, overlay));
    return ops;
}

// The right and bottom edges lie outside a rect: x 0 with w 10 holds 0 to 9. With no rects the
// answer is false.
bool Inside(const std::vector<SDL_Rect>& rects, int x, int y) {
    for (const SDL_Rect& r : rects)
        if (x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h) return true;
    return false;
}

TEST(FrameOpsTest, RandomFramesRedrawnWhereTheyChangedMatchFramesDrawnWholeAndPresentEveryChange) {
    // The seed is fixed, so a failing frame comes up again on the next run with the same standard
    // library.
    std::mt19937 rng(7);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const std::shared_ptr<Source> background = Picture(rng, kW, kH, true);
    std::vector<Sprite> sprites(24);
    for (Sprite& s : sprites) {
        s.source = Picture(rng, 8 + pick(30), 8 + pick(30), pick(3) == 0);
        // x runs from -20 to 222 and y from -20 to 189, so sprites also hang over the edges or lie
        // wholly outside.
        s.x = pick(kW + 40) - 20;
        s.y = pick(kH + 40) - 20;
        s.turned = pick(3) == 0;
        s.angle = pick(360) * 0.01745;
        s.tint = {uint32_t(pick(256)), 255, uint32_t(pick(256)), pick(2) ? 255u : uint32_t(pick(256))};
    }
    Tint overlay{10, 20, 30, 120};

    // tracked draws into a and keeps its list from frame to frame; whole is told to redraw
    // everything into b and gives the pixels to compare with.
    FrameOps tracked, whole;
    Canvas a, b;
    for (int frame = 0; frame < 300; ++frame) {
        // A few changes of every kind a scene makes between frames (none at all now and then).
        const int changes = frame % 10 == 3 ? 0 : 1 + pick(4);
        for (int n = 0; n < changes; ++n) {
            Sprite& s = sprites[size_t(pick(int(sprites.size())))];
            // Case 2 changes the drawing order, and case 4 keeps size and opacity so that the new
            // pixels are the sole difference. Some picks alter nothing visible, such as the angle
            // of a sprite that is not turned.
            switch (pick(9)) {
                case 0: s.x += pick(9) - 4, s.y += pick(9) - 4; break;
                case 1: s.shown = !s.shown; break;
                case 2: std::swap(s, sprites[size_t(pick(int(sprites.size())))]); break;
                case 3: s.tint.a = uint32_t(pick(256)); break;
                case 4: s.source = Picture(rng, s.source->w, s.source->h, s.source->opaque); break;  // new pixels
                case 5: s.angle += 0.17; break;
                case 6: s.clip = pick(2) ? SDL_Rect{pick(kW), pick(kH), 20 + pick(80), 20 + pick(80)} : SDL_Rect{0, 0, kW, kH}; break;
                case 7: overlay.a = uint32_t(pick(256)); break;
                case 8: s.tint.c0 = uint32_t(pick(256)); break;
            }
        }
        const std::vector<DrawOp> ops = FrameOf(background, sprites, overlay);
        const std::vector<uint32_t> before = a.px;
        tracked.Begin(a.target, false);
        whole.Begin(b.target, true);
        for (const DrawOp& op : ops) tracked.Add(op), whole.Add(op);
        const std::vector<SDL_Rect> changed = tracked.Finish();
        whole.Finish();
        // The first frame has no earlier one to compare with and is drawn whole; a later full
        // redraw would mean the comparison was given up.
        ASSERT_EQ(tracked.wasFull(), frame == 0);
        ASSERT_TRUE(whole.wasFull());
        ASSERT_EQ(a.px, b.px) << "frame " << frame;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // Checked one way: a changed pixel must lie in a returned rect, but a rect may
                // also hold pixels that stayed the same.
                if (a.px[size_t(y * kW + x)] == before[size_t(y * kW + x)]) continue;
                ASSERT_TRUE(Inside(changed, x, y)) << "frame " << frame << " changed " << x << "," << y << " unpresented";
            }
        if (changes == 0 && frame > 0) {
            EXPECT_TRUE(changed.empty()) << "frame " << frame;
        }
    }
}

TEST(FrameOpsTest, AMovedSpriteRedrawsOnlyTheTilesAroundBothPlaces) {
    std::mt19937 rng(3);
    const std::shared_ptr<Source> background = Picture(rng, kW, kH, true);
    std::vector<Sprite> sprites(1);
    sprites[0].source = Picture(rng, 10, 10, false);
    sprites[0].x = 5;
    sprites[0].y = 5;
    FrameOps ops;
    Canvas c;
    constexpr int kT = FrameOps::kTile;
    // Frame 0 gives the list something to compare with; the move to 70 follows it, and frame 1 is
    // the one checked.
    for (int frame = 0; frame < 2; ++frame) {
        ops.Begin(c.target, false);
        for (const DrawOp& op : FrameOf(background, sprites, {0, 0, 0, 0})) ops.Add(op);
        const std::vector<SDL_Rect> changed = ops.Finish();
        if (frame == 1) {
            // From (5, 5) to (70, 5): the tiles under either place, and no others.
            for (int ty = 0; ty * kT < kH; ++ty)
                for (int tx = 0; tx * kT < kW; ++tx) {
                    // The block is 10 wide and spans y 5 to 15, so for x 70 a tile counts if it
                    // starts before 80, ends after 70 and begins above 15.
                    auto under = [&](int x) { return tx * kT < x + 10 && x < (tx + 1) * kT && ty * kT < 15; };
                    EXPECT_EQ(Inside(changed, tx * kT, ty * kT), under(5) || under(70)) << "tile " << tx << "," << ty;
                }
        }
        sprites[0].x = 70;
    }
}

TEST(FrameOpsTest, WhatOthersDrewOrATargetOfAnotherSizeRedrawsTheFrameWhole) {
    std::mt19937 rng(5);
    const std::shared_ptr<Source> background = Picture(rng, kW, kH, true);
    const std::vector<Sprite> none;
    Canvas c;
    FrameOps ops;
    auto frame = [&](const Target& t) {
        ops.Begin(t, false);
        for (const DrawOp& op : FrameOf(background, none, {0, 0, 0, 0})) ops.Add(op);
        return ops.Finish();
    };
    frame(c.target);
    EXPECT_TRUE(frame(c.target).empty());
    // Someone else's pixels midway through a frame: drawn whole, and the next frame too.
    ops.Begin(c.target, false);
    for (const DrawOp& op : FrameOf(background, none, {0, 0, 0, 0})) ops.Add(op);
    ops.Interrupt();
    ops.Finish();
    EXPECT_TRUE(ops.wasFull());
    frame(c.target);
    EXPECT_TRUE(ops.wasFull());
    // The whole frame becomes the new last one, so an identical frame after it has nothing to
    // present.
    EXPECT_TRUE(frame(c.target).empty());
    ops.Forget();
    frame(c.target);
    EXPECT_TRUE(ops.wasFull());
    // The same memory with one row less, 169 instead of 170; the change of size forces the whole
    // redraw.
    Target smaller = c.target;
    smaller.height -= 1;
    frame(smaller);
    EXPECT_TRUE(ops.wasFull());
}

}  // namespace

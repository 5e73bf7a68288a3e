// The window compositor's pixel loops: blending with tints, covering copies, fills, clipping,
// the see-through row ends, and turned (mapped) blits.
#include "engine/render/pixel_blit.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace engine::pixels;

namespace {

constexpr uint32_t Word(uint32_t a, uint32_t c2, uint32_t c1, uint32_t c0) { return a << 24 | c2 << 16 | c1 << 8 | c0; }

// Each byte within one of the expected (the loops round, the reference may not).
::testing::AssertionResult Near(uint32_t got, uint32_t want) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int g = int((got >> shift) & 0xFF), w = int((want >> shift) & 0xFF);
        if (std::abs(g - w) > 1)
            return ::testing::AssertionFailure() << std::hex << "got 0x" << got << ", want 0x" << want;
    }
    return ::testing::AssertionSuccess();
}

struct Canvas {
    std::vector<uint32_t> px;
    Target target;
    Canvas(int w, int h, uint32_t fill) : px(size_t(w) * size_t(h), fill), target{px.data(), w, w, h} {}
    uint32_t at(int x, int y) const { return px[size_t(y) * size_t(target.pitch) + size_t(x)]; }
};

constexpr SDL_Rect kAll{0, 0, 1 << 20, 1 << 20};

TEST(PixelBlitTest, OnePixelOverAnotherAsSourceOverWithTheTint) {
    struct Case {
        const char* what;
        uint32_t dst, src;
        Tint tint;
        bool opaque;
        uint32_t want;
    };
    const Case cases[] = {
        {"opaque source covers", Word(255, 10, 20, 30), Word(255, 200, 100, 50), {}, true, Word(255, 200, 100, 50)},
        {"half alpha white over black", Word(255, 0, 0, 0), Word(128, 255, 255, 255), {}, false, Word(255, 128, 128, 128)},
        {"transparent source keeps the pixel", Word(255, 1, 2, 3), Word(0, 255, 255, 255), {}, false, Word(255, 1, 2, 3)},
        {"tint alpha halves an opaque source", Word(255, 0, 0, 0), Word(255, 255, 255, 255), {255, 255, 255, 128}, true,
         Word(255, 128, 128, 128)},
        {"colour tint scales each byte", Word(255, 0, 0, 0), Word(255, 255, 255, 255), {255, 128, 0, 255}, true,
         Word(255, 0, 128, 255)},
        {"tint and alpha together", Word(255, 200, 200, 200), Word(255, 255, 255, 255), {0, 0, 255, 128}, false,
         Word(255, 228, 100, 100)},
        {"alpha of a see-through target builds up", Word(0, 0, 0, 0), Word(128, 255, 0, 0), {}, false,
         Word(128, 128, 0, 0)},
    };
    for (const Case& c : cases) {
        Canvas canvas(1, 1, c.dst);
        Blit(canvas.target, kAll, 0, 0, &c.src, 1, 1, 1, c.tint, c.opaque);
        EXPECT_TRUE(Near(canvas.at(0, 0), c.want)) << c.what;
    }
}

TEST(PixelBlitTest, ABlockLandsOnlyInsideTheClipAndTheTarget) {
    const uint32_t red = Word(255, 255, 0, 0), blank = Word(255, 0, 0, 0);
    std::vector<uint32_t> src(16);
    for (int i = 0; i < 16; ++i) src[size_t(i)] = Word(255, uint32_t(i), 0, 0);
    Canvas canvas(4, 4, blank);
    // Hanging off the top-left corner: source texels (2,2)..(3,3) reach pixels (0,0)..(1,1).
    Blit(canvas.target, kAll, -2, -2, src.data(), 4, 4, 4, {}, true);
    EXPECT_EQ(canvas.at(0, 0), Word(255, 10, 0, 0));
    EXPECT_EQ(canvas.at(1, 1), Word(255, 15, 0, 0));
    EXPECT_EQ(canvas.at(2, 0), blank);
    EXPECT_EQ(canvas.at(0, 2), blank);

    Canvas clipped(4, 4, blank);
    const std::vector<uint32_t> solid(16, red);
    Blit(clipped.target, {1, 1, 2, 1}, 0, 0, solid.data(), 4, 4, 4, {255, 255, 255, 128}, false);
    int changed = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) changed += clipped.at(x, y) != blank;
    EXPECT_EQ(changed, 2);
    EXPECT_NE(clipped.at(1, 1), blank);
    EXPECT_NE(clipped.at(2, 1), blank);
}

TEST(PixelBlitTest, RowSpansLeaveOutOnlyTheSeeThroughEnds) {
    const uint32_t clear = Word(0, 9, 9, 9), ink = Word(200, 1, 2, 3);
    // Rows: all clear; ink in the middle; ink at both ends with a clear gap inside.
    const std::vector<uint32_t> src = {clear, clear, clear, clear, clear, ink, ink, clear, ink, clear, clear, ink};
    std::vector<Span> spans(3);
    Spans(src.data(), 4, 3, spans.data());
    EXPECT_EQ(spans[0].begin, spans[0].end);
    EXPECT_EQ(spans[1].begin, 1);
    EXPECT_EQ(spans[1].end, 3);
    EXPECT_EQ(spans[2].begin, 0);
    EXPECT_EQ(spans[2].end, 4);

    // Drawn with and without the spans, the result is the same.
    Canvas with(4, 3, Word(255, 50, 60, 70)), without(4, 3, Word(255, 50, 60, 70));
    Blit(with.target, kAll, 0, 0, src.data(), 4, 4, 3, {}, false, spans.data());
    Blit(without.target, kAll, 0, 0, src.data(), 4, 4, 3, {}, false);
    EXPECT_EQ(with.px, without.px);
}

TEST(PixelBlitTest, FillsCoverOrBlendInsideTheClip) {
    Canvas canvas(3, 1, Word(255, 0, 0, 0));
    Fill(canvas.target, {1, 0, 2, 1}, {0, 0, 3, 1}, {255, 255, 255, 128});
    EXPECT_EQ(canvas.at(0, 0), Word(255, 0, 0, 0));
    EXPECT_TRUE(Near(canvas.at(1, 0), Word(255, 128, 128, 128)));
    Fill(canvas.target, kAll, {2, 0, 5, 5}, {1, 2, 3, 255});
    EXPECT_EQ(canvas.at(2, 0), Word(255, 3, 2, 1));
    EXPECT_TRUE(Near(canvas.at(1, 0), Word(255, 128, 128, 128)));
}

}  // namespace

namespace {

// A w x h RGBA32 picture (alpha in the top byte) of clear pixels with one opaque white row.
std::vector<uint32_t> OneLine(int w, int h, int lineRow) {
    std::vector<uint32_t> px(size_t(w) * size_t(h), 0);
    for (int x = 0; x < w; ++x) px[size_t(lineRow) * size_t(w) + size_t(x)] = 0xFFFFFFFFu;
    return px;
}

TEST(PixelResampleTest, AShrinkKeepsThinStrokesAndClearEdgesAndAGrowTakesTheNearestTexel) {
    // Half size: the one-texel line lands half covered in its pixel row, wherever it falls.
    for (int lineRow : {0, 3, 4, 9}) {
        const std::vector<uint32_t> src = OneLine(10, 10, lineRow);
        std::vector<uint32_t> out(25, 0x12345678u);
        Resample(src.data(), 10, {0, 0, 10, 10}, 5, 5, SDL_FLIP_NONE, out.data());
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) {
                const uint32_t want = y == lineRow / 2 ? Word(128, 255, 255, 255) : 0u;  // white keeps its colour
                EXPECT_TRUE(Near(out[size_t(y * 5 + x)], want)) << "line " << lineRow << " at " << x << "," << y;
            }
    }
    // A third smaller than the scale still shows (a crossbar under a 0.85 window scale).
    const std::vector<uint32_t> src = OneLine(20, 20, 7);
    std::vector<uint32_t> out(17 * 17);
    Resample(src.data(), 20, {0, 0, 20, 20}, 17, 17, SDL_FLIP_NONE, out.data());
    int seen = 0;
    for (uint32_t p : out) seen += (p >> 24) >= 100;
    EXPECT_GE(seen, 17);

    // Growing and mirrored: each pixel is one texel, read from the other end.
    const uint32_t row[2] = {Word(255, 0, 0, 255), Word(255, 255, 0, 0)};
    std::vector<uint32_t> grown(4);
    Resample(row, 2, {0, 0, 2, 1}, 4, 1, SDL_FLIP_HORIZONTAL, grown.data());
    EXPECT_EQ(grown, (std::vector<uint32_t>{row[1], row[1], row[0], row[0]}));
}

}  // namespace

namespace {

// A w x h source with every texel different and a spread of alphas (clear, partial, full).
std::vector<uint32_t> Checker(int w, int h) {
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t a = (x + y) % 4 == 0 ? 0u : (x * 3 + y) % 3 == 0 ? 140u : 255u;
            px[size_t(y * w + x)] = Word(a, uint32_t(x * 25), uint32_t(y * 30), uint32_t(200 - x * 10 - y * 5));
        }
    return px;
}

// Source over destination in floating point, each byte on its own: what a mapped blit must
// give a pixel whose centre lands on texel s.
uint32_t ReferenceOver(uint32_t d, uint32_t s, const Tint& t) {
    const double a = double(s >> 24) / 255 * double(t.a) / 255;
    const uint32_t tints[3] = {t.c0, t.c1, t.c2};
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        const double sc = double((s >> (8 * i)) & 0xFF) * double(tints[i]) / 255;
        const double dc = double((d >> (8 * i)) & 0xFF);
        out |= uint32_t(std::lround(sc * a + dc * (1 - a))) << (8 * i);
    }
    const double da = double(d >> 24) / 255;
    return out | uint32_t(std::lround((a + da * (1 - a)) * 255)) << 24;
}

// The map that draws a w x h source turned by degrees about its centre, scaled, at (cx, cy),
// as SourceMap (target back to source).
SourceMap Turned(double degrees, double sx, double sy, double shear, int w, int h, double cx, double cy) {
    const double r = degrees * 3.14159265358979 / 180, cs = std::cos(r), sn = std::sin(r);
    // Forward: p = R * (S * (q - centre) + shear) + at
    const double f00 = cs * sx, f01 = cs * shear * sy - sn * sy, f10 = sn * sx, f11 = sn * shear * sy + cs * sy;
    const double det = f00 * f11 - f01 * f10;
    SourceMap m;
    m.a = f11 / det;
    m.c = -f01 / det;
    m.b = -f10 / det;
    m.d = f00 / det;
    // (cx, cy) maps to the source centre.
    m.tx = w / 2.0 - (m.a * cx + m.c * cy);
    m.ty = h / 2.0 - (m.b * cx + m.d * cy);
    return m;
}

TEST(PixelMappedBlitTest, EveryPixelWhoseCentreLandsOnATexelBlendsThatTexelAndNoOtherChanges) {
    struct Case {
        const char* what;
        double degrees, sx, sy, shear, cx, cy;
        SDL_Rect clip;
        Tint tint;
    };
    const Case cases[] = {
        {"a quarter turn", 90, 1, 1, 0, 20.3, 20.2, kAll, {}},
        {"turned a little", 10, 1, 1, 0, 20, 20, kAll, {}},
        {"turned and shrunk", 37, 0.7, 0.7, 0, 19.3, 21.6, kAll, {}},
        {"grown unevenly and sheared", -65, 2.1, 1.4, 0.4, 20, 20, kAll, {}},
        {"mirrored", 200, -1.2, 1, 0, 20, 20, kAll, {}},
        {"tinted and faded", 30, 1.5, 1.5, 0, 20, 20, kAll, {255, 90, 10, 160}},
        {"inside a clip", 45, 2, 2, 0, 20, 20, {12, 5, 11, 17}, {}},
        {"hanging off the target's corner", 120, 2.5, 2.5, 0, 2, 37, kAll, {}},
    };
    constexpr int kW = 9, kH = 7, kSize = 40;
    const std::vector<uint32_t> src = Checker(kW, kH);
    for (const Case& c : cases) {
        const SourceMap m = Turned(c.degrees, c.sx, c.sy, c.shear, kW, kH, c.cx, c.cy);
        Canvas canvas(kSize, kSize, 0);
        for (int i = 0; i < kSize * kSize; ++i) canvas.px[size_t(i)] = Word(255, uint32_t(i % 251), 90, uint32_t(i % 13 * 19));
        const std::vector<uint32_t> before = canvas.px;
        BlitMapped(canvas.target, c.clip, {-5, -5, kSize + 10, kSize + 10}, src.data(), kW, kW, kH, m, c.tint);
        int drawn = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const double u = m.a * (x + 0.5) + m.c * (y + 0.5) + m.tx, v = m.b * (x + 0.5) + m.d * (y + 0.5) + m.ty;
                // A centre on a texel edge may round either way.
                auto onEdge = [](double t) { return std::fabs(t - std::round(t)) < 1e-6; };
                if (onEdge(u) || onEdge(v)) continue;
                const bool inClip = x >= c.clip.x && y >= c.clip.y && x < c.clip.x + c.clip.w && y < c.clip.y + c.clip.h;
                const uint32_t old = before[size_t(y * kSize + x)];
                uint32_t want = old;
                if (inClip && u >= 0 && v >= 0 && u < kW && v < kH) {
                    want = ReferenceOver(old, src[size_t(int(v) * kW + int(u))], c.tint);
                    ++drawn;
                }
                EXPECT_TRUE(Near(canvas.at(x, y), want)) << c.what << " at " << x << "," << y;
            }
        EXPECT_GT(drawn, 0) << c.what;
    }
}

TEST(PixelMappedBlitTest, ATurnedQuadCoversWhatSdlsTriangleFillerCovers) {
    // SDL's software renderer draws the same turned sprite as two triangles; the two may part
    // only along the edges. (SDL picks texels half a texel off the pixel centres, where the
    // upright blits pick them; so the sprite is of one colour here.)
    constexpr int kW = 12, kH = 10, kSize = 48;
    const std::vector<uint32_t> src(size_t(kW * kH), Word(255, 200, 120, 40));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    SDL_Texture* tex = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kW, kH);
    ASSERT_NE(tex, nullptr);
    SDL_UpdateTexture(tex, nullptr, src.data(), kW * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);

    const double degrees = 33, scale = 2.5, cx = 24, cy = 23;
    const SourceMap m = Turned(degrees, scale, scale, 0, kW, kH, cx, cy);
    // The source's corners on the target: the forward map of the map above.
    const double r = degrees * 3.14159265358979 / 180;
    auto at = [&](double u, double v) {
        const double x = (u - kW / 2.0) * scale, y = (v - kH / 2.0) * scale;
        return SDL_FPoint{float(cx + std::cos(r) * x - std::sin(r) * y), float(cy + std::sin(r) * x + std::cos(r) * y)};
    };
    const SDL_Color white{255, 255, 255, 255};
    const SDL_Vertex v[4] = {{at(0, 0), white, {0, 0}}, {at(kW, 0), white, {1, 0}}, {at(0, kH), white, {0, 1}},
                             {at(kW, kH), white, {1, 1}}};
    const int indices[6] = {0, 1, 2, 2, 1, 3};
    ASSERT_EQ(SDL_RenderGeometry(sdl, tex, v, 4, indices, 6), 0);
    SDL_RenderFlush(sdl);

    Canvas ours(kSize, kSize, Word(255, 0, 0, 0));
    BlitMapped(ours.target, kAll, {0, 0, kSize, kSize}, src.data(), kW, kW, kH, m, {});
    int covered = 0, differ = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const uint32_t theirs = static_cast<const uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x] | 0xFF000000u;
            covered += ours.at(x, y) != Word(255, 0, 0, 0);
            differ += theirs != ours.at(x, y);
        }
    EXPECT_GT(covered, kW * kH * 5);
    // Edge pixels only: a sliver of the picture, not whole texels inside it.
    EXPECT_LT(differ, covered / 8) << differ << " of " << covered;
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

}  // namespace

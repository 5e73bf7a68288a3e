// The window compositor's pixel loops: blending with tints, covering copies, fills, clipping
// and the see-through row ends.
#include "engine/render/pixel_blit.hpp"

#include <SDL_render.h>
#include <gtest/gtest.h>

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

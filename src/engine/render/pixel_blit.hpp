#pragma once
// Compositing straight into a window's 32-bit pixels on the CPU, for a window drawn by SDL's
// software renderer. SDL's own blitters take a generic per-pixel path as soon as a colour or an
// alpha modulates a sprite (every tinted block, every fading label), several times the cost of
// this one; headless frames keep SDL's path, so captures stay what they were.
//
// Pixels are 32-bit words with alpha in the top byte and the colour bytes below in the
// target's own order (ARGB8888 or ABGR8888 and their alpha-less twins); a source is already in
// the target's order, so blending never swaps channels. Main thread only, like all drawing.
#include <SDL_rect.h>

#include <cstdint>

namespace engine::pixels {

struct Target {
    uint32_t* pixels = nullptr;
    int pitch = 0;  // words per row
    int width = 0, height = 0;
    explicit operator bool() const { return pixels != nullptr; }
};

// A colour as a word of the target (alpha in the top byte).
struct Tint {
    uint32_t c0 = 255, c1 = 255, c2 = 255, a = 255;  // bytes 0..2 of the word, then alpha
    bool white() const { return c0 == 255 && c1 == 255 && c2 == 255; }
};

// The columns of a source row that are not fully transparent: [begin, end).
struct Span {
    uint16_t begin = 0, end = 0;
};

// Copies or blends the w x h source block (pitch in words) at (x, y), inside clip. opaque: every
// source pixel has full alpha, so with a full tint alpha the source covers what is below.
// spans, when given, holds one Span per source row; the rest of a row is left out.
void Blit(const Target& dst, const SDL_Rect& clip, int x, int y, const uint32_t* src, int srcPitch, int w, int h,
          const Tint& tint, bool opaque, const Span* spans = nullptr);

// Where a target pixel's centre (x + 0.5, y + 0.5) lands in a source: u = a*x + c*y + tx,
// v = b*x + d*y + ty (the inverse of the map that draws the source).
struct SourceMap {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

// The w x h source block (pitch in words) drawn through a rotation, scale or shear: every pixel
// of bounds inside clip whose centre maps into the block takes the nearest texel, blended as
// Blit blends it.
void BlitMapped(const Target& dst, const SDL_Rect& clip, const SDL_Rect& bounds, const uint32_t* src, int srcPitch,
                int w, int h, const SourceMap& map, const Tint& tint);

// The Span of each row of a w x h block (pitch w) into out[0..h).
void Spans(const uint32_t* src, int w, int h, Span* out);

// The src block of an RGBA32 image (pitch in words) resampled to dw x dh RGBA32 pixels in out,
// mirrored by SDL_RendererFlip bits. An axis that shrinks averages the texels each pixel covers
// (alpha-weighted), so strokes thinner than the scale (a letter's crossbar in a window smaller
// than the design) fade instead of vanishing; an axis that grows takes the nearest texel.
void Resample(const uint32_t* texels, int pitch, const SDL_Rect& src, int dw, int dh, int flip, uint32_t* out);

// Fills (blends when the alpha is below 255) a rectangle, inside clip.
void Fill(const Target& dst, const SDL_Rect& clip, const SDL_Rect& rect, const Tint& color);

}  // namespace engine::pixels

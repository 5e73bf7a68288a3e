#include "engine/render/pixel_blit.hpp"

#include <algorithm>
#include <cstring>

namespace engine::pixels {
namespace {

// x / 255 rounded, for x in 0..255*255 (the usual shift form, exact in that range).
inline uint32_t Div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// The part of the w x h block at (x, y) inside clip and the target; false when nothing is.
bool ClipBlock(const Target& dst, const SDL_Rect& clip, int& x, int& y, int& w, int& h, int& skipX, int& skipY) {
    const int x0 = std::max({x, clip.x, 0}), y0 = std::max({y, clip.y, 0});
    const int x1 = std::min({x + w, clip.x + clip.w, dst.width}), y1 = std::min({y + h, clip.y + clip.h, dst.height});
    if (x0 >= x1 || y0 >= y1) return false;
    skipX = x0 - x;
    skipY = y0 - y;
    x = x0;
    y = y0;
    w = x1 - x0;
    h = y1 - y0;
    return true;
}

// The loops run as wide as the processor allows (the default build targets plain x86-64).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define VOLLEY_WIDE __attribute__((target_clones("avx2", "default")))
#else
#define VOLLEY_WIDE
#endif

// One pixel: source over destination, the source's colour and alpha already scaled.
inline uint32_t Over(uint32_t dp, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t a) {
    const uint32_t k = 255 - a;
    const uint32_t r0 = Div255(c0 * a + (dp & 0xFF) * k);
    const uint32_t r1 = Div255(c1 * a + ((dp >> 8) & 0xFF) * k);
    const uint32_t r2 = Div255(c2 * a + ((dp >> 16) & 0xFF) * k);
    const uint32_t ra = a + Div255((dp >> 24) * k);
    return r0 | (r1 << 8) | (r2 << 16) | (ra << 24);
}

// Rows as plain word arithmetic on locals (no loads through a struct inside the loop), so the
// compiler vectorises them.
VOLLEY_WIDE void BlendRow(uint32_t* __restrict d, const uint32_t* __restrict s, int n, uint32_t ta) {
    for (int i = 0; i < n; ++i) {
        const uint32_t sp = s[i];
        d[i] = Over(d[i], sp & 0xFF, (sp >> 8) & 0xFF, (sp >> 16) & 0xFF, Div255((sp >> 24) * ta));
    }
}

VOLLEY_WIDE void BlendTintRow(uint32_t* __restrict d, const uint32_t* __restrict s, int n, uint32_t t0, uint32_t t1,
                              uint32_t t2, uint32_t ta) {
    for (int i = 0; i < n; ++i) {
        const uint32_t sp = s[i];
        d[i] = Over(d[i], Div255((sp & 0xFF) * t0), Div255(((sp >> 8) & 0xFF) * t1), Div255(((sp >> 16) & 0xFF) * t2),
                    Div255((sp >> 24) * ta));
    }
}

// An opaque source with a colour tint and full alpha: a modulated copy.
VOLLEY_WIDE void TintRow(uint32_t* __restrict d, const uint32_t* __restrict s, int n, uint32_t t0, uint32_t t1,
                         uint32_t t2) {
    for (int i = 0; i < n; ++i) {
        const uint32_t sp = s[i];
        d[i] = Div255((sp & 0xFF) * t0) | (Div255(((sp >> 8) & 0xFF) * t1) << 8) |
               (Div255(((sp >> 16) & 0xFF) * t2) << 16) | 0xFF000000u;
    }
}

VOLLEY_WIDE void FillRow(uint32_t* __restrict d, int n, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t a) {
    for (int i = 0; i < n; ++i) d[i] = Over(d[i], c0, c1, c2, a);
}

}  // namespace

void Blit(const Target& dst, const SDL_Rect& clip, int x, int y, const uint32_t* src, int srcPitch, int w, int h,
          const Tint& tint, bool opaque, const Span* spans) {
    if (!dst || !src || tint.a == 0) return;
    int skipX = 0, skipY = 0;
    if (!ClipBlock(dst, clip, x, y, w, h, skipX, skipY)) return;
    const uint32_t* s = src + size_t(skipY) * size_t(srcPitch);
    uint32_t* d = dst.pixels + size_t(y) * size_t(dst.pitch) + size_t(x) - size_t(skipX);
    const bool cover = opaque && tint.a == 255;
    const uint32_t t0 = tint.c0, t1 = tint.c1, t2 = tint.c2, ta = tint.a;
    const bool white = tint.white();
    for (int j = 0; j < h; ++j, s += srcPitch, d += dst.pitch) {
        // Columns skipX .. skipX + w of the source row, less its see-through ends.
        int b = skipX, e = skipX + w;
        if (spans) {
            b = std::max(b, int(spans[skipY + j].begin));
            e = std::min(e, int(spans[skipY + j].end));
            if (b >= e) continue;
        }
        const int n = e - b;
        if (cover && white)
            std::memcpy(d + b, s + b, size_t(n) * 4);
        else if (cover)
            TintRow(d + b, s + b, n, t0, t1, t2);
        else if (white)
            BlendRow(d + b, s + b, n, ta);
        else
            BlendTintRow(d + b, s + b, n, t0, t1, t2, ta);
    }
}

void Spans(const uint32_t* src, int w, int h, Span* out) {
    for (int j = 0; j < h; ++j) {
        const uint32_t* row = src + size_t(j) * size_t(w);
        int b = 0, e = w;
        while (b < e && (row[b] >> 24) == 0) ++b;
        while (e > b && (row[e - 1] >> 24) == 0) --e;
        out[j] = {uint16_t(b), uint16_t(e)};
    }
}

void Fill(const Target& dst, const SDL_Rect& clip, const SDL_Rect& rect, const Tint& color) {
    if (!dst || color.a == 0) return;
    int x = rect.x, y = rect.y, w = rect.w, h = rect.h, skipX = 0, skipY = 0;
    if (!ClipBlock(dst, clip, x, y, w, h, skipX, skipY)) return;
    uint32_t* d = dst.pixels + size_t(y) * size_t(dst.pitch) + size_t(x);
    if (color.a == 255) {
        const uint32_t word = color.c0 | (color.c1 << 8) | (color.c2 << 16) | 0xFF000000u;
        for (int j = 0; j < h; ++j, d += dst.pitch) std::fill(d, d + w, word);
        return;
    }
    for (int j = 0; j < h; ++j, d += dst.pitch) FillRow(d, w, color.c0, color.c1, color.c2, color.a);
}

}  // namespace engine::pixels

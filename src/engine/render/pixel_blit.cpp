#include "engine/render/pixel_blit.hpp"

#include <SDL_render.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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

// One texel over one pixel with the tint: the per-pixel form of the rows above.
inline uint32_t TexelOver(uint32_t dp, uint32_t sp, uint32_t t0, uint32_t t1, uint32_t t2, uint32_t ta) {
    const uint32_t a = Div255((sp >> 24) * ta);
    if (a == 0) return dp;
    const uint32_t c0 = Div255((sp & 0xFF) * t0), c1 = Div255(((sp >> 8) & 0xFF) * t1), c2 = Div255(((sp >> 16) & 0xFF) * t2);
    if (a == 255) return c0 | c1 << 8 | c2 << 16 | 0xFF000000u;  // what Over gives, sooner
    return Over(dp, c0, c1, c2, a);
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

namespace {
constexpr double kOne = 4294967296.0;  // 1 in 32.32 fixed point
}  // namespace

void BlitMapped(const Target& dst, const SDL_Rect& clip, const SDL_Rect& bounds, const uint32_t* src, int srcPitch,
                int w, int h, const SourceMap& m, const Tint& tint) {
    if (!dst || !src || tint.a == 0 || w <= 0 || h <= 0) return;
    int x = bounds.x, y = bounds.y, bw = bounds.w, bh = bounds.h, skipX = 0, skipY = 0;
    if (!ClipBlock(dst, clip, x, y, bw, bh, skipX, skipY)) return;
    const uint32_t t0 = tint.c0, t1 = tint.c1, t2 = tint.c2, ta = tint.a;
    for (int j = y; j < y + bh; ++j) {
        const double cy = j + 0.5;
        const double u0 = m.c * cy + m.tx, v0 = m.d * cy + m.ty;
        // The columns whose centres can land inside the block (one either side for rounding);
        // each pixel still checks its own texel.
        double lo = x, hi = x + bw;
        auto narrow = [&](double start, double step, int size) {
            // start + step * (i + 0.5) in [0, size)
            if (step == 0) {
                if (start < 0 || start >= size) hi = lo;
                return;
            }
            double e0 = -start / step - 0.5, e1 = (size - start) / step - 0.5;
            if (e0 > e1) std::swap(e0, e1);
            lo = std::max(lo, std::floor(e0) - 1);
            hi = std::min(hi, std::ceil(e1) + 2);
        };
        narrow(u0, m.a, w);
        narrow(v0, m.b, h);
        if (!(lo < hi)) continue;  // also when a step near zero sent the edges far away
        // Along the row in 32.32 fixed point: a thousand steps drift by less than 1e-6 texel.
        const int first = int(lo), last = int(hi);
        const double cx = first + 0.5;
        int64_t u = int64_t(std::floor((m.a * cx + u0) * kOne)), v = int64_t(std::floor((m.b * cx + v0) * kOne));
        const int64_t du = int64_t(std::llround(m.a * kOne)), dv = int64_t(std::llround(m.b * kOne));
        const uint64_t uEnd = uint64_t(w) << 32, vEnd = uint64_t(h) << 32;
        uint32_t* row = dst.pixels + size_t(j) * size_t(dst.pitch);
        for (int i = first; i < last; ++i, u += du, v += dv) {
            // Unsigned: a point left of or above the block fails too.
            if (uint64_t(u) >= uEnd || uint64_t(v) >= vEnd) continue;
            const uint32_t sp = src[size_t(v >> 32) * size_t(srcPitch) + size_t(u >> 32)];
            if ((sp >> 24) == 0) continue;  // a clear texel (a round sprite's corners)
            row[i] = TexelOver(row[i], sp, t0, t1, t2, ta);
        }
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

namespace {

// One output index's share of the source texels along an axis.
struct Tap {
    int first = 0, count = 0;  // texels [first, first + count) of the axis
    float weightFirst = 0, weightLast = 0, weightMid = 0;
};

// Source texels and weights of each output index of an axis of n texels drawn as m pixels.
std::vector<Tap> Taps(int n, int m) {
    std::vector<Tap> taps(size_t(std::max(m, 0)));
    const double scale = double(n) / double(m);
    for (int i = 0; i < m; ++i) {
        Tap& t = taps[size_t(i)];
        if (scale <= 1) {
            // Growing: the nearest texel at the pixel's centre.
            t.first = std::min(n - 1, int((i + 0.5) * scale));
            t.count = 1;
            t.weightFirst = t.weightLast = 1;
            continue;
        }
        const double a = i * scale, b = (i + 1) * scale;
        t.first = int(a);
        const int last = std::min(n - 1, int(std::ceil(b)) - 1);
        t.count = last - t.first + 1;
        // Coverage of the end texels, the ones between cover fully; all over the pixel's width.
        t.weightFirst = float((std::min(b, double(t.first + 1)) - a) / scale);
        t.weightLast = t.count > 1 ? float((b - last) / scale) : t.weightFirst;
        t.weightMid = float(1 / scale);
    }
    return taps;
}

float WeightAt(const Tap& t, int k) {
    if (k == 0) return t.weightFirst;
    if (k == t.count - 1) return t.weightLast;
    return t.weightMid;
}

}  // namespace

void Resample(const uint32_t* texels, int pitch, const SDL_Rect& src, int dw, int dh, int flip, uint32_t* out) {
    if (dw <= 0 || dh <= 0 || src.w <= 0 || src.h <= 0) return;
    const std::vector<Tap> across = Taps(src.w, dw), down = Taps(src.h, dh);
    // Alpha-weighted sums: a transparent texel's colour never bleeds into an edge.
    struct Sum {
        float r = 0, g = 0, b = 0, a = 0;
    };
    std::vector<Sum> row(static_cast<size_t>(dw));
    for (int j = 0; j < dh; ++j) {
        std::fill(row.begin(), row.end(), Sum{});
        const Tap& tv = down[size_t(j)];
        for (int k = 0; k < tv.count; ++k) {
            const float wv = WeightAt(tv, k);
            const uint32_t* line = texels + size_t(src.y + tv.first + k) * size_t(pitch) + src.x;
            for (int i = 0; i < dw; ++i) {
                const Tap& th = across[size_t(i)];
                Sum& s = row[size_t(i)];
                for (int q = 0; q < th.count; ++q) {
                    const uint32_t p = line[th.first + q];
                    if ((p >> 24) == 0) continue;  // adds nothing (text is mostly clear)
                    const float a = float(p >> 24) * wv * WeightAt(th, q);
                    s.r += float(p & 0xFF) * a;
                    s.g += float((p >> 8) & 0xFF) * a;
                    s.b += float((p >> 16) & 0xFF) * a;
                    s.a += a;
                }
            }
        }
        const int oy = (flip & SDL_FLIP_VERTICAL) ? dh - 1 - j : j;
        uint32_t* dst = out + size_t(oy) * size_t(dw);
        for (int i = 0; i < dw; ++i) {
            const Sum& s = row[size_t(i)];
            const int ox = (flip & SDL_FLIP_HORIZONTAL) ? dw - 1 - i : i;
            if (s.a <= 0) {
                dst[ox] = 0;
                continue;
            }
            // lround for v in [0, 255], with no call into libm: the difference from the
            // truncation is exact in float there.
            auto byte = [](float v) {
                if (!(v > 0)) return 0u;
                if (v >= 255) return 255u;
                const int whole = int(v);
                return uint32_t(whole + (v - float(whole) >= 0.5f));
            };
            dst[ox] = byte(s.r / s.a) | byte(s.g / s.a) << 8 | byte(s.b / s.a) << 16 | byte(s.a) << 24;
        }
    }
}

}  // namespace engine::pixels

/*
 * Draws one sprite as a textured grid of triangles: a single quad normally, nine for a sliced
 * sprite with a border. Draw works out the edge positions per axis in world units about the pivot,
 * with the matching texture pixels, then asks the context for vertices and fills them in the
 * row-major order the index tables expect. Each point is flipped first, then turned by the
 * renderer's own rotation, then taken through the object's transform.
 */
#include "engine/render/sprite_renderer.hpp"

#include <array>
#include <cmath>

namespace engine {
namespace {

// Quads of an n x n grid of vertices (row-major), two triangles each.
template <int N>
constexpr std::array<int, (N - 1) * (N - 1) * 6> GridIndices() {
    std::array<int, (N - 1) * (N - 1) * 6> out{};
    int k = 0;
    for (int j = 0; j + 1 < N; ++j)
        for (int i = 0; i + 1 < N; ++i) {
            // With N = 4, the first quad is {0, 1, 4, 4, 1, 5}; nine such quads make the 54
            // indices of the nine-slice grid.
            int v = j * N + i;
            int q[6] = {v, v + 1, v + N, v + N, v + 1, v + N + 1};
            for (int x : q) out[size_t(k++)] = x;
        }
    return out;
}
constexpr auto kQuad = GridIndices<2>();
constexpr auto kNineSlice = GridIndices<4>();

// Positions of slice edges along one axis: the borders keep their size, shrinking together
// when the length is shorter than both.
std::array<float, 4> SliceEdges(float start, float length, float lowBorder, float highBorder) {
    float sum = lowBorder + highBorder;
    // Borders of 30 and 10 on a length of 20 are scaled by 20 / 40 to 15 and 5, so the middle
    // slice shrinks to nothing instead of the edges crossing.
    float scale = sum > length && sum > 0 ? length / sum : 1.f;
    return {start, start + lowBorder * scale, start + length - highBorder * scale, start + length};
}

}  // namespace

void SpriteRenderer::Draw(RenderContext& context) {
    if (!sprite || !sprite->texture) return;
    const Sprite& s = *sprite;
    Texture* tex = s.texture.get();
    const float tw = float(tex->width()), th = float(tex->height());
    const float ppu = s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 100;
    const bool sliced = drawMode == SpriteDrawMode::Sliced && s.hasBorder();
    const Vec2 extent = drawMode == SpriteDrawMode::Sliced ? size : s.size();
    const float x0 = -s.pivot.x * extent.x, y0 = -s.pivot.y * extent.y;

    // Texture coordinates: SDL's v runs down from the top of the texture.
    std::array<float, 4> xs, ys, us, vs;
    if (sliced) {
        xs = SliceEdges(x0, extent.x, s.borderLeft / ppu, s.borderRight / ppu);
        ys = SliceEdges(y0, extent.y, s.borderBottom / ppu, s.borderTop / ppu);
        us = {s.rect.x, s.rect.x + s.borderLeft, s.rect.xMax() - s.borderRight, s.rect.xMax()};
        vs = {s.rect.y, s.rect.y + s.borderBottom, s.rect.yMax() - s.borderTop, s.rect.yMax()};
    } else {
        xs = {x0, x0 + extent.x};
        ys = {y0, y0 + extent.y};
        us = {s.rect.x, s.rect.xMax()};
        vs = {s.rect.y, s.rect.yMax()};
    }
    const int n = sliced ? 4 : 2;
    std::span<const int> indices = sliced ? std::span<const int>(kNineSlice) : std::span<const int>(kQuad);

    SDL_Vertex* out = context.AddTriangles(tex, n * n, indices);
    if (!out) return;
    Affine2D m = context.ObjectToPixels(transform());
    if (rotation != 0) {
        const float r = rotation * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
        m = m * Affine2D{cs, sn, -sn, cs, 0, 0};
    }
    const SDL_Color c = ToSdlColor(color);
    // The pivot lies at 0 in these coordinates, so a change of sign mirrors about it; the texture
    // coordinates stay as they are.
    const float fx = flipX ? -1.f : 1.f, fy = flipY ? -1.f : 1.f;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            SDL_Vertex& v = out[j * n + i];
            Vec2 p = m.Apply({xs[size_t(i)] * fx, ys[size_t(j)] * fy});
            v.position = {p.x, p.y};
            v.color = c;
            // The rect counts from the bottom: an edge at 16 in a texture 64 high gives v = 0.75.
            v.tex_coord = {us[size_t(i)] / tw, 1.f - vs[size_t(j)] / th};
        }
}

}  // namespace engine

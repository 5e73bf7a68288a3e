#include "engine/render/drawable.hpp"

#include <algorithm>
#include <cmath>

#include "engine/log.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"

namespace engine {
namespace {

struct SortingLayer {
    std::string name;
    int value;
};

std::vector<SortingLayer>& LayerTable() {
    static std::vector<SortingLayer> layers{{"Default", 0}};
    return layers;
}

std::vector<Drawable*>& Registry() {
    static std::vector<Drawable*> all;
    return all;
}

uint64_t g_sequence = 0;
constexpr int kScreenHeight = 1280;

}  // namespace

// ---------------------------------------------------------------- sorting layers

int SortingLayers::Define(std::string name, int value) {
    auto& t = LayerTable();
    if (int id = NameToID(name); id >= 0) {
        t[size_t(id)].value = value;
        return id;
    }
    t.push_back({std::move(name), value});
    return int(t.size()) - 1;
}

int SortingLayers::NameToID(std::string_view name) {
    auto& t = LayerTable();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].name == name) return int(i);
    return -1;
}

std::string SortingLayers::IDToName(int id) { return IsValid(id) ? LayerTable()[size_t(id)].name : std::string(); }

int SortingLayers::GetLayerValueFromID(int id) { return IsValid(id) ? LayerTable()[size_t(id)].value : 0; }

int SortingLayers::GetLayerValueFromName(std::string_view name) { return GetLayerValueFromID(NameToID(name)); }

bool SortingLayers::IsValid(int id) { return id >= 0 && size_t(id) < LayerTable().size(); }

bool DrawsBefore(const SortKey& x, const SortKey& y) {
    if (x.layerValue != y.layerValue) return x.layerValue < y.layerValue;
    if (x.order != y.order) return x.order < y.order;
    if (x.depth != y.depth) return x.depth > y.depth;
    return x.sequence < y.sequence;
}

Affine2D Affine2D::Of(const Transform& t) {
    Vec3 o = t.TransformPoint({0, 0, 0});
    Vec3 ax = t.TransformVector({1, 0, 0});
    Vec3 ay = t.TransformVector({0, 1, 0});
    return {ax.x, ax.y, ay.x, ay.y, o.x, o.y};
}

// ---------------------------------------------------------------- Drawable

Drawable::Drawable() : sequence_(++g_sequence) {
    auto& r = Registry();
    index_ = r.size();
    r.push_back(this);
}

Drawable::~Drawable() {
    auto& r = Registry();
    // Swap-remove: drawables are sorted per view, so registry order does not matter.
    r[index_] = r.back();
    r[index_]->index_ = index_;
    r.pop_back();
}

const std::vector<Drawable*>& Drawable::All() { return Registry(); }

void Drawable::SetSortingLayerName(std::string_view name) {
    int id = SortingLayers::NameToID(name);
    if (id < 0) {
        Log::Warning("Sorting layer '" + std::string(name) + "' is not defined");
        return;
    }
    sortingLayerID = id;
}

SortKey Drawable::sortKey() const {
    return {SortingLayers::GetLayerValueFromID(sortingLayerID), sortingOrder, transform().position().z, sequence_};
}

// ---------------------------------------------------------------- RenderContext

void RenderContext::BeginFrame(SDL_Renderer* sdl) {
    sdl_ = sdl;
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    drawCalls_ = 0;
    vertices_.clear();
    indices_.clear();
    batchTexture_ = nullptr;
    batchPlainWhite_ = false;
}

void RenderContext::BeginView(const Camera* camera, const Affine2D& worldToPixels, const SDL_Rect& viewport) {
    camera_ = camera;
    worldToPixels_ = worldToPixels;
    viewport_ = viewport;
    clipSet_ = false;
}

bool RenderContext::SetClip(const std::optional<Rect>& screenRect) {
    SDL_Rect want = viewport_;
    if (screenRect) {
        const Rect& r = *screenRect;
        int x0 = int(std::floor(r.x)), x1 = int(std::ceil(r.xMax()));
        int y0 = int(std::floor(r.y)), y1 = int(std::ceil(r.yMax()));
        SDL_Rect clip{x0, kScreenHeight - y1, x1 - x0, y1 - y0};
        if (!SDL_IntersectRect(&viewport_, &clip, &want)) return false;
    }
    if (clipSet_ && SDL_RectEquals(&want, &clip_)) return true;
    Flush();
    clip_ = want;
    clipSet_ = true;
    SDL_RenderSetClipRect(sdl_, &clip_);
    return true;
}

SDL_Vertex* RenderContext::AddTriangles(Texture* texture, int vertexCount, std::span<const int> indices) {
    SDL_Texture* gpu = texture ? texture->Gpu(*renderer_) : nullptr;
    if (texture && !gpu) return nullptr;
    if (gpu != batchTexture_) {
        Flush();
        batchTexture_ = gpu;
        batchPlainWhite_ = software_ && texture && texture->plainWhite();
    }
    int base = int(vertices_.size());
    vertices_.resize(vertices_.size() + size_t(vertexCount));
    indices_.reserve(indices_.size() + indices.size());
    for (int i : indices) indices_.push_back(base + i);
    return vertices_.data() + base;
}

void RenderContext::DrawTriangles(Texture* texture, std::span<const SDL_Vertex> vertices, std::span<const int> indices) {
    if (SDL_Vertex* out = AddTriangles(texture, int(vertices.size()), indices))
        std::copy(vertices.begin(), vertices.end(), out);
}

void RenderContext::Forget(SDL_Texture* gpu) {
    if (gpu && gpu == batchTexture_) {
        Flush();
        batchTexture_ = nullptr;
        batchPlainWhite_ = false;
    }
}

namespace {

bool NearInteger(float v) { return std::fabs(v - std::round(v)) < 1e-3f; }

bool SameColor(const SDL_Color& x, const SDL_Color& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }

}  // namespace

// A quad as the drawables lay it out: triangles (v0, v1, v2) and (v2, v1, v3), v0-v1 one edge and
// v0-v2 the other. Upright (axis-aligned in position and texture, one colour, whole texels) it
// goes out as one blit: SDL's software triangle filler costs several times its blitter.
bool RenderContext::BlitQuad(size_t at, bool draw) {
    const int* k = indices_.data() + at;
    if (k[3] != k[2] || k[4] != k[1]) return false;
    const SDL_Vertex &v0 = vertices_[size_t(k[0])], &v1 = vertices_[size_t(k[1])], &v2 = vertices_[size_t(k[2])],
                     &v3 = vertices_[size_t(k[5])];
    if (v0.position.y != v1.position.y || v2.position.y != v3.position.y || v0.position.x != v2.position.x ||
        v1.position.x != v3.position.x)
        return false;
    if (!SameColor(v0.color, v1.color) || !SameColor(v0.color, v2.color) || !SameColor(v0.color, v3.color)) return false;
    if (v0.color.a == 0 || !draw) return true;  // nothing to draw, or only asked
    if (!batchTexture_ || batchPlainWhite_) {
        SDL_SetRenderDrawColor(sdl_, v0.color.r, v0.color.g, v0.color.b, v0.color.a);
        const SDL_FRect r{std::min(v0.position.x, v1.position.x), std::min(v0.position.y, v2.position.y),
                          std::fabs(v1.position.x - v0.position.x), std::fabs(v2.position.y - v0.position.y)};
        SDL_RenderFillRectF(sdl_, &r);
        return true;
    }
    if (v0.tex_coord.y != v1.tex_coord.y || v2.tex_coord.y != v3.tex_coord.y || v0.tex_coord.x != v2.tex_coord.x ||
        v1.tex_coord.x != v3.tex_coord.x)
        return false;
    const float tw = float(textureWidth_), th = float(textureHeight_);
    const float u0 = v0.tex_coord.x * tw, u1 = v1.tex_coord.x * tw, t0 = v0.tex_coord.y * th, t2 = v2.tex_coord.y * th;
    if (!NearInteger(u0) || !NearInteger(u1) || !NearInteger(t0) || !NearInteger(t2) || u0 == u1 || t0 == t2) return false;
    const float dx = v1.position.x - v0.position.x, dy = v2.position.y - v0.position.y;
    if (dx == 0 || dy == 0 || !draw) return true;  // no area, or only asked
    const SDL_Rect src{int(std::lround(std::min(u0, u1))), int(std::lround(std::min(t0, t2))),
                       int(std::lround(std::fabs(u1 - u0))), int(std::lround(std::fabs(t2 - t0)))};
    const SDL_FRect dst{std::min(v0.position.x, v1.position.x), std::min(v0.position.y, v2.position.y), std::fabs(dx),
                        std::fabs(dy)};
    const int flip = ((dx > 0) != (u1 > u0) ? SDL_FLIP_HORIZONTAL : 0) | ((dy > 0) != (t2 > t0) ? SDL_FLIP_VERTICAL : 0);
    SDL_SetTextureColorMod(batchTexture_, v0.color.r, v0.color.g, v0.color.b);
    SDL_SetTextureAlphaMod(batchTexture_, v0.color.a);
    if (flip)
        SDL_RenderCopyExF(sdl_, batchTexture_, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
    else
        SDL_RenderCopyF(sdl_, batchTexture_, &src, &dst);
    SDL_SetTextureColorMod(batchTexture_, 255, 255, 255);
    SDL_SetTextureAlphaMod(batchTexture_, 255);
    return true;
}

void RenderContext::FlushAsBlits() {
    if (batchTexture_ && SDL_QueryTexture(batchTexture_, nullptr, nullptr, &textureWidth_, &textureHeight_) != 0)
        textureWidth_ = textureHeight_ = 0;
    // Triangles that are no upright quad keep their order: each run of them is one geometry call.
    std::vector<int> rest;
    auto drawRest = [&] {
        if (rest.empty()) return;
        if (SDL_RenderGeometry(sdl_, batchTexture_, vertices_.data(), int(vertices_.size()), rest.data(), int(rest.size())) != 0)
            Log::Error(std::string("Renderer: geometry failed: ") + SDL_GetError());
        rest.clear();
    };
    size_t i = 0;
    for (; i + 6 <= indices_.size(); i += 6) {
        if ((textureWidth_ > 0 || !batchTexture_) && BlitQuad(i, false)) {
            drawRest();  // a blit must not pass triangles queued before it
            BlitQuad(i, true);
            continue;
        }
        rest.insert(rest.end(), indices_.begin() + long(i), indices_.begin() + long(i + 6));
    }
    rest.insert(rest.end(), indices_.begin() + long(i), indices_.end());
    drawRest();
}

void RenderContext::Flush() {
    if (software_ && !indices_.empty()) {
        FlushAsBlits();
        ++drawCalls_;
        vertices_.clear();
        indices_.clear();
        return;
    }
    if (!indices_.empty()) {
        if (SDL_RenderGeometry(sdl_, batchTexture_, vertices_.data(), int(vertices_.size()), indices_.data(),
                               int(indices_.size())) != 0)
            Log::Error(std::string("Renderer: geometry failed: ") + SDL_GetError());
        ++drawCalls_;
    }
    vertices_.clear();
    indices_.clear();
}

}  // namespace engine

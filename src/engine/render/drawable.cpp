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
    drawCalls_ = 0;
    vertices_.clear();
    indices_.clear();
    batchTexture_ = nullptr;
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
    }
}

void RenderContext::Flush() {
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

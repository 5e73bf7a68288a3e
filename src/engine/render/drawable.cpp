/*
 * Orders drawables and turns their triangles into SDL calls or recorded pixel operations. A frame
 * runs from BeginFrame through BeginView, SetClip and AddTriangles to Flush and EndFrame.
 * AddTriangles gathers triangles of one texture, and a change of texture or clip flushes them,
 * which keeps the draw order. On SDL's software renderer a flush tries each quad as a blit, then
 * as a mapped parallelogram, and leaves the rest to SDL_RenderGeometry. With a direct target,
 * BeforeDraw and BeforeSdlDraw keep the recorded operations and SDL's own queue in step.
 */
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

// A layer's id is its index here. Entries are never removed or reordered, so an id stays good once
// given out, and "Default" keeps id 0.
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
    // Defining a known name again changes its value and keeps its id, so drawables that hold the
    // id follow the new value.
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

// An unknown id sorts with value 0, which is also the value that "Default" starts with.
int SortingLayers::GetLayerValueFromID(int id) { return IsValid(id) ? LayerTable()[size_t(id)].value : 0; }

int SortingLayers::GetLayerValueFromName(std::string_view name) { return GetLayerValueFromID(NameToID(name)); }

bool SortingLayers::IsValid(int id) { return id >= 0 && size_t(id) < LayerTable().size(); }

// Drawn first means drawn beneath. Lower layer values and orders go first, then the greater z:
// with equal layer and order, z 5 is drawn before z 2. The sequence, unique to each drawable,
// settles the rest by age.
bool DrawsBefore(const SortKey& x, const SortKey& y) {
    if (x.layerValue != y.layerValue) return x.layerValue < y.layerValue;
    if (x.order != y.order) return x.order < y.order;
    if (x.depth != y.depth) return x.depth > y.depth;
    return x.sequence < y.sequence;
}

// The images of the two unit axes become the matrix columns and the image of the origin its
// translation; z is dropped.
Affine2D Affine2D::Of(const Transform& t) {
    Vec3 o = t.TransformPoint({0, 0, 0});
    Vec3 ax = t.TransformVector({1, 0, 0});
    Vec3 ay = t.TransformVector({0, 1, 0});
    return {ax.x, ax.y, ay.x, ay.y, o.x, o.y};
}

// ---------------------------------------------------------------- Drawable

Drawable::Drawable() : sequence_(++g_sequence) {
    auto& r = Registry();
    // Remembering its own position lets the destructor remove a drawable without a search.
    index_ = r.size();
    r.push_back(this);
}

Drawable::~Drawable() {
    auto& r = Registry();
    // Swap-remove: drawables are sorted per view, so registry order does not matter.
    r[index_] = r.back();
    // The moved drawable must learn its new place, or its own removal would hit the wrong entry.
    // When this drawable is the last one, both lines assign it to itself.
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

SDL_Rect FrameMap::Map(const SDL_Rect& r) const {
    if (identity()) return r;
    // Edges are rounded, not sizes, so rectangles that touch still touch afterwards. At scale 0.75
    // and offset 0, spans 0 to 3 and 3 to 6 become 0 to 2 and 2 to 5, with no gap though their
    // widths differ.
    const int x0 = x + int(std::lround(float(r.x) * scale)), x1 = x + int(std::lround(float(r.x + r.w) * scale));
    const int y0 = y + int(std::lround(float(r.y) * scale)), y1 = y + int(std::lround(float(r.y + r.h) * scale));
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {

// Copies not drawn for this many frames are let go; past the pixel budget all of them are.
constexpr uint64_t kPrescaleIdleFrames = 120;
// 16,777,216 pixels, which at 4 bytes each is 64 MiB.
constexpr size_t kPrescaleBudgetPixels = size_t(16) << 20;

}  // namespace

void RenderContext::BeginFrame(SDL_Renderer* sdl, const FrameMap& frame, bool prescale, const pixels::Target& direct,
                               bool redLow, bool track) {
    sdl_ = sdl;
    SDL_RendererInfo info{};
    // The software path is taken only when SDL reports that renderer; if the query fails, the
    // geometry path is used.
    software_ = SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    drawCalls_ = 0;
    vertices_.clear();
    indices_.clear();
    batchTexture_ = nullptr;
    batchSource_ = nullptr;
    batchPlainWhite_ = false;
    frame_ = frame;
    prescale_ = prescale && software_;
    ++frameNumber_;
    sdlQueued_ = false;
    pendingFills_.clear();
    if (!prescale_) {
        // An empty target makes every later test of direct_ choose SDL.
        direct_ = {};
        return;
    }
    // A window of another size wants every copy at another size; copies change kind with the
    // way they are drawn.
    direct_ = direct;
    redLow_ = redLow;
    // Runs before the new scale and kind are stored, since it compares them with the last frame's.
    if (frame.scale != prescaleScale_ || copiesDirect_ != bool(direct_)) DropPrescaled(nullptr);
    copiesDirect_ = bool(direct_);
    prescaleScale_ = frame.scale;
    changed_.clear();
    if (direct_) frameOps_.Begin(direct_, !track);
    // The sweep runs each 120th frame, or at once when over budget. A copy last used in frame 100
    // survives the sweep at 120 and goes at 240, because 100 + 120 is below 240.
    if (frameNumber_ % kPrescaleIdleFrames == 0 || prescaledPixels_ > kPrescaleBudgetPixels) {
        const bool all = prescaledPixels_ > kPrescaleBudgetPixels;
        for (auto it = prescaled_.begin(); it != prescaled_.end();) {
            if (all || it->second.usedFrame + kPrescaleIdleFrames < frameNumber_) {
                const size_t n = size_t(it->first.dw) * size_t(it->first.dh);
                // The count is unsigned; taking the smaller value keeps it from wrapping below
                // zero.
                prescaledPixels_ -= std::min(prescaledPixels_, n);
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = prescaled_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

size_t RenderContext::PrescaleHash::operator()(const PrescaleKey& k) const {
    size_t h = std::hash<const void*>()(k.source);
    for (int v : {k.x, k.y, k.w, k.h, k.dw, k.dh, k.flip}) h = h * 1000003u ^ size_t(uint32_t(v));
    return h;
}

// A null source drops the copies of every texture.
void RenderContext::DropPrescaled(SDL_Texture* source) {
    for (auto it = prescaled_.begin(); it != prescaled_.end();) {
        if (!source || it->first.source == source) {
            // Counted off as they go: a count left high would drop every copy every frame.
            const size_t n = size_t(it->first.dw) * size_t(it->first.dh);
            prescaledPixels_ -= std::min(prescaledPixels_, n);
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = prescaled_.erase(it);
        } else {
            ++it;
        }
    }
    if (!source || prescaled_.empty()) prescaledPixels_ = 0;
}

// Scans the alpha bytes once for each texture and remembers the answer. Forget erases the entry,
// so a new texture at the same address is scanned afresh. An image without pixels counts as not
// opaque.
bool RenderContext::BatchOpaque() {
    if (!batchTexture_ || !batchSource_) return false;
    auto [it, added] = opaque_.try_emplace(batchTexture_, false);
    if (added) {
        const auto& px = batchSource_->image().rgba;
        bool all = !px.empty();
        for (size_t i = 3; all && i < px.size(); i += 4) all = px[i] == 255;
        it->second = all;
    }
    return it->second;
}

// Returns the copy of a source rectangle resampled to exactly dw by dh and flipped, making it on
// first use. Null means that no copy could be made, and the caller draws the quad another way.
const RenderContext::PrescaledCopy* RenderContext::Prescaled(const SDL_Rect& src, int dw, int dh, int flip) {
    const PrescaleKey key{batchTexture_, src.x, src.y, src.w, src.h, dw, dh, flip};
    if (auto it = prescaled_.find(key); it != prescaled_.end()) {
        // Marks the copy as used, which keeps the idle sweep in BeginFrame from dropping it.
        it->second.usedFrame = frameNumber_;
        return &it->second;
    }
    if (!batchSource_) return nullptr;
    const Image& image = batchSource_->image();
    // Resampling reads the image's pixels directly, so a rectangle that reaches outside the image
    // is declined.
    if (src.x < 0 || src.y < 0 || src.x + src.w > image.width || src.y + src.h > image.height) return nullptr;
    std::vector<uint32_t> rgba(static_cast<size_t>(dw) * static_cast<size_t>(dh));
    pixels::Resample(reinterpret_cast<const uint32_t*>(image.rgba.data()), image.width, src, dw, dh, flip, rgba.data());
    // RGBA32 is R, G, B, A in memory: alpha is the top byte of each little-endian word.
    uint32_t alphas = 0xFF000000u;
    // The top byte stays 0xFF only if every pixel has alpha 255; one pixel at 254 clears a bit.
    for (uint32_t p : rgba) alphas &= p;
    const bool opaque = SDL_BYTEORDER == SDL_LIL_ENDIAN ? (alphas & 0xFF000000u) == 0xFF000000u : false;
    const Uint32 format = renderer_->textureFormat();
    // Converted in place, which works because both formats are handled at 4 bytes a pixel with the
    // same row length.
    if (format != SDL_PIXELFORMAT_RGBA32)
        SDL_ConvertPixels(dw, dh, SDL_PIXELFORMAT_RGBA32, rgba.data(), dw * 4, format, rgba.data(), dw * 4);
    PrescaledCopy copy{nullptr, {}, frameNumber_, opaque};
    if (direct_) {
        copy.pixels = pixels::MakeSource(dw, dh, std::move(rgba), opaque);
    } else {
        copy.texture = SDL_CreateTexture(sdl_, format, SDL_TEXTUREACCESS_STATIC, dw, dh);
        if (!copy.texture) return nullptr;
        SDL_SetTextureBlendMode(copy.texture, SDL_BLENDMODE_BLEND);
        // The copy already has its final size, so filtering would have nothing to add.
        SDL_SetTextureScaleMode(copy.texture, SDL_ScaleModeNearest);
        SDL_UpdateTexture(copy.texture, nullptr, rgba.data(), dw * 4);
    }
    prescaledPixels_ += size_t(dw) * size_t(dh);
    return &prescaled_.emplace(key, std::move(copy)).first->second;
}

namespace {

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace

// Settles what must lie beneath the next recorded operation. covered is the area that this
// operation will paint opaquely: a waiting fill wholly inside it would never be seen and is left
// out. Null keeps every fill.
void RenderContext::BeforeDraw(const SDL_Rect* covered) {
    if (!direct_) return;
    if (!pendingFills_.empty()) {
        const SDL_Rect all{0, 0, direct_.width, direct_.height};
        for (const auto& [rect, color] : pendingFills_)
            if (!covered || !Contains(*covered, rect)) frameOps_.Add(pixels::FillOp(rect, all, color));
        pendingFills_.clear();
    }
    // Fills and SDL draws never wait together: FillOpaque settles SDL's queue before it adds a
    // fill, and BeforeSdlDraw settles the fills before it marks the queue.
    if (sdlQueued_) {
        SDL_RenderFlush(sdl_);
        sdlQueued_ = false;
    }
}

void RenderContext::BeforeSdlDraw() {
    BeforeDraw(nullptr);
    // SDL draws into the window too: what is recorded goes first, and the frame is drawn whole.
    if (direct_) frameOps_.Interrupt();
    sdlQueued_ = true;
}

// Records fills that nothing was drawn over, then finishes the operations. The triangle batch is
// not flushed here, so Flush has to come first.
void RenderContext::EndFrame() {
    BeforeDraw(nullptr);
    if (direct_) changed_ = frameOps_.Finish();
}

// Puts red or blue in the tint's first channel to match the target's byte order.
pixels::Tint RenderContext::TintOf(SDL_Color c) const {
    return redLow_ ? pixels::Tint{c.r, c.g, c.b, c.a} : pixels::Tint{c.b, c.g, c.r, c.a};
}

// With a direct target the fill is only noted, so that a later opaque draw can make it needless.
// Triangles still in the batch are not flushed here and are drawn after this fill.
void RenderContext::FillOpaque(const SDL_Rect& rect, SDL_Color color) {
    color.a = 255;
    if (direct_) {
        if (sdlQueued_) BeforeDraw(nullptr);
        // An earlier fill that lies wholly inside this one would be painted over, so it is
        // dropped.
        std::erase_if(pendingFills_, [&](const auto& f) { return Contains(rect, f.first); });
        pendingFills_.emplace_back(rect, TintOf(color));
        return;
    }
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, 255);
    SDL_RenderFillRect(sdl_, &rect);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    // The clip was taken off for the fill; this makes the next SetClip set it again even if the
    // rectangle is unchanged.
    clipSet_ = false;
}

void RenderContext::BeginView(const Camera* camera, const Affine2D& worldToPixels, const SDL_Rect& viewport) {
    camera_ = camera;
    worldToPixels_ = worldToPixels;
    viewport_ = viewport;
    clipSet_ = false;
}

// Returns false when the rectangle misses the viewport, so there is nothing to draw; the batch and
// the current clip are then left as they were.
bool RenderContext::SetClip(const std::optional<Rect>& screenRect) {
    SDL_Rect want = viewport_;
    if (screenRect) {
        const Rect& r = *screenRect;
        // Rounded outwards, so a partly covered pixel stays inside the clip.
        int x0 = int(std::floor(r.x)), x1 = int(std::ceil(r.xMax()));
        int y0 = int(std::floor(r.y)), y1 = int(std::ceil(r.yMax()));
        // Turns the bottom-left origin into a top-left one: y from 100 to 300 becomes top 980 with
        // height 200, before the frame's mapping.
        SDL_Rect clip = frame_.Map({x0, kScreenHeight - y1, x1 - x0, y1 - y0});
        if (!SDL_IntersectRect(&viewport_, &clip, &want)) return false;
    }
    if (clipSet_ && SDL_RectEquals(&want, &clip_)) return true;
    // Triangles already in the batch belong to the old clip, so they are drawn before it changes.
    Flush();
    clip_ = want;
    clipSet_ = true;
    SDL_RenderSetClipRect(sdl_, &clip_);
    return true;
}

// Returns room for the caller to fill in. The pointer holds only until the next AddTriangles or
// Flush, since the vector may move or be cleared. Null means that the texture could not be had and
// nothing was added; a null texture is allowed and draws plain colour.
SDL_Vertex* RenderContext::AddTriangles(Texture* texture, int vertexCount, std::span<const int> indices) {
    SDL_Texture* gpu = texture ? texture->Gpu(*renderer_) : nullptr;
    if (texture && !gpu) return nullptr;
    if (gpu != batchTexture_) {
        Flush();
        batchTexture_ = gpu;
        batchSource_ = texture;
        batchPlainWhite_ = software_ && texture && texture->plainWhite();
    }
    int base = int(vertices_.size());
    vertices_.resize(vertices_.size() + size_t(vertexCount));
    indices_.reserve(indices_.size() + indices.size());
    // The caller counts from its own first vertex: with 8 vertices already in the batch, indices
    // 0, 1, 2 become 8, 9, 10.
    for (int i : indices) indices_.push_back(base + i);
    return vertices_.data() + base;
}

void RenderContext::DrawTriangles(Texture* texture, std::span<const SDL_Vertex> vertices, std::span<const int> indices) {
    if (SDL_Vertex* out = AddTriangles(texture, int(vertices.size()), indices))
        std::copy(vertices.begin(), vertices.end(), out);
}

// Has to run before the texture is destroyed, because the flush still draws with it. Copies and
// the opacity answer are keyed by its address, which a later texture may get again.
void RenderContext::Forget(SDL_Texture* gpu) {
    if (gpu && gpu == batchTexture_) {
        Flush();
        batchTexture_ = nullptr;
        batchSource_ = nullptr;
        batchPlainWhite_ = false;
    }
    if (gpu && !prescaled_.empty()) DropPrescaled(gpu);
    if (gpu) opaque_.erase(gpu);
}

namespace {

// Texture coordinates multiplied by the texture's size carry float error, so a thousandth of a
// texel is let through.
bool NearInteger(float v) { return std::fabs(v - std::round(v)) < 1e-3f; }

bool SameColor(const SDL_Color& x, const SDL_Color& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }

}  // namespace

// A quad as the drawables lay it out: triangles (v0, v1, v2) and (v2, v1, v3), v0-v1 one edge and
// v0-v2 the other. Upright (axis-aligned in position and texture, one colour, whole texels) it
// goes out as one blit: SDL's software triangle filler costs several times its blitter.
bool RenderContext::QuadCorners(size_t at, int (&q)[4]) const {
    const int* k = indices_.data() + at;
    // The widgets lay quads out as a ring, (v0, v1, v3) and (v0, v3, v2); those blit only when
    // we composite ourselves, so headless frames stay drawn as they were.
    q[0] = k[0];
    q[1] = k[1];
    q[2] = k[2];
    q[3] = k[5];
    // Indices 0, 1, 2, 2, 1, 3 share the edge between 1 and 2 and match here, with the corners
    // already in order.
    if (k[3] == k[2] && k[4] == k[1]) return true;
    // A ring has the indices 0, 1, 3, 0, 3, 2: its third index is the far corner, so the last two
    // corners are exchanged to give 0, 1, 2, 3.
    if (direct_ && k[3] == k[0] && k[4] == k[2]) {
        q[2] = k[5];
        q[3] = k[2];
        return true;
    }
    return false;
}

// With draw false this only tells whether the quad can go out as a blit, so that FlushAsBlits can
// first draw what came before it. A quad accepted then is also accepted when drawn: if no copy can
// be made, it falls through to SDL's own scaled copy at the end.
bool RenderContext::BlitQuad(size_t at, bool draw) {
    int q[4];
    if (!QuadCorners(at, q)) return false;
    const SDL_Vertex &v0 = vertices_[size_t(q[0])], &v1 = vertices_[size_t(q[1])], &v2 = vertices_[size_t(q[2])],
                     &v3 = vertices_[size_t(q[3])];
    if (v0.position.y != v1.position.y || v2.position.y != v3.position.y || v0.position.x != v2.position.x ||
        v1.position.x != v3.position.x)
        return false;
    if (!SameColor(v0.color, v1.color) || !SameColor(v0.color, v2.color) || !SameColor(v0.color, v3.color)) return false;
    if (v0.color.a == 0 || !draw) return true;  // nothing to draw, or only asked
    // Without a texture, or with one that is plain white, the vertex colour alone decides the
    // pixels, so a fill does the job.
    if (!batchTexture_ || batchPlainWhite_) {
        const SDL_FRect r{std::min(v0.position.x, v1.position.x), std::min(v0.position.y, v2.position.y),
                          std::fabs(v1.position.x - v0.position.x), std::fabs(v2.position.y - v0.position.y)};
        if (direct_) {
            const int x0 = int(std::lround(r.x)), x1 = int(std::lround(r.x + r.w));
            const int y0 = int(std::lround(r.y)), y1 = int(std::lround(r.y + r.h));
            const SDL_Rect at{x0, y0, x1 - x0, y1 - y0};
            SDL_Rect covered{};
            // Only full alpha hides what lies below, and only within the clip, so the intersection
            // is what BeforeDraw may treat as covered.
            const bool covers = v0.color.a == 255 && SDL_IntersectRect(&at, &clip_, &covered);
            BeforeDraw(covers ? &covered : nullptr);
            frameOps_.Add(pixels::FillOp(at, clip_, TintOf(v0.color)));
            return true;
        }
        SDL_SetRenderDrawColor(sdl_, v0.color.r, v0.color.g, v0.color.b, v0.color.a);
        SDL_RenderFillRectF(sdl_, &r);
        return true;
    }
    if (v0.tex_coord.y != v1.tex_coord.y || v2.tex_coord.y != v3.tex_coord.y || v0.tex_coord.x != v2.tex_coord.x ||
        v1.tex_coord.x != v3.tex_coord.x)
        return false;
    const float tw = float(textureWidth_), th = float(textureHeight_);
    const float u0 = v0.tex_coord.x * tw, u1 = v1.tex_coord.x * tw, t0 = v0.tex_coord.y * th, t2 = v2.tex_coord.y * th;
    // A coordinate of 0.25 on a texture 64 wide is texel 16 and passes; 0.26 gives 16.64 and is
    // refused, because a blit takes whole texels.
    if (!NearInteger(u0) || !NearInteger(u1) || !NearInteger(t0) || !NearInteger(t2) || u0 == u1 || t0 == t2) return false;
    const float dx = v1.position.x - v0.position.x, dy = v2.position.y - v0.position.y;
    if (dx == 0 || dy == 0 || !draw) return true;  // no area, or only asked
    const SDL_Rect src{int(std::lround(std::min(u0, u1))), int(std::lround(std::min(t0, t2))),
                       int(std::lround(std::fabs(u1 - u0))), int(std::lround(std::fabs(t2 - t0)))};
    const SDL_FRect dst{std::min(v0.position.x, v1.position.x), std::min(v0.position.y, v2.position.y), std::fabs(dx),
                        std::fabs(dy)};
    // A flip is needed on an axis where position and texture run in opposite directions; a quad
    // reversed in both needs none.
    const int flip = ((dx > 0) != (u1 > u0) ? SDL_FLIP_HORIZONTAL : 0) | ((dy > 0) != (t2 > t0) ? SDL_FLIP_VERTICAL : 0);
    if (prescale_) {
        // Whole target pixels: SDL truncates a float rectangle, and blends unscaled only at
        // exactly the source's size.
        const int x0 = int(std::lround(dst.x)), x1 = int(std::lround(dst.x + dst.w));
        // Both edges are rounded, so neighbours share them: x 10.4 with width 20.3 covers 10 to
        // 31, which is 21 pixels.
        const int y0 = int(std::lround(dst.y)), y1 = int(std::lround(dst.y + dst.h));
        const SDL_Rect at{x0, y0, x1 - x0, y1 - y0};
        if (at.w <= 0 || at.h <= 0) return true;
        if (direct_) {
            // Every quad from a copy in the target's order, even at the source's size.
            if (const PrescaledCopy* copy = Prescaled(src, at.w, at.h, flip)) {
                SDL_Rect covered{};
                const bool covers = copy->opaque && v0.color.a == 255 && SDL_IntersectRect(&at, &clip_, &covered);
                BeforeDraw(covers ? &covered : nullptr);
                frameOps_.Add(pixels::BlitOp(at, clip_, TintOf(v0.color), copy->pixels));
                return true;
            }
        } else {
            SDL_Texture* copy = batchTexture_;
            const SDL_Rect* from = &src;
            bool opaque = false;
            if (at.w != src.w || at.h != src.h || flip) {
                const PrescaledCopy* made = Prescaled(src, at.w, at.h, flip);
                copy = made ? made->texture : nullptr;
                opaque = made && made->opaque;
                // The copy holds nothing but the source rectangle, already flipped, so all of it
                // is drawn.
                from = nullptr;
            } else {
                opaque = BatchOpaque();
            }
            if (copy) {
                // Opaque pixels at full alpha cover what is below: a copy, not a blend.
                const bool plain = opaque && v0.color.a == 255;
                if (plain) SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_NONE);
                SDL_SetTextureColorMod(copy, v0.color.r, v0.color.g, v0.color.b);
                SDL_SetTextureAlphaMod(copy, v0.color.a);
                SDL_RenderCopy(sdl_, copy, from, &at);
                // The tint and blend mode belong to the texture, which later draws share, so they
                // are put back to neutral.
                SDL_SetTextureColorMod(copy, 255, 255, 255);
                SDL_SetTextureAlphaMod(copy, 255);
                if (plain) SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
                return true;
            }
        }
    }
    // Reached when nothing is prescaled or no copy could be made: SDL scales the source itself.
    BeforeSdlDraw();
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

// Handles turned or slanted quads for the direct target. It maps each target pixel back into a
// copy of the texels made at their drawn size. False leaves the quad to SDL's geometry call, and
// that can still happen on the drawing pass.
bool RenderContext::MappedQuad(size_t at, bool draw) {
    if (!direct_ || !batchTexture_ || !batchSource_ || textureWidth_ <= 0 || textureHeight_ <= 0) return false;
    int q[4];
    if (!QuadCorners(at, q)) return false;
    const SDL_Vertex* v[4] = {&vertices_[size_t(q[0])], &vertices_[size_t(q[1])], &vertices_[size_t(q[2])],
                              &vertices_[size_t(q[3])]};
    for (int n = 1; n < 4; ++n)
        if (!SameColor(v[0]->color, v[n]->color)) return false;
    const double tw = textureWidth_, th = textureHeight_;
    double px[4], py[4], tu[4], tv[4];
    for (int n = 0; n < 4; ++n) {
        px[n] = v[n]->position.x;
        py[n] = v[n]->position.y;
        tu[n] = v[n]->tex_coord.x * tw;
        tv[n] = v[n]->tex_coord.y * th;
    }
    // A parallelogram on the target over an upright rectangle of whole texels.
    auto near = [](double x, double y, double eps) { return std::fabs(x - y) <= eps; };
    // In a parallelogram the fourth corner is v1 + v2 - v0; the positions may miss that by a
    // hundredth of a pixel.
    if (!near(px[3], px[1] + px[2] - px[0], 0.01) || !near(py[3], py[1] + py[2] - py[0], 0.01) ||
        !near(tu[3], tu[1] + tu[2] - tu[0], 1e-3) || !near(tv[3], tv[1] + tv[2] - tv[0], 1e-3))
        return false;
    const double du1 = tu[1] - tu[0], dv1 = tv[1] - tv[0], du2 = tu[2] - tu[0], dv2 = tv[2] - tv[0];
    // Each texture edge must run along one axis; the second case is a picture turned by a quarter
    // in the texture.
    if (!((near(dv1, 0, 1e-3) && near(du2, 0, 1e-3)) || (near(du1, 0, 1e-3) && near(dv2, 0, 1e-3)))) return false;
    const double u0 = std::min({tu[0], tu[1], tu[2]}), u1 = std::max({tu[0], tu[1], tu[2]});
    const double t0 = std::min({tv[0], tv[1], tv[2]}), t1 = std::max({tv[0], tv[1], tv[2]});
    if (!NearInteger(float(u0)) || !NearInteger(float(u1)) || !NearInteger(float(t0)) || !NearInteger(float(t1)))
        return false;
    const double det = du1 * dv2 - du2 * dv1;
    if (std::fabs(det) < 1e-6) return false;
    if (v[0]->color.a == 0) return true;  // nothing to draw
    // m: texel offsets from v0 to target offsets from v0.
    const double i00 = dv2 / det, i01 = -du2 / det, i10 = -dv1 / det, i11 = du1 / det;
    const double dx1 = px[1] - px[0], dy1 = py[1] - py[0], dx2 = px[2] - px[0], dy2 = py[2] - py[0];
    const double m00 = dx1 * i00 + dx2 * i10, m01 = dx1 * i01 + dx2 * i11;
    const double m10 = dy1 * i00 + dy2 * i10, m11 = dy1 * i01 + dy2 * i11;
    const SDL_Rect src{int(std::lround(u0)), int(std::lround(t0)), int(std::lround(u1 - u0)), int(std::lround(t1 - t0))};
    if (src.w <= 0 || src.h <= 0) return false;
    // The copy is made at the size the texels are drawn at, averaged like an upright quad's.
    const long dw = std::max(1L, std::lround(src.w * std::hypot(m00, m10)));
    const long dh = std::max(1L, std::lround(src.h * std::hypot(m01, m11)));
    if (dw > 4096 || dh > 4096) return false;
    if (!draw) return true;
    const PrescaledCopy* copy = Prescaled(src, int(dw), int(dh), 0);
    // The asking pass returned before any copy was made, so a failure here is new to the caller,
    // which then queues the quad as triangles.
    if (!copy || !copy->pixels) return false;
    // Copy pixel c to target: o + a c, then back again for the target pixels' centres.
    const double kx = double(src.w) / double(dw), ky = double(src.h) / double(dh);
    const double a00 = m00 * kx, a01 = m01 * ky, a10 = m10 * kx, a11 = m11 * ky;
    // Where the source rectangle's corner lands. It is measured from v0, which need not be that
    // corner.
    const double ox = px[0] + m00 * (src.x - tu[0]) + m01 * (src.y - tv[0]);
    const double oy = py[0] + m10 * (src.x - tu[0]) + m11 * (src.y - tv[0]);
    const double adet = a00 * a11 - a01 * a10;
    if (std::fabs(adet) < 1e-12) return false;
    pixels::SourceMap map;
    // The map runs from target to copy, so this inverts the matrix a and then carries the origin
    // through it.
    map.a = a11 / adet;
    map.c = -a01 / adet;
    map.b = -a10 / adet;
    map.d = a00 / adet;
    map.tx = -(map.a * ox + map.c * oy);
    map.ty = -(map.b * ox + map.d * oy);
    const double x0 = std::floor(std::min({px[0], px[1], px[2], px[3]})), x1 = std::ceil(std::max({px[0], px[1], px[2], px[3]}));
    const double y0 = std::floor(std::min({py[0], py[1], py[2], py[3]})), y1 = std::ceil(std::max({py[0], py[1], py[2], py[3]}));
    // Keeps the bounds within what the conversion to int below can hold.
    if (x1 - x0 > 1e6 || y1 - y0 > 1e6) return false;
    // A slanted quad does not fill its bounding box, so no waiting fill can be skipped for it.
    BeforeDraw(nullptr);
    const SDL_Rect bounds{int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
    frameOps_.Add(pixels::MappedOp(bounds, clip_, TintOf(v[0]->color), map, copy->pixels));
    return true;
}

void RenderContext::FlushAsBlits() {
    if (batchTexture_ && SDL_QueryTexture(batchTexture_, nullptr, nullptr, &textureWidth_, &textureHeight_) != 0)
        textureWidth_ = textureHeight_ = 0;
    // Triangles that are no upright quad keep their order: each run of them is one geometry call.
    std::vector<int> rest;
    auto drawRest = [&] {
        if (rest.empty()) return;
        BeforeSdlDraw();
        // The indices refer to the whole batch, so all of its vertices are passed even for a short
        // run.
        if (SDL_RenderGeometry(sdl_, batchTexture_, vertices_.data(), int(vertices_.size()), rest.data(), int(rest.size())) != 0)
            Log::Error(std::string("Renderer: geometry failed: ") + SDL_GetError());
        rest.clear();
    };
    size_t i = 0;
    for (; i + 6 <= indices_.size(); i += 6) {
        // Quads are looked for at every sixth index. A group that fails both tests joins the run
        // of plain triangles and breaks no order.
        if ((textureWidth_ > 0 || !batchTexture_) && BlitQuad(i, false)) {
            drawRest();  // a blit must not pass triangles queued before it
            BlitQuad(i, true);
            continue;
        }
        if (direct_ && MappedQuad(i, false)) {
            drawRest();
            // If the mapped draw fails after all, the quad starts a new run; the triangles before
            // it have already been drawn.
            if (MappedQuad(i, true)) continue;
        }
        rest.insert(rest.end(), indices_.begin() + long(i), indices_.begin() + long(i + 6));
    }
    // Fewer than six indices can be left over, such as a single triangle, and they are drawn as
    // they are.
    rest.insert(rest.end(), indices_.begin() + long(i), indices_.end());
    drawRest();
}

// Draws the batch and empties it. The texture stays set, so more triangles of the same texture
// start the next batch without another flush.
void RenderContext::Flush() {
    if (software_ && !indices_.empty()) {
        FlushAsBlits();
        // Counts one draw for each flushed batch, however many blits it was split into.
        ++drawCalls_;
        vertices_.clear();
        indices_.clear();
        return;
    }
    if (!indices_.empty()) {
        BeforeSdlDraw();
        if (SDL_RenderGeometry(sdl_, batchTexture_, vertices_.data(), int(vertices_.size()), indices_.data(),
                               int(indices_.size())) != 0)
            Log::Error(std::string("Renderer: geometry failed: ") + SDL_GetError());
        ++drawCalls_;
    }
    vertices_.clear();
    indices_.clear();
}

}  // namespace engine

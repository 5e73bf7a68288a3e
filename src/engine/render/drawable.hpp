#pragma once
// What the renderer draws: Drawable components, their sort keys and sorting layers, and the
// context they draw through (batched SDL_RenderGeometry calls, camera mapping, clipping).
#include <SDL_render.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/render/frame_ops.hpp"
#include "engine/render/pixel_blit.hpp"

namespace engine {

class Camera;
class Renderer;
class Texture;

// Sorting layers by name; "Default" (id 0, value 0) always exists. A layer with a lower value
// draws first.
class SortingLayers {
public:
    // Adds a layer, or gives an existing one a new value; returns its id.
    static int Define(std::string name, int value);
    static int NameToID(std::string_view name);  // -1 when unknown
    static std::string IDToName(int id);         // empty when unknown
    static int GetLayerValueFromID(int id);      // 0 when unknown
    static int GetLayerValueFromName(std::string_view name);
    static bool IsValid(int id);
};

// A 2D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This map applied after o.
    constexpr Affine2D operator*(const Affine2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    // The object's local xy to world xy (position, rotation and lossy scale).
    static Affine2D Of(const Transform& t);
};

inline SDL_Color ToSdlColor(Color c) {
    auto byte = [](float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// Draw order within a camera: layer value, then order, then depth (larger first), then sequence.
struct SortKey {
    int layerValue = 0;
    int order = 0;
    float depth = 0;        // world z; the camera looks down +z, so larger z is farther
    uint64_t sequence = 0;  // creation order, for a stable result
};
bool DrawsBefore(const SortKey& x, const SortKey& y);

// Where the 720x1280 frame lands on the target: design pixel p goes to offset + p * scale. The
// identity offscreen; in a window, the letterboxed rectangle at the window's own size.
struct FrameMap {
    float scale = 1;
    int x = 0, y = 0;
    bool identity() const { return scale == 1 && x == 0 && y == 0; }
    // A rectangle of design pixels (SDL orientation) in target pixels, edges rounded.
    SDL_Rect Map(const SDL_Rect& r) const;
};

class RenderContext {
public:
    Renderer& renderer() const { return *renderer_; }
    SDL_Renderer* sdl() const { return sdl_; }
    // The camera being drawn; null while screen-space drawables draw.
    const Camera* camera() const { return camera_; }
    // World (screen space: design pixels, origin bottom-left) to SDL pixels (origin top-left).
    const Affine2D& worldToPixels() const { return worldToPixels_; }
    Affine2D ObjectToPixels(const Transform& t) const { return worldToPixels_ * Affine2D::Of(t); }

    // Queues triangles; consecutive calls with the same texture and clip reach SDL as one call.
    // texture null draws vertex colours only. Indices are relative to these vertices.
    void DrawTriangles(Texture* texture, std::span<const SDL_Vertex> vertices, std::span<const int> indices);
    // The same, letting the caller write vertexCount vertices in place (valid until the next call).
    SDL_Vertex* AddTriangles(Texture* texture, int vertexCount, std::span<const int> indices);
    void Flush();

    // Batches drawn since the renderer's frame began: one SDL geometry call each on a GPU
    // renderer; a software renderer blits a batch's upright quads one by one.
    int drawCalls() const { return drawCalls_; }

private:
    friend class Renderer;
    explicit RenderContext(Renderer& r) : renderer_(&r) {}
    // prescale: scaled upright quads blit from copies made at their drawn size (a window on a
    // software renderer, where SDL's scaled blend costs several times an unscaled one). direct:
    // the window's pixels, which quads and fills are then composited into by our own code
    // (empty: everything through SDL). track: the window keeps its pixels between frames, so
    // the frame redraws only where it differs from the last one.
    void BeginFrame(SDL_Renderer* sdl, const FrameMap& frame, bool prescale, const pixels::Target& direct = {},
                    bool redLow = false, bool track = false);
    // Fills a rectangle of target pixels with an opaque colour, ignoring the clip. Compositing
    // directly, the fill waits for the next draw, which drops it when it covers it (the clear
    // under a camera's background under an opaque picture costs nothing).
    void FillOpaque(const SDL_Rect& rect, SDL_Color color);
    // Whatever still waits goes out (the end of a frame); compositing directly, the recorded
    // frame is drawn where it changed.
    void EndFrame();
    bool direct() const { return bool(direct_); }
    // Compositing directly: the window's rectangles the last frame changed, and whether it was
    // drawn whole.
    const std::vector<SDL_Rect>& changed() const { return changed_; }
    bool drewWhole() const { return frameOps_.wasFull(); }
    // The next direct frame is drawn whole: the window's pixels were drawn or shown otherwise.
    void RedrawAll() { frameOps_.Forget(); }
    void BeginView(const Camera* camera, const Affine2D& worldToPixels, const SDL_Rect& viewport);
    // Clip in screen pixels (origin bottom-left), intersected with the view; false when empty.
    bool SetClip(const std::optional<Rect>& screenRect);
    // Draws what is queued before gpu goes away.
    void Forget(SDL_Texture* gpu);
    // Software renderers: the upright quads of the batch as blits, the rest as geometry.
    void FlushAsBlits();
    // Whether the six indices from firstIndex are an upright quad; when draw, blits it.
    bool BlitQuad(size_t firstIndex, bool draw);
    // The corners of the quad at firstIndex (v0, its neighbours v1 and v2, the opposite v3) as
    // vertex indices; false when the triangles are no quad of a known layout.
    bool QuadCorners(size_t firstIndex, int (&corners)[4]) const;
    // Compositing directly, a textured quad turned, scaled or sheared as one mapped blit from a
    // copy at its drawn size; false when it is none (SDL draws it).
    bool MappedQuad(size_t firstIndex, bool draw);
    struct PrescaledCopy;
    // The batch texture's src rectangle scaled (and flipped) to w x h, made on first use: an SDL
    // texture, or when compositing directly the pixels in the target's order.
    const PrescaledCopy* Prescaled(const SDL_Rect& src, int w, int h, int flip);
    // Before a draw: waiting fills go out, except those inside covered (what the draw will
    // overwrite with opaque pixels; null: nothing), and SDL draws queued before our own write
    // go out first, so the order holds.
    void BeforeDraw(const SDL_Rect* covered);
    void BeforeSdlDraw();
    pixels::Tint TintOf(SDL_Color c) const;
    // Every pixel of the batch texture has full alpha (asked once per texture).
    bool BatchOpaque();
    void DropPrescaled(SDL_Texture* source);  // null: all

    struct PrescaleKey {
        SDL_Texture* source;
        int x, y, w, h, dw, dh, flip;
        bool operator==(const PrescaleKey&) const = default;
    };
    struct PrescaleHash {
        size_t operator()(const PrescaleKey& k) const;
    };
    struct PrescaledCopy {
        SDL_Texture* texture;  // null when compositing directly
        std::shared_ptr<const pixels::Source> pixels;  // when compositing directly
        uint64_t usedFrame;
        bool opaque;  // every pixel has full alpha
    };

    Renderer* renderer_;
    SDL_Renderer* sdl_ = nullptr;
    const Camera* camera_ = nullptr;
    Affine2D worldToPixels_;
    SDL_Rect viewport_{};
    SDL_Rect clip_{};
    bool clipSet_ = false;
    SDL_Texture* batchTexture_ = nullptr;
    Texture* batchSource_ = nullptr;  // whose pixels batchTexture_ holds
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int drawCalls_ = 0;
    bool software_ = false;  // SDL draws with the CPU: an upright textured quad blits faster
    int textureWidth_ = 0, textureHeight_ = 0;  // of batchTexture_
    bool batchPlainWhite_ = false;              // its pixels are all opaque white: quads fill
    FrameMap frame_;
    bool prescale_ = false;
    float prescaleScale_ = 0;  // the frame scale the copies were made for
    uint64_t frameNumber_ = 0;
    std::unordered_map<PrescaleKey, PrescaledCopy, PrescaleHash> prescaled_;
    std::unordered_map<SDL_Texture*, bool> opaque_;  // BatchOpaque's answers
    size_t prescaledPixels_ = 0;
    pixels::Target direct_;
    bool redLow_ = false;      // the target's red is its lowest byte (else blue is)
    bool copiesDirect_ = false;  // the prescaled copies hold pixels, not SDL textures
    bool sdlQueued_ = false;   // SDL draws were queued since our last own write
    std::vector<std::pair<SDL_Rect, pixels::Tint>> pendingFills_;
    pixels::FrameOps frameOps_;
    std::vector<SDL_Rect> changed_;
};

// Base of everything the renderer draws. Registered from construction to destruction; drawn
// while active and enabled, by every camera whose culling mask holds the object's layer, or in
// screen space after all cameras.
class Drawable : public Component {
public:
    Drawable();
    ~Drawable() override;

    int sortingLayerID = 0;
    int sortingOrder = 0;
    // Draws in design pixels (origin bottom-left) after all cameras, ignoring them.
    bool screenSpace = false;
    // Screen pixels, origin bottom-left; nothing outside is drawn.
    std::optional<Rect> clipRect;

    std::string sortingLayerName() const { return SortingLayers::IDToName(sortingLayerID); }
    // An unknown name keeps the current layer (logged).
    void SetSortingLayerName(std::string_view name);

    uint64_t sequence() const { return sequence_; }
    virtual SortKey sortKey() const;
    virtual void Draw(RenderContext& context) = 0;

    // Every live drawable, in no particular order.
    static const std::vector<Drawable*>& All();

private:
    uint64_t sequence_;
    size_t index_;  // position in All()
};

}  // namespace engine

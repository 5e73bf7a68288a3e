#pragma once
// The window compositor's frame as a list of draw operations (fills, blits, mapped blits into
// the window's own pixels), kept from one frame to the next so that a frame redraws only the
// tiles where the two lists differ, and presents only those. RenderContext records into it
// while it draws straight into a software window; main thread only, like all drawing.
//
// A pixel outside the damage was drawn last frame by the same operations in the same order,
// so it already holds what a full redraw would give. That holds only while the target keeps
// its pixels between frames and every source's pixels stay what its id names.
#include <SDL_rect.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/render/pixel_blit.hpp"

namespace engine::pixels {

// Pixels in the target's order that blits read. The id is unique for the life of the process:
// pixels made again (a texture changed in place) never pass for the ones before.
struct Source {
    uint64_t id = 0;
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    std::vector<Span> spans;  // per row, what is not see-through; empty when opaque
    bool opaque = false;      // every pixel has full alpha
};
std::shared_ptr<Source> MakeSource(int w, int h, std::vector<uint32_t> pixels, bool opaque);

struct DrawOp {
    enum class Kind : uint8_t { Fill, Blit, Mapped };
    Kind kind = Kind::Fill;
    SDL_Rect rect{};  // Fill: the rectangle; Blit: where the block lands; Mapped: its bounds
    SDL_Rect clip{};
    Tint tint;
    SourceMap map;  // Mapped
    std::shared_ptr<const Source> source;  // Blit, Mapped
    SDL_Rect bounds{};  // the pixels it may touch (set when added)
    bool operator==(const DrawOp& o) const;
};

DrawOp FillOp(const SDL_Rect& rect, const SDL_Rect& clip, Tint tint);
DrawOp BlitOp(const SDL_Rect& at, const SDL_Rect& clip, Tint tint, std::shared_ptr<const Source> source);
DrawOp MappedOp(const SDL_Rect& bounds, const SDL_Rect& clip, Tint tint, const SourceMap& map,
                std::shared_ptr<const Source> source);

// Draws op inside clip (besides its own clip).
void Run(const Target& target, const DrawOp& op, const SDL_Rect& clip);

class FrameOps {
public:
    static constexpr int kTile = 16;  // damage is kept in tiles of kTile x kTile pixels

    // A frame on target. full: redraw all of it, whatever the last frame drew.
    void Begin(const Target& target, bool full);
    void Add(DrawOp op);
    // Something else draws into the target now: what is recorded is drawn at once, and this
    // frame is redrawn whole (the next one too: this one is not all in the list).
    void Interrupt();
    // Draws what the frame needs; the rectangles of the target that changed (all of it when
    // the frame was drawn whole).
    const std::vector<SDL_Rect>& Finish();
    // The last Finish drew the frame whole.
    bool wasFull() const { return full_; }
    // The next frame is drawn whole (the target's pixels were touched by others).
    void Forget() { previous_.clear(), known_ = false; }
    size_t size() const { return current_.size(); }

private:
    void Damage(const SDL_Rect& r);
    void DrawDamage();

    Target target_;
    bool known_ = false;  // previous_ is what the target holds
    bool full_ = true;
    bool interrupted_ = false;
    std::vector<DrawOp> previous_, current_;
    int cols_ = 0, rows_ = 0;
    std::vector<uint8_t> tiles_;
    std::vector<std::vector<int>> rowOps_;  // per tile row, current_ ops touching it, in order
    std::vector<SDL_Rect> changed_;
    // The pairing of the two lists (kept to spare allocations).
    std::vector<std::pair<uint64_t, int>> keys_;
    std::vector<uint8_t> used_, kept_;
    std::vector<int> match_, tails_, before_;
};

}  // namespace engine::pixels

/*
 * Replays a frame's draw operations into a pixel target, touching just the tiles where they differ
 * from the frame before. Begin must come first, because Add cuts each operation to the target it
 * stores; Finish then draws and turns the current list into the next frame's reference. Without a
 * usable reference Finish runs the whole list; otherwise DrawDamage pairs the two lists, marks the
 * tiles under unpaired or reordered operations, and replays the list clipped to those tiles.
 */
#include "engine/render/frame_ops.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace engine::pixels {
namespace {

std::atomic<uint64_t> g_sourceIds{0};

bool Intersect(const SDL_Rect& x, const SDL_Rect& y, SDL_Rect& out) { return SDL_IntersectRect(&x, &y, &out); }

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

uint64_t Bits(double d) {
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

// Narrows the search in DrawDamage while operator== decides, so a collision costs one more
// comparison. Doubles go in by their bits: 0.0 and -0.0 can hash apart although == takes them as
// equal, and such a pair is then redrawn.
uint64_t Hash(const DrawOp& op) {
    uint64_t h = uint64_t(op.kind);
    for (int v : {op.rect.x, op.rect.y, op.rect.w, op.rect.h, op.clip.x, op.clip.y, op.clip.w, op.clip.h})
        h = Mix(h, uint32_t(v));
    h = Mix(h, op.tint.c0 | op.tint.c1 << 8 | op.tint.c2 << 16 | uint64_t(op.tint.a) << 24);
    h = Mix(h, op.source ? op.source->id : 0);
    if (op.kind == DrawOp::Kind::Mapped)
        for (double d : {op.map.a, op.map.b, op.map.c, op.map.d, op.map.tx, op.map.ty}) h = Mix(h, Bits(d));
    return h;
}

}  // namespace

std::shared_ptr<Source> MakeSource(int w, int h, std::vector<uint32_t> pixels, bool opaque) {
    auto s = std::make_shared<Source>();
    // Counting up before the read makes the first id 1, which leaves 0 to stand for no source in
    // Hash and operator==.
    s->id = ++g_sourceIds;
    s->w = w;
    s->h = h;
    s->pixels = std::move(pixels);
    s->opaque = opaque;
    if (!opaque) {
        s->spans.resize(size_t(h));
        Spans(s->pixels.data(), w, h, s->spans.data());
    }
    return s;
}

DrawOp FillOp(const SDL_Rect& rect, const SDL_Rect& clip, Tint tint) {
    DrawOp op;
    op.kind = DrawOp::Kind::Fill;
    op.rect = rect;
    op.clip = clip;
    op.tint = tint;
    return op;
}

// source must not be null, since Run dereferences it. The operation shares ownership, so the
// pixels live as long as either frame's list holds it.
DrawOp BlitOp(const SDL_Rect& at, const SDL_Rect& clip, Tint tint, std::shared_ptr<const Source> source) {
    DrawOp op = FillOp(at, clip, tint);
    op.kind = DrawOp::Kind::Blit;
    op.source = std::move(source);
    return op;
}

DrawOp MappedOp(const SDL_Rect& bounds, const SDL_Rect& clip, Tint tint, const SourceMap& map,
                std::shared_ptr<const Source> source) {
    DrawOp op = BlitOp(bounds, clip, tint, std::move(source));
    op.kind = DrawOp::Kind::Mapped;
    op.map = map;
    return op;
}

bool DrawOp::operator==(const DrawOp& o) const {
    if (kind != o.kind || !SDL_RectEquals(&rect, &o.rect) || !SDL_RectEquals(&clip, &o.clip)) return false;
    if (tint.c0 != o.tint.c0 || tint.c1 != o.tint.c1 || tint.c2 != o.tint.c2 || tint.a != o.tint.a) return false;
    if ((source ? source->id : 0) != (o.source ? o.source->id : 0)) return false;
    if (kind == Kind::Mapped)
        return map.a == o.map.a && map.b == o.map.b && map.c == o.map.c && map.d == o.map.d && map.tx == o.map.tx &&
               map.ty == o.map.ty;
    return true;
}

void Run(const Target& target, const DrawOp& op, const SDL_Rect& clip) {
    SDL_Rect c;
    if (!Intersect(op.clip, clip, c)) return;
    switch (op.kind) {
        case DrawOp::Kind::Fill: Fill(target, c, op.rect, op.tint); break;
        case DrawOp::Kind::Blit: {
            const Source& s = *op.source;
            // Source rows are packed, so s.w serves as both pitch and width.
            Blit(target, c, op.rect.x, op.rect.y, s.pixels.data(), s.w, s.w, s.h, op.tint, s.opaque,
                 s.spans.empty() ? nullptr : s.spans.data());
            break;
        }
        case DrawOp::Kind::Mapped: {
            const Source& s = *op.source;
            BlitMapped(target, c, op.rect, s.pixels.data(), s.w, s.w, s.h, op.map, op.tint);
            break;
        }
    }
}

void FrameOps::Begin(const Target& target, bool full) {
    if (target.pixels != target_.pixels || target.pitch != target_.pitch || target.width != target_.width ||
        target.height != target_.height || full)
        Forget();
    target_ = target;
    current_.clear();
    interrupted_ = false;
}

void FrameOps::Add(DrawOp op) {
    const SDL_Rect all{0, 0, target_.width, target_.height};
    SDL_Rect r;
    // What passes has non-empty bounds inside the target, which the tile indices in Damage and
    // DrawDamage rely on: a rectangle at x = -5 with w = 20 gets x = 0, w = 15 if its clip allows.
    if (op.tint.a == 0 || !Intersect(op.rect, op.clip, r) || !Intersect(r, all, op.bounds)) return;
    current_.push_back(std::move(op));
}

void FrameOps::Interrupt() {
    const SDL_Rect all{0, 0, target_.width, target_.height};
    // Drawn now so that whatever draws next lands on top. Emptying the list keeps Finish from
    // blending these a second time.
    for (const DrawOp& op : current_) Run(target_, op, all);
    current_.clear();
    interrupted_ = true;
}

void FrameOps::Damage(const SDL_Rect& r) {
    // The last pixel picks the last tile: x = 16, w = 16 gives c0 = 1 and c1 = 31 / 16 = 1.
    // Without the -1, column 2 would be marked too, past the row's end at the right edge.
    const int c0 = r.x / kTile, c1 = (r.x + r.w - 1) / kTile;
    const int r0 = r.y / kTile, r1 = (r.y + r.h - 1) / kTile;
    for (int j = r0; j <= r1; ++j) std::fill_n(tiles_.begin() + long(j * cols_ + c0), c1 - c0 + 1, uint8_t(1));
}

const std::vector<SDL_Rect>& FrameOps::Finish() {
    changed_.clear();
    full_ = interrupted_ || !known_;
    if (full_) {
        const SDL_Rect all{0, 0, target_.width, target_.height};
        for (const DrawOp& op : current_) Run(target_, op, all);
        changed_.push_back(all);
    } else {
        DrawDamage();
    }
    // After an interruption current_ lacks what was flushed and what others drew, so it cannot
    // serve as a reference.
    if (interrupted_) {
        Forget();
        current_.clear();
    } else {
        std::swap(previous_, current_);
        current_.clear();
        known_ = true;
    }
    return changed_;
}

void FrameOps::DrawDamage() {
    // Rounded up: a width of 100 gives 7 columns, the last 4 pixels wide.
    cols_ = (target_.width + kTile - 1) / kTile;
    rows_ = (target_.height + kTile - 1) / kTile;
    tiles_.assign(size_t(cols_) * size_t(rows_), 0);
    // Each operation of this frame paired with an equal one of the last, then the longest run
    // of pairs in the same order in both lists kept. Every pixel outside the damage sees only
    // kept operations, so the same ones in the same order as last frame.
    keys_.clear();
    for (size_t k = 0; k < previous_.size(); ++k) keys_.emplace_back(Hash(previous_[k]), int(k));
    std::sort(keys_.begin(), keys_.end());
    used_.assign(previous_.size(), 0);
    match_.assign(current_.size(), -1);
    for (size_t j = 0; j < current_.size(); ++j) {
        const uint64_t h = Hash(current_[j]);
        // -1 sorts below each index, so the search lands on the first entry with this hash. Equal
        // hashes lie in list order and used_ lets an entry pair once, so duplicates pair first
        // with first.
        for (auto it = std::lower_bound(keys_.begin(), keys_.end(), std::make_pair(h, -1));
             it != keys_.end() && it->first == h; ++it)
            if (!used_[size_t(it->second)] && previous_[size_t(it->second)] == current_[j]) {
                used_[size_t(it->second)] = 1;
                match_[j] = it->second;
                break;
            }
    }
    // Longest increasing run of matched indices (patience sorting): tails_[l] is the list
    // position ending the best run of length l + 1, before_ each one's predecessor.
    tails_.clear();
    before_.assign(current_.size(), -1);
    for (size_t j = 0; j < current_.size(); ++j) {
        if (match_[j] < 0) continue;
        // For match_ {2, 0, 1}, position 1 replaces position 0 in tails_, then position 2 extends
        // it with before_[2] = 1. Positions 1 and 2 are kept; operation 0 moved, so its old and
        // new places are both damaged.
        auto at = std::lower_bound(tails_.begin(), tails_.end(), match_[j],
                                   [&](int t, int k) { return match_[size_t(t)] < k; });
        if (at != tails_.begin()) before_[j] = *(at - 1);
        if (at == tails_.end())
            tails_.push_back(int(j));
        else
            *at = int(j);
    }
    // used_ changes meaning here, from paired to kept, so a paired operation outside the longest
    // run damages its old place too.
    std::fill(used_.begin(), used_.end(), 0);
    kept_.assign(current_.size(), 0);
    for (int j = tails_.empty() ? -1 : tails_.back(); j >= 0; j = before_[size_t(j)]) {
        kept_[size_t(j)] = 1;
        used_[size_t(match_[size_t(j)])] = 1;
    }
    for (size_t j = 0; j < current_.size(); ++j)
        if (!kept_[j]) Damage(current_[j].bounds);
    for (size_t k = 0; k < previous_.size(); ++k)
        if (!used_[k]) Damage(previous_[k].bounds);

    rowOps_.resize(size_t(rows_));
    for (auto& row : rowOps_) row.clear();
    for (size_t n = 0; n < current_.size(); ++n) {
        const SDL_Rect& b = current_[n].bounds;
        for (int j = b.y / kTile; j <= (b.y + b.h - 1) / kTile; ++j) rowOps_[size_t(j)].push_back(int(n));
    }
    // Each row's runs of damaged tiles: redrawn from the first operation up, then presented,
    // a run under a run of the same columns joining it.
    for (int j = 0; j < rows_; ++j) {
        const size_t thisRow = changed_.size();
        for (int c = 0; c < cols_;) {
            if (!tiles_[size_t(j * cols_ + c)]) {
                ++c;
                continue;
            }
            int e = c;
            while (e < cols_ && tiles_[size_t(j * cols_ + e)]) ++e;
            // Cut at the target's edge: with a width of 100, tiles 5 and 6 give x = 80, w = 20.
            const SDL_Rect run{c * kTile, j * kTile, std::min(e * kTile, target_.width) - c * kTile,
                               std::min((j + 1) * kTile, target_.height) - j * kTile};
            // Kept operations are replayed too. Nothing clears the tile first, so old pixels show
            // through unless an opaque operation covers them. Clipping to run spares undamaged
            // pixels a second blend.
            for (int n : rowOps_[size_t(j)]) {
                const DrawOp& op = current_[size_t(n)];
                if (op.bounds.x < run.x + run.w && run.x < op.bounds.x + op.bounds.w) Run(target_, op, run);
            }
            bool joined = false;
            // Entries before thisRow come from rows above. A run at y = 32 joins one with the same
            // x and w that ends at 32.
            for (size_t q = 0; q < thisRow && !joined; ++q) {
                SDL_Rect& above = changed_[q];
                if (above.x == run.x && above.w == run.w && above.y + above.h == run.y) {
                    above.h += run.h;
                    joined = true;
                }
            }
            if (!joined) changed_.push_back(run);
            c = e;
        }
    }
}

}  // namespace engine::pixels

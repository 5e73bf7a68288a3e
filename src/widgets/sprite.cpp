/*
 * Reads named sprite rectangles from JSON and PNG resources and builds the textured quads that
 * show them. Loaded atlases sit in one cache shared by name, and a sprite looks its data up by
 * name each time it is needed, so the atlas and the name may be set in either order. When a widget
 * is filled, its image is first described in texture pixels with a bottom-left origin, then one
 * shared routine applies padding, flipping, slicing or partial fill and appends the vertices.
 * Setters mark the widget as changed so that it is filled again.
 */
#include "widgets/sprite.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <optional>
#include <set>

#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/resources.hpp"

namespace widgets {
namespace {

// Built at first use. An entry may hold null, which means that loading this name has failed
// before.
std::map<std::string, std::shared_ptr<UIAtlas>>& AtlasCache() {
    static std::map<std::string, std::shared_ptr<UIAtlas>> cache;
    return cache;
}

// Logs a message the first time only.
void LogOnce(const std::string& text) {
    // insert reports true only for a text not seen yet. The set is not emptied, so a message stays
    // silent for the rest of the run.
    static std::set<std::string> said;
    if (said.insert(text).second) engine::Log::Warning(text);
}

// Slice edges along one axis: borders keep their size, shrinking together when too long.
std::array<float, 4> SliceEdges(float lo, float hi, float lowBorder, float highBorder) {
    // With a length of 10 and borders 8 and 12, k is 0.5: the borders become 4 and 6 and meet,
    // leaving a middle of zero width. Testing sum > 0 keeps the division from running on two zero
    // borders.
    float length = hi - lo, sum = lowBorder + highBorder;
    float k = sum > length && sum > 0 ? length / sum : 1.f;
    return {lo, lo + lowBorder * k, hi - highBorder * k, hi};
}

// Positions and sizes in an atlas description are pixels of one texture.
constexpr int kMaxAtlasPixels = 1 << 16;

// A point as fractions of the drawn rectangle, s across and t upwards. The same fractions give the
// position and the texture coordinate, which keeps the image in place while it is cut.
struct Corner {
    float s, t;
};

}  // namespace

// ---------------------------------------------------------------- UIAtlas

bool UIAtlas::ParseDescription(std::string_view text, std::vector<UISpriteData>& out, std::string* error) {
    // Sprites are appended as they are read, so after a false result out holds those before the
    // bad one. Load drops them by returning null.
    out.clear();
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // The last argument turns exceptions off: bad text gives a discarded value, which is tested
    // next.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
    auto sprites = doc.find("sprites");
    if (sprites == doc.end() || !sprites->is_array()) return fail("no \"sprites\" array");
    for (const auto& s : *sprites) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) return fail("a sprite without a name");
        UISpriteData d;
        d.name = s["name"].get<std::string>();
        // A missing key and a value that JsonInt turns down both come back empty, so one test
        // below covers both.
        auto num = [&](const char* key) -> std::optional<int> {
            auto it = s.find(key);
            if (it == s.end()) return std::nullopt;
            return engine::JsonInt<int>(*it, 0, kMaxAtlasPixels);
        };
        auto x = num("x"), y = num("y"), w = num("w"), h = num("h");
        if (!x || !y || !w || !h) return fail("sprite '" + d.name + "' needs x, y, w and h");
        d.x = *x;
        d.y = *y;
        d.width = *w;
        d.height = *h;
        // A missing key counts as success and leaves the sides at 0. A key that is present must
        // hold exactly four numbers; a bad one may leave earlier sides written, but the caller
        // then gives up on the whole description.
        auto four = [&](const char* key, int& l, int& b, int& r, int& t) {
            auto it = s.find(key);
            if (it == s.end()) return true;
            if (!it->is_array() || it->size() != 4) return false;
            int* sides[] = {&l, &b, &r, &t};
            for (size_t i = 0; i < 4; ++i) {
                const std::optional<int> v = engine::JsonInt<int>((*it)[i], 0, kMaxAtlasPixels);
                if (!v) return false;
                *sides[i] = *v;
            }
            return true;
        };
        if (!four("border", d.borderLeft, d.borderBottom, d.borderRight, d.borderTop))
            return fail("sprite '" + d.name + "': border must be [l, b, r, t]");
        if (!four("padding", d.paddingLeft, d.paddingBottom, d.paddingRight, d.paddingTop))
            return fail("sprite '" + d.name + "': padding must be [l, b, r, t]");
        out.push_back(std::move(d));
    }
    return true;
}

std::shared_ptr<UIAtlas> UIAtlas::Create(std::string name, std::shared_ptr<engine::Texture> texture,
                                         std::vector<UISpriteData> sprites) {
    auto a = std::make_shared<UIAtlas>();
    a->name_ = std::move(name);
    a->texture_ = std::move(texture);
    a->sprites_ = std::move(sprites);
    // emplace keeps the first entry for a repeated name: a later sprite with that name stays in
    // the list but is not found by GetSprite. The index stores positions, so sprites_ must not be
    // reordered afterwards.
    for (size_t i = 0; i < a->sprites_.size(); ++i) a->index_.emplace(a->sprites_[i].name, i);
    return a;
}

std::shared_ptr<UIAtlas> UIAtlas::Load(const std::string& name) {
    auto& cache = AtlasCache();
    // A hit may be a remembered failure, so null is returned without reading the resources again
    // until ClearCache is called.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    // A failure is remembered too, so that it is logged once.
    auto& slot = cache[name];
    const std::string path = "UiAtlas/" + name;
    auto json = engine::Resources::LoadText(path + ".json");
    auto png = engine::Resources::LoadBytes(path + ".png");
    if (!json || !png) {
        engine::Log::Error("UIAtlas: no atlas '" + path + "' (.png and .json)");
        return nullptr;
    }
    std::vector<UISpriteData> sprites;
    std::string why;
    if (!ParseDescription(*json, sprites, &why)) {
        engine::Log::Error("UIAtlas: '" + path + ".json' is malformed: " + why);
        return nullptr;
    }
    // On null the slot made above stays null, and later calls for this name stop at the cache.
    auto texture = engine::Texture::FromEncoded(*png, name);
    if (!texture) return nullptr;
    // slot still refers to the map's own entry, so assigning it fills the cache. The name is
    // passed as a copy.
    slot = Create(name, std::move(texture), std::move(sprites));
    return slot;
}

// Atlases still held by widgets live on through their shared pointers. A later Load of the same
// name reads the resources again and makes a separate atlas.
void UIAtlas::ClearCache() { AtlasCache().clear(); }

// The index compares without building a std::string from the view. The result points into
// sprites_, so it is valid only while the atlas lives.
const UISpriteData* UIAtlas::GetSprite(std::string_view spriteName) const {
    auto it = index_.find(spriteName);
    return it == index_.end() ? nullptr : &sprites_[it->second];
}

// Names come in the order of the description, repeated ones included.
std::vector<std::string> UIAtlas::GetListOfSprites() const {
    std::vector<std::string> names;
    for (const auto& s : sprites_) names.push_back(s.name);
    return names;
}

// ---------------------------------------------------------------- UIBasicSprite

void UIBasicSprite::SetType(Type t) {
    // Only a real difference marks the widget, so code may set the same value every frame without
    // causing a refill. The setters below follow the same rule.
    if (t != type_) {
        type_ = t;
        MarkAsChanged();
    }
}
void UIBasicSprite::SetFillDirection(FillDirection d) {
    if (d != fillDirection_) {
        fillDirection_ = d;
        MarkAsChanged();
    }
}
void UIBasicSprite::SetFillAmount(float amount) {
    // Clamped before the comparison, so that setting 1.2 on a full sprite is no change.
    amount = std::clamp(amount, 0.f, 1.f);
    if (amount != fillAmount_) {
        fillAmount_ = amount;
        MarkAsChanged();
    }
}
void UIBasicSprite::SetInvert(bool invert) {
    if (invert != invert_) {
        invert_ = invert;
        MarkAsChanged();
    }
}
void UIBasicSprite::SetFlip(Flip f) {
    if (f != flip_) {
        flip_ = f;
        MarkAsChanged();
    }
}
void UIBasicSprite::SetFillCenter(bool fill) {
    if (fill != fillCenter_) {
        fillCenter_ = fill;
        MarkAsChanged();
    }
}

// Appends to g without clearing it, four vertices per quad, with positions, texture coordinates
// and colours growing in step. Padding and flipping are settled first, so the slicing and filling
// code below can ignore both.
void UIBasicSprite::FillFrom(const Source& src, UIGeometry& g) {
    // These sizes are divisors below; an empty image or texture draws nothing.
    if (src.outer.width <= 0 || src.outer.height <= 0 || src.textureSize.x <= 0 || src.textureSize.y <= 0) return;
    const Color col = drawingColor();
    Rect dr = drawingRect();
    // Padding is transparent margin trimmed from the image: the drawn part shrinks with it.
    float fullW = src.outer.width + src.paddingLeft + src.paddingRight;
    float fullH = src.outer.height + src.paddingBottom + src.paddingTop;
    // A sprite 60 wide with 2 of padding on both sides counts as 64. Drawn 128 wide, kx is 2, so
    // the image is inset by 4 on the left and on the right.
    float kx = dr.width / fullW, ky = dr.height / fullH;
    float x0 = dr.x + src.paddingLeft * kx, x1 = dr.xMax() - src.paddingRight * kx;
    float y0 = dr.y + src.paddingBottom * ky, y1 = dr.yMax() - src.paddingTop * ky;

    const float tw = src.textureSize.x, th = src.textureSize.y;
    // Four edges per axis: outer, inner, inner, outer. They match the edges from SliceEdges index
    // by index, which is how a slice finds its part of the image.
    std::array<float, 4> us{src.outer.x / tw, (src.outer.x + src.borderLeft) / tw,
                            (src.outer.xMax() - src.borderRight) / tw, src.outer.xMax() / tw};
    std::array<float, 4> vs{src.outer.y / th, (src.outer.y + src.borderBottom) / th,
                            (src.outer.yMax() - src.borderTop) / th, src.outer.yMax() / th};
    // Borders are used at one unit per texture pixel and are not scaled by kx or ky. They are
    // copied because a flip swaps them.
    float bl = src.borderLeft, br = src.borderRight, bb = src.borderBottom, bt = src.borderTop;
    const bool flipH = flip_ == Flip::Horizontally || flip_ == Flip::Both;
    const bool flipV = flip_ == Flip::Vertically || flip_ == Flip::Both;
    // Only the texture edges are mirrored; the rectangle stays where it is. The borders must swap
    // too: with 10 on the left and 20 on the right, the flipped left slice shows the right border
    // and so needs a width of 20.
    if (flipH) {
        std::reverse(us.begin(), us.end());
        std::swap(bl, br);
    }
    if (flipV) {
        std::reverse(vs.begin(), vs.end());
        std::swap(bb, bt);
    }

    // Corners run bottom-left, bottom-right, top-right, top-left, and the texture coordinates must
    // keep that order.
    auto quad = [&](float qx0, float qy0, float qx1, float qy1, float u0, float v0, float u1, float v1) {
        g.verts.insert(g.verts.end(), {Vec3{qx0, qy0}, Vec3{qx1, qy0}, Vec3{qx1, qy1}, Vec3{qx0, qy1}});
        g.uvs.insert(g.uvs.end(), {Vec2{u0, v0}, Vec2{u1, v0}, Vec2{u1, v1}, Vec2{u0, v1}});
        g.cols.insert(g.cols.end(), {col, col, col, col});
    };

    // A sliced sprite without borders falls through to the single quad below. The fill amount has
    // no effect on a sliced one.
    const bool sliced = type_ == Type::Sliced && (bl > 0 || br > 0 || bb > 0 || bt > 0);
    if (sliced) {
        auto xs = SliceEdges(x0, x1, bl, br);
        auto ys = SliceEdges(y0, y1, bb, bt);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && j == 1 && !fillCenter_) continue;
                size_t a = size_t(i), b = size_t(j);
                // A missing border, or borders that shrank until they met, leave cells without
                // area, which are skipped.
                if (xs[a + 1] - xs[a] <= 0 || ys[b + 1] - ys[b] <= 0) continue;
                quad(xs[a], ys[b], xs[a + 1], ys[b + 1], us[a], vs[b], us[a + 1], vs[b + 1]);
            }
        return;
    }

    const float u0 = us[0], u1 = us[3], v0 = vs[0], v1 = vs[3];
    // Simple sprites ignore the fill amount, and a full one needs no cutting, so both take one
    // quad.
    if (type_ != Type::Filled || fillAmount_ >= 1) {
        quad(x0, y0, x1, y1, u0, v0, u1, v1);
        return;
    }
    const float f = fillAmount_;
    if (f <= 0) return;
    switch (fillDirection_) {
        case FillDirection::Horizontal:
            // Position and texture coordinate are cut by the same fraction, so the image is
            // cropped and not squeezed. At 0.25 on a width of 100, the inverted fill draws the
            // right 25 units with the last quarter of the image. A flipped image works as well,
            // since u0 is then simply larger than u1.
            if (invert_)
                quad(x1 - (x1 - x0) * f, y0, x1, y1, u1 - (u1 - u0) * f, v0, u1, v1);
            else
                quad(x0, y0, x0 + (x1 - x0) * f, y1, u0, v0, u0 + (u1 - u0) * f, v1);
            return;
        case FillDirection::Vertical:
            if (invert_)
                quad(x0, y1 - (y1 - y0) * f, x1, y1, u0, v1 - (v1 - v0) * f, u1, v1);
            else
                quad(x0, y0, x1, y0 + (y1 - y0) * f, u0, v0, u1, v0 + (v1 - v0) * f);
            return;
        default: break;
    }

    // Radial fills: wedges in the unit square of the drawn rectangle, each swept about pivot P
    // from the direction of corner A towards corner B (C is the corner between them).
    struct Wedge {
        Corner p, a, c, b;
    };
    // Each wedge stands for a quarter turn whatever its proportions, so there are 1, 2 or 4 of
    // them. They are listed in clockwise order, and the loop below fills them in that order.
    std::vector<Wedge> wedges;
    const Corner mid{0.5f, 0.5f}, bottomMid{0.5f, 0}, origin{0, 0};
    if (fillDirection_ == FillDirection::Radial90) {
        wedges = {{origin, {0, 1}, {1, 1}, {1, 0}}};
    } else if (fillDirection_ == FillDirection::Radial180) {
        wedges = {{bottomMid, {0, 0}, {0, 1}, {0.5f, 1}}, {bottomMid, {0.5f, 1}, {1, 1}, {1, 0}}};
    } else {
        wedges = {{mid, {0.5f, 1}, {1, 1}, {1, 0.5f}},
                  {mid, {1, 0.5f}, {1, 0}, {0.5f, 0}},
                  {mid, {0.5f, 0}, {0, 0}, {0, 0.5f}},
                  {mid, {0, 0.5f}, {0, 1}, {0.5f, 1}}};
    }
    // Inverted: the same wedges swept the other way, last first.
    if (invert_) {
        // Both steps are needed: reversing the list alone would still sweep each wedge clockwise.
        // With the single wedge of Radial90 only the swap matters, and the sweep starts from the
        // bottom edge.
        std::reverse(wedges.begin(), wedges.end());
        for (Wedge& w : wedges) std::swap(w.a, w.b);
    }
    auto lerp = [](Corner x, Corner y, float t) { return Corner{x.s + (y.s - x.s) * t, x.t + (y.t - x.t) * t}; };
    // Called with four points each time, so that radial pieces remain quads like the others.
    auto emit = [&](std::initializer_list<Corner> pts) {
        for (const Corner& c : pts) {
            g.verts.push_back(Vec3{x0 + (x1 - x0) * c.s, y0 + (y1 - y0) * c.t});
            g.uvs.push_back(Vec2{u0 + (u1 - u0) * c.s, v0 + (v1 - v0) * c.t});
            g.cols.push_back(col);
        }
    };
    const float n = float(wedges.size());
    for (size_t i = 0; i < wedges.size(); ++i) {
        // The share of this wedge that is shown. An amount of 0.6 over 4 wedges gives 2.4: two
        // full wedges, 0.4 of the third, and the loop ends at the fourth.
        float part = std::clamp(f * n - float(i), 0.f, 1.f);
        if (part <= 0) break;
        const Wedge& w = wedges[i];
        if (part >= 1) {
            emit({w.p, w.a, w.c, w.b});
            continue;
        }
        // Up to half a wedge the edge of the sweep crosses the side from A to C. A part of 0.4 is
        // 36 degrees, whose tangent puts h about 0.73 of the way to C. The shape is a triangle, so
        // h is given twice to make four vertices.
        float angle = part * engine::kPi / 2;
        if (part <= 0.5f) {
            Corner h = lerp(w.a, w.c, std::tan(angle));
            emit({w.p, w.a, h, h});
        } else {
            // Past half, the sweep crosses the side from B to C, so the angle is measured back
            // from B. A part of 0.75 leaves 22.5 degrees and puts h about 0.41 of the way from B
            // to C. At exactly half, both branches would put h on C.
            Corner h = lerp(w.b, w.c, std::tan(engine::kPi / 2 - angle));
            emit({w.p, w.a, w.c, h});
        }
    }
}

// ---------------------------------------------------------------- UISprite

void UISprite::SetAtlas(std::shared_ptr<UIAtlas> atlas) {
    // Compared by pointer: another atlas with the same content still counts as a change.
    if (atlas == atlas_) return;
    atlas_ = std::move(atlas);
    MarkAsChanged();
}

// A failed load passes null on, which removes the atlas the sprite had.
void UISprite::SetAtlas(const std::string& atlasName) { SetAtlas(UIAtlas::Load(atlasName)); }

// The name is not checked here; an unknown one shows up at the next lookup.
void UISprite::SetSpriteName(std::string name) {
    if (name == spriteName_) return;
    spriteName_ = std::move(name);
    MarkAsChanged();
}

const UISpriteData* UISprite::GetAtlasSprite() const {
    // No atlas or no name is treated as not set up yet and gives null without a message, unlike a
    // name the atlas does not have.
    if (!atlas_ || spriteName_.empty()) return nullptr;
    const UISpriteData* d = atlas_->GetSprite(spriteName_);
    if (!d) LogOnce("UISprite: atlas '" + atlas_->name() + "' has no sprite '" + spriteName_ + "'");
    return d;
}

std::shared_ptr<engine::Texture> UISprite::mainTexture() const {
    return atlas_ ? atlas_->texture() : nullptr;
}

void UISprite::OnFill(UIGeometry& geometry) {
    const UISpriteData* d = GetAtlasSprite();
    // The reference keeps the returned shared pointer, and so the texture, alive until the end of
    // the function.
    const auto& tex = mainTexture();
    if (!d || !tex) return;
    Source s;
    // The height is needed to turn the rows over: in a texture 256 high, a sprite at y 10 with
    // height 32 gets its bottom edge at 256 - 42 = 214. Borders and padding are named by side and
    // need no turning.
    float th = float(tex->height());
    // The description counts rows from the top; texture coordinates from the bottom.
    s.outer = {float(d->x), th - float(d->y + d->height), float(d->width), float(d->height)};
    s.borderLeft = float(d->borderLeft);
    s.borderBottom = float(d->borderBottom);
    s.borderRight = float(d->borderRight);
    s.borderTop = float(d->borderTop);
    s.paddingLeft = float(d->paddingLeft);
    s.paddingBottom = float(d->paddingBottom);
    s.paddingRight = float(d->paddingRight);
    s.paddingTop = float(d->paddingTop);
    s.textureSize = {float(tex->width()), th};
    FillFrom(s, geometry);
}

// Counting the padding makes the scale in FillFrom 1, so one texture pixel covers one unit.
// Without a sprite the size is left alone.
void UISprite::MakePixelPerfect() {
    if (const UISpriteData* d = GetAtlasSprite())
        SetDimensions(d->width + d->paddingLeft + d->paddingRight, d->height + d->paddingBottom + d->paddingTop);
}

// ---------------------------------------------------------------- UITexture

void UITexture::SetTexture(std::shared_ptr<engine::Texture> texture) {
    if (texture == texture_) return;
    texture_ = std::move(texture);
    MarkAsChanged();
}

void UITexture::SetUVRect(Rect uv) {
    if (uv == uvRect_) return;
    uvRect_ = uv;
    MarkAsChanged();
}

// Unlike the other setters this one does not compare, so each call marks the widget as changed.
void UITexture::SetBorder(float left, float bottom, float right, float top) {
    border_[0] = left;
    border_[1] = bottom;
    border_[2] = right;
    border_[3] = top;
    MarkAsChanged();
}

// The uv rectangle becomes pixels because borders are given in pixels; FillFrom divides by the
// same size again. For a texture 256 wide, x 0.5 and width 0.5 give 128 and 128. A rectangle
// without a positive width and height draws nothing.
void UITexture::OnFill(UIGeometry& geometry) {
    if (!texture_) return;
    Source s;
    float tw = float(texture_->width()), th = float(texture_->height());
    s.outer = {uvRect_.x * tw, uvRect_.y * th, uvRect_.width * tw, uvRect_.height * th};
    s.borderLeft = border_[0];
    s.borderBottom = border_[1];
    s.borderRight = border_[2];
    s.borderTop = border_[3];
    s.textureSize = {tw, th};
    FillFrom(s, geometry);
}

void UITexture::MakePixelPerfect() {
    if (!texture_) return;
    // Rounded to the nearest pixel: half of a texture 101 wide gives 51.
    SetDimensions(int(std::lround(float(texture_->width()) * uvRect_.width)),
                  int(std::lround(float(texture_->height()) * uvRect_.height)));
}

}  // namespace widgets

#include "widgets/font.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <utility>

#include "engine/log.hpp"
#include "widgets/markup.hpp"

namespace widgets {
namespace {

constexpr int kMaxAtlasSide = 4096;
constexpr int kPad = 1;  // transparent pixels around each glyph, so filtering does not bleed

// SDL_ttf stays initialised for the process: fonts held anywhere must stay valid to close.
bool EnsureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        engine::Log::Error(std::string("UILabel: SDL_ttf cannot start: ") + TTF_GetError());
        return false;
    }
    return true;
}

int NextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

}  // namespace

// ---------------------------------------------------------------- FontChain

FontChain::FontChain(std::string name, std::vector<FontFace> faces)
    : name_(std::move(name)), faces_(std::move(faces)), resolved_(faces_.size(), -2) {}

const std::shared_ptr<FontChain>& FontChain::Default() {
    static const std::shared_ptr<FontChain> chain = [] {
        const std::string noto = "/usr/share/fonts/truetype/noto/";
        const std::string cjk = "/usr/share/fonts/opentype/noto/";
        std::vector<FontFace> faces = {
            {"Nanum Gothic", {{"/usr/share/fonts/truetype/nanum/NanumGothic.ttf"}}, "fonts-nanum"},
            {"Noto Sans", {{noto + "NotoSans-Regular.ttf"}}, "fonts-noto-core"},
            {"Noto Sans Arabic", {{noto + "NotoSansArabic-Regular.ttf"}, {noto + "NotoNaskhArabic-Regular.ttf"}}, "fonts-noto-core"},
            {"Noto Sans Thai", {{noto + "NotoSansThai-Regular.ttf"}}, "fonts-noto-core"},
            {"Noto Sans Devanagari", {{noto + "NotoSansDevanagari-Regular.ttf"}}, "fonts-noto-core"},
            // Face 2 of the collection is Simplified Chinese; it covers Japanese and Traditional too.
            {"Noto Sans CJK", {{cjk + "NotoSansCJK-Regular.ttc", 2}}, "fonts-noto-cjk"},
        };
        return std::make_shared<FontChain>("default", std::move(faces));
    }();
    return chain;
}

const FontFile* FontChain::file(size_t i) const {
    if (i >= faces_.size()) return nullptr;
    if (resolved_[i] == -2) {
        resolved_[i] = -1;
        const FontFace& face = faces_[i];
        std::error_code ec;
        for (size_t k = 0; k < face.files.size(); ++k)
            if (std::filesystem::is_regular_file(face.files[k].path, ec)) {
                resolved_[i] = int(k);
                break;
            }
        if (resolved_[i] < 0) {
            std::string tried;
            for (const FontFile& f : face.files) tried += (tried.empty() ? "" : ", ") + f.path;
            engine::Log::Error("UILabel: the font " + face.name + " is missing (looked for " + tried +
                               "); install the Debian package " + face.package +
                               "; its characters are drawn with the other fonts where they have them");
        }
    }
    return resolved_[i] < 0 ? nullptr : &faces_[i].files[size_t(resolved_[i])];
}

// ---------------------------------------------------------------- GlyphAtlas

std::shared_ptr<GlyphAtlas> GlyphAtlas::Get(std::shared_ptr<FontChain> chain, int pixelSize) {
    if (!chain) chain = FontChain::Default();
    pixelSize = std::clamp(pixelSize, 1, 512);
    // Kept for the process: a label that comes back finds its glyphs ready.
    static std::map<std::pair<const FontChain*, int>, std::shared_ptr<GlyphAtlas>> atlases;
    auto key = std::make_pair(chain.get(), pixelSize);
    auto it = atlases.find(key);
    if (it != atlases.end()) return it->second;
    std::shared_ptr<GlyphAtlas> atlas(new GlyphAtlas(std::move(chain), pixelSize));
    atlases.emplace(key, atlas);
    return atlas;
}

GlyphAtlas::GlyphAtlas(std::shared_ptr<FontChain> chain, int pixelSize)
    : chain_(std::move(chain)), size_(pixelSize), fonts_(chain_->faces().size(), nullptr), opened_(fonts_.size(), false) {
    const int width = std::clamp(NextPow2(size_ * 16), 256, 2048);
    // White everywhere, coverage in alpha, so that filtering at glyph edges keeps the tint.
    texture_ = engine::Texture::Create(width, 256, Color(1, 1, 1, 0), "glyphs " + chain_->name() + " " + std::to_string(size_));
    ascent_ = float(size_) * 0.8f;
    descent_ = -float(size_) * 0.2f;
    for (size_t i = 0; i < fonts_.size(); ++i)
        if (TTF_Font* f = Face(i)) {
            ascent_ = float(TTF_FontAscent(f));
            descent_ = float(TTF_FontDescent(f));
            break;
        }
}

GlyphAtlas::~GlyphAtlas() {
    if (!TTF_WasInit()) return;
    for (TTF_Font* f : fonts_)
        if (f) TTF_CloseFont(f);
}

TTF_Font* GlyphAtlas::Face(size_t i) {
    if (opened_[i]) return fonts_[i];
    opened_[i] = true;
    const FontFile* file = chain_->file(i);
    if (!file || !EnsureTtf()) return nullptr;
    fonts_[i] = TTF_OpenFontIndex(file->path.c_str(), size_, file->faceIndex);
    if (!fonts_[i])
        engine::Log::Error("UILabel: cannot open the font " + file->path + ": " + TTF_GetError() +
                           "; reinstall the Debian package " + chain_->faces()[i].package);
    return fonts_[i];
}

bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
    const int cw = w + 2 * kPad, ch = h + 2 * kPad;
    const int width = texture_->width();
    if (cw > width) return false;
    if (shelfX_ + cw > width) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (shelfY_ + ch > texture_->height()) {
        int height = texture_->height();
        while (shelfY_ + ch > height && height < kMaxAtlasSide) height *= 2;
        if (shelfY_ + ch > height) {
            if (!fullLogged_)
                engine::Log::Error("UILabel: the glyph atlas of " + chain_->name() + " at " + std::to_string(size_) +
                                   " pixels is full; further new characters are not drawn");
            fullLogged_ = true;
            return false;
        }
        // Rows run from the top, so the glyphs placed so far keep their pixels.
        engine::Image image = texture_->image();
        image.height = height;
        image.rgba.resize(size_t(width) * size_t(height) * 4, 255);
        for (size_t i = size_t(width) * size_t(texture_->height()) * 4 + 3; i < image.rgba.size(); i += 4) image.rgba[i] = 0;
        texture_->SetImage(std::move(image));
        ++version_;
    }
    x = shelfX_ + kPad;
    y = shelfY_ + kPad;
    shelfX_ += cw;
    shelfH_ = std::max(shelfH_, ch);
    return true;
}

const Glyph* GlyphAtlas::Find(char32_t c) {
    if (auto it = glyphs_.find(c); it != glyphs_.end()) return &it->second;
    if (missing_.count(c)) return nullptr;
    for (size_t i = 0; i < fonts_.size(); ++i) {
        TTF_Font* font = Face(i);
        if (!font || !TTF_GlyphIsProvided32(font, Uint32(c))) continue;
        Glyph g;
        g.face = int(i);
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        TTF_GlyphMetrics32(font, Uint32(c), &minx, &maxx, &miny, &maxy, &advance);
        g.advance = float(advance);
        SDL_Surface* rendered = c == ' ' || c == 0x3000 ? nullptr : TTF_RenderGlyph32_Blended(font, Uint32(c), SDL_Color{255, 255, 255, 255});
        SDL_Surface* s = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (rendered) SDL_FreeSurface(rendered);
        if (s) {
            SDL_LockSurface(s);
            auto alphaAt = [s](int x, int y) { return static_cast<const uint8_t*>(s->pixels)[size_t(y) * size_t(s->pitch) + size_t(x) * 4 + 3]; };
            int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
            for (int y = 0; y < s->h; ++y)
                for (int x = 0; x < s->w; ++x)
                    if (alphaAt(x, y)) {
                        x0 = std::min(x0, x), x1 = std::max(x1, x);
                        y0 = std::min(y0, y), y1 = std::max(y1, y);
                    }
            int ax = 0, ay = 0;
            if (x1 >= x0 && Place(x1 - x0 + 1, y1 - y0 + 1, ax, ay)) {
                // The pen sits at the surface's left edge unless the ink starts left of it,
                // and the baseline at the ascent unless the surface grew for a tall glyph.
                const int ox = std::max(0, -minx);
                const int oy = s->h == TTF_FontHeight(font) ? TTF_FontAscent(font) : y0 + maxy;
                g.left = float(x0 - ox);
                g.right = float(x1 + 1 - ox);
                g.top = float(oy - y0);
                g.bottom = float(oy - (y1 + 1));
                g.x = ax;
                g.y = ay;
                g.w = x1 - x0 + 1;
                g.h = y1 - y0 + 1;
                const int texHeight = texture_->height();
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x)
                        if (uint8_t a = alphaAt(x, y))
                            texture_->SetPixel(ax + x - x0, texHeight - 1 - (ay + y - y0), Color(1, 1, 1, float(a) / 255.f));
            }
            SDL_UnlockSurface(s);
            SDL_FreeSurface(s);
        }
        return &glyphs_.emplace(c, g).first->second;
    }
    missing_.emplace(c, true);
    return nullptr;
}

float GlyphAtlas::Kerning(char32_t prev, const Glyph& prevGlyph, char32_t c, const Glyph& glyph) {
    if (prevGlyph.face != glyph.face || glyph.face < 0) return 0;
    TTF_Font* font = Face(size_t(glyph.face));
    return font ? float(TTF_GetFontKerningSizeGlyphs32(font, Uint32(prev), Uint32(c))) : 0.f;
}

// ---------------------------------------------------------------- layout

namespace {

bool InRanges(char32_t c, std::initializer_list<std::pair<char32_t, char32_t>> ranges) {
    for (auto [lo, hi] : ranges)
        if (c >= lo && c <= hi) return true;
    return false;
}

bool IsBreakSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Marks that sit on the character before them; a line never starts with one.
bool IsMark(char32_t c) {
    return InRanges(c, {{0x0300, 0x036F}, {0x0483, 0x0489}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
                        {0x06D6, 0x06ED}, {0x0900, 0x0903}, {0x093A, 0x093C}, {0x093E, 0x094F}, {0x0951, 0x0957},
                        {0x0962, 0x0963}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x200C, 0x200D},
                        {0x3099, 0x309A}, {0xFE00, 0xFE0F}});
}

// Scripts written without spaces between words: a line may break between any two characters.
bool BreaksAnywhere(char32_t c) {
    return InRanges(c, {{0x0E00, 0x0E7F}, {0x2E80, 0x2FFF}, {0x3000, 0x30FF}, {0x31F0, 0x31FF}, {0x3400, 0x4DBF},
                        {0x4E00, 0x9FFF}, {0xF900, 0xFAFF}, {0xFF00, 0xFFEF}, {0x20000, 0x3FFFF}});
}

// Closing punctuation and small kana do not start a line; opening brackets and Thai leading
// vowels do not end one.
bool NoBreakBefore(char32_t c) {
    static constexpr std::u32string_view kChars =
        U"、。，．・：；？！）」』】〕〉》｝ー…‥ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ々,.!?:;)]}%";
    return kChars.find(c) != std::u32string_view::npos;
}
bool NoBreakAfter(char32_t c) {
    static constexpr std::u32string_view kChars = U"（「『【〔〈《｛([{";
    return kChars.find(c) != std::u32string_view::npos || (c >= 0x0E40 && c <= 0x0E44);
}

struct Item {
    char32_t code;
    Color color;
    size_t begin, end;
    const Glyph* glyph;  // null: no face has it (or a newline)
    bool space;
    bool newline;
};

struct Line {
    size_t from, to;  // items, trailing spaces trimmed
    bool wrapped;     // ended by wrapping, not by a newline or the end
    float width;
};

class Breaker {
public:
    Breaker(std::vector<Item>& items, GlyphAtlas& atlas, const TextSettings& s) : items_(items), atlas_(atlas), settings_(s) {}

    float Advance(const Item& it) const {
        if (it.glyph) return it.glyph->advance;
        return it.space ? float(atlas_.pixelSize()) * 0.25f : 0.f;
    }
    bool Printed(const Item& it) const { return !it.newline && (it.glyph || it.space); }
    // Pen movement from the previous printed item (or none) to past this one, at scale s.
    float Step(const Item* prev, const Item& it, float s) const {
        float step = Advance(it) * s;
        if (prev) {
            step += float(settings_.spacingX);
            if (prev->glyph && it.glyph) step += atlas_.Kerning(prev->code, *prev->glyph, it.code, *it.glyph) * s;
        }
        return step;
    }
    float Measure(size_t from, size_t to, float s) const {
        float x = 0;
        const Item* prev = nullptr;
        for (size_t j = from; j < to; ++j) {
            if (!Printed(items_[j])) continue;
            x += Step(prev, items_[j], s);
            prev = &items_[j];
        }
        return x;
    }
    bool CanBreakBefore(size_t j) const {
        const Item& a = items_[j - 1];
        const Item& b = items_[j];
        if (IsMark(b.code) || (b.glyph && b.glyph->advance == 0)) return false;
        if (NoBreakBefore(b.code) || NoBreakAfter(a.code)) return false;
        return BreaksAnywhere(a.code) || BreaksAnywhere(b.code);
    }

    // Lines at scale s, wrapped at wrapWidth (negative: only newlines break).
    std::vector<Line> Break(float s, float wrapWidth) const {
        std::vector<Line> lines;
        const size_t n = items_.size();
        size_t paragraph = 0;
        for (;;) {
            size_t pEnd = paragraph;
            while (pEnd < n && !items_[pEnd].newline) ++pEnd;
            size_t start = paragraph;
            do {
                size_t end = pEnd, next = pEnd;
                bool wrapped = false;
                if (wrapWidth >= 0) {
                    size_t breakEnd = start, breakNext = start;
                    float x = 0;
                    const Item* prev = nullptr;
                    for (size_t j = start; j < pEnd; ++j) {
                        const Item& it = items_[j];
                        if (!Printed(it)) continue;
                        if (j > start) {
                            if (it.space) {
                                breakEnd = j;
                                breakNext = j;
                                while (breakNext < pEnd && items_[breakNext].space) ++breakNext;
                            } else if (CanBreakBefore(j)) {
                                breakEnd = breakNext = j;
                            }
                        }
                        float step = Step(prev, it, s);
                        if (!it.space && prev && x + step > wrapWidth + 0.01f) {
                            if (breakEnd > start) {
                                end = breakEnd;
                                next = breakNext;
                            } else {
                                // A word wider than the line breaks where it overflows.
                                end = j;
                                while (end > start + 1 && IsMark(items_[end].code)) --end;
                                next = end;
                            }
                            wrapped = true;
                            break;
                        }
                        x += step;
                        prev = &it;
                    }
                }
                size_t to = end;
                while (to > start && items_[to - 1].space) --to;
                lines.push_back({start, to, wrapped, Measure(start, to, s)});
                start = next;
            } while (start < pEnd);
            if (pEnd >= n) break;
            paragraph = pEnd + 1;
        }
        return lines;
    }

private:
    std::vector<Item>& items_;
    GlyphAtlas& atlas_;
    const TextSettings& settings_;
};

struct Quad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    Color color;
};

void AddQuad(UIGeometry& g, const Quad& q, float dx, float dy, Color c) {
    // Counter-clockwise from the bottom left.
    g.verts.insert(g.verts.end(), {Vec3(q.x0 + dx, q.y0 + dy), Vec3(q.x1 + dx, q.y0 + dy), Vec3(q.x1 + dx, q.y1 + dy), Vec3(q.x0 + dx, q.y1 + dy)});
    g.uvs.insert(g.uvs.end(), {Vec2(q.u0, q.v0), Vec2(q.u1, q.v0), Vec2(q.u1, q.v1), Vec2(q.u0, q.v1)});
    g.cols.insert(g.cols.end(), {c, c, c, c});
}

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

TextLayout LayoutText(std::string_view text, const TextSettings& settings) {
    TextLayout out;
    const int fontSize = std::clamp(settings.fontSize, 1, 512);
    out.atlas = GlyphAtlas::Get(settings.font, fontSize);
    GlyphAtlas& atlas = *out.atlas;
    out.width = std::max(settings.width, 2);
    out.height = std::max(settings.height, 2);

    // Every glyph is in the atlas before any texture coordinate is made.
    std::vector<Item> items;
    for (const MarkupChar& c : ParseMarkup(text, settings.color, settings.supportEncoding)) {
        if (c.code == '\r') continue;
        Item it{c.code, c.color, c.begin, c.end, nullptr, IsBreakSpace(c.code), c.code == '\n'};
        if (!it.newline) it.glyph = atlas.Find(it.code == '\t' ? U' ' : it.code);
        items.push_back(it);
    }

    Breaker breaker(items, atlas, settings);
    const float fs = float(fontSize);
    auto blockHeight = [&](size_t lines, float s) {
        return lines == 0 ? 0.f : float(lines) * fs * s + float(lines - 1) * float(settings.spacingY);
    };
    const size_t maxLines = settings.maxLineCount > 0 ? size_t(settings.maxLineCount) : SIZE_MAX;
    const float W = float(out.width), H = float(out.height);
    float s = 1;
    std::vector<Line> lines;
    switch (settings.overflow) {
        case LabelOverflow::ResizeFreely:
            lines = breaker.Break(1, -1);
            break;
        case LabelOverflow::ResizeHeight:
        case LabelOverflow::ClampContent:
            lines = breaker.Break(1, W);
            break;
        case LabelOverflow::ShrinkContent:
            // One pixel of font size at a time, so the text keeps the largest size that fits.
            for (int size = fontSize; size >= 1; --size) {
                s = float(size) / fs;
                lines = breaker.Break(s, W);
                bool fits = lines.size() <= maxLines && blockHeight(lines.size(), s) <= H + 0.01f;
                for (const Line& l : lines) fits = fits && l.width <= W + 0.01f;
                if (fits) break;
            }
            break;
    }
    const size_t allLines = lines.size();
    if (lines.size() > maxLines) lines.resize(maxLines);
    if (settings.overflow == LabelOverflow::ClampContent || settings.overflow == LabelOverflow::ShrinkContent) {
        // The first line always shows: a box a pixel too short should not blank its label.
        size_t keep = lines.size();
        while (keep > 1 && blockHeight(keep, s) > H + 0.01f) --keep;
        lines.resize(keep);
    }
    out.scale = s;

    float printedWidth = 0;
    for (const Line& l : lines) printedWidth = std::max(printedWidth, l.width);
    out.printedSize = {printedWidth, blockHeight(lines.size(), s)};
    if (settings.overflow == LabelOverflow::ResizeFreely) out.width = std::max(2, int(std::ceil(printedWidth - 0.01f)));
    if (settings.overflow == LabelOverflow::ResizeFreely || settings.overflow == LabelOverflow::ResizeHeight)
        out.height = std::max(2, int(std::ceil(out.printedSize.y - 0.01f)));

    // Placement in the widget's rectangle, the pivot at the origin.
    const Vec2 pivot = PivotOffset(settings.pivot);
    const float rw = float(out.width), rh = float(out.height);
    const float left = -pivot.x * rw, bottom = -pivot.y * rh;
    LabelAlignment align = settings.alignment;
    if (align == LabelAlignment::Automatic)
        align = pivot.x < 0.25f ? LabelAlignment::Left : pivot.x > 0.75f ? LabelAlignment::Right : LabelAlignment::Center;
    const float textHeight = out.printedSize.y;
    float top = pivot.y > 0.75f ? bottom + rh : pivot.y < 0.25f ? bottom + textHeight : bottom + (rh + textHeight) * 0.5f;
    top = std::round(top);
    // The main face's ascent to descent, centred in a line as tall as the font size.
    const float baselineDrop = (fs - (atlas.ascent() - atlas.descent())) * 0.5f * s + atlas.ascent() * s;

    const float texW = float(atlas.texture()->width()), texH = float(atlas.texture()->height());
    std::vector<Quad> quads;
    for (size_t k = 0; k < lines.size(); ++k) {
        Line& line = lines[k];
        float x = left;
        if (align == LabelAlignment::Center) x += (rw - line.width) * 0.5f;
        else if (align == LabelAlignment::Right) x += rw - line.width;
        x = std::round(x);
        const float baseline = std::round(top - float(k) * (fs * s + float(settings.spacingY)) - baselineDrop);
        float perSpace = 0, perGap = 0;
        if (align == LabelAlignment::Justified && line.wrapped && line.width < rw) {
            size_t spaces = 0, printed = 0;
            for (size_t j = line.from; j < line.to; ++j) {
                spaces += items[j].space;
                printed += breaker.Printed(items[j]);
            }
            if (spaces > 0) perSpace = (rw - line.width) / float(spaces);
            else if (printed > 1) perGap = (rw - line.width) / float(printed - 1);
        }
        TextLine& printedLine = out.lines.emplace_back();
        printedLine.x = x;
        printedLine.baseline = baseline;
        printedLine.width = line.width;
        float pen = x;
        const Item* prev = nullptr;
        for (size_t j = line.from; j < line.to; ++j) {
            const Item& it = items[j];
            if (!breaker.Printed(it)) {
                out.missingGlyphs += !it.newline;
                continue;
            }
            float step = breaker.Step(prev, it, s);
            float advance = breaker.Advance(it) * s;
            if (prev) pen += perGap;
            const float origin = pen + step - advance;
            if (it.glyph && it.glyph->hasInk()) {
                const Glyph& g = *it.glyph;
                quads.push_back({origin + g.left * s, baseline + g.bottom * s, origin + g.right * s, baseline + g.top * s,
                                 float(g.x) / texW, 1.f - float(g.y + g.h) / texH, float(g.x + g.w) / texW, 1.f - float(g.y) / texH,
                                 it.color});
            }
            pen += step;
            if (it.space) pen += perSpace;
            prev = &it;
        }
        printedLine.width = pen - x;
    }
    out.glyphQuads = int(quads.size());

    // Effects draw first, under the text.
    std::vector<Vec2> offsets;
    const Vec2 d = settings.effectDistance;
    if (settings.effect == LabelEffect::Shadow) offsets = {{d.x, -d.y}};
    else if (settings.effect == LabelEffect::Outline) offsets = {{d.x, -d.y}, {-d.x, d.y}, {d.x, d.y}, {-d.x, -d.y}};
    else if (settings.effect == LabelEffect::Outline8)
        offsets = {{d.x, -d.y}, {-d.x, d.y}, {d.x, d.y}, {-d.x, -d.y}, {d.x, 0}, {-d.x, 0}, {0, d.y}, {0, -d.y}};
    const size_t quadTotal = quads.size() * (offsets.size() + 1);
    out.geometry.verts.reserve(quadTotal * 4);
    out.geometry.uvs.reserve(quadTotal * 4);
    out.geometry.cols.reserve(quadTotal * 4);
    for (Vec2 o : offsets)
        for (const Quad& q : quads) {
            Color c = settings.effectColor;
            c.a *= q.color.a;
            AddQuad(out.geometry, q, o.x, o.y, c);
        }
    for (const Quad& q : quads) AddQuad(out.geometry, q, 0, 0, q.color);

    // The source as printed: tags kept, the spaces or newline at each break become one '\n'.
    auto lineBegin = [&](const Line& l) { return l.from < items.size() ? items[l.from].begin : text.size(); };
    auto lineEnd = [&](const Line& l) { return l.to > l.from ? items[l.to - 1].end : lineBegin(l); };
    for (size_t k = 0; k < lines.size(); ++k) {
        const Line& l = lines[k];
        const size_t b = lineBegin(l), e = lineEnd(l);
        if (k == 0) out.processedText.append(text.substr(0, b));
        out.processedText.append(text.substr(b, e - b));
        out.lines[k].begin = b;
        out.lines[k].end = e;
        if (k + 1 < lines.size()) {
            const size_t nb = lineBegin(lines[k + 1]);
            for (size_t i = e; i < nb; ++i)
                if (!IsAsciiSpace(text[i])) out.processedText += text[i];
            out.processedText += '\n';
        } else if (lines.size() == allLines) {
            out.processedText.append(text.substr(e));
        }
    }
    return out;
}

}  // namespace widgets

#include "widgets/font.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fribidi.h>
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <utility>

#include "engine/log.hpp"
#include "widgets/markup.hpp"

namespace widgets {

// A paragraph in logical order with its bidi levels, split into runs of one face, script and
// direction, each shaped. Pixel metrics at the atlas' size.
struct ShapedGlyph {
    uint32_t id;
    int face;  // -1: a space no face has, drawn as a gap
    float advance, dx, dy;
    uint32_t cluster;  // the index of the cluster's first character in the paragraph
};

struct ShapedRun {
    uint32_t from, to;  // characters
    uint8_t level;      // odd: right to left
    uint32_t glyphBegin, glyphEnd;  // in visual order within the run, as shaping gives them
};

struct ShapedText {
    bool rightToLeft = false;     // the paragraph's direction
    std::vector<float> advance;   // per character: its cluster's advance at its first character
    std::vector<uint8_t> start;   // per character: it begins a cluster
    std::vector<uint8_t> inked;   // per character: it begins a cluster that has glyphs
    std::vector<ShapedRun> runs;  // in logical order
    std::vector<ShapedGlyph> glyphs;
};

namespace {

constexpr int kMaxAtlasSide = 4096;
constexpr int kPad = 1;            // transparent pixels around each glyph, so filtering does not bleed
constexpr size_t kKeptShapes = 512;  // shaped paragraphs an atlas keeps

// FreeType stays open for the process: faces held anywhere must stay valid to close.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            engine::Log::Error("UILabel: FreeType cannot start; labels draw no text");
            return FT_Library(nullptr);
        }
        return l;
    }();
    return library;
}

int NextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// 26.6 fixed point to pixels.
float Px(hb_position_t v) { return float(v) / 64.f; }

bool InRanges(char32_t c, std::initializer_list<std::pair<char32_t, char32_t>> ranges) {
    for (auto [lo, hi] : ranges)
        if (c >= lo && c <= hi) return true;
    return false;
}

// Marks that sit on the character before them; a line never starts with one.
bool IsMark(char32_t c) {
    return InRanges(c, {{0x0300, 0x036F}, {0x0483, 0x0489}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
                        {0x06D6, 0x06ED}, {0x0900, 0x0903}, {0x093A, 0x093C}, {0x093E, 0x094F}, {0x0951, 0x0957},
                        {0x0962, 0x0963}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x200C, 0x200D},
                        {0x3099, 0x309A}, {0xFE00, 0xFE0F}});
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
    : chain_(std::move(chain)), size_(pixelSize), faces_(chain_->faces().size()) {
    const int width = std::clamp(NextPow2(size_ * 16), 256, 2048);
    // White everywhere, coverage in alpha, so that filtering at glyph edges keeps the tint.
    texture_ = engine::Texture::Create(width, 256, Color(1, 1, 1, 0), "glyphs " + chain_->name() + " " + std::to_string(size_));
    ascent_ = float(size_) * 0.8f;
    descent_ = -float(size_) * 0.2f;
    for (size_t i = 0; i < faces_.size(); ++i)
        if (OpenFace* f = Face(i)) {
            // Rounded away from the baseline's inside, as the other text of the program has them.
            const FT_Fixed scale = f->ft->size->metrics.y_scale;
            ascent_ = std::ceil(float(FT_MulFix(f->ft->ascender, scale)) / 64.f);
            descent_ = std::ceil(float(FT_MulFix(f->ft->descender, scale)) / 64.f);
            break;
        }
}

GlyphAtlas::~GlyphAtlas() {
    for (OpenFace& f : faces_) {
        if (f.hb) hb_font_destroy(f.hb);  // holds its own reference to the FreeType face
        if (f.ft) FT_Done_Face(f.ft);
    }
}

GlyphAtlas::OpenFace* GlyphAtlas::Face(size_t i) {
    if (i >= faces_.size()) return nullptr;
    OpenFace& f = faces_[i];
    if (f.tried) return f.ft ? &f : nullptr;
    f.tried = true;
    const FontFile* file = chain_->file(i);
    FT_Library library = Library();
    if (!file || !library) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library, file->path.c_str(), file->faceIndex, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, FT_UInt(size_)) != 0) {
        if (face) FT_Done_Face(face);
        engine::Log::Error("UILabel: cannot open the font " + file->path + "; reinstall the Debian package " +
                           chain_->faces()[i].package);
        return nullptr;
    }
    f.ft = face;
    f.hb = hb_ft_font_create_referenced(face);
    // Hinted advances, as the glyphs are rasterised hinted: pens land on whole pixels.
    hb_ft_font_set_load_flags(f.hb, FT_LOAD_DEFAULT);
    return &f;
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
                                   " pixels is full; further new glyphs are not drawn");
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

int GlyphAtlas::FaceFor(char32_t c) {
    if (auto it = faceOf_.find(c); it != faceOf_.end()) return it->second;
    int found = -1;
    for (size_t i = 0; i < faces_.size() && found < 0; ++i)
        if (FaceHas(int(i), c)) found = int(i);
    faceOf_.emplace(c, found);
    return found;
}

uint32_t GlyphAtlas::GlyphIndex(int face, char32_t c) {
    OpenFace* f = face >= 0 ? Face(size_t(face)) : nullptr;
    return f ? FT_Get_Char_Index(f->ft, FT_ULong(c)) : 0;
}

const Glyph* GlyphAtlas::Find(char32_t c) {
    const int face = FaceFor(c);
    if (face < 0) return nullptr;
    return FindGlyph(face, GlyphIndex(face, c));
}

const Glyph* GlyphAtlas::FindGlyph(int face, uint32_t glyphId) {
    const uint64_t key = (uint64_t(uint32_t(face)) << 32) | glyphId;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    OpenFace* f = Face(size_t(face));
    if (!f) return nullptr;
    Glyph g;
    g.face = face;
    g.id = glyphId;
    if (FT_Load_Glyph(f->ft, glyphId, FT_LOAD_DEFAULT) == 0) {
        FT_GlyphSlot slot = f->ft->glyph;
        g.advance = float(slot->advance.x) / 64.f;
        if (slot->format == FT_GLYPH_FORMAT_BITMAP || FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bm = slot->bitmap;
            int ax = 0, ay = 0;
            if (bm.width > 0 && bm.rows > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY && Place(int(bm.width), int(bm.rows), ax, ay)) {
                g.left = float(slot->bitmap_left);
                g.right = g.left + float(bm.width);
                g.top = float(slot->bitmap_top);
                g.bottom = g.top - float(bm.rows);
                g.x = ax;
                g.y = ay;
                g.w = int(bm.width);
                g.h = int(bm.rows);
                const int texHeight = texture_->height();
                for (int y = 0; y < g.h; ++y)
                    for (int x = 0; x < g.w; ++x)
                        if (uint8_t a = bm.buffer[size_t(y) * size_t(std::abs(bm.pitch)) + size_t(x)])
                            texture_->SetPixel(ax + x, texHeight - 1 - (ay + y), Color(1, 1, 1, float(a) / 255.f));
            }
        }
    }
    return &glyphs_.emplace(key, g).first->second;
}

namespace {

bool IsNeutralScript(hb_script_t s) { return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN; }

}  // namespace

std::shared_ptr<const ShapedText> GlyphAtlas::Shape(std::u32string_view paragraph) {
    std::u32string text(paragraph);
    for (char32_t& c : text)
        if (c == '\t') c = ' ';
    if (auto it = shaped_.find(text); it != shaped_.end()) return it->second;
    ++shapeCount_;
    auto out = std::make_shared<ShapedText>();
    const size_t n = text.size();
    out->advance.assign(n, 0.f);
    out->start.assign(n, 0);
    out->inked.assign(n, 0);

    // Bidi levels; the paragraph takes the direction of its first strong character.
    std::vector<FriBidiLevel> levels(n, 0);
    if (n > 0) {
        std::vector<FriBidiCharType> types(n);
        std::vector<FriBidiBracketType> brackets(n);
        const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
        fribidi_get_bidi_types(chars, FriBidiStrIndex(n), types.data());
        fribidi_get_bracket_types(chars, FriBidiStrIndex(n), types.data(), brackets.data());
        FriBidiParType direction = FRIBIDI_PAR_ON;
        if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), FriBidiStrIndex(n), &direction, levels.data()) == 0)
            std::fill(levels.begin(), levels.end(), FriBidiLevel(0));
        else
            out->rightToLeft = FRIBIDI_IS_RTL(direction);
    }

    // Per character: its face and its script, neutrals taking those of the character before.
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<int> faces(n, -1);
    std::vector<hb_script_t> scripts(n, HB_SCRIPT_COMMON);
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = text[i];
        const hb_script_t script = hb_unicode_script(unicode, hb_codepoint_t(c));
        const bool neutral = IsNeutralScript(script) || IsMark(c);
        if (i > 0 && neutral && faces[i - 1] >= 0 && FaceHas(faces[i - 1], c)) faces[i] = faces[i - 1];
        else faces[i] = FaceFor(c);
        scripts[i] = IsNeutralScript(script) ? (i > 0 ? scripts[i - 1] : HB_SCRIPT_COMMON) : script;
    }
    // Neutrals at the start take the script that follows them.
    size_t firstReal = 0;
    while (firstReal < n && IsNeutralScript(scripts[firstReal])) ++firstReal;
    for (size_t i = 0; i < firstReal && firstReal < n; ++i) scripts[i] = scripts[firstReal];

    for (size_t from = 0; from < n;) {
        size_t to = from + 1;
        while (to < n && faces[to] == faces[from] && scripts[to] == scripts[from] && levels[to] == levels[from]) ++to;
        ShapeRun(*out, text, uint32_t(from), uint32_t(to), faces[from], uint8_t(levels[from]), uint32_t(scripts[from]));
        from = to;
    }
    if (shaped_.size() >= kKeptShapes) shaped_.clear();
    shaped_.emplace(std::move(text), out);
    return out;
}

void GlyphAtlas::ShapeRun(ShapedText& out, const std::u32string& text, uint32_t from, uint32_t to, int face, uint8_t level,
                          uint32_t script) {
    ShapedRun run{from, to, level, uint32_t(out.glyphs.size()), 0};
    OpenFace* f = face >= 0 ? Face(size_t(face)) : nullptr;
    if (!f) {
        // No face has these characters: spaces still leave their gap, the rest is missing.
        for (uint32_t i = from; i < to; ++i) {
            out.start[i] = 1;
            if (text[i] == ' ' || text[i] == 0x3000) {
                out.glyphs.push_back({0, -1, float(size_) * 0.25f, 0, 0, i});
                out.advance[i] = float(size_) * 0.25f;
                out.inked[i] = 1;
            }
        }
    } else {
        hb_buffer_t* buffer = hb_buffer_create();
        // The whole paragraph is context, so joining sees across run boundaries.
        hb_buffer_add_codepoints(buffer, reinterpret_cast<const hb_codepoint_t*>(text.data()), int(text.size()), from, int(to - from));
        hb_buffer_set_direction(buffer, level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, hb_script_t(script));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(f->hb, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        // Pens on whole pixels, the rounding carried along the run, so that joined letters
        // meet within half a pixel and the glyphs, rasterised on the pixel grid, stay crisp.
        float pen = 0;
        for (unsigned k = 0; k < count; ++k) {
            const uint32_t cluster = std::clamp(info[k].cluster, from, to - 1);
            const float before = std::round(pen);
            pen += Px(pos[k].x_advance);
            const float advance = std::round(pen) - before;
            out.glyphs.push_back({info[k].codepoint, face, advance, std::round(Px(pos[k].x_offset)), std::round(Px(pos[k].y_offset)), cluster});
            out.start[cluster] = 1;
            out.inked[cluster] = 1;
            out.advance[cluster] += advance;
        }
        hb_buffer_destroy(buffer);
    }
    run.glyphEnd = uint32_t(out.glyphs.size());
    out.runs.push_back(run);
}

// ---------------------------------------------------------------- layout

namespace {

bool IsBreakSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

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

// A character of the text after markup, with its shaped cluster's advance at its first
// character.
struct Item {
    char32_t code;
    Color color;
    size_t begin, end;
    float advance;
    bool space;
    bool newline;
    bool start;    // begins a cluster; lines break only before one
    bool printed;  // begins a cluster that draws or leaves a gap
};

// A paragraph's items and its shaping.
struct Paragraph {
    size_t from, to;
    std::shared_ptr<const ShapedText> shaped;
};

struct Line {
    size_t from, to;  // items, trailing spaces trimmed
    bool wrapped;     // ended by wrapping, not by a newline or the end
    float width;
    size_t next;      // the first item of the next line of its paragraph, or its end
};

class Breaker {
public:
    Breaker(const std::vector<Item>& items, const TextSettings& s) : items_(items), settings_(s) {}

    bool Printed(const Item& it) const { return !it.newline && it.start && it.printed; }
    // Pen movement from the previous printed cluster (or none) to past this one, at scale s.
    float Step(const Item* prev, const Item& it, float s) const {
        return it.advance * s + (prev ? float(settings_.spacingX) : 0.f);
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
        if (!b.start || IsMark(b.code)) return false;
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
                                // A word wider than the line breaks where it overflows, between clusters.
                                end = j;
                                while (end > start + 1 && (IsMark(items_[end].code) || !items_[end].start)) --end;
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
                lines.push_back({start, to, wrapped, Measure(start, to, s), next});
                start = next;
            } while (start < pEnd);
            if (pEnd >= n) break;
            paragraph = pEnd + 1;
        }
        return lines;
    }

private:
    const std::vector<Item>& items_;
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

// A line's piece of one shaped run.
struct Segment {
    const ShapedRun* run;
    uint32_t from, to;  // paragraph characters
};

// The segments of a line in visual order: runs at a level reversed from the highest level
// down to the lowest odd one (the line's trailing spaces are trimmed already).
std::vector<Segment> VisualOrder(const ShapedText& shaped, uint32_t from, uint32_t to) {
    std::vector<Segment> segments;
    for (const ShapedRun& r : shaped.runs)
        if (r.to > from && r.from < to) segments.push_back({&r, std::max(r.from, from), std::min(r.to, to)});
    if (segments.empty()) return segments;
    uint8_t highest = 0, lowestOdd = 255;
    for (const Segment& s : segments) {
        highest = std::max(highest, s.run->level);
        if (s.run->level % 2) lowestOdd = std::min(lowestOdd, s.run->level);
    }
    for (int level = highest; level >= int(lowestOdd) && level > 0; --level)
        for (size_t i = 0; i < segments.size();) {
            if (segments[i].run->level < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < segments.size() && segments[j].run->level >= level) ++j;
            std::reverse(segments.begin() + long(i), segments.begin() + long(j));
            i = j;
        }
    return segments;
}

}  // namespace

TextLayout LayoutText(std::string_view text, const TextSettings& settings) {
    TextLayout out;
    const int fontSize = std::clamp(settings.fontSize, 1, 512);
    out.atlas = GlyphAtlas::Get(settings.font, fontSize);
    GlyphAtlas& atlas = *out.atlas;
    out.width = std::max(settings.width, 2);
    out.height = std::max(settings.height, 2);

    // Tags go before shaping, so a coloured letter still joins its word; each paragraph is
    // shaped once, at the font's size, and scaled when shrunk.
    std::vector<Item> items;
    for (const MarkupChar& c : ParseMarkup(text, settings.color, settings.supportEncoding)) {
        if (c.code == '\r') continue;
        items.push_back({c.code, c.color, c.begin, c.end, 0.f, IsBreakSpace(c.code), c.code == '\n', c.code != '\n', false});
    }
    std::vector<Paragraph> paragraphs;
    std::u32string codes;
    for (size_t from = 0;;) {
        size_t to = from;
        while (to < items.size() && !items[to].newline) ++to;
        codes.clear();
        for (size_t j = from; j < to; ++j) codes += items[j].code;
        Paragraph& p = paragraphs.emplace_back(Paragraph{from, to, atlas.Shape(codes)});
        for (size_t j = from; j < to; ++j) {
            items[j].advance = p.shaped->advance[j - from];
            items[j].start = p.shaped->start[j - from];
            items[j].printed = p.shaped->inked[j - from];
        }
        if (to >= items.size()) break;
        from = to + 1;
    }
    // Every glyph is in the atlas before any texture coordinate is made.
    for (const Paragraph& p : paragraphs)
        for (const ShapedGlyph& g : p.shaped->glyphs)
            if (g.face >= 0) atlas.FindGlyph(g.face, g.id);

    Breaker breaker(items, settings);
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
    const bool centred = settings.alignment == LabelAlignment::Center ||
                         (settings.alignment == LabelAlignment::Automatic && pivot.x >= 0.25f && pivot.x <= 0.75f);
    const float textHeight = out.printedSize.y;
    float top = pivot.y > 0.75f ? bottom + rh : pivot.y < 0.25f ? bottom + textHeight : bottom + (rh + textHeight) * 0.5f;
    top = std::round(top);
    // The main face's ascent to descent, centred in a line as tall as the font size.
    const float baselineDrop = (fs - (atlas.ascent() - atlas.descent())) * 0.5f * s + atlas.ascent() * s;

    const float texW = float(atlas.texture()->width()), texH = float(atlas.texture()->height());
    std::vector<Quad> quads;
    size_t paragraph = 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        Line& line = lines[k];
        while (paragraph + 1 < paragraphs.size() && paragraphs[paragraph].to < line.from) ++paragraph;
        const Paragraph& para = paragraphs[paragraph];
        const ShapedText& shaped = *para.shaped;
        const bool rtl = shaped.rightToLeft;
        // A right-to-left paragraph aligns to its start, the right, where the pivot would
        // align it to a side, and so do the unstretched lines of a justified one.
        LabelAlignment align = settings.alignment;
        if (align == LabelAlignment::Automatic)
            align = centred ? LabelAlignment::Center : rtl ? LabelAlignment::Right : pivot.x < 0.25f ? LabelAlignment::Left : LabelAlignment::Right;
        bool stretch = align == LabelAlignment::Justified && line.wrapped && line.width < rw;
        if (align == LabelAlignment::Justified && !stretch) align = rtl ? LabelAlignment::Right : LabelAlignment::Left;
        float x = left;
        if (align == LabelAlignment::Center) x += (rw - line.width) * 0.5f;
        else if (align == LabelAlignment::Right) x += rw - line.width;
        x = std::round(x);
        const float baseline = std::round(top - float(k) * (fs * s + float(settings.spacingY)) - baselineDrop);
        float perSpace = 0, perGap = 0;
        if (stretch) {
            size_t spaces = 0, printed = 0;
            for (size_t j = line.from; j < line.to; ++j) {
                spaces += items[j].space && breaker.Printed(items[j]);
                printed += breaker.Printed(items[j]);
            }
            if (spaces > 0) perSpace = (rw - line.width) / float(spaces);
            else if (printed > 1) perGap = (rw - line.width) / float(printed - 1);
        }
        for (size_t j = line.from; j < line.to; ++j) out.missingGlyphs += items[j].start && !items[j].printed;

        TextLine& printedLine = out.lines.emplace_back();
        printedLine.x = x;
        printedLine.baseline = baseline;
        printedLine.rightToLeft = rtl;
        auto clusterEnd = [&](uint32_t c) {  // source byte past a cluster (paragraph character c)
            size_t j = para.from + c + 1;
            while (j < para.to && !items[j].start) ++j;
            return items[j - 1].end;
        };
        float pen = x;
        int clusters = 0;
        int64_t current = -1;  // the cluster being drawn
        TextCluster* open = nullptr;
        for (const Segment& seg : VisualOrder(shaped, uint32_t(line.from - para.from), uint32_t(line.to - para.from))) {
            for (uint32_t gi = seg.run->glyphBegin; gi < seg.run->glyphEnd; ++gi) {
                const ShapedGlyph& sg = shaped.glyphs[gi];
                if (sg.cluster < seg.from || sg.cluster >= seg.to) continue;
                const Item& it = items[para.from + sg.cluster];
                if (int64_t(sg.cluster) != current) {
                    if (open) {
                        open->x1 = pen;
                        if (items[para.from + size_t(current)].space) pen += perSpace;
                    }
                    if (clusters++ > 0) pen += float(settings.spacingX) + perGap;
                    current = sg.cluster;
                    open = &printedLine.clusters.emplace_back(TextCluster{it.begin, clusterEnd(sg.cluster), pen, pen, seg.run->level % 2 == 1});
                }
                float ox = pen + sg.dx * s;
                if (s == 1) ox = std::round(ox);
                const float oy = baseline + sg.dy * s;
                PrintedGlyph& pg = out.glyphs.emplace_back(PrintedGlyph{sg.face, sg.id, ox, oy, open->begin, open->end, -1, int(k)});
                const Glyph* g = sg.face >= 0 ? atlas.FindGlyph(sg.face, sg.id) : nullptr;
                if (g && g->hasInk()) {
                    pg.quad = int(quads.size());
                    quads.push_back({ox + g->left * s, oy + g->bottom * s, ox + g->right * s, oy + g->top * s,
                                     float(g->x) / texW, 1.f - float(g->y + g->h) / texH, float(g->x + g->w) / texW, 1.f - float(g->y) / texH,
                                     it.color});
                }
                pen += sg.advance * s;
            }
        }
        if (open) open->x1 = pen;
        printedLine.width = pen - x;
        std::sort(printedLine.clusters.begin(), printedLine.clusters.end(),
                  [](const TextCluster& a, const TextCluster& b) { return a.begin < b.begin; });
        // The spaces after the line, for a caret typed after them.
        float after = rtl ? x : pen;
        for (size_t j = line.to; j < line.next && j < para.to && items[j].space; ++j) {
            const float w = (items[j].advance > 0 ? items[j].advance : fs * 0.25f) * s + float(settings.spacingX);
            printedLine.clusters.push_back(rtl ? TextCluster{items[j].begin, items[j].end, after - w, after, true}
                                               : TextCluster{items[j].begin, items[j].end, after, after + w, false});
            after += rtl ? -w : w;
        }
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

TextCaret CaretAt(const TextLayout& layout, size_t byte) {
    if (layout.lines.empty()) return {};
    size_t k = 0;
    while (k + 1 < layout.lines.size() && layout.lines[k + 1].begin <= byte) ++k;
    const TextLine& line = layout.lines[k];
    // Before the first cluster that ends past the byte, on its leading side; past them all,
    // after the last one on its trailing side.
    for (const TextCluster& c : line.clusters)
        if (c.end > byte) return {c.rightToLeft ? c.x1 : c.x0, line.baseline};
    if (!line.clusters.empty()) {
        const TextCluster& c = line.clusters.back();
        return {c.rightToLeft ? c.x0 : c.x1, line.baseline};
    }
    return {line.rightToLeft ? line.x + line.width : line.x, line.baseline};
}

}  // namespace widgets

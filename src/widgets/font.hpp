#pragma once
// Fonts for labels: chains of faces with per-glyph fallback, a glyph atlas per (chain, pixel
// size) shared by every label of that font and size, and the text layout that turns text and
// settings into textured quads. The layout needs no panel, so it can be used and tested alone.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math.hpp"
#include "engine/render/texture.hpp"
#include "widgets/widget.hpp"

typedef struct _TTF_Font TTF_Font;

namespace widgets {

// A font file; faceIndex picks a face of a .ttc collection.
struct FontFile {
    std::string path;
    int faceIndex = 0;
};

// One face of a chain: the first of its files that exists is used.
struct FontFace {
    std::string name;             // for messages, "Noto Sans Thai"
    std::vector<FontFile> files;  // candidates, in order of preference
    std::string package;          // the Debian package that ships it
};

// An ordered list of faces: each code point draws with the first face that has its glyph.
class FontChain {
public:
    FontChain(std::string name, std::vector<FontFace> faces);

    // Nanum Gothic (Korean, Latin), then Noto Sans (Vietnamese, Cyrillic, Latin), Noto Sans
    // Arabic, Noto Sans Thai, Noto Sans Devanagari and Noto Sans CJK (Chinese, Japanese).
    static const std::shared_ptr<FontChain>& Default();

    const std::string& name() const { return name_; }
    const std::vector<FontFace>& faces() const { return faces_; }
    // The file face i uses; null when none of its files exists (logged once, naming the
    // package that ships it).
    const FontFile* file(size_t i) const;

private:
    std::string name_;
    std::vector<FontFace> faces_;
    mutable std::vector<int> resolved_;  // per face: index into files, -1 missing, -2 not looked up
};

// A glyph in an atlas. Metrics in pixels of the atlas' size; ink relative to the pen on the
// baseline, y up.
struct Glyph {
    int face = -1;  // index in the chain
    float advance = 0;
    float left = 0, bottom = 0, right = 0, top = 0;
    int x = 0, y = 0, w = 0, h = 0;  // ink in the atlas image, pixels, rows from the top
    bool hasInk() const { return w > 0 && h > 0; }
};

// White glyphs (coverage in alpha) of one chain at one pixel size in one texture that grows
// as needed.
class GlyphAtlas {
public:
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Shared by (chain, size); a null chain means the default one.
    static std::shared_ptr<GlyphAtlas> Get(std::shared_ptr<FontChain> chain, int pixelSize);

    const std::shared_ptr<FontChain>& chain() const { return chain_; }
    int pixelSize() const { return size_; }
    const std::shared_ptr<engine::Texture>& texture() const { return texture_; }

    // Rasterises on first use; null when no face of the chain has the code point.
    const Glyph* Find(char32_t c);
    // Extra advance between two glyphs of the same face (0 across faces).
    float Kerning(char32_t prev, const Glyph& prevGlyph, char32_t c, const Glyph& glyph);
    // Of the first face that opened (the chain's main face); fallbacks share its baseline.
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }  // negative, below the baseline

    // Bumps whenever texture coordinates made earlier are no longer right (the texture grew).
    uint64_t version() const { return version_; }

private:
    GlyphAtlas(std::shared_ptr<FontChain> chain, int pixelSize);
    TTF_Font* Face(size_t i);
    bool Place(int w, int h, int& x, int& y);

    std::shared_ptr<FontChain> chain_;
    int size_;
    std::vector<TTF_Font*> fonts_;
    std::vector<bool> opened_;
    std::shared_ptr<engine::Texture> texture_;
    std::unordered_map<char32_t, Glyph> glyphs_;  // node-based: pointers stay valid
    std::unordered_map<char32_t, bool> missing_;
    float ascent_ = 0, descent_ = 0;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    bool fullLogged_ = false;
    uint64_t version_ = 0;
};

// ---------------------------------------------------------------- layout

enum class LabelEffect { None, Shadow, Outline, Outline8 };
// Automatic follows the pivot's column.
enum class LabelAlignment { Automatic, Left, Center, Right, Justified };
// Shrink: the printed size scales down until the text fits; Clamp: lines beyond the height are
// dropped; ResizeFreely: the widget takes the text's size (no wrapping); ResizeHeight: the
// widget's height follows the text wrapped at its width.
enum class LabelOverflow { ShrinkContent, ClampContent, ResizeFreely, ResizeHeight };

struct TextSettings {
    std::shared_ptr<FontChain> font;  // null: the default chain
    int fontSize = 20;                // pixels
    Color color = Color::White();     // tint outside colour markup, with the final alpha
    LabelAlignment alignment = LabelAlignment::Automatic;
    Pivot pivot = Pivot::Center;
    int width = 100, height = 100;  // the widget's size (at least 2, as widgets are)
    int spacingX = 0, spacingY = 0;
    LabelOverflow overflow = LabelOverflow::ShrinkContent;
    int maxLineCount = 0;  // 0: no limit
    bool supportEncoding = true;
    LabelEffect effect = LabelEffect::None;
    Color effectColor = Color(0, 0, 0, 1);
    Vec2 effectDistance{1, 1};
    bool operator==(const TextSettings&) const = default;
};

// A printed line: its bytes in the source text and where it sits in local space.
struct TextLine {
    size_t begin = 0, end = 0;  // source bytes of its first and past its last character
    float x = 0;                // pen start
    float baseline = 0;
    float width = 0;
};

struct TextLayout {
    std::shared_ptr<GlyphAtlas> atlas;
    // Quads in the widget's local space (the pivot at the origin): effect copies first, then
    // one quad per printed glyph with ink.
    UIGeometry geometry;
    std::vector<TextLine> lines;
    std::string processedText;  // the source as printed: wrap breaks as '\n', dropped lines gone
    Vec2 printedSize;           // of the printed lines, local units
    int width = 0, height = 0;  // the widget's size (changed by the resize overflows)
    float scale = 1;            // of the font size, below 1 when shrunk
    int glyphQuads = 0;         // quads of printed glyphs, without effect copies
    int missingGlyphs = 0;      // printed code points no face has
};

TextLayout LayoutText(std::string_view text, const TextSettings& settings);

}  // namespace widgets

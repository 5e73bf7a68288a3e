#pragma once
// Fonts for labels: chains of faces with per-character fallback, a glyph atlas per (chain,
// pixel size) shared by every label of that font and size, and the text layout that turns text
// and settings into textured quads. Faces are FreeType faces; each paragraph is ordered by
// FriBidi, split into runs by face, script and direction, and each run shaped by HarfBuzz, so
// Arabic joins and reads right to left and Indic and Thai clusters are formed. The layout needs
// no panel, so it can be used and tested alone. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math.hpp"
#include "engine/render/texture.hpp"
#include "widgets/widget.hpp"

struct FT_FaceRec_;
struct hb_font_t;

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

// An ordered list of faces: each code point draws with the first face that has its glyph
// (marks, spaces and punctuation stay with the face of the character before them when it has
// them, so that a run is shaped in one face).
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
    int face = -1;    // index in the chain
    uint32_t id = 0;  // the face's glyph index
    float advance = 0;
    float left = 0, bottom = 0, right = 0, top = 0;
    int x = 0, y = 0, w = 0, h = 0;  // ink in the atlas image, pixels, rows from the top
    bool hasInk() const { return w > 0 && h > 0; }
};

struct ShapedText;

// White glyphs (coverage in alpha) of one chain at one pixel size in one texture that grows
// as needed, kept by (face, glyph index), and the shaped paragraphs laid out lately.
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

    // The glyph c draws with on its own (its nominal form in the first face that has it);
    // null when no face of the chain has the code point. Rasterises on first use.
    const Glyph* Find(char32_t c);
    // A glyph of a face by its index, as shaping gives it; null when the face cannot open.
    const Glyph* FindGlyph(int face, uint32_t glyphId);
    // The first face that has c, or -1.
    int FaceFor(char32_t c);
    bool FaceHas(int face, char32_t c) { return GlyphIndex(face, c) != 0; }
    // A face's glyph for c on its own; 0 when the face lacks it or cannot open.
    uint32_t GlyphIndex(int face, char32_t c);

    // One paragraph (no newline) ordered and shaped; kept for the texts laid out lately, so a
    // label laid out again (a new colour, size or width) is not shaped again.
    std::shared_ptr<const ShapedText> Shape(std::u32string_view paragraph);
    // Paragraphs shaped so far (not found among those kept).
    uint64_t shapeCount() const { return shapeCount_; }
    // Of the first face that opened (the chain's main face); fallbacks share its baseline.
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }  // negative, below the baseline

    // Bumps whenever texture coordinates made earlier are no longer right (the texture grew).
    uint64_t version() const { return version_; }

private:
    struct OpenFace {
        FT_FaceRec_* ft = nullptr;
        hb_font_t* hb = nullptr;
        bool tried = false;
    };

    GlyphAtlas(std::shared_ptr<FontChain> chain, int pixelSize);
    OpenFace* Face(size_t i);
    bool Place(int w, int h, int& x, int& y);
    void ShapeRun(ShapedText& out, const std::u32string& text, uint32_t from, uint32_t to, int face, uint8_t level,
                  uint32_t script);

    std::shared_ptr<FontChain> chain_;
    int size_;
    std::vector<OpenFace> faces_;
    std::shared_ptr<engine::Texture> texture_;
    std::unordered_map<uint64_t, Glyph> glyphs_;  // (face, glyph index); node-based: pointers stay valid
    std::unordered_map<char32_t, int> faceOf_;    // code point to its first face, -1 none
    std::unordered_map<std::u32string, std::shared_ptr<const ShapedText>> shaped_;
    uint64_t shapeCount_ = 0;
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

// A cluster of a printed line (a character, or those shaped together: a ligature, an Indic
// syllable, a letter with its marks), where its pen starts and ends on the line.
struct TextCluster {
    size_t begin = 0, end = 0;  // source bytes
    float x0 = 0, x1 = 0;       // x0 <= x1 whatever the direction
    bool rightToLeft = false;
};

// A printed line: its bytes in the source text and where it sits in local space.
struct TextLine {
    size_t begin = 0, end = 0;  // source bytes of its first and past its last character
    float x = 0;                // left end
    float baseline = 0;
    float width = 0;
    bool rightToLeft = false;  // of its paragraph
    // In logical order; the spaces a wrap or the end leaves after the line come last, past
    // its end in the paragraph's direction, so a caret after them has a place.
    std::vector<TextCluster> clusters;
};

// A shaped glyph as printed, in drawing order (line by line, left to right).
struct PrintedGlyph {
    int face = -1;
    uint32_t id = 0;
    float x = 0, baseline = 0;  // the glyph's origin
    size_t begin = 0, end = 0;  // source bytes of its cluster
    int quad = -1;              // among the glyph quads (after the effect copies); -1 without ink
    int line = 0;
};

struct TextLayout {
    std::shared_ptr<GlyphAtlas> atlas;
    // Quads in the widget's local space (the pivot at the origin): effect copies first, then
    // one quad per printed glyph with ink.
    UIGeometry geometry;
    std::vector<TextLine> lines;
    std::vector<PrintedGlyph> glyphs;
    std::string processedText;  // the source as printed: wrap breaks as '\n', dropped lines gone
    Vec2 printedSize;           // of the printed lines, local units
    int width = 0, height = 0;  // the widget's size (changed by the resize overflows)
    float scale = 1;            // of the font size, below 1 when shrunk
    int glyphQuads = 0;         // quads of printed glyphs, without effect copies
    int missingGlyphs = 0;      // printed code points no face has
};

TextLayout LayoutText(std::string_view text, const TextSettings& settings);

// Where a caret before the character at a source byte stands: its x and its line's baseline.
// Past the last character, after it; an empty layout gives the origin.
struct TextCaret {
    float x = 0, baseline = 0;
};
TextCaret CaretAt(const TextLayout& layout, size_t byte);

}  // namespace widgets

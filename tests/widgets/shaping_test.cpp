// Shaped labels: joined Arabic read right to left, Indic syllables and Thai marks formed by
// shaping, mixed directions, wrapping and colour markup on shaped runs, and the shaping kept
// for a label whose text does not change.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/object.hpp"
#include "support/frame_driver.hpp"
#include "widgets/font.hpp"
#include "widgets/label.hpp"
#include "widgets/markup.hpp"

using namespace widgets;
using engine::Color;

namespace {

// Leaves every setting that is not passed at its default, so a test states just what it depends
// on.
TextSettings Box(int width, int height, LabelOverflow overflow, int fontSize = 24) {
    TextSettings s;
    s.width = width;
    s.height = height;
    s.overflow = overflow;
    s.fontSize = fontSize;
    return s;
}

// With ResizeFreely the tiny box of 2 x 2 does not limit the text, so it is neither wrapped nor
// cut.
TextLayout OneLine(const std::string& text) { return LayoutText(text, Box(2, 2, LabelOverflow::ResizeFreely)); }

// The index of the code point that starts at a byte of a UTF-8 text.
int CodePointAt(const std::string& text, size_t byte) {
    int n = 0;
    // Counts the bytes that do not have the form 10xxxxxx, since those are the ones that start a
    // code point. In Arabic text with two bytes per letter, byte 4 gives index 2. An offset past
    // the end gives the full count.
    for (size_t i = 0; i < byte && i < text.size(); ++i) n += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    return n;
}

// Uses the markup parser to decode the text, so the result holds the characters as the layout sees
// them.
std::u32string CodePoints(const std::string& text) {
    std::u32string out;
    for (const MarkupChar& c : ParseMarkup(text, Color::White(), false)) out += c.code;
    return out;
}

// Colour of a printed glyph's quad (the glyph quads follow the effect copies).
Color GlyphColor(const TextLayout& l, const PrintedGlyph& g) {
    // A quad has four vertices, so the total divided by four, less the glyph quads, is the number
    // of effect quads in front. With 30 vertex groups and 10 glyph quads, the glyphs start at quad
    // 20.
    size_t first = l.geometry.verts.size() / 4 - size_t(l.glyphQuads);
    // Reads the first corner of the quad. The caller must pass a glyph whose quad is not negative,
    // because a negative index would land on another quad.
    return l.geometry.cols[(first + size_t(g.quad)) * 4];
}

// ---------------------------------------------------------------- order and forms

TEST(LabelShaping, GlyphsComeInReadingOrderAndInTheirContextualForms) {
    struct Case {
        const char* what;
        std::string text;
        // Per drawn glyph, left to right: the code point index of its cluster's first character,
        // and the code point whose glyph it is when drawn alone, or 0 for a form that differs
        // from the lone glyph of its cluster's first character.
        std::vector<int> clusters;
        // Must be as long as clusters, as both are read with the same index.
        std::u32string lone;
    };
    // For the digits case the code points are three letters at 0..2, a space at 3 and digits at
    // 4..6. The line is read from the right, so the drawn order is 4 5 6 for the number, then 3,
    // then 2 1 0 for the word.
    const Case cases[] = {
        {"Latin stays left to right", "Vo", {0, 1}, U"Vo"},
        {"an Arabic word joins, right to left", "سلم", {2, 1, 0}, {0, 0, 0}},
        {"reh joins no letter after it: qaf takes its initial form", "رقم", {2, 1, 0}, {0, 0, U'ر'}},
        {"digits in Arabic keep their own order", "رقم 123", {4, 5, 6, 3, 2, 1, 0}, {U'1', U'2', U'3', U' ', 0, 0, U'ر'}},
        {"a Latin word in Arabic reads left to right at its place",
         "اربح Volley",
         {5, 6, 7, 8, 9, 10, 4, 3, 2, 1, 0},
         {U'V', U'o', U'l', U'l', U'e', U'y', U' ', 0, 0, U'ر', U'ا'}},
        {"a Hindi pre-base vowel sign comes before its consonant", "कि", {0, 0}, {0, U'क'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextLayout l = OneLine(c.text);
        const std::u32string codes = CodePoints(c.text);
        EXPECT_EQ(l.missingGlyphs, 0);
        // The loop indexes the expected lists by glyph, so a wrong count has to stop the test.
        ASSERT_EQ(l.glyphs.size(), c.clusters.size());
        for (size_t i = 0; i < l.glyphs.size(); ++i) {
            const PrintedGlyph& g = l.glyphs[i];
            // Glyphs carry byte offsets into the source, while the table counts code points, so
            // the offset is converted first.
            const int cluster = CodePointAt(c.text, g.begin);
            EXPECT_EQ(cluster, c.clusters[i]) << "glyph " << i;
            if (i > 0) {
                // Equal positions are allowed, because a mark may sit at the same x as the glyph
                // before it.
                EXPECT_GE(g.x, l.glyphs[i - 1].x) << "drawn left to right, glyph " << i;
            }
            // A 0 in the table falls back to the cluster's own first character. In the Hindi case
            // both glyphs belong to cluster 0: the first is the vowel sign and differs from the
            // lone consonant, the second is the lone consonant.
            const char32_t loneOf = c.lone[i] ? c.lone[i] : codes[size_t(cluster)];
            const uint32_t alone = l.atlas->GlyphIndex(g.face, loneOf);
            // Glyph 0 stands for a character that the face lacks. Without this check the test for
            // a different form would pass for any glyph.
            ASSERT_NE(alone, 0u) << "glyph " << i;
            if (c.lone[i]) {
                EXPECT_EQ(g.id, alone) << "glyph " << i << " is the lone form of U+" << std::hex << uint32_t(loneOf);
            } else {
                EXPECT_NE(g.id, alone) << "glyph " << i << " is a contextual form of U+" << std::hex << uint32_t(loneOf);
            }
        }
    }
}

TEST(LabelShaping, ThaiMarksStackWithoutColliding) {
    // Tho thung with sara ii and mai ek: the tone mark rides above the vowel, not on it.
    TextLayout l = OneLine("ที่");
    ASSERT_EQ(l.glyphs.size(), 3u);
    const auto& v = l.geometry.verts;
    // Three quads of four vertices and nothing else, so the quad of glyph i starts at vertex 4 *
    // i. The indices below rely on this.
    ASSERT_EQ(v.size(), 12u);
    // Corner 2 of a quad is on its upper edge and corner 0 on its lower one, so this compares the
    // top of glyph 1 with the bottom of glyph 2.
    const float vowelTop = v[4 * 1 + 2].y, toneBottom = v[4 * 2].y;
    EXPECT_GE(toneBottom, vowelTop - 1) << "the tone mark's ink starts above the vowel's";
    const Glyph* lone = l.atlas->Find(U'่');
    ASSERT_NE(lone, nullptr);
    // A different glyph index shows that shaping chose another form, and did not merely shift the
    // ordinary one upwards.
    EXPECT_NE(l.glyphs[2].id, lone->id) << "the raised form of the tone mark";
}

// ---------------------------------------------------------------- lines

TEST(LabelShaping, WrapAndMaxLinesHoldOnArabicAndThaiParagraphs) {
    struct Case {
        const char* what;
        std::string text;
        // 0 means no limit.
        int maxLines;
        size_t lines;  // printed
        bool rightToLeft;
    };
    const std::string arabic = "اربح جوهرة في اللعبة اليوم مع أصدقائك الجدد";
    const std::string thai = "ยิงลูกบอลให้โดนบล็อกทุกก้อนแล้วรับเหรียญทอง";
    const Case cases[] = {
        {"Arabic wraps at its spaces", arabic, 0, 3, true},
        {"Arabic keeps to two lines", arabic, 2, 2, true},
        {"Thai wraps between clusters", thai, 0, 3, false},
        {"Thai keeps to one line", thai, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The unwrapped width sets the size of the box, so the expected line counts do not depend
        // on how wide the font happens to be.
        const float full = OneLine(c.text).printedSize.x;
        // A third of the full width plus 24 leaves some slack at the line ends: a text 300 wide
        // gets a box of 124 and takes three lines, not four. The height of 1000 is far more than
        // these lines need.
        TextSettings s = Box(int(full / 3) + 24, 1000, LabelOverflow::ClampContent);
        s.maxLineCount = c.maxLines;
        // Puts the left edge of the box at x 0, so the right end of a line can be compared with
        // the width directly.
        s.pivot = Pivot::Left;
        TextLayout l = LayoutText(c.text, s);
        ASSERT_EQ(l.lines.size(), c.lines);
        std::string joined;
        for (const TextLine& line : l.lines) {
            EXPECT_LE(line.width, float(s.width) + 0.01f);
            EXPECT_EQ(line.rightToLeft, c.rightToLeft);
            // No line starts inside a cluster: its first character has glyphs of its own.
            EXPECT_TRUE(std::any_of(l.glyphs.begin(), l.glyphs.end(), [&](const PrintedGlyph& g) { return g.begin == line.begin; }));
            // Gathers the source text that each line covers, to find out afterwards whether
            // anything was lost or repeated between lines.
            joined += c.text.substr(line.begin, line.end - line.begin);
            if (c.rightToLeft) {
                // The line's first word is at its right end, and the line aligns to the right.
                const PrintedGlyph* rightmost = nullptr;
                // Lines are told apart by address, which works because the loop variable is a
                // reference into the same vector. A copy would match nothing.
                for (const PrintedGlyph& g : l.glyphs)
                    if (&l.lines[size_t(g.line)] == &line && (!rightmost || g.x > rightmost->x)) rightmost = &g;
                ASSERT_NE(rightmost, nullptr);
                // In a line read from the right, the rightmost glyph must belong to the first
                // character.
                EXPECT_EQ(rightmost->begin, line.begin);
                EXPECT_NEAR(line.x + line.width, float(s.width), 1.01f);
            }
        }
        std::string expected = c.text;
        // A space at a line break may belong to neither line, so spaces are taken out of both
        // Arabic strings. The Thai text has none and is compared as it is.
        if (c.rightToLeft) std::erase(expected, ' ');
        if (c.rightToLeft) std::erase(joined, ' ');
        // With a line limit the rest of the text is dropped on purpose, so only the unlimited
        // cases can be complete.
        if (c.maxLines == 0) {
            EXPECT_EQ(joined, expected) << "every character is printed once";
        }
    }
}

TEST(LabelShaping, ARightToLeftParagraphAlignsToItsStart) {
    struct Case {
        LabelAlignment alignment;
        Pivot pivot;
        bool atRight;  // else at the left
    };
    // Automatic and justified text go to the right whatever the pivot, because that is where an
    // Arabic paragraph starts. Only an explicit Left alignment puts it on the left.
    const Case cases[] = {
        {LabelAlignment::Automatic, Pivot::Left, true},   {LabelAlignment::Automatic, Pivot::Right, true},
        {LabelAlignment::Justified, Pivot::Left, true},   {LabelAlignment::Left, Pivot::Left, false},
        {LabelAlignment::Right, Pivot::Left, true},
    };
    for (const Case& c : cases) {
        TextSettings s = Box(400, 100, LabelOverflow::ClampContent);
        s.alignment = c.alignment;
        s.pivot = c.pivot;
        // The line break separates two paragraphs, so each gets its own direction within one
        // layout.
        TextLayout l = LayoutText("سلم\nabc", s);
        ASSERT_EQ(l.lines.size(), 2u);
        // The box is placed around its pivot, so its left edge differs from case to case.
        // Measuring from that edge makes the cases comparable.
        const float left = -PivotOffset(c.pivot).x * 400;
        const float start = l.lines[0].x - left;
        if (c.atRight) {
            // The distance to the line plus the width of the line reaches the full 400 when the
            // line touches the right edge.
            EXPECT_NEAR(start + l.lines[0].width, 400, 1.01f) << int(c.alignment) << " " << int(c.pivot);
        } else {
            EXPECT_NEAR(start, 0, 1.01f) << int(c.alignment);
        }
        // The Latin paragraph keeps the side the pivot gives it.
        if (c.alignment == LabelAlignment::Automatic && c.pivot == Pivot::Left) {
            EXPECT_NEAR(l.lines[1].x - left, 0, 1.01f);
        }
    }
}

// ---------------------------------------------------------------- markup

TEST(LabelShaping, MarkupColoursLandOnTheShapedGlyphsOfTheirCharacters) {
    struct Case {
        const char* what;
        std::string markup, plain;
        // Offsets count the tags too, and the end is exclusive. In the first case the opening tag
        // takes bytes 0..7 and two letters of two bytes follow, which gives 8 to 12.
        size_t redFrom, redTo;  // source bytes inside the red tag
    };
    const Case cases[] = {
        {"the first two letters of a joined Arabic word", "[ff0000]سل[-]م", "سلم", 8, 12},
        {"the last Arabic letter", "سل[ff0000]م[-]", "سلم", 12, 14},
        {"Arabic beside Latin", "ab [ff0000]سلم[-] cd", "ab سلم cd", 11, 17},
        {"a Hindi syllable takes its first character's colour", "[ff0000]क[-]ि", "कि", 8, 11},
    };
    const Color red(1, 0, 0, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextLayout coloured = OneLine(c.markup), plain = OneLine(c.plain);
        // Both layouts are compared glyph by glyph, so they must have the same number of them.
        ASSERT_EQ(coloured.glyphs.size(), plain.glyphs.size());
        int reds = 0;
        for (size_t i = 0; i < coloured.glyphs.size(); ++i) {
            const PrintedGlyph& g = coloured.glyphs[i];
            EXPECT_EQ(g.id, plain.glyphs[i].id) << "the tags do not break the shaping, glyph " << i;
            EXPECT_FLOAT_EQ(g.x, plain.glyphs[i].x) << "glyph " << i;
            // A negative quad means that the glyph has no quad, so there is no colour to look up.
            if (g.quad < 0) continue;
            // Decided by the start of the cluster. In the Hindi case both glyphs start at byte 8,
            // so the vowel sign is red as well, although the tag closes before it.
            const bool inTag = g.begin >= c.redFrom && g.begin < c.redTo;
            const Color col = GlyphColor(coloured, g);
            // The green channel separates the two colours: 0 for red, 1 for the white of untagged
            // text.
            EXPECT_EQ(col.g < 0.5f, inTag) << "glyph " << i << " at byte " << g.begin;
            reds += col == red;
        }
        // If every glyph had been skipped, the loop above would have checked no colour at all.
        EXPECT_GT(reds, 0);
    }
}

// ---------------------------------------------------------------- caret

TEST(LabelShaping, TheCaretStandsOnTheSideACharacterIsReadFrom) {
    const std::string text = "اربح Volley";  // bytes 0..8 Arabic, 8 space, 9..15 Latin
    TextLayout l = OneLine(text);
    const TextLine& line = l.lines[0];
    // Finds the first glyph whose cluster starts at the byte. The large negative result for a
    // missing one is far from any real position.
    auto glyphX = [&](size_t byte) {
        for (const PrintedGlyph& g : l.glyphs)
            if (g.begin == byte) return g.x;
        return -1e9f;
    };
    // The text starts with Arabic, so the whole line is read from the right and the caret at byte
    // 0 stands at the right end.
    EXPECT_NEAR(CaretAt(l, 0).x, line.x + line.width, 0.01f) << "before the first letter: the right end";
    EXPECT_NEAR(CaretAt(l, 9).x, glyphX(9), 0.01f) << "before V: at its left";
    // Alef takes two bytes, so byte 2 is the place just after it, and in Arabic that is on its
    // left.
    EXPECT_NEAR(CaretAt(l, 2).x, glyphX(0), 1.01f) << "after alef: at its left";
    // Byte 15 is the length of the text. The last word is Latin, so the caret stands to the right
    // of its last letter, even though that word is at the left end of the line.
    EXPECT_GT(CaretAt(l, 15).x, glyphX(14)) << "past the end: after the y";
    EXPECT_EQ(CaretAt(l, 0).baseline, line.baseline);
}

// ---------------------------------------------------------------- the component

TEST(LabelShaping, ALabelIsShapedAgainOnlyWhenItsTextChanges) {
    testing_support::FrameDriver driver;
    auto* label = engine::SceneObject::Create("label")->AddComponent<UILabel>();
    // The other tests here use size 24, so the atlas of size 23 counts the shaping of this label
    // and not theirs.
    label->SetFontSize(23);
    label->SetDimensions(300, 40);
    label->SetText("مرحبا بك في اللعبة");
    driver.Frame();
    auto atlas = GlyphAtlas::Get(nullptr, 23);
    // Taken after the first frame, so it includes the initial shaping. The checks below look at
    // the difference and not at an absolute count.
    const uint64_t shaped = atlas->shapeCount();
    const size_t quads = label->layout().geometry.verts.size();
    // If no glyphs were laid out, an unchanged count would prove nothing.
    ASSERT_GT(quads, 0u);

    // Laid out again for a new colour and a new width, each frame, but not shaped again.
    for (int i = 0; i < 5; ++i) {
        label->SetColor(Color(1, 1, 1, 0.5f + 0.1f * float(i)));
        // Goes from 300 down to 220. A new width can change the wrapping but not the text, so the
        // shaped runs can be used again.
        label->SetDimensions(300 - 20 * i, 40);
        driver.Frame();
        // Proves that the label really was laid out again in this frame. Otherwise the count could
        // stay the same simply because nothing was updated.
        EXPECT_NEAR(label->geometry().cols.back().a, 0.5f + 0.1f * float(i), 0.01f);
    }
    EXPECT_EQ(atlas->shapeCount(), shaped);
    label->SetText("مرحبا");
    driver.Frame();
    // Exactly one more: the new text is shaped once, in the frame after it was set.
    EXPECT_EQ(atlas->shapeCount(), shaped + 1);
}

}  // namespace

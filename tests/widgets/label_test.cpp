// Labels: wrapping, overflow modes, colour markup, font fallback, and what a captured frame shows.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "engine/object.hpp"
#include "engine/render/renderer.hpp"
#include "support/frame_driver.hpp"
#include "widgets/font.hpp"
#include "widgets/label.hpp"
#include "widgets/markup.hpp"
#include "widgets/panel.hpp"

using namespace widgets;
using engine::Color;

namespace {

// Settings not named here keep their defaults, which the tests below count on: white text, markup
// on and no line limit.
TextSettings Box(int width, int height, LabelOverflow overflow, int fontSize = 20) {
    TextSettings s;
    s.width = width;
    s.height = height;
    s.overflow = overflow;
    s.fontSize = fontSize;
    return s;
}

// The printed width of one unwrapped line.
float WidthOf(const std::string& text, int fontSize = 20) {
    // The box of 2 by 2 is far too small on purpose: ResizeFreely ignores it and does not wrap, so
    // the printed size is the natural one.
    return LayoutText(text, Box(2, 2, LabelOverflow::ResizeFreely, fontSize)).printedSize.x;
}

// Wrapping puts a newline where a space was. Turning it back lets a test compare the wrapped text
// with its source to see whether a word was lost or split.
std::string NewlinesToSpaces(std::string s) {
    for (char& c : s)
        if (c == '\n') c = ' ';
    return s;
}

// Main glyph quads (effect copies come first).
Color QuadColor(const TextLayout& l, int quad) {
    // Four vertices make a quad, and the glyphs' own quads are the last ones in the geometry.
    // Three glyphs with a shadow give 24 vertices, so 6 quads, and the first main glyph is quad 3,
    // with its colour at index 12.
    size_t first = l.geometry.verts.size() / 4 - size_t(l.glyphQuads);
    return l.geometry.cols[(first + size_t(quad)) * 4];
}

// The tolerance of 0.01 covers channels given in 8 bits: 80 in hex is 128 of 255, or 0.502, where
// a test expects a half.
void ExpectColorNear(Color actual, Color expected, const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, 0.01f) << what;
    EXPECT_NEAR(actual.g, expected.g, 0.01f) << what;
    EXPECT_NEAR(actual.b, expected.b, 0.01f) << what;
    EXPECT_NEAR(actual.a, expected.a, 0.01f) << what;
}

// ---------------------------------------------------------------- wrapping

TEST(LabelWrap, BreaksAtWordsAndBetweenCjkCharactersWithinTheWidth) {
    // Widths are measured from the font, not written as pixels, so the cases hold whatever the
    // glyph widths are. One pixel less than a text just fails to hold it, and one more just does.
    struct Case {
        const char* what;
        std::string text;
        float width;
        std::string printed;
    };
    // In the punctuation case three characters fit, but the mark 、 would then begin the second
    // line. The character before it moves down too, which leaves "一二" on the first line.
    const Case cases[] = {
        {"at the space before the word that overflows", "aaa bbb ccc ddd", WidthOf("aaa bbb ccc") - 1, "aaa bbb\nccc ddd"},
        {"a run of spaces at a break is dropped", "aaa     aaa", WidthOf("aaa") + 1, "aaa\naaa"},
        {"a word wider than the line breaks inside", "abcdefghij", WidthOf("abcde") + 1, "abcde\nfghij"},
        {"newlines always break", "aa\nbb", 1000, "aa\nbb"},
        {"CJK without spaces between any two characters", "一二三四五六七八九十", WidthOf("一二三四") + 1, "一二三四\n五六七八\n九十"},
        {"closing punctuation does not start a line", "一二三、四五六", WidthOf("一二三") + 1, "一二\n三、四\n五六"},
        {"Thai marks stay with their letter", "ที่นี่ที่นี่ที่นี่", WidthOf("ที่นี่") + 1, "ที่นี่\nที่นี่\nที่นี่"},
    };
    for (const Case& c : cases) {
        // Rounding down is harmless: a measured width plus one still holds its text, and one minus
        // one still does not. The height of 1000 keeps clamping from dropping lines, so only the
        // wrapping is tested.
        TextSettings s = Box(int(std::floor(c.width)), 1000, LabelOverflow::ClampContent);
        TextLayout l = LayoutText(c.text, s);
        EXPECT_EQ(l.processedText, c.printed) << c.what;
        // The hundredth allows for float sums; a line must not otherwise pass the width.
        for (const TextLine& line : l.lines) EXPECT_LE(line.width, float(s.width) + 0.01f) << c.what;
        EXPECT_FLOAT_EQ(l.scale, 1) << c.what;
    }
}

// ---------------------------------------------------------------- overflow

TEST(LabelOverflow, ShrinkScalesALongTextDownUntilItFitsTheBox) {
    const std::string text = "Shrink this rather long sentence until all of it fits into the small box";
    TextLayout l = LayoutText(text, Box(200, 60, LabelOverflow::ShrinkContent, 30));
    EXPECT_LT(l.scale, 1);
    EXPECT_LE(l.printedSize.x, 200.01f);
    EXPECT_LE(l.printedSize.y, 60.01f);
    // Dropping words would also meet the size limits above, so the text itself is compared.
    EXPECT_EQ(NewlinesToSpaces(l.processedText), text) << "every word is still printed";

    // One more pixel of font size would not fit: the text keeps the largest size that does.
    TextLayout bigger = LayoutText(text, Box(200, 60, LabelOverflow::ClampContent, int(std::lround(30 * l.scale)) + 1));
    // Clamping does not shrink, so a size that is too large shows in one of two ways: the text is
    // taller than 60, or lines were dropped or words split and the text differs. If the scale were
    // 0.6, the size used would be 18 and this would try 19.
    EXPECT_TRUE(bigger.printedSize.y > 60 || NewlinesToSpaces(bigger.processedText) != text);

    // Text that already fits keeps its size; shrinking does not enlarge it to fill the box.
    TextLayout fits = LayoutText("short", Box(200, 60, LabelOverflow::ShrinkContent, 30));
    EXPECT_FLOAT_EQ(fits.scale, 1);
}

// Three lines of 20 take 60 of the 65 pixels, and a fourth would need 80. A line that does not fit
// whole is dropped, and it leaves neither text nor quads behind.
TEST(LabelOverflow, ClampDropsTheLinesBeyondTheHeight) {
    TextLayout l = LayoutText("1\n2\n3\n4\n5", Box(200, 65, LabelOverflow::ClampContent, 20));
    EXPECT_EQ(l.processedText, "1\n2\n3");
    EXPECT_EQ(l.lines.size(), 3u);
    EXPECT_EQ(l.glyphQuads, 3);
    EXPECT_LE(l.printedSize.y, 65);
}

TEST(LabelOverflow, ResizeFreelyTakesThePrintedSizeWithoutWrapping) {
    TextSettings s = Box(10, 10, LabelOverflow::ResizeFreely, 20);
    s.spacingY = 4;
    TextLayout l = LayoutText("wide first line\nsecond", s);
    EXPECT_EQ(l.processedText, "wide first line\nsecond");
    // Two lines of 20 and one gap of 4 make 44: the spacing goes between lines and not after the
    // last.
    EXPECT_FLOAT_EQ(l.printedSize.y, 2 * 20 + 4);
    // The size is in whole pixels and rounds up, so the rectangle is not narrower than the text it
    // holds.
    EXPECT_EQ(l.width, int(std::ceil(l.printedSize.x)));
    EXPECT_EQ(l.height, int(std::ceil(l.printedSize.y)));
    EXPECT_GT(l.printedSize.x, WidthOf("second"));

    // ResizeHeight keeps the width and wraps to it. The width holds two words, so four words take
    // two lines of 20, and the height given as 10 is replaced by 40.
    TextLayout tall = LayoutText("aaa aaa aaa aaa", Box(int(WidthOf("aaa aaa")) + 1, 10, LabelOverflow::ResizeHeight, 20));
    EXPECT_EQ(tall.width, int(WidthOf("aaa aaa")) + 1) << "the width stays";
    EXPECT_EQ(tall.height, 40) << "two wrapped lines";
}

TEST(LabelOverflow, MaxLineCountLimitsTheLinesInEveryMode) {
    // The box is 300 high and four lines need 80, so only the line limit can cut the text.
    // ShrinkContent is left out of this loop because it answers the limit with a smaller size
    // instead of dropping text.
    for (LabelOverflow o : {LabelOverflow::ClampContent, LabelOverflow::ResizeFreely, LabelOverflow::ResizeHeight}) {
        TextSettings s = Box(300, 300, o);
        s.maxLineCount = 2;
        EXPECT_EQ(LayoutText("1\n2\n3\n4", s).processedText, "1\n2") << int(o);
    }
    // Shrinking keeps the whole text on the allowed lines.
    const std::string text = "a sentence too long for one line of this box";
    // Half the natural width means that one line fits only at about half size. The bound of 0.55
    // below leaves some slack over the exact half.
    TextSettings s = Box(int(WidthOf(text) / 2), 300, LabelOverflow::ShrinkContent);
    s.maxLineCount = 1;
    TextLayout l = LayoutText(text, s);
    EXPECT_EQ(l.processedText, text);
    EXPECT_LT(l.scale, 0.55f);
    EXPECT_LE(l.printedSize.x, float(s.width) + 0.01f);
}

// ---------------------------------------------------------------- alignment and effects

TEST(LabelLayout, AlignmentPlacesLinesInTheRectangleAndAutomaticFollowsThePivot) {
    struct Case {
        LabelAlignment alignment;
        Pivot pivot;
        float expectedStart;  // of the short line, in the rectangle's own x (0 = its left side)
    };
    // The free space beside the short line is 300 minus its width. Right alignment puts all of it
    // before the line, centring half of it and left alignment none.
    const float width = 300, shortLine = WidthOf("ccc");
    // Automatic takes the horizontal side of the pivot, so Bottom, which lies in the middle,
    // centres the text. The justified case starts at 0 and is not stretched, because a newline
    // makes each line the last of its paragraph.
    const Case cases[] = {
        {LabelAlignment::Left, Pivot::Center, 0},
        {LabelAlignment::Right, Pivot::Center, width - shortLine},
        {LabelAlignment::Center, Pivot::Left, (width - shortLine) / 2},
        {LabelAlignment::Automatic, Pivot::TopLeft, 0},
        {LabelAlignment::Automatic, Pivot::Bottom, (width - shortLine) / 2},
        {LabelAlignment::Automatic, Pivot::Right, width - shortLine},
        {LabelAlignment::Justified, Pivot::Center, 0},
    };
    for (const Case& c : cases) {
        TextSettings s = Box(int(width), 100, LabelOverflow::ClampContent);
        s.alignment = c.alignment;
        s.pivot = c.pivot;
        TextLayout l = LayoutText("ccc\nccc", s);
        // Line positions are measured from the pivot. A centred pivot puts the left side at -150
        // in a width of 300, and subtracting that gives the distance from the left side.
        const float left = -PivotOffset(c.pivot).x * width;
        ASSERT_EQ(l.lines.size(), 2u);
        EXPECT_NEAR(l.lines[0].x - left, c.expectedStart, 1.01f) << int(c.alignment) << " " << int(c.pivot);
    }
    // Justified stretches wrapped lines to the width, but not the paragraph's last one.
    TextSettings s = Box(int(WidthOf("aaa bbb")) + 30, 100, LabelOverflow::ClampContent);
    // The box is about 30 wider than "aaa bbb", so the first line must grow to fill it, while
    // "ccc" wraps and keeps its own width.
    s.alignment = LabelAlignment::Justified;
    TextLayout l = LayoutText("aaa bbb ccc", s);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_NEAR(l.lines[0].width, float(s.width), 0.5f);
    EXPECT_NEAR(l.lines[1].width, WidthOf("ccc"), 0.5f);
}

TEST(LabelLayout, EffectsDrawColouredCopiesUnderEveryGlyph) {
    struct Case {
        // The space in "ab c" draws nothing, which leaves three glyphs. Outline adds four copies
        // of each, so 3 * 5 quads of 4 vertices give 60.
        LabelEffect effect;
        int copies;
    };
    for (Case c : {Case{LabelEffect::None, 0}, Case{LabelEffect::Shadow, 1}, Case{LabelEffect::Outline, 4}, Case{LabelEffect::Outline8, 8}}) {
        TextSettings s = Box(300, 100, LabelOverflow::ClampContent);
        s.effect = c.effect;
        s.effectColor = Color(0, 0, 1, 1);
        s.color = Color(1, 1, 0, 0.5f);
        TextLayout l = LayoutText("ab c", s);
        ASSERT_EQ(l.glyphQuads, 3);
        ASSERT_EQ(l.geometry.verts.size(), size_t(3 * (c.copies + 1) * 4)) << int(c.effect);
        // Copies stand first in the geometry because later quads are drawn over earlier ones. The
        // text's alpha fades them as well: 1 * 0.5 gives 0.5.
        if (c.copies > 0) ExpectColorNear(l.geometry.cols[0], Color(0, 0, 1, 0.5f), "the effect, first, with the text's alpha");
        ExpectColorNear(l.geometry.cols.back(), s.color, "the glyph itself, last");
    }
}

// ---------------------------------------------------------------- markup

TEST(LabelMarkup, ColourTagsColourTheirRunAndAreNotPrinted) {
    struct Case {
        const char* text;
        std::vector<Color> colours;  // per printed glyph
    };
    // The base alpha is a half so that a test can see what a tag does to it. A tag of six digits
    // keeps 0.5, and one of eight multiplies it: 80 in hex is about a half, so the result is 0.25.
    const Color base(1, 1, 1, 0.5f), red(1, 0, 0, 0.5f), green(0, 1, 0, 0.5f);
    // Colours nest like a stack: after [00ff00] inside [FF0000], the first [-] brings back red and
    // the second the base. One [-] too many changes nothing. The style tags leave the colour alone
    // and add nothing to the glyph count.
    const Case cases[] = {
        {"[ff0000]ab[-]c", {red, red, base}},
        {"[FF0000]a[00ff00]b[-]c[-]d", {red, green, red, base}},
        {"[00ff0080]a[-]b", {Color(0, 1, 0, 0.25f), base}},
        {"a[-][-]b", {base, base}},
        {"[b]a[/b][i]b[/i][u]c[/u][s]d[/s][sub]e[/sub][sup]f[/sup]", {base, base, base, base, base, base}},
    };
    for (const Case& c : cases) {
        TextSettings s = Box(600, 100, LabelOverflow::ClampContent);
        s.color = base;
        TextLayout l = LayoutText(c.text, s);
        // The count is asserted first because the loop below uses it to index the geometry; a
        // shorter layout would be read past its end.
        ASSERT_EQ(l.glyphQuads, int(c.colours.size())) << c.text;
        for (size_t i = 0; i < c.colours.size(); ++i) ExpectColorNear(QuadColor(l, int(i)), c.colours[i], c.text);
        EXPECT_EQ(l.processedText, c.text) << "the processed text keeps the tags";
    }
}

TEST(LabelMarkup, WithEncodingOffTheBracketsPrintAsTyped) {
    const std::string typed = "[ff0000]ab[-] [zz]";
    TextSettings s = Box(600, 100, LabelOverflow::ClampContent);
    s.supportEncoding = false;
    TextLayout l = LayoutText(typed, s);
    // The string has 18 characters and one space, so 17 quads.
    EXPECT_EQ(l.glyphQuads, int(typed.size()) - 1) << "every character but the space";
    for (int i = 0; i < l.glyphQuads; ++i) ExpectColorNear(QuadColor(l, i), Color::White(), typed);

    s.supportEncoding = true;
    EXPECT_EQ(LayoutText(typed, s).glyphQuads, 6) << "a, b and [zz], which is no tag";
}

TEST(LabelMarkup, StripRemovesOnlyTheTags) {
    // A colour tag has six or eight hex digits, so [12345] with five stays, as do [zz] and [-x].
    // Spaces around a removed tag are kept.
    EXPECT_EQ(UILabel::StripMarkup("[ff0000]red[-] [00ff00aa]g[-] [b]bold[/b] [zz] [-x] [12345]"), "red g bold [zz] [-x] [12345]");
    EXPECT_EQ(UILabel::StripMarkup("no tags"), "no tags");
}

// ---------------------------------------------------------------- fonts

TEST(LabelFonts, EachCodePointFallsBackToTheFirstFaceThatHasIt) {
    // Korean, Japanese, Arabic, Thai, Hindi.
    std::string utf8 = "안녕 こんにちは مرحبا สวัสดี नमस्ते";
    TextLayout l = LayoutText(utf8, Box(2000, 100, LabelOverflow::ClampContent, 24));
    EXPECT_EQ(l.missingGlyphs, 0);
    EXPECT_GE(l.glyphQuads, 16) << "a shaped Hindi word may draw fewer glyphs than it has code points";
    // Each word is shaped in one face.
    std::map<size_t, int> faceOfWord;  // first byte of the word
    for (const PrintedGlyph& g : l.glyphs) {
        // A glyph with a negative quad index has no quad to draw, so it has no say in the face of
        // its word.
        if (g.quad < 0) continue;
        // The word begins after the last space at or before the glyph's first byte, or at 0 if
        // there is none. "안녕" takes six bytes, so the space is at 6 and the second word has the
        // key 7.
        const size_t word = utf8.rfind(' ', g.begin) == std::string::npos ? 0 : utf8.rfind(' ', g.begin) + 1;
        // emplace keeps an entry that is already there, so the first glyph of a word sets the face
        // and later ones are compared with it.
        auto [it, fresh] = faceOfWord.emplace(word, g.face);
        EXPECT_EQ(it->second, g.face) << "the word at byte " << word;
    }
    EXPECT_EQ(faceOfWord.size(), 5u);

    GlyphAtlas& atlas = *l.atlas;
    // One letter for each script, in the order of the words above, looked up in the atlas that the
    // layout filled.
    const char32_t samples[] = {U'안', U'こ', U'م', U'ส', U'न'};
    std::vector<int> faces;
    for (char32_t c : samples) {
        const Glyph* g = atlas.Find(c);
        ASSERT_NE(g, nullptr);
        faces.push_back(g->face);
    }
    EXPECT_EQ(faces[0], 0) << "Korean from the first face, Nanum";
    // The loop starts at 2 and so leaves out Japanese at index 1, which may come from any face as
    // long as its glyph is found.
    for (size_t i = 2; i < faces.size(); ++i) EXPECT_GT(faces[i], 0) << "script " << i << " from a Noto face";
    EXPECT_NE(faces[2], faces[3]);
    EXPECT_NE(faces[3], faces[4]);
}

TEST(LabelFonts, AMissingFontIsReportedOnceWithItsPackageAndTheTextStillDraws) {
    // The capture has to exist before the first layout, because the report comes once and would
    // otherwise be missed.
    engine::LogCapture log;
    const FontFace& nanum = FontChain::Default()->faces()[0];
    // The face that cannot be loaded stands first, so each character has to pass it and fall back
    // to the real one behind it.
    auto chain = std::make_shared<FontChain>(
        "test", std::vector<FontFace>{{"Imaginary Sans", {{"/nonexistent/ImaginarySans.ttf"}}, "fonts-imaginary"}, nanum});
    TextSettings s = Box(400, 100, LabelOverflow::ClampContent);
    s.font = chain;
    // The second pass asks for the same font again and must not add a second report.
    for (int i = 0; i < 2; ++i) {
        TextLayout l = LayoutText("Hello 안녕", s);
        EXPECT_EQ(l.glyphQuads, 7);
        EXPECT_EQ(l.missingGlyphs, 0);
    }
    // This is counted before the next chain is made, since that one names the same package.
    EXPECT_EQ(log.Count("fonts-imaginary"), 1);

    // With no font at all nothing is drawn, and nothing breaks.
    s.font = std::make_shared<FontChain>("none", std::vector<FontFace>{{"Imaginary Sans", {{"/nonexistent/ImaginarySans.ttf"}}, "fonts-imaginary"}});
    // A character without a face is counted as missing and draws no quad, so all five letters of
    // "Hello" are counted.
    TextLayout none = LayoutText("Hello", s);
    EXPECT_EQ(none.glyphQuads, 0);
    EXPECT_EQ(none.missingGlyphs, 5);
}

// ---------------------------------------------------------------- the component

// The atlas rectangle the first quad samples, in pixels with rows from the top: x0, y0, x1, y1.
std::array<float, 4> UvPixels(const UIGeometry& g, const engine::Texture& t) {
    // Corners 0 and 2 are opposite ones, the lower left and the upper right. Texture v grows
    // upwards while atlas rows count from the top, so v is flipped and the upper corner gives the
    // first row: in a texture 256 high, v = 0.75 is row 64.
    const Vec2 lo = g.uvs[0], hi = g.uvs[2];
    return {lo.x * float(t.width()), (1 - hi.y) * float(t.height()), hi.x * float(t.width()), (1 - lo.y) * float(t.height())};
}

void ExpectSamples(const std::array<float, 4>& uv, const Glyph& g, const char* what) {
    EXPECT_NEAR(uv[0], float(g.x), 0.01f) << what;
    EXPECT_NEAR(uv[1], float(g.y), 0.01f) << what;
    EXPECT_NEAR(uv[2], float(g.x + g.w), 0.01f) << what;
    EXPECT_NEAR(uv[3], float(g.y + g.h), 0.01f) << what;
}

// Gives consecutive Korean syllables from U+AC00 on, each as three UTF-8 bytes; the first is EA B0
// 80. Ranges that do not overlap give glyphs the atlas has not seen yet, which is what makes it
// grow.
std::string Hangul(int first, int count) {
    std::string s;
    for (char32_t c = 0xAC00 + char32_t(first); c < 0xAC00 + char32_t(first + count); ++c) {
        const char bytes[3] = {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
        s.append(bytes, 3);
    }
    return s;
}

TEST(LabelComponent, ResizeModesSetTheWidgetSizeAsSoonAsTheTextChanges) {
    testing_support::FrameDriver driver;
    auto* label = engine::SceneObject::Create("label")->AddComponent<UILabel>();
    label->SetOverflowMethod(UILabel::Overflow::ResizeFreely);
    label->SetFontSize(20);
    label->SetText("short");
    // No frame runs between setting the text and reading the size: other code may place things by
    // the width at once.
    const int shortWidth = label->width();
    EXPECT_EQ(shortWidth, int(std::ceil(label->printedSize().x)));
    label->SetText("a much longer text");
    EXPECT_GT(label->width(), shortWidth);
    EXPECT_EQ(label->height(), 20);
    label->SetText("two\nlines");
    EXPECT_EQ(label->height(), 40);
    EXPECT_EQ(label->processedText(), "two\nlines");
}

TEST(LabelComponent, LabelsRefillWhenTheirAtlasGrows) {
    testing_support::FrameDriver driver;
    const int size = 21;  // no other test uses it, so this atlas starts small
    auto atlas = GlyphAtlas::Get(nullptr, size);
    // The reference stays good while the atlas grows: the same texture object gets taller, and its
    // height is read again after each step.
    const engine::Texture& texture = *atlas->texture();
    auto* label = engine::SceneObject::Create("label")->AddComponent<UILabel>();
    label->SetFontSize(size);
    label->SetText("Q");
    driver.Frame();
    // The glyph keeps its pixels when the texture grows, but texture coordinates are fractions of
    // the height. A glyph at row 64 has v = 0.75 in a height of 256 and 0.875 in 512, so a label
    // that kept its old geometry would sample the wrong place.
    const Glyph& q = *atlas->Find(U'Q');
    ExpectSamples(UvPixels(label->geometry(), texture), q, "before");

    // Grown by text laid out elsewhere: the label refills at its next update.
    int height = texture.height();
    LayoutText(Hangul(0, 300), Box(4000, 4000, LabelOverflow::ClampContent, size));
    // Without growth the check that follows would pass and prove nothing.
    ASSERT_GT(texture.height(), height);
    driver.Frame();
    ExpectSamples(UvPixels(label->geometry(), texture), q, "after a layout grew the atlas");

    // Grown by another label: this one refills before it draws, in the same frame.
    height = texture.height();
    auto* other = engine::SceneObject::Create("other")->AddComponent<UILabel>();
    other->SetFontSize(size);
    // The next 300 syllables are new to the atlas, so it has to grow a second time.
    other->SetText(Hangul(300, 300));
    // Lays the text out at once. No frame runs before the check, so the first label must already
    // have new coordinates.
    other->ProcessText();
    ASSERT_GT(texture.height(), height);
    ExpectSamples(UvPixels(label->geometry(), texture), q, "after another label grew the atlas");
}

// ---------------------------------------------------------------- on screen

TEST(LabelCapture, ALabelDrawsInsideItsRectangleOnlyAndLabelsOfOneFontShareADrawCall) {
    engine::EngineOptions options;
    // Headless still gives a renderer whose pixels can be read back.
    options.video = engine::EngineOptions::Video::Headless;
    testing_support::FrameDriver driver(options);
    engine::SceneObject* root = engine::SceneObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    engine::SceneObject* panelObject = engine::SceneObject::Create("Panel", root);
    UIPanel* panel = panelObject->AddComponent<UIPanel>();

    struct Placed {
        UILabel* label;
        Vec2 centre;  // local to the panel, which sits at the screen's centre
    };
    std::vector<Placed> labels;
    // The rectangles are 80 high and their centres 550 apart, so they do not overlap and a pixel
    // belongs to one label at most.
    for (Vec2 centre : {Vec2{-150, 300}, Vec2{120, -250}}) {
        engine::SceneObject* o = engine::SceneObject::Create("Label", panelObject);
        o->transform().SetLocalPosition({centre.x, centre.y, 0});
        auto* label = o->AddComponent<UILabel>();
        label->SetDimensions(300, 80);
        label->SetFontSize(40);
        label->SetColor(Color(1, 1, 0, 1));
        label->SetOverflowMethod(UILabel::Overflow::ClampContent);
        label->SetText("Label 안녕");
        labels.push_back({label, centre});
    }
    driver.Frame();
    engine::Renderer& renderer = *driver.engine().renderer();
    renderer.Render();
    engine::Image image = renderer.ReadPixels();
    // The centre (360, 640) used below is written for a screen 720 wide.
    ASSERT_EQ(image.width, 720);

    // Takes y from the bottom, as the UI does, while the image is stored from the top row: y = 0
    // reads the last row. A pixel has four bytes.
    auto pixel = [&](int x, int y) { return &image.rgba[(size_t(image.height - 1 - y) * size_t(image.width) + size_t(x)) * 4]; };
    // This corner is far from both labels, whose rectangles start at x = 60 and y = 350, so it
    // gives the background colour.
    const uint8_t* bg = pixel(2, 2);
    const uint8_t background[3] = {bg[0], bg[1], bg[2]};
    auto inAnyRect = [&](int x, int y, int margin) {
        for (const Placed& p : labels) {
            float cx = 360 + p.centre.x, cy = 640 + p.centre.y;
            if (x >= cx - 150 - margin && x < cx + 150 + margin && y >= cy - 40 - margin && y < cy + 40 + margin) return true;
        }
        return false;
    };
    std::vector<int> inside(labels.size(), 0);
    int outside = 0, yellow = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = pixel(x, y);
            // Only an exact match is background, so the faint edge of a letter counts as drawn,
            // and one such pixel outside the rectangles fails the test.
            if (p[0] == background[0] && p[1] == background[1] && p[2] == background[2]) continue;
            if (!inAnyRect(x, y, 0)) {
                ++outside;
                continue;
            }
            for (size_t i = 0; i < labels.size(); ++i) {
                float cx = 360 + labels[i].centre.x, cy = 640 + labels[i].centre.y;
                // The comparison adds 1 or 0. A count for each label makes sure that neither is
                // blank while the other draws enough for both.
                inside[i] += std::fabs(float(x) - cx) < 150 && std::fabs(float(y) - cy) < 40;
            }
            // Only solid pixels pass these bounds. Untinted white letters would fail on blue,
            // which must stay below 80.
            yellow += p[0] > 200 && p[1] > 200 && p[2] < 80;
        }
    for (int n : inside) EXPECT_GT(n, 200) << "text pixels in the label's rectangle";
    EXPECT_EQ(outside, 0) << "no pixel outside the labels' rectangles";
    EXPECT_GT(yellow, 100) << "the white glyphs are tinted by the label's colour";
    EXPECT_EQ(panel->drawCalls().size(), 1u) << "labels of one font and size share the atlas texture";
}

}  // namespace

#pragma once
// Text labels: glyph quads from the shared atlas of their font and size, so the labels of one
// font and size in a panel batch into one draw call.
#include <memory>
#include <string>
#include <string_view>

#include "widgets/font.hpp"
#include "widgets/widget.hpp"

namespace widgets {

class UILabel : public UIWidget {
public:
    using Effect = LabelEffect;
    using Alignment = LabelAlignment;
    using Overflow = LabelOverflow;

    UILabel();
    ~UILabel() override;

    // UTF-8; "\n" breaks lines.
    const std::string& text() const { return text_; }
    void SetText(std::string text);
    // Null: the default chain (Nanum, then the Noto faces).
    const std::shared_ptr<FontChain>& font() const { return props_.font; }
    void SetFont(std::shared_ptr<FontChain> font);
    int fontSize() const { return props_.fontSize; }
    void SetFontSize(int pixels);
    Effect effectStyle() const { return props_.effect; }
    void SetEffectStyle(Effect effect);
    Color effectColor() const { return props_.effectColor; }
    void SetEffectColor(Color c);
    Vec2 effectDistance() const { return props_.effectDistance; }
    void SetEffectDistance(Vec2 d);
    Alignment alignment() const { return props_.alignment; }
    void SetAlignment(Alignment a);
    int spacingX() const { return props_.spacingX; }
    void SetSpacingX(int pixels);
    int spacingY() const { return props_.spacingY; }
    void SetSpacingY(int pixels);
    Overflow overflowMethod() const { return props_.overflow; }
    void SetOverflowMethod(Overflow o);
    int maxLineCount() const { return props_.maxLineCount; }  // 0: no limit
    void SetMaxLineCount(int lines);
    // Colour markup on; off for text that players wrote, which shows brackets as typed.
    bool supportEncoding() const { return props_.supportEncoding; }
    void SetSupportEncoding(bool on);

    // Lays the text out if anything changed; the resize overflows set the widget's size.
    void ProcessText();
    // The text as printed: '\n' where lines wrap, lines dropped by clamping left out.
    const std::string& processedText();
    Vec2 printedSize();
    const TextLayout& layout();

    // The text without the markup tags.
    static std::string StripMarkup(std::string_view text);

    std::shared_ptr<engine::Texture> mainTexture() const override;
    void OnFill(UIGeometry& geometry) override;
    void Update() override;

private:
    TextSettings Settings() const;
    bool Stale() const;
    void Changed();
    GlyphAtlas& atlas() const;

    std::string text_;
    TextSettings props_;  // colour, pivot and size come from the widget
    TextLayout layout_;
    TextSettings laidSettings_;
    std::string laidText_;
    uint64_t laidVersion_ = 0;
    bool laid_ = false;
    // A setter ran since the last layout: only then can text_ or props_ differ from it.
    mutable bool set_ = true;
    // The atlas of (font, size); atlases are kept for the process, so the answer stays.
    mutable std::shared_ptr<GlyphAtlas> atlas_;
};

}  // namespace widgets

#include "widgets/label.hpp"

#include <algorithm>

#include "widgets/markup.hpp"

namespace widgets {
namespace {

std::vector<UILabel*>& Labels() {
    static std::vector<UILabel*> labels;
    return labels;
}

}  // namespace

UILabel::UILabel() { Labels().push_back(this); }

UILabel::~UILabel() { std::erase(Labels(), this); }

void UILabel::Changed() {
    set_ = true;
    MarkAsChanged();
    // Callers read the size right after setting the text.
    if (props_.overflow == Overflow::ResizeFreely || props_.overflow == Overflow::ResizeHeight) ProcessText();
}

void UILabel::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    Changed();
}

void UILabel::SetFont(std::shared_ptr<FontChain> font) {
    if (font == props_.font) return;
    props_.font = std::move(font);
    atlas_.reset();
    Changed();
}

void UILabel::SetFontSize(int pixels) {
    pixels = std::clamp(pixels, 1, 512);
    if (pixels == props_.fontSize) return;
    props_.fontSize = pixels;
    atlas_.reset();
    Changed();
}

#define WIDGETS_LABEL_SETTER(Name, Type, field) \
    void UILabel::Name(Type v) {                \
        if (props_.field == v) return;          \
        props_.field = v;                       \
        Changed();                              \
    }
WIDGETS_LABEL_SETTER(SetEffectStyle, Effect, effect)
WIDGETS_LABEL_SETTER(SetEffectColor, Color, effectColor)
WIDGETS_LABEL_SETTER(SetEffectDistance, Vec2, effectDistance)
WIDGETS_LABEL_SETTER(SetAlignment, Alignment, alignment)
WIDGETS_LABEL_SETTER(SetSpacingX, int, spacingX)
WIDGETS_LABEL_SETTER(SetSpacingY, int, spacingY)
WIDGETS_LABEL_SETTER(SetOverflowMethod, Overflow, overflow)
WIDGETS_LABEL_SETTER(SetSupportEncoding, bool, supportEncoding)
#undef WIDGETS_LABEL_SETTER

void UILabel::SetMaxLineCount(int lines) {
    lines = std::max(lines, 0);
    if (lines == props_.maxLineCount) return;
    props_.maxLineCount = lines;
    Changed();
}

TextSettings UILabel::Settings() const {
    TextSettings s = props_;
    s.color = drawingColor();
    s.pivot = pivot();
    s.width = width();
    s.height = height();
    return s;
}

GlyphAtlas& UILabel::atlas() const {
    if (!atlas_) atlas_ = GlyphAtlas::Get(props_.font, props_.fontSize);
    return *atlas_;
}

bool UILabel::Stale() const {
    if (!laid_ || laidVersion_ != layout_.atlas->version()) return true;
    // What comes from the widget changes without telling the label; its own settings and
    // text change only through its setters, so they are compared only after one.
    const TextSettings& s = laidSettings_;
    if (s.width != width() || s.height != height() || s.pivot != pivot() || !(s.color == drawingColor())) return true;
    if (!set_) return false;
    if (text_ != laidText_ || !(Settings() == laidSettings_)) return true;
    set_ = false;
    return false;
}

void UILabel::ProcessText() {
    if (!Stale()) return;
    laidSettings_ = Settings();
    laidText_ = text_;
    set_ = false;
    const uint64_t before = atlas().version();
    layout_ = LayoutText(text_, laidSettings_);
    laidVersion_ = layout_.atlas->version();
    laid_ = true;
    // This text grew the atlas: labels filled earlier this frame refill before they draw.
    if (laidVersion_ != before)
        for (UILabel* l : Labels())
            if (l != this && l->laid_ && l->layout_.atlas == layout_.atlas) l->MarkAsChanged();
    if (layout_.width != width() || layout_.height != height()) {
        SetDimensions(layout_.width, layout_.height);
        // The layout was made for this size already.
        laidSettings_.width = width();
        laidSettings_.height = height();
    }
}

const std::string& UILabel::processedText() {
    ProcessText();
    return layout_.processedText;
}

Vec2 UILabel::printedSize() {
    ProcessText();
    return layout_.printedSize;
}

const TextLayout& UILabel::layout() {
    ProcessText();
    return layout_;
}

std::string UILabel::StripMarkup(std::string_view text) { return widgets::StripMarkup(text); }

std::shared_ptr<engine::Texture> UILabel::mainTexture() const { return atlas().texture(); }

void UILabel::OnFill(UIGeometry& geometry) {
    ProcessText();
    geometry = layout_.geometry;
}

void UILabel::Update() {
    UIWidget::Update();
    // New glyphs go into the atlas before panels fill (in LateUpdate), and a grown atlas
    // refills every label that used it.
    if (Stale()) {
        ProcessText();
        MarkAsChanged();
    }
}

}  // namespace widgets

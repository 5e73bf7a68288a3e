/*
 * Turns typed text and keys into an edited string and mirrors it on a label. While the field is
 * selected, Update passes typed text to Insert, which filters it through ValidateChar, and Edit
 * then stores the result, refreshes the label and runs onChange. Editing works on code points:
 * caret_ indexes text_, and value_ is its UTF-8 copy, so both must change together in Edit. The
 * selection is one reference shared by all inputs, and Select keeps it in step with the camera and
 * the engine's text input. Nothing is drawn until Init has found a label.
 */
#include "widgets/input.hpp"

#include <cmath>

#include "engine/input.hpp"
#include "engine/time.hpp"

namespace widgets {

namespace {

std::u32string Decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        // Counts the bytes that follow the lead byte, which also sets how many of its bits count.
        // For C3 A9, n is 1, the mask is 0x1F and the result is (3 << 6) | 0x29 = 0xE9.
        size_t n = (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : 0;
        char32_t c = char32_t(b & (0x3F >> n));
        // The last following byte must lie inside s, otherwise the loop below would read past the
        // end.
        bool ok = n > 0 && i + n < s.size();
        for (size_t k = 1; ok && k <= n; ++k) {
            unsigned char cb = static_cast<unsigned char>(s[i + k]);
            ok = (cb & 0xC0) == 0x80;
            c = (c << 6) | (cb & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);  // a bad byte stands for one character
            // Only one byte is skipped, so a valid character right after a bad byte is still
            // decoded.
            ++i;
            continue;
        }
        out.push_back(c);
        i += n + 1;
    }
    return out;
}

std::string Encode(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            // The reverse of Decode: 0xE9 gives C3 (0xC0 | 3) and A9 (0x80 | 0x29).
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// These cover ASCII only and do not depend on the locale.
bool IsUpper(char32_t c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char32_t c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
char32_t ToLower(char32_t c) { return IsUpper(c) ? c - 'A' + 'a' : c; }
char32_t ToUpper(char32_t c) { return IsLower(c) ? c - 'a' + 'A' : c; }

// The character to insert at pos of t, or 0 to refuse it.
char32_t ValidateChar(const std::u32string& t, size_t pos, char32_t c, UIInput::Validation v) {
    using V = UIInput::Validation;
    // Zero stands for the start or end of the text, so the rules below need no separate bounds
    // checks.
    const char32_t prev = pos > 0 ? t[pos - 1] : 0;
    const char32_t next = pos < t.size() ? t[pos] : 0;
    const bool leadingMinus = !t.empty() && t[0] == '-';
    switch (v) {
        case V::None: return c;
        case V::Integer:
        case V::Float:
            // Nothing may go in front of an existing minus: 3 typed at the start of "-5" is
            // refused.
            if (IsDigit(c)) return pos == 0 && leadingMinus ? 0 : c;
            if (c == '-') return pos == 0 && !leadingMinus ? c : 0;
            if (c == '.' && v == V::Float) return t.find(U'.') == std::u32string::npos && !(pos == 0 && leadingMinus) ? c : 0;
            return 0;
        case V::Alphanumeric: return IsUpper(c) || IsLower(c) || IsDigit(c) ? c : 0;
        case V::Username: return IsUpper(c) || IsLower(c) || IsDigit(c) ? ToLower(c) : 0;
        case V::Name:
            if (IsUpper(c) || IsLower(c)) {
                // Typing o'NEIL gives O'Neil: the first letter is raised, the one after the
                // apostrophe stays as typed and the rest are lowered.
                if (prev == 0 || prev == ' ') return ToUpper(c);
                return prev == '\'' ? c : ToLower(c);
            }
            // Looks both ways because the caret may be inside the text, where a space before
            // another would make a double one.
            if (c == ' ') return prev != 0 && prev != ' ' && prev != '\'' && next != ' ' && next != '\'' ? c : 0;
            if (c == '\'')
                return prev != 0 && prev != ' ' && prev != '\'' && t.find(U'\'') == std::u32string::npos ? c : 0;
            return c >= 0x80 ? c : 0;  // letters of other scripts have no case to fix
        case V::Filename:
            if (c < 0x20 || c == 0x7F) return 0;
            return std::u32string_view(U"/\\:*?\"<>|").find(c) == std::u32string_view::npos ? c : 0;
        case V::Email:
            if (IsUpper(c) || IsLower(c) || IsDigit(c)) return ToLower(c);
            if (c == '@') return pos > 0 && t.find(U'@') == std::u32string::npos ? c : 0;
            if (c == '.') return pos > 0 && prev != '.' && prev != '@' && next != '.' ? c : 0;
            return c == '_' || c == '-' || c == '+' ? c : 0;
    }
    return 0;
}

constexpr float kBlinkPeriod = 1.0f;  // seconds; the caret shows for the first half

// A solid rectangle in the widget's colour.
class InputCaret : public UIWidget {
public:
    void OnFill(UIGeometry& g) override {
        Rect r = drawingRect();
        Color c = drawingColor();
        g.verts.insert(g.verts.end(), {Vec3(r.x, r.y), Vec3(r.xMax(), r.y), Vec3(r.xMax(), r.yMax()), Vec3(r.x, r.yMax())});
        g.uvs.insert(g.uvs.end(), {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)});
        g.cols.insert(g.cols.end(), {c, c, c, c});
    }
};

// Built on first use and held in one place, so at most one input is selected at a time.
engine::Ref<UIInput>& SelectionRef() {
    static engine::Ref<UIInput> selected;
    return selected;
}

}  // namespace

UIInput* UIInput::selection() { return SelectionRef().get(); }

UIInput::UIInput() = default;
UIInput::~UIInput() = default;

bool UIInput::isSelected() const { return selection() == this; }

std::string UIInput::Validate(std::string_view text, Validation v) {
    if (v == Validation::None) return std::string(text);
    std::u32string t;
    // Each character is judged against what was accepted so far: "1.2.3" as Float becomes "1.23",
    // since the second point is refused.
    for (char32_t c : Decode(text))
        if (char32_t r = ValidateChar(t, t.size(), c, v)) t.push_back(r);
    return Encode(t);
}

void UIInput::Init() {
    if (initialized_) return;
    if (!label) label = GetComponentInChildren<UILabel>();
    UILabel* l = label.get();
    if (!l) return;  // waits for a label
    // Set only once a label exists, so later calls try again, and before UpdateLabel, which does
    // nothing without it.
    initialized_ = true;
    // Must be read before UpdateLabel overwrites the label; a default set earlier by code wins.
    if (!defaultTextSet_) defaultText_ = l->text();
    if (!defaultColorSet_) defaultColor_ = l->color();
    // What players type shows as typed, brackets included.
    l->SetSupportEncoding(false);
    UpdateLabel();
}

const std::string& UIInput::defaultText() {
    Init();
    return defaultText_;
}

void UIInput::SetDefaultText(std::string text) {
    defaultText_ = std::move(text);
    defaultTextSet_ = true;
    UpdateLabel();
}

Color UIInput::defaultColor() {
    Init();
    return defaultColor_;
}

void UIInput::SetDefaultColor(Color c) {
    defaultColor_ = c;
    defaultColorSet_ = true;
    UpdateLabel();
}

bool UIInput::isMultiline() {
    UILabel* l = label.get();
    return l && l->maxLineCount() != 1;
}

void UIInput::SetValue(std::string_view text) {
    Init();
    std::u32string t = Decode(validation == Validation::None ? std::string(text) : Validate(text, validation));
    // Cuts after validation, so refused characters do not use up the limit, and on code points, so
    // no UTF-8 sequence is split.
    if (characterLimit > 0 && t.size() > size_t(characterLimit)) t.resize(size_t(characterLimit));
    size_t end = t.size();
    Edit(std::move(t), end);
}

void UIInput::Edit(std::u32string text, size_t caret) {
    caret_ = std::min(caret, text.size());
    // Restarts the visible half of the blink, so the caret shows right after an edit or a move.
    blink_ = 0;
    bool changed = text != text_;
    if (changed) {
        text_ = std::move(text);
        value_ = Encode(text_);
    }
    UpdateLabel();
    // Caret moves come through here with the same text and stop at this point. It also ends the
    // recursion when a handler sets the value that is already there.
    if (!changed) return;
    // Restored afterwards because a handler may change another input, which sets current for its
    // own callbacks.
    UIInput* before = current;
    current = this;
    EventDelegate::Execute(onChange);
    current = before;
}

void UIInput::Insert(std::u32string_view typed) {
    // Works on a copy and applies it once, so a batch of typed characters runs onChange at most
    // once.
    std::u32string t = text_;
    size_t at = caret_;
    for (char32_t c : typed) {
        if (c == '\n' || c == '\r') {
            if (!isMultiline() || validation != Validation::None) continue;
            c = '\n';
        } else if (c < 0x20 || c == 0x7F) {
            continue;
        }
        // Keeps what fits: with a limit of 5, typing "xyz" after "abc" leaves "abcxy".
        if (characterLimit > 0 && t.size() >= size_t(characterLimit)) break;
        if (char32_t r = ValidateChar(t, at, c, validation)) {
            t.insert(at, 1, r);
            ++at;
        }
    }
    Edit(std::move(t), at);
}

void UIInput::Submit() {
    UIInput* before = current;
    current = this;
    EventDelegate::Execute(onSubmit);
    current = before;
}

void UIInput::HandleKeys() {
    using engine::Input;
    using engine::KeyCode;
    if (Input::GetKeyDown(KeyCode::Backspace) && caret_ > 0) {
        std::u32string t = text_;
        t.erase(caret_ - 1, 1);
        Edit(std::move(t), caret_ - 1);
    }
    // Reads caret_ again, as Backspace may have moved it in the same frame. Delete leaves the
    // caret in place because the following text slides up to it.
    if (Input::GetKeyDown(KeyCode::Delete) && caret_ < text_.size()) {
        std::u32string t = text_;
        t.erase(caret_, 1);
        Edit(std::move(t), caret_);
    }
    size_t to = caret_;
    if (Input::GetKeyDown(KeyCode::Left) && to > 0) --to;
    if (Input::GetKeyDown(KeyCode::Right) && to < text_.size()) ++to;
    if (Input::GetKeyDown(KeyCode::Home)) to = 0;
    if (Input::GetKeyDown(KeyCode::End)) to = text_.size();
    if (to != caret_) Edit(text_, to);
    if (Input::GetKeyDown(KeyCode::Return)) {
        if (isMultiline())
            Insert(U"\n");
        else
            Submit();
    }
}

void UIInput::Select(bool on, bool fromCamera) {
    if (on) {
        if (isSelected() || !isActiveAndEnabled()) return;
        // The camera tells the previous selection itself; code selecting directly must.
        if (UIInput* old = selection()) old->Select(false, true);
        Init();
        // Set before the camera is told, so if that call comes back through OnSelect, the check at
        // the top ends it.
        SelectionRef() = this;
        caret_ = text_.size();
        composition_.clear();
        blink_ = 0;
        engine::Input::StartTextInput();
        UpdateLabel();
        if (!fromCamera && UICamera::selectedObject() != &object()) UICamera::SetSelectedObject(&object());
    } else {
        if (!isSelected()) return;
        // Cleared before UpdateLabel, which then puts the default text back if the value is empty.
        SelectionRef() = nullptr;
        engine::Input::StopTextInput();
        composition_.clear();
        UpdateLabel();
        if (!fromCamera && UICamera::selectedObject() == &object()) UICamera::SetSelectedObject(nullptr);
    }
}

void UIInput::SetSelected(bool selected) { Select(selected, false); }

void UIInput::OnSelect(bool selected) { Select(selected, true); }

void UIInput::OnClick() {
    if (!isActiveAndEnabled()) return Unhandled();
    Select(true, false);
}

void UIInput::Start() { Init(); }

void UIInput::OnDisable() {
    Select(false, false);
    HideCaret();
}

void UIInput::OnDestroy() {
    // The caret hangs below the label, which need not be below this object, so it is destroyed
    // explicitly.
    if (engine::SceneObject* c = caretObject_.get()) engine::SceneObject::Destroy(c);
}

void UIInput::Update() {
    if (!isSelected()) return;
    Init();
    const std::string& typed = engine::Input::inputString();
    // Typed text goes in before the composition is refreshed, so the label is redrawn around the
    // new caret.
    if (!typed.empty()) Insert(Decode(typed));
    const std::string& composing = engine::Input::compositionString();
    if (composing != composition_) {
        composition_ = composing;
        UpdateLabel();
    }
    // While the IME composes, it takes the editing keys itself.
    if (composition_.empty()) HandleKeys();
    blink_ += engine::Time::unscaledDeltaTime();
    if (auto* caretWidget = caretObject_ ? caretObject_->GetComponent<UIWidget>() : nullptr) {
        // With a period of 1, a blink_ of 2.3 leaves 0.3 and shows the caret, while 2.7 leaves 0.7
        // and hides it. Unscaled time keeps it blinking whatever the time scale.
        bool shown = std::fmod(blink_, kBlinkPeriod) < kBlinkPeriod * 0.5f;
        caretWidget->SetAlpha(shown ? caretColor.a : 0.f);
    }
}

void UIInput::UpdateLabel() {
    UILabel* l = label.get();
    if (!l || !initialized_) return;
    bool selected = isSelected();
    if (!selected && text_.empty()) {
        if (l->text() != defaultText_) l->SetText(defaultText_);
        if (l->color() != defaultColor_) l->SetColor(defaultColor_);
        HideCaret();
        return;
    }
    // One star for each code point, so caret_ is a valid index into the masked text too.
    std::u32string shown = inputType == InputType::Password ? std::u32string(text_.size(), U'*') : text_;
    std::string before = Encode(std::u32string_view(shown).substr(0, caret_));
    // The composition is only displayed, between the two halves, and never enters text_ or value_.
    std::string text = before + (selected ? composition_ : std::string()) + Encode(std::u32string_view(shown).substr(caret_));
    if (l->text() != text) l->SetText(std::move(text));
    if (l->color() != activeTextColor) l->SetColor(activeTextColor);
    if (selected)
        PlaceCaret(before.size());
    else
        HideCaret();
}

void UIInput::PlaceCaret(size_t displayByte) {
    UILabel* l = label.get();
    if (!l) return;
    if (!caretObject_) {
        engine::SceneObject* o = engine::SceneObject::Create("Caret", &l->object());
        auto* w = o->AddComponent<InputCaret>();
        w->SetPivot(Pivot::BottomLeft);
        caretObject_ = o;
    }
    engine::SceneObject* o = caretObject_.get();
    auto* w = o->GetComponent<UIWidget>();
    // Asking for the layout brings it up to date with the text that UpdateLabel has just set.
    const TextLayout& lay = l->layout();
    const std::string& shown = l->text();
    displayByte = std::min(displayByte, shown.size());

    // On shaped text the caret stands at the edge of a cluster, on the side its direction
    // reads from.
    const TextCaret at = CaretAt(lay, displayByte);
    const float x = at.x, baseline = at.baseline;
    // Without an atlas the metrics are estimated: size 20 gives 16 and -4. Descent is negative, so
    // adding it moves below the baseline and subtracting it gives the full height.
    float ascent = lay.atlas ? lay.atlas->ascent() : float(l->fontSize()) * 0.8f;
    float descent = lay.atlas ? lay.atlas->descent() : -float(l->fontSize()) * 0.2f;
    o->transform().SetLocalPosition({std::round(x), std::round(baseline + descent * lay.scale), 0});
    w->SetDimensions(2, std::max(2, int(std::lround((ascent - descent) * lay.scale))));
    w->SetDepth(l->depth() + 1);
    Color c = caretColor;
    // Keeps the alpha the blink last set, so a colour refresh does not disturb it.
    c.a = w->alpha();
    w->SetColor(c);
    if (!o->activeSelf()) {
        o->SetActive(true);
        w->SetAlpha(caretColor.a);
    }
}

void UIInput::HideCaret() {
    // Only deactivated, so PlaceCaret can reuse the same object.
    if (engine::SceneObject* o = caretObject_.get()) o->SetActive(false);
}

}  // namespace widgets

/*
 * Asks the player for a text and hands it to the opener together with a code. init_ok prepares the
 * delegate and fills the title, the hint and the starting text; Button_OK closes the popup, joins
 * code and text in m_Ok_return and runs the delegate. The other ways of closing never run it.
 */
#include "ui/popup_text.hpp"

#include "engine/world.hpp"
#include "ui/popup_layout.hpp"
#include "ui/stm.hpp"
#include "widgets/play_tween.hpp"

using engine::SceneObject;
using namespace widgets;

ScriptPopupText::ScriptPopupText() {
    RegisterMethod("Button_OK", [this](const std::vector<std::string>&) { Button_OK(); });
}

void ScriptPopupText::init_ok(engine::Component* _sender, const std::string& _Ok_method, const std::string& _Ok_return,
                              const std::string& _title, const std::string& _text, const std::string& _order,
                              bool _isMultiLine) {
    if (_sender && !_Ok_method.empty()) {
        m_Ok_return = _Ok_return;
        // code_ keeps the bare code, since Button_OK overwrites m_Ok_return with the joined
        // result.
        code_ = _Ok_return;
        engine::Ref<ScriptPopupText> self(this);
        // The delegate gets a function, not the string, so it reads m_Ok_return when it runs and
        // sees the text entered by then. If the popup is gone it yields an empty string.
        eventBtn = ui::ResultDelegate(_sender, _Ok_method, [self] { return self ? self->m_Ok_return : std::string(); });
    }
    SetLabel(m_titleLabel.get(), _title);
    if (auto* input = m_textInput ? m_textInput->GetComponent<UIInput>() : nullptr) {
        // The hint is a displayed text like any other; the player's text is never translated.
        input->SetDefaultText(STM::I().Trans(_order));
        input->SetValue(_text);
    }
    // A limit of 0 means any number of lines.
    if (m_textlabel) m_textlabel->SetMaxLineCount(_isMultiLine ? 0 : 1);
    if (m_bodyFramel) m_bodyFramel->SetHeight(kFrameHeight);
}

void ScriptPopupText::Button_OK() {
    if (!IsReadyTouch()) return;
    // Closing comes first, so the opener's handler runs while this popup is already on its way
    // out. Without a valid delegate, OK does nothing more than close.
    Close();
    if (!eventBtn.isValid()) return;
    auto* input = m_textInput ? m_textInput->GetComponent<UIInput>() : nullptr;
    // Code "name" and text "abc" give "name|abc". The text may contain "|" itself, so a receiver
    // should split at the first one only.
    m_Ok_return = code_ + "|" + (input ? input->value() : std::string());
    eventBtn.Execute();
}

namespace ui {

namespace {

constexpr int kWidth = 600;

SceneObject* BuildText(SceneObject* parent) {
    UIPlayTween* player = nullptr;
    SceneObject* root = layout::Root("PopupText", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupText>();
    SceneObject* body = layout::Shell(root, player, popup);
    UISprite* frame = layout::Frame(body, kWidth, ScriptPopupText::kFrameHeight);
    popup->m_bodyFramel = frame;

    SceneObject* title = layout::Child(body, "Title", {0, 86});
    layout::Label(title, "", 38, layout::kTitleColor, kWidth - 80, 52, 3);
    popup->m_titleLabel = title;

    SceneObject* inputObject = layout::Child(body, "Input", {0, 8});
    layout::Sprite(inputObject, "input", kWidth - 80, 72, 2, true);
    inputObject->AddComponent<UIBoxCollider>();
    SceneObject* textObject = layout::Child(inputObject, "Text");
    auto* label = textObject->AddComponent<UILabel>();
    label->SetFontSize(30);
    label->SetOverflowMethod(UILabel::Overflow::ClampContent);
    label->SetAlignment(UILabel::Alignment::Left);
    // The label is 480 wide inside a field of 520, which leaves 20 on each side.
    label->SetDimensions(kWidth - 120, 52);
    label->SetColor(layout::kTextColor);
    label->SetDepth(3);
    // Player text shows brackets as typed.
    label->SetSupportEncoding(false);
    auto* input = inputObject->AddComponent<UIInput>();
    input->label = label;
    input->activeTextColor = layout::kTextColor;
    input->caretColor = layout::kTextColor;
    input->SetDefaultColor(Color::FromHex(0xA0968AFF));
    popup->m_textInput = inputObject;
    // The label is stored besides the input because init_ok sets the line limit on the label.
    popup->m_textlabel = label;

    SceneObject* ok =
        layout::AnchoredButton(body, &frame->object(), "BtnOk", "button_blue", "확인", -115, 115, 24, 80, popup);
    // Button_OK closes the popup itself and needs the ready state, so no separate "Close" is bound
    // here.
    layout::Bind(ok, popup, "Button_OK");
    popup->m_BtnOk = ok;
    return root;
}

}  // namespace

void RegisterPopupTextTemplate() { engine::Templates::Register("Prefabs/Ui_Popup/PopupText", BuildText); }

}  // namespace ui

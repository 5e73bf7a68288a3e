/*
 * Builds and fills the one-button and two-button question dialogs. A registered template makes the
 * scene tree and stores its title, text and buttons in the popup; the opener then calls init_ok or
 * init_yes_no, which attaches the answers and sets the texts. Those calls also set twoButtons_,
 * which later decides what button the back key presses.
 */
#include "ui/popup_ok.hpp"

#include "engine/world.hpp"
#include "ui/popup_layout.hpp"
#include "widgets/label.hpp"
#include "widgets/play_tween.hpp"

using engine::SceneObject;
using namespace widgets;

ScriptPopupOk::ScriptPopupOk() {
    // Both handlers have empty bodies. Closing goes through the "Close" binding made in BuildOk,
    // and answers through what the init calls attach to the buttons.
    RegisterMethod("Button_OK", [this](const std::vector<std::string>&) { Button_OK(); });
    RegisterMethod("Button_CANCEL", [this](const std::vector<std::string>&) { Button_CANCEL(); });
}

void ScriptPopupOk::init_ok(engine::Component* _sender, const std::string& _Ok_method, const std::string& _Ok_return,
                            const std::string& _title, const std::string& _text) {
    twoButtons_ = false;
    // Without an opener or a method name no result is attached, but the dialog still gets its
    // layout and texts, and OK still closes it.
    if (_sender && !_Ok_method.empty()) {
        // The code goes into the field first, because AddResult is given a pointer to the member
        // and not the text itself.
        m_Ok_return = _Ok_return;
        AddResult(&QuestionPopup::m_Ok_return, _sender, _Ok_method, {m_BtnOk.get(), m_sprite_shadow.get()});
    }
    SingleButtonLayout();
    SetTexts(_title, _text);
}

void ScriptPopupOk::init_ok(engine::Component* _sender, const std::string& _Ok_method, const std::string& _Ok_return,
                            const std::string& _title, const std::string& _text, bool) {
    init_ok(_sender, _Ok_method, _Ok_return, _title, _text);
}

void ScriptPopupOk::init_ok(engine::Component*, EventDelegate _ok_ED, const std::string& _title,
                            const std::string& _text) {
    twoButtons_ = false;
    if (_ok_ED.isValid()) {
        // The delegate is appended, so what is already in the click list, such as a close binding,
        // stays in place. A button without a click list is skipped.
        if (auto* list = ClickList(m_BtnOk.get())) list->push_back(_ok_ED);
        if (auto* list = ClickList(m_sprite_shadow.get())) list->push_back(_ok_ED);
    }
    SingleButtonLayout();
    SetTexts(_title, _text);
}

void ScriptPopupOk::init_yes_no(engine::Component* _sender, const std::string& _Yes_method,
                                const std::string& _Yes_return, const std::string& _No_method,
                                const std::string& _No_return, const std::string& _title, const std::string& _text) {
    twoButtons_ = true;
    BindYesNo(_sender, _Yes_method, _Yes_return, _No_method, _No_return, {m_BtnCancel.get(), m_sprite_shadow.get()});
    SetTexts(_title, _text);
}

// Pressing the real button, not calling Close directly, makes the back key give the same answer as
// a tap on that button.
void ScriptPopupOk::BackAction() { Click(twoButtons_ ? m_BtnCancel.get() : m_BtnOk.get()); }

namespace ui {

namespace {

constexpr int kWidth = 600, kHeight = 380;

// The dialog with a title, a text and one or two buttons along the bottom of the frame.
SceneObject* BuildOk(SceneObject* parent, bool twoButtons) {
    // layout::Root fills this pointer, and layout::Shell needs it, so the root has to be made
    // first.
    UIPlayTween* player = nullptr;
    SceneObject* root = layout::Root(twoButtons ? "PopupYesNo" : "PopupOk", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupOk>();
    SceneObject* body = layout::Shell(root, player, popup);
    UISprite* frame = layout::Frame(body, kWidth, kHeight);

    SceneObject* title = layout::Child(body, "Title", {0, 132});
    // The label starts empty; SetTexts fills it later through m_titleLabel. Its width is 600 - 80
    // = 520, which leaves 40 on each side of the frame.
    layout::Label(title, "", 40, layout::kTitleColor, kWidth - 80, 56, 3);
    popup->m_titleLabel = title;

    SceneObject* text = layout::Child(body, "Text", {0, 22});
    layout::Label(text, "", 30, layout::kTextColor, kWidth - 80, 150, 3)->SetSpacingY(6);
    popup->m_textLabel = text;

    const int bottom = 32, height = 88;
    if (twoButtons) {
        // Cancel runs from -250 to -20 and OK from 20 to 250, so both are 230 wide with a gap of
        // 40 between them. In a frame 600 wide that leaves 50 at each side.
        SceneObject* cancel = layout::AnchoredButton(body, &frame->object(), "BtnCancel", "button_grey", "취소", -250,
                                                     -20, bottom, height, popup);
        layout::Bind(cancel, popup, "Close");
        popup->m_BtnCancel = cancel;
        SceneObject* ok = layout::AnchoredButton(body, &frame->object(), "BtnOk", "button_blue", "확인", 20, 250,
                                                 bottom, height, popup);
        layout::Bind(ok, popup, "Close");
        popup->m_BtnOk = ok;
    } else {
        SceneObject* ok = layout::AnchoredButton(body, &frame->object(), "BtnOk", "button_blue", "확인",
                                                 -ScriptPopupOk::kSingleButtonHalfWidth,
                                                 ScriptPopupOk::kSingleButtonHalfWidth, bottom, height, popup);
        layout::Bind(ok, popup, "Close");
        popup->m_BtnOk = ok;
    }
    return root;
}

}  // namespace

void RegisterPopupOkTemplates() {
    // Both paths share one builder. PopupOk leaves m_BtnCancel empty, so init_yes_no belongs with
    // PopupYesNo, where the back key has a Cancel button to press.
    engine::Templates::Register("Prefabs/Ui_Popup/PopupOk", [](SceneObject* parent) { return BuildOk(parent, false); });
    engine::Templates::Register("Prefabs/Ui_Popup/PopupYesNo",
                                [](SceneObject* parent) { return BuildOk(parent, true); });
}

}  // namespace ui

/*
 * Asks for consent to the terms and the privacy page and reports the player's choice.
 * Init_Callback stores one code for agreeing and one for refusing; Click_Apply or Close_Back
 * copies the chosen one into m_Callback_return and closes, and the result goes out after the
 * close. Update ties the agree button to the two check boxes. The banner is covered from Start
 * until OnDestroy.
 */
#include "ui/popup_policy.hpp"

#include "app/core_links.hpp"
#include "app/g.hpp"
#include "app/settings.hpp"
#include "engine/device.hpp"
#include "engine/world.hpp"
#include "ui/popup_layout.hpp"
#include "widgets/play_tween.hpp"
#include "widgets/button.hpp"
#include "widgets/toggle.hpp"

using engine::SceneObject;
using namespace widgets;

ScriptPopupPolicy::ScriptPopupPolicy() {
    // These names must match the strings that BuildPolicy passes to layout::Bind and ConsentRow,
    // since the buttons find their handlers by name.
    RegisterMethod("Click_Apply", [this](const std::vector<std::string>&) { Click_Apply(); });
    RegisterMethod("Close_Back", [this](const std::vector<std::string>&) { Close_Back(); });
    RegisterMethod("CALL_TERMS_OF_USE", [this](const std::vector<std::string>&) { CALL_TERMS_OF_USE(); });
    RegisterMethod("CALL_PRIVACY", [this](const std::vector<std::string>&) { CALL_PRIVACY(); });
}

void ScriptPopupPolicy::Init_Callback(engine::Component* _sender, const std::string& _Ok_method,
                                      const std::string& _Ok_return, const std::string& _Cancel_return) {
    // Both codes are kept because the answer is not known yet; the base class gets only the
    // receiver and its method.
    m_Callback_return_ok = _Ok_return;
    m_Callback_return_cancel = _Cancel_return;
    InitAfterCloseResult(_sender, _Ok_method);
}

void ScriptPopupPolicy::Start() {
    banner_.Hide();
    FourStatePopup::Start();
    // Until one of the two answers is chosen the code is empty, so neither agreeing nor refusing
    // is assumed.
    m_Callback_return.clear();
}

bool ScriptPopupPolicy::BothChecked() const {
    auto on = [](const engine::Ref<SceneObject>& o) {
        // A missing box, or one without a toggle, counts as unchecked, so the agree button stays
        // hidden.
        auto* t = o ? o->GetComponent<UIToggle>() : nullptr;
        return t && t->value();
    };
    return on(m_toggle_apply1) && on(m_toggle_apply2);
}

void ScriptPopupPolicy::Update() {
    if (m_buttonOk) {
        const bool show = BothChecked();
        // This runs every frame, so the state is compared first and SetActive is called only when
        // it changes.
        if (m_buttonOk->activeSelf() != show) m_buttonOk->SetActive(show);
    }
    FourStatePopup::Update();
}

void ScriptPopupPolicy::Click_Apply() {
    // Taps outside the ready state are dropped, so a second tap during the closing fade cannot
    // replace the code already chosen.
    if (!IsReadyTouch()) return;
    m_Callback_return = m_Callback_return_ok;
    Close();
}

void ScriptPopupPolicy::Close_Back() {
    if (!IsReadyTouch()) return;
    // The code is set before Close, because the result is taken from this field once the popup has
    // closed.
    m_Callback_return = m_Callback_return_cancel;
    Close();
}

namespace {
bool Korean() {
    // currentLanguage is a callable that may be unset, which gives the English pages. The match is
    // exact: "ko" counts as Korean, "ko-KR" would not.
    auto& current = CoreLinks::I().currentLanguage;
    return current && current() == "ko";
}
}  // namespace

void ScriptPopupPolicy::CALL_TERMS_OF_USE() {
    const BuildSettings& s = G::BuildSettings();
    engine::Device::OpenURL(Korean() ? s.LinkUrl_KO_TERMS_OF_USE : s.LinkUrl_EN_TERMS_OF_USE);
}

void ScriptPopupPolicy::CALL_PRIVACY() {
    const BuildSettings& s = G::BuildSettings();
    engine::Device::OpenURL(Korean() ? s.LinkUrl_KO_PRIVACY : s.LinkUrl_EN_PRIVACY);
}

ScriptPopupPolicy::UI_STATE ScriptPopupPolicy::State() const {
    // The states are mapped by name and not cast, because this popup's enum keeps 1 for OPEN_ANI
    // and so has READY_TOUCH at 2.
    switch (m_UI_SATATE) {
        case FourStatePopup::UI_STATE::CREATED: return UI_STATE::CREATED;
        case FourStatePopup::UI_STATE::READY_TOUCH: return UI_STATE::READY_TOUCH;
        case FourStatePopup::UI_STATE::CLOSE_ANI: return UI_STATE::CLOSE_ANI;
        case FourStatePopup::UI_STATE::CLOSED: return UI_STATE::CLOSED;
    }
    return UI_STATE::CREATED;
}

// Restoring here and not in the two answers covers every way the popup can go away, including the
// removal of its parent.
void ScriptPopupPolicy::OnDestroy() { banner_.Restore(); }

namespace ui {

namespace {

constexpr int kWidth = 620, kHeight = 640;

// A consent row: a check box, its caption, and the link that shows the page.
SceneObject* ConsentRow(SceneObject* body, ScriptPopupPolicy* popup, const std::string& name, float y,
                        const std::string& caption, const std::string& linkMethod) {
    SceneObject* row = layout::Child(body, name, {0, y});
    layout::Sprite(row, "panel_white", kWidth - 60, 110, 2, true)->SetColor(Color::FromHex(0xEFE4D0FF));

    // The row is 560 wide, from -280 to 280. The box covers -258 to -202, the caption -190 to 110
    // and the link 135 to 265, so a wider caption would soon run into the link.
    SceneObject* box = layout::Child(row, "Toggle", {-230, 0});
    layout::Sprite(box, "checkbox", 56, 56, 3, false);
    // Only the box has a collider for the toggle; a tap on the caption does not check it.
    box->AddComponent<UIBoxCollider>();
    UISprite* mark = layout::Sprite(layout::Child(box, "Mark"), "checkmark", 56, 56, 4, false);
    auto* toggle = box->AddComponent<UIToggle>();
    toggle->activeSprite = mark;
    toggle->instantTween = true;

    SceneObject* text = layout::Child(row, "Caption", {-40, 0});
    UILabel* label = layout::Label(text, caption, 28, layout::kTextColor, 300, 80, 3);
    label->SetAlignment(UILabel::Alignment::Left);

    // The link works in every state, so it is a plain button, not one of the popup's.
    SceneObject* link = layout::Child(row, "Link", {200, 0});
    layout::Sprite(link, "button_grey", 130, 64, 3, true);
    link->AddComponent<UIBoxCollider>();
    link->AddComponent<UIButton>()->onClick.emplace_back(popup, linkMethod);
    UILabel* linkLabel = layout::Label(layout::Child(link, "Label", {0, 2}), "보기", 26, Color::White(), 110, 44, 5);
    linkLabel->SetEffectStyle(UILabel::Effect::Shadow);
    linkLabel->SetEffectColor(Color(0, 0, 0, 0.35f));
    // The box is returned, not the row, because BothChecked looks for the UIToggle on the very
    // object it is given.
    return box;
}

SceneObject* BuildPolicy(SceneObject* parent) {
    UIPlayTween* player = nullptr;
    SceneObject* root = layout::Root("PopupPolicy", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupPolicy>();
    // This template does not use layout::Shell, which takes the player elsewhere, so the popup is
    // given it directly.
    popup->m_playTween = player;
    // A tap outside the dialog does nothing: refusing takes the refuse button or the back key.
    layout::Backdrop(root, popup);
    SceneObject* body = layout::Body(root);
    layout::Frame(body, kWidth, kHeight);

    layout::Label(layout::Child(body, "Title", {0, 262}), "약관 동의", 40, layout::kTitleColor, kWidth - 80, 56, 3);
    layout::Label(layout::Child(body, "Text", {0, 178}), "게임을 시작하려면 아래 약관에 모두 동의해 주세요.", 28,
                  layout::kTextColor, kWidth - 80, 80, 3);

    popup->m_toggle_apply1 = ConsentRow(body, popup, "Terms", 60, "이용약관에 동의합니다", "CALL_TERMS_OF_USE");
    popup->m_toggle_apply2 = ConsentRow(body, popup, "Privacy", -70, "개인정보 수집 및 이용에 동의합니다", "CALL_PRIVACY");

    SceneObject* refuse = layout::Button(body, "BtnRefuse", "button_grey", "거부", {-140, -240}, 230, 88, popup);
    layout::Bind(refuse, popup, "Close_Back");
    SceneObject* agree = layout::Button(body, "BtnOk", "button_blue", "동의", {140, -240}, 230, 88, popup);
    layout::Bind(agree, popup, "Click_Apply");
    // Hidden from the start, so the button cannot appear before the first Update has looked at the
    // boxes.
    agree->SetActive(false);
    popup->m_buttonOk = agree;
    return root;
}

}  // namespace

void RegisterPopupPolicyTemplate() { engine::Templates::Register("Prefabs/Ui_Popup/PopupPolicy", BuildPolicy); }

}  // namespace ui

/*
 * Runs a popup from its opening fade to its destruction and carries the answer back to whoever
 * opened it. Update makes the popup ready once the backdrop's fade has stopped. Close, accepted
 * only then, plays the tweens backwards, and Closed destroys the object when the backdrop is
 * almost transparent. Answers travel as click delegates or as the single after-close delegate, and
 * both read the popup's string field when they fire, not when they are bound.
 */
#include "ui/popup_base.hpp"

#include "engine/log.hpp"
#include "ui/stm.hpp"
#include "widgets/label.hpp"
#include "widgets/play_tween.hpp"
#include "widgets/sprite.hpp"
#include "widgets/tween.hpp"

namespace ui {

void UIPopupButton::OnClick() {
    // A disabled or hidden button reports the click as unhandled, while a click refused by the
    // gate is dropped silently.
    if (!isEnabled() || !object().activeInHierarchy()) return Unhandled();
    if (gate && !gate()) return;
    UIButton::OnClick();
}

widgets::EventDelegate ResultDelegate(engine::Component* opener, const std::string& method,
                                      std::function<std::string()> value) {
    engine::Ref<engine::Component> target(opener);
    return widgets::EventDelegate([target, method, value = std::move(value)] {
        if (!target) return;
        // The inner delegate is built at firing time because its argument has to be the value as
        // it stands now.
        widgets::EventDelegate(target.get(), method, {value()}).Execute();
    });
}

FourStatePopup::FourStatePopup() {
    // Registered by name, since the tweens and buttons of the template call these through
    // delegates that hold only a method name.
    RegisterMethod("Close", [this](const std::vector<std::string>&) { Close(); });
    RegisterMethod("Closed", [this](const std::vector<std::string>&) { Closed(); });
}

void FourStatePopup::Start() { m_UI_SATATE = UI_STATE::CREATED; }

void FourStatePopup::Update() {
    if (m_UI_SATATE == UI_STATE::CREATED) {
        auto* fade = m_sprite_shadow ? m_sprite_shadow->GetComponent<widgets::TweenAlpha>() : nullptr;
        // A missing backdrop or tween counts as a finished fade. The return below delays the back
        // key until a later frame.
        if (!fade || !fade->enabled()) m_UI_SATATE = UI_STATE::READY_TOUCH;
        return;
    }
    if (m_UI_SATATE == UI_STATE::READY_TOUCH && STM::I().Is_PRESS_BACK(this)) BackAction();
}

void FourStatePopup::InitAfterCloseResult(engine::Component* opener, const std::string& method) {
    // Cleared first, so a call without an opener or method also drops a delegate made by an
    // earlier call.
    m_Callback_Btn = {};
    if (!opener || method.empty()) return;
    engine::Ref<FourStatePopup> self(this);
    m_Callback_Btn = ResultDelegate(opener, method, [self] { return self ? self->m_Callback_return : std::string(); });
    m_Callback_Btn.oneShot = true;
}

void FourStatePopup::Close() {
    // The first Close wins: during the opening fade or after closing has begun, further calls do
    // nothing.
    if (m_UI_SATATE != UI_STATE::READY_TOUCH) return;
    m_UI_SATATE = UI_STATE::CLOSE_ANI;
    auto* fade = m_sprite_shadow ? m_sprite_shadow->GetComponent<widgets::TweenAlpha>() : nullptr;
    // Waiting needs both parts: the player that starts the tween and the fade whose end reports.
    const bool waits = m_playTween && fade;
    // The backdrop's fade-out is the closing tween: its end calls Closed, then reports.
    if (waits && m_Callback_Btn.isValid()) fade->onFinished.push_back(m_Callback_Btn);
    // Played only after the delegate is attached, so even a fade that ends at once finds it in the
    // list.
    if (m_playTween) m_playTween->Play(false);
    engine::Log::Info(CloseLogLine());
    if (waits) return;
    // Without a fade there is nothing to wait for.
    Closed();
    if (m_Callback_Btn.isValid()) m_Callback_Btn.Execute();
}

void FourStatePopup::Closed() {
    auto* shadow = m_sprite_shadow ? m_sprite_shadow->GetComponent<widgets::UIWidget>() : nullptr;
    // The end of the opening fade can lead here too. The backdrop is then still visible, so the
    // popup stays.
    if (shadow && shadow->alpha() >= 0.1f) return;
    // Keeps a second finishing tween from destroying the object twice.
    if (m_UI_SATATE == UI_STATE::CLOSED) return;
    m_UI_SATATE = UI_STATE::CLOSED;
    engine::SceneObject::Destroy(&object());
}

std::function<bool()> FourStatePopup::Gate() {
    engine::Ref<FourStatePopup> self(this);
    return [self] { return self && self->IsReadyTouch(); };
}

void FourStatePopup::Click(engine::SceneObject* button) {
    if (!button) return;
    // Goes through the virtual OnClick, so a UIPopupButton still asks its gate.
    if (auto* b = button->GetComponent<widgets::UIButton>()) b->OnClick();
}

std::vector<widgets::EventDelegate>* FourStatePopup::ClickList(engine::SceneObject* o) {
    if (!o) return nullptr;
    auto* b = o->GetComponent<widgets::UIButton>();
    return b ? &b->onClick : nullptr;
}

void FourStatePopup::SetLabel(engine::SceneObject* o, const std::string& text) {
    if (!o) return;
    if (auto* l = o->GetComponent<widgets::UILabel>()) l->SetText(text);
}

void QuestionPopup::AddResult(std::string QuestionPopup::*field, engine::Component* opener, const std::string& method,
                              std::initializer_list<engine::SceneObject*> buttons) {
    engine::Ref<QuestionPopup> self(this);
    auto value = [self, field] { return self ? self.get()->*field : std::string(); };
    for (auto* o : buttons)
        if (auto* list = ClickList(o)) list->push_back(ResultDelegate(opener, method, value));
}

void QuestionPopup::BindYesNo(engine::Component* opener, const std::string& yesMethod, const std::string& yesReturn,
                              const std::string& noMethod, const std::string& noReturn,
                              std::initializer_list<engine::SceneObject*> noButtons) {
    // Without a yes method the no answer is not bound either, even if a no method was given.
    if (!opener || yesMethod.empty()) return;
    m_Ok_return = yesReturn;
    m_Cancel_return = noReturn;
    AddResult(&QuestionPopup::m_Ok_return, opener, yesMethod, {m_BtnOk.get()});
    if (!noMethod.empty()) AddResult(&QuestionPopup::m_Cancel_return, opener, noMethod, noButtons);
}

void QuestionPopup::SingleButtonLayout() {
    auto* w = m_BtnOk ? m_BtnOk->GetComponent<widgets::UIWidget>() : nullptr;
    if (!w) return;
    w->leftAnchor.absolute = -kSingleButtonHalfWidth;
    w->rightAnchor.absolute = kSingleButtonHalfWidth;
    w->UpdateAnchors();
}

void QuestionPopup::SetTexts(const std::string& title, const std::string& text) {
    SetLabel(m_titleLabel.get(), title);
    SetLabel(m_textLabel.get(), text);
}

void ListQuestionPopup::Start() {
    FourStatePopup::Start();
    // The row template waits, hidden, for the more-games list.
    if (m_item_rowObj) m_item_rowObj->SetActive(false);
}

void ListQuestionPopup::BindAnswers(engine::Component* opener, const std::string& yesMethod,
                                    const std::string& yesReturn, const std::string& noMethod,
                                    const std::string& noReturn, const std::string& title, const std::string& text) {
    BindYesNo(opener, yesMethod, yesReturn, noMethod, noReturn,
              {m_BtnCancel.get(), m_BtnClose.get(), m_sprite_shadow.get()});
    SetTexts(title, text);
}

}  // namespace ui

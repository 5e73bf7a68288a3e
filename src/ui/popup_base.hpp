#pragma once
// What the popups share: the four-state life cycle (the opening fade of the shaded backdrop,
// touches only while ready, the closing tween, self-destruction once the backdrop has faded
// out), buttons whose clicks the popup admits, result delegates that read the popup's result
// field when they fire, and the one result a popup may report after it has faded out.
#include <functional>
#include <initializer_list>
#include <string>

#include "engine/object.hpp"
#include "widgets/button.hpp"
#include "widgets/events.hpp"
#include "widgets/sprite.hpp"

namespace widgets {
class UILabel;
class UIPlayTween;
}  // namespace widgets

namespace ui {

// A button whose click runs only when its gate admits it. The gate is asked once, before any
// of the click's delegates run, so a click that closes the popup still delivers its result and
// a second click in the same or a later frame delivers nothing.
class UIPopupButton : public widgets::UIButton {
public:
    std::function<bool()> gate;
    void OnClick() override;
};

// The result delegate of the protocol: when it fires it calls opener.method with the current
// value of the popup's field (read through value), so a popup may change the field first. Nothing
// happens once the opener has gone.
widgets::EventDelegate ResultDelegate(engine::Component* opener, const std::string& method,
                                      std::function<std::string()> value);

// Base of the dialogs with the states CREATED 0, READY_TOUCH 1, CLOSE_ANI 2, CLOSED 3. The
// template sets the backdrop, the tween player and the bindings: the backdrop's alpha tween ends
// with Closed, every button that ends the dialog calls Close.
class FourStatePopup : public engine::Component, public widgets::DelegateTarget {
public:
    enum class UI_STATE { CREATED = 0, READY_TOUCH = 1, CLOSE_ANI = 2, CLOSED = 3 };

    UI_STATE m_UI_SATATE = UI_STATE::CREATED;
    // The shaded backdrop: an atlas sprite with the opening fade (TweenAlpha) and a click trigger.
    engine::Ref<engine::SceneObject> m_sprite_shadow;
    // Plays the popup's tweens; backwards when closing.
    engine::Ref<widgets::UIPlayTween> m_playTween;
    // The result reported after closing: m_Callback_Btn, made by InitAfterCloseResult, reads
    // m_Callback_return when it fires, once the closing tween has ended.
    std::string m_Callback_return;
    widgets::EventDelegate m_Callback_Btn;

    FourStatePopup();

    bool IsReadyTouch() const { return m_UI_SATATE == UI_STATE::READY_TOUCH; }
    // READY_TOUCH only: CLOSE_ANI, the tweens backwards (m_Callback_Btn, when made, attached
    // to the end of the backdrop's fade), the close line.
    void Close();
    // Called when a tween ends: destroys the popup once the backdrop is nearly transparent.
    void Closed();
    // The gate for this popup's buttons.
    std::function<bool()> Gate();

    void Start() override;
    void Update() override;

protected:
    // With an opener and a method: m_Callback_Btn calls opener.method with m_Callback_return
    // after the popup has faded out. Without them the popup reports nothing.
    void InitAfterCloseResult(engine::Component* opener, const std::string& method);
    virtual const char* CloseLogLine() const = 0;
    // The back key in READY_TOUCH.
    virtual void BackAction() = 0;
    // Clicks a button as a tap would.
    static void Click(engine::SceneObject* button);
    // The click list of the button (or backdrop trigger) on the object, or null.
    static std::vector<widgets::EventDelegate>* ClickList(engine::SceneObject* o);
    static void SetLabel(engine::SceneObject* o, const std::string& text);
};

// The dialogs that ask: a title, a text, OK with its yes code and Cancel with its no code.
class QuestionPopup : public FourStatePopup {
public:
    static constexpr int kSingleButtonHalfWidth = 115;

    engine::Ref<engine::SceneObject> m_titleLabel;
    engine::Ref<engine::SceneObject> m_textLabel;
    engine::Ref<engine::SceneObject> m_BtnOk;
    std::string m_Ok_return;
    engine::Ref<engine::SceneObject> m_BtnCancel;
    std::string m_Cancel_return;

protected:
    // Adds to each button's click list a result delegate reporting the current value of field.
    void AddResult(std::string QuestionPopup::*field, engine::Component* opener, const std::string& method,
                   std::initializer_list<engine::SceneObject*> buttons);
    // With an opener and a yes method: OK reports the yes code and, given a no method, each of
    // noButtons the no code. Both codes are kept, for the delegates read them when they fire.
    void BindYesNo(engine::Component* opener, const std::string& yesMethod, const std::string& yesReturn,
                   const std::string& noMethod, const std::string& noReturn,
                   std::initializer_list<engine::SceneObject*> noButtons);
    void SetTexts(const std::string& title, const std::string& text);
    // OK alone in the middle of the frame's foot (anchor offsets -115 and +115).
    void SingleButtonLayout();
};

// The quit and pause questions: a frame, a close button and the more-games list. Cancel, the
// close button and the backdrop all report the no code.
class ListQuestionPopup : public QuestionPopup {
public:
    engine::Ref<widgets::UISprite> m_frame;
    engine::Ref<engine::SceneObject> m_BtnClose;
    engine::Ref<engine::SceneObject> m_item_panel;
    engine::Ref<engine::SceneObject> m_item_table;
    engine::Ref<engine::SceneObject> m_item_rowObj;

    void Start() override;

protected:
    void BindAnswers(engine::Component* opener, const std::string& yesMethod, const std::string& yesReturn,
                     const std::string& noMethod, const std::string& noReturn, const std::string& title,
                     const std::string& text);
};

}  // namespace ui

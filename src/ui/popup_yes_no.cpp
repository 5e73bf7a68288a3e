/*
 * Sets up a two-button dialog, either as a message with OK alone or as a question. The click
 * results are attached first, then the OK-only forms hide Cancel and change the layout, and the
 * texts are written last.
 */
#include "ui/popup_yes_no.hpp"

void ScriptPopupYesNo::init_ok(engine::Component* _sender, const std::string& _Ok_method, const std::string& _Ok_return,
                               const std::string& _title, const std::string& _text) {
    // Without a sender or a method name no result is bound; the dialog still takes its texts and
    // layout.
    if (_sender && !_Ok_method.empty()) {
        m_Ok_return = _Ok_return;
        AddResult(&QuestionPopup::m_Ok_return, _sender, _Ok_method, {m_BtnOk.get(), m_sprite_shadow.get()});
    }
    if (m_BtnCancel) m_BtnCancel->SetActive(false);
    SingleButtonLayout();
    SetTexts(_title, _text);
}

void ScriptPopupYesNo::init_ok(engine::Component*, widgets::EventDelegate _ok_ED, const std::string& _title,
                               const std::string& _text) {
    // The delegate is appended, so entries already in either click list still run.
    if (_ok_ED.isValid())
        for (auto* o : {m_BtnOk.get(), m_sprite_shadow.get()})
            if (auto* list = ClickList(o)) list->push_back(_ok_ED);
    if (m_BtnCancel) m_BtnCancel->SetActive(false);
    SingleButtonLayout();
    SetTexts(_title, _text);
}

void ScriptPopupYesNo::init_yes_no(engine::Component* _sender, const std::string& _Yes_method,
                                   const std::string& _Yes_return, const std::string& _No_method,
                                   const std::string& _No_return, const std::string& _title, const std::string& _text) {
    BindYesNo(_sender, _Yes_method, _Yes_return, _No_method, _No_return, {m_BtnCancel.get(), m_sprite_shadow.get()});
    SetTexts(_title, _text);
}

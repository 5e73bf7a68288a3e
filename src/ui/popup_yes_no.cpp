#include "ui/popup_yes_no.hpp"

void ScriptPopupYesNo::SetTexts(const std::string& title, const std::string& text) {
    SetLabel(m_titleLabel.get(), title);
    SetLabel(m_textLabel.get(), text);
}

void ScriptPopupYesNo::init_ok(engine::Component* _sender, const std::string& _Ok_method, const std::string& _Ok_return,
                               const std::string& _title, const std::string& _text) {
    if (_sender && !_Ok_method.empty()) {
        m_Ok_return = _Ok_return;
        engine::Ref<ScriptPopupYesNo> self(this);
        auto value = [self] { return self ? self->m_Ok_return : std::string(); };
        for (auto* o : {m_BtnOk.get(), m_sprite_shadow.get()})
            if (auto* list = ClickList(o)) list->push_back(ui::ResultDelegate(_sender, _Ok_method, value));
    }
    if (m_BtnCancel) m_BtnCancel->SetActive(false);
    SetTexts(_title, _text);
}

void ScriptPopupYesNo::init_ok(engine::Component*, widgets::EventDelegate _ok_ED, const std::string& _title,
                               const std::string& _text) {
    if (_ok_ED.isValid())
        for (auto* o : {m_BtnOk.get(), m_sprite_shadow.get()})
            if (auto* list = ClickList(o)) list->push_back(_ok_ED);
    if (m_BtnCancel) m_BtnCancel->SetActive(false);
    SetTexts(_title, _text);
}

void ScriptPopupYesNo::init_yes_no(engine::Component* _sender, const std::string& _Yes_method,
                                   const std::string& _Yes_return, const std::string& _No_method,
                                   const std::string& _No_return, const std::string& _title, const std::string& _text) {
    if (_sender && !_Yes_method.empty()) {
        engine::Ref<ScriptPopupYesNo> self(this);
        m_Ok_return = _Yes_return;
        auto yes = [self] { return self ? self->m_Ok_return : std::string(); };
        if (auto* list = ClickList(m_BtnOk.get())) list->push_back(ui::ResultDelegate(_sender, _Yes_method, yes));
        if (!_No_method.empty()) {
            m_Cancel_return = _No_return;
            auto no = [self] { return self ? self->m_Cancel_return : std::string(); };
            for (auto* o : {m_BtnCancel.get(), m_sprite_shadow.get()})
                if (auto* list = ClickList(o)) list->push_back(ui::ResultDelegate(_sender, _No_method, no));
        }
    }
    SetTexts(_title, _text);
}

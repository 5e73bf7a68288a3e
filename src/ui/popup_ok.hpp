#pragma once
// ScriptPopupOk: the one-button dialog (template "PopupOk") and the two-button dialog (template
// "PopupYesNo"). A button that reports calls the opener's method with its result code and
// closes the dialog; the backdrop reports like Cancel (or like OK in the one-button form).
#include <string>

#include "ui/popup_base.hpp"

class ScriptPopupOk : public ui::QuestionPopup {
public:

    ScriptPopupOk();

    // One centred OK button; with an opener and a method, OK and the backdrop report _Ok_return.
    void init_ok(engine::Component* _sender, const std::string& _Ok_method, const std::string& _Ok_return,
                 const std::string& _title, const std::string& _text);
    void init_ok(engine::Component* _sender, const std::string& _Ok_method, const std::string& _Ok_return,
                 const std::string& _title, const std::string& _text, bool _isSuccess);
    // The delegate (when valid) runs on OK and on the backdrop.
    void init_ok(engine::Component* _sender, widgets::EventDelegate _ok_ED, const std::string& _title,
                 const std::string& _text);
    // OK reports the yes code; Cancel and the backdrop the no code when a no method is given.
    void init_yes_no(engine::Component* _sender, const std::string& _Yes_method, const std::string& _Yes_return,
                     const std::string& _No_method, const std::string& _No_return, const std::string& _title,
                     const std::string& _text);

    void Button_OK() {}
    void Button_CANCEL() {}

protected:
    const char* CloseLogLine() const override { return "확인팝업 닫기 요청"; }
    // One button: OK. Two buttons: Cancel, so that the back key never confirms.
    void BackAction() override;

private:
    bool twoButtons_ = false;
};

namespace ui {
void RegisterPopupOkTemplates();
}

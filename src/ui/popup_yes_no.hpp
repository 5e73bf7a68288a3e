#pragma once
// ScriptPopupYesNo: the older two-button dialog, for a two-button template that carries it (the
// factory's dialogs use ScriptPopupOk). The back key closes it without a result.
#include <string>

#include "ui/popup_base.hpp"

class ScriptPopupYesNo : public ui::QuestionPopup {
public:

    // OK alone: Cancel is hidden; OK and the backdrop report _Ok_return.
    void init_ok(engine::Component* _sender, const std::string& _Ok_method, const std::string& _Ok_return,
                 const std::string& _title, const std::string& _text);
    void init_ok(engine::Component* _sender, widgets::EventDelegate _ok_ED, const std::string& _title,
                 const std::string& _text);
    // OK reports the yes code; Cancel and the backdrop the no code when a no method is given.
    void init_yes_no(engine::Component* _sender, const std::string& _Yes_method, const std::string& _Yes_return,
                     const std::string& _No_method, const std::string& _No_return, const std::string& _title,
                     const std::string& _text);

protected:
    const char* CloseLogLine() const override { return "확인팝업 닫기 요청"; }
    void BackAction() override { Close(); }

private:
};

#pragma once
// ScriptPopupPause: the pause question, templates "PopupPause" and "PopupPause_hasMain". OK
// reports the yes code; Cancel, the close button, the backdrop and the back key the no code.
// The more-games list of the template is filled by the more-games work.
#include <string>

#include "ui/popup_base.hpp"

class ScriptPopupPause : public ui::ListQuestionPopup {
public:
    enum class POPUP_TYPE { EXIT = 0, OTHERS = 1 };

    POPUP_TYPE m_popup_type = POPUP_TYPE::EXIT;

    static constexpr int kOthersExtraHeight = 400;

    void init_yes_no(engine::Component* _sender, const std::string& _Yes_method, const std::string& _Yes_return,
                     const std::string& _No_method, const std::string& _No_return, const std::string& _title,
                     const std::string& _text, POPUP_TYPE _view_type);

protected:
    const char* CloseLogLine() const override { return "일시정지팝업 닫기 요청"; }
    void BackAction() override { Click(m_BtnCancel.get()); }
};

namespace ui {
void RegisterPopupPauseTemplates();
}

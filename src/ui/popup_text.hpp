#pragma once
// ScriptPopupText: the text-input dialog (template "PopupText"). OK reports the code, "|" and
// the entered text; the backdrop and the back key close it without a result.
#include <string>

#include "ui/popup_base.hpp"
#include "widgets/input.hpp"
#include "widgets/sprite.hpp"

class ScriptPopupText : public ui::FourStatePopup {
public:
    engine::Ref<widgets::UISprite> m_bodyFramel;
    engine::Ref<engine::SceneObject> m_titleLabel;
    engine::Ref<engine::SceneObject> m_textInput;
    engine::Ref<widgets::UILabel> m_textlabel;
    engine::Ref<engine::SceneObject> m_BtnOk;
    std::string m_Ok_return;
    widgets::EventDelegate eventBtn;

    static constexpr int kFrameHeight = 280;

    ScriptPopupText();

    // _text is the input's starting value, _order its hint while empty.
    void init_ok(engine::Component* _sender, const std::string& _Ok_method, const std::string& _Ok_return,
                 const std::string& _title, const std::string& _text, const std::string& _order, bool _isMultiLine);
    // READY_TOUCH only: closes and reports the code + "|" + the input's text.
    void Button_OK();

protected:
    const char* CloseLogLine() const override { return "텍스트팝업 닫기 요청"; }
    void BackAction() override { Close(); }

private:
    std::string code_;
};

namespace ui {
void RegisterPopupTextTemplate();
}

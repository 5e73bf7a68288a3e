#pragma once
// ScriptPopupExit: the quit question (EXIT) or the recommended-games window (OTHERS), template
// "PopupExit". OK reports the yes code; Cancel, the close button, the backdrop and the back key
// the no code. The more-games lists of the template are filled by the more-games work.
#include <string>

#include "ui/banner_cover.hpp"
#include "ui/popup_base.hpp"

class ScriptPopupExit : public ui::ListQuestionPopup {
public:
    enum class POPUP_TYPE { EXIT = 0, OTHERS = 1 };

    engine::Ref<engine::SceneObject> m_3_item_panel;
    engine::Ref<engine::SceneObject> m_3_item_table;
    engine::Ref<engine::SceneObject> m_3_item_rowObj;
    engine::Ref<engine::SceneObject> m_3_item_scroll;
    POPUP_TYPE m_popup_type = POPUP_TYPE::EXIT;

    void init_yes_no(engine::Component* _sender, const std::string& _Yes_method, const std::string& _Yes_return,
                     const std::string& _No_method, const std::string& _No_return, const std::string& _title,
                     const std::string& _text, POPUP_TYPE _view_type);

    void Start() override;
    void OnDestroy() override;

protected:
    const char* CloseLogLine() const override { return "종료팝업 닫기 요청"; }
    // Presses the close button, which may be invisible but is still there.
    void BackAction() override { Click(m_BtnClose.get()); }

private:
    void ShowClose(bool show);
    ui::BannerCover banner_;
};

namespace ui {
void RegisterPopupExitTemplate();
}

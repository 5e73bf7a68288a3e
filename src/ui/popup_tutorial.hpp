#pragma once
// ScriptPopupTutorial: the paged tutorial (template "PopupTutorial"), opened by the options.
// Its pages are the animations of the player on "ui/tutorial.spb"; OK goes to the next page and
// closes on the last, the previous arrow goes back, the back key closes. A result, when asked
// for, reaches the opener once the popup has faded out.
#include <string>

#include "net/msg_event.hpp"
#include "ui/popup_base.hpp"

class AF_SPRITE_ANI;

class ScriptPopupTutorial : public ui::FourStatePopup, public MSG_Event {
public:
    engine::Ref<engine::SceneObject> m_buttonOk;
    engine::Ref<engine::SceneObject> m_buttonR;
    engine::Ref<engine::SceneObject> m_buttonL;
    engine::Ref<engine::SceneObject> m_page_info;
    engine::Ref<AF_SPRITE_ANI> m_info_ani;
    int m_pageNow = 0;
    int m_pageMax = 1;

    ScriptPopupTutorial();

    // _start_page counts from 0; it is kept to the pages when the popup starts.
    void Init_Callback(engine::Component* _sender, const std::string& _Ok_method, const std::string& _Ok_return,
                       int _start_page);

    void Button_OK();
    void Button_BACK();

    void Event(MSG_TYPE, MSG_paser*) override {}
    void Start() override;

protected:
    const char* CloseLogLine() const override { return "튜토리얼 닫기 요청"; }
    void BackAction() override { Close(); }

private:
    void ShowPage();
};

namespace ui {
void RegisterPopupTutorialTemplate();
}

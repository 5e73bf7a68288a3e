#pragma once
// ScriptPopupPolicy: the terms-and-privacy consent (template "PopupPolicy"), opened by the logo
// scene and the main menu. The agree button shows only while both consent boxes are checked;
// agreeing reports the agree code, the refuse button and the back key the refuse code, each once
// the popup has faded out. The two link buttons open the terms and privacy pages (Korean or
// English) in the browser at any time. The banner is hidden while it is open. It never passes
// through OPEN_ANI, so it runs on the four-state life cycle; State() gives its own numbering.
#include <string>

#include "net/msg_event.hpp"
#include "ui/banner_cover.hpp"
#include "ui/popup_base.hpp"

class ScriptPopupPolicy : public ui::FourStatePopup, public MSG_Event {
public:
    enum class UI_STATE { CREATED = 0, OPEN_ANI = 1, READY_TOUCH = 2, CLOSE_ANI = 3, CLOSED = 4 };

    engine::Ref<engine::SceneObject> m_toggle_apply1;  // terms of use
    engine::Ref<engine::SceneObject> m_toggle_apply2;  // privacy
    engine::Ref<engine::SceneObject> m_buttonOk;
    std::string m_Callback_return_ok;
    std::string m_Callback_return_cancel;

    ScriptPopupPolicy();

    void Init_Callback(engine::Component* _sender, const std::string& _Ok_method, const std::string& _Ok_return,
                       const std::string& _Cancel_return);

    void Click_Apply();
    void Close_Back();
    void CALL_TERMS_OF_USE();
    void CALL_PRIVACY();

    UI_STATE State() const;
    void Event(MSG_TYPE, MSG_paser*) override {}

    void Start() override;
    void Update() override;
    void OnDestroy() override;

protected:
    const char* CloseLogLine() const override { return "약관동의 닫기 요청"; }
    void BackAction() override { Close_Back(); }

private:
    bool BothChecked() const;
    ui::BannerCover banner_;
};

namespace ui {
void RegisterPopupPolicyTemplate();
}

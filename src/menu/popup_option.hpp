#pragma once
// ScriptPopupOption: the main menu's settings ("Prefabs/Ui_Popup/PopupOption"): music, effects
// and push switches, the version, the language and flag pickers and the tutorial, a prepared
// support mail, and the link of the game account to Facebook.
#include <memory>
#include <string>

#include "engine/task.hpp"
#include "net/msg_event.hpp"
#include "ui/popup_base.hpp"

namespace widgets {
class UILabel;
class UISprite;
}  // namespace widgets

class ScriptPopupOption : public ui::FourStatePopup, public MSG_Event {
public:
    static constexpr const char* kTemplate = "Prefabs/Ui_Popup/PopupOption";

    engine::Ref<widgets::UILabel> m_Label_title;
    engine::Ref<widgets::UILabel> m_Label_version;
    engine::Ref<engine::SceneObject> m_group_BGM;
    engine::Ref<engine::SceneObject> m_group_SFX;
    engine::Ref<engine::SceneObject> m_group_NOTI;
    std::string m_PopupTutorial = "Prefabs/Ui_Popup/PopupTutorial";
    std::string m_PopupLanguage = "Prefabs/Ui_Popup/PopupLanguage";
    std::string m_PopupFlag = "Prefabs/Ui_Popup/PopupFlag";
    engine::Ref<widgets::UISprite> m_Flag;

    ScriptPopupOption();

    void Start() override;
    void Update() override;

    void Button_BGM();
    void Button_FX();
    void Button_NOTI();
    void Button_Language() { Make_Popup(m_PopupLanguage); }
    void Button_Flag() { Make_Popup(m_PopupFlag); }
    void Button_Tutorial() { Make_Popup(m_PopupTutorial); }
    void Button_Support();
    void Button_Social();
    void ResetState();
    engine::SceneObject* Make_Popup(const std::string& templatePath);
    void CallBack(const std::string& result);
    void Event(MSG_TYPE, MSG_paser*) override {}

    // The URL escape of the text (UTF-8 percent-encoding), a space as "%20", never "+".
    static std::string EscapeURL(const std::string& text);
    // The support mail's link for this device and player.
    static std::string SupportMailLink();
    // An id the link and the switch accept: digits only.
    static bool IsFacebookId(const std::string& id);

protected:
    const char* CloseLogLine() const override { return "옵션팝업 닫기 요청"; }
    void BackAction() override { Close(); }

private:
    engine::Task Check_Social();
    void SwitchAccount(const std::string& type, const std::string& id);
};

namespace menu {
void RegisterPopupOptionTemplate();
}

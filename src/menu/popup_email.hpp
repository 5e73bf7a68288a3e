#pragma once
// ScriptPopupEmail: the e-mail news subscription (template "PopupEmail"). The player types an
// address and ticks the consent box; the popup checks the address, records it on the server as
// the pending address ("pre_e_mail") and, once the player confirms, has the server send the
// verification mail whose button leads to the verification gateway. A player with a verified
// or a pending address is told so. Main thread only; each server call waits in a task of the
// popup with its own sender token.
//
// The link's hash is Net_ST.GetHash of the address: anyone can compute it, so it proves
// nothing about who asked; the gateway must not take it as proof of the address's owner.
#include <string>

#include "engine/task.hpp"
#include "net/msg_event.hpp"
#include "ui/popup_base.hpp"

// The e-mail values of our build (Json/EmailSettings.json): placeholders until a person puts
// real ones there.
struct EmailSettings {
    std::string gateway, productCode, productName, brand, icon, consentKo, consentEn;
    static EmailSettings Load();
};

class ScriptPopupEmail : public ui::FourStatePopup, public MSG_Event {
public:
    engine::Ref<engine::SceneObject> m_buttonOk;
    engine::Ref<engine::SceneObject> m_toggle_apply;
    engine::Ref<engine::SceneObject> m_textbox_email_id;

    ScriptPopupEmail();

    void Click_Ok();
    void CALL_PRIVACY();
    engine::Task Call_Email();
    engine::Task Write_Email(std::string address);
    engine::Task Call_MailAdmin(std::string address);
    void CallBack(const std::string& result);
    void Event(MSG_TYPE type, MSG_paser* cursor) override;

    // The verification link and the mail body, as sent.
    static std::string UserId();
    static std::string VerificationLink(const EmailSettings& s, const std::string& address);
    static std::string MailTitle(const EmailSettings& s);
    static std::string MailBody(const EmailSettings& s, const std::string& link);
    // The consent page the link opens (the Korean one in Korean).
    static std::string ConsentAddress(const EmailSettings& s);

    void Start() override;
    void Update() override;

protected:
    const char* CloseLogLine() const override { return "이메일 닫기 요청"; }
    // No answer moves a popup on its way out.
    bool Closing() const { return m_UI_SATATE == UI_STATE::CLOSE_ANI || m_UI_SATATE == UI_STATE::CLOSED; }
    void BackAction() override { Close(); }
};

namespace menu {
std::string UrlEncode(const std::string& text);
std::string HtmlEscape(const std::string& text);
void RegisterPopupEmailTemplate();
}  // namespace menu

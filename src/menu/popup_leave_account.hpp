#pragma once
// ScriptPopupLeaveAccount: deletes the player's game account (template "PopupLeaveAccount").
// The player may type a parting message, sent with the request; when the server confirms, the
// local store is wiped and the program starts over at the logo scene with a new guest account.
// Main thread only.
#include <string>

#include "net/msg_event.hpp"
#include "ui/popup_base.hpp"

class ScriptPopupLeaveAccount : public ui::FourStatePopup, public MSG_Event {
public:
    // The specified states. OPEN_ANI is never entered; CALL_KILLME is READY_TOUCH of the base
    // with the request flag set, in which neither the back key nor the close button acts.
    enum class STATE { CREATED = 0, OPEN_ANI = 1, READY_TOUCH = 2, CALL_KILLME = 3, CLOSE_ANI = 4, CLOSED = 5 };
    STATE State() const;

    engine::Ref<engine::SceneObject> m_textbox_testament;

    ScriptPopupLeaveAccount();

    // The delete button; works in any state but the closing ones.
    void Click_LeaveAccount();
    void Event(MSG_TYPE type, MSG_paser* parser) override;
    void CallBack(const std::string& code);

protected:
    const char* CloseLogLine() const override { return "계정탈퇴 닫기 요청"; }
    void BackAction() override { GuardedClose(); }

private:
    void GuardedClose();
    bool callKillMe_ = false;
};

namespace menu {
void RegisterPopupLeaveAccountTemplate();
}

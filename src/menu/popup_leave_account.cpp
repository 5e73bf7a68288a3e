/*
 * Sends the request to delete the account together with the typed message, and acts on the reply.
 * A press sets callKillMe_, which blocks closing until a reply or an error reaches Event and
 * clears it. After an "ok", Event resets the account data at once but keeps the flag, and the
 * confirmation box leads through CallBack to the final close and MoveCi. The builder at the end
 * assembles the popup and ties its button to the registered click method.
 */
#include "menu/popup_leave_account.hpp"

#include "engine/log.hpp"
#include "engine/world.hpp"
#include "menu/community_layout.hpp"
#include "menu/popup_coupon.hpp"
#include "net/msg_paser.hpp"
#include "net/net_st.hpp"
#include "ui/popup_layout.hpp"
#include "ui/stm.hpp"
#include "widgets/play_tween.hpp"

using engine::SceneObject;
using namespace widgets;

namespace {
constexpr const char* kReset = "ok_프로그램리셋";
}

ScriptPopupLeaveAccount::ScriptPopupLeaveAccount() {
    RegisterMethod("Click_LeaveAccount", [this](const std::vector<std::string>&) { Click_LeaveAccount(); });
    // The guarded version takes the name "Close", so a button bound to that name is also refused
    // while a request is out.
    RegisterMethod("Close", [this](const std::vector<std::string>&) { GuardedClose(); });
    RegisterMethod("CallBack", [this](const std::vector<std::string>& p) { CallBack(p.empty() ? "" : p[0]); });
}

// Derived on each call, not stored: the flag counts only in READY_TOUCH, so a popup that is
// closing reports CLOSE_ANI even if the flag is still set.
ScriptPopupLeaveAccount::STATE ScriptPopupLeaveAccount::State() const {
    switch (m_UI_SATATE) {
        case UI_STATE::CREATED: return STATE::CREATED;
        case UI_STATE::READY_TOUCH: return callKillMe_ ? STATE::CALL_KILLME : STATE::READY_TOUCH;
        case UI_STATE::CLOSE_ANI: return STATE::CLOSE_ANI;
        case UI_STATE::CLOSED: return STATE::CLOSED;
    }
    return STATE::CREATED;
}

// Closing during a request would make Event drop the reply, and an account deleted on the server
// would keep its local data.
void ScriptPopupLeaveAccount::GuardedClose() {
    if (callKillMe_) return;
    Close();
}

void ScriptPopupLeaveAccount::Click_LeaveAccount() {
    if (m_UI_SATATE == UI_STATE::CLOSE_ANI || m_UI_SATATE == UI_STATE::CLOSED) return;
    const std::string testament = menu::InputText(m_textbox_testament.get());
    // Checked before the flag is set, so a refused text leaves the popup free to close.
    if (!net::CanQuote(testament)) return menu::RefuseUnsendable(this, &object().transform());
    Net_ST::I().KILL_ME(this, Net_ST::CPC(testament));
    // State() reports CALL_KILLME only from READY_TOUCH, so a press while still CREATED has to
    // move the state too.
    m_UI_SATATE = UI_STATE::READY_TOUCH;
    callKillMe_ = true;
}

void ScriptPopupLeaveAccount::Event(MSG_TYPE type, MSG_paser* parser) {
    if (m_UI_SATATE == UI_STATE::CLOSE_ANI || m_UI_SATATE == UI_STATE::CLOSED) return;
    if (type == MSG_TYPE::KILL_ME && parser) {
        if (parser->NextToken() == "ok") {
            Net_ST::I().ACCOUNT_Init();
            STM::I().PopupOk(this, &object().transform(), "탈퇴 완료", "게임 초기화면으로 이동합니다.", "CallBack", kReset);
            return;
        }
        // Refused: say so and let the player try again or leave; the menu under it stays usable.
        callKillMe_ = false;
        STM::I().PopupOk(this, &object().transform(), "탈퇴 실패", "계정 탈퇴를 하지 못했습니다.\n잠시뒤 재시도 해주세요", "",
                         "");
        return;
    }
    // The transport's reports while the request is out leave it out.
    if (menu::IsSocketReport(type)) return;
    // Any other message ends the wait, so the popup can be closed again.
    STM::I().Default_Event(this, &object().transform(), type, parser);
    callKillMe_ = false;
    m_UI_SATATE = UI_STATE::READY_TOUCH;
}

void ScriptPopupLeaveAccount::CallBack(const std::string& code) {
    engine::Log::Info("CallBack: " + code);
    if (code != kReset) return;
    callKillMe_ = false;
    Close();
    STM::I().MoveCi();
}

namespace menu {

namespace {

namespace ul = ui::layout;
constexpr int kWidth = 620, kHeight = 520;

SceneObject* BuildLeaveAccount(SceneObject* parent) {
    UIPlayTween* player = nullptr;
    SceneObject* root = ul::Root("PopupLeaveAccount", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupLeaveAccount>();
    SceneObject* body = layout::TitledBody(root, player, popup, "계정 탈퇴", kWidth, kHeight);
    SceneObject* warn = ul::Child(body, "Text", {0, 110});
    ul::Label(warn, "탈퇴하면 모든 게임 기록이 지워지며 되돌릴 수 없습니다.", 28, ul::kTextColor, kWidth - 80, 90, 3)
        ->SetSpacingY(6);
    popup->m_textbox_testament =
        layout::TextBox(body, "Input", {0, -10}, kWidth - 80, 72, STM::I().Trans("남기실 말씀"), 100);
    SceneObject* leave = ul::Button(body, "BtnLeave", "button_red", "탈퇴하기", {0, -160}, 260, 84, popup);
    // Pressed again in any state: a refused request may be tried once more.
    leave->GetComponent<ui::UIPopupButton>()->gate = nullptr;
    ul::Bind(leave, popup, "Click_LeaveAccount");
    return root;
}

}  // namespace

void RegisterPopupLeaveAccountTemplate() {
    engine::Templates::Register("Prefabs/Ui_Popup/PopupLeaveAccount", BuildLeaveAccount);
}

}  // namespace menu

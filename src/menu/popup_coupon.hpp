#pragma once
// ScriptPopupCoupon: redeems a coupon serial typed by the player (template "PopupCoupon"). The
// server's verdict shows in a dialog; a redeemed coupon's reward arrives in the mailbox, so the
// popup changes nothing locally. Main thread only.
#include <string>

#include "net/msg_event.hpp"
#include "ui/popup_base.hpp"

class ScriptPopupCoupon : public ui::FourStatePopup, public MSG_Event {
public:
    engine::Ref<engine::SceneObject> m_textbox_coupon_id;

    ScriptPopupCoupon();

    // The redeem button; works in any state, again while a request is pending.
    void Click_UseCoupon();
    void Event(MSG_TYPE type, MSG_paser* parser) override;
    void CallBack(const std::string& code);

protected:
    const char* CloseLogLine() const override { return "쿠폰 닫기 요청"; }
    void BackAction() override { Close(); }
};

namespace menu {
// The dialog of a text that the protocol cannot carry (a NUL, or quoting that would not read
// back): nothing is sent.
void RefuseUnsendable(engine::Component* sender, engine::Transform* parent);
// The text of the input on the object ("" without one).
std::string InputText(engine::SceneObject* o);
void RegisterPopupCouponTemplate();
}  // namespace menu

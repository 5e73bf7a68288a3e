/*
 * Sends a typed coupon serial to the server and turns the verdict that comes back into a dialog.
 * The button's method reads the text box, checks that the protocol can carry the text and makes
 * the call with the popup as sender; the reply lands in Event, whose first token picks the
 * wording. Both ends do nothing while the popup is closing or closed. The two helpers near the
 * end, one reading an input and one refusing unsendable text, also serve the e-mail popup.
 */
#include "menu/popup_coupon.hpp"

#include "engine/log.hpp"
#include "engine/world.hpp"
#include "menu/community_layout.hpp"
#include "net/msg_paser.hpp"
#include "net/net_st.hpp"
#include "ui/popup_layout.hpp"
#include "ui/stm.hpp"
#include "widgets/input.hpp"
#include "widgets/play_tween.hpp"

using engine::SceneObject;
using namespace widgets;

namespace {
constexpr const char* kFailTitle = "쿠폰등록 실패";
}

ScriptPopupCoupon::ScriptPopupCoupon() {
    RegisterMethod("Click_UseCoupon", [this](const std::vector<std::string>&) { Click_UseCoupon(); });
}

void ScriptPopupCoupon::Click_UseCoupon() {
    // The button has no gate, so a tap during the closing animation still gets here and has to be
    // stopped by this test.
    if (m_UI_SATATE == UI_STATE::CLOSE_ANI || m_UI_SATATE == UI_STATE::CLOSED) return;
    const std::string serial = menu::InputText(m_textbox_coupon_id.get());
    // The raw text is tested before CPC prepares it for the call, so a refused serial leaves
    // nothing half sent.
    if (!net::CanQuote(serial)) return menu::RefuseUnsendable(this, &object().transform());
    Net_ST::I().Call_UseCoupon(this, Net_ST::CPC(serial));
}

void ScriptPopupCoupon::Event(MSG_TYPE type, MSG_paser* parser) {
    if (m_UI_SATATE == UI_STATE::CLOSE_ANI || m_UI_SATATE == UI_STATE::CLOSED) return;
    // A coupon reply without a parser has no verdict to read, so it goes to the shared handler
    // like a foreign message type.
    if (type != MSG_TYPE::COUPON || !parser) {
        STM::I().Default_Event(this, &object().transform(), type, parser);
        m_UI_SATATE = UI_STATE::READY_TOUCH;
        return;
    }
    engine::Log::Info("[쿠폰]:" + parser->GetText());
    const std::string verdict = parser->NextToken();
    // Failure is the default title; only the success branch replaces it.
    std::string title = kFailTitle, text;
    if (verdict == "fake") {
        text = "쿠폰 번호가 올바르지 않습니다.";
    } else if (verdict == "dateover") {
        text = "쿠폰의 유효기간이 만료되었습니다.";
    } else if (verdict == "used") {
        text = "이미 사용된 쿠폰입니다";
    } else if (verdict == "already_pre") {
        // The coupon's name is the server's; only the sentence around it is translated.
        text = STM::I().Trans("다른 [") + parser->NextToken() + STM::I().Trans("] 사전예약쿠폰을 이미 사용하셨습니다.");
    } else if (verdict == "already_etc") {
        text = "같은 종류의 쿠폰을 이미 사용하셨습니다.";
    } else if (verdict == "success") {
        title = "쿠폰등록 성공";
        text = "쿠폰이 정상 등록 되었습니다.\n메일함을 확인하세요";
    } else {
        // A verdict outside the list opens no dialog.
        return;
    }
    STM::I().PopupOk(this, &object().transform(), title, text, "", "");
}

void ScriptPopupCoupon::CallBack(const std::string& code) { engine::Log::Info("CallBack: " + code); }

namespace menu {

void RefuseUnsendable(engine::Component* sender, engine::Transform* parent) {
    STM::I().PopupOk(sender, parent, "입력 오류", "보낼 수 없는 문자가 들어 있습니다.", "", "");
}

std::string InputText(SceneObject* o) {
    auto* input = o ? o->GetComponent<UIInput>() : nullptr;
    return input ? input->value() : std::string();
}

namespace {

namespace ul = ui::layout;
constexpr int kWidth = 600, kHeight = 380;

SceneObject* BuildCoupon(SceneObject* parent) {
    UIPlayTween* player = nullptr;
    SceneObject* root = ul::Root("PopupCoupon", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupCoupon>();
    SceneObject* body = layout::TitledBody(root, player, popup, "쿠폰 입력", kWidth, kHeight);
    popup->m_textbox_coupon_id = layout::TextBox(body, "Input", {0, 10}, kWidth - 80, 72, STM::I().Trans("쿠폰 번호"), 40);
    SceneObject* use = ul::Button(body, "BtnUse", "button_blue", "쿠폰 사용", {0, -118}, 260, 84, popup);
    // The redeem button answers in every state, as the server's verdict may come at any time.
    use->GetComponent<ui::UIPopupButton>()->gate = nullptr;
    // The name must match the one registered in the constructor.
    ul::Bind(use, popup, "Click_UseCoupon");
    return root;
}

}  // namespace

void RegisterPopupCouponTemplate() { engine::Templates::Register("Prefabs/Ui_Popup/PopupCoupon", BuildCoupon); }

}  // namespace menu

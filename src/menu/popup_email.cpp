/*
 * Runs the e-mail subscription as a chain of coroutines joined by dialogs. Start asks the server
 * for the verified and the pending address; the OK button checks the typed one and stores it as
 * pending; the dialog that confirms this carries the address back to CallBack, which starts the
 * mail and then the popup closes. Each of the three calls makes its own token and result object,
 * so its reply comes back to the waiting task and not to Event. The settings file supplies the
 * gateway, names and consent pages, and the template is built at the end.
 */
#include "menu/popup_email.hpp"

#include <nlohmann/json.hpp>

#include "engine/device.hpp"
#include "engine/log.hpp"
#include "engine/resources.hpp"
#include "engine/strings.hpp"
#include "engine/world.hpp"
#include "menu/community_layout.hpp"
#include "menu/email_address.hpp"
#include "menu/popup_coupon.hpp"
#include "net/msg_paser.hpp"
#include "net/net_st.hpp"
#include "net/script_net.hpp"
#include "ui/popup_layout.hpp"
#include "ui/stm.hpp"
#include "widgets/play_tween.hpp"
#include "widgets/toggle.hpp"

using engine::SceneObject;
using namespace widgets;

namespace {
// Both codes travel through a dialog and return to CallBack, which cuts its input at the first
// '|', so a code must not contain one.
constexpr const char* kCloseCode = "ok_창닫기";
constexpr const char* kSendCode = "ok_이메일_발송_시작";
constexpr const char* kTitle = "이메일 등록 불가";

using QueueObj = Net_ST::QueueObj;

void LogError(const std::string& task, const QueueObj& r) {
    engine::Log::Error("네트워크 에러 " + task + ": " + ToString(r.m_netType) + "[" + r.m_msg_send + "]");
}
}  // namespace

// Reads the file anew on each call. A missing file or one that is not a JSON object is logged and
// gives settings with every field empty, so callers get a usable object either way.
EmailSettings EmailSettings::Load() {
    EmailSettings s;
    const auto text = engine::Resources::LoadText("Json/EmailSettings.json");
    if (!text) {
        engine::Log::Error("EmailSettings : Json/EmailSettings.json is missing");
        return s;
    }
    // The last argument turns exceptions off: malformed text gives a discarded value, which the
    // is_object test below rejects.
    const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) {
        engine::Log::Error("EmailSettings : Json/EmailSettings.json is not a JSON object");
        return s;
    }
    // A key that is absent or holds something other than a string, such as a number, reads as
    // empty.
    auto get = [&](const char* key) { return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : ""; };
    s.gateway = get("gateway");
    s.productCode = get("productCode");
    s.productName = get("productName");
    s.brand = get("brand");
    s.icon = get("icon");
    s.consentKo = get("consentKo");
    s.consentEn = get("consentEn");
    return s;
}

ScriptPopupEmail::ScriptPopupEmail() {
    RegisterMethod("Click_Ok", [this](const std::vector<std::string>&) { Click_Ok(); });
    RegisterMethod("CALL_PRIVACY", [this](const std::vector<std::string>&) { CALL_PRIVACY(); });
    // Dialogs reach CallBack by this name. A call without arguments becomes an empty result, which
    // CallBack ignores.
    RegisterMethod("CallBack", [this](const std::vector<std::string>& p) { CallBack(p.empty() ? "" : p[0]); });
}

void ScriptPopupEmail::Start() {
    FourStatePopup::Start();
    StartTask(Call_Email());
}

void ScriptPopupEmail::Update() {
    // The consent box is polled each frame, so the OK button shows only while it is ticked and
    // stays hidden if there is no toggle.
    auto* toggle = m_toggle_apply ? m_toggle_apply->GetComponent<UIToggle>() : nullptr;
    if (m_buttonOk) m_buttonOk->SetActive(toggle && toggle->value());
    FourStatePopup::Update();
}

engine::Task ScriptPopupEmail::Call_Email() {
    Net_ST& net = Net_ST::I();
    if (!net.IsConnect()) co_return;
    // The same token goes to the call and to the wait below; that is how this reply is told apart
    // from those of the other tasks.
    auto token = std::make_shared<ScriptNet>();
    auto result = std::make_shared<QueueObj>();
    net.Call_PrivateValGet(EventRef(token), "e_mail|pre_e_mail");
    co_await net.Receive_Coroutine(EventRef(token), result);
    // The popup may have begun to close during the wait, so this test comes before anything
    // touches the screen.
    if (Closing()) co_return;
    // A reply of another type counts as a failure too, since the tokens below are only meaningful
    // for a VALUE_GET.
    if (result->IsError != QueueObj::ERR_TYPE::NONE || result->m_netType != MSG_TYPE::VALUE_GET) {
        LogError("Call_Email", *result);
        STM::I().Default_Event(this, &object().transform(), result->m_netType, result->m_msg_receive.get());
        co_return;
    }
    // The values come in the order the keys were asked for: "e_mail" first, then "pre_e_mail". A
    // verified address wins when both are set.
    const std::string verified = result->m_msg_receive->NextToken();
    const std::string pending = result->m_msg_receive->NextToken();
    if (!verified.empty()) {
        STM::I().PopupOk(this, &object().transform(), kTitle, "이미 이메일 구독중입니다.", "CallBack", kCloseCode);
    } else if (!pending.empty()) {
        STM::I().PopupOk(this, &object().transform(), kTitle, "이메일 인증 대기중입니다.\r\n이메일 수신함을 확인해주세요",
                         "CallBack", kCloseCode);
    }
}

void ScriptPopupEmail::Click_Ok() {
    const std::string typed = menu::InputText(m_textbox_email_id.get());
    if (!net::CanQuote(typed)) return menu::RefuseUnsendable(this, &object().transform());
    const std::string address = Net_ST::CPC(typed);
    // The check runs on the CPC result because that exact string is what gets stored, mailed to
    // and hashed.
    if (menu::IsEmailAddress(address)) {
        StartTask(Write_Email(address));
        return;
    }
    STM::I().PopupOk(this, &object().transform(), "이메일 오류", "존재하지않는 이메일 입니다.", "", "");
}

void ScriptPopupEmail::CALL_PRIVACY() {
    const std::string page = ConsentAddress(EmailSettings::Load());
    if (page.rfind("http://", 0) == 0 || page.rfind("https://", 0) == 0) {
        engine::Device::OpenURL(page);
    } else {
        engine::Device::OpenURL("file://" + engine::Paths::AssetsDir() + "/" + page);
    }
}

std::string ScriptPopupEmail::ConsentAddress(const EmailSettings& s) {
    // Every language other than "ko" gets the English page.
    return Net_ST::I().m_LANG == "ko" ? s.consentKo : s.consentEn;
}

// The address is taken by value: the coroutine outlives the call that started it, and a reference
// to the caller's string would dangle after the first wait.
engine::Task ScriptPopupEmail::Write_Email(std::string address) {
    Net_ST& net = Net_ST::I();
    if (!net.IsConnect()) co_return;
    auto token = std::make_shared<ScriptNet>();
    auto result = std::make_shared<QueueObj>();
    net.Call_PrivateValSet(EventRef(token), "pre_e_mail", address);
    co_await net.Receive_Coroutine(EventRef(token), result);
    if (Closing()) co_return;
    if (result->IsError != QueueObj::ERR_TYPE::NONE) {
        LogError("Write_Email", *result);
        STM::I().Default_Event(this, &object().transform(), result->m_netType, result->m_msg_receive.get());
        co_return;
    }
    const std::string reply = result->m_msg_receive ? result->m_msg_receive->GetText() : "";
    if (result->m_msg_receive && result->m_msg_receive->NextToken() == "ok") {
        // The address is already stored on the server here. It rides behind the code as
        // "code|address", so CallBack can start the mail without reading the text box again.
        STM::I().PopupOk(this, &object().transform(), "이메일 등록", "등록용 메일을 발송합니다.", "CallBack",
                         std::string(kSendCode) + "|" + address);
        co_return;
    }
    engine::Log::Error("이메일 등록 실패 Call_Email: " + ToString(result->m_netType) + "[" + result->m_msg_send + " , " +
                       reply + "]");
}

// With type "T" and id "42" the result is "T_42". If either one is empty, the login id is used
// instead.
std::string ScriptPopupEmail::UserId() {
    Net_ST& net = Net_ST::I();
    const std::string type = net.LOADTEXT("SOCIAL_TYPE", ""), id = net.LOADTEXT("SOCIAL_ID", "");
    if (!type.empty() && !id.empty()) return type + "_" + id;
    return net.LOADTEXT("LOGIN_UID", "");
}

std::string ScriptPopupEmail::VerificationLink(const EmailSettings& s, const std::string& address) {
    using menu::UrlEncode;
    // The path is appended directly, so the configured gateway has to end with a slash. The hash
    // is a printed number and needs no escaping; the other three values do.
    return s.gateway + "graph/regist.aspx?type=mail&uId=" + UrlEncode(UserId()) +
           "&hash=" + std::to_string(Net_ST::GetHash(address)) + "&lang=" + UrlEncode(Net_ST::I().m_LANG) +
           "&title=" + UrlEncode(s.productCode);
}

std::string ScriptPopupEmail::MailTitle(const EmailSettings& s) { return "[" + s.productName + "] - 이메일 인증"; }

std::string ScriptPopupEmail::MailBody(const EmailSettings& s, const std::string& link) {
    using menu::HtmlEscape;
    // The div is left open, as the mail template of the gateway expects.
    return "<div style=\"text-align:center\">" + HtmlEscape(s.brand) + " <br>[이메일 구독 신청]<br><img src=\"" +
           HtmlEscape(s.icon) + "\" width=\"180\" height=\"180\"><br><br>아래 버튼을 눌러 이메일 인증을 완료하세요<br><a href=\"" +
           HtmlEscape(link) + "\"><button>e-mail authentication</button></a>";
}

engine::Task ScriptPopupEmail::Call_MailAdmin(std::string address) {
    Net_ST& net = Net_ST::I();
    const EmailSettings settings = EmailSettings::Load();
    auto token = std::make_shared<ScriptNet>();
    auto result = std::make_shared<QueueObj>();
    net.Call_MailAdmin(EventRef(token), MailTitle(settings), MailBody(settings, VerificationLink(settings, address)),
                       address);
    co_await net.Receive_Coroutine(EventRef(token), result);
    // There is no Closing test after this wait: the pending address must be cleared, or the
    // consent logged, even if the popup is already on its way out.
    if (result->IsError != QueueObj::ERR_TYPE::NONE) {
        LogError("Write_Email", *result);
        // The popup closes below: the error dialog stands under its parent.
        STM::I().Default_Event(this, object().transform().parent(), result->m_netType, result->m_msg_receive.get());
        // No mail went out: the pending address goes again, so the player can try once more.
        net.Call_PrivateValSet(nullptr, "pre_e_mail", "");
    } else {
        net.Call_LogAdd(this, "이메일 수집 동의", 1);
    }
    Close();
}

void ScriptPopupEmail::CallBack(const std::string& result) {
    engine::Log::Info("CallBack: " + result);
    if (result.empty()) return;
    // Without a bar, find gives npos and substr returns the whole text as the code.
    const size_t bar = result.find('|');
    const std::string code = result.substr(0, bar);
    if (code == kCloseCode) return Close();
    if (code == kSendCode) {
        const std::string rest = bar == std::string::npos ? "" : result.substr(bar + 1);
        // The second cut drops anything after a further bar: "code|abc|x" yields "abc".
        StartTask(Call_MailAdmin(rest.substr(0, rest.find('|'))));
    }
}

void ScriptPopupEmail::Event(MSG_TYPE type, MSG_paser* cursor) {
    STM::I().Default_Event(this, &object().transform(), type, cursor);
}

namespace menu {

std::string UrlEncode(const std::string& text) { return engine::PercentEscape(text); }

// Works in one pass, so the '&' of a replacement is not escaped again: "a<b&c" becomes
// "a&lt;b&amp;c". Bytes of multi-byte UTF-8 characters match no case and pass through unchanged.
std::string HtmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

namespace {

namespace ul = ui::layout;
constexpr int kWidth = 620, kHeight = 520;

SceneObject* BuildEmail(SceneObject* parent) {
    UIPlayTween* player = nullptr;
    SceneObject* root = ul::Root("PopupEmail", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupEmail>();
    SceneObject* body = layout::TitledBody(root, player, popup, "이메일 구독", kWidth, kHeight);
    SceneObject* text = ul::Child(body, "Text", {0, 120});
    ul::Label(text, "소식을 받아 볼 이메일 주소를 입력하세요", 28, ul::kTextColor, kWidth - 80, 60, 3);
    popup->m_textbox_email_id = layout::TextBox(body, "Input", {0, 40}, kWidth - 80, 72, STM::I().Trans("이메일 주소"), 80);

    SceneObject* box = ul::Child(body, "ToggleApply", {-kWidth / 2 + 70, -50});
    ul::Sprite(box, "checkbox", 48, 48, 3, false);
    box->AddComponent<UIBoxCollider>();
    SceneObject* mark = ul::Child(box, "Checkmark");
    auto* markSprite = ul::Sprite(mark, "checkmark", 44, 44, 4, false);
    markSprite->SetColor(Color::FromHex(0x2EB85CFF));
    auto* toggle = box->AddComponent<UIToggle>();
    // The toggle shows and hides the mark sprite, while the box sprite beneath it stays.
    toggle->activeSprite = markSprite;
    toggle->instantTween = true;
    popup->m_toggle_apply = box;
    SceneObject* consent = ul::Child(body, "LabelApply", {10, -50});
    ul::Label(consent, "마케팅 정보 수신에 동의합니다", 26, ul::kTextColor, 400, 44, 3)
        ->SetAlignment(UILabel::Alignment::Left);
    SceneObject* link = ul::Child(body, "LinkPrivacy", {kWidth / 2 - 80, -50});
    ul::Label(link, "내용 보기", 24, Color::FromHex(0x3A86FFFF), 110, 40, 3);
    link->AddComponent<UIBoxCollider>();
    link->AddComponent<UIButton>()->onClick.emplace_back(popup, "CALL_PRIVACY");

    SceneObject* ok = ul::Button(body, "BtnOk", "button_blue", "확인", {0, -kHeight / 2 + 70}, 240, 84, popup);
    ul::Bind(ok, popup, "Click_Ok");
    // Update switches this object on and off with the consent box.
    popup->m_buttonOk = ok;
    return root;
}

}  // namespace

void RegisterPopupEmailTemplate() { engine::Templates::Register("Prefabs/Ui_Popup/PopupEmail", BuildEmail); }

}  // namespace menu

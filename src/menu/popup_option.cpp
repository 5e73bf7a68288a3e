/*
 * Drives the settings popup: it toggles options kept in STD, opens pickers as child popups,
 * prepares a support mail and ties the game account to Facebook. BuildOption creates the widgets
 * and binds buttons by method name, and the constructor registers the handlers under those names,
 * so the two must agree. Linking runs as a task: Check_Social signs in, asks the server, then
 * saves the account or asks the player whether to switch. That answer comes back through CallBack
 * as one bar-separated string; SwitchAccount checks it and starts SwitchTo, which ends by loading
 * another scene.
 */
#include "menu/popup_option.hpp"

#include <cctype>

#include "app/g.hpp"
#include "app/platform_manager.hpp"
#include "app/settings.hpp"
#include "app/std.hpp"
#include "engine/device.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/world.hpp"
#include "menu/menu_layout.hpp"
#include "menu/popup_pickers.hpp"
#include "net/net_socket.hpp"
#include "net/net_st.hpp"
#include "net/script_net.hpp"
#include "ui/popup_layout.hpp"
#include "ui/stm.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/play_tween.hpp"
#include "widgets/sprite.hpp"

using engine::SceneObject;
using namespace widgets;

namespace {

// CallBack compares the text before the first bar with this constant and the next, so neither may
// contain a bar.
constexpr const char* kLinkFailed = "ok_소셜_연동실패";
constexpr const char* kSwitch = "ok_소셜로_재그인";
// The same text goes to the server, into SOCIAL_TYPE and through the check in SwitchAccount, so a
// change here also affects accounts already saved.
constexpr const char* kType = "facebook";

// The two children are found by the names Switch gives them. A missing group or child is skipped,
// so a partly built row does no harm.
void ShowSwitch(SceneObject* group, bool on) {
    if (!group) return;
    if (engine::Transform* t = group->transform().Find("On")) t->object().SetActive(on);
    if (engine::Transform* t = group->transform().Find("Off")) t->object().SetActive(!on);
}

// The id of the signed-in Facebook session, or empty when there is none.
std::string SessionId() {
    PlatformManager& pm = G::Platform();
    return pm.IsAuth(ServiceType::Facebook) ? pm.GetId(ServiceType::Facebook) : "";
}

// Leaving an account: its player values still waiting for their upload go first (when
// connected), then the saved account is wiped and the logo scene logs in on the linked one.
engine::Task SwitchTo(engine::Ref<ScriptPopupOption> popup, std::string type, std::string id) {
    // The type and id are taken by value because the coroutine goes on after the call that started
    // it has returned.
    Net_ST& net = Net_ST::I();
    co_await net.OFF_Load(nullptr, nullptr, true);
    net.ACCOUNT_Init();
    // The popup may have closed during the upload wait, so the reference is tested here, after it,
    // and a new ScriptNet takes its place as receiver.
    net.Call_Logout(popup ? EventRef(popup.get()) : EventRef(std::make_shared<ScriptNet>()));
    {
        // Written after ACCOUNT_Init so that the wipe does not take the new values, and in one
        // transaction so that type and id stay a pair. The block ends it before the scene loads.
        engine::Prefs::Transaction transaction;
        net.SAVETEXT("SOCIAL_TYPE", type);
        net.SAVETEXT("SOCIAL_ID", id);
    }
    engine::Scenes::LoadScene("CiScene");
}

}  // namespace

ScriptPopupOption::ScriptPopupOption() {
    RegisterMethod("Button_BGM", [this](const std::vector<std::string>&) { Button_BGM(); });
    RegisterMethod("Button_FX", [this](const std::vector<std::string>&) { Button_FX(); });
    RegisterMethod("Button_NOTI", [this](const std::vector<std::string>&) { Button_NOTI(); });
    RegisterMethod("Button_Language", [this](const std::vector<std::string>&) { Button_Language(); });
    RegisterMethod("Button_Flag", [this](const std::vector<std::string>&) { Button_Flag(); });
    RegisterMethod("Button_Tutorial", [this](const std::vector<std::string>&) { Button_Tutorial(); });
    RegisterMethod("Button_Support", [this](const std::vector<std::string>&) { Button_Support(); });
    RegisterMethod("Button_Social", [this](const std::vector<std::string>&) { Button_Social(); });
    // Dialogs reach this one by name and hand over their answer as the first parameter. Without a
    // parameter the text is empty, which matches neither branch of CallBack.
    RegisterMethod("CallBack", [this](const std::vector<std::string>& p) { CallBack(p.empty() ? "" : p[0]); });
}

void ScriptPopupOption::Start() {
    FourStatePopup::Start();
    ResetState();
    const BuildSettings& s = G::BuildSettings();
    // Any platform other than iPhone, the editor included, shows the Google number. With client 12
    // and server 15 the label reads "Ver.12 (sv.15)".
    const int client =
        engine::Device::platform() == engine::RuntimePlatform::IPhonePlayer ? s.ApkVersion_APPLE : s.ApkVersion_GOOGLE;
    if (m_Label_version)
        m_Label_version->SetText("Ver." + std::to_string(client) + " (sv." + std::to_string(STD::I().m_server_app_ver) +
                                 ")");
}

void ScriptPopupOption::Update() {
    // While the state is CREATED the base class does the work. If its update moves the state on,
    // the rest runs in the same frame, otherwise the flag waits.
    if (m_UI_SATATE == UI_STATE::CREATED) {
        FourStatePopup::Update();
        if (m_UI_SATATE == UI_STATE::CREATED) return;
    }
    // A choice in the flag picker shows at once.
    if (m_Flag && m_Flag->spriteName() != Net_ST::I().m_FLAG) m_Flag->SetSpriteName(Net_ST::I().m_FLAG);
    // In the states between CREATED and READY_TOUCH, and after it, the base update is not called
    // from here.
    if (m_UI_SATATE == UI_STATE::READY_TOUCH) FourStatePopup::Update();
}

// Reads the stored options back instead of flipping the display, so the switches show what STD
// really holds.
void ScriptPopupOption::ResetState() {
    ShowSwitch(m_group_BGM.get(), STD::I().OPTION_BGM());
    ShowSwitch(m_group_SFX.get(), STD::I().OPTION_FX());
    ShowSwitch(m_group_NOTI.get(), STD::I().OPTION_NOTI());
}

void ScriptPopupOption::Button_BGM() {
    // The On and Off buttons both lead here, so the handler inverts the stored value; the visible
    // button is the one for the current state.
    STD::I().SetOPTION_BGM(!STD::I().OPTION_BGM());
    ResetState();
}
void ScriptPopupOption::Button_FX() {
    STD::I().SetOPTION_FX(!STD::I().OPTION_FX());
    ResetState();
}
void ScriptPopupOption::Button_NOTI() {
    STD::I().SetOPTION_NOTI(!STD::I().OPTION_NOTI());
    ResetState();
}

// Returns null when the template cannot be instantiated.
SceneObject* ScriptPopupOption::Make_Popup(const std::string& templatePath) {
    SceneObject* popup = engine::Templates::Instantiate(templatePath, &object());
    if (!popup) return nullptr;
    popup->SetActive(true);
    // A child of this popup: it goes with it.
    popup->transform().SetLocalScale({1, 1, 1});
    popup->transform().SetLocalPosition({0, 0, -1});
    // The depth follows this popup's own panel: at depth 20 the child gets 30. Without a panel the
    // child keeps its template's depth.
    if (auto* mine = GetComponent<UIPanel>()) menu::SetPopupDepth(popup, mine->depth() + 10);
    return popup;
}

std::string ScriptPopupOption::EscapeURL(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: a Korean UTF-8 byte held in a signed char could be negative,
    // which is invalid for isalnum and would index kHex out of range.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else if (c == ' ') {
            out += "%20";
        } else {
            out += '%';
            // The high four bits come first, then the low four: a line feed, 0x0A, becomes "%0A",
            // and the three bytes of "가" become "%EA%B0%80".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string ScriptPopupOption::SupportMailLink() {
    Net_ST& net = Net_ST::I();
    std::string user = net.LOADTEXT("LOGIN_UID", "");
    // Without a login id the mail names the saved social account instead, for example "facebook -
    // 123".
    if (user.empty()) user = net.LOADTEXT("SOCIAL_TYPE", "") + " - " + net.LOADTEXT("SOCIAL_ID", "");
    const bool ko = engine::Device::systemLanguage() == engine::SystemLanguage::Korean;
    const bool android = engine::Device::platform() == engine::RuntimePlatform::Android;
    const std::string subject = ko ? "버그 리포트 / 기타 문의사항" : "Bug report / Other inquiry";
    std::string body = ko ? "________\n\n유저 ID : " : "________\n\n※ Contents in only English writing\n\nUser ID : ";
    body += user;
    body += ko ? "\n\n유저 정보: 유저 닉네임 / 이용 국가\n\nDevice Model : "
               : "\n\nUser info: Nickname  / country \n\nDevice Model : ";
    body += engine::Device::deviceModel();
    body += "\n\nDevice OS : ";
    body += engine::Device::operatingSystem();
    body += "\n\n";
    if (android)
        body += ko ? "결제 문제: 구글 결제 영수증 번호를 적어주세요.\n\n"
                   : "Payment issue: Attach a google wallet receipt number.\n\n";
    body += ko ? "요청 사항: \n\n________" : "Requests : \n\n________";
    // Each part is escaped on its own, so the "?", "&" and "=" written here stay separators while
    // the same characters inside the texts are encoded.
    return "mailto:" + EscapeURL(G::BuildSettings().LinkUrl_SUPPORT_MAIL) + "?subject=" + EscapeURL(subject) +
           "&body=" + EscapeURL(body);
}

void ScriptPopupOption::Button_Support() { engine::Device::OpenURL(SupportMailLink()); }

bool ScriptPopupOption::IsFacebookId(const std::string& id) {
    // The digits-only rule also keeps bars out of the id, which CallBack relies on when it splits
    // the switch answer.
    if (id.empty() || id.size() > 32) return false;
    for (unsigned char c : id)
        if (!std::isdigit(c)) return false;
    return true;
}

void ScriptPopupOption::Button_Social() { StartTask(Check_Social()); }

engine::Task ScriptPopupOption::Check_Social() {
    PlatformManager& pm = G::Platform();
    if (!pm.IsAuth(ServiceType::Facebook)) {
        const auto platform = engine::Device::platform();
        if (platform == engine::RuntimePlatform::Android || platform == engine::RuntimePlatform::IPhonePlayer ||
            platform == engine::RuntimePlatform::LinuxEditor) {
            // The result object is shared with the platform call, which fills it while this task
            // is suspended.
            auto auth = std::make_shared<AuthResult>();
            co_await pm.ProcessAuth(ServiceType::Facebook, auth);
            engine::Log::Info(std::string("페북 로그인:") + (auth->IsSuccess ? "True" : "False"));
            if (!auth->IsSuccess) CallBack(kLinkFailed);
        }
    }
    // Ends the task after a failed sign-in, whose dialog is already up, and on platforms where no
    // sign-in was tried.
    if (!pm.IsAuth(ServiceType::Facebook)) co_return;

    auto info = std::make_shared<SocialInfo>();
    co_await pm.ProcessGetSocialInfo(ServiceType::Facebook, info);
    const std::string id = info->Id;
    if (engine::Device::isDebugBuild()) STM::I().ShowToast("페북아이디 : " + id, "");
    // Only the signed-in session's own id, and only an id the server's field can carry as is.
    if (id.empty() || id != SessionId() || !IsFacebookId(id)) {
        CallBack(kLinkFailed);
        co_return;
    }

    Net_ST& net = Net_ST::I();
    // A separate receiver is used because this popup's own Event does nothing; the same object is
    // then what Receive_Coroutine waits on.
    auto sender = std::make_shared<ScriptNet>();
    auto result = std::make_shared<Net_ST::QueueObj>();
    net.Call_SocialLink(EventRef(sender), kType, id, false);
    co_await net.Receive_Coroutine(EventRef(sender), result);

    if (result->IsError == Net_ST::QueueObj::ERR_TYPE::NONE) {
        // A reply without a message gives an empty answer and so counts as a failed link.
        const std::string answer = result->m_msg_receive ? result->m_msg_receive->NextToken() : "";
        if (answer != "ok") {
            CallBack(kLinkFailed);
            co_return;
        }
        {
            // Saved only once the server has answered "ok", so a refused link leaves the stored
            // account as it was.
            engine::Prefs::Transaction transaction;
            net.SAVETEXT("SOCIAL_TYPE", kType);
            net.SAVETEXT("SOCIAL_ID", id);
        }
        STM::I().PopupOk(this, &transform(), "연결 성공", "소셜 계정이 등록되었습니다.", "", "");
    } else if (result->m_netType == MSG_TYPE::SERVER_MSG_ALREADY_USE_VAL) {
        // The type and id travel inside the dialog's parameter, as in "head|facebook|123", and
        // come back to CallBack if the player agrees.
        STM::I().PopupYesNo(this, &transform(), "알림", "연결된 계정을 불러올까요?\n주의:현재 진행중인 게임은 소실됩니다.",
                            "CallBack", std::string(kSwitch) + "|" + kType + "|" + id, "", "");
    } else {
        // A time-out's record has no line: the one sent is logged.
        engine::Log::Error("네트워크 에러 Check_Social: " + ToString(result->m_netType) + "[li||" + kType + "|" + id + "]");
        STM::I().Default_Event(this, &transform(), result->m_netType, result->m_msg_receive.get());
    }
}

void ScriptPopupOption::CallBack(const std::string& result) {
    engine::Log::Info("CallBack: " + result);
    // Without a bar, find returns npos and substr keeps the whole text, which is how the plain
    // failure code matches.
    const std::string head = result.substr(0, result.find('|'));
    if (head == kLinkFailed) {
        STM::I().PopupOk(this, &transform(), "연결 실패", "소셜 연동에 실패했습니다.", "", "");
    } else if (head == kSwitch) {
        std::vector<std::string> parts;
        size_t at = 0;
        for (;;) {
            size_t bar = result.find('|', at);
            // For "x|facebook|123" the bars are at 1 and 10, giving "x", "facebook" and "123". On
            // the last part bar is npos, and substr cuts the oversized count at the end of the
            // text.
            parts.push_back(result.substr(at, bar - at));
            if (bar == std::string::npos) break;
            at = bar + 1;
        }
        // Missing parts become empty strings, which SwitchAccount refuses.
        SwitchAccount(parts.size() > 1 ? parts[1] : "", parts.size() > 2 ? parts[2] : "");
    }
}

// The session is compared again because it may have changed while the question was open. A refusal
// goes through CallBack's failure branch, which does not lead back here.
void ScriptPopupOption::SwitchAccount(const std::string& type, const std::string& id) {
    // The switch trusts nothing but the signed-in session.
    if (type != kType || !IsFacebookId(id) || id != SessionId()) {
        engine::Log::Warning("계정 전환 거부: 로그인된 페이스북 계정이 아님");
        CallBack(kLinkFailed);
        return;
    }
    NetSocket* host = Net_ST::I().Socket();
    if (!host) return;
    // Runs on the socket's object, not on this popup, so that closing the popup does not take the
    // half-done switch with it.
    host->StartTask(SwitchTo(engine::Ref<ScriptPopupOption>(this), type, id));
}

// ------------------------------------------------------------------ template

namespace menu {

namespace {

// Both buttons share one place and one method, and ShowSwitch later leaves one of them visible.
// Their names must stay "On" and "Off" for its lookup.
SceneObject* Switch(SceneObject* body, ScriptPopupOption* popup, const std::string& name, const std::string& caption,
                    const std::string& method, float y) {
    SceneObject* row = ui::layout::Child(body, name, {0, y});
    ui::layout::Label(ui::layout::Child(row, "Caption", {-120, 0}), caption, 32, ui::layout::kTextColor, 300, 50, 3);
    SceneObject* on = ui::layout::Button(row, "On", "button_green", "ON", {150, 0}, 150, 64, popup);
    SceneObject* off = ui::layout::Button(row, "Off", "button_grey", "OFF", {150, 0}, 150, 64, popup);
    ui::layout::Bind(on, popup, method);
    ui::layout::Bind(off, popup, method);
    return row;
}

SceneObject* BuildOption(SceneObject* parent) {
    constexpr int kWidth = 620, kHeight = 900;
    UIPlayTween* player = nullptr;
    SceneObject* root = ui::layout::Root("PopupOption", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupOption>();
    SceneObject* body = ui::layout::Shell(root, player, popup);
    ui::layout::Frame(body, kWidth, kHeight);
    popup->m_Label_title = ui::layout::Label(ui::layout::Child(body, "Title", {0, kHeight / 2.f - 55}), "옵션", 40,
                                             ui::layout::kTitleColor, kWidth - 160, 56, 3);
    // The centre lies 48 in from the top right corner: 620 / 2 - 48 = 262 and 900 / 2 - 48 = 402.
    // The title's width, 620 - 160 = 460, leaves 80 free on either side for it.
    SceneObject* close =
        ui::layout::Button(body, "BtnClose", "icon_close", "", {kWidth / 2.f - 48, kHeight / 2.f - 48}, 64, 64, popup);
    ui::layout::Bind(close, popup, "Close");

    popup->m_group_BGM = Switch(body, popup, "BGM", "배경음악", "Button_BGM", 300);
    popup->m_group_SFX = Switch(body, popup, "SFX", "효과음", "Button_FX", 215);
    popup->m_group_NOTI = Switch(body, popup, "NOTI", "푸시 알림", "Button_NOTI", 130);

    // Two 260-wide buttons at -140 and 140 leave a gap of 20, and the social button's 540 spans
    // both. The method column must hold names registered in the constructor.
    struct Entry {
        const char* name;
        const char* caption;
        const char* method;
        const char* sprite;
        Vec2 at;
        int width;
    } const buttons[] = {
        {"BtnLanguage", "언어 선택", "Button_Language", "button_blue", {-140, 20}, 260},
        {"BtnFlag", "국기 선택", "Button_Flag", "button_blue", {140, 20}, 260},
        {"BtnTutorial", "튜토리얼", "Button_Tutorial", "button_blue", {-140, -80}, 260},
        {"BtnSupport", "고객 문의", "Button_Support", "button_blue", {140, -80}, 260},
        {"BtnSocial", "페이스북 연결", "Button_Social", "button_green", {0, -190}, 540},
    };
    for (const auto& b : buttons) {
        SceneObject* o = ui::layout::Button(body, b.name, b.sprite, b.caption, b.at, b.width, 80, popup);
        ui::layout::Bind(o, popup, b.method);
    }
    SceneObject* flag = ui::layout::Child(body, "Flag", {230, 20});
    auto* flagSprite = flag->AddComponent<UISprite>();
    flagSprite->SetAtlas(ScriptPopupFlag::kAtlas);
    // A placeholder until Update sees that it differs from m_FLAG and replaces it.
    flagSprite->SetSpriteName("none");
    flagSprite->SetDimensions(48, 32);
    flagSprite->SetDepth(6);
    popup->m_Flag = flagSprite;

    SceneObject* version = ui::layout::Child(body, "Version", {0, -kHeight / 2.f + 50});
    popup->m_Label_version = layout::PlainLabel(version, 26, ui::layout::kTextColor, 400, 36, 3);
    return root;
}

}  // namespace

// Must run before the popup is first instantiated by its path.
void RegisterPopupOptionTemplate() { engine::Templates::Register(ScriptPopupOption::kTemplate, BuildOption); }

}  // namespace menu

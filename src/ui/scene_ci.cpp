/*
 * Runs the start-up sequence as a state machine stepped once per frame by Update: wait for the
 * logo, wait for the connection, compare versions and log in, then settle the terms and load the
 * next scene. The network part is the coroutine CheckVer, which moves the state on when it ends,
 * while popups answer through CallBack with a text code. Whether the terms are unseen, showing or
 * accepted is kept in STD, and Show_Policy reads it on each frame of the last state. A lost
 * network skips ahead to the terms and does not stop the start.
 */
#include "ui/scene_ci.hpp"

#include <memory>

#include "app/g.hpp"
#include "app/settings.hpp"
#include "app/std.hpp"
#include "engine/device.hpp"
#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/resources.hpp"
#include "net/net_st.hpp"
#include "net/script_net.hpp"
#include "sprite/af_sprite_ani.hpp"
#include "sprite/af_stm.hpp"
#include "ui/popup_layout.hpp"
#include "ui/popup_policy.hpp"
#include "ui/stm.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/sprite.hpp"

namespace {
bool IsIPhone() { return engine::Device::platform() == engine::RuntimePlatform::IPhonePlayer; }
}  // namespace

SceneCi::SceneCi() {
    // Popups reach the method by the name "CallBack", so this string must match the one passed
    // when they are opened. A call without parameters arrives as an empty code.
    RegisterMethod("CallBack", [this](const std::vector<std::string>& p) { CallBack(p.empty() ? "" : p[0]); });
}

int SceneCi::ClientVersion() {
    return IsIPhone() ? G::BuildSettings().ApkVersion_APPLE : G::BuildSettings().ApkVersion_GOOGLE;
}

void SceneCi::LoadTarkelJson() {
    // A reference, so the assignment below fills the shared options directly.
    std::string& json = STD::I().m_tarkel_json;
    if (!json.empty()) return;
    if (auto text = engine::Resources::LoadText("Json/TarkelJson"))
        json = *text;
    else
        engine::Log::Error("Json/TarkelJson 없음");
}

void SceneCi::Awake() {
    // Touching the options first reads the local store, which makes the server client.
    m_UI_SATATE = UI_STATE::CREATED;
    LoadTarkelJson();
    // Cleared on every entry to the scene. A leftover SHOWING would make Show_Policy wait for a
    // popup that is gone, and a leftover OPENED would skip the question.
    STD::I().m_isView_MainPolicy = VIEW_STATE::NONE;
}

void SceneCi::Update() {
    switch (m_UI_SATATE) {
    case UI_STATE::CREATED: {
        // Holds the sequence while the logo is playing. A missing or empty animation does not
        // block: the first frame goes straight on.
        if (m_ani_ci && !m_ani_ci->m_isPause && !m_ani_ci->IsEmpty()) return;
        if (m_VerText) m_VerText->SetText(std::to_string(ClientVersion()));
        STM::I().RequestLocalNotificationPermissions();
        m_UI_SATATE = UI_STATE::OPEN_ANI;
        Net_ST::I().Connect(true, this);
        if (m_ani_ci) {
            // The logo has played once; from here it loops while the network is awaited.
            m_ani_ci->m_isLoop = true;
            m_ani_ci->m_isPause = false;
        }
        break;
    }
    case UI_STATE::OPEN_ANI:
        // Tested before the socket state, so a device without a network goes on at once and does
        // not wait for the socket to give up.
        if (engine::Device::internetReachability() == engine::NetworkReachability::NotReachable) {
            GoOffline();
            break;
        }
        switch (Net_ST::I().Get_State()) {
        case SOCKET_STATE::MSGREADY:
            // The state changes before the task starts, so the next frame cannot start a second
            // check, and a state set by the task itself is not overwritten.
            m_UI_SATATE = UI_STATE::CALL_VER;
            StartTask(CheckVer());
            break;
        case SOCKET_STATE::DISCONNECT:
            GoOffline();
            break;
        default:
            break;
        }
        break;
    case UI_STATE::CALL_VER:
        // An outdated client keeps its update popup when the connection drops.
        if (!Net_ST::I().IsConnect() && !updateAsked_) m_UI_SATATE = UI_STATE::CHECK_POLICY;
        break;
    case UI_STATE::CHECK_POLICY:
        Show_Policy();
        break;
    }
}

void SceneCi::GoOffline() {
    if (engine::Device::isDebugBuild()) STM::I().ShowToast("[오프라인 감지] 버전체크 건너뜀", "");
    m_UI_SATATE = UI_STATE::CHECK_POLICY;
}

// Each early exit other than the update popup sets CHECK_POLICY, because Update leaves CALL_VER by
// itself only when the connection drops.
engine::Task SceneCi::CheckVer() {
    Net_ST& net = Net_ST::I();
    const bool iphone = IsIPhone();
    auto sender = std::make_shared<ScriptNet>();
    auto result = std::make_shared<Net_ST::QueueObj>();
    net.Call_PublicValue(sender, iphone ? "ver_ios" : "ver_and");
    engine::Log::Info(iphone ? "[IOS 버젼 콜]" : "[안드로이드 버젼 콜]");
    const int clientVersion = ClientVersion();
    co_await net.Receive_Coroutine(sender, result);
    if (result->IsError != Net_ST::QueueObj::ERR_TYPE::NONE || !result->m_msg_receive) {
        m_UI_SATATE = UI_STATE::CHECK_POLICY;
        co_return;
    }
    MSG_paser& reply = *result->m_msg_receive;
    const std::string key = reply.NextToken();
    if (key.find("ver_") == std::string::npos)
        engine::Log::Error("네트워크 에러 not ver_ios or ver_and : 원하지않는값 전달");
    // From here Event ignores server messages, so errors during the join and login open no dialog
    // over the logo. CallBack lifts this when the update is confirmed.
    m_isEventSkip = true;
    const std::string value = reply.NextToken();
    engine::Log::Info("[ver_and]:" + key + "|" + value);
    const std::optional<int> serverVersion = engine::ParseInt<int>(value);
    if (!serverVersion) {
        m_UI_SATATE = UI_STATE::CHECK_POLICY;
        co_return;
    }
    STD::I().m_server_app_ver = *serverVersion;
    // Strictly lower: client 120 against server 121 asks for the update, while an equal or newer
    // client goes on.
    updateAsked_ = clientVersion < *serverVersion;
    if (updateAsked_) {
        STM::I().PopupOk(this, m_PopupParent ? &m_PopupParent->transform() : nullptr, "클라이언트 업데이트",
                         "신규 클라이언트가 업로드 되었습니다.\n스토어로 이동합니다", "CallBack", "ok_업데이트");
        // The state stays CALL_VER, which holds the start here until the popup's answer runs the
        // check again.
        co_return;
    }
    // With a social login type saved, neither the guest join nor the quick login is run here.
    if (!net.LOADTEXT("SOCIAL_TYPE", "").empty()) {
        net.SAVETEXT("IS_FIRST_PLAY", "false");
        m_UI_SATATE = UI_STATE::CHECK_POLICY;
        co_return;
    }
    NetSocket* host = net.Socket();
    // A guest is made only when none is saved: a login that failed on a time-out or a lost
    // connection keeps the id, and the menu or the next start logs in with it again.
    if (net.LOADTEXT("LOGIN_UID", "").empty() && host) {
        // The work runs as a task of the socket object and is awaited by its id; the login below
        // must come after the join has ended.
        const engine::TaskId join = host->StartTask(net.QUICK_JOIN(nullptr));
        co_await engine::WaitTask(join);
    }
    if (host) {
        const engine::TaskId login = host->StartTask(net.QUICK_LOGIN(nullptr));
        co_await engine::WaitTask(login);
    }
    // Reached whether or not the login succeeded, and also without a socket.
    m_UI_SATATE = UI_STATE::CHECK_POLICY;
}

void SceneCi::Show_Policy() {
    STD& options = STD::I();
    switch (options.m_isView_MainPolicy) {
    case VIEW_STATE::OPENED:
        Goto_Next_Scene();
        return;
    case VIEW_STATE::SHOWING:
        return;
    case VIEW_STATE::NONE:
        break;
    }
    // The terms are skipped on Android in any language but Korean; an iPhone set to English is
    // still asked.
    const bool mustAsk = !IsAndroidOutsideKorean();
    if (!options.MAINMENU_POLICY() && mustAsk) {
        // When no popup could be made, the view state stays NONE and the next frame tries again.
        if (engine::SceneObject* popup = Make_Popup(m_PopupPolicy, false)) {
            if (auto* policy = popup->GetComponent<ScriptPopupPolicy>())
                policy->Init_Callback(this, "CallBack", "ok_약관동의", "ok_약관거부");
            options.m_isView_MainPolicy = VIEW_STATE::SHOWING;
        }
        return;
    }
    Goto_Next_Scene();
}

bool SceneCi::IsAndroidOutsideKorean() {
    return engine::Device::platform() == engine::RuntimePlatform::Android &&
           engine::Device::systemLanguage() != engine::SystemLanguage::Korean;
}

void SceneCi::Goto_Next_Scene() {
    // Update can come here on several frames before the scene is replaced; the flag keeps the
    // pushes to one scheduling per controller.
    if (!m_isPushed) {
        m_isPushed = true;
        STD::I().Local_Push();
    }
    engine::Scenes::LoadScene("MainScene");
}

engine::SceneObject* SceneCi::Make_Popup(const engine::TemplateRef& popup, bool isMust) {
    if (!m_PopupParent) return nullptr;
    // An optional popup is refused while the parent holds any child, so it never lies over another
    // one.
    if (!isMust && m_PopupParent->transform().childCount() > 0) return nullptr;
    engine::SceneObject* o = popup.Instantiate(m_PopupParent.get());
    if (!o) return nullptr;
    o->SetActive(true);
    o->transform().SetLocalScale(m_PopupParent->transform().localScale());
    return o;
}

void SceneCi::CallBack(const std::string& code) {
    engine::Log::Info("CallBack: " + code);
    engine::Transform* parent = m_PopupParent ? &m_PopupParent->transform() : nullptr;
    if (code == "ok_업데이트") {
        m_isEventSkip = false;
        engine::Device::OpenURL(IsIPhone() ? G::BuildSettings().PatchUrl_APPLE() : G::BuildSettings().PatchUrl_GOOGLE());
        // The check runs again after the store page is opened, so a client that is still too old
        // gets the popup once more.
        StartTask(CheckVer());
    } else if (code == "ok_약관동의") {
        // Show_Policy sees OPENED on the next frame and loads the next scene.
        STD::I().m_isView_MainPolicy = VIEW_STATE::OPENED;
        STD::I().SetMAINMENU_POLICY(true);
    } else if (code == "ok_약관거부") {
        // The view state stays SHOWING while this notice is up; its OK sets NONE, which makes
        // Show_Policy open the terms again.
        STM::I().PopupOk(this, parent, "게임진행 안내", "약관 동의가 필요합니다.\r\n게임을 종료합니다.", "CallBack",
                         "ok_약관보기");
    } else if (code == "ok_약관보기") {
        STD::I().m_isView_MainPolicy = VIEW_STATE::NONE;
    }
}

void SceneCi::Event(MSG_TYPE type, MSG_paser* msg) {
    if (m_isEventSkip) return;
    if (type == MSG_TYPE::SERVER_NOTFOUND) {
        m_isEventSkip = true;
        return;
    }
    STM::I().Default_Event(this, transform().parent(), type, msg);
}

void SceneCi::OnDestroy() { AF_STM::I().Resource_Clear(); }

// ------------------------------------------------------------------ the scene

namespace {

using widgets::Color;

void BuildCiScene() {
    // Creates the shared instance before any object, since its constructor registers the popup
    // templates.
    STM::I();
    engine::SceneObject* root = engine::SceneObject::Create("UI Root");
    root->AddComponent<widgets::UIRoot>();
    root->AddComponent<widgets::UICamera>();
    root->AddComponent<widgets::UIPanel>()->SetDepth(0);

    engine::SceneObject* back = ui::layout::Child(root, "Background");
    ui::layout::Sprite(back, "white", 1000, 1800, 0, true)->SetColor(Color::FromHex(0xFFF8EEFF));

    engine::SceneObject* logo = ui::layout::Child(root, "Logo", {0, 60});
    auto* ani = logo->AddComponent<AF_SPRITE_ANI>();
    ani->m_isUIWidget = true;
    // Plays once, because Update waits for the animation to pause before it connects.
    ani->m_isLoop = false;
    ani->SetUIWidget(true);
    ani->SetDepth(2);
    ani->SetSprite("ci/logo.spb");

    engine::SceneObject* version = ui::layout::Child(root, "Version", {300, -600});
    auto* label = version->AddComponent<widgets::UILabel>();
    label->SetFontSize(26);
    label->SetOverflowMethod(widgets::UILabel::Overflow::ResizeFreely);
    label->SetColor(Color::FromHex(0x8D7B6AFF));
    label->SetDepth(3);

    engine::SceneObject* popups = ui::layout::Child(root, "PopupParent");
    popups->AddComponent<widgets::UIPanel>()->SetDepth(100);

    // The controller sits on a child of the UI root, so that root is its popups' parent.
    engine::SceneObject* controller = ui::layout::Child(root, "SceneCi");
    auto* scene = controller->AddComponent<SceneCi>();
    scene->m_PopupParent = popups;
    scene->m_VerText = label;
    scene->m_ani_ci = ani;
}

}  // namespace

void RegisterSceneCi() { engine::Scenes::Register("CiScene", BuildCiScene); }

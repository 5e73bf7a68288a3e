/*
 * Runs the main menu's start-up chain and then serves its buttons and popups. Update polls the
 * steps that wait on a popup, while SetState starts the ones that wait on the network; their
 * results come back through SetStateFrom with the pass number they were started under. Popups
 * answer by sending a text code to CallBack, which marks the step's flag in STD as OPENED so that
 * a later Update moves on. The sign-in steps are coroutines that send through Net_ST and read a
 * shared QueueObj. The chain ends at GET_DATA, which goes straight on to READY_TOUCH, the state
 * many button handlers ask for before they act.
 */
#include "menu/scene_main.hpp"

#include <chrono>

#include <nlohmann/json.hpp>

#include "app/device_services.hpp"
#include "app/g.hpp"
#include "app/platform_manager.hpp"
#include "app/settings.hpp"
#include "app/std.hpp"
#include "engine/device.hpp"
#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/prefs.hpp"
#include "engine/random.hpp"
#include "engine/render/texture.hpp"
#include "game/data_manager.hpp"
#include "menu/popup_multi_ranking.hpp"
#include "net/msg_paser.hpp"
#include "net/net_st.hpp"
#include "net/nick_name_checker.hpp"
#include "net/script_net.hpp"
#include "services/ads_manager.hpp"
#include "services/base_reward_ad.hpp"
#include "services/custom_banner_ad.hpp"
#include "services/facebook_service.hpp"
#include "sprite/af_sprite_ani.hpp"
#include "sprite/af_stm.hpp"
#include "ui/popup_five_star.hpp"
#include "ui/popup_openers.hpp"
#include "ui/popup_policy.hpp"
#include "ui/scene_ci.hpp"
#include "ui/scene_controller.hpp"
#include "ui/stm.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/sprite.hpp"
#include "widgets/tween.hpp"

namespace {

using State = SceneMain::UI_STATE;
using ERR = Net_ST::QueueObj::ERR_TYPE;

// The table is read by the enum's value, so its order has to follow UI_STATE. That order carries
// meaning elsewhere too: Update tests the range CHECK_NOTICE to CHECK_ATTENDANCE, and SetStateFrom
// treats everything from GET_DATA on as past the chain.
const char* StateName(State s) {
    static const char* names[] = {"CREATED", "CHECK_POLICY", "CHECK_NOTICE", "CHECK_LOGIN_SOCIAL",
                                  "CHECK_JOIN", "CHECK_LOGIN", "CHECK_SOCIAL", "CHECK_OTHRTGAME",
                                  "CHECK_ATTENDANCE", "GET_DATA", "WAIT_BUTTON", "READY_TOUCH"};
    return names[int(s)];
}

bool IsIPhone() { return engine::Device::platform() == engine::RuntimePlatform::IPhonePlayer; }
bool IsAndroid() { return engine::Device::platform() == engine::RuntimePlatform::Android; }

// The framework configuration's boolean, or none when the text or the key is missing.
std::optional<bool> TarkelFlag(const char* key) {
    // With exceptions turned off, broken text gives a discarded value instead of a throw. A key of
    // another type, such as the string "true", also counts as none, and each caller picks its own
    // default.
    const nlohmann::json json = nlohmann::json::parse(STD::I().m_tarkel_json, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    auto it = json.find(key);
    if (it == json.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

// The platform's sign-in service of the start-up checks, and its name.
std::optional<std::pair<ServiceType, std::string>> PlatformService() {
    // The name is saved as SOCIAL_TYPE and sent as the type of the login, so it has to stay equal
    // to what earlier runs stored. On other platforms there is no service and the sign-in steps
    // pass over it.
    if (IsIPhone()) return std::make_pair(ServiceType::GameCenter, std::string("gamecenter"));
    if (IsAndroid()) return std::make_pair(ServiceType::Google, std::string("google"));
    return std::nullopt;
}

// The 16-bit text units of a UTF-8 text.
size_t Utf16Length(const std::string& s) {
    // Steps from lead byte to lead byte; the lead byte gives the length of the sequence. A
    // four-byte sequence lies beyond the 16-bit range and counts as two units, the others as one:
    // a Hangul syllable (3 bytes) plus "a" gives 2, a single four-byte emoji also gives 2.
    size_t n = 0;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        n += len == 4 ? 2 : 1;
        i += len;
    }
    return n;
}

}  // namespace

SceneMain::SceneMain() {
    // Popups know this object by the method name "CallBack" and pass their answer code as the
    // first parameter. A call without parameters becomes an empty code, which CallBack ignores.
    RegisterMethod("CallBack", [this](const std::vector<std::string>& p) { CallBack(p.empty() ? "" : p[0]); });
    // The ball shop asks for the item shop when stars are short.
    RegisterMethod("Show_Shop", [this](const std::vector<std::string>&) { Show_Shop(); });
}

engine::Transform* SceneMain::Parent() const { return m_PopupParent ? &m_PopupParent->transform() : nullptr; }

// NONE makes the first Click_Media choose a channel to show instead of opening a link.
void SceneMain::Awake() { m_MEDIA = TYPE_MEDIA::NONE; }

void SceneMain::Start() {
    G::Init();
    SceneCi::LoadTarkelJson();
    Net_ST::I().Connect(true, this);
    Net_ST::I().Regist_AlertForm(this);
    // The policy step is looked at anew on each start, though an acceptance already saved lets it
    // pass without a popup. The notice, other-game and attendance flags are left alone here, so
    // steps marked as seen in STD are not shown again.
    STD::I().m_isView_MainPolicy = VIEW_STATE::NONE;
    m_UI_SATATE = State::CREATED;
    ++pass_;
    const std::string& stage = STD::I().m_textSTAGE;
    if (m_stage_now && !stage.empty() && stage != "- / -") {
        m_stage_now->object().SetActive(true);
        m_stage_now->SetText(stage);
    }
    STM::I().PopupEyecatch(Parent(), false, nullptr);
    // The banner is an extra: an ads service that throws is logged and the menu starts without it.
    try {
        if (CustomBannerAd* banner = G::Ads().BannerAd()) banner->Start();
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("banner: ") + e.what());
    }
}

// Restarts the chain on the same object. Raising pass_ makes SetStateFrom drop results still under
// way from the previous run, and the next Update leads from CREATED into CHECK_POLICY.
void SceneMain::SceneInit() {
    ++pass_;
    m_UI_SATATE = State::CREATED;
    STM::I().PopupEyecatch(Parent(), false, nullptr);
}

void SceneMain::OnDestroy() { AF_STM::I().Resource_Clear(); }

// An open popup pauses the chain, the back key and the nickname label, since the method returns
// early while the popup parent has children. The connection state and the equipped ball are
// handled before that return and keep up to date behind a popup.
void SceneMain::Update() {
    Net_ST& net = Net_ST::I();
    const bool popupOpen = m_PopupParent && m_PopupParent->transform().childCount() > 0;
    m_PopupOpened = popupOpen;
    const bool connected = net.IsConnect();
    // Asks for the money once per change from disconnected to connected. The last state is
    // recorded in every menu state, so a connection made during the start-up chain does not count
    // as a reconnect later.
    if (connected && !m_lastConnectState && m_UI_SATATE == State::READY_TOUCH) net.Call_InvenMoney(nullptr);
    m_lastConnectState = connected;
    if (m_rank != STD::I().m_textRANK) m_rank = STD::I().m_textRANK;
    if (m_UI_SATATE == State::READY_TOUCH) ShowEquipBall();
    if (popupOpen) return;

    // Without a connection the remaining steps are given up. SetState(GET_DATA) returns with the
    // state at READY_TOUCH, so the switch below finds nothing to do, and sign-in tasks still
    // running are turned away by SetStateFrom. CHECK_POLICY lies before the range, so the terms
    // are asked for offline as well.
    if (int(m_UI_SATATE) >= int(State::CHECK_NOTICE) && int(m_UI_SATATE) <= int(State::CHECK_ATTENDANCE) &&
        !net.IsConnect()) {
        if (engine::Device::isDebugBuild()) STM::I().ShowToast("[오프라인 감지] READY_TOUCH 상태로 변환", "");
        SetState(State::GET_DATA);
    }
    // These steps are called each frame until their flag lets them go on, so their handlers have
    // to bear repeated calls. The login, join and link steps are absent because SetState starts
    // them once on entry.
    switch (m_UI_SATATE) {
    case State::CREATED: SetState(State::CHECK_POLICY); break;
    case State::CHECK_POLICY: Show_Policy(); break;
    case State::CHECK_NOTICE: Show_BigBanner(); break;
    case State::CHECK_OTHRTGAME: Show_Othergame(); break;
    case State::CHECK_ATTENDANCE: Show_Attendence(); break;
    default: break;
    }
    // The children are counted again because popupOpen was taken at the top, and a step run since
    // then may have opened a popup.
    if (m_UI_SATATE == State::READY_TOUCH && STM::I().Is_PRESS_BACK(this) &&
        !(m_PopupParent && m_PopupParent->transform().childCount() > 0)) {
        STM::I().PopupExit(this, Parent(), "게임 종료", "게임을 종료 하시겠습니까?", "CallBack", "ok_게임종료", "CallBack",
                           "ok_게임종료취소", ScriptPopupExit::POPUP_TYPE::EXIT);
    }
    // The nickname is written by the login reply, the value load and the nickname change;
    // comparing here spares each of them from knowing the label.
    if (m_nickname && m_nickname->text() != STD::I().m_myNick) {
        m_nickname->SetEnabled(false);
        m_nickname->SetText(STD::I().m_myNick);
        m_nickname->SetEnabled(true);
    }
}

// The way back into the chain for work that finishes later; pass is the value pass_ had when the
// work began. A task started in pass 1 that ends after SceneInit made it 2 changes nothing.
void SceneMain::SetStateFrom(int pass, State s) {
    // A completion from an earlier menu entry, or one arriving after the chain reached its end,
    // must not pull the menu back into the chain.
    if (pass != pass_ || int(m_UI_SATATE) >= int(State::GET_DATA)) {
        engine::Log::Warning(std::string("늦은 시작 단계 무시: ") + StateName(s));
        return;
    }
    SetState(s);
}

// Enters a state and starts its work, without the checks of SetStateFrom. Calls can nest: with
// both configuration flags false, CHECK_SOCIAL runs through CHECK_OTHRTGAME to CHECK_ATTENDANCE in
// one call. The state is stored before the switch and not written after it, so the innermost call
// decides where the menu ends up.
void SceneMain::SetState(State s) {
    if (engine::Device::isDebugBuild()) STM::I().ShowToast(StateName(s), "");
    m_UI_SATATE = s;
    Net_ST& net = Net_ST::I();
    const int pass = pass_;
    switch (s) {
    case State::CHECK_LOGIN_SOCIAL:
        StartTask(Check_Login_Social(pass));
        break;
    case State::CHECK_JOIN:
        // A saved guest whose login failed on a time-out or a lost connection is kept: the menu
        // goes on offline and the next entry logs in with it again.
        if (!net.LOADTEXT("LOGIN_UID", "").empty()) {
            engine::Log::Warning("게스트 계정 유지: 가입 대신 오프라인 진행");
            SetState(State::GET_DATA);
        } else if (NetSocket* host = net.Socket()) {
            // The join runs on the socket's object and may outlast the menu, so its completion
            // holds a Ref and tests it first. A new account goes back to CHECK_LOGIN; a failed
            // join goes on offline.
            engine::Ref<SceneMain> self(this);
            host->StartTask(net.QUICK_JOIN([self, pass](Net_Result r) {
                if (self) self->SetStateFrom(pass, r.IsSuccess ? State::CHECK_LOGIN : State::GET_DATA);
            }));
        } else {
            SetState(State::GET_DATA);
        }
        break;
    case State::CHECK_LOGIN:
        Check_Login(pass);
        break;
    case State::CHECK_SOCIAL: {
        // A missing value counts as true here, while view_moregame below counts as false: without
        // a usable configuration the link check runs and the other-game step is skipped.
        const std::optional<bool> check = TarkelFlag("check_social");
        if (!check) engine::Log::Error("SetState 오류: tarkel_json 에 check_social 값이 없음");
        if (check.value_or(true))
            StartTask(Check_Social(pass));
        else
            SetState(State::CHECK_OTHRTGAME);
        break;
    }
    case State::CHECK_OTHRTGAME: {
        const std::optional<bool> view = TarkelFlag("view_moregame");
        if (!view) engine::Log::Error("SetState 오류: tarkel_json 에 view_moregame 값이 없음");
        // When the flag is true nothing is started here; the state stays and the next Update opens
        // the popup through Show_Othergame.
        if (!view.value_or(false)) SetState(State::CHECK_ATTENDANCE);
        break;
    }
    case State::GET_DATA:
        net.SAVETEXT("IS_FIRST_PLAY", "false");
        engine::Log::Info("get death stage");
        // The load is started but not waited for. READY_TOUCH follows in the same call, so buttons
        // already answer while the nickname, gems and balls may still be on their way.
        Show_OffLine_GET(nullptr);
        SetState(State::READY_TOUCH);
        Show_FiveStar();
        break;
    default:
        break;
    }
}

// Builds a popup under the popup parent. Unless isMust is set, it refuses while another popup is
// there, so callers have to expect null for a refusal as well as for a missing parent or a failed
// build.
engine::SceneObject* SceneMain::Make_Popup(const engine::TemplateRef& popup, bool isMust) {
    if (!m_PopupParent) return nullptr;
    engine::Transform& parent = m_PopupParent->transform();
    if (!isMust && parent.childCount() > 0) {
        if (engine::Device::isDebugBuild())
            for (int i = 0; i < parent.childCount(); ++i)
                STM::I().ShowToast(std::to_string(i) + " : " + parent.GetChild(i)->object().name(), "");
        return nullptr;
    }
    engine::SceneObject* o = popup.Instantiate(m_PopupParent.get());
    if (!o) return nullptr;
    o->SetActive(true);
    o->transform().SetLocalScale(parent.localScale());
    // The new popup is already among the children here, so the first one gets depth 110 and one
    // opened over it 120, which puts later popups in front.
    if (auto* panel = o->GetComponent<widgets::UIPanel>()) panel->SetDepth(10 * int(parent.childCount()) + 100);
    return o;
}

// Opens the popup of a chain step and hands its opener the code that CallBack will receive.
// missing tells a template that does not exist, where the step must be skipped, from a null caused
// by Make_Popup refusing or failing.
engine::SceneObject* SceneMain::OpenStep(const engine::TemplateRef& popup, const std::string& code, bool& missing) {
    missing = !popup.valid();
    if (missing) {
        engine::Log::Warning("시작 단계 팝업 없음, 건너뜀: " + popup.path);
        return nullptr;
    }
    engine::SceneObject* o = Make_Popup(popup, false);
    if (o) ui::RunPopupOpener(popup.path, o, {this, "CallBack", code, m_PopupParent.get(), m_Gem.get()});
    return o;
}

// Opens a button's popup with an empty answer code, as no chain step waits for it. When the
// template does not exist the "later" popup takes its place, under the same rule: not over another
// popup unless isMust is set.
engine::SceneObject* SceneMain::OpenButton(const engine::TemplateRef& popup, bool isMust) {
    if (!popup.valid()) {
        if (isMust || !(m_PopupParent && m_PopupParent->transform().childCount() > 0))
            ui::PopupLater(this, Parent(), popup.path);
        return nullptr;
    }
    engine::SceneObject* o = Make_Popup(popup, isMust);
    if (o) ui::RunPopupOpener(popup.path, o, {this, "CallBack", "", m_PopupParent.get(), m_Gem.get()});
    return o;
}

// ------------------------------------------------------------------ one-time popups

void SceneMain::Show_Policy() {
    // OPENED moves on, SHOWING waits for the answer, and NONE decides whether to ask.
    STD& options = STD::I();
    switch (options.m_isView_MainPolicy) {
    case VIEW_STATE::OPENED: SetState(State::CHECK_NOTICE); return;
    case VIEW_STATE::SHOWING: return;
    case VIEW_STATE::NONE: break;
    }
    if (engine::Device::systemLanguage() == engine::SystemLanguage::Korean && !options.MAINMENU_POLICY()) {
        // When the popup cannot be built the flag stays NONE and the next Update tries again; the
        // chain does not slip past the terms.
        if (engine::SceneObject* o = Make_Popup(m_PopupPolicy, false)) {
            if (auto* p = o->GetComponent<ScriptPopupPolicy>()) p->Init_Callback(this, "CallBack", "ok_약관동의", "ok_약관거부");
            options.m_isView_MainPolicy = VIEW_STATE::SHOWING;
        }
        return;
    }
    SetState(State::CHECK_NOTICE);
}

// Opens the banner popup once and waits for its closing code. The flag lives in STD rather than in
// this object, so a later pass that finds it OPENED goes straight on.
void SceneMain::Show_BigBanner() {
    VIEW_STATE& v = STD::I().m_isView_MainNotice;
    if (v == VIEW_STATE::OPENED) {
        SetState(State::CHECK_LOGIN_SOCIAL);
    } else if (v == VIEW_STATE::NONE) {
        bool missing = false;
        OpenStep(m_PopupBigBanner, "ok_전면팝업종료", missing);
        // Without a template no closing code would ever arrive, so the step is marked as done at
        // once.
        v = missing ? VIEW_STATE::OPENED : VIEW_STATE::SHOWING;
    }
}

void SceneMain::Show_Othergame() {
    // Reached while the state rests on CHECK_OTHRTGAME, which happens when the configuration asks
    // for the popup. The closing code sets OPENED, and the next Update then leaves the step.
    VIEW_STATE& v = STD::I().m_isView_MainOthergame;
    if (v == VIEW_STATE::OPENED) {
        SetState(State::CHECK_ATTENDANCE);
    } else if (v == VIEW_STATE::NONE) {
        Show_Othergame_Must();
        v = VIEW_STATE::SHOWING;
    }
}

// Both answers carry the same code, so either button ends the step.
void SceneMain::Show_Othergame_Must() {
    STM::I().PopupExit(this, Parent(), "추천 게임", "---", "CallBack", "ok_추천게임창닫음", "CallBack", "ok_추천게임창닫음",
                       ScriptPopupExit::POPUP_TYPE::OTHERS);
}

// The time part is fixed text, so each moment of one local day gives the same string, and
// Show_Attendence can compare it with the saved one as plain text.
std::string SceneMain::TodayText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d 00:00:00", &local);
    return text;
}

// Opens the attendance popup unless its saved date is today's. A missing template or a date that
// matches leads directly to GET_DATA.
void SceneMain::Show_Attendence() {
    VIEW_STATE& v = STD::I().m_isView_MainAttendance;
    if (v == VIEW_STATE::NONE) {
        if (Net_ST::I().LOADTEXT("ATTENDANCE_DATE", "") != TodayText()) {
            bool missing = false;
            OpenStep(m_PopupAttendance, "ok_출석보상팝업종료", missing);
            if (!missing) {
                v = VIEW_STATE::SHOWING;
                return;
            }
        }
        v = VIEW_STATE::OPENED;
        SetState(State::GET_DATA);
    } else {
        // Update does not get here while a popup is open, so SHOWING at this point means the popup
        // has gone. The chain goes on even if its closing code did not come.
        v = VIEW_STATE::OPENED;
        SetState(State::GET_DATA);
    }
}

void SceneMain::ShowEquipBall() {
    DataManager* data = DataManager::Instance();
    if (!data || !m_equipBall || data->EquipBall == shownBall_) return;
    // Stored before the load, so a picture that cannot be loaded is tried once per ball and not on
    // every frame.
    shownBall_ = data->EquipBall;
    if (auto texture = engine::Texture::Load("Image/Ball/ball_" + std::to_string(shownBall_))) m_equipBall->SetTexture(texture);
}

// Asks for the player's stored values and spreads them over the wallet, the stage and the balls.
// The list names the keys with their fallbacks; it is shared with the completion, which reads the
// results from the same list.
void SceneMain::Show_OffLine_GET(std::function<void()> callback) {
    auto values = std::make_shared<PrivateValues>(PrivateValues{
        {"nick", ""}, {"gem", "0"}, {"death_stage", "0"}, {"balls", "0"}, {"equipBall", "0"}});
    engine::Ref<SceneMain> self(this);
    // The values go to objects that do not belong to the menu, so they are stored even when the
    // menu is gone by then; self is needed just to refresh the ball picture.
    auto done = [self, values, callback] {
        auto get = [&values](const std::string& key) {
            for (auto& [k, v] : *values)
                if (k == key) return v;
            return std::string();
        };
        Net_ST& net = Net_ST::I();
        STD::I().m_myNick = get("nick");
        // An empty or broken gem value leaves the wallet alone; the rest still runs.
        if (const auto gem = engine::ParseInt<int>(get("gem")))
            net.INVEN_GEM = *gem;
        else
            engine::Log::Error("[GET] gem 값 오류: 지갑 유지");
        if (const std::string stage = get("death_stage"); !stage.empty())
            if (const auto n = engine::ParseInt<int>(stage)) net.death_stage = *n;
        if (DataManager* data = DataManager::Instance()) {
            data->Load_ownBalls(get("balls"));
            if (const auto equip = engine::ParseInt<int>(get("equipBall"))) data->EquipBall = *equip;
            if (self) self->ShowEquipBall();
        }
        std::string line = "[GET]";
        for (auto& [k, v] : *values) line += "  [" + k + ":" + v + "]";
        engine::Log::Warning(line);
        if (callback) callback();
    };
    StartTask(Net_ST::I().OFF_Load(values, done, false));
}

// Counts menu entries in FIVE_STAR_VIEW and offers the rating popup on the fifth. Starting from
// "0", entries save 1, 2, 3, 4 and then 5 with the popup; the sixth makes 6, which is put back to
// "0". The text "end" stops the count, and a text that is no number is turned into "end".
void SceneMain::Show_FiveStar() {
    Net_ST& net = Net_ST::I();
    const std::string v = net.LOADTEXT("FIVE_STAR_VIEW", "0");
    if (v != "end") {
        const std::optional<int> n = engine::ParseInt<int>(v);
        if (!n) {
            net.SAVETEXT("FIVE_STAR_VIEW", "end");
        } else {
            const int next = *n + 1;
            net.SAVETEXT("FIVE_STAR_VIEW", std::to_string(next));
            if (next == 5) {
                if (engine::SceneObject* o = Make_Popup(m_PopupFiveStar, false))
                    if (auto* p = o->GetComponent<ScriptPopupFiveStar>()) {
                        p->Init_Callback(this, "CallBack", "ok_별점평가종료");
                        // The open popup will send the closing code itself. The other paths fall
                        // through to the call at the bottom, so the code is reported with or
                        // without a popup.
                        return;
                    }
            } else if (next > 5) {
                net.SAVETEXT("FIVE_STAR_VIEW", "0");
            }
        }
    }
    CallBack("ok_별점평가종료");
}

// ------------------------------------------------------------------ sign-in tasks

bool SceneMain::IsAuthSafe(ServiceType type) {
    // GameCenter has no registered service: it counts as signed out.
    try {
        return G::Platform().IsAuth(type);
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("IsAuth: ") + e.what());
        return false;
    }
}

// Signs in through a task of its own and waits for it; the result is shared because that task
// fills it.
engine::Task SceneMain::ProcessStartAuth(ServiceType serviceType, std::function<void(AuthResult)> completeAction) {
    auto result = std::make_shared<AuthResult>();
    // When the platform services are not there, the call below throws and the AuthResult is handed
    // on as constructed. completeAction runs either way, which matters to Show_Social, as its
    // loading popup is closed there.
    bool ran = true;
    try {
        (void)G::Platform();
    } catch (const std::exception&) {
        ran = false;
    }
    if (ran) {
        const engine::TaskId id = StartTask(G::Platform().ProcessAuth(serviceType, result));
        co_await engine::WaitTask(id);
    }
    if (completeAction) completeAction(*result);
}

// Logs in with a social account. A saved type is used directly; without one, a saved guest goes to
// CHECK_LOGIN, and otherwise the platform's sign-in supplies type and id. Success goes to
// CHECK_OTHRTGAME, past CHECK_SOCIAL, because the account is already a linked one.
engine::Task SceneMain::Check_Login_Social(int pass) {
    Net_ST& net = Net_ST::I();
    std::string type = net.LOADTEXT("SOCIAL_TYPE", "");
    std::string id = net.LOADTEXT("SOCIAL_ID", "");
    if (type.empty()) {
        if (!net.LOADTEXT("LOGIN_UID", "").empty()) {
            engine::Log::Warning("Check_Login_Social 진행중에 소셜이 빈값이라 조인하려했지만 게스트계정이발견되어 로그인으로 이동");
            SetStateFrom(pass, State::CHECK_LOGIN);
            co_return;
        }
        if (auto service = PlatformService()) {
            if (!IsAuthSafe(service->first)) {
                const bool google = service->first == ServiceType::Google;
                co_await ProcessStartAuth(service->first, [google](AuthResult r) {
                    engine::Log::Info(std::string(google ? "구글 로그인:" : "게임센터 로그인:") + (r.IsSuccess ? "True" : "False"));
                });
            }
            // Asked again after the attempt, so a sign-in that was there from the start and one
            // made just now take the same path.
            if (IsAuthSafe(service->first)) {
                auto info = std::make_shared<SocialInfo>();
                co_await G::Platform().ProcessGetSocialInfo(service->first, info);
                if (!info->Id.empty() && info->Id != id) {
                    type = service->second;
                    id = info->Id;
                    // Type and id are read as a pair on the next start, so they are written within
                    // one transaction.
                    engine::Prefs::Transaction batch;
                    net.SAVETEXT("SOCIAL_TYPE", type);
                    net.SAVETEXT("SOCIAL_ID", id);
                }
            }
        }
    }
    if (type.empty()) {
        SetStateFrom(pass, State::CHECK_LOGIN);
        co_return;
    }
    // SetStateFrom would drop an outdated state change but not the request itself, so a run from
    // an earlier pass has to stop before it sends a login.
    if (pass != pass_) co_return;
    const std::string pushType = IsIPhone() ? "ios_free" : IsAndroid() ? "android_free" : "pc_web";
    auto sender = std::make_shared<ScriptNet>();
    auto result = std::make_shared<Net_ST::QueueObj>();
    // Facebook's sign-in token goes with its login when the service holds one; a token that
    // would break the line is not sent.
    std::string token;
    if (type == "facebook") {
        try {
            if (FacebookService* facebook = G::Platform().Facebook()) token = facebook->AccessToken();
        } catch (const std::exception&) {
        }
        if (token.find('|') != std::string::npos || !net::CanQuote(token)) token.clear();
    }
    net.Call_SocialLogin(sender, type, id, token, pushType);
    co_await net.Receive_Coroutine(sender, result);
    if (result->IsError == ERR::NONE && result->m_msg_receive) {
        MSG_paser& reply = *result->m_msg_receive;
        engine::Log::Info("로그인 - ok");
        // The fields are read strictly in order: the nickname is the fifth, after four skipped
        // ones. A change in the reply's layout has to be followed here.
        reply.Skip(4);
        STD::I().m_myNick = reply.NextToken();
        reply.Skip(6);
        SetStateFrom(pass, State::CHECK_OTHRTGAME);
        co_return;
    }
    // The server does not know the saved social id, so the pair is dropped and CHECK_JOIN takes
    // over. With nothing saved, a later Check_Social sees the platform's id as new and can link it
    // to the account made in between.
    if (result->m_netType == MSG_TYPE::SERVER_MSG_NOT_FOUND_ID) {
        SetStateFrom(pass, State::CHECK_JOIN);
        if (engine::Device::isDebugBuild())
            STM::I().ShowToast("네트워크 에러 Check_Login  - 소셜정보가 있지만 서버에는 없으므로 소셜정보를지운다", "");
        engine::Prefs::Transaction batch;
        net.SAVETEXT("SOCIAL_TYPE", "");
        net.SAVETEXT("SOCIAL_ID", "");
        co_return;
    }
    // The line carries the account's credentials: the log names only the command.
    engine::Log::Error("네트워크 에러 Check_Login_2: " + ToString(result->m_netType) + "[login_s]");
    STM::I().Default_Event(this, Parent(), result->m_netType, result->m_msg_receive.get());
    // No state follows this error: the chain rests in CHECK_LOGIN_SOCIAL until the answer to this
    // popup loads CiScene, or until Update notices a lost connection and goes on offline.
    STM::I().PopupOk(this, Parent(), "소셜 로그인 실패", "게임을 재시작 합니다.", "CallBack", "ok_로고로이동");
}

// Logs in with the saved guest and sends the pending values at the same time. Without a socket
// neither is possible and the menu goes on offline.
void SceneMain::Check_Login(int pass) {
    Net_ST& net = Net_ST::I();
    NetSocket* host = net.Socket();
    if (!host) {
        SetState(State::GET_DATA);
        return;
    }
    // Cleared before either task is started, since a task that finished at once would otherwise
    // have its mark wiped.
    loginOk_ = uploadDone_ = false;
    engine::Ref<SceneMain> self(this);
    // The link check needs a logged-in account: it starts once the login succeeded and the
    // pending values are up, whichever comes last.
    auto both = [self, pass] {
        if (self && self->pass_ == pass && self->loginOk_ && self->uploadDone_) self->SetStateFrom(pass, State::CHECK_SOCIAL);
    };
    host->StartTask(net.QUICK_LOGIN([self, pass, both](Net_Result r) {
        if (!self) return;
        if (!r.IsSuccess) {
            // loginOk_ stays false on this path, so the end of the upload cannot move the chain on
            // to CHECK_SOCIAL by itself.
            self->SetStateFrom(pass, State::CHECK_JOIN);
            return;
        }
        self->loginOk_ = true;
        both();
    }));
    StartTask(net.OFF_Load(nullptr, [self, both] {
        if (!self) return;
        self->uploadDone_ = true;
        both();
    }, false));
}

// Links the logged-in account to the platform's sign-in when the platform's id differs from the
// saved one, for example when none is saved yet. A link that is refused or fails still leads to
// CHECK_OTHRTGAME, so it does not hold up the menu.
engine::Task SceneMain::Check_Social(int pass) {
    Net_ST& net = Net_ST::I();
    std::string type = net.LOADTEXT("SOCIAL_TYPE", "");
    std::string id = net.LOADTEXT("SOCIAL_ID", "");
    bool linkNow = false;
    if (auto service = PlatformService()) {
        if (!IsAuthSafe(service->first))
            co_await ProcessStartAuth(service->first, [](AuthResult r) {
                engine::Log::Info(std::string("구글 로그인:") + (r.IsSuccess ? "True" : "False"));
            });
        if (IsAuthSafe(service->first)) {
            auto info = std::make_shared<SocialInfo>();
            co_await G::Platform().ProcessGetSocialInfo(service->first, info);
            if (!info->Id.empty() && info->Id != id) {
                linkNow = true;
                type = service->second;
                id = info->Id;
            }
        }
    }
    if (!linkNow || pass != pass_) {
        SetStateFrom(pass, State::CHECK_OTHRTGAME);
        co_return;
    }
    auto result = std::make_shared<Net_ST::QueueObj>();
    {
        auto sender = std::make_shared<ScriptNet>();
        net.Call_SocialLink(sender, type, id, false);
        co_await net.Receive_Coroutine(sender, result);
    }
    if (result->IsError == ERR::NONE && result->m_msg_receive) {
        // A reply without a network error can still be a refusal. The pair is then not saved, so
        // the next pass finds the ids different and tries the link again.
        const std::string first = result->m_msg_receive->NextToken();
        if (first == "ok") {
            engine::Prefs::Transaction batch;
            net.SAVETEXT("SOCIAL_TYPE", type);
            net.SAVETEXT("SOCIAL_ID", id);
        } else {
            engine::Log::Warning("소셜 연결 실패:" + first);
        }
        SetStateFrom(pass, State::CHECK_OTHRTGAME);
        co_return;
    }
    // The server reports the id as taken, so the menu changes over to the account that holds it:
    // log out, reset the local account, save the pair and enter CHECK_LOGIN_SOCIAL again, which
    // finds the saved type and logs in with it.
    if (result->m_netType == MSG_TYPE::SERVER_MSG_ALREADY_USE_VAL) {
        auto logout = std::make_shared<Net_ST::QueueObj>();
        {
            auto sender = std::make_shared<ScriptNet>();
            net.Call_Logout(sender);
            co_await net.Receive_Coroutine(sender, logout);
        }
        // If the logout fails the present account is kept and the chain goes on without the link.
        if (logout->IsError != ERR::NONE) {
            SetStateFrom(pass, State::CHECK_OTHRTGAME);
            co_return;
        }
        // The wait for the logout may have outlasted this pass, or the menu may have gone offline
        // meanwhile. The account must not be reset under a player who is already past the chain,
        // and CallBack below uses SetState without the checks of SetStateFrom, so they are made
        // here.
        if (pass != pass_ || int(m_UI_SATATE) >= int(State::GET_DATA)) co_return;
        net.ACCOUNT_Init();
        // Not waited for: its reply must not be read as anyone's result.
        net.Call_Logout(std::make_shared<ScriptNet>());
        {
            engine::Prefs::Transaction batch;
            net.SAVETEXT("SOCIAL_TYPE", type);
            net.SAVETEXT("SOCIAL_ID", id);
        }
        CallBack("ok_소셜로그인시도");
        co_return;
    }
    engine::Log::Error("네트워크 에러 Check_Social: " + ToString(result->m_netType) + "[li]");
    STM::I().Default_Event(this, Parent(), result->m_netType, result->m_msg_receive.get());
    SetStateFrom(pass, State::CHECK_OTHRTGAME);
}

// ------------------------------------------------------------------ results and events

void SceneMain::CallBack(const std::string& whole) {
    engine::Log::Info("CallBack: " + whole);
    if (whole.empty()) return;
    // An answer is a code, optionally followed by '|' and its argument. The cut is at the first
    // bar, so "ok_건의한다|a|b" gives the code "ok_건의한다" and the argument "a|b"; without a bar the
    // whole text is the code.
    const size_t bar = whole.find('|');
    const std::string code = whole.substr(0, bar);
    const std::string arg = bar == std::string::npos ? "" : whole.substr(bar + 1);
    STD& options = STD::I();
    Net_ST& net = Net_ST::I();
    if (code == "ok_약관동의") {
        // OPENED lets this run leave the policy step, while the saved acceptance spares later runs
        // the popup.
        options.m_isView_MainPolicy = VIEW_STATE::OPENED;
        options.SetMAINMENU_POLICY(true);
    } else if (code == "ok_약관거부") {
        STM::I().PopupOk(this, Parent(), "게임진행 안내", "약관 동의가 필요합니다.\r\n게임을 종료합니다.", "CallBack",
                         "ok_로고로이동");
        // Back to NONE, so a refusal is not taken for an answer and the terms are asked for again.
        // Until the notice above is closed, Update is paused by it.
        options.m_isView_MainPolicy = VIEW_STATE::NONE;
    } else if (code == "ok_로고로이동") {
        engine::Scenes::LoadScene("CiScene");
    } else if (code == "ok_전면팝업종료") {
        options.m_isView_MainNotice = VIEW_STATE::OPENED;
    } else if (code == "ok_추천게임창닫음" || code == "ok_내부오퍼월팝업종료") {
        options.m_isView_MainOthergame = VIEW_STATE::OPENED;
    } else if (code == "ok_출석보상팝업종료") {
        // The date is saved on closing, not on opening, so a popup cut short by leaving the game
        // comes again the same day.
        net.SAVETEXT("ATTENDANCE_DATE", TodayText());
        options.m_isView_MainAttendance = VIEW_STATE::OPENED;
    } else if (code == "ok_소셜로그인시도") {
        SetState(State::CHECK_LOGIN_SOCIAL);
    } else if (code == "ok_게임종료") {
        net.Exit();
        engine::Application::Quit();
    } else if (code == "ok_닉네임변경_입력") {
        STM::I().PopupText(this, Parent(), "CallBack", "ok_닉네임변경_요청", "닉네임 설정", "", "변경할 닉네임", false);
    } else if (code == "ok_닉네임변경_요청") {
        StartTask(Call_NickChange(arg));
    } else if (code == "ok_건의한다") {
        if (!net::CanQuote(arg)) {
            STM::I().PopupOk(this, Parent(), "메일발송 실패", "보낼 수 없는 글자가 있습니다.", "", "");
            return;
        }
        engine::Log::Info("내용전달 : " + arg);
        net.Call_MailAdmin(this, "건의합니다", arg, "신고");
    } else if (code == "ok_탈퇴한다") {
        // Forced open, because the yes/no popup that sent this code may still be under the popup
        // parent and would make Make_Popup refuse.
        OpenButton(m_PopupLeaveAccount, true);
    } else if (code == "ok_튜토리얼종료") {
        STM::I().PopupEyecatch(Parent(), true, nullptr);
        SetState(State::READY_TOUCH);
        if (SceneController* c = SceneController::GetInstance())
            c->SwitchSceneWithEyeCatch(Parent(), SceneController::SceneList::InGame, nullptr);
    }
}

// Takes the messages Net_ST delivers to the menu itself, such as the reply to the mail sent from
// CallBack. msg may be null, hence the tests before its tokens are read.
void SceneMain::Event(MSG_TYPE type, MSG_paser* msg) {
    switch (type) {
    case MSG_TYPE::MAIL_ADMIN: {
        const std::string first = msg ? msg->NextToken() : "";
        if (first == "ok")
            STM::I().PopupOk(this, Parent(), "문의메일 발송성공", "빠른시일내 답변 드리겠습니다.", "", "");
        else
            STM::I().PopupOk(this, Parent(), "메일발송 실패", "서버에 문의 메일이 설정되어있지 않습니다.", "", "");
        return;
    }
    case MSG_TYPE::SERVER_ALERT: {
        if (!m_top_message) return;
        if (auto* tween = m_top_message->GetComponent<widgets::UITweener>()) {
            // The tween is put back to its beginning before it plays, so an alert that arrives
            // while the last one is still moving runs in full.
            tween->PlayForward();
            tween->ResetToBeginning();
            tween->Play(true);
        }
        if (engine::Transform* label = m_top_message->transform().Find("Label"))
            if (auto* l = label->object().GetComponent<widgets::UILabel>()) l->SetText(msg ? msg->NextToken() : "");
        return;
    }
    // These are ordinary outcomes of the account steps. The coroutines judge NOT_FOUND_ID and
    // ALREADY_USE_VAL from their own result, so the default handling here would come on top of
    // theirs.
    case MSG_TYPE::SERVER_MSG_NOT_FOUND_ID:
    case MSG_TYPE::SERVER_MSG_LOG_OUT_FIRST:
    case MSG_TYPE::SERVER_MSG_ALREADY_USE_VAL:
        return;
    default:
        STM::I().Default_Event(this, Parent(), type, msg);
    }
}

// ------------------------------------------------------------------ buttons

void SceneMain::Show_Mail() {
    // The state test keeps the popup out of the start-up chain, where an extra child of the popup
    // parent would pause Update.
    if (m_UI_SATATE == State::READY_TOUCH) OpenButton(m_PopupMail, false);
}
void SceneMain::Show_Inven() {
    if (m_UI_SATATE == State::READY_TOUCH) OpenButton(m_PopupInven, false);
}
void SceneMain::Show_Coupon() {
    if (m_UI_SATATE == State::READY_TOUCH) OpenButton(m_PopupCoupon, false);
}
void SceneMain::Show_Option() {
    if (m_UI_SATATE == State::READY_TOUCH) OpenButton(m_PopupOption, false);
}
void SceneMain::Show_Shop() {
    // Opened even over another popup, because the ball shop calls this through the registered
    // "Show_Shop" while it is open itself.
    if (m_UI_SATATE == State::READY_TOUCH && Net_ST::I().IsConnect()) OpenButton(m_PopupShop, true);
}
void SceneMain::Show_BallShop() {
    if (m_UI_SATATE == State::READY_TOUCH && Net_ST::I().IsConnect()) OpenButton(m_PopupBallShop, false);
}
// The ranking needs a nickname. Without one the input popup comes first, and Call_NickChange opens
// the ranking itself once the server has accepted the name.
void SceneMain::Show_Ranking() {
    if (m_UI_SATATE != State::READY_TOUCH || !Net_ST::I().IsConnect()) return;
    if (STD::I().m_myNick.empty()) {
        CallBack("ok_닉네임변경_입력");
        return;
    }
    if (engine::SceneObject* o = Make_Popup(m_PopupRanking, false))
        if (auto* r = o->GetComponent<ScriptPopupMultiRanking>()) r->Init(m_PopupParent.get(), true);
}
void SceneMain::Show_Gacha_Per() {
    // The animation the box is playing doubles as the condition: with another id the press does
    // nothing.
    if (m_UI_SATATE != State::READY_TOUCH || !m_RewardBox_Per || m_RewardBox_Per->GetAnimationID() != 40009) return;
    OpenButton(m_PopupGacha, false);
}

void SceneMain::Show_Gacha_Time() {
    if (m_UI_SATATE != State::READY_TOUCH || !m_RewardBox_Time || m_RewardBox_Time->GetAnimationID() != 40009) return;
    // Placed under this object rather than the popup parent, so it neither pauses Update nor makes
    // Make_Popup refuse. Whichever task ends the sequence has to destroy it.
    engine::Ref<engine::SceneObject> loading(STM::I().PopupLoading(&transform()));
    // In the editor the video is passed over and the reward steps run directly.
    if (engine::Device::platform() == engine::RuntimePlatform::LinuxEditor) {
        StartTask(Dec_Heart2_AD(loading));
        return;
    }
    engine::Log::Info("OnRewardVideoAdButtonClicked");
    StartTask(RewardVideo(loading));
}

engine::Task SceneMain::RewardVideo(engine::Ref<engine::SceneObject> loading) {
    BaseRewardAd* ad = nullptr;
    try {
        ad = G::Ads().RewardAd();
    } catch (const std::exception&) {
    }
    // Left empty when there is no ad service or the ad ends without reporting; both count as a
    // failure below. It is shared because the ad's task writes it while this one waits.
    auto outcome = std::make_shared<std::optional<bool>>();
    if (ad) {
        const engine::TaskId id =
            StartTask(ad->ProcessShow([outcome](RewardAdResult r) { *outcome = r.IsSuccess; }, "동영상 광고 - 무료상자 Time"));
        co_await engine::WaitTask(id);
    }
    if (outcome->value_or(false)) {
        // The loading popup now belongs to that task, which closes it on success and on failure.
        StartTask(Dec_Heart2_AD(loading));
        co_return;
    }
    if (loading) engine::SceneObject::Destroy(loading.get());
    STM::I().PopupOk(this, Parent(), "광고 보상", "실패", "", "");
}

// Takes one heart2 and then adds 50 gem, each as its own request on the server. The order matters:
// when the first step fails, the coroutine ends before any gem is given.
engine::Task SceneMain::Dec_Heart2_AD(engine::Ref<engine::SceneObject> loading) {
    Net_ST& net = Net_ST::I();
    auto result = std::make_shared<Net_ST::QueueObj>();
    // Captures by reference, which holds across the waits because the locals live in the
    // coroutine's frame and the lambda is called from this coroutine alone. result is reused, so
    // it describes the step that has just failed.
    auto fail = [this, &result, &loading](const char* step) {
        engine::Log::Error(std::string("네트워크 에러 ") + step + ": " + ToString(result->m_netType) + "[" + result->m_msg_send + "]");
        if (loading) engine::SceneObject::Destroy(loading.get());
        STM::I().Default_Event(this, &transform(), result->m_netType, result->m_msg_receive.get());
    };
    {
        auto sender = std::make_shared<ScriptNet>();
        net.Call_PrivateValAdd(sender, "heart2", -1);
        co_await net.Receive_Coroutine(sender, result);
    }
    if (result->IsError != ERR::NONE) {
        fail("Dec_Heart2");
        co_return;
    }
    {
        auto sender = std::make_shared<ScriptNet>();
        net.Call_PrivateValAdd(sender, "gem", 50);
        co_await net.Receive_Coroutine(sender, result);
    }
    if (result->IsError != ERR::NONE) {
        fail("Add_Gem");
        co_return;
    }
    // Fetches the money again, since the new gem value was added on the server and not in the
    // local wallet.
    net.Call_InvenMoney(this);
    if (loading) engine::SceneObject::Destroy(loading.get());
    // The reward is told once both values are stored on the server.
    STM::I().PopupOk(this, Parent(), "광고 보상", "50 " + STM::I().Trans("별"), "CallBack", "ok_패키지실패");
}

void SceneMain::Show_Social() {
    engine::Log::Info("소셜 팝업창 호출");
    engine::Ref<engine::SceneObject> loading(STM::I().PopupLoading(&transform()));
    // Stays None when the platform services are missing. IsAuthSafe then answers false and
    // ProcessStartAuth hands back an unfilled result instead of throwing.
    ServiceType type = ServiceType::None;
    try {
        type = G::Platform().GameType();
    } catch (const std::exception&) {
    }
    if (IsAuthSafe(type)) {
        if (loading) engine::SceneObject::Destroy(loading.get());
        OpenButton(m_PopupSocial, false);
        return;
    }
    engine::Ref<SceneMain> self(this);
    StartTask(ProcessStartAuth(type, [self, loading, type](AuthResult r) {
        engine::Log::Info(std::to_string(int(type)) + " 로그인:" + (r.IsSuccess ? "True" : "False"));
        // The loading popup is closed before self is tested, so it goes away even if the menu
        // itself has gone during the sign-in.
        if (loading) engine::SceneObject::Destroy(loading.get());
        if (!self) return;
        if (r.IsSuccess)
            self->OpenButton(self->m_PopupSocial, false);
        else
            STM::I().PopupOk(self.get(), self->Parent(), "연결 실패", "소셜 연동에 실패했습니다.", "", "");
    }));
}

void SceneMain::Show_Message() {
    engine::Log::Info("메세지보내기 팝업");
    const std::string title = STM::I().Trans("Quorlin Classic");
    // Without build settings the link stays empty and the text is shared all the same.
    std::string link;
    try {
        link = G::BuildSettings().LinkUrl_OUR_COMPANY;
    } catch (const std::exception&) {
    }
    const std::string message = STM::I().Trans("일상에 지친 당신을 힐링의 세계로 초대합니다!") + "\r\n " + link;
    ::Device::ShareText(title, message);
}

void SceneMain::Show_SandMail() {
    STM::I().PopupText(this, Parent(), "CallBack", "ok_건의한다", "신고및 건의", "이런점이 불만 입니다.",
                       "신고및 건의사항을 적어주세요", true);
}

// A yes opens the account-leaving popup through CallBack; nothing is removed at this point. A no
// carries an empty code, which CallBack ignores.
void SceneMain::Show_LeaveAccount() {
    STM::I().PopupYesNo(this, Parent(), "안내", "계정 탈퇴를 진행하시겠습니까?\n탈퇴를 결정하신 이후 철회는 불가능합니다.",
                        "CallBack", "ok_탈퇴한다", "", "");
}

void SceneMain::Show_Tutorial() {
    if (m_UI_SATATE != State::READY_TOUCH) return;
    // WAIT_BUTTON lasts for the length of the next call: the code sent there sets READY_TOUCH
    // again and starts the switch to the InGame scene.
    SetState(State::WAIT_BUTTON);
    CallBack("ok_튜토리얼종료");
    Net_ST::I().SAVETEXT("TUTORIAL_VIEW", "true");
}

// The channels are the build's own: a publisher's build carries the publisher's links in its
// settings, so the choice between publisher and maker is made where the build is made.
void SceneMain::OpenMediaLink(std::string BuildSettings::*link) {
    std::string url;
    try {
        // The caller names the setting by a pointer to member, so both channels share these
        // checks. A throw leaves url empty and ends in the same warning as a link that is not set.
        url = G::BuildSettings().*link;
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("미디어 링크: ") + e.what());
    }
    if (url.empty()) {
        engine::Log::Warning("미디어 링크 없음");
        return;
    }
    engine::Device::OpenURL(url);
}

// The icon on show is the link the next click opens. The first call picks one and opens nothing;
// after that each click opens the shown channel and changes to the other, so YOUTUBE on show opens
// that link and then shows FACEBOOK.
void SceneMain::Click_Media() {
    switch (m_MEDIA) {
    case TYPE_MEDIA::NONE:
        m_MEDIA = engine::Random::Range(0, 2) != 0 ? TYPE_MEDIA::YOUTUBE : TYPE_MEDIA::FACEBOOK;
        break;
    case TYPE_MEDIA::YOUTUBE:
        OpenMediaLink(&BuildSettings::LinkUrl_Media_YOUTUBE);
        m_MEDIA = TYPE_MEDIA::FACEBOOK;
        break;
    case TYPE_MEDIA::FACEBOOK:
        OpenMediaLink(&BuildSettings::LinkUrl_Media_FACEBOOK);
        m_MEDIA = TYPE_MEDIA::YOUTUBE;
        break;
    }
    if (m_Media_FB) m_Media_FB->SetActive(m_MEDIA == TYPE_MEDIA::FACEBOOK);
    if (m_Media_YT) m_Media_YT->SetActive(m_MEDIA == TYPE_MEDIA::YOUTUBE);
}

void SceneMain::Show_Test() {
    if (engine::Scenes::Exists("MainTestScene"))
        engine::Scenes::LoadScene("MainTestScene");
    else
        ui::PopupLater(this, Parent(), "MainTestScene");
}

void SceneMain::Show_Test_OffLine_SET() {
    // Counted up on each press, so every save carries a value different from the last and can be
    // recognised when it is read back.
    ++ss;
    auto values = std::make_shared<PrivateValues>(PrivateValues{{"gem", std::to_string(ss)}, {"gold", std::to_string(ss)}});
    StartTask(Net_ST::I().OFF_Save(values, [values] {
        std::string line = "[SET]";
        for (auto& [k, v] : *values) line += "  [" + k + ":" + v + "]";
        engine::Log::Warning(line);
    }, false));
}

void SceneMain::Show_BigBanner_reset() { Net_ST::I().SAVETEXT("BIG_BANNER_OFFTIME", ""); }

// Returns the message to show, or an empty text when the name is accepted. The length is measured
// in 16-bit units, not bytes: two Hangul syllables are 6 bytes but 2 units and pass, while a
// single one is too short.
std::string SceneMain::NickRefusal(const std::string& nick) {
    const size_t units = Utf16Length(nick);
    if (units < 2 || units > 8) return "잘못된 닉네임입니다. (2~8 글자)";
    if (NickNameChecker::badNameCheck(nick) || nick.find('|') != std::string::npos ||
        nick.find('`') != std::string::npos || !net::CanQuote(nick))
        return "금지된 단어를 사용한 닉네임입니다.";
    return {};
}

// Takes the name by value, since the coroutine outlives the caller's argument. A refused or taken
// name opens the input popup again with the reason, and its answer leads back here through
// CallBack; other errors go to the default handling.
engine::Task SceneMain::Call_NickChange(std::string nick) {
    Net_ST& net = Net_ST::I();
    std::string message = NickRefusal(nick);
    if (message.empty()) {
        engine::Log::Info("변경할 닉네임 : " + nick);
        auto sender = std::make_shared<ScriptNet>();
        auto result = std::make_shared<Net_ST::QueueObj>();
        net.Call_PrivateValSet(sender, "nick", nick);
        co_await net.Receive_Coroutine(sender, result);
        if (result->IsError == ERR::NONE) {
            // Set after the server has accepted the name, so the menu's label does not show one
            // that was refused.
            STD::I().m_myNick = nick;
            engine::Log::Info("변경한 닉네임 : " + nick);
            if (engine::SceneObject* o = Make_Popup(m_PopupRanking, true))
                if (auto* r = o->GetComponent<ScriptPopupMultiRanking>()) r->Init(m_PopupParent.get(), true);
            auto values = std::make_shared<PrivateValues>(PrivateValues{{"nick", STD::I().m_myNick}});
            // Reads the name back and logs what was stored; nothing else depends on this load.
            StartTask(net.OFF_Load(values, [values] {
                engine::Log::Warning("[닉네임이 제대로 저장되었나, 확인해보세요]  [nick:" + values->front().second + "]");
            }, false));
            co_return;
        }
        if (result->m_netType != MSG_TYPE::SERVER_MSG_ALREADY_USE_VAL) {
            STM::I().Default_Event(this, &transform(), result->m_netType, result->m_msg_receive.get());
            co_return;
        }
        message = "중복된 닉네임입니다.";
    }
    STM::I().PopupText(this, Parent(), "CallBack", "ok_닉네임변경_요청", "닉네임 설정", "", message, false);
}

// ------------------------------------------------------------------ push-visit reward

namespace {
constexpr int64_t kTicksPerSecond = 10'000'000;
// Ticks from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;

// Local wall time as ticks, read as if it were UTC (the ticks are of local time).
int64_t LocalTicks(const std::tm& t) {
    // timegm may rewrite the fields it is given, so it works on a copy.
    std::tm copy = t;
    return int64_t(timegm(&copy)) * kTicksPerSecond + kUnixEpochTicks;
}
}  // namespace

// Finds the next Wednesday or Saturday at 12:30, with now and the result both in local time.
// Wednesday 12:29 gives the same day at 12:30; Wednesday 12:30 is already over and gives Saturday.
std::tm SceneMain::NextPushSlot(const std::tm& now) {
    std::tm d = now;
    auto slotDay = [](const std::tm& t) { return t.tm_wday == 3 || t.tm_wday == 6; };
    auto addDay = [](std::tm& t) {
        t.tm_mday += 1;
        // timegm turns a day past the month's end into the next month, and gmtime_r fills the
        // weekday in again, which slotDay reads. Going through UTC both ways leaves the hour and
        // minute as they are, without a summer-time shift.
        std::tm copy = t;
        const time_t s = timegm(&copy);
        gmtime_r(&s, &t);
    };
    // A slot day whose time has passed has to be left first, because the loop below stops at once
    // on a slot day.
    if (slotDay(d) && (d.tm_hour > 12 || (d.tm_hour == 12 && d.tm_min >= 30))) addDay(d);
    while (!slotDay(d)) addDay(d);
    d.tm_hour = 12;
    d.tm_min = 30;
    d.tm_sec = 0;
    return d;
}

// Gives 100 gem for a visit after the awaited push slot. last_week holds that slot as local ticks;
// text that is no number reads as 0, which counts as a first visit.
void SceneMain::PushReward() {
    Net_ST& net = Net_ST::I();
    const int64_t t = engine::ParseInt<int64_t>(net.LOADTEXT("last_week", "0")).value_or(0);
    if (engine::Device::isDebugBuild()) STM::I().ShowToast("last_week " + std::to_string(t), "");
    const std::time_t nowSeconds = std::time(nullptr);
    std::tm now{};
    localtime_r(&nowSeconds, &now);
    // The slot is still ahead, so there is nothing to give and the stored time stays.
    if (t > LocalTicks(now)) return;
    const std::tm next = NextPushSlot(now);
    // Stored before the reward, so a second call before the next slot stops at the test above.
    net.SAVETEXT("last_week", std::to_string(LocalTicks(next)));
    // A first visit has just had its first slot set and earns nothing yet.
    if (t <= 0) return;
    // Saved as a new total and not as a difference: a wallet of 250 is stored as 350.
    auto values = std::make_shared<PrivateValues>(PrivateValues{{"gem", std::to_string(int(net.INVEN_GEM) + 100)}});
    engine::Ref<SceneMain> self(this);
    StartTask(net.OFF_Save(values, [self] {
        if (self) STM::I().PopupOk(self.get(), self->Parent(), STM::I().Trans("보상 받기"), "100" + STM::I().Trans("별"), "", "");
    }, false));
}


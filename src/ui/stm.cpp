/*
 * Serves the UI through one shared instance made on first use: popups, the back key, server error
 * dialogs, images, tables and translation. Dialogs share one path, in which MakeDialog places the
 * template under its parent, the popup's script gets its texts and results, and the object is then
 * activated. Table reads go through Table, which loads a file once and keeps the outcome, and
 * Trans is built on the same lookups. Tables and resource files are read by blocking the frame,
 * while Load_Texture is a coroutine that spreads a download over frames and keeps a copy on disk.
 */
#include "ui/stm.hpp"

#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "app/core_links.hpp"
#include "app/notification_manager.hpp"
#include "app/path_helper.hpp"
#include "engine/device.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/prefs.hpp"
#include "engine/resources.hpp"
#include "engine/time.hpp"
#include "engine/web.hpp"
#include "engine/world.hpp"
#include "net/msg_paser.hpp"
#include "net/net_socket.hpp"
#include "plugins/native_services.hpp"
#include "ui/csv.hpp"
#include "ui/fly_item.hpp"
#include "ui/popup_eye_catch.hpp"
#include "ui/popup_ok.hpp"
#include "ui/popup_text.hpp"
#include "ui/templates.hpp"
#include "widgets/panel.hpp"

namespace fs = std::filesystem;
using engine::Log;
using engine::SceneObject;
using engine::Transform;

namespace {

const char* const kTemplateFolder = "Prefabs/Ui_Popup/";

// A function-local static is built on first use, so callers do not depend on the start-up order of
// other globals.
std::unique_ptr<STM>& Instance() {
    static std::unique_ptr<STM> instance;
    return instance;
}

// Blocks the calling frame until the request has ended.
void WaitBlocking(const engine::WebRequest& request) {
    while (!request.isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A value compared with table cells: CR dropped, then every LF as CR LF.
std::string NormaliseLineBreaks(std::string_view value) {
    // "a\nb" and "a\r\nb" both become "a\r\nb", so a search matches whichever line break the table
    // file or the code uses. It must be applied to the index keys and the searched value alike.
    std::string out;
    out.reserve(value.size() + 8);
    for (char c : value) {
        if (c == '\r') continue;
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// The position in this list is the column in the "lang" table: KO is 0, EN is 1, JA is 2.
// Reordering the names would show texts of the wrong language.
const char* const kLangNames[] = {"KO", "EN", "JA", "ZH_CN", "ZH_TW", "PT", "ES", "DE",
                                  "RU", "AR", "FR", "ID",    "IT",    "VI", "HI", "TH"};

struct ErrorDialog {
    const char* text;
    // True when the dialog's button leads back to "CiScene".
    bool restart;
};

// Keyed by the numeric value of MSG_TYPE. A type without an entry here opens no dialog, so this
// map also decides which messages the player sees.
const std::map<int, ErrorDialog>& ErrorDialogs() {
    static const std::map<int, ErrorDialog> dialogs = {
        {1000, {"청크값이 틀렸음", true}},
        {1001, {"없는 형식을 요청", false}},
        {1002, {"빈 메세지를 보냈음", false}},
        {1003, {"서버 혼잡, 20초 뒤에 재시도 바람", false}},
        {1004, {"다른 기기에서 해당 계정으로 접속을 하였습니다.\n게임을 종료 합니다.", true}},
        {1005, {"", false}},
        {1010, {"실패", false}},
        {1011, {"로그인 먼저 해야함", false}},
        {1012, {"잘못된 값을 요청하였음", false}},
        {1013, {"아이디를 찾을 수 없습니다.", false}},
        {1014, {"로그아웃을 먼저 해야함", true}},
        {1015, {"이미 등록된 값 [유니크 Value]", false}},
        {1016, {"Push 값 미등록", false}},
        {1017, {"OS 타입(1:and,2:ios) 값 미등록", false}},
        {1018, {"패스워드 틀렸음", false}},
        {1019, {"작업 권한이 없음", false}},
        {1020, {"Social 엑세스토큰 이 유효하지않음", false}},
        {1100, {"", false}},
    };
    return dialogs;
}

bool IsDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return !s.empty();
}

// "yyyy-MM-dd-HH-mm" as "[yyyy년 MM월 dd일 HH시]"; any other form is shown as it came.
std::string BlockDate(const std::string& token) {
    // The length is tested first, which makes the fixed offsets below valid for any token that
    // gets past this line.
    if (token.size() != 16 || token[4] != '-' || token[7] != '-' || token[10] != '-' || token[13] != '-') return token;
    std::string_view t(token);
    auto y = t.substr(0, 4), mo = t.substr(5, 2), d = t.substr(8, 2), h = t.substr(11, 2), mi = t.substr(14, 2);
    if (!IsDigits(y) || !IsDigits(mo) || !IsDigits(d) || !IsDigits(h) || !IsDigits(mi)) return token;
    // The results are dereferenced unchecked: the parts were just found to be two to four digits,
    // which fit an int.
    const int year = *engine::ParseInt<int>(y), month = *engine::ParseInt<int>(mo), day = *engine::ParseInt<int>(d);
    const int hour = *engine::ParseInt<int>(h), minute = *engine::ParseInt<int>(mi);
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // By the Gregorian rule 2000 is a leap year and 1900 is not, so "2023-02-29-10-00" is returned
    // as it came.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (year < 1 || month < 1 || month > 12 || hour > 23 || minute > 59) return token;
    int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    if (day < 1 || day > days) return token;
    // "2024-02-29-18-30" becomes "[2024년 02월 29일 18시]". The minute is validated but not shown.
    return "[" + std::string(y) + "년 " + std::string(mo) + "월 " + std::string(d) + "일 " + std::string(h) + "시]";
}

// FNV-1a over the URL's bytes, as a signed 32-bit number.
int32_t UrlHash(const std::string& url) {
    // The hash names the cache file, so a change to this calculation would leave images already
    // stored unfound. Unsigned arithmetic wraps by definition, which the algorithm relies on.
    uint32_t h = 2166136261u;
    for (unsigned char c : url) {
        h ^= c;
        h *= 16777619u;
    }
    return int32_t(h);
}

bool IsWebUrl(const std::string& url) {
    std::string lower = url.substr(0, 8);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return lower.starts_with("http://") || lower.starts_with("https://");
}

std::function<bool()> RequestDone(std::shared_ptr<engine::WebRequest> request) {
    // The lambda holds its own share of the request, which keeps it alive for as long as something
    // still polls it.
    return [request = std::move(request)] { return request->isDone(); };
}

void Deliver(const std::function<void(STM::Texture2DResult)>& action, STM::Texture2DResult result) {
    if (action) action(std::move(result));
}

// The cached image, or null when the file is missing, unreadable or not an image; a file that
// does not decode is removed so that the download replaces it.
std::shared_ptr<engine::Texture> ReadCache(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return nullptr;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty file counts as damaged too and is removed below.
    if (!in.bad() && !bytes.empty()) {
        if (auto image = engine::DecodeImage(bytes)) {
            if (auto texture = engine::Texture::FromImage(std::move(*image), path)) return texture;
        }
    }
    Log::Warning("[Load_Texture] 캐시 파일 손상, 다시 받기 : " + path);
    fs::remove(path, ec);
    return nullptr;
}

// Works in one pass and does not look again at text it has just inserted. The searched text must
// not be empty, or the position would never advance.
std::string ReplaceAll(std::string s, std::string_view from, std::string_view to) {
    std::string out;
    size_t at = 0;
    while (true) {
        size_t found = s.find(from, at);
        if (found == std::string::npos) break;
        out.append(s, at, found - at);
        out += to;
        at = found + from.size();
    }
    out.append(s, at, std::string::npos);
    return out;
}

}  // namespace

// ---------------------------------------------------------------- links and the instance

STM& STM::I() {
    auto& instance = Instance();
    // The pointer is set only after the constructor returns, so code that runs inside the
    // constructor must not call I(), which would begin another construction.
    if (!instance) instance.reset(new STM());
    return *instance;
}

// Drops the loaded tables, the remembered load failures and the language choice with the instance;
// the next I() starts afresh, and references to table cells taken before are no longer valid.
void STM::Reset() { Instance().reset(); }

STM::STM() {
    // The device screen stays on for the whole process.
    engine::Screen::SetSleepTimeout(-1);
    ui::RegisterTemplates();
    // The hook asks for the instance at each call and captures no pointer, so it still works after
    // Reset.
    CoreLinks::I().translate = [](const std::string& text) { return STM::I().Trans(text); };
    // The socket is optional: without a world, the object or its component, the reference stays
    // empty and construction goes on.
    try {
        if (engine::World::HasCurrent())
            if (SceneObject* gui = SceneObject::Find("GUI_Mgr")) NET_SOCKET = gui->GetComponent<NetSocket>();
    } catch (...) {
    }
}

// The cast is unchecked, so nothing but a NetSocket may be stored in NET_SOCKET.
NetSocket* STM::GetSOCKET() const { return static_cast<NetSocket*>(NET_SOCKET.get()); }

// ---------------------------------------------------------------- popup factory

SceneObject* STM::MakeDialog(const std::string& templateName, Transform* parent) {
    SceneObject* parentObject = parent ? &parent->object() : nullptr;
    SceneObject* popup = engine::Templates::Instantiate(kTemplateFolder + templateName, parentObject);
    // Without a parent the popup keeps the scale, position and depth of its template.
    if (!popup || !parent) return popup;
    popup->transform().SetLocalScale(parent->localScale());
    engine::Vec3 p = parent->localPosition();
    p.z -= 1;
    popup->transform().SetLocalPosition(p);

    auto* parentPanel = parentObject->GetComponent<widgets::UIPanel>();
    if (!parentPanel) {
        parentPanel = widgets::UIPanel::Find(*parent);
        Log::Warning("STM: '" + parentObject->name() + "' has no panel; " + templateName + " takes " +
                     (parentPanel ? "the depth of '" + parentPanel->object().name() + "'" : std::string("depth 0")));
    }
    // Nested panels (lists) keep their place above the popup's own.
    if (auto* own = popup->GetComponent<widgets::UIPanel>()) {
        // One shift serves all the panels, which keeps their order. With a parent at depth 100 and
        // the popup's own panel at 5 the shift is 105: the popup goes to 110 and a nested list at
        // 7 goes to 112.
        int delta = (parentPanel ? parentPanel->depth() : 0) + 10 - own->depth();
        for (auto* panel : popup->GetComponentsInChildren<widgets::UIPanel>(true))
            panel->SetDepth(panel->depth() + delta);
    }
    return popup;
}

SceneObject* STM::PopupOk(engine::Component* _sender, Transform* _parent, const std::string& _title,
                          const std::string& _text, const std::string& _Ok_method, const std::string& _Ok_return) {
    SceneObject* popup = MakeDialog("PopupOk", _parent);
    if (!popup) return nullptr;
    // Filled in while still to be activated, so the texts and results are in place when the popup
    // is switched on. The same order is kept by the other dialogs built on MakeDialog, except
    // FlyItem.
    if (auto* c = popup->GetComponent<ScriptPopupOk>()) c->init_ok(_sender, _Ok_method, _Ok_return, _title, _text);
    popup->SetActive(true);
    return popup;
}

SceneObject* STM::PopupOk(engine::Component* _sender, Transform* _parent, const std::string& _title,
                          const std::string& _text, widgets::EventDelegate _ok_ED) {
    SceneObject* popup = MakeDialog("PopupOk", _parent);
    if (!popup) return nullptr;
    if (auto* c = popup->GetComponent<ScriptPopupOk>()) c->init_ok(_sender, std::move(_ok_ED), _title, _text);
    popup->SetActive(true);
    return popup;
}

SceneObject* STM::PopupYesNo(engine::Component* _sender, Transform* _parent, const std::string& _title,
                             const std::string& _text, const std::string& _Ok_method, const std::string& _Ok_return,
                             const std::string& _Cancel_method, const std::string& _Cancel_return) {
    SceneObject* popup = MakeDialog("PopupYesNo", _parent);
    if (!popup) return nullptr;
    // The question uses the same script as PopupOk; the template and the init call make the
    // difference.
    if (auto* c = popup->GetComponent<ScriptPopupOk>())
        c->init_yes_no(_sender, _Ok_method, _Ok_return, _Cancel_method, _Cancel_return, _title, _text);
    popup->SetActive(true);
    return popup;
}

SceneObject* STM::PopupText(engine::Component* _sender, Transform* _parent, const std::string& _Ok_method,
                            const std::string& _Ok_return, const std::string& _title, const std::string& _text,
                            const std::string& _order, bool _isMultiLine) {
    SceneObject* popup = MakeDialog("PopupText", _parent);
    if (!popup) return nullptr;
    if (auto* c = popup->GetComponent<ScriptPopupText>())
        c->init_ok(_sender, _Ok_method, _Ok_return, _title, _text, _order, _isMultiLine);
    popup->SetActive(true);
    return popup;
}

SceneObject* STM::PopupExit(engine::Component* _sender, Transform* _parent, const std::string& _title,
                            const std::string& _text, const std::string& _Ok_method, const std::string& _Ok_return,
                            const std::string& _Cancel_method, const std::string& _Cancel_return,
                            ScriptPopupExit::POPUP_TYPE _view_type) {
    SceneObject* popup = MakeDialog("PopupExit", _parent);
    if (!popup) return nullptr;
    if (auto* c = popup->GetComponent<ScriptPopupExit>())
        c->init_yes_no(_sender, _Ok_method, _Ok_return, _Cancel_method, _Cancel_return, _title, _text, _view_type);
    popup->SetActive(true);
    return popup;
}

namespace {
// Shared by the two pause dialogs, which differ in the template they pass. A null popup from a
// failed MakeDialog is passed through as null.
SceneObject* Pause(SceneObject* popup, engine::Component* sender, const std::string& title, const std::string& text,
                   const std::string& okMethod, const std::string& okReturn, const std::string& cancelMethod,
                   const std::string& cancelReturn, ScriptPopupPause::POPUP_TYPE type) {
    if (!popup) return nullptr;
    if (auto* c = popup->GetComponent<ScriptPopupPause>())
        c->init_yes_no(sender, okMethod, okReturn, cancelMethod, cancelReturn, title, text, type);
    popup->SetActive(true);
    return popup;
}
}  // namespace

SceneObject* STM::PopupPause(engine::Component* _sender, Transform* _parent, const std::string& _title,
                             const std::string& _text, const std::string& _Ok_method, const std::string& _Ok_return,
                             const std::string& _Cancel_method, const std::string& _Cancel_return,
                             ScriptPopupPause::POPUP_TYPE _view_type) {
    return Pause(MakeDialog("PopupPause", _parent), _sender, _title, _text, _Ok_method, _Ok_return, _Cancel_method,
                 _Cancel_return, _view_type);
}

SceneObject* STM::PopupPauseHasMain(engine::Component* _sender, Transform* _parent, const std::string& _title,
                                    const std::string& _text, const std::string& _Ok_method,
                                    const std::string& _Ok_return, const std::string& _Cancel_method,
                                    const std::string& _Cancel_return, ScriptPopupPause::POPUP_TYPE _view_type) {
    return Pause(MakeDialog("PopupPause_hasMain", _parent), _sender, _title, _text, _Ok_method, _Ok_return,
                 _Cancel_method, _Cancel_return, _view_type);
}

namespace {
// The curtain and the overlay keep their template's position and depth.
SceneObject* ParentAndScale(const std::string& templateName, Transform* parent) {
    SceneObject* popup =
        engine::Templates::Instantiate(kTemplateFolder + templateName, parent ? &parent->object() : nullptr);
    if (!popup) return nullptr;
    // Activated here, before the caller runs Init, the reverse of the dialogs' order.
    popup->SetActive(true);
    if (parent) popup->transform().SetLocalScale(parent->localScale());
    return popup;
}
}  // namespace

SceneObject* STM::PopupEyecatch(Transform* _parent, bool _IsFadeOut, const std::string& _moveScene) {
    SceneObject* popup = ParentAndScale("PopupEyeCatch", _parent);
    // The conditional keeps a failed template from being dereferenced; the caller then gets null.
    if (auto* c = popup ? popup->GetComponent<ScriptPopupEyeCatch>() : nullptr) c->Init(_IsFadeOut, _moveScene);
    return popup;
}

SceneObject* STM::PopupEyecatch(Transform* _parent, bool _IsFadeOut, std::function<void()> _completeCallback) {
    SceneObject* popup = ParentAndScale("PopupEyeCatch", _parent);
    if (auto* c = popup ? popup->GetComponent<ScriptPopupEyeCatch>() : nullptr)
        c->Init(_IsFadeOut, std::move(_completeCallback));
    return popup;
}

SceneObject* STM::PopupLoading(Transform* _parent) { return ParentAndScale("PopupLoading", _parent); }

SceneObject* STM::FlyItem(engine::Component* _sender, engine::Vec3 _pos_start, engine::Vec3 _pos_end,
                          const std::string& _item_id, widgets::EventDelegate _end_ED) {
    // The sender itself is the parent, so the item takes its scale and depth from there. Without a
    // sender it is created without a parent.
    SceneObject* popup = MakeDialog("FlyItem", _sender ? &_sender->transform() : nullptr);
    if (!popup) return nullptr;
    popup->SetActive(true);
    if (auto* c = popup->GetComponent<ScriptFlyItem>())
        c->init_fly(_sender, _pos_start, _pos_end, _item_id, std::move(_end_ED));
    return popup;
}

// ---------------------------------------------------------------- back key, errors, toasts

bool STM::Is_PRESS_BACK(const engine::Object* _obj) {
    // Meant to be polled every frame by each open owner. In the frame of the key release each
    // caller overwrites the claim, so the last one to ask holds it, and the press is granted from
    // the next frame on. If A and then B ask in frame 50, then in frame 51 A gets false and B gets
    // true.
    const uint64_t frame = engine::Time::frameCount();
    if (engine::Input::GetKeyUp(engine::KeyCode::Escape)) {
        m_pre_press_back = true;
        m_last_press_popup = _obj;
        lastPressLife_ = _obj;
        pressFrame_ = frame;
        return false;
    }
    // A destroyed owner can never claim the press, even if its address is reused.
    if (m_pre_press_back && frame != pressFrame_ && _obj && _obj == m_last_press_popup && lastPressLife_) {
        // The claim is cleared as it is granted, so one press closes one popup.
        m_pre_press_back = false;
        m_last_press_popup = nullptr;
        lastPressLife_.reset();
        return true;
    }
    return false;
}

void STM::Default_Event(engine::Component* _sender, Transform* _parent, MSG_TYPE _msg_type, MSG_paser* _msg) {
    // A message can arrive while its scene is being taken down; a dialog is not hung on an object
    // that is going away.
    if (!_sender || _sender->isDestroying() || !_parent || _parent->object().isDestroying()) return;
    auto it = ErrorDialogs().find(int(_msg_type));
    if (it == ErrorDialogs().end()) return;

    std::string text = it->second.text;
    if (_msg_type == MSG_TYPE::SERVER_MSG_BLOCK_USER) {
        // NextToken moves through the message, so the end date must be read before the reason.
        // Without a message both stay empty and the dialog still opens.
        std::string until = _msg ? _msg->NextToken() : std::string();
        std::string reason = _msg ? _msg->NextToken() : std::string();
        text = "시스템에 의해 " + BlockDate(until) + " 까지\n 게임 접속을 제한 합니다.\n사유 : " + reason;
    } else if (_msg_type == MSG_TYPE::SERVER_MSG_DB_MAINTENANCE) {
        text = "서버 점검중\n" + (_msg ? _msg->NextToken() : std::string());
    }
    // Errors marked for restart carry a delegate that loads "CiScene"; the others pass an empty
    // method name, so the dialog has no method to report to.
    if (it->second.restart)
        PopupOk(_sender, _parent, "오류", text, widgets::EventDelegate([] { STM::I().MoveCi(); }));
    else
        PopupOk(_sender, _parent, "오류", text, "", "");
}

void STM::MoveCi() { engine::Scenes::LoadScene("CiScene"); }

void STM::ShowToast(const std::string& messgae, const std::string& title) {
    Log::Info("SHOW TOAST : " + messgae + " - " + title);
    auto platform = engine::Device::platform();
    // On other platforms the toast is just the log line above.
    if (platform == engine::RuntimePlatform::Android || platform == engine::RuntimePlatform::IPhonePlayer)
        plugins::NativeServices::ShowToast(messgae, false);
}

void STM::Local_PUSH(const std::string& _id, const std::string& _title, const std::string& _msg, int _sec) {
    // The hook may be unset, in which case the request is dropped silently.
    if (auto& push = CoreLinks::I().localPush) push(_id, _title, _msg, _sec);
}

void STM::Local_PUSH_CancelAll() {
    if (auto& cancel = CoreLinks::I().localPushCancelAll) cancel();
}

void STM::RequestLocalNotificationPermissions() { NotificationManager::RequestPermissions(); }

// ---------------------------------------------------------------- images

std::string STM::TextureCachePath(const std::string& url) {
    // Falls back to the data folder when no persistent path is available. The file has no
    // extension; its name is the signed hash, so it may begin with a minus sign.
    std::string root = PathHelper::persistentDataPath().value_or(engine::Paths::DataDir());
    return (fs::path(root) / "Banner" / std::to_string(UrlHash(url))).string();
}

// Tries the disk cache, then the network. Each way out calls completeAction once, without a
// texture on failure, so a caller can wait for it without a time-out of its own. The parameters
// are taken by value because the coroutine outlives the call that started it.
engine::Task STM::Load_Texture(std::string _textureUrl, std::function<void(Texture2DResult)> completeAction) {
    Log::Info("[Load_Texture - 인터넷 경로] : " + _textureUrl);
    const std::string path = TextureCachePath(_textureUrl);
    Log::Info("[Load_Texture - 저장 경로] : " + path);
    Texture2DResult result;

    if (!IsWebUrl(_textureUrl)) {
        Log::Error("[Load_Texture] http 또는 https 주소가 아님 : " + _textureUrl);
        Deliver(completeAction, result);
        co_return;
    }
    if (auto cached = ReadCache(path)) {
        result.m_texture = std::move(cached);
        Deliver(completeAction, result);
        co_return;
    }

    auto request = engine::WebRequest::Get(_textureUrl);
    auto done = RequestDone(request);
    co_await engine::WaitUntil(done);

    if (!request->error().empty()) {
        Log::Warning("[Load_Texture] 다운로드 실패 : " + request->error());
        Deliver(completeAction, result);
        co_return;
    }
    auto image = engine::DecodeImage(request->bytes());
    if (!image) {
        Log::Warning("[Load_Texture] 이미지가 아님 : " + _textureUrl);
        Deliver(completeAction, result);
        co_return;
    }
    // Encoded before the next line moves the image away; in the other order there would be nothing
    // left to encode.
    std::vector<uint8_t> png = engine::EncodePng(*image);
    result.m_texture = engine::Texture::FromImage(std::move(*image), _textureUrl);
    // A folder that cannot be created is not reported here: the write then fails, a warning is
    // logged, and the caller still gets the downloaded texture.
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (png.empty() || !engine::WriteFileReplacing(path, png)) Log::Warning("[Load_Texture] 캐시 저장 실패 : " + path);
    Deliver(completeAction, result);
}

// ---------------------------------------------------------------- tables

std::string STM::PATH_SA(const std::string& _filePath) const {
    const std::string base = engine::Paths::StreamingAssetsDir();
    if (engine::Device::platform() == engine::RuntimePlatform::Android) {
        // On a phone the streaming-assets path is already an address; here it is a folder.
        std::string path = base + "/" + _filePath;
        return path.find("://") == std::string::npos ? "file://" + path : path;
    }
    return "file://" + base + "/" + _filePath;
}

STM::LoadedTable* STM::Table(const std::string& name) {
    // A null entry is also a hit: it stands for a table whose load failed before.
    if (auto it = Dic_DataTable.find(name); it != Dic_DataTable.end()) return it->second.get();
    std::shared_ptr<LoadedTable> table;
    try {
        auto request = engine::WebRequest::Get(PATH_SA("table/" + name + ".u8csv"));
        // The frame stands still while the file is read, so the first use of a large table is felt
        // at that moment.
        WaitBlocking(*request);
        if (!request->error().empty()) throw std::runtime_error(request->url() + ": " + request->error());
        table = std::make_shared<LoadedTable>();
        table->rows = ui::ParseCsv(request->text());
    } catch (const std::exception& e) {
        Log::Error(std::string("TableLoad 에러 : ") + e.what());
        // The parser may throw after the table object was made; without the reset an empty table
        // would be remembered as a successful load.
        table.reset();
    }
    // A failed load is remembered: it was reported once and the file is not read again.
    Dic_DataTable[name] = table;
    return table.get();
}

STM::LoadedTable& STM::TableOrThrow(const std::string& name) {
    LoadedTable* t = Table(name);
    if (!t) throw std::out_of_range("table '" + name + "' could not be loaded");
    return *t;
}

const STM::DataTable* STM::Table_Load(const std::string& _u8csv_fileName) {
    LoadedTable* t = Table(_u8csv_fileName);
    // Reports a failed load as null, where the cell and row lookups below throw out_of_range.
    return t ? &t->rows : nullptr;
}

const std::string& STM::Table_Text(const std::string& _u8csv_fileName, int _x, int _y) {
    const DataTable& rows = TableOrThrow(_u8csv_fileName).rows;
    // _x is the column and _y the row, both from 0. The sign is tested before the cast, since -1
    // as size_t would be a huge number. Rows may differ in length, so the column is checked
    // against its own row.
    if (_y < 0 || size_t(_y) >= rows.size())
        throw std::out_of_range("table '" + _u8csv_fileName + "' has no row " + std::to_string(_y));
    const auto& row = rows[size_t(_y)];
    if (_x < 0 || size_t(_x) >= row.size())
        throw std::out_of_range("table '" + _u8csv_fileName + "' row " + std::to_string(_y) + " has no column " +
                                std::to_string(_x));
    // A reference into the loaded table, not a copy; it must not be kept beyond a Reset.
    return row[size_t(_x)];
}

int STM::Table_Num(const std::string& _u8csv_fileName, int _x, int _y) {
    const std::string& cell = Table_Text(_u8csv_fileName, _x, _y);
    std::string_view v(cell);
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!v.empty() && isBlank(v.front())) v.remove_prefix(1);
    while (!v.empty() && isBlank(v.back())) v.remove_suffix(1);
    // Blanks around the number are tolerated, so " 12\r" gives 12, but a cell with no number
    // raises invalid_argument and does not pass as 0.
    const std::optional<int> value = engine::ParseInt<int>(v);
    if (!value)
        throw std::invalid_argument("table '" + _u8csv_fileName + "' (" + std::to_string(_x) + ", " +
                                    std::to_string(_y) + ") is not a number: " + cell);
    return *value;
}

int STM::Table_FindRow(const std::string& _u8csv_fileName, int _targetX, const std::string& _findVal) {
    LoadedTable& table = TableOrThrow(_u8csv_fileName);
    // The first search in a column builds an index over all its rows, and later ones reuse it.
    // Rows must therefore not change after the first search, or the index would be stale.
    auto [it, made] = table.index.try_emplace(_targetX);
    auto& index = it->second;
    if (made) {
        for (size_t r = 0; r < table.rows.size(); ++r) {
            const auto& row = table.rows[r];
            // try_emplace keeps the entry already there, so among equal cells the lowest row wins.
            // Rows too short for the column are left out, and a negative column finds nothing and
            // returns -1.
            if (_targetX >= 0 && size_t(_targetX) < row.size())
                index.try_emplace(NormaliseLineBreaks(row[size_t(_targetX)]), int(r));
        }
    }
    auto found = index.find(NormaliseLineBreaks(_findVal));
    return found == index.end() ? -1 : found->second;
}

int STM::Table_MaxRow(const std::string& _u8csv_fileName) { return int(TableOrThrow(_u8csv_fileName).rows.size()); }

std::map<std::string, int> STM::Table_Make_RowKey(const std::string& _u8csv_fileName, int _keyColumn) {
    const DataTable& rows = TableOrThrow(_u8csv_fileName).rows;
    std::map<std::string, int> keys;
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::string& key = Table_Text(_u8csv_fileName, _keyColumn, int(r));
        // Stricter than Table_FindRow: a repeated key throws, and so does a row without the key
        // column, through Table_Text. Keys are kept exactly as in the file, with line breaks
        // unchanged.
        if (!keys.emplace(key, int(r)).second)
            throw std::invalid_argument("table '" + _u8csv_fileName + "' has the key '" + key + "' twice");
    }
    return keys;
}

int STM::Lang_X() {
    // -1 means not yet decided. The choice is made once and kept, so a language changed later has
    // no effect until m_lang_x is set back to -1.
    if (m_lang_x == -1) {
        // English is set first and stays when the hook is missing or its code is unknown. "zh_cn"
        // is raised to "ZH_CN" and gives 3.
        m_lang_x = int(TABLE_LANG_X::EN);
        const std::string code = Upper(CoreLinks::I().currentLanguage ? CoreLinks::I().currentLanguage() : "");
        for (int i = 0; i < int(std::size(kLangNames)); ++i)
            if (code == kLangNames[i]) m_lang_x = i;
    }
    return m_lang_x;
}

std::string STM::Trans(const std::string& _origin_text) {
    // Tested here because Table_FindRow would throw for a missing table, and the error would then
    // be logged again for every text.
    LoadedTable* table = Table("lang");
    if (!table) return _origin_text;  // reported when the load failed
    try {
        // Column 0 holds the source texts, so the text in the code must equal that cell exactly,
        // apart from the form of its line breaks.
        int row = Table_FindRow("lang", 0, _origin_text);
        if (row < 0) return _origin_text;
        const std::string& cell = Table_Text("lang", Lang_X(), row);
        // An empty cell is a text not yet translated. The cell is returned in logical order:
        // labels order right-to-left text themselves, so reversing Arabic here as well would
        // show it backwards.
        if (cell.empty()) return _origin_text;
        return cell;
    } catch (const std::exception& e) {
        Log::Error(std::string("Localization 에러:") + e.what());
        return _origin_text;
    }
}

std::string STM::Invert_ArabicText(std::string_view s) {
    // Arabic-block characters (U+0600..U+06FF) are the two-byte sequences D8..DB 80..BF.
    auto arabicAt = [&](size_t i) {
        // Both bytes are checked, so a sequence cut off at the end of the string is copied byte by
        // byte and not read past the end.
        unsigned char a = static_cast<unsigned char>(s[i]);
        return a >= 0xD8 && a <= 0xDB && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80;
    };
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        if (!arabicAt(i)) {
            out += s[i++];
            continue;
        }
        // Each unbroken run is reversed on its own. A space or a Latin letter ends the run, so the
        // words keep their places while the letters within each are turned round.
        size_t start = i;
        while (i < s.size() && arabicAt(i)) i += 2;
        // Each run, reversed by characters; a single character stays as it is.
        for (size_t k = i; k > start; k -= 2) out.append(s.substr(k - 2, 2));
    }
    return out;
}

// ---------------------------------------------------------------- small utilities

std::string STM::GetResource_String(const std::string& _filePath) {
    // Blocks the frame until the read ends. A failure gives an empty string, which a caller cannot
    // tell from an empty file except by the log.
    auto request = engine::WebRequest::Get(_filePath);
    WaitBlocking(*request);
    if (!request->error().empty()) {
        Log::Error("GetResource_String : " + request->error());
        return {};
    }
    return request->text();
}

std::shared_ptr<engine::AudioClip> STM::GetResource_Sound(const std::string& _filePath) {
    auto request = engine::WebRequest::Get(_filePath);
    WaitBlocking(*request);
    if (!request->error().empty()) {
        Log::Error("GetResource_Sound : " + request->error());
        return nullptr;
    }
    return engine::AudioClip::FromBytes(request->bytes(), _filePath);
}

void STM::SaveString(const std::string& _key, const std::string& _val) { engine::Prefs::SetString(_key, _val); }

// A key that was never saved reads as an empty string.
std::string STM::LoadString(const std::string& _key) { return engine::Prefs::GetString(_key, ""); }

std::string STM::ReplaceHtmlTag(const std::string& orgText, const std::string& replaceStr) {
    // Compiled once and reused. At least one character is needed between the brackets, so "<>"
    // stays in the text.
    static const std::regex tag("<[^>]+>");
    // The replacement is a regex format string, so a "$" in it has a special meaning and must be
    // doubled to appear as itself.
    std::string s = std::regex_replace(orgText, tag, replaceStr);
    // The longest run goes first, so that repeated line breaks shrink towards one. Five breaks
    // become two here, the next pass finds no three, and the last turns the two into one.
    s = ReplaceAll(std::move(s), "\r\n\r\n\r\n\r\n", "\r\n");
    s = ReplaceAll(std::move(s), "\r\n\r\n\r\n", "\r\n");
    s = ReplaceAll(std::move(s), "\r\n\r\n", "\r\n");
    return ReplaceAll(std::move(s), "&nbsp;", " ");
}

// The result lies between -180 and 180, counted from the x axis towards y: (0, 1) gives 90 and (0,
// -1) gives -90.
float STM::VecToDeg(engine::Vec2 _vec) { return std::atan2(_vec.y, _vec.x) * 180.f / 3.14159265358979f; }

engine::Vec3 STM::DegToVec(float _deg) {
    // The reverse of VecToDeg for direction alone: the result has length 1, so the original length
    // is lost.
    float r = _deg * 3.14159265358979f / 180.f;
    return {std::cos(r), std::sin(r), 0};
}

void STM::Grid_LineAdd(std::vector<engine::Vec3>& _posList, engine::Vec3 _pos_s, engine::Vec3 _pos_e) {
    engine::Vec3 d = _pos_e - _pos_s;
    float length = d.magnitude();
    // Equal end points have no direction; a zero step avoids the division by zero and adds the
    // same point four times.
    engine::Vec3 step = length > 0 ? d * (1.f / length) : engine::Vec3{};
    _posList.push_back(_pos_s);
    // The inner points lie one unit inside the ends: a line from x 0 to x 10 adds 0, 1, 9 and 10.
    // Points are appended, so several lines can share one list.
    _posList.push_back(_pos_s + step);
    _posList.push_back(_pos_e - step);
    _posList.push_back(_pos_e);
}

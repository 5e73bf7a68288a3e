/*
 * Lays out a column of buttons that open popups from their templates, and a status line that shows
 * what the popups report. The builder registers the templates, makes the UI tree and gives the
 * screen component its popup parent and status label. From then on a button goes through the
 * screen's Open, and a popup answers by calling the screen's "CallBack" method by name. Logging in
 * runs beside this as a task from Start, and the buttons do not wait for it.
 */
#include "gallery/community_popups.hpp"

#include "engine/log.hpp"
#include "engine/world.hpp"
#include "menu/community_templates.hpp"
#include "menu/popup_attendance.hpp"
#include "menu/popup_talking.hpp"
#include "net/net_st.hpp"
#include "ui/popup_layout.hpp"
#include "widgets/button.hpp"
#include "widgets/events.hpp"
#include "widgets/panel.hpp"

using namespace widgets;
using engine::SceneObject;
namespace layout = ui::layout;

namespace {

const Color kBackground = Color::FromHex(0x24313FFF);
const Color kLightText = Color::FromHex(0xE8EEF4FF);

// Opens the popups and hears their results.
class CommunityPopupsScreen : public engine::Component, public DelegateTarget {
public:
    // Its child count is also the lock in Open: while a popup hangs under it, no second one is
    // made.
    engine::Ref<SceneObject> popupParent;
    engine::Ref<UILabel> status;

    CommunityPopupsScreen() {
        // The popups find this method by its text, so the name must match the "CallBack" passed to
        // Init_Callback and InitTalking. A call without arguments shows an empty result.
        RegisterMethod("CallBack", [this](const std::vector<std::string>& p) {
            if (status) status->SetText("CallBack: " + (p.empty() ? std::string() : p[0]));
        });
    }

    void Start() override { StartTask(LogIn()); }

    // Tries a login; if that fails, joins and logs in once more, and gives up when the join fails.
    // The callbacks write to locals of this coroutine by reference, which works because it stays
    // suspended in WaitUntil, with its frame alive, until the callback has set done.
    engine::Task LogIn() {
        Net_ST& net = Net_ST::I();
        bool done = false, ok = false;
        StartTask(net.QUICK_LOGIN([&](Net_Result r) { done = true, ok = r.IsSuccess; }));
        co_await engine::WaitUntil([&] { return done; });
        if (ok) co_return;
        // Must be cleared before the next request, or the following wait would end at once on the
        // old answer.
        done = false;
        StartTask(net.QUICK_JOIN([&](Net_Result r) { done = true, ok = r.IsSuccess; }));
        co_await engine::WaitUntil([&] { return done; });
        if (!ok) co_return;
        done = false;
        StartTask(net.QUICK_LOGIN([&](Net_Result) { done = true; }));
        co_await engine::WaitUntil([&] { return done; });
    }

    // One popup at a time, its panels above the parent's, as the main menu's opener does.
    SceneObject* Open(const std::string& name) {
        // Returns null as well when the parent is gone, so callers have to test the result.
        if (!popupParent || popupParent->transform().childCount() > 0) return nullptr;
        SceneObject* o = engine::Templates::Instantiate("Prefabs/Ui_Popup/" + name, popupParent.get());
        if (!o) return nullptr;
        if (auto* own = o->GetComponent<UIPanel>()) {
            // The new popup is already counted, so its own panel lands on 10 * 1 + 100 = 110. The
            // shift is worked out once, before any depth changes, and applied to the nested panels
            // too, which keeps their order: with depths 20 and 22 it is 90, giving 110 and 112.
            const int delta = 10 * popupParent->transform().childCount() + 100 - own->depth();
            for (auto* panel : o->GetComponentsInChildren<UIPanel>(true)) panel->SetDepth(panel->depth() + delta);
        }
        return o;
    }
};

// The picture is at depth 3 and the caption at 4, above the background's 0 on the root's panel.
void Button(SceneObject* parent, const std::string& caption, Vec2 at, std::function<void()> onClick) {
    SceneObject* o = layout::Child(parent, caption, at);
    layout::Sprite(o, "button_blue", 300, 90, 3, true);
    o->AddComponent<UIBoxCollider>();
    o->AddComponent<UIButton>()->onClick.emplace_back(std::move(onClick));
    layout::Label(layout::Child(o, "Label", {0, 4}), caption, 32, Color::White(), 280, 56, 4);
}

void BuildCommunityPopups() {
    menu::RegisterCommunityPopupTemplates();
    SceneObject* root = SceneObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    root->AddComponent<UICamera>();
    root->AddComponent<UIPanel>()->SetDepth(0);
    layout::Sprite(layout::Child(root, "Background"), "white", layout::kCoverWidth, layout::kCoverHeight, 0, false)
        ->SetColor(kBackground);
    layout::Label(layout::Child(root, "Title", {0, 540}), "커뮤니티 팝업", 48, kLightText, 640, 70, 2);
    auto* screen = root->AddComponent<CommunityPopupsScreen>();
    screen->status = layout::Label(layout::Child(root, "Status", {0, -560}), "", 26, kLightText, 640, 40, 2);
    SceneObject* parent = layout::Child(root, "PopupParent");
    parent->AddComponent<UIPanel>()->SetDepth(10);
    screen->popupParent = parent;

    // The click handlers hold this Ref instead of the raw pointer and test it, so a click after
    // the screen is gone does nothing.
    engine::Ref<CommunityPopupsScreen> s(screen);
    struct Entry {
        const char* caption;
        const char* name;
    } entries[] = {{"출석체크", "PopupAttendance"}, {"쿠폰 입력", "PopupCoupon"}, {"계정 탈퇴", "PopupLeaveAccount"},
                   {"게임 서비스", "PopupSocial"}, {"채팅", "PopupChat"},       {"이메일 구독", "PopupEmail"},
                   {"친구", "PopupFriend"}};
    float y = 400;
    // Seven buttons go from 400 down to -290 in steps of 115, and the dialogue button below takes
    // the next place, -405.
    for (const Entry& e : entries) {
        // The handler needs its own copy, since the entries array ends with this function.
        const std::string name = e.name;
        Button(root, e.caption, {0, y}, [s, name] {
            if (!s) return;
            // Open may return null, and of these popups just the attendance one has a script that
            // is given a callback; the others open as they are.
            SceneObject* o = s->Open(name);
            if (auto* a = o ? o->GetComponent<ScriptPopupAttendance>() : nullptr)
                a->Init_Callback(s.get(), "CallBack", "ok_출석보상팝업종료");
        });
        y -= 115;
    }
    Button(root, "대화", {0, y}, [s] {
        if (!s) return;
        if (auto* o = s->Open("PopupTalking"))
            o->GetComponent<ScriptPopupTalking>()->InitTalking("talk_1", 1, s.get(), "CallBack", "ok_대화끝");
    });
}

}  // namespace

void RegisterCommunityPopups() { engine::Scenes::Register("CommunityPopups", BuildCommunityPopups); }

/*
 * Runs the quit question and, in its OTHERS form, a page of the maker's other games without the
 * question. Start binds two picture lists and launches Check_List, which fills them row by row and
 * raises a flag that makes Update lay them out again. Once the last picture is done, the large
 * list scrolls by itself until a press stops it. Beside this runs the visit reward: opening the
 * maker's page notes the time, returning to the app compares it with the time the reward falls
 * due, and the answer to the resulting popup credits the stars. The builder at the end assembles
 * the object tree and binds it by method name.
 */
#include "ui/popup_exit.hpp"

#include "engine/device.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "net/net_st.hpp"
#include "net/script_net.hpp"
#include "app/wall_clock.hpp"
#include "sprite/af_sprite_ani.hpp"
#include "ui/popup_layout.hpp"
#include "ui/stm.hpp"
#include "widgets/center_on_child.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/play_tween.hpp"

using engine::SceneObject;
using namespace widgets;
namespace more_games = ui::more_games;

namespace {

// Handed to PopupOk with the offer and compared in CallBack with the text before the first '|', so
// it must not contain that character itself.
constexpr const char* kRewardCode = "ok_추천게임_방문보상";

// Gives 0 without a panel, which leaves the frame's height unchanged where this is subtracted.
int PanelHeight(SceneObject* o) {
    auto* panel = o ? o->GetComponent<UIPanel>() : nullptr;
    return panel ? int(panel->baseClipRegion.height) : 0;
}

}  // namespace

ScriptPopupExit::ScriptPopupExit() {
    RegisterMethod("Click_OUR_COMPANY", [this](const std::vector<std::string>&) { Click_OUR_COMPANY(nullptr); });
    RegisterMethod("Press_URL", [this](const std::vector<std::string>&) { Press_URL(); });
    RegisterMethod("CallBack", [this](const std::vector<std::string>& p) { CallBack(p.empty() ? "" : p[0]); });
    // A click time a day ahead means no visit is under way: now minus it is negative and cannot
    // exceed kVisitSeconds.
    m_clickTime = WallClock::Now() + std::chrono::hours(24);
    // Also a day ahead, so no reward is due before Start has read the stored time.
    m_reloadTime = m_clickTime;
}

void ScriptPopupExit::ShowClose(bool show) {
    if (!m_BtnClose) return;
    float s = show ? 1.f : 0.f;
    m_BtnClose->transform().SetLocalScale({s, s, s});
    // A collapsed touch box would still take touches at its centre.
    if (auto* box = m_BtnClose->GetComponent<UIBoxCollider>()) box->SetEnabled(show);
}

void ScriptPopupExit::init_yes_no(engine::Component* _sender, const std::string& _Yes_method,
                                  const std::string& _Yes_return, const std::string& _No_method,
                                  const std::string& _No_return, const std::string& _title, const std::string& _text,
                                  POPUP_TYPE _view_type) {
    // Kept because Click_URL later picks its log label by it.
    m_popup_type = _view_type;
    if (_view_type == POPUP_TYPE::OTHERS) {
        ShowClose(true);
        // OnDestroy calls the matching Restore.
        banner_.Hide();
        if (auto* text = m_textLabel ? m_textLabel->GetComponent<UIWidget>() : nullptr; text && m_frame)
            text->topAnchor.absolute = m_frame->bottomAnchor.absolute;
        for (auto* o : {m_BtnOk.get(), m_BtnCancel.get(), m_textLabel.get()})
            if (o) o->SetActive(false);
    } else {
        // Out of sight and out of reach of touches; the back key still presses it.
        ShowClose(false);
        // Takes off the icon list's clip height; with a clip of 150, the frame goes from 720 to
        // 570. The frame hangs by its top, so its foot moves up. A second call on the same popup
        // would shorten it again.
        if (m_frame) m_frame->SetHeight(m_frame->height() - PanelHeight(m_3_item_panel.get()));
        for (auto* o : {m_3_item_panel.get(), m_3_item_scroll.get()})
            if (o) o->SetActive(false);
    }

    BindAnswers(_sender, _Yes_method, _Yes_return, _No_method, _No_return, _title, _text);
}

void ScriptPopupExit::Start() {
    ListQuestionPopup::Start();
    m_dicRow.Bind(m_item_table.get(), m_item_panel.get(), m_item_rowObj.get());
    m_3_dicRow.Bind(m_3_item_table.get(), m_3_item_panel.get(), m_3_item_rowObj.get());
    // The templates are hooked here because Check_List hooks only the rows it makes.
    HookRow(m_item_rowObj.get(), true);
    HookRow(m_3_item_rowObj.get(), false);
    StartTask(Check_List());
    const std::string stored = Net_ST::I().LOADTEXT(more_games::kNextRewardKey, "");
    if (stored.empty()) {
        // Nothing stored yet means the reward is due at once.
        m_reloadTime = WallClock::Now();
    } else if (auto t = more_games::ParseStamp(stored)) {
        m_reloadTime = *t;
    }
    // A stored time that does not parse leaves the one of creation: no reward from this popup.
}

void ScriptPopupExit::HookRow(SceneObject* row, bool clickable) {
    if (!row) return;
    auto* listener = UIEventListener::Get(row);
    engine::Ref<ScriptPopupExit> self(this);
    // Listens for the press rather than the click, so touching a row to drag it already stops the
    // auto-scroll. The weak reference makes a late event harmless to a destroyed popup.
    listener->onPress = [self](SceneObject*, bool down) {
        if (self && down) self->Press_URL();
    };
    if (clickable)
        listener->onClick = [self](SceneObject* o) {
            if (self) self->Click_URL(o);
        };
}

engine::Task ScriptPopupExit::Check_List() {
    auto sender = std::make_shared<ScriptNet>();
    auto list = std::make_shared<std::optional<std::string>>();
    co_await more_games::Refresh(EventRef(sender), sender, more_games::Ask::WhenConnected, this, list);
    // Without a list the popup stays usable but shows no rows, and the auto-scroll is not started.
    if (!*list) co_return;
    const std::vector<more_games::Row> rows = more_games::ParseList(**list);

    // Emptied before the refill, since emplace below would keep an old product under the same
    // name.
    m_dicProduct.clear();
    m_dicRow.Reset();
    m_3_dicRow.Reset();
    for (auto* t : {m_item_rowObj.get(), m_3_item_rowObj.get()})
        if (t) t->SetActive(!rows.empty());

    for (size_t i = 0; i < rows.size(); ++i) {
        // The name links a row to its product: a click on "Item_2" looks up "Item_2" in
        // m_dicProduct.
        const std::string name = "Item_" + std::to_string(i);
        bool made = false;
        if (SceneObject* row = m_dicRow.Ensure(name, made)) {
            if (made) HookRow(row, true);
            m_dicProduct.emplace(name, rows[i].product);
            row->SetActive(false);
            auto arrived = std::make_shared<bool>(false);
            // Pictures load strictly one after another, so each row waits for the picture and icon
            // of the row before it.
            co_await more_games::RowList::LoadPicture(row, rows[i].picture, arrived);
            // Only a flag: the next Update lays out both tables, once, however many rows changed
            // in between.
            m_tableRepaint = true;
        }
        if (SceneObject* icon = m_3_dicRow.Ensure(name, made)) {
            if (made) HookRow(icon, false);
            icon->SetActive(false);
            // An address with no place for the suffix has no icon: the row stays hidden.
            if (auto address = more_games::Variant(rows[i].picture, "_i")) {
                auto arrived = std::make_shared<bool>(false);
                co_await more_games::RowList::LoadPicture(icon, *address, arrived);
            }
            m_tableRepaint = true;
        }
    }
    listDone_ = true;
    // A press may have come while the pictures were loading, when there was no task to stop. The
    // flag remembers it.
    if (!scrollStopped_) m_co_Wheel = StartTask(Scroll_List());
}

engine::Task ScriptPopupExit::Scroll_List() {
    // Unscaled time keeps the list moving while game time stands still. m_centredRow is a member
    // because the task writes to it for as long as it runs.
    return m_dicRow.Scroll(kScrollSeconds, ui::more_games::ScrollClock::Unscaled, &m_centredRow);
}

void ScriptPopupExit::Press_URL() {
    // Set even when no scroll is running, so that Check_List does not start one later.
    scrollStopped_ = true;
    if (m_co_Wheel) StopTask(m_co_Wheel);
    m_co_Wheel = 0;
}

void ScriptPopupExit::Click_URL(SceneObject* row) {
    if (!row) return;
    auto it = m_dicProduct.find(row->name());
    if (it == m_dicProduct.end()) return;
    const std::optional<std::string> link = more_games::GameLink(it->second);
    // Empty and coming-soon products end here, so the log counts only clicks that open a link.
    if (!link) return;
    Net_ST::I().Call_LogAdd(EventRef(this),
                            std::string("크로스마케팅-") + (m_popup_type == POPUP_TYPE::OTHERS ? "모어게임" : "종료"), 1);
    engine::Device::OpenURL(*link);
}

void ScriptPopupExit::Click_OUR_COMPANY(SceneObject*) {
    // Noted before leaving the app; OnApplicationPause measures the visit from here on return.
    m_clickTime = WallClock::Now();
    engine::Device::OpenURL(more_games::CompanyLink());
}

void ScriptPopupExit::Update() {
    if (m_tableRepaint) {
        m_tableRepaint = false;
        m_dicRow.Relayout();
        m_3_dicRow.Relayout();
    }
    const auto now = WallClock::Now();
    // One reading of the clock serves both star and label, so they cannot disagree within a frame.
    // The cast drops fractions: 90.8 seconds left shows as "0:01:30".
    const bool due = m_reloadTime <= now;
    if (m_other_star) m_other_star->m_Color.a = due ? 1.f : 0.2f;
    if (m_other_time) {
        m_other_time->SetText(
            due ? std::to_string(m_addGem)
                : more_games::FormatLeft(std::chrono::duration_cast<std::chrono::seconds>(m_reloadTime - now)));
    }
    // Last, because the base handles the opening state and the back key, which may begin closing
    // the popup.
    ListQuestionPopup::Update();
}

void ScriptPopupExit::OnApplicationPause(bool paused) {
    if (paused) return;
    const auto now = WallClock::Now();
    // All three must hold: the reward is due, the absence since the click was longer than
    // kVisitSeconds, and the stars have not been credited yet.
    if (m_reloadTime <= now && now - m_clickTime > kVisitSeconds && m_addGem > 0) {
        // Offered once by this popup; the stored time waits for the credit.
        m_reloadTime = now + std::chrono::hours(24);
        STM::I().PopupOk(this, &transform(), "보상 받기", std::to_string(m_addGem) + STM::I().Trans("별"), "CallBack",
                         kRewardCode);
    }
    // Every return ends the visit, rewarded or not. A later return without a new click gives about
    // minus 24 hours and earns nothing.
    m_clickTime = now + std::chrono::hours(24);
}

void ScriptPopupExit::CallBack(const std::string& result) {
    engine::Log::Info("CallBack: " + result);
    if (result.empty()) return;
    // With no '|' in the result, find gives npos and the whole text is compared.
    if (result.substr(0, result.find('|')) != kRewardCode) return;
    if (m_addGem <= 0) return;
    // m_reloadTime was moved when the offer was made, so the next reward counts 24 hours from the
    // offer, not from this answer.
    more_games::CreditVisitReward(m_addGem, m_reloadTime);
    // Zero marks the reward as spent: a repeated answer stops at the check above, and later
    // returns offer nothing.
    m_addGem = 0;
}

void ScriptPopupExit::OnDestroy() { banner_.Restore(); }

namespace ui {

namespace {

constexpr int kWidth = 620;
constexpr int kTop = 275;         // the frame hangs from here
constexpr int kFullHeight = 720;  // both lists (OTHERS); EXIT is shorter by the icon list
constexpr int kIconListHeight = 150;

SceneObject* BuildExit(SceneObject* parent) {
    UIPlayTween* player = nullptr;
    SceneObject* root = layout::Root("PopupExit", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupExit>();
    SceneObject* body = layout::Shell(root, player, popup);
    UISprite* frame = layout::Frame(body, kWidth, kFullHeight);
    // With the pivot at the top, init_yes_no can shorten the frame without moving the title and
    // buttons away from its upper edge.
    frame->SetPivot(Pivot::Top);
    frame->transform().SetLocalPosition({0, float(kTop), 0});
    popup->m_frame = frame;
    SceneObject* frameObject = &frame->object();

    SceneObject* title = layout::Child(body, "Title", {0, float(kTop - 55)});
    layout::Label(title, "", 40, layout::kTitleColor, kWidth - 160, 56, 3);
    popup->m_titleLabel = title;

    SceneObject* close =
        layout::Button(body, "BtnClose", "icon_close", "", {kWidth / 2.f - 48, float(kTop - 48)}, 64, 64, popup);
    layout::Bind(close, popup, "Close");
    popup->m_BtnClose = close;

    // The visit reward: the maker's page, with the stars it earns or the time until it does.
    SceneObject* company = layout::Button(body, "BtnCompany", "button_green", "", {0, float(kTop - 118)}, 420, 60,
                                          popup);
    layout::Bind(company, popup, "Click_OUR_COMPANY");
    layout::Label(layout::Child(company, "Label", {-40, 2}), "개발사 게임 보기", 28, Color::White(), 250, 44, 4);
    SceneObject* star = layout::Child(company, "Star", {130, 0});
    star->transform().SetLocalScale({0.5f, 0.5f, 1});
    auto* ani = star->AddComponent<AF_SPRITE_ANI>();
    ani->m_isUIWidget = true;
    ani->SetUIWidget(true);
    ani->SetDepth(5);
    ani->SetSprite("ui/star");
    ani->SetAnimation(1);
    popup->m_other_star = ani;
    SceneObject* time = layout::Child(company, "Time", {175, 2});
    popup->m_other_time = layout::Label(time, "", 26, Color::White(), 110, 40, 6);

    layout::PictureList games = layout::List(body, "List", {0, float(kTop - 265)}, 560, 200, 540, 180);
    // RowList::Scroll needs this component on the table and ends at once without it. It starts
    // disabled so that it does not centre anything by itself. The icon table gets none, as it is
    // not scrolled automatically.
    games.table->AddComponent<UICenterOnChild>()->SetEnabled(false);
    popup->m_item_panel = games.panel;
    popup->m_item_table = games.table;
    popup->m_item_rowObj = games.row;

    // 275 - 720 = -445. The icon list is then placed at -445 + 130 + 75 = -240, which keeps 130
    // units beneath it for the foot with the answer buttons.
    const float bottom = float(kTop - kFullHeight);
    layout::PictureList icons =
        layout::List(body, "List2", {0, bottom + 130 + kIconListHeight / 2.f}, 560, kIconListHeight, 120, 120);
    popup->m_3_item_panel = icons.panel;
    popup->m_3_item_table = icons.table;
    popup->m_3_item_rowObj = icons.row;
    popup->m_3_item_scroll = icons.container;

    layout::QuestionFoot(body, frameObject, kWidth, popup, "button_blue");
    return root;
}

}  // namespace

void RegisterPopupExitTemplate() { engine::Templates::Register("Prefabs/Ui_Popup/PopupExit", BuildExit); }

}  // namespace ui

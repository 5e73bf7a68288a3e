/*
 * Builds the attendance calendar and fills it from two server replies taken in a fixed order.
 * Start asks for the reward table; its reply fills _rewardList and the slot labels, and only then
 * is the attendance count requested, because the count picks the amount to announce. Slots are
 * found by name, with the prefix taken from the day zero slot, so the builder and the script have
 * to agree on the naming. The button and the back action both leave through CloseWithResult, which
 * also tells the opener.
 */
#include "menu/popup_attendance.hpp"

#include <algorithm>

#include "app/std.hpp"
#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/world.hpp"
#include "menu/community_layout.hpp"
#include "net/msg_paser.hpp"
#include "net/net_st.hpp"
#include "sprite/af_sprite_ani.hpp"
#include "ui/popup_layout.hpp"
#include "ui/popup_openers.hpp"
#include "ui/stm.hpp"
#include "widgets/label.hpp"
#include "widgets/play_tween.hpp"
#include "widgets/tween.hpp"

using engine::SceneObject;
using engine::Transform;
using namespace widgets;

namespace {
constexpr const char* kComboKey = "_lastReceivedLoginCombo";
constexpr const char* kDayPrefix = "Lo";
constexpr const char* kCountLabel = "Label count";
constexpr const char* kTick = "Sprite check";
}  // namespace

// Takes the piece between the first colon and the next one, or the end of the text: "a:5" and
// "a:5:b" both give 5. Without a colon there is no amount at all, which is different from an
// amount of 0.
std::optional<int> AttendanceRewardAmount(const std::string& reward) {
    const size_t colon = reward.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::string rest = reward.substr(colon + 1);
    return engine::ParseInt<int>(rest.substr(0, rest.find(':')));
}

ScriptPopupAttendance::ScriptPopupAttendance() {
    RegisterMethod("Close", [this](const std::vector<std::string>&) { CloseWithResult(); });
}

ScriptPopupAttendance::STATE ScriptPopupAttendance::State() const {
    switch (m_UI_SATATE) {
        case UI_STATE::CREATED: return STATE::CREATED;
        case UI_STATE::READY_TOUCH: return STATE::READY_TOUCH;
        case UI_STATE::CLOSE_ANI: return STATE::CLOSE_ANI;
        case UI_STATE::CLOSED: return STATE::CLOSED;
    }
    return STATE::CREATED;
}

void ScriptPopupAttendance::Init_Callback(engine::Component* sender, const std::string& methodName,
                                          const std::string& code) {
    // An incomplete request changes nothing, so a popup opened without a callback keeps an invalid
    // delegate and CloseWithResult skips it.
    if (!sender || methodName.empty()) return;
    m_Callback_return = code;
    engine::Ref<ScriptPopupAttendance> self(this);
    // The code is read when the delegate runs, not when it is made, and the reference is checked
    // first, so a popup that is gone yields an empty string.
    m_Callback_Btn = ui::ResultDelegate(sender, methodName, [self] { return self ? self->m_Callback_return : ""; });
}

void ScriptPopupAttendance::Start() {
    FourStatePopup::Start();
    if (m_check) m_check->SetActive(false);
    Net_ST::I().Call_PublicValue(this, std::string("login_goods"));
    engine::Log::Info("[로그인 굿즈 콜]");
}

void ScriptPopupAttendance::Update() {
    FourStatePopup::Update();
    // The stamp is built with looping off, so a pause means its first animation has run out;
    // looping is switched on and the loop animation takes over.
    if (auto* ani = m_check ? m_check->GetComponent<AF_SPRITE_ANI>() : nullptr; ani && ani->m_isPause) {
        ani->m_isLoop = true;
        ani->SetAnimation(kCheckLoopAnimation);
    }
}

void ScriptPopupAttendance::Event(MSG_TYPE type, MSG_paser* parser) {
    // Replies are applied in any state, but never revive a popup on its way out.
    if (m_UI_SATATE == UI_STATE::CLOSE_ANI || m_UI_SATATE == UI_STATE::CLOSED) return;
    if (type == MSG_TYPE::PUBLIC_VALUE && parser) {
        engine::Log::Info("[login_goods]:" + parser->GetText());
        Parse(*parser);
        // Requested only after Parse, since ShowCount looks up the amount of the current day in
        // _rewardList.
        Net_ST::I().Call_PrivateValGet(this, "login_reward");
        return;
    }
    if (type == MSG_TYPE::VALUE_GET && parser) {
        const std::string field = parser->NextToken();
        const std::optional<int> count = engine::ParseInt<int>(field, 0);
        if (!count) {
            engine::Log::Error("ScriptPopupAttendance.Event : login_reward " + field);
            return;
        }
        ShowCount(*count);
        return;
    }
    STM::I().Default_Event(this, object().transform().parent(), type, parser);
}

void ScriptPopupAttendance::Parse(MSG_paser& parser) {
    if (parser.NextToken() != "login_goods") engine::Log::Error("네트워크 에러 login_goods: 원하지않는값 전달");
    _rewardList.clear();
    const std::optional<int> n = engine::ParseInt<int>(parser.NextToken(), 0);
    if (!n) return;
    const int lastSlot = LastSlot();
    for (int i = 0; i < *n; ++i) {
        const std::string day = parser.NextToken();
        const std::string reward = parser.NextToken();
        // An empty day ends the table early, so a count larger than the entries present does not
        // keep the loop turning.
        if (day.empty()) break;
        // The entry names its day: a broken or missing entry moves no other day's amount.
        if (day.rfind(kDayPrefix, 0) != 0) continue;
        // The upper bound keeps a stray day number from growing the list: with slots up to 27 and
        // 30 entries, "Lo5" is day 5 while "Lo400" is skipped.
        const std::optional<int> d = engine::ParseInt<int>(day.substr(2), 0, std::max(lastSlot, *n));
        const std::optional<int> amount = AttendanceRewardAmount(reward);
        if (!d || !amount) continue;
        // Gaps are filled with 0: a list of 3 that receives day 5 grows to 6, and days 3 and 4
        // stay 0 until their own entries come. ShowCount takes 0 as nothing to announce.
        if (int(_rewardList.size()) <= *d) _rewardList.resize(*d + 1, 0);
        _rewardList[*d] = *amount;
        SceneObject* slot = Slot(*d);
        Transform* label = slot ? slot->transform().Find(kCountLabel) : nullptr;
        if (!label) continue;
        auto* l = label->object().GetComponent<UILabel>();
        if (!l) continue;
        l->SetEnabled(*amount > 1);
        l->SetText("x" + std::to_string(*amount));
    }
}

// The count is also the zero-based index of today. With c = 3, slots 0, 1 and 2 are ticked and the
// stamp moves to slot 3. With c = 30 and a last slot of 27, all slots are ticked and the stamp
// stays hidden.
void ScriptPopupAttendance::ShowCount(int c) {
    STD::I().m_attendanceCount = c;
    // Days beyond the last slot have nothing to tick: a huge count ends at the calendar's end.
    const int last = std::min(c, LastSlot());
    for (int d = 0; d <= last; ++d) {
        SceneObject* slot = Slot(d);
        if (!slot) continue;
        if (d < c) {
            if (Transform* tick = slot->transform().Find(kTick)) tick->object().SetActive(true);
        } else if (m_check) {
            m_check->SetActive(true);
            m_check->transform().SetPosition(slot->transform().position());
        }
    }
    // The saved count keeps the reward notice from showing again for the same day. It is stored
    // before the amount is looked up, so a day without an amount also counts as seen.
    if (_lastReceivedLoginCombo() == c) return;
    Set_lastReceivedLoginCombo(c);
    if (c < int(_rewardList.size()) && _rewardList[c] > 0)
        STM::I().PopupOk(this, &object().transform(), "출석체크", std::to_string(_rewardList[c]) + STM::I().Trans("별"),
                         "", "");
}

int ScriptPopupAttendance::_lastReceivedLoginCombo() const {
    // A missing or unreadable value becomes -1, which no accepted count can equal, so the first
    // count always passes as new.
    return engine::ParseInt<int>(Net_ST::I().LOADTEXT(kComboKey, "-1")).value_or(-1);
}

void ScriptPopupAttendance::Set_lastReceivedLoginCombo(int value) {
    Net_ST::I().SAVETEXT(kComboKey, std::to_string(value));
}

void ScriptPopupAttendance::CloseWithResult() {
    // A press while the popup is not ready is ignored, which keeps a second press during closing
    // from queuing the callback twice.
    if (!IsReadyTouch()) return;
    Close();
    if (!m_Callback_Btn.isValid()) return;
    // The opener hears the result when the closing animation has ended.
    auto* fade = m_sprite_shadow ? m_sprite_shadow->GetComponent<TweenAlpha>() : nullptr;
    // Close has to run before this test, since the state tells whether a closing animation
    // started. Without one there is no end to wait for, and the callback runs at once.
    if (fade && m_UI_SATATE == UI_STATE::CLOSE_ANI) {
        fade->onFinished.push_back(EventDelegate([cb = m_Callback_Btn] { cb.Execute(); }, true));
    } else {
        m_Callback_Btn.Execute();
    }
}

// Drops the last character of the day zero slot's name, so "Day_0" gives "Day_" and Slot(12) looks
// for "Day_12". That name therefore has to end in the single digit 0.
std::string ScriptPopupAttendance::SlotPrefix() const {
    if (!m_day_zero_name) return {};
    const std::string& name = m_day_zero_name->name();
    return name.empty() ? name : name.substr(0, name.size() - 1);
}

SceneObject* ScriptPopupAttendance::Slot(int day) const {
    if (!m_panel || day < 0) return nullptr;
    Transform* t = m_panel->transform().Find(SlotPrefix() + std::to_string(day));
    return t ? &t->object() : nullptr;
}

// Returns the highest number found behind the prefix rather than the number of children, so other
// children of the panel do not matter. It is -1 without a panel or slots, and then the loop in
// ShowCount does not run.
int ScriptPopupAttendance::LastSlot() const {
    if (!m_panel) return -1;
    const std::string prefix = SlotPrefix();
    int last = -1;
    for (int i = 0; i < m_panel->transform().childCount(); ++i) {
        const std::string& name = m_panel->transform().GetChild(i)->object().name();
        if (name.rfind(prefix, 0) != 0) continue;
        if (auto d = engine::ParseInt<int>(std::string_view(name).substr(prefix.size()), 0)) last = std::max(last, *d);
    }
    return last;
}

namespace menu {

namespace {

namespace ul = ui::layout;
constexpr int kWidth = 660, kHeight = 820;
constexpr int kColumns = 7, kRows = 4, kCell = 84;

SceneObject* BuildAttendance(SceneObject* parent) {
    UIPlayTween* player = nullptr;
    SceneObject* root = ul::Root("PopupAttendance", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupAttendance>();
    SceneObject* body = layout::TitledBody(root, player, popup, "출석체크", kWidth, kHeight);

    SceneObject* panel = ul::Child(body, "Panel", {0, 20});
    popup->m_panel = panel;
    for (int d = 0; d < kColumns * kRows; ++d) {
        // Centres the grid on the panel: column 0 lies at -3 * 88 = -264 and column 6 at 264. The
        // row is an integer division, so rows run from 1.5 * 128 = 192 down to -192.
        const float x = (d % kColumns - (kColumns - 1) / 2.0f) * (kCell + 4);
        const float y = ((kRows - 1) / 2.0f - d / kColumns) * (kCell + 44);
        SceneObject* slot = ul::Child(panel, "Day_" + std::to_string(d), {x, y});
        ul::Sprite(slot, "panel_white", kCell, kCell + 36, 2, true)->SetColor(Color::FromHex(0xF3E6CCFF));
        layout::PlainLabel(ul::Child(slot, "Label day", {0, 44}), 22, ul::kTextColor, kCell - 8, 26, 3)
            ->SetText(std::to_string(d + 1));
        ul::Sprite(ul::Child(slot, "Sprite icon", {0, 4}), "icon_star", 44, 44, 3, false);
        UILabel* count =
            layout::PlainLabel(ul::Child(slot, kCountLabel, {0, -38}), 24, Color::FromHex(0x8A4B08FF), kCell - 8, 28, 4);
        count->SetEnabled(false);
        SceneObject* tick = ul::Child(slot, kTick, {0, 0});
        ul::Sprite(tick, "checkmark", 64, 64, 5, false)->SetColor(Color::FromHex(0x2EB85CFF));
        tick->SetActive(false);
        // SlotPrefix derives the names of all the slots from this one, so without it no "Day_"
        // slot would be found.
        if (d == 0) popup->m_day_zero_name = slot;
    }

    SceneObject* check = ul::Child(body, "Check");
    auto* ani = check->AddComponent<AF_SPRITE_ANI>();
    ani->m_isUIWidget = true;
    ani->SetUIWidget(true);
    ani->SetDepth(8);
    ani->m_isLoop = false;
    ani->SetSprite("ui/attendance_check");
    popup->m_check = check;

    SceneObject* ok = ul::Button(body, "BtnOk", "button_blue", "확인", {0, -float(kHeight) / 2 + 64}, 240, 80, popup);
    ul::Bind(ok, popup, "Close");
    return root;
}

}  // namespace

void RegisterPopupAttendanceTemplate() {
    engine::Templates::Register("Prefabs/Ui_Popup/PopupAttendance", BuildAttendance);
    // The start-up step is told when the calendar is closed.
    ui::RegisterPopupOpener("Prefabs/Ui_Popup/PopupAttendance", [](SceneObject* popup, const ui::PopupOpenArgs& args) {
        if (auto* calendar = popup->GetComponent<ScriptPopupAttendance>())
            calendar->Init_Callback(args.opener, args.method, args.code);
    });
}

}  // namespace menu

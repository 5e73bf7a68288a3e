/*
 * Shows the player's friends, an add button and the waiting requests in one table, and carries out
 * the actions of their rows. Loading is a chain: ROW_RELOAD empties the table and asks for the
 * friends, their reply adds rows and then asks for the requests, and that reply adds the rest. Row
 * buttons take the nickname from the row's own label; those that need a text open a dialog whose
 * answer returns through CallBack with a code. Event turns the server's verdicts into dialogs, and
 * layout waits for a flag that Update reads.
 */
#include "menu/popup_friend.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "app/std.hpp"
#include "app/wall_clock.hpp"
#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "menu/community_layout.hpp"
#include "menu/popup_coupon.hpp"
#include "net/msg_paser.hpp"
#include "net/net_st.hpp"
#include "ui/popup_layout.hpp"
#include "ui/popup_text.hpp"
#include "ui/stm.hpp"
#include "widgets/button.hpp"
#include "widgets/play_tween.hpp"
#include "widgets/scroll_view.hpp"
#include "widgets/table.hpp"

using engine::SceneObject;
using engine::Transform;
using namespace widgets;

namespace {
// These child names tie the row builders to the lookups: RowLabels creates the labels under them
// and AddRow finds them again, so both must keep using the same constants.
constexpr const char* kNick = "Label_<#112>닉네임";
constexpr const char* kTime = "Label_<#112>접속시간";
constexpr const char* kArea = "Label_<#112>언어";
constexpr const char* kLevel = "Label_<#112>레벨";
// Each path is used twice, in the constructor for the row's template reference and at the end for
// registering its builder.
constexpr const char* kRowFriend = "Prefabs/Ui_Popup/PopupFriend/Row_friend";
constexpr const char* kRowNew = "Prefabs/Ui_Popup/PopupFriend/Row_new";
constexpr const char* kRowWait = "Prefabs/Ui_Popup/PopupFriend/Row_wait";
const Color kOnline = Color::FromHex(0xE5484DFF);
const Color kOffline = Color::FromHex(0x000000FF);

// A null row, a missing child and a child without a label all give null, which lets AddRow fill
// rows that lack some of the labels.
UILabel* LabelAt(SceneObject* row, const char* name) {
    Transform* t = row ? row->transform().Find(name) : nullptr;
    return t ? t->object().GetComponent<UILabel>() : nullptr;
}
std::string TextOf(SceneObject* o) {
    auto* l = o ? o->GetComponent<UILabel>() : nullptr;
    return l ? l->text() : std::string();
}
std::string Upper(std::string s) {
    // The cast is needed because toupper is undefined for negative values, which bytes of
    // non-ASCII text have where char is signed.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// n groups of four fields; a count or a minutes field that is not a number stops the rows.
void ReadRows(MSG_paser& cursor, FriendListReply& out, bool emptyMinutesOnline) {
    // A zero or negative count runs no pass. The fields of a row come as nickname, minutes, area,
    // level.
    for (int i = 0; i < out.count; ++i) {
        FriendRow row;
        row.nick = cursor.NextToken();
        // A count beyond the reply's rows builds nothing past its end.
        if (row.nick.empty()) {
            out.error = "row " + std::to_string(i) + ": the reply ends before its count";
            return;
        }
        const std::string minutes = cursor.NextToken();
        row.area = cursor.NextToken();
        row.level = cursor.NextToken();
        // In the friend list an empty minutes field means the friend is online, and row.minutes
        // stays unset. In the request list an empty field gets no such exception and goes through
        // the number check.
        if (!(minutes.empty() && emptyMinutesOnline)) {
            const std::optional<float> m = engine::ParseFloat(minutes);
            if (!m || *m < 0) {
                out.error = "row " + std::to_string(i) + ": the minutes \"" + minutes + "\" are not a number";
                return;
            }
            row.minutes = *m;
        }
        // A row is added only once all its fields are read, so after an error the list holds just
        // the complete rows before it.
        out.rows.push_back(std::move(row));
    }
}
}  // namespace

// Reads one skipped token, the maximum, the count and then the rows. Without a valid header no row
// is read and headerRead stays false.
FriendListReply ParseFriendList(MSG_paser& cursor) {
    FriendListReply out;
    cursor.Skip(1);
    const std::string max = cursor.NextToken(), count = cursor.NextToken();
    const auto m = engine::ParseInt<int>(max, 0), n = engine::ParseInt<int>(count, 0, 100000);
    if (!m || !n) {
        out.error = "the maximum \"" + max + "\" or the count \"" + count + "\" is not a number";
        return out;
    }
    out.max = *m;
    out.count = *n;
    // Set before the rows are read, so a broken row later on still leaves the maximum and the
    // count usable.
    out.headerRead = true;
    ReadRows(cursor, out, true);
    return out;
}

// Like the friend list but with no maximum in the header. A negative count is accepted here and
// simply yields no rows.
FriendListReply ParseFriendRequests(MSG_paser& cursor) {
    FriendListReply out;
    cursor.Skip(1);
    const std::string count = cursor.NextToken();
    const auto n = engine::ParseInt<int>(count, std::numeric_limits<int>::min(), 100000);
    if (!n) {
        out.error = "the count \"" + count + "\" is not a number";
        return out;
    }
    out.count = *n;
    out.headerRead = true;
    ReadRows(cursor, out, false);
    return out;
}

namespace {
// About 190 years: past it a count says nothing more, and the clock's nanoseconds still hold it.
constexpr double kMaxMinutes = 1e8;
}  // namespace

std::string FriendLastSeen(std::optional<double> minutes) {
    if (!minutes) return "Online...";
    // The cap comes before the casts, as converting a floating value too large for int64_t is
    // undefined.
    const double x = std::min(*minutes, kMaxMinutes);
    // The casts cut fractions off: 59.9 gives "59 Minutes ago", 150 gives "2 Hours ago" and 1440
    // gives "1 Days ago".
    if (x < 60) return std::to_string(int64_t(x)) + " Minutes ago";
    if (x < 1440) return std::to_string(int64_t(x / 60)) + " Hours ago";
    return std::to_string(int64_t(x / 1440)) + " Days ago";
}

std::string FriendRequestTime(double minutesAgo) {
    // The duration with ratio 60 counts minutes as a double and is then cast to the clock's own
    // ticks. The clamp keeps the moment from lying in the future: 90 minutes ago at 14:00 gives
    // 12:30, while -5 gives the present.
    const auto at = WallClock::Now() - std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                           std::chrono::duration<double, std::ratio<60>>(std::clamp(minutesAgo, 0.0, kMaxMinutes)));
    const std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm tm{};
    // Shown in the device's local time zone. localtime_r fills the caller's tm and so does not
    // share a static buffer as localtime does.
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%m.%d  %H:%M", &tm);
    return buf;
}

ScriptPopupFriend::ScriptPopupFriend() {
    m_row_friend.path = kRowFriend;
    m_row_new.path = kRowNew;
    m_row_wait.path = kRowWait;
    RegisterMethod("FRIEND_MAKE", [this](const std::vector<std::string>&) { FRIEND_MAKE(); });
    RegisterMethod("CallBack", [this](const std::vector<std::string>& p) { CallBack(p.empty() ? "" : p[0]); });
}

void ScriptPopupFriend::Start() {
    FourStatePopup::Start();
    ROW_RELOAD();
}

void ScriptPopupFriend::Update() {
    // However many rows were added or removed since the last frame, the table is laid out once.
    // The scroll position is reset after that, when the rows have their places.
    if (m_tableRepaint) {
        m_tableRepaint = false;
        if (auto* table = m_item_table ? m_item_table->GetComponent<UITable>() : nullptr) table->Reposition();
        if (auto* view = m_item_panel ? m_item_panel->GetComponent<UIScrollView>() : nullptr) view->ResetPosition();
    }
    FourStatePopup::Update();
}

void ScriptPopupFriend::ROW_RELOAD() {
    if (m_item_table) {
        Transform& t = m_item_table->transform();
        for (int i = 0; i < t.childCount(); ++i) {
            SceneObject& row = t.GetChild(i)->object();
            // An inactive row has already been taken away, for example by ROW_DELETE, and must not
            // be destroyed a second time.
            if (!row.activeSelf()) continue;
            row.SetActive(false);
            SceneObject::Destroy(&row);
        }
    }
    // Only the friends are asked for here; the requests follow from Parsing_Friend, which keeps
    // the friend rows ahead of them.
    Net_ST::I().Friend_my_list(this, std::string(kExtra));
}

// Serves all three row kinds. data is null for the add row, which has no labels to fill; request
// selects how the time is worded. Returns null when the template gives no object.
SceneObject* ScriptPopupFriend::AddRow(const engine::TemplateRef& kind, const FriendRow* data, bool request) {
    SceneObject* row = kind.Instantiate(m_item_table.get());
    if (!row) return nullptr;
    row->transform().SetLocalScale({1, 1, 1});
    if (data) {
        if (UILabel* l = LabelAt(row, kNick)) l->SetText(data->nick);
        if (UILabel* l = LabelAt(row, kTime)) {
            if (request) {
                // A request shows the moment it was made; a friend's row below shows how long ago
                // the friend was seen.
                l->SetText(FriendRequestTime(data->minutes.value_or(0)));
            } else {
                l->SetText(FriendLastSeen(data->minutes));
                // Unset minutes mean online, so text and colour both follow from the same field.
                l->SetColor(data->minutes ? kOffline : kOnline);
            }
        }
        if (UILabel* l = LabelAt(row, kArea)) l->SetText("[" + Upper(data->area) + "]");
        if (UILabel* l = LabelAt(row, kLevel)) l->SetText("Lv. " + data->level);
    }
    // The row's buttons act on its nickname label (or on the row itself).
    engine::Ref<ScriptPopupFriend> self(this);
    // The click handlers keep these references instead of raw pointers and test both on each tap,
    // since the popup or the row may be gone by then.
    engine::Ref<SceneObject> r(row);
    // A button that the row does not have is skipped, so the same five calls below suit friend,
    // request and add rows alike.
    auto bind = [&](const char* button, void (ScriptPopupFriend::*op)(SceneObject*), bool andDelete) {
        Transform* b = row->transform().Find(button);
        auto* click = b ? b->object().GetComponent<UIButton>() : nullptr;
        if (!click) return;
        click->onClick.emplace_back([self, r, op, andDelete] {
            if (!self || !r || !self->IsReadyTouch()) return;
            Transform* nick = r->transform().Find(kNick);
            (self.get()->*op)(nick ? &nick->object() : nullptr);
            // Comes after the operation, which still reads the nickname from the row. The row goes
            // at the tap, without waiting for the server's verdict.
            if (andDelete) self->ROW_DELETE(r.get());
        });
    };
    bind("BtnDelete", &ScriptPopupFriend::FRIEND_DELETE, true);
    bind("BtnBattle", &ScriptPopupFriend::FRIEND_MSG, false);
    bind("BtnMail", &ScriptPopupFriend::FRIEND_MAIL, false);
    bind("BtnAccept", &ScriptPopupFriend::FRIEND_ACCEPT, true);
    bind("BtnDenied", &ScriptPopupFriend::FRIEND_DENIED, true);
    // The add button needs no nickname, so it calls the method registered in the constructor by
    // name.
    if (Transform* add = row->transform().Find("BtnAdd"))
        if (auto* click = add->object().GetComponent<UIButton>()) click->onClick.emplace_back(this, "FRIEND_MAKE");
    row->SetActive(true);
    return row;
}

void ScriptPopupFriend::Parsing_Friend(MSG_paser& cursor) {
    m_tableRepaint = true;
    const FriendListReply reply = ParseFriendList(cursor);
    // The counter text changes only with a readable header; otherwise the earlier one stays.
    if (reply.headerRead) {
        m_maxCount = reply.max;
        m_nowCount = reply.count;
        if (auto* l = m_info_friends ? m_info_friends->GetComponent<UILabel>() : nullptr)
            l->SetText(std::to_string(reply.count) + "/" + std::to_string(reply.max));
    }
    // Complete rows are shown even if a later one was broken. In that case the error return below
    // leaves out both the add row and the call for the requests.
    for (const FriendRow& row : reply.rows) AddRow(m_row_friend, &row, false);
    if (!reply.error.empty()) {
        engine::Log::Error("ScriptPopupFriend.Parsing_Friend : " + reply.error);
        return;
    }
    AddRow(m_row_new, nullptr, false);
    // The requests are asked for only now, so their rows are created after the add row.
    Net_ST::I().Friend_req_list(this, std::string(kExtra));
}

void ScriptPopupFriend::Parsing_Friend_Req(MSG_paser& cursor) {
    m_tableRepaint = true;
    const FriendListReply reply = ParseFriendRequests(cursor);
    m_nowCount = reply.count;
    for (const FriendRow& row : reply.rows) AddRow(m_row_wait, &row, true);
    if (!reply.error.empty()) engine::Log::Error("ScriptPopupFriend.Parsing_Friend_Req : " + reply.error);
}

// Opens the text dialog with a code that comes back to CallBack in front of the entered text, as
// "code|text". The code is what tells the three questions apart.
void ScriptPopupFriend::AskText(const std::string& title, const std::string& placeholder, const std::string& code) {
    SceneObject* dialog = STM::I().PopupText(this, &object().transform(), "CallBack", code, title, "", placeholder, false);
    // Titles that name another player show the name as typed.
    if (auto* d = dialog ? dialog->GetComponent<ScriptPopupText>() : nullptr)
        if (auto* l = d->m_titleLabel ? d->m_titleLabel->GetComponent<UILabel>() : nullptr) l->SetSupportEncoding(false);
}

void ScriptPopupFriend::FRIEND_MAKE() { AskText(STM::I().Trans("친구요청 닉네임"), "친구 닉네임", "ok_닉네임_친구"); }

void ScriptPopupFriend::FRIEND_MSG(SceneObject* nickLabel) {
    // The answer brings back only the code and the text, so the addressee is kept in m_msg_target
    // until CallBack uses it. FRIEND_MAIL shares the field.
    m_msg_target = TextOf(nickLabel);
    AskText("PVP:" + m_msg_target, "도전 메세지", "ok_배틀_친구");
}

void ScriptPopupFriend::FRIEND_MAIL(SceneObject* nickLabel) {
    m_msg_target = TextOf(nickLabel);
    AskText("Mail:" + m_msg_target, "보낼 메일 메세지", "ok_메일_친구");
}

// Tests the raw texts before CPC is applied to them. The first bad one opens a single dialog and
// ends the check, so the caller sends nothing.
bool ScriptPopupFriend::Sendable(std::initializer_list<std::string> texts) {
    for (const std::string& t : texts)
        if (!net::CanQuote(t)) {
            menu::RefuseUnsendable(this, &object().transform());
            return false;
        }
    return true;
}

void ScriptPopupFriend::FRIEND_ACCEPT(SceneObject* nickLabel) {
    const std::string nick = TextOf(nickLabel);
    if (Sendable({nick})) Net_ST::I().Friend_accept(this, Net_ST::CPC(nick));
}

void ScriptPopupFriend::FRIEND_DENIED(SceneObject* nickLabel) {
    const std::string nick = TextOf(nickLabel);
    if (Sendable({nick})) Net_ST::I().Friend_denied(this, Net_ST::CPC(nick));
}

void ScriptPopupFriend::FRIEND_DELETE(SceneObject* nickLabel) {
    const std::string nick = TextOf(nickLabel);
    if (Sendable({nick})) Net_ST::I().Friend_delete(this, Net_ST::CPC(nick));
}

void ScriptPopupFriend::ROW_DELETE(SceneObject* row) {
    if (!row) return;
    // Hidden at once and destroyed after; being inactive also keeps ROW_RELOAD from touching the
    // row again. The flag lets the next Update close the gap.
    row->SetActive(false);
    SceneObject::Destroy(row);
    m_tableRepaint = true;
}

void ScriptPopupFriend::CallBack(const std::string& result) {
    engine::Log::Info("CallBack: " + result);
    const size_t bar = result.find('|');
    const std::string code = result.substr(0, bar);
    // Only the first bar separates, so bars typed by the player stay in the text: "code|a|b" gives
    // "a|b".
    const std::string entered = bar == std::string::npos ? "" : result.substr(bar + 1);
    Net_ST& net = Net_ST::I();
    const std::string& me = STD::I().m_myNick;
    if (code == "ok_닉네임_친구") {
        if (Sendable({entered})) net.Friend_send(this, Net_ST::CPC(entered));
    } else if (code == "ok_배틀_친구") {
        // All three texts are checked because all three travel. In the battle message CPC is
        // applied to each part and not to the joined string, whose bars separate the fields.
        if (Sendable({m_msg_target, me, entered}))
            net.Friend_msg(this, Net_ST::CPC(m_msg_target), "BATTLE|" + Net_ST::CPC(me) + "|" + Net_ST::CPC(entered));
    } else if (code == "ok_메일_친구") {
        if (Sendable({m_msg_target, me, entered}))
            net.Call_MailSend_Nick(this, Net_ST::CPC(m_msg_target), Net_ST::CPC(me), Net_ST::CPC("친구팝업 메일 Test"),
                                   Net_ST::CPC(entered), "");
    }
}

void ScriptPopupFriend::Dialog(const std::string& title, const std::string& text) {
    STM::I().PopupOk(this, &object().transform(), title, text, "", "");
}

void ScriptPopupFriend::Event(MSG_TYPE type, MSG_paser* cursor) {
    // A reply may arrive after the popup has begun to close; it is dropped, so no dialog opens and
    // no row is added.
    if (m_UI_SATATE == UI_STATE::CLOSE_ANI || m_UI_SATATE == UI_STATE::CLOSED) return;
    // Takes the action's name and the verdict, in that order. It uses the cursor untested, so each
    // case has to check for null before calling it.
    auto words = [&]() -> std::pair<std::string, std::string> {
        const std::string a = cursor->NextToken();
        return {a, cursor->NextToken()};
    };
    switch (type) {
        case MSG_TYPE::FRIEND_MY_LIST:
            if (cursor) Parsing_Friend(*cursor);
            return;
        case MSG_TYPE::FRIEND_REQ_LIST:
            if (cursor) Parsing_Friend_Req(*cursor);
            return;
        case MSG_TYPE::FRIEND_SEND: {
            if (!cursor) return;
            auto [sub, word] = words();
            // The first token must name the action this case handles; otherwise the message is
            // ignored.
            if (sub != "send") return;
            if (word == "ok") return Dialog("요청 성공", "친구요청 완료");
            if (word == "fail") return Dialog("요청 실패", "존재하지않는 유저");
            if (word == "over") return Dialog("요청 실패", "친구가 꽉 찼습니다");
            return;
        }
        case MSG_TYPE::FRIEND_ACCEPT: {
            if (!cursor) return;
            auto [sub, word] = words();
            if (sub != "accept") return;
            if (word == "ok") {
                Dialog("승인 성공", "친구추가 완료");
                // The new friend belongs in the upper part of the table, so the whole list is
                // loaded again. Denying and deleting need no reload, as the tap already removed
                // the row.
                return ROW_RELOAD();
            }
            if (word == "fail") return Dialog("승인 실패", "친구승인 실패");
            if (word == "full_me") return Dialog("승인 실패", "내친구 리스트가 꽉 찼습니다.");
            if (word == "full_friend") return Dialog("승인 실패", "상대의 친구 리스트가 꽉 찼습니다.");
            return;
        }
        case MSG_TYPE::FRIEND_DENIED: {
            if (!cursor) return;
            auto [sub, word] = words();
            if (sub == "denied" && word == "ok") Dialog("거절 성공", "친구요청 거절 완료");
            return;
        }
        case MSG_TYPE::FRIEND_DELETE: {
            if (!cursor) return;
            auto [sub, word] = words();
            if (sub == "delete" && word == "ok") Dialog("삭제 성공", "친구삭제 완료");
            return;
        }
        case MSG_TYPE::MAIL_SEND:
            // A reply without a cursor counts as a failure here, where the friend cases ignore it.
            if (cursor && cursor->NextToken() == "ok") return Dialog("발송 성공", "메일을 발송했습니다.");
            return Dialog("발송 실패", "메일을 보내지 못했습니다.");
        // Taken here without any effect so that they do not reach the shared handler.
        case MSG_TYPE::FRIEND_MAX_ADD:
        case MSG_TYPE::FRIEND_MSG:
            return;
        default:
            STM::I().Default_Event(this, &object().transform(), type, cursor);
            m_UI_SATATE = UI_STATE::READY_TOUCH;
    }
}

namespace menu {

namespace {

namespace ul = ui::layout;
constexpr int kWidth = 660, kHeight = 1000;
constexpr int kListWidth = 600, kListHeight = 720, kRowHeight = 110;

// Builds the button without an action: AddRow finds it by name and attaches the handler, so a
// renamed button would lose its function.
SceneObject* SmallButton(SceneObject* row, const char* name, const char* sprite, const char* caption, float x) {
    SceneObject* b = ul::Child(row, name, {x, -18});
    ul::Sprite(b, sprite, 96, 52, 4, true);
    b->AddComponent<UIBoxCollider>();
    b->AddComponent<UIButton>();
    UILabel* l = ul::Label(ul::Child(b, "Label", {0, 2}), caption, 22, Color::White(), 84, 40, 5);
    l->SetEffectStyle(UILabel::Effect::Shadow);
    return b;
}

SceneObject* RowBase(SceneObject* parent, const char* name, unsigned fill) {
    SceneObject* row = ul::Child(parent, name);
    // The widget gives the row its size, and the collider with the drag component lets the player
    // scroll the list by dragging on a row.
    row->AddComponent<UIWidget>()->SetDimensions(kListWidth, kRowHeight);
    row->AddComponent<UIBoxCollider>();
    row->AddComponent<UIDragScrollView>();
    // Eight units smaller than the row both ways, 592 by 102, which leaves a gap between
    // neighbouring backgrounds.
    ul::Sprite(ul::Child(row, "Back"), "panel_white", kListWidth - 8, kRowHeight - 8, 2, true)
        ->SetColor(Color::FromHex(fill));
    return row;
}

void RowLabels(SceneObject* row) {
    layout::PlainLabel(ul::Child(row, kNick, {-180, 22}), 28, ul::kTitleColor, 220, 36, 3, UILabel::Alignment::Left);
    layout::PlainLabel(ul::Child(row, kArea, {0, 22}), 20, ul::kTextColor, 70, 30, 3);
    layout::PlainLabel(ul::Child(row, kLevel, {84, 22}), 22, ul::kTextColor, 90, 30, 3, UILabel::Alignment::Left);
    layout::PlainLabel(ul::Child(row, kTime, {-160, -22}), 22, kOffline, 260, 30, 3, UILabel::Alignment::Left);
}

SceneObject* BuildFriendRow(SceneObject* parent) {
    SceneObject* row = RowBase(parent, "Row_friend", 0xFFFFFFFF);
    RowLabels(row);
    SmallButton(row, "BtnBattle", "button_green", "도전", 110);
    SmallButton(row, "BtnMail", "button_blue", "메일", 212);
    // The position set here replaces the one computed from the x argument, lifting the button to
    // the upper right of the row.
    SmallButton(row, "BtnDelete", "button_red", "삭제", 90 + 200)->transform().SetLocalPosition({250, 26, 0});
    // Scales the 96 by 52 button to about 67 by 36.
    row->transform().Find("BtnDelete")->object().transform().SetLocalScale({0.7f, 0.7f, 1});
    return row;
}

SceneObject* BuildWaitRow(SceneObject* parent) {
    SceneObject* row = RowBase(parent, "Row_wait", 0xFFF1D6FF);
    RowLabels(row);
    SmallButton(row, "BtnAccept", "button_green", "수락", 140);
    SmallButton(row, "BtnDenied", "button_grey", "거절", 245);
    return row;
}

SceneObject* BuildNewRow(SceneObject* parent) {
    SceneObject* row = RowBase(parent, "Row_new", 0xE3F0FFFF);
    SceneObject* add = ul::Child(row, "BtnAdd");
    ul::Sprite(add, "button_blue", 300, 64, 4, true);
    add->AddComponent<UIBoxCollider>();
    add->AddComponent<UIButton>();
    ul::Label(ul::Child(add, "Label", {0, 2}), "친구 추가", 26, Color::White(), 280, 44, 5);
    return row;
}

SceneObject* BuildFriend(SceneObject* parent) {
    UIPlayTween* player = nullptr;
    SceneObject* root = ul::Root("PopupFriend", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupFriend>();
    SceneObject* body = layout::TitledBody(root, player, popup, "친구", kWidth, kHeight);
    // The lookup is dereferenced directly, so TitledBody has to create a child named "Title".
    popup->m_titleLabel = &body->transform().Find("Title")->object();
    SceneObject* info = ul::Child(body, "InfoFriends", {kWidth / 2 - 140, kHeight / 2 - 110});
    layout::PlainLabel(info, 26, ul::kTextColor, 120, 36, 3, UILabel::Alignment::Right);
    popup->m_info_friends = info;
    layout::RowList list = layout::VerticalList(body, {0, -40}, kListWidth, kListHeight);
    // Update expects the scroll view on the panel and the table component on the table object.
    popup->m_item_panel = list.panel;
    popup->m_item_table = list.table;
    return root;
}

}  // namespace

// The popup and its rows are registered together because AddRow creates rows by path as soon as
// the first reply arrives.
void RegisterPopupFriendTemplate() {
    engine::Templates::Register("Prefabs/Ui_Popup/PopupFriend", BuildFriend);
    engine::Templates::Register(kRowFriend, BuildFriendRow);
    engine::Templates::Register(kRowNew, BuildNewRow);
    engine::Templates::Register(kRowWait, BuildWaitRow);
}

}  // namespace menu

/*
 * Runs the chat popup: it loads the history, appends pushed messages, sends the player's own text
 * and reports other players. Start registers the popup for chat pushes and asks for the history;
 * the answers come back through Event, which sorts them by type and leading word. History replaces
 * the rows while a push adds one, and both go through Add_Row, which fills two maps keyed by row
 * and arms a counter that Update uses up to time, lay out and scroll the list. A report passes
 * from SendBlock through a question dialog to CallBack, which sends it.
 */
#include "menu/popup_chat.hpp"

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
#include "ui/popup_ok.hpp"
#include "ui/stm.hpp"
#include "widgets/button.hpp"
#include "widgets/input.hpp"
#include "widgets/play_tween.hpp"
#include "widgets/scroll_view.hpp"
#include "widgets/table.hpp"

using engine::SceneObject;
using engine::Transform;
using namespace widgets;

namespace {
constexpr const char* kReport = "ok_이놈신고";
constexpr const char* kRowMe = "Prefabs/Ui_Popup/PopupChat/Item_me";
constexpr const char* kRowYou = "Prefabs/Ui_Popup/PopupChat/Item_you";
constexpr const char* kLine = "Label_대사";
constexpr const char* kNick = "Sprite_네임택/Label_닉네임";
constexpr const char* kTime = "Sprite_네임택/Label_시간";
constexpr const char* kAgo = "Sprite_네임택/Label_지남";

// Gives null when the row, the path or the label component is missing, so callers test the result
// and leave out that one text.
UILabel* LabelAt(SceneObject* row, const char* path) {
    Transform* t = row ? row->transform().Find(path) : nullptr;
    return t ? t->object().GetComponent<UILabel>() : nullptr;
}
std::string TextOf(SceneObject* o) {
    auto* l = o ? o->GetComponent<UILabel>() : nullptr;
    return l ? l->text() : std::string();
}
}  // namespace

std::optional<std::chrono::system_clock::time_point> ParseChatTime(const std::string& text) {
    std::optional<std::tm> tm = engine::ParseStampDigits(text, 1970);
    if (!tm) return std::nullopt;
    // Copied beforehand because timegm normalises the struct it is given, which would leave no
    // original values to compare with.
    const int day = tm->tm_mday, month = tm->tm_mon;
    // Both conversions work in UTC, so the time zone of the device can neither shift the moment
    // nor upset the comparison below.
    const std::time_t t = timegm(&*tm);
    // 31 February comes back as March: not a real moment.
    std::tm back{};
    gmtime_r(&t, &back);
    if (back.tm_mday != day || back.tm_mon != month) return std::nullopt;
    return std::chrono::system_clock::from_time_t(t);
}

// Reads triples of nick, text and time until an empty nick. The first bad time stops the reading,
// because the rows after it are not trusted to line up, but the rows already read are returned.
// The row in the error counts from 0, so "row 2" means two good rows came before it; error may be
// null.
std::vector<ChatHistoryRow> ParseChatHistory(MSG_paser& cursor, std::string* error) {
    std::vector<ChatHistoryRow> rows;
    for (;;) {
        const std::string nick = cursor.NextToken();
        if (nick.empty()) break;
        const std::string text = cursor.NextToken();
        const std::string stamp = cursor.NextToken();
        const auto time = ParseChatTime(stamp);
        if (!time) {
            if (error) *error = "row " + std::to_string(rows.size()) + ": the time \"" + stamp + "\" does not parse";
            break;
        }
        rows.push_back({nick, text, *time});
    }
    return rows;
}

ScriptPopupChat::ScriptPopupChat() {
    m_chat_row_item_me.path = kRowMe;
    m_chat_row_item_you.path = kRowYou;
    RegisterMethod("SendMsg", [this](const std::vector<std::string>&) { SendMsg(m_input.get()); });
    // A call without a parameter passes an empty result, which CallBack ignores like any answer
    // other than the report code.
    RegisterMethod("CallBack", [this](const std::vector<std::string>& p) { CallBack(p.empty() ? "" : p[0]); });
}

void ScriptPopupChat::Start() {
    FourStatePopup::Start();
    Net_ST::I().Regist_AlertForm_CHAT(this);
    Net_ST::I().Chat_History(this);
}

void ScriptPopupChat::OnDestroy() {
    // Pushes go to the ticker alone again.
    Net_ST::I().Regist_AlertForm_CHAT(nullptr);
}

void ScriptPopupChat::Update() {
    // Add_Row sets the counter to 2, so the list is laid out and scrolled in two successive
    // updates, and the ages are written in the second one, just before its layout. A message that
    // arrives in between sets it back to 2 and postpones the ages by an update.
    if (m_tableRepaint > 0) {
        if (m_tableRepaint-- == 1)
            for (auto& [row, text] : m_dic_Items) Retime_Row(row);
        if (auto* table = m_chat_table ? m_chat_table->GetComponent<UITable>() : nullptr) table->Reposition();
        if (auto* view = m_chat_panel ? m_chat_panel->GetComponent<UIScrollView>() : nullptr) view->ResetPosition();
    }
    FourStatePopup::Update();
}

void ScriptPopupChat::SendMsg(SceneObject* input) {
    auto* field = input ? input->GetComponent<UIInput>() : nullptr;
    if (!field) return;
    const std::string text = field->value();
    // Text that cannot be quoted is refused before the box is cleared, so the player keeps what
    // was typed and can correct it.
    if (!net::CanQuote(text)) return menu::RefuseUnsendable(this, &object().transform());
    Net_ST::I().Chat_send(this, Net_ST::CPC(text));
    field->SetValue("");
}

void ScriptPopupChat::SendBlock(SceneObject* nickLabel, SceneObject* textLabel) {
    // The texts are copied now because the answer arrives later through CallBack, and a new
    // history may have removed the row by then.
    m_block_nick = TextOf(nickLabel);
    m_block_text = TextOf(textLabel);
    SceneObject* question = STM::I().PopupYesNo(this, &object().transform(), "신고하기",
                                                "[ " + m_block_nick + " ] 유저를\r\n신고 하시겠습니까?", "CallBack",
                                                kReport, "", "");
    // Another player's nickname: brackets and colour codes in it show as typed.
    if (auto* dialog = question ? question->GetComponent<ScriptPopupOk>() : nullptr)
        if (auto* label = dialog->m_textLabel ? dialog->m_textLabel->GetComponent<UILabel>() : nullptr)
            label->SetSupportEncoding(false);
}

void ScriptPopupChat::CallBack(const std::string& result) {
    engine::Log::Info("CallBack: " + result);
    if (result != kReport) return;
    // Both strings came from another player's row, so they get the same check as typed text before
    // they are put into a request.
    if (!net::CanQuote(m_block_nick) || !net::CanQuote(m_block_text))
        return menu::RefuseUnsendable(this, &object().transform());
    Net_ST::I().Chat_block(this, Net_ST::CPC(m_block_nick), Net_ST::CPC(m_block_text));
}

void ScriptPopupChat::SetLayout(MSG_paser& cursor) {
    for (auto& [row, text] : m_dic_Items) {
        row->SetActive(false);
        SceneObject::Destroy(row);
    }
    // The maps are emptied together with the rows that serve as their keys; otherwise the next
    // pass in Update would still visit destroyed rows.
    m_dic_Items.clear();
    m_dic_Items_time.clear();
    std::string error;
    // Rows read before a malformed entry are still shown, and the error is logged after them.
    for (const ChatHistoryRow& r : ParseChatHistory(cursor, &error)) Add_Row(r.nick, r.text, r.time);
    if (!error.empty()) engine::Log::Error("ScriptPopupChat.파싱 에러:" + error);
}

SceneObject* ScriptPopupChat::Add_Row(const std::string& nick, const std::string& text, std::optional<time_point> time) {
    // Ownership is decided by nickname alone; it selects the row template and with it the side,
    // the colours and the report button.
    const bool me = nick == STD::I().m_myNick;
    SceneObject* row = (me ? m_chat_row_item_me : m_chat_row_item_you).Instantiate(m_chat_table.get());
    if (!row) return nullptr;
    row->transform().SetLocalScale({1, 1, 1});
    row->SetName("Item_" + nick);
    if (UILabel* l = LabelAt(row, kLine)) l->SetText(text);
    if (UILabel* l = LabelAt(row, kNick)) l->SetText(nick);
    // Only the rows of other players are built with this button, so nothing is wired on the
    // player's own rows.
    if (Transform* report = row->transform().Find("BtnReport")) {
        if (auto* b = report->object().GetComponent<UIButton>()) {
            engine::Ref<ScriptPopupChat> self(this);
            engine::Ref<SceneObject> r(row);
            b->onClick.emplace_back([self, r] {
                // The click can come after the popup or the row is gone, hence the two checked
                // references; the ready test also stops a report from starting while the popup
                // closes.
                if (!self || !r || !self->IsReadyTouch()) return;
                self->SendBlock(&r->transform().Find(kNick)->object(), &r->transform().Find(kLine)->object());
            });
        }
    }
    m_dic_Items[row] = nick + "|" + text;
    // A pushed message carries no time of its own and takes the current one, while history rows
    // pass the time they were sent.
    m_dic_Items_time[row] = time.value_or(WallClock::Now());
    row->SetActive(true);
    m_tableRepaint = 2;
    return row;
}

void ScriptPopupChat::Retime_Row(SceneObject* row) {
    auto it = m_dic_Items_time.find(row);
    if (it == m_dic_Items_time.end()) return;
    // Whole minutes are kept and the rest is cut off: 59 shows as minutes, 60 as 1 hour, 1439 as
    // 23 hours and 1440 as 1 day.
    const auto m = std::chrono::duration_cast<std::chrono::minutes>(WallClock::Now() - it->second).count();
    std::string number, unit;
    if (m >= 1440) {
        number = std::to_string(m / 1440), unit = "일 지남";
    } else if (m >= 60) {
        number = std::to_string(m / 60), unit = "시간 지남";
    } else {
        number = std::to_string(m), unit = "분 지남";
    }
    if (UILabel* l = LabelAt(row, kTime)) l->SetText(number);
    if (UILabel* l = LabelAt(row, kAgo)) l->SetText(unit);
}

void ScriptPopupChat::Dialog(const std::string& title, const std::string& text) {
    STM::I().PopupOk(this, &object().transform(), title, text, "", "");
}

void ScriptPopupChat::Event(MSG_TYPE type, MSG_paser* cursor) {
    // Late replies are dropped here because branches below set READY_TOUCH, which would bring a
    // closing popup back to life.
    if (m_UI_SATATE == UI_STATE::CLOSE_ANI || m_UI_SATATE == UI_STATE::CLOSED) return;
    // A push has no leading word: its first token is already the nick, so it must not be consumed
    // here. A null cursor leaves the word empty, and the word tests below then return before the
    // cursor is used.
    const std::string first = cursor && type != MSG_TYPE::CHAT_MSG ? cursor->NextToken() : std::string();
    switch (type) {
        case MSG_TYPE::CHAT_HISTORY:
            if (first != "history") return engine::Log::Error("ScriptPopupChat Event history : 에러");
            SetLayout(*cursor);
            m_UI_SATATE = UI_STATE::READY_TOUCH;
            return;
        case MSG_TYPE::CHAT_SEND:
            if (first != "send") return engine::Log::Error("ScriptPopupChat Event send : 에러");
            // Only a chat lock is told to the player, with its minutes taken from the next token;
            // any other answer to a sent message passes silently.
            if (cursor->NextToken() == "block") {
                const std::string minutes = cursor->NextToken();
                Dialog(STM::I().Trans("채팅잠금 [") + minutes + STM::I().Trans("]분"),
                       "CS팀에 신고가 접수되어\r\n고객님의 채팅기록을 확인중입니다.");
            }
            return;
        case MSG_TYPE::CHAT_BLOCK: {
            if (first != "block") return engine::Log::Error("ScriptPopupChat Event block : 에러");
            const std::string word = cursor->NextToken();
            if (word == "ok") return Dialog("접수완료", "CS팀에 신고접수 되었습니다.\r\n감사합니다.");
            if (word == "me") return Dialog("접수실패", "본인을 신고 하실 수 없습니다.");
            if (word == "cooltime") return Dialog("접수실패", "이전 신고가 처리중입니다.\r\n잠시뒤 재시도 해주세요");
            if (word == "already") return Dialog("접수실패", "이미 신고된 유저입니다.");
            if (word == "fail") return Dialog("접수실패", "신고접수를 실패 했습니다.\r\n잠시뒤 재시도 해주세요");
            return;
        }
        case MSG_TYPE::CHAT_MSG: {
            if (!cursor) return;
            const std::string nick = cursor->NextToken();
            const std::string text = cursor->NextToken();
            if (nick.empty() || text.empty()) return;
            Add_Row(nick, text);
            return;
        }
        default:
            STM::I().Default_Event(this, &object().transform(), type, cursor);
            // Any other message also makes the popup ready, so one still waiting for its history
            // does not stay locked when a different reply comes instead.
            m_UI_SATATE = UI_STATE::READY_TOUCH;
    }
}

namespace menu {

namespace {

namespace ul = ui::layout;
constexpr int kWidth = 660, kHeight = 1040;
constexpr int kListWidth = 600, kListHeight = 720;
constexpr int kRowHeight = 120;

// Builds one row for either side by mirroring the offsets: the bubble sits at 20 or -20 and the
// name tag at 130 or -130. The child names have to match the label paths at the top, as Add_Row
// and Retime_Row find the labels by them.
SceneObject* BuildRow(SceneObject* parent, bool me) {
    SceneObject* row = ul::Child(parent, me ? "Item_me" : "Item_you");
    row->AddComponent<UIWidget>()->SetDimensions(kListWidth, kRowHeight);
    row->AddComponent<UIBoxCollider>();
    // Together with the collider this lets a drag that begins on a row scroll the list.
    row->AddComponent<UIDragScrollView>();
    const float side = me ? 1.0f : -1.0f;
    SceneObject* bubble = ul::Child(row, "Sprite_말풍선", {side * 20, -18});
    ul::Sprite(bubble, "panel_white", 500, 66, 2, true)->SetColor(Color::FromHex(me ? 0xFFE08AFF : 0xFFFFFFFF));
    layout::PlainLabel(ul::Child(row, kLine, {side * 20, -18}), 26, ul::kTextColor, 470, 56, 3,
                       me ? UILabel::Alignment::Right : UILabel::Alignment::Left);
    SceneObject* tag = ul::Child(row, "Sprite_네임택", {side * 130, 34});
    ul::Sprite(tag, "panel_white", 320, 36, 2, true)->SetColor(Color::FromHex(me ? 0x3A86FFFF : 0x8A6A4AFF));
    layout::PlainLabel(ul::Child(tag, "Label_닉네임", {-60, 0}), 22, Color::White(), 180, 30, 3);
    layout::PlainLabel(ul::Child(tag, "Label_시간", {52, 0}), 20, Color::White(), 34, 30, 3, UILabel::Alignment::Right);
    ul::Label(ul::Child(tag, "Label_지남", {114, 0}), "", 18, Color::White(), 84, 30, 3)
        ->SetAlignment(UILabel::Alignment::Left);
    if (!me) {
        SceneObject* report = ul::Child(row, "BtnReport", {266, -18});
        ul::Sprite(report, "button_red", 52, 52, 4, true);
        ul::Sprite(ul::Child(report, "Icon"), "icon_close_white", 26, 26, 5, false);
        report->AddComponent<UIBoxCollider>();
        report->AddComponent<UIButton>();
    }
    return row;
}

SceneObject* BuildChat(SceneObject* parent) {
    UIPlayTween* player = nullptr;
    SceneObject* root = ul::Root("PopupChat", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupChat>();
    SceneObject* body = layout::TitledBody(root, player, popup, "채팅", kWidth, kHeight);
    layout::RowList list = layout::VerticalList(body, {0, 40}, kListWidth, kListHeight);
    popup->m_chat_panel = list.panel;
    popup->m_chat_table = list.table;
    // The box and the send button share one line near the lower edge, at -520 + 90 = -430. SendMsg
    // reads its text from this object, whichever of the two triggered it.
    popup->m_input = layout::TextBox(body, "Input", {-80, -kHeight / 2 + 90}, 420, 72, STM::I().Trans("메세지 입력"), 60);
    // Return in the box posts as the button does.
    popup->m_input->GetComponent<UIInput>()->onSubmit.emplace_back(popup, "SendMsg");
    SceneObject* send = ul::Button(body, "BtnSend", "button_blue", "보내기", {220, -kHeight / 2 + 90}, 160, 76, popup);
    ul::Bind(send, popup, "SendMsg");
    return root;
}

}  // namespace

void RegisterPopupChatTemplate() {
    engine::Templates::Register("Prefabs/Ui_Popup/PopupChat", BuildChat);
    // The rows are registered under the same paths the constructor stores; without them Add_Row
    // would have no template to instantiate.
    engine::Templates::Register(kRowMe, [](SceneObject* parent) { return BuildRow(parent, true); });
    engine::Templates::Register(kRowYou, [](SceneObject* parent) { return BuildRow(parent, false); });
}

}  // namespace menu

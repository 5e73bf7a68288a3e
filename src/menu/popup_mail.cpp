/*
 * Shows the mails of a server reply as rows and lets the player open one, claim all or delete the
 * read ones. Each row and its mail data share a key such as "Item_3" in m_dicRow and m_dicProduct,
 * so the two maps must change together. Requests go out through Net_ST and replies return in
 * Event, which passes them to the parser, the detail popup or the claim result. pendingDetail_
 * holds the id of the one detail request under way, and receiving_ the row names of a claim not
 * yet answered. Layout is only flagged by m_tableRepaint and done in the next Update.
 */
#include "menu/popup_mail.hpp"

#include "engine/log.hpp"
#include "engine/strings.hpp"
#include "engine/world.hpp"
#include "menu/popup_mail_detail.hpp"
#include "net/net_st.hpp"
#include "ui/popup_layout.hpp"
#include "ui/stm.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/play_tween.hpp"
#include "widgets/scroll_view.hpp"
#include "widgets/sprite.hpp"

using engine::SceneObject;
using namespace widgets;
using menu::item_obj;
using menu::ROW_TYPE;

namespace {
// Must equal the child name MailRow gives the marker. If they differ, Find yields nothing and
// DeleteRead takes every row outside receiving_ for a read one.
constexpr const char* kMarker = "Sprite_새메일";
EventRef Self(MSG_Event* e) { return EventRef(e); }
}  // namespace

ScriptPopupMail::ScriptPopupMail() {
    RegisterMethod("Click_ReadMail_Remove", [this](const std::vector<std::string>&) { Click_ReadMail_Remove(); });
    RegisterMethod("Click_Mail_ReceiveAll", [this](const std::vector<std::string>&) { Click_Mail_ReceiveAll(); });
    RegisterMethod("CallBack", [this](const std::vector<std::string>& p) { CallBack(p.empty() ? "" : p[0]); });
}

void ScriptPopupMail::Start() {
    FourStatePopup::Start();
    LoadMailList(0, kPageLength);
    // The three sample rows made by the builder sit in the list's table, so they are hidden to
    // keep them from showing as mails.
    for (auto* row : {m_row_item.get(), m_row_msg.get(), m_row_visit.get()})
        if (row) row->SetActive(false);
}

// Runs a layout asked for earlier, then the base update. The state is noted before the base call,
// because the list is asked for again only when that call itself moves the popup from CREATED to
// READY_TOUCH. If a reply has already moved it in Event, no second request goes out.
void ScriptPopupMail::Update() {
    if (m_tableRepaint) {
        m_tableRepaint = false;
        menu::layout::Relayout(m_item_table.get(), m_item_panel.get());
    }
    const bool wasCreated = m_UI_SATATE == UI_STATE::CREATED;
    FourStatePopup::Update();
    if (wasCreated && m_UI_SATATE == UI_STATE::READY_TOUCH) LoadMailList(0, kPageLength);
}

void ScriptPopupMail::LoadMailList(int startPos, int length) {
    // Kept because MailParsing limits the rows it reads by the length last asked for.
    m_mail_length = length;
    Net_ST::I().Call_MailList(Self(this), startPos, length);
}

void ScriptPopupMail::Event(MSG_TYPE type, MSG_paser* parser) {
    if (m_UI_SATATE == UI_STATE::CLOSE_ANI || m_UI_SATATE == UI_STATE::CLOSED) return;
    const int code = int(type);
    // After an error code or a lost connection the pending detail is given up. Left set, it would
    // make Click_ViewDetail ignore every later tap.
    if (code >= 1000 || type == MSG_TYPE::CONNECT_BREAK || type == MSG_TYPE::SOCKET_TIMEOUT) pendingDetail_.clear();
    if (type == MSG_TYPE::MAIL_LIST && parser) {
        MailParsing(*parser, false);
    } else if (type == MSG_TYPE::MAIL_GET && parser) {
        MailDetail(*parser);
    } else if (type == MSG_TYPE::MAIL_READ && parser) {
        const std::string answer = parser->NextToken();
        if (answer != "ok" && answer != "fail") return;
        // NextToken has already consumed the answer, and ReceiveAllResult reads it itself, so it
        // gets a new parser holding just that word. Any answer but "ok" or "fail" has returned
        // above, leaving the markers and receiving_ as they are.
        MSG_paser again(answer, 0);
        ReceiveAllResult(again);
    } else if (type == MSG_TYPE::MAIL_DEL) {
        // Serves both DeleteRead and MailRemove, which have already taken their rows away when
        // they sent the request. The code "ok_삭제" is merely logged by CallBack.
        engine::Transform* parent = &transform();
        STM::I().PopupOk(this, parent, "메일 삭제", "메일이 삭제 되었습니다.", "CallBack", "ok_삭제");
        m_tableRepaint = true;
    } else {
        STM::I().Default_Event(this, &transform(), type, parser);
    }
    // Reached after every message that did not return early, so even a popup still in CREATED
    // becomes touchable with its first reply.
    m_UI_SATATE = UI_STATE::READY_TOUCH;
}

void ScriptPopupMail::MailParsing(MSG_paser& parser, bool isAppend) {
    // A fresh list reuses the names from "Item_0" on, possibly for other mails. The claim names
    // are therefore dropped with the rows, or a late claim reply would change mails it was not
    // about.
    if (!isAppend) {
        m_dicProduct.clear();
        for (auto& [name, row] : m_dicRow)
            if (row) SceneObject::Destroy(row.get());
        m_dicRow.clear();
        receiving_.clear();
    }
    m_tableRepaint = true;
    m_mail_full = menu::ReadMailTotal(parser);
    // The total may exceed the page: with 45 mails and a length of 30, 30 rows are read; with 12
    // mails, 12.
    const int n = std::min(m_mail_full, m_mail_length);
    for (int i = 0; i < n; ++i) {
        std::optional<item_obj> mail;
        try {
            mail = menu::ReadMailRow(parser);
        } catch (const std::exception& e) {
            engine::Log::Info("ScriptPopupMail.파싱 [" + std::to_string(i) + "]열 에러:" + e.what());
            // Passed on to the caller after the log. The rows built before the bad one stay, and
            // the repaint flag is already set, so they still get laid out.
            throw;
        }
        // No mail returned means the reply ended early; the rows so far are kept.
        if (!mail) break;
        // The item layout is the fallback: a mail that is neither a visit nor a message uses it,
        // with a warning if its kind is not "i".
        const menu::layout::RowBuilder* build = &m_build_item;
        if (mail->type == ROW_TYPE::VISIT) build = &m_build_visit;
        else if (mail->type == ROW_TYPE::MSG) build = &m_build_msg;
        else if (mail->kind != "i")
            engine::Log::Warning("경고: [" + mail->title + "] 메일의 타이틀이 타입구분 지정자가 빠져있음");
        const std::string name = "Item_" + std::to_string(i);
        if (m_dicRow.count(name)) continue;
        SceneObject* row = menu::layout::NewRow(*build, m_item_table.get(), name);
        if (!row) continue;
        Design_Init(row, *mail);
        if (auto* button = row->GetComponent<ui::UIPopupButton>()) {
            engine::Ref<ScriptPopupMail> self(this);
            engine::Ref<SceneObject> target(row);
            button->gate = Gate();
            // The handler keeps references and tests them on each click, since the popup or the
            // row may be gone by then.
            button->onClick.emplace_back(EventDelegate([self, target] {
                if (self && target) self->Click_ViewDetail(target.get());
            }));
        }
        m_dicRow[name] = row;
        // The mail is moved from here, so anything that reads it, such as Design_Init, has to come
        // earlier.
        m_dicProduct.emplace(name, std::move(*mail));
    }
}

// Fills the children by name, so the names must match those in MailRow. The switch follows what
// each layout contains: items have no sender label and visits no title label.
SceneObject* ScriptPopupMail::Design_Init(SceneObject* row, const item_obj& mail) {
    menu::layout::SetText(row, "Label_수신일자", menu::FormatDay(mail.date));
    SetMarker(row, mail.is_new);
    // A read mail's button is drawn at half strength only; the click handler sits on the row, so
    // the mail can still be opened.
    if (SceneObject* b = menu::layout::Find(row, "Button_확인"))
        if (auto* s = b->GetComponent<UISprite>()) s->SetAlpha(mail.is_new ? 1.0f : 0.5f);
    switch (mail.type) {
        case ROW_TYPE::ITEM: menu::layout::SetText(row, "Label_타이틀", mail.title); break;
        case ROW_TYPE::MSG:
            menu::layout::SetText(row, "Label_타이틀", mail.title);
            menu::layout::SetText(row, "Label_발송자", mail.sender_nick);
            break;
        case ROW_TYPE::VISIT: menu::layout::SetText(row, "Label_발송자", mail.sender_nick); break;
    }
    return row;
}

// The marker is more than decoration: DeleteRead judges by its active flag whether a mail counts
// as read.
void ScriptPopupMail::SetMarker(SceneObject* row, bool shown) {
    if (SceneObject* marker = menu::layout::Find(row, kMarker)) marker->SetActive(shown);
}

// Finds the mail by the row object's name, which must stay equal to the map key. One detail
// request runs at a time; further taps are ignored until Event clears pendingDetail_.
void ScriptPopupMail::Click_ViewDetail(SceneObject* row) {
    if (!IsReadyTouch() || !row || !pendingDetail_.empty()) return;
    auto it = m_dicProduct.find(row->name());
    if (it == m_dicProduct.end()) return;
    m_click_mail_id = it->second.mail_id;
    pendingDetail_ = m_click_mail_id;
    Net_ST::I().Call_MailGet(Self(this), m_click_mail_id);
}

void ScriptPopupMail::MailDetail(MSG_paser& parser) {
    // The reply answers the request on its way, whatever was tapped since.
    const std::string id = pendingDetail_;
    pendingDetail_.clear();
    // A reply with no request pending, for example after an error cleared it, opens nothing.
    if (id.empty()) return;
    SceneObject* o = engine::Templates::Instantiate(m_MailDetail, &object());
    auto* detail = o ? o->GetComponent<ScriptPopupMailDetail>() : nullptr;
    if (!detail) return;
    o->transform().SetLocalScale(transform().localScale());
    o->transform().SetLocalPosition({0, 0, -1});
    // Places the detail above this popup: with this panel at depth 20 it is given 30.
    if (auto* mine = GetComponent<UIPanel>()) menu::SetPopupDepth(o, mine->depth() + 10);
    o->SetActive(true);
    detail->MailDetail_Init(this, id, parser);
}

void ScriptPopupMail::Click_ReadMail_Remove() {
    if (!IsReadyTouch()) return;
    STM::I().PopupYesNo(this, &transform(), "메일 삭제 경고", "읽은 메일을 삭제 하시겠습니까?", "CallBack",
                        "ok_읽은메일지운다", "", "");
}

// Sends the ids of all rows, read ones included, joined like "12|15|20". The markers go off before
// the server answers, while is_new stays untouched so that a refusal can restore them. Names in
// receiving_ protect these rows from DeleteRead meanwhile. A row without mail data makes at()
// throw; it is logged and left out, and the loop goes on.
void ScriptPopupMail::Click_Mail_ReceiveAll() {
    if (!IsReadyTouch()) return;
    std::vector<std::string> ids;
    for (auto& [name, row] : m_dicRow) {
        try {
            if (row) SetMarker(row.get(), false);
            ids.push_back(m_dicProduct.at(name).mail_id);
            receiving_.insert(name);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("ok_모두받기 에러:") + e.what());
        }
    }
    Net_ST::I().Call_MailRead(Self(this), engine::Join(ids, '|'));
}

void ScriptPopupMail::ReceiveAllResult(MSG_paser& parser) {
    const std::string answer = parser.NextToken();
    if (answer == "ok") {
        // The markers are already off since the click, so only the stored data has to follow.
        for (const std::string& name : receiving_)
            if (auto it = m_dicProduct.find(name); it != m_dicProduct.end()) it->second.is_new = false;
        receiving_.clear();
        STM::I().PopupOk(this, &transform(), "모두 받기", "메일의 데이터를 모두 받았습니다.", "CallBack", "ok_수령");
    } else {
        // Nothing was claimed: the markers of the unclaimed mails come back.
        for (const std::string& name : receiving_) {
            auto row = m_dicRow.find(name);
            auto mail = m_dicProduct.find(name);
            // Restores from is_new instead of switching all markers on, so mails read before the
            // claim stay unmarked. Rows no longer in the maps are passed over.
            if (row != m_dicRow.end() && row->second && mail != m_dicProduct.end())
                SetMarker(row->second.get(), mail->second.is_new);
        }
        receiving_.clear();
        STM::I().PopupOk(this, &transform(), "받기 실패", "인벤내 공간이 부족합니다.", "CallBack", "ok_수령실패");
    }
}

void ScriptPopupMail::CallBack(const std::string& text) {
    engine::Log::Info("CallBack: " + text);
    // Only the confirmed deletion acts here; the codes of the other boxes end with the log line.
    if (text == "ok_읽은메일지운다") DeleteRead();
}

// Removes the read rows at once, without waiting for the server, then sends their ids in one
// request. Example: Item_0 has its marker, Item_1 is read, Item_2 is in receiving_; only Item_1 is
// removed and sent.
void ScriptPopupMail::DeleteRead() {
    std::vector<std::string> ids;
    for (auto it = m_dicRow.begin(); it != m_dicRow.end();) {
        try {
            SceneObject* row = it->second.get();
            SceneObject* marker = menu::layout::Find(row, kMarker);
            // A receive-all still unanswered has claimed nothing yet.
            if ((marker && marker->activeSelf()) || receiving_.count(it->first)) {
                ++it;
                continue;
            }
            // Comes before any removal: if at() throws, the row and its map entry are still whole.
            ids.push_back(m_dicProduct.at(it->first).mail_id);
            if (row) SceneObject::Destroy(row);
            // Erased before the row entry, because the key is read through the iterator that the
            // next line invalidates.
            m_dicProduct.erase(it->first);
            it = m_dicRow.erase(it);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("ok_읽은메일지운다 에러:") + e.what());
            // Steps past the failing row; without this the loop would meet the same error forever.
            ++it;
        }
    }
    m_tableRepaint = true;
    Net_ST::I().Call_MailDel(Self(this), engine::Join(ids, '|'));
}

// Looks the mail up by id, since the caller knows no row name. The row goes first because its key
// comes from the mail's entry, and the loop must stop after the erase, which ends the iterator's
// life.
void ScriptPopupMail::MailRemove(const std::string& mail_id) {
    for (auto it = m_dicProduct.begin(); it != m_dicProduct.end(); ++it) {
        if (it->second.mail_id != mail_id) continue;
        if (auto row = m_dicRow.find(it->first); row != m_dicRow.end()) {
            if (row->second) SceneObject::Destroy(row->second.get());
            m_dicRow.erase(row);
        }
        m_dicProduct.erase(it);
        break;
    }
    // Deleted on the server also when a newer page no longer shows it: the detail knew its id.
    m_tableRepaint = true;
    Net_ST::I().Call_MailDel(Self(this), mail_id);
}

namespace menu {

namespace {
constexpr int kWidth = 680, kHeight = 1100, kRowWidth = 600, kRowHeight = 112;
const Color kDark = Color::FromHex(0x5A3E2BFF);

// Builds one row of the given type. The type picks the colour, the icon and the labels: an item
// has a title, a visit a sender, and a message both, with the title raised to 8 and the sender at
// -30 so they do not share a line.
SceneObject* MailRow(SceneObject* parent, ROW_TYPE type, ScriptPopupMail* popup) {
    SceneObject* row = SceneObject::Create("Row", parent);
    row->AddComponent<UIWidget>()->SetDimensions(kRowWidth, kRowHeight);
    row->AddComponent<UIBoxCollider>();
    row->AddComponent<UIDragScrollView>();
    auto* button = row->AddComponent<ui::UIPopupButton>();
    button->tweenTarget = ui::layout::Child(row, "Trigger");
    (void)popup;
    SceneObject* back = ui::layout::Child(row, "Back");
    const Color fill = type == ROW_TYPE::ITEM ? Color::FromHex(0xFFF3DCFF)
                       : type == ROW_TYPE::MSG ? Color::FromHex(0xE4F0FFFF)
                                               : Color::FromHex(0xE8F7E0FF);
    // Eight less than the row height, 104 of 112, leaves a gap between neighbouring rows.
    ui::layout::Sprite(back, "panel_white", kRowWidth, kRowHeight - 8, 4, true)->SetColor(fill);
    SceneObject* icon = ui::layout::Child(row, "Sprite_종류", {-250, 0});
    ui::layout::Sprite(icon, type == ROW_TYPE::ITEM ? "icon_gem" : type == ROW_TYPE::MSG ? "icon_star" : "icon_heart",
                       56, 56, 5, false);
    SceneObject* marker = ui::layout::Child(row, "Sprite_새메일", {-222, 30});
    ui::layout::Sprite(marker, "badge", 26, 26, 6, false);
    SceneObject* date = ui::layout::Child(row, "Label_수신일자", {150, 30});
    layout::PlainLabel(date, 22, Color::FromHex(0x8A7A6AFF), 200, 30, 5, UILabel::Alignment::Right);
    if (type != ROW_TYPE::VISIT) {
        SceneObject* title = ui::layout::Child(row, "Label_타이틀", {-40, type == ROW_TYPE::MSG ? 8.0f : -8.0f});
        layout::PlainLabel(title, 30, kDark, 340, 44, 5, UILabel::Alignment::Left);
    }
    if (type != ROW_TYPE::ITEM) {
        SceneObject* sender = ui::layout::Child(row, "Label_발송자", {-40, type == ROW_TYPE::MSG ? -30.0f : -8.0f});
        layout::PlainLabel(sender, 24, Color::FromHex(0x3E6FA8FF), 340, 36, 5, UILabel::Alignment::Left);
    }
    SceneObject* open = ui::layout::Child(row, "Button_확인", {230, -18});
    ui::layout::Sprite(open, "button_blue", 110, 56, 5, true);
    SceneObject* caption = ui::layout::Child(open, "Label");
    ui::layout::Label(caption, "보기", 26, Color::White(), 96, 44, 6);
    return row;
}

SceneObject* Build(SceneObject* parent) {
    UIPlayTween* player = nullptr;
    SceneObject* root = ui::layout::Root("PopupMail", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupMail>();
    SceneObject* body = ui::layout::Shell(root, player, popup);
    ui::layout::Frame(body, kWidth, kHeight);
    SceneObject* title = ui::layout::Child(body, "Title", {0, 490});
    ui::layout::Label(title, "메일함", 44, ui::layout::kTitleColor, 400, 60, 3);
    SceneObject* close = ui::layout::Button(body, "BtnClose", "button_grey", "닫기", {250, 490}, 130, 70, popup);
    ui::layout::Bind(close, popup, "Close");

    layout::VerticalList list = layout::List(body, "ItemPanel", {0, 20}, kRowWidth + 10, 840, kRowWidth, kRowHeight, 1);
    popup->m_item_panel = list.panel;
    popup->m_item_table = list.table;
    // Kept as functions so that MailParsing can build a new row of the right type for each mail.
    popup->m_build_item = [popup](SceneObject* p) { return MailRow(p, ROW_TYPE::ITEM, popup); };
    popup->m_build_msg = [popup](SceneObject* p) { return MailRow(p, ROW_TYPE::MSG, popup); };
    popup->m_build_visit = [popup](SceneObject* p) { return MailRow(p, ROW_TYPE::VISIT, popup); };
    popup->m_row_item = popup->m_build_item(list.table);
    popup->m_row_msg = popup->m_build_msg(list.table);
    popup->m_row_visit = popup->m_build_visit(list.table);
    // MailRow names every row "Row"; these names tell the samples apart and cannot clash with the
    // "Item_" keys.
    popup->m_row_item->SetName("Row_Item");
    popup->m_row_msg->SetName("Row_Msg");
    popup->m_row_visit->SetName("Row_Visit");

    SceneObject* all = ui::layout::Button(body, "BtnReceiveAll", "button_green", "모두 받기", {-160, -480}, 270, 84, popup);
    // Bound by name, so the text must match a name registered in the constructor.
    ui::layout::Bind(all, popup, "Click_Mail_ReceiveAll");
    SceneObject* del = ui::layout::Button(body, "BtnDeleteRead", "button_red", "읽은 메일 삭제", {160, -480}, 270, 84, popup);
    ui::layout::Bind(del, popup, "Click_ReadMail_Remove");
    return root;
}
}  // namespace

void RegisterPopupMailTemplate() { engine::Templates::Register(ScriptPopupMail::kTemplate, Build); }

}  // namespace menu

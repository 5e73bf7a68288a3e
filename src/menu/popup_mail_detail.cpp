/*
 * Shows one mail in a detail popup and builds that popup's template. MailDetail_Init only stores
 * the parsed answer and raises two flags; the next Update fills the labels, slots and groups, then
 * repositions the item table. SetLayout goes by the attachment's pieces: a link or banner keeps
 * the link group, other keys ask for item slots, and a group left without content is collapsed so
 * that its neighbours take the room. Receiving is a server call answered through Event, while
 * deleting ends in CallBack, which hands the mail id to the mailbox and closes the popup.
 */
#include "menu/popup_mail_detail.hpp"

#include "engine/device.hpp"
#include "engine/log.hpp"
#include "engine/render/texture.hpp"
#include "engine/web.hpp"
#include "engine/world.hpp"
#include "menu/popup_mail.hpp"
#include "ui/reward_item_text.hpp"
#include "net/net_st.hpp"
#include "ui/popup_layout.hpp"
#include "ui/stm.hpp"
#include "widgets/events.hpp"
#include "widgets/label.hpp"
#include "widgets/play_tween.hpp"
#include "widgets/scroll_view.hpp"
#include "widgets/sprite.hpp"

using engine::SceneObject;
using namespace widgets;

namespace {
// Distance from the frame edge that a group gets once its neighbour has collapsed. It is applied
// negated, because the top and right anchors are measured from the frame's far edges.
constexpr int kCollapsedOffset = 11;
EventRef Self(MSG_Event* e) { return EventRef(e); }
void Text(SceneObject* o, const std::string& text) {
    if (auto* l = o ? o->GetComponent<UILabel>() : nullptr) l->SetText(text);
}
UIWidget* WidgetOf(SceneObject* o) { return o ? o->GetComponent<UIWidget>() : nullptr; }
}  // namespace

// These names are a contract: Build binds buttons to them and the dialogs name "CallBack" as their
// answer. Renaming one side alone cuts the connection.
ScriptPopupMailDetail::ScriptPopupMailDetail() {
    RegisterMethod("Click_Receive", [this](const std::vector<std::string>&) { Click_Receive(); });
    RegisterMethod("Click_Delete", [this](const std::vector<std::string>&) { Click_Delete(); });
    RegisterMethod("Click_Link", [this](const std::vector<std::string>&) { Click_Link(); });
    RegisterMethod("CallBack", [this](const std::vector<std::string>& p) { CallBack(p.empty() ? "" : p[0]); });
}

void ScriptPopupMailDetail::Start() {
    FourStatePopup::Start();
    // The template slot is itself a child of the item table, so it would show as an attachment if
    // left active.
    if (m_row_item) m_row_item->SetActive(false);
}

// An empty id leaves the popup as it was, with no layout requested.
void ScriptPopupMailDetail::MailDetail_Init(ScriptPopupMail* list, const std::string& mail_id, MSG_paser& parser) {
    if (mail_id.empty()) return;
    m_mail_list = list;
    m_mail_detail.mail_id = mail_id;
    try {
        // A broken answer is logged and not passed on. The layout is still requested and shows
        // whatever had been read into m_mail_detail by then.
        menu::ReadMailDetail(parser, m_mail_detail);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("MailDetail_Parsing 파싱 에러:") + e.what());
    }
    m_isNeedLayout = true;
    m_tableRepaint = true;
}

void ScriptPopupMailDetail::SetLayout() {
    Text(m_label_title.get(), m_mail_detail.title);
    Text(m_label_sender.get(), m_mail_detail.sender_nick);
    // Year 0 stands for a mail without a date and gives an empty label.
    Text(m_label_date.get(), m_mail_detail.date.year ? menu::FormatDayTime(m_mail_detail.date) : "");
    Text(m_label_text.get(), m_mail_detail.text);

    m_dicAttach.clear();
    hasLink_ = false;
    hasItems_ = false;
    const ui::reward_text::Attachment attachment = ui::reward_text::MailAttachment(m_mail_detail.attach);
    for (const ui::reward_text::Piece& piece : attachment.pieces) {
        // The count is stored before the slot is made, because Design_AttachSlot reads it back by
        // key. For "url" and "img" the count holds an address instead of a number. If a key comes
        // twice, the map keeps the later count.
        m_dicAttach[piece.key] = piece.count;
        if (piece.key == "url") {
            hasLink_ = true;
        } else if (piece.key == "img") {
            // The address comes from the mail, so it is fetched only as a plain host and path. A
            // refused one is logged, and the link group stays open without a loaded image.
            if (ui::reward_text::IsHostAndPath(piece.count))
                StartTask(ImageLoad(m_banner, "http://" + piece.count));
            else
                engine::Log::Warning("메일 배너 주소 거부: [" + piece.count + "]");
            // An image alone also keeps the link group, since the banner is a child of it.
            hasLink_ = true;
        } else {
            if (SceneObject* row = Design_AttachSlot(piece.key)) row->SetName(piece.key);
            // The flag follows the key, not the slot: a key without a table row gets no slot, yet
            // the item group stays open and Click_Delete still asks first.
            hasItems_ = true;
        }
    }
    if (!attachment.error.empty()) engine::Log::Error("SetLayout 에러:" + attachment.error);
    if (!hasLink_) {
        if (auto* w = WidgetOf(m_group_text.get())) {
            // The text group takes over the room of the link group above it: its top edge moves
            // from 370 below the frame's top, as built, to 11 below.
            w->topAnchor.absolute = -kCollapsedOffset;
            w->UpdateAnchors();
        }
        if (auto* w = WidgetOf(m_group_link.get())) w->SetHeight(0);
        if (m_group_link) m_group_link->SetActive(false);
    }
    if (!hasItems_) CollapseItems();
}

// Gives the item group's width to the link and text groups, whose right edges move from 230 to 11
// inside the frame. It serves mails without items as well as a successful receive. The offsets are
// set, not added, so a second run changes nothing. Click_Delete reads the hidden group as nothing
// left to claim.
void ScriptPopupMailDetail::CollapseItems() {
    for (SceneObject* g : {m_group_link.get(), m_group_text.get()})
        if (auto* w = WidgetOf(g)) {
            w->rightAnchor.absolute = -kCollapsedOffset;
            w->UpdateAnchors();
        }
    if (auto* w = WidgetOf(m_group_item.get())) w->SetWidth(0);
    if (m_group_item) m_group_item->SetActive(false);
}

// Returns null when the key has no table row or no slot could be made; the caller tests for it.
// The key must already be in m_dicAttach: a count of 5 is shown as "x5".
SceneObject* ScriptPopupMailDetail::Design_AttachSlot(const std::string& key) {
    const auto row = ui::reward_text::ItemRow(key, ui::reward_text::TableLookup());
    if (!row) return nullptr;
    SceneObject* slot = menu::layout::NewRow(m_build_item, m_item_table.get(), key);
    if (!slot) return nullptr;
    menu::layout::SetText(slot, "Label_아이템명", menu::layout::ItemName(*row));
    menu::layout::SetText(slot, "Label_갯수", "x" + m_dicAttach[key]);
    SceneObject* icon = menu::layout::Find(slot, "Sprite_아이콘");
    menu::layout::SetItemIcon(icon ? icon->GetComponent<UISprite>() : nullptr, *row);
    return slot;
}

// Both parameters are taken by value because the coroutine goes on after its caller has returned;
// a reference to the url built in SetLayout would dangle after the first wait.
engine::Task ScriptPopupMailDetail::ImageLoad(engine::Ref<SceneObject> target, std::string url) {
    auto request = engine::WebRequest::Get(url, m_bannerTimeout);
    // Named, not a temporary of the co_await: g++ 12 destroys such temporaries twice, which
    // here dropped the request (and its body) before it was read.
    std::function<bool()> done = [request] { return request->isDone(); };
    co_await engine::WaitUntil(done);
    // The size is tested before decoding, so an oversized body does not reach the decoder. A body
    // of exactly m_bannerMaxBytes still passes.
    if (!request->error().empty() || request->bytes().size() > m_bannerMaxBytes) {
        engine::Log::Warning("메일 배너 실패: " + url + " " + request->error());
        co_return;
    }
    auto texture = engine::Texture::FromEncoded(request->bytes(), url);
    if (!texture) {
        engine::Log::Warning("메일 배너 디코딩 실패: " + url + " (" + std::to_string(request->bytes().size()) + " bytes)");
        co_return;
    }
    engine::Log::Warning("www tex : " + std::to_string(texture->width()));
    if (auto* img = m_banner_img ? m_banner_img->GetComponent<UITexture>() : nullptr) {
        img->SetTexture(texture);
        // The image keeps its width and takes the texture's height: a texture 300 high in the 400
        // wide template is shown at 400 by 300.
        img->SetDimensions(img->width(), texture->height());
    }
    // Tested after the wait, as the banner may be gone by now. Its widget and tap area take the
    // new height too: 300 gives a box with y -150 and height 300.
    if (target) {
        if (auto* s = target->GetComponent<UIWidget>()) s->SetHeight(texture->height());
        if (auto* box = target->GetComponent<UIBoxCollider>()) {
            box->box.y = -float(texture->height()) / 2;
            box->box.height = float(texture->height());
        }
        target->SetActive(true);
    }
    m_tableRepaint = true;
    co_await engine::NextFrame();
}

void ScriptPopupMailDetail::Click_Receive() { Net_ST::I().Call_MailRead(Self(this), m_mail_detail.mail_id); }

void ScriptPopupMailDetail::Click_Delete() {
    // An active item group means unclaimed items, which need a confirmation. Otherwise the text
    // that a confirmed dialog would send goes straight to CallBack, so both ways share one
    // deletion path.
    if (!m_group_item || !m_group_item->activeSelf()) {
        CallBack("ok_메일지운다");
        return;
    }
    STM::I().PopupYesNo(this, &transform(), "메일 삭제 경고", "수령하지 않은 아이템이 있습니다.\n정말 삭제 하시겠습니까?",
                        "CallBack", "ok_메일지운다", "", "");
}

void ScriptPopupMailDetail::Click_Link() {
    auto it = m_dicAttach.find("url");
    if (it == m_dicAttach.end()) return;
    // Checked here because SetLayout stores "url" pieces without testing them.
    if (!ui::reward_text::IsHostAndPath(it->second)) {
        engine::Log::Warning("메일 링크 거부: [" + it->second + "]");
        return;
    }
    openedLink_ = "http://" + it->second;
    engine::Device::OpenURL(openedLink_);
}

void ScriptPopupMailDetail::Event(MSG_TYPE type, MSG_paser* parser) {
    // Answers that arrive while the popup is closing are dropped, so they cannot open a dialog on
    // it.
    if (m_UI_SATATE == UI_STATE::CLOSE_ANI || m_UI_SATATE == UI_STATE::CLOSED) return;
    if (type == MSG_TYPE::MAIL_READ && parser) {
        const std::string answer = parser->NextToken();
        if (answer == "ok") {
            // Hiding the items here also makes a later delete skip the unclaimed items warning. On
            // "fail" the group stays, so receiving can be tried again.
            CollapseItems();
            STM::I().PopupOk(this, &transform(), "첨부 아이템 수령", "아이템을 수령하였습니다.", "CallBack", "ok_수령");
        } else if (answer == "fail") {
            STM::I().PopupOk(this, &transform(), "아이템 수령 실패", "아이템을 수령할 공간이\r\n 부족합니다.", "CallBack",
                             "ok_수령실패");
        }
        return;
    }
    // Takes the other answers, including a MAIL_READ without a parser.
    STM::I().Default_Event(this, &transform(), type, parser);
    if (m_UI_SATATE == UI_STATE::CREATED) m_UI_SATATE = UI_STATE::READY_TOUCH;
}

void ScriptPopupMailDetail::CallBack(const std::string& text) {
    engine::Log::Info("CallBack: " + text);
    // The receive dialogs report here too, but their texts are just logged.
    if (text != "ok_메일지운다") return;
    // The mailbox may already be gone; then nothing is removed and the popup simply closes.
    if (m_mail_list) m_mail_list->MailRemove(m_mail_detail.mail_id);
    Close();
}

void ScriptPopupMailDetail::Update() {
    // Layout runs before the repaint, so new slots are positioned in the same frame. Each flag is
    // cleared before its work, so a request raised meanwhile is kept for the next Update.
    if (m_isNeedLayout) {
        m_isNeedLayout = false;
        SetLayout();
    }
    if (m_tableRepaint) {
        m_tableRepaint = false;
        menu::layout::Relayout(m_item_table.get(), m_item_panel.get());
    }
    FourStatePopup::Update();
}

namespace menu {

namespace {
constexpr int kWidth = 680, kHeight = 1000;
const Color kDark = Color::FromHex(0x5A3E2BFF);

// Design_AttachSlot finds the icon, name and count by these child names, so they must change
// together.
SceneObject* ItemSlot(SceneObject* parent) {
    SceneObject* row = SceneObject::Create("Slot", parent);
    row->AddComponent<UIWidget>()->SetDimensions(190, 92);
    row->AddComponent<UIBoxCollider>();
    row->AddComponent<UIDragScrollView>();
    SceneObject* back = ui::layout::Child(row, "Back");
    ui::layout::Sprite(back, "panel_white", 186, 88, 4, true)->SetColor(Color::FromHex(0xFFF3DCFF));
    SceneObject* icon = ui::layout::Child(row, "Sprite_아이콘", {-62, 0});
    ui::layout::Sprite(icon, "icon_gem", 52, 52, 5, false);
    SceneObject* name = ui::layout::Child(row, "Label_아이템명", {25, 16});
    layout::PlainLabel(name, 22, kDark, 120, 32, 5, UILabel::Alignment::Left);
    SceneObject* count = ui::layout::Child(row, "Label_갯수", {25, -18});
    layout::PlainLabel(count, 26, Color::FromHex(0xB0462EFF), 120, 34, 5, UILabel::Alignment::Left);
    return row;
}

// A group: a widget anchored to the frame so the collapsing offsets move its edges.
SceneObject* Group(SceneObject* body, SceneObject* frame, const std::string& name, int left, int bottom, int right, int top) {
    SceneObject* g = ui::layout::Child(body, name);
    auto* w = g->AddComponent<UIWidget>();
    // The second argument picks the frame edge, 0 for left or bottom and 1 for right or top, and
    // the third is the offset from it. In the 680 by 1000 frame, Group_Link with 30, 560, -230,
    // -140 spans x 30 to 450 and y 560 to 860.
    w->leftAnchor.Set(frame, 0, left);
    w->rightAnchor.Set(frame, 1, right);
    w->bottomAnchor.Set(frame, 0, bottom);
    w->topAnchor.Set(frame, 1, top);
    w->UpdateAnchors();
    return g;
}

SceneObject* Build(SceneObject* parent) {
    UIPlayTween* player = nullptr;
    SceneObject* root = ui::layout::Root("PopupMailDetail", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupMailDetail>();
    SceneObject* body = ui::layout::Shell(root, player, popup);
    SceneObject* frame = &ui::layout::Frame(body, kWidth, kHeight)->object();

    SceneObject* title = ui::layout::Child(body, "Label_타이틀", {0, 440});
    layout::PlainLabel(title, 38, ui::layout::kTitleColor, 560, 56, 3);
    popup->m_label_title = title;
    SceneObject* sender = ui::layout::Child(body, "Label_발송자", {-150, 385});
    layout::PlainLabel(sender, 26, Color::FromHex(0x3E6FA8FF), 300, 36, 3, UILabel::Alignment::Left);
    popup->m_label_sender = sender;
    SceneObject* date = ui::layout::Child(body, "Label_수신일자", {150, 385});
    layout::PlainLabel(date, 24, Color::FromHex(0x8A7A6AFF), 280, 36, 3, UILabel::Alignment::Right);
    popup->m_label_date = date;

    // Link and banner at the top left, the text below it, the items on the right.
    SceneObject* link = Group(body, frame, "Group_Link", 30, 560, -230, -140);
    popup->m_group_link = link;
    SceneObject* banner = ui::layout::Child(link, "Banner", {0, 40});
    ui::layout::Sprite(banner, "panel_white", 400, 150, 3, true)->SetColor(Color::FromHex(0xDCCBB0FF));
    banner->AddComponent<UIBoxCollider>();
    popup->m_banner = banner;
    SceneObject* image = ui::layout::Child(banner, "Image");
    image->AddComponent<UITexture>()->SetDimensions(400, 150);
    image->GetComponent<UITexture>()->SetDepth(4);
    popup->m_banner_img = image;
    SceneObject* open = ui::layout::Button(link, "BtnLink", "button_yellow", "링크 열기", {0, -80}, 240, 64, popup);
    ui::layout::Bind(open, popup, "Click_Link");

    SceneObject* text = Group(body, frame, "Group_Text", 30, 140, -230, -370);
    popup->m_group_text = text;
    SceneObject* textLabel = ui::layout::Child(text, "Label_본문");
    UILabel* l = layout::PlainLabel(textLabel, 28, kDark, 400, 400, 4, UILabel::Alignment::Left);
    l->SetOverflowMethod(UILabel::Overflow::ClampContent);
    // Anchored 10 inside the group, so the text area grows along when the link or item group
    // collapses.
    l->SetAnchor(text, 10, 10, -10, -10);
    popup->m_label_text = textLabel;

    SceneObject* items = Group(body, frame, "Group_Item", 460, 140, -30, -140);
    popup->m_group_item = items;
    SceneObject* caption = ui::layout::Child(items, "Label_첨부", {0, 330});
    ui::layout::Label(caption, "첨부 아이템", 26, kDark, 180, 36, 4);
    layout::VerticalList list = layout::List(items, "ItemPanel", {0, -20}, 196, 620, 190, 92, 1);
    popup->m_item_panel = list.panel;
    popup->m_item_table = list.table;
    popup->m_build_item = ItemSlot;
    // The template comes from the same builder as the real slots, so both have the same children.
    popup->m_row_item = ItemSlot(list.table);
    popup->m_row_item->SetName("Slot_Template");

    SceneObject* del = ui::layout::Button(body, "BtnDelete", "button_red", "삭제", {-210, -440}, 200, 80, popup);
    ui::layout::Bind(del, popup, "Click_Delete");
    SceneObject* receive = ui::layout::Button(body, "BtnReceive", "button_green", "받기", {0, -440}, 200, 80, popup);
    ui::layout::Bind(receive, popup, "Click_Receive");
    SceneObject* close = ui::layout::Button(body, "BtnClose", "button_grey", "닫기", {210, -440}, 200, 80, popup);
    ui::layout::Bind(close, popup, "Close");
    return root;
}
}  // namespace

void RegisterPopupMailDetailTemplate() { engine::Templates::Register(ScriptPopupMailDetail::kTemplate, Build); }

}  // namespace menu

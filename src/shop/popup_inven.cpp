/*
 * Lists the player's items from the server's inventory document, with a capacity gauge and a
 * filter per tab. Update sends the requests once the popup turns ready, Event takes the replies,
 * and an accepted INVEN_NOW makes SetLayout rebuild the rows from the document held in Net_ST.
 * m_dic_Items ties each row object to its entry, which is how a click on a row finds its item id
 * and owned total for the detail popup. The builders at the end create the objects whose names the
 * popup code looks up, so names must match on both sides.
 */
#include "shop/popup_inven.hpp"

#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/world.hpp"
#include "net/net_st.hpp"
#include "shop/popup_inven_detail.hpp"
#include "shop/shop_items.hpp"
#include "shop/shop_layout.hpp"
#include "sprite/af_sprite_ani.hpp"
#include "ui/popup_layout.hpp"
#include "ui/stm.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/play_tween.hpp"
#include "widgets/scroll_view.hpp"
#include "widgets/sprite.hpp"
#include "widgets/table.hpp"
#include "widgets/toggle.hpp"

using engine::SceneObject;
using namespace widgets;
using namespace shop;

namespace shop {
// The product is formed in 64 bits before the division, and the division drops the fraction: 7
// entries of 30 on a 400 wide track give 2800 / 30 = 93.
int GaugeWidth(int entries, int width, int capacity) {
    if (capacity == 0) return 0;
    return int(int64_t(entries) * width / capacity);
}
}  // namespace shop

ScriptPopupInven::ScriptPopupInven() {
    // Message popups reach CallBack by this name. A call without parameters passes an empty
    // string, which matches no known result.
    RegisterMethod("CallBack", [this](const std::vector<std::string>& p) { CallBack(p.empty() ? "" : p[0]); });
}

void ScriptPopupInven::SetReady() {
    // Any other state is left alone, so a reply that arrives while the popup is closing does not
    // make it ready again.
    if (m_UI_SATATE == UI_STATE::CREATED || m_UI_SATATE == UI_STATE::READY_TOUCH) m_UI_SATATE = UI_STATE::READY_TOUCH;
}

void ScriptPopupInven::LoadInven() {
    Net_ST::I().Call_InvenDB(this);
    Net_ST::I().Call_InvenNow(this);
}

void ScriptPopupInven::Update() {
    // The flag is cleared before the work, so one rebuild leads to one repositioning. The table
    // goes first because the scroll view needs the rows in their final places.
    if (m_tableRepaint) {
        m_tableRepaint = false;
        if (m_item_table)
            if (auto* t = m_item_table->GetComponent<UITable>()) t->Reposition();
        if (m_item_panel)
            if (auto* v = m_item_panel->GetComponent<UIScrollView>()) v->ResetPosition();
    }
    // The state is sampled before the base update, so the load starts in the very frame in which
    // the base turns CREATED into READY_TOUCH and is not repeated on later frames.
    const bool wasCreated = m_UI_SATATE == UI_STATE::CREATED;
    FourStatePopup::Update();
    if (wasCreated && m_UI_SATATE == UI_STATE::READY_TOUCH) LoadInven();
}

void ScriptPopupInven::Event(MSG_TYPE type, MSG_paser* parser) {
    auto error = [this] {
        STM::I().PopupOk(this, &transform(), "인벤 정보 오류", "인벤토리 정보 수신을 \r\n 실패했습니다.", "CallBack",
                         "ok_인벤실패");
    };
    // An "ok" here draws nothing and leaves the state as it is; the rows wait for INVEN_NOW.
    if (parser && type == MSG_TYPE::INVEN_DB) {
        if (parser->NextToken() != "ok") error();
        return;
    }
    if (parser && type == MSG_TYPE::INVEN_NOW) {
        if (parser->NextToken() == "ok") {
            SetLayout(0);
            SetReady();
        } else {
            error();
        }
        return;
    }
    STM::I().Default_Event(this, &transform(), type, parser);
    // The transport's state reports carry no cursor and are no reply.
    if (parser) SetReady();
}

// Rebuilds every row from the cached document without asking the server. Tabs 1 to 3 filter by
// category; any other index shows everything. If an entry throws, the rows built before it stay
// and the error is logged.
void ScriptPopupInven::SetLayout(int tabIndex) {
    m_tableRepaint = true;
    // The old rows go before the document is checked, so a null document leaves an empty list
    // rather than stale rows.
    for (auto& [row, entry] : m_dic_Items)
        if (row) SceneObject::Destroy(row.get());
    m_dic_Items.clear();
    const json& doc = Net_ST::I().JSON_INVEN_NOW;
    if (doc.is_null()) return;
    try {
        const int max = IntMember(doc, "max");
        const json& list = doc.at("item_list");
        if (!list.is_array()) throw JsonTypeError("'item_list' is not an array");
        const int n = int(list.size());
        if (m_gage_space) {
            // The frame's own width is the full length of the gauge. The count covers all entries,
            // whatever the tab, and an entry holding several units still counts as one.
            auto* frame = m_gage_space->GetComponent<UISprite>();
            const int W = frame ? frame->width() : 0;
            if (auto* fill = layout::SpriteAt(m_gage_space.get(), "sprite_공간_게이지")) fill->SetWidth(GaugeWidth(n, W, max));
            layout::SetText(m_gage_space.get(), "label_공간_수치", std::to_string(n) + "/" + std::to_string(max));
        }
        const std::vector<std::string>* tab = tabIndex == 1 ? &_Tab_1 : tabIndex == 2 ? &_Tab_2 : tabIndex == 3 ? &_Tab_3 : nullptr;
        for (const json& entry : list) {
            const int id = IntMember(entry, "id");
            IntMember(entry, "count");
            const int row = ItemRow(id);
            // An id that the client's item table lacks is logged and skipped, so the remaining
            // entries still appear. It has already been counted in the gauge.
            if (row < 0) {
                engine::Log::Error(TableMismatch(std::to_string(id)));
                continue;
            }
            if (tab && std::find(tab->begin(), tab->end(), ItemCell(1, row)) == tab->end()) continue;
            // The pair stores its own copy of the entry, so a row stays usable when the cached
            // document is replaced.
            if (SceneObject* o = Design_AttachSlot(entry)) m_dic_Items.emplace_back(o, entry);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("SetLayout 에러:") + e.what());
    }
}

SceneObject* ScriptPopupInven::Design_AttachSlot(const json& entry) {
    const int id = IntMember(entry, "id");
    const int row = ItemRow(id);
    if (row < 0) return nullptr;
    SceneObject* table = m_item_table.get();
    SceneObject* o = m_row_item.Instantiate(table);
    if (!o) return nullptr;
    o->SetName("Item_" + ItemCell(4, row));
    if (table) o->transform().SetLocalScale(table->transform().localScale());
    layout::SetText(o, "Label_갯수", std::to_string(IntMember(entry, "count")));
    SceneObject* sprite = layout::Find(o, "Sprite_아이콘");
    SceneObject* ani = layout::Find(o, "Ani_아이콘");
    const std::string source = ItemCell(2, row);
    // Column 2 picks the kind of picture: "korvi" shows the still sprite, "af" plays the animation
    // named in column 3. Any other value leaves the row as its template made it, with the sprite
    // active and the animation hidden.
    if (source == "korvi") {
        ShowItemIcon(sprite ? sprite->GetComponent<UISprite>() : nullptr, row);
        if (ani) ani->SetActive(false);
        if (sprite) sprite->SetActive(true);
    } else if (source == "af") {
        if (auto* a = ani ? ani->GetComponent<AF_SPRITE_ANI>() : nullptr) {
            a->SetSprite(source);
            a->SetAnimation(ItemCell(3, row));
        }
        if (ani) ani->SetActive(true);
        if (sprite) sprite->SetActive(false);
    }
    auto* button = o->AddComponent<ui::UIPopupButton>();
    button->gate = Gate();
    button->tweenTarget = o;
    // The click handler holds checked references instead of raw pointers, so a click that comes
    // after the popup or the row is destroyed does nothing.
    engine::Ref<ScriptPopupInven> self(this);
    engine::Ref<SceneObject> rowRef(o);
    button->onClick.emplace_back([self, rowRef] {
        if (self && rowRef) self->ItemDetail(rowRef.get());
    });
    o->SetActive(true);
    return o;
}

void ScriptPopupInven::Tab_Switch(SceneObject* toggle) {
    auto* t = toggle ? toggle->GetComponent<UIToggle>() : nullptr;
    // A toggle reports both switching on and switching off. Ignoring the one that went off means a
    // change of tab rebuilds the list once.
    if (!t || !t->value()) return;
    const std::string& name = toggle->name();
    const size_t comma = name.find(',');
    if (comma == std::string::npos) return;
    // The number follows the comma: for "Tab,2" the comma is at index 3 and the text from index 4
    // is "2". Text that is no number changes nothing.
    if (const auto tab = engine::ParseInt<int>(name.substr(comma + 1))) SetLayout(*tab);
}

void ScriptPopupInven::ItemDetail(SceneObject* row) {
    if (!IsReadyTouch() || !row) return;
    Net_ST& net = Net_ST::I();
    if (net.DIC_JSON_PRICE_DB.empty()) return;
    const json* entry = nullptr;
    // The row is matched by object identity, not by id, because several entries may carry the same
    // id.
    for (const auto& [o, e] : m_dic_Items)
        if (o.get() == row) entry = &e;
    if (!entry) return;
    const int id = IntMember(*entry, "id");
    auto price = net.DIC_JSON_PRICE_DB.find(id);
    if (price == net.DIC_JSON_PRICE_DB.end()) return;
    // Sums all stacks of the item, so entries of 30 and 20 give 50. Under a filter, same ids share
    // a category and are all listed. The 64-bit sum is capped to the int range when handed on.
    int64_t owned = 0;
    for (const auto& [o, e] : m_dic_Items)
        if (IntMember(e, "id") == id) owned += IntMember(e, "count");
    SceneObject* o = m_ItemDetail.Instantiate(&object());
    if (!o) return;
    o->transform().SetLocalScale(transform().localScale());
    layout::Above(o, &object());
    if (auto* detail = o->GetComponent<ScriptPopupInvenDetail>())
        detail->InvenDetail_Init(this, id, int(std::min<int64_t>(owned, INT32_MAX)), price->second);
}

void ScriptPopupInven::Link_Label(UILabel* gem, UILabel* gold, UILabel* heart, UILabel* heartSec) {
    m_Label_Gem = gem;
    m_Label_Gold = gold;
    m_Label_Heart = heart;
    m_Label_Heart_Sec = heartSec;
    // Each label may be null, and the log then prints "null" for it.
    auto name = [](UILabel* l) { return l ? l->object().name() : std::string("null"); };
    engine::Log::Info("Link:" + name(gem) + ":" + name(gold) + ":" + name(heart) + ":" + name(heartSec));
}

void ScriptPopupInven::CallBack(const std::string& result) {
    engine::Log::Info("CallBack: " + result);
    if (result == "ok_인벤실패") Close();
}

namespace shop {

namespace {

constexpr int kWidth = 660, kHeight = 1080;
constexpr int kGaugeWidth = 400;

SceneObject* BuildInvenRow(SceneObject* parent) {
    namespace L = ui::layout;
    SceneObject* row = SceneObject::Create("Item_", parent);
    auto* w = row->AddComponent<UIWidget>();
    w->SetDimensions(140, 150);
    L::Sprite(L::Child(row, "Back"), "panel_white", 132, 142, 2, true)->SetColor(Color::FromHex(0xFFFDF6FF));
    row->AddComponent<UIBoxCollider>();
    // Lets a drag that begins on a row scroll the list.
    row->AddComponent<UIDragScrollView>();
    L::Sprite(L::Child(row, "Sprite_아이콘", {0, 10}), "white", 96, 96, 4, false);
    SceneObject* ani = L::Child(row, "Ani_아이콘", {0, 10});
    auto* a = ani->AddComponent<AF_SPRITE_ANI>();
    a->m_isUIWidget = true;
    a->SetUIWidget(true);
    a->SetDepth(4);
    // Hidden at first, so a new row shows one picture until Design_AttachSlot chooses.
    ani->SetActive(false);
    layout::ServerLabel(L::Child(row, "Label_갯수", {30, -50}), 26, L::kTitleColor, 70, 32, 5, UILabel::Alignment::Right);
    return row;
}

SceneObject* BuildInven(SceneObject* parent) {
    namespace L = ui::layout;
    UIPlayTween* player = nullptr;
    SceneObject* root = L::Root("PopupInven", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupInven>();
    SceneObject* body = L::Shell(root, player, popup);
    L::Frame(body, kWidth, kHeight);
    L::Label(L::Child(body, "Title", {0, 495}), "인벤토리", 42, L::kTitleColor, 300, 56, 3);
    SceneObject* close = L::Button(body, "BtnClose", "icon_close", "", {kWidth / 2.f - 48, kHeight / 2.f - 48}, 64, 64, popup);
    L::Bind(close, popup, "Close");

    SceneObject* gauge = L::Child(body, "Gage_Space", {0, 420});
    L::Sprite(gauge, "slider_track", kGaugeWidth, 30, 3, true);
    SceneObject* fill = L::Child(gauge, "sprite_공간_게이지", {-kGaugeWidth / 2.f, 0});
    UISprite* f = L::Sprite(fill, "slider_fill", 0, 30, 4, true);
    // With the pivot at the left, a wider fill grows to the right from the start of the track at x
    // = -200.
    f->SetPivot(Pivot::Left);
    layout::ServerLabel(L::Child(gauge, "label_공간_수치"), 24, Color::White(), 200, 28, 5)
        ->SetEffectStyle(UILabel::Effect::Outline);
    popup->m_gage_space = gauge;

    // The list: a grid of four cells a row.
    SceneObject* holder = L::Child(body, "List", {0, -60});
    L::Sprite(L::Child(holder, "Inset"), "panel_white", 600, 780, 2, true)->SetColor(Color::FromHex(0xEFE4D0FF));
    SceneObject* panelObj = L::Child(holder, "Panel");
    auto* panel = panelObj->AddComponent<UIPanel>();
    panel->clipping = Clipping::SoftClip;
    panel->baseClipRegion = {-292, -382, 584, 764};
    panel->SetDepth(1);
    panelObj->AddComponent<UIScrollView>()->movement = UIScrollView::Movement::Vertical;
    SceneObject* table = L::Child(panelObj, "Table", {-290, 375});
    auto* t = table->AddComponent<UITable>();
    // A row is 140 wide and gets 3 of padding on both sides, 146 in all, so four columns fill the
    // 584 wide clip region exactly. Changing one of these numbers means changing the others.
    t->columns = 4;
    t->padding = {3, 3};
    popup->m_item_panel = panelObj;
    popup->m_item_table = table;

    // These words are compared with column 1 of the item table in SetLayout. Tab 0 has no list and
    // therefore no filter.
    popup->_Tab_1 = {"normal"};
    popup->_Tab_2 = {"booster"};
    popup->_Tab_3 = {"box"};
    const char* captions[4] = {"전체", "아이템", "부스터", "선물 상자"};
    engine::Ref<ScriptPopupInven> self(popup);
    for (int i = 0; i < 4; ++i) {
        // Tab_Switch reads the index after the comma, so the name is part of the logic. The x
        // positions run -234, -78, 78, 234.
        SceneObject* tab = L::Child(body, "Tab," + std::to_string(i), {-234 + i * 156.f, 355});
        L::Sprite(tab, "tab", 150, 60, 3, true);
        UISprite* on = L::Sprite(L::Child(tab, "On"), "tab_selected", 150, 60, 4, true);
        L::Label(L::Child(tab, "Label"), captions[i], 24, L::kTitleColor, 140, 36, 5);
        tab->AddComponent<UIBoxCollider>();
        auto* toggle = tab->AddComponent<UIToggle>();
        toggle->group = 2104;
        toggle->activeSprite = on;
        // The first tab starts on, in line with the SetLayout(0) that follows the server's reply.
        toggle->startsActive = i == 0;
        toggle->instantTween = true;
        engine::Ref<SceneObject> tabRef(tab);
        toggle->onChange.emplace_back([self, tabRef] {
            if (self && tabRef) self->Tab_Switch(tabRef.get());
        });
    }
    return root;
}

}  // namespace

// The paths must equal those in the TemplateRef members, and registration has to come before the
// first Instantiate.
void RegisterInvenTemplates() {
    engine::Templates::Register("Prefabs/Ui_Popup/Inven_RowItem", BuildInvenRow);
    engine::Templates::Register("Prefabs/Ui_Popup/PopupInven", BuildInven);
}

}  // namespace shop

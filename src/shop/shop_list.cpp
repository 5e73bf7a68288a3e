/*
 * Builds clickable item and package rows from the server's price table and package list, and
 * carries an item purchase from the click to the server's reply. Each built row is stored with its
 * JSON entry, so a click needs just the row object to find what it shows. An item click stores
 * m_Buy_Target and opens a yes/no popup; the answer comes back by name to CallBack, which sends
 * the request, and OnBuyReply closes the purchase and rebuilds the rows. Code that changes rows
 * sets m_tableRepaint, and RepaintStep later lays the tables out.
 */
#include "shop/shop_list.hpp"

#include "engine/log.hpp"
#include "engine/world.hpp"
#include "net/net_st.hpp"
#include "shop/popup_shop_detail.hpp"
#include "shop/shop_items.hpp"
#include "shop/shop_layout.hpp"
#include "ui/stm.hpp"
#include "widgets/label.hpp"
#include "widgets/scroll_view.hpp"
#include "widgets/sprite.hpp"
#include "widgets/table.hpp"

using engine::SceneObject;
using namespace widgets;

namespace shop {

// The result points into rows itself, so it is good until that vector is next changed or rebuilt.
// Rows whose object is gone are passed over.
const nlohmann::json* EntryOf(const ShopListPopup::Rows& rows, const SceneObject* row) {
    for (const auto& [o, entry] : rows)
        if (o && o.get() == row) return &entry;
    return nullptr;
}

ShopListPopup::ShopListPopup() {
    // The popups opened below are given the name "CallBack" as text, and this registration ties
    // that name to the method. An answer without parameters arrives as an empty word.
    RegisterMethod("CallBack", [this](const std::vector<std::string>& p) { CallBack(p.empty() ? "" : p[0]); });
}

void ShopListPopup::SetReady() {
    // Any other state is left as it is, so a reply that comes in while the shop is closing cannot
    // make it touchable again.
    if (m_UI_SATATE == UI_STATE::CREATED || m_UI_SATATE == UI_STATE::READY_TOUCH) m_UI_SATATE = UI_STATE::READY_TOUCH;
}

void ShopListPopup::LoadInven() {
    Net_ST::I().Call_InvenDB(this);
    Net_ST::I().Call_InvenNow(this);
}

void ShopListPopup::InventoryError() {
    // CallBack logs this word and does nothing more with it, so confirming the notice starts no
    // request.
    STM::I().PopupOk(this, &transform(), "인벤 정보 오류", "인벤토리 정보 수신을 \r\n 실패했습니다.", "CallBack",
                     "ok_인벤실패");
}

void ShopListPopup::SetLayout() {
    m_tableRepaint = true;
    for (auto& [row, entry] : m_dic_Items)
        if (row) {
            // Hidden as well as destroyed, so an old row is out of sight beside the new ones even
            // if its object outlives this call.
            row->SetActive(false);
            SceneObject::Destroy(row.get());
        }
    m_dic_Items.clear();
    Net_ST& net = Net_ST::I();
    try {
        // The throw leaves the list empty and ends in the log. An exception further down ends the
        // build too, but rows already added stay.
        if (net.DIC_JSON_PRICE_DB.empty()) throw std::runtime_error("no price table");
        for (const auto& [uid, entry] : net.DIC_JSON_PRICE_DB) {
            const int row = ItemRow(uid);
            // Tested before the table check, so an item kept off sale is skipped without a
            // mismatch error.
            if (ConsultIsBuy() && !BoolMember(entry, "is_buy")) continue;
            // A negative row means the priced uid is not in the item table; it must not reach
            // ItemCell.
            if (row < 0) {
                engine::Log::Error(TableMismatch(std::to_string(uid)));
                continue;
            }
            const std::optional<Price> price = PriceRule(entry);
            if (!price) continue;
            // Column 1 holds the category that picks the table; column 4 holds the name, used for
            // the object and, translated, for the label.
            SceneObject* table = ItemTable(ItemCell(1, row));
            SceneObject* o = engine::Templates::Instantiate(layout::kItemRow, table);
            if (!o) throw std::runtime_error("no row template");
            o->SetName("Item_" + ItemCell(4, row));
            if (table) o->transform().SetLocalScale(table->transform().localScale());
            const int owned = OwnedCount(net.JSON_INVEN_NOW, uid);
            // With 0 owned the badge is hidden; with 3 it shows and reads "3".
            if (SceneObject* badge = layout::Find(o, "Sprite_보유백판")) badge->SetActive(owned > 0);
            layout::SetText(o, "Sprite_보유백판/Label_개수", std::to_string(owned));
            ShowItemIcon(layout::SpriteAt(o, "Sprite_아이콘"), row);
            layout::SetText(o, "Sprite_정보백판/Label_아이템이름", STM::I().Trans(ItemCell(4, row)));
            ShowCurrencyIcon(layout::SpriteAt(o, "Sprite_금액백판/Sprite_아이콘"), price->currency);
            layout::SetText(o, "Sprite_금액백판/Label_금액", std::to_string(price->value));
            layout::MakeRowButton(o, this);
            // The click handler may outlive the shop or the row, so it holds Refs and tests both
            // before use.
            engine::Ref<ShopListPopup> self(this);
            engine::Ref<SceneObject> rowRef(o);
            o->GetComponent<UIButton>()->onClick.emplace_back([self, rowRef] {
                if (self && rowRef) self->ShopDetail(rowRef.get());
            });
            // The pair holds its own copy of the entry, so a later change to the price table does
            // not alter what a listed row stands for.
            m_dic_Items.emplace_back(o, entry);
            o->SetActive(true);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("SetLayout 에러:") + e.what());
    }
}

void ShopListPopup::SetLayout_pakage() {
    m_tableRepaint = true;
    for (auto& [row, entry] : m_dic_Package)
        if (row) {
            row->SetActive(false);
            SceneObject::Destroy(row.get());
        }
    m_dic_Package.clear();
    // Old rows are already gone here, so without a package list the table stays empty.
    if (!DIC_JSON_PAKAGE_DB) return;
    try {
        for (const auto& [pid, record] : *DIC_JSON_PAKAGE_DB) {
            const std::optional<Price> price = PriceRule(record);
            if (!price) continue;
            SceneObject* table = PackageTable();
            SceneObject* o = engine::Templates::Instantiate(layout::kPackageRow, table);
            if (!o) throw std::runtime_error("no row template");
            o->SetName("Item_" + pid);
            if (table) o->transform().SetLocalScale(table->transform().localScale());
            const std::optional<Deadline> deadline = ParseDeadline(StringMember(record, "date_limite"));
            // The row is not in m_dic_Package yet, so the next rebuild would not find it; it is
            // destroyed here. The throw then ends the whole build: with pids "10", "7" and "9" in
            // map order and a bad date in "7", "10" is listed and "9" is not.
            if (!deadline) {
                SceneObject::Destroy(o);
                throw std::runtime_error("date_limite is not yyyy-MM-dd[HH]: " + StringMember(record, "date_limite"));
            }
            layout::SetText(o, "Sprite_정보백판/Label_상품이름", StringMember(record, "name"));
            layout::SetText(o, "Sprite_정보백판/Label_마감날짜", DeadlineText(*deadline));
            layout::SetText(o, "Sprite_할인률/Label_퍼센트", std::to_string(IntMember(record, "cost_per")) + "%");
            ShowCurrencyIcon(layout::SpriteAt(o, "Sprite_금액백판/Sprite_아이콘"), price->currency);
            layout::SetText(o, "Sprite_금액백판/Label_금액", std::to_string(price->value));
            engine::Ref<ShopListPopup> self(this);
            // The picture arrives after the row is built, so its callback asks for another layout.
            // The Ref covers a shop destroyed in the meantime.
            StartTask(ImageLoad(o->GetComponentInChildren<UITexture>(), StringMember(record, "img_url"), [self] {
                if (self) self->m_tableRepaint = true;
            }));
            layout::MakeRowButton(o, this);
            engine::Ref<SceneObject> rowRef(o);
            o->GetComponent<UIButton>()->onClick.emplace_back([self, rowRef] {
                if (self && rowRef) self->ShopDetail_Pakage(rowRef.get());
            });
            m_dic_Package.emplace_back(o, record);
            o->SetActive(true);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("SetLayout 에러:") + e.what());
    }
}

bool ShopListPopup::ReadPackages(MSG_paser& parser) {
    if (parser.NextToken() != "db") {
        STM::I().PopupOk(this, &transform(), "패키지상품 정보 오류", "패키지 정보 수신을 \r\n 실패했습니다.", "CallBack",
                         "ok_패키지실패");
        return false;
    }
    // Filled apart from the member, so a list that fails to parse halfway leaves the former
    // packages and their rows in place.
    std::map<std::string, json> packages;
    try {
        const json list = json::parse(parser.NextToken());
        if (!list.is_array()) throw JsonTypeError("the package list is not an array");
        for (const json& record : list) {
            const std::string& pid = StringMember(record, "pid");
            // It would split the purchase line.
            if (!IsListablePid(pid)) {
                engine::Log::Warning("pakage: a pid that cannot be sent back is not listed");
                continue;
            }
            // emplace keeps the first record when a pid occurs twice.
            packages.emplace(pid, record);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("pakage db 에러:") + e.what());
        return false;
    }
    DIC_JSON_PAKAGE_DB = std::move(packages);
    SetLayout_pakage();
    return true;
}

void ShopListPopup::ShopDetail(SceneObject* row) {
    if (!IsReadyTouch() || !row) return;
    const json* entry = EntryOf(m_dic_Items, row);
    if (!entry) return;
    // One purchase in flight: its reply names no item, so a second would be told apart by nothing.
    if (m_Buy_Target && m_Buy_Target->sent) return;
    // A target that was not sent, such as one whose popup was declined, is simply replaced by the
    // new click.
    BuyTarget target;
    target.uid = IntMember(*entry, "uid");
    for (size_t i = 0; i < m_dic_Items.size(); ++i)
        if (m_dic_Items[i].first.get() == row) target.position = int(i);
    m_Buy_Target = target;
    UILabel* name = layout::LabelAt(row, "Sprite_정보백판/Label_아이템이름");
    STM::I().PopupYesNo(this, &transform(), "상품 구매", (name ? name->text() : "") + " 상품을\n구매 하시겠습니까?",
                        "CallBack", "ok_아이템구입", "", "");
}

void ShopListPopup::CallBack(const std::string& result) {
    engine::Log::Info("CallBack: " + result);
    // Words of the other popups end here too. The sent test stops a second confirmation from
    // ordering twice.
    if (result != "ok_아이템구입" || !m_Buy_Target || m_Buy_Target->sent) return;
    if (m_UI_SATATE == UI_STATE::CLOSE_ANI || m_UI_SATATE == UI_STATE::CLOSED) return;
    // Set before the call, because OnBuyReply accepts a reply only for a target marked as sent.
    m_Buy_Target->sent = true;
    // The line is uid, colon, amount: uid 12 gives "12:1".
    Net_ST::I().Call_InvenBuy(this, std::to_string(m_Buy_Target->uid) + ":1");
}

SceneObject* ShopListPopup::BuyRow(const BuyTarget& target) const {
    auto shows = [&](size_t i) {
        const auto& [o, entry] = m_dic_Items[i];
        return o && entry.is_object() && entry.contains("uid") && entry["uid"] == target.uid;
    };
    // The clicked position is tried first, then the list is searched. If uid 12 was bought at
    // position 3 and a rebuild moved it to 2, position 3 shows another uid and the search finds
    // row 2.
    if (target.position >= 0 && size_t(target.position) < m_dic_Items.size() && shows(size_t(target.position)))
        return m_dic_Items[size_t(target.position)].first.get();
    for (size_t i = 0; i < m_dic_Items.size(); ++i)
        if (shows(i)) return m_dic_Items[i].first.get();
    return nullptr;
}

void ShopListPopup::OnBuyReply(const std::string& word) {
    // Only the reply to the request this shop sent; a stale or doubled one flies nothing.
    const std::optional<BuyTarget> target = m_Buy_Target && m_Buy_Target->sent ? m_Buy_Target : std::nullopt;
    if (target) m_Buy_Target.reset();
    if (word == "ok") {
        if (target) {
            // The flight's start must be read before SetLayout below destroys the rows.
            if (SceneObject* row = BuyRow(*target))
                STM::I().FlyItem(this, row->transform().position(), FlyTarget(), std::to_string(target->uid), {});
        }
        // Done for an "ok" without a target as well, since the owned counts come from the
        // inventory and are read anew here.
        SetLayout();
        return;
    }
    if (!target) return;
    STM::I().PopupOk(this, &transform(), "아이템 구입 실패", word + "로 아이템 구입을 \r\n 실패했습니다.", "CallBack",
                     "ok_구입실패");
}

void ShopListPopup::ShopDetail_Pakage(SceneObject* row) {
    if (!IsReadyTouch() || !row) return;
    // The detail popup is handed the price table, so it is not opened while that is empty.
    if (Net_ST::I().DIC_JSON_PRICE_DB.empty()) return;
    const json* record = EntryOf(m_dic_Package, row);
    if (!record) return;
    SceneObject* o = m_ShopDetail_Pakage.Instantiate(&object());
    if (!o) return;
    o->SetActive(true);
    o->transform().SetLocalScale(transform().localScale());
    layout::Above(o, &object());
    if (auto* detail = o->GetComponent<ScriptPopupShopDetail>())
        detail->InvenDetail_Init(this, *record, Net_ST::I().DIC_JSON_PRICE_DB);
}

void ShopListPopup::RepaintStep() {
    if (!m_tableRepaint) return;
    // Cleared before the layout, so a request made during LayOutTables is kept for the next step.
    // Several requests between two steps cost one layout.
    m_tableRepaint = false;
    LayOutTables();
}

}  // namespace shop

/*
 * Shows one shop package with its discount, prices and contents, and takes it through a purchase.
 * InvenDetail_Init copies the record and the price table into the popup and builds the item rows.
 * Buying runs from Click_Buy through a yes/no question to CallBack, which sends the request; Event
 * takes the reply, and its success message returns to CallBack, which closes the popup. The
 * answers travel as plain strings, so those given to the message popups and those compared in
 * CallBack have to stay identical.
 */
#include "shop/popup_shop_detail.hpp"

#include "engine/device.hpp"
#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/world.hpp"
#include "net/net_st.hpp"
#include "shop/shop_items.hpp"
#include "ui/reward_item_text.hpp"
#include "shop/shop_layout.hpp"
#include "shop/shop_list.hpp"
#include "ui/popup_layout.hpp"
#include "ui/stm.hpp"
#include "widgets/label.hpp"
#include "widgets/play_tween.hpp"
#include "widgets/table.hpp"

using engine::SceneObject;
using namespace widgets;
using namespace shop;

// The buttons bound in BuildDetail and the message popups opened below reach these methods by
// name, so a name changed here has to change there too.
ScriptPopupShopDetail::ScriptPopupShopDetail() {
    RegisterMethod("Click_Buy", [this](const std::vector<std::string>&) { Click_Buy(); });
    RegisterMethod("Click_Link", [this](const std::vector<std::string>&) { Click_Link(); });
    RegisterMethod("CallBack", [this](const std::vector<std::string>& p) { CallBack(p.empty() ? "" : p[0]); });
}

void ScriptPopupShopDetail::InvenDetail_Init(ShopListPopup* opener, const json& record,
                                             const std::map<int, json>& prices) {
    // A failure in the header part ends in the outer catch, which destroys the popup instead of
    // leaving it half filled.
    try {
        m_popup_inven = opener;
        JSON_PAKAGE_DB = record;
        DIC_JSON_PRICE_DB = prices;
        SetLabel(m_label_name.get(), StringMember(record, "name"));
        SetLabel(m_label_desc.get(), StringMember(record, "desc"));
        const int per = IntMember(record, "cost_per");
        SetLabel(m_label_per.get(), std::to_string(per) + "%");
        const std::optional<Price> price = PriceRule(record);
        // A record with no price counts as 0. The earlier price is worked back from the discount:
        // 700 at 30% off gives 700 × 100 / 70 = 1000, and 100 at 33% gives 149, rounded down. The
        // product is taken in 64 bits because now × 100 can pass the int range. A percentage
        // outside 1 to 99 leaves both prices equal, which also keeps the divisor above zero.
        const int now = price ? price->value : 0;
        // The price before the discount, struck through.
        const int before = per > 0 && per < 100 ? int(int64_t(now) * 100 / (100 - per)) : now;
        SetLabel(m_label_price.get(), std::to_string(now));
        SetLabel(m_label_price_del.get(), "[s]" + std::to_string(before) + "[/s]");

        for (const ui::reward_text::Piece& piece : ui::reward_text::Pieces(StringMember(record, "data"))) {
            // Each piece has its own try, so one that is malformed or has no price entry is logged
            // and costs just its own row.
            try {
                const auto id = engine::ParseInt<int>(piece.key);
                if (!id) throw std::invalid_argument("not an item id: " + piece.key);
                const int row = ItemRow(*id);
                if (row < 0) {
                    engine::Log::Error(TableMismatch(piece.key));
                    continue;
                }
                auto entry = DIC_JSON_PRICE_DB.find(*id);
                if (entry == DIC_JSON_PRICE_DB.end()) throw std::out_of_range("no price entry for " + piece.key);
                const std::optional<Price> single = PriceRule(entry->second);
                if (!single) continue;
                // Comes after the price check, so m_dicAttach holds no unpriced item. A repeated
                // key fails to insert: an item listed with 2 and later with 3 keeps the 2 and gets
                // no second row.
                if (!m_dicAttach.emplace(piece.key, piece.count).second) continue;
                SceneObject* table = m_item_table.get();
                SceneObject* o = engine::Templates::Instantiate(layout::kItemRow, table);
                if (!o) continue;
                o->SetName("Item_" + ItemCell(4, row));
                if (table) o->transform().SetLocalScale(table->transform().localScale());
                if (SceneObject* badge = layout::Find(o, "Sprite_보유백판")) badge->SetActive(false);
                ShowItemIcon(layout::SpriteAt(o, "Sprite_아이콘"), row);
                layout::SetText(o, "Sprite_정보백판/Label_아이템이름", STM::I().Trans(ItemCell(4, row)) + " x" + piece.count);
                ShowCurrencyIcon(layout::SpriteAt(o, "Sprite_금액백판/Sprite_아이콘"), single->currency);
                // The value of the item's own price entry, not multiplied by the package's count
                // shown in the name.
                layout::SetText(o, "Sprite_금액백판/Label_금액", std::to_string(single->value));
                SceneObject* buy = ui::layout::Button(o, "Button_낱개구입", "button_green", "구입", {230, -40}, 110, 44, this);
                // The button is built on each row, but is_buy in the price entry decides whether
                // it shows.
                buy->SetActive(BoolMember(entry->second, "is_buy"));
                m_dic_Items.emplace_back(o, entry->second);
                o->SetActive(true);
            } catch (const std::exception& e) {
                engine::Log::Error(std::string("InvenDetail_Init 에러 :") + e.what());
            }
        }
        // Requests one layout on the table's next update, once the rows are all there, instead of
        // one per row.
        if (m_item_table)
            if (auto* t = m_item_table->GetComponent<UITable>()) t->repositionNow = true;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("InvenDetail_Init 에러:") + e.what());
        SceneObject::Destroy(&object());
    }
}

void ScriptPopupShopDetail::Click_Buy() {
    if (!IsReadyTouch()) return;
    std::string name;
    // value() throws on anything but an object, so the type is tested first; a missing name comes
    // back as null and leaves the string empty.
    if (JSON_PAKAGE_DB.is_object() && JSON_PAKAGE_DB.value("name", json()).is_string())
        name = JSON_PAKAGE_DB["name"].get<std::string>();
    // Nothing is bought yet: the request goes out when CallBack receives ok_패키지구매.
    STM::I().PopupYesNo(this, &transform(), "패키지 상품 구매", name + " 상품을\n구매 하시겠습니까?", "CallBack",
                        "ok_패키지구매", "", "");
}

void ScriptPopupShopDetail::Click_Link() {
    if (!IsReadyTouch()) return;
    const json url = JSON_PAKAGE_DB.is_object() ? JSON_PAKAGE_DB.value("info_url", json()) : json();
    // A missing info_url arrives here as null, so it ends in the warning just like text that
    // IsWebAddress rejects.
    if (!url.is_string() || !IsWebAddress(url.get<std::string>())) {
        engine::Log::Warning("Click_Link : not a web address");
        return;
    }
    engine::Device::OpenURL(url.get<std::string>());
}

void ScriptPopupShopDetail::CallBack(const std::string& result) {
    engine::Log::Info("CallBack: " + result);
    if (result == "ok_패키지구매") {
        // Checked again because the popup may have left READY_TOUCH while the question was open.
        if (m_UI_SATATE != UI_STATE::READY_TOUCH) return;
        const json pid = JSON_PAKAGE_DB.value("pid", json());
        // A pid that is not a string, or that IsListablePid rejects, sends no request.
        if (pid.is_string() && IsListablePid(pid.get<std::string>())) Net_ST::I().Call_PakageBuy(this, pid.get<std::string>());
    } else if (result == "ok_구매성공") {
        // Reached through the success message. The failure message answers ok_구입실패, which matches
        // neither branch, so the popup stays open after a failed purchase.
        Close();
    }
}

void ScriptPopupShopDetail::Event(MSG_TYPE type, MSG_paser* parser) {
    auto ready = [this] {
        // Other states are left alone, so a late reply cannot make a popup ready again once it has
        // moved past READY_TOUCH.
        if (m_UI_SATATE == UI_STATE::CREATED || m_UI_SATATE == UI_STATE::READY_TOUCH) m_UI_SATATE = UI_STATE::READY_TOUCH;
    };
    // The transport's state reports carry no cursor and are no reply.
    if (!parser) return STM::I().Default_Event(this, &transform(), type, parser);
    if (type != MSG_TYPE::PAKAGE_BUY) {
        STM::I().Default_Event(this, &transform(), type, parser);
        ready();
        return;
    }
    // This token is consumed either way: a wrong one is logged, and the next is still read as the
    // result.
    if (parser->NextToken() != "buy") engine::Log::Error("ScriptPopupShopDetail.Event : PAKAGE_BUY without buy");
    ready();
    // A word other than ok or fail makes the popup ready but shows no message.
    const std::string word = parser->NextToken();
    if (word == "ok") {
        STM::I().PopupOk(this, &transform(), "아이템 구매 완료", "패키지 상품을 구매하였습니다.", "CallBack", "ok_구매성공");
        // Reads on from the token after ok, and has to come before SetLayout so that the opener is
        // laid out from the updated inventory.
        Net_ST::I().Inven_DataUpdate(*parser);
        if (m_popup_inven) m_popup_inven->SetLayout();
    } else if (word == "fail") {
        STM::I().PopupOk(this, &transform(), "아이템 구입 실패", word + "로 아이템 구입을 \r\n 실패했습니다.", "CallBack",
                         "ok_구입실패");
    }
}

namespace shop {

namespace {

constexpr int kWidth = 640, kHeight = 900;

SceneObject* BuildDetail(SceneObject* parent) {
    UIPlayTween* player = nullptr;
    SceneObject* root = ui::layout::Root("PopupShopDetail", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupShopDetail>();
    SceneObject* body = ui::layout::Shell(root, player, popup);
    ui::layout::Frame(body, kWidth, kHeight);
    namespace L = ui::layout;
    SceneObject* name = L::Child(body, "Label_Name", {0, 400});
    layout::ServerLabel(name, 38, L::kTitleColor, kWidth - 120, 56, 3);
    popup->m_label_name = name;
    SceneObject* desc = L::Child(body, "Label_Desc", {0, 320});
    // A long description shrinks to fit its 80 px box instead of running into the list below.
    layout::ServerLabel(desc, 24, L::kTextColor, kWidth - 80, 80, 3)->SetOverflowMethod(UILabel::Overflow::ShrinkContent);
    popup->m_label_desc = desc;
    SceneObject* per = L::Child(body, "Sprite_할인", {-kWidth / 2.f + 70, 400});
    L::Sprite(per, "badge", 96, 48, 4, true)->SetColor(Color::FromHex(0xE5484DFF));
    SceneObject* perLabel = L::Child(per, "Label_Per");
    layout::ServerLabel(perLabel, 24, Color::White(), 88, 36, 5);
    popup->m_label_per = perLabel;

    layout::VerticalList list = layout::List(body, "List", {0, -20}, kWidth - 40, 520, layout::kRowWidth);
    popup->m_item_panel = list.panel;
    // InvenDetail_Init puts the item rows under this table.
    popup->m_item_table = list.table;

    SceneObject* del = L::Child(body, "Label_PriceDel", {-150, -335});
    // InvenDetail_Init gives this label a number between strike marks, so turning markup on here
    // lets no text from the record be read as markup.
    auto* delLabel = layout::ServerLabel(del, 26, Color::FromHex(0x8A8A8AFF), 180, 40, 3);
    delLabel->SetSupportEncoding(true);  // our own "[s]" mark
    popup->m_label_price_del = del;
    SceneObject* price = L::Child(body, "Label_Price", {-150, -375});
    layout::ServerLabel(price, 34, L::kTitleColor, 180, 44, 3);
    popup->m_label_price = price;

    SceneObject* link = L::Button(body, "Button_Link", "button_grey", "상세 정보", {120, -355}, 170, 76, popup);
    // Click_Link here and Click_Buy below are names the constructor registers.
    L::Bind(link, popup, "Click_Link");
    SceneObject* buy = L::Button(body, "Button_Buy", "button_green", "구매", {120, -270}, 170, 76, popup);
    L::Bind(buy, popup, "Click_Buy");
    SceneObject* close = L::Button(body, "BtnClose", "icon_close", "", {kWidth / 2.f - 44, kHeight / 2.f - 44}, 60, 60, popup);
    L::Bind(close, popup, "Close");
    return root;
}

}  // namespace

void RegisterShopDetailTemplate() { engine::Templates::Register("Prefabs/Ui_Popup/PopupShopDetail", BuildDetail); }

}  // namespace shop

#pragma once
// What the two item shops share (the item shop and the three-tab shop): the item and package
// rows built from the server's price table and package list, the purchase of one unit with its
// confirmation, the package detail and the flight of a bought icon. The purchase being confirmed
// is kept by item id and row position, never by the row object, so a reply that arrives after
// the rows were rebuilt flies from the row that shows that item now, or not at all.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "net/msg_event.hpp"
#include "ui/popup_base.hpp"

class MSG_paser;

namespace shop {

class ShopListPopup : public ui::FourStatePopup, public MSG_Event {
public:
    using json = nlohmann::json;
    using Rows = std::vector<std::pair<engine::Ref<engine::SceneObject>, json>>;

    // The row whose purchase is being confirmed.
    struct BuyTarget {
        int uid = 0;
        int position = -1;  // among m_dic_Items
        bool sent = false;  // the request went out; its reply is awaited
    };

    engine::TemplateRef m_ShopDetail_Pakage{"Prefabs/Ui_Popup/PopupShopDetail"};
    std::optional<BuyTarget> m_Buy_Target;
    Rows m_dic_Items;
    Rows m_dic_Package;
    bool m_tableRepaint = false;
    // Absent until the packages are first asked for.
    std::optional<std::map<std::string, json>> DIC_JSON_PAKAGE_DB;

    ShopListPopup();

    void ShopDetail(engine::SceneObject* row);
    void ShopDetail_Pakage(engine::SceneObject* row);
    void CallBack(const std::string& result);
    // Rebuilds the item rows from the price table.
    void SetLayout();
    void SetLayout_pakage();
    void LoadInven();

protected:
    // Where an item of this category goes: the row template's path and the table.
    virtual engine::SceneObject* ItemTable(const std::string& category) = 0;
    virtual engine::SceneObject* PackageTable() = 0;
    // Whether `is_buy` false keeps an item out of the list.
    virtual bool ConsultIsBuy() const = 0;
    virtual engine::Vec3 FlyTarget() = 0;
    virtual void LayOutTables() = 0;

    // A reply state change: never out of CLOSE_ANI or CLOSED.
    void SetReady();
    // PAKAGE_DB: true when the list was read (and the rows rebuilt).
    bool ReadPackages(MSG_paser& parser);
    // INVEN_BUY: the result word.
    void OnBuyReply(const std::string& word);
    void InventoryError();
    void RepaintStep();

private:
    // The row at the target's position when it shows the target's item, else the first row
    // with that item; null when none.
    engine::SceneObject* BuyRow(const BuyTarget& target) const;
};

// The row's entry in a row map; null when the row is not there.
const nlohmann::json* EntryOf(const ShopListPopup::Rows& rows, const engine::SceneObject* row);

}  // namespace shop

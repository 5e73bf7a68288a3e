#pragma once
// ScriptPopupShopDetail: the detail of one package, opened by either item shop over itself: the
// package's name, description, discount and price, its items with their single prices, a link
// to its web page and the purchase of the package from the server.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/msg_event.hpp"
#include "ui/popup_base.hpp"

namespace shop {
class ShopListPopup;
}

class ScriptPopupShopDetail : public ui::FourStatePopup, public MSG_Event {
public:
    using json = nlohmann::json;

    engine::Ref<shop::ShopListPopup> m_popup_inven;
    engine::Ref<engine::SceneObject> m_label_name, m_label_desc, m_label_per, m_label_price_del, m_label_price;
    engine::Ref<engine::SceneObject> m_item_panel, m_item_table;
    json JSON_PAKAGE_DB;
    std::map<int, json> DIC_JSON_PRICE_DB;
    std::map<std::string, std::string> m_dicAttach;
    std::vector<std::pair<engine::Ref<engine::SceneObject>, json>> m_dic_Items;

    ScriptPopupShopDetail();

    void InvenDetail_Init(shop::ShopListPopup* opener, const json& record, const std::map<int, json>& prices);
    void Click_Buy();
    void Click_Link();
    void CallBack(const std::string& result);
    void Event(MSG_TYPE type, MSG_paser* parser) override;

protected:
    const char* CloseLogLine() const override { return "상점상세 닫기 요청"; }
    void BackAction() override { Close(); }
};

namespace shop {
void RegisterShopDetailTemplate();
}

#pragma once
// ScriptPopupShop: the three-tab shop. The price table's items split by category over two tabs
// (tab 0 "normal", tab 1 every other), the packages on a third tab asked for the first time it
// is switched on; the lists are asked for once the opening fade has ended. Nothing in the game
// opens it yet: an opener instantiates the template and calls Link_fly_target.
#include "shop/shop_list.hpp"

class ScriptPopupShop : public shop::ShopListPopup {
public:
    engine::Ref<engine::SceneObject> m_shop_0_item_panel, m_shop_0_item_table;
    engine::Ref<engine::SceneObject> m_shop_1_item_panel, m_shop_1_item_table;
    engine::Ref<engine::SceneObject> m_shop_2_item_panel, m_shop_2_item_table;
    engine::Ref<engine::SceneObject> m_Target_object;

    void Link_fly_target(engine::SceneObject* obj) { m_Target_object = obj; }
    // The toggle's object named "Tab 2" switched on asks for the packages once.
    void ToggleChange(engine::SceneObject* toggle);
    void Event(MSG_TYPE type, MSG_paser* parser) override;
    void Update() override;

protected:
    engine::SceneObject* ItemTable(const std::string& category) override {
        return category == "normal" ? m_shop_0_item_table.get() : m_shop_1_item_table.get();
    }
    engine::SceneObject* PackageTable() override { return m_shop_2_item_table.get(); }
    bool ConsultIsBuy() const override { return false; }
    engine::Vec3 FlyTarget() override {
        return m_Target_object ? m_Target_object->transform().position() : engine::Vec3{};
    }
    void LayOutTables() override;
    const char* CloseLogLine() const override { return "상점 닫기 요청"; }
    void BackAction() override { Close(); }
};

namespace shop {
void RegisterShopTemplate();
}

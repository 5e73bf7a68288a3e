#pragma once
// ScriptPopupShopLite: the item shop the main menu and the play screen open. One list holds the
// server's items and the limited packages; buttons buy the five star packs and the ad removal
// through G.Store, restore purchases, play a rewarded video for 15 stars; a star counter shows
// the wallet, and a bought item's icon flies to the opener's counter (Link_Label).
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "shop/shop_list.hpp"

namespace widgets {
class UILabel;
}

class ScriptPopupShopLite : public shop::ShopListPopup {
public:
    engine::Ref<engine::SceneObject> m_shop_0_item_panel;
    engine::Ref<engine::SceneObject> m_shop_0_item_table;
    engine::Ref<engine::SceneObject> m_Restore_button;
    engine::Ref<widgets::UILabel> m_Label_Gem;
    engine::Vec3 m_Fly_item_target{};
    std::vector<engine::Ref<widgets::UILabel>> m_Price_Gems;
    engine::Ref<engine::SceneObject> m_Gem_Container;

    ScriptPopupShopLite();

    void Link_Label(engine::SceneObject* target);
    void ShopDetail_Cash_Buy_Gem(int pack);
    void ShopDetail_Cash_Remove_AD();
    void Cash_RESTORE();
    void Show_Restore() { Cash_RESTORE(); }
    void Show_VideoAd();
    void Show_Tapjoy();
    void ToggleChange(engine::SceneObject* toggle);
    void Event(MSG_TYPE type, MSG_paser* parser) override;

    void Start() override;
    void Update() override;

protected:
    engine::SceneObject* ItemTable(const std::string&) override { return m_shop_0_item_table.get(); }
    engine::SceneObject* PackageTable() override { return m_shop_0_item_table.get(); }
    bool ConsultIsBuy() const override { return true; }
    engine::Vec3 FlyTarget() override { return m_Fly_item_target; }
    void LayOutTables() override;
    const char* CloseLogLine() const override { return "상점라이트 닫기 요청"; }
    void BackAction() override;

private:
    bool videoRunning_ = false;
};

namespace shop {
// The star counter's x: minus half of (its label's width - 24), truncated toward zero.
int CounterX(int labelWidth);
void RegisterShopLiteTemplate();
}  // namespace shop

#pragma once
// ScriptPopupInvenDetail: one owned item over the inventory: name, description, units owned,
// icon and, for an item that sells, the sell control (a slider of units, the proceeds per
// currency) and the sell request, which ends after 5 s of unscaled time without a reply.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/object.hpp"
#include "net/msg_event.hpp"
#include "widgets/events.hpp"

namespace widgets {
class UISlider;
class UISprite;
}  // namespace widgets
class ScriptPopupInven;

class ScriptPopupInvenDetail : public engine::Component, public widgets::DelegateTarget, public MSG_Event {
public:
    enum class UI_STATE {
        CREATED = 0,
        OPEN_ANI = 1,
        READY_TOUCH = 2,
        CALL_INVEN_USE = 3,
        CALL_INVEN_SELL = 4,
        CLOSE_ANI = 5,
        CLOSED = 6
    };
    static constexpr double kSellWaitSeconds = 5;

    UI_STATE m_UI_SATATE = UI_STATE::CREATED;
    engine::Ref<engine::SceneObject> m_sprite_shadow;
    engine::Ref<ScriptPopupInven> m_popup_inven;
    engine::Ref<engine::SceneObject> m_label_name, m_label_desc, m_label_count;
    engine::Ref<widgets::UISprite> m_sprite_icon;
    engine::Ref<engine::SceneObject> m_label_sell_count;
    engine::Ref<engine::SceneObject> m_sell_gem, m_sell_gold, m_sell_heart;
    engine::Ref<engine::SceneObject> m_group_base, m_group_control;
    engine::Ref<widgets::UISlider> m_control_slider;
    engine::Ref<engine::SceneObject> m_button_use, m_button_sell;
    engine::Ref<engine::Component> m_playTween;
    int m_item_id = 0;
    int m_item_max = 1;
    int m_sell_count = 1;
    nlohmann::json JSON_ITEM_PRICE;

    ScriptPopupInvenDetail();

    void InvenDetail_Init(ScriptPopupInven* inven, int id, int owned, const nlohmann::json& price);
    void Click_Sell();
    void Click_Left();
    void Click_Right();
    void Change_SellCount();
    void Click_Use() {}
    void Event(MSG_TYPE type, MSG_paser* parser) override;
    void CallBack(const std::string& result);
    void Close();
    void Closed();
    bool IsReadyTouch() const { return m_UI_SATATE == UI_STATE::READY_TOUCH; }

    void Start() override;
    void Update() override;

private:
    engine::TaskId sellWait_ = 0;
};

namespace shop {
// Units to sell at slider value v: v × (owned − 1) + 1, to the nearest whole number, ties to even.
int SellUnits(float v, int owned);
void RegisterInvenDetailTemplate();
}

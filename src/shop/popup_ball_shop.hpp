#pragma once
// ScriptPopupBallShop: the ball skins of the play catalogue in a grid of BallSlot cells, each
// bought with stars (charged by the client and stored as player values with a log line to the
// server) or equipped. The server's "ballSale" lowers every price (clamped to 0..100 %, a value
// that is not a finite number reads 0) and "ballNew" marks new balls. The wallet never goes below
// zero. The main menu opens it while connected.
#include <string>
#include <vector>

#include "game/data_manager.hpp"
#include "net/msg_event.hpp"
#include "ui/popup_base.hpp"

namespace widgets {
class UILabel;
class UITexture;
}  // namespace widgets
class ScriptPopupBallShop;

class BallSlot : public engine::Component {
public:
    enum class BTN_STATE { BUY = 0, OWN = 1, EQUIP = 2 };

    BallData m_data;
    BTN_STATE m_state = BTN_STATE::BUY;
    engine::Ref<widgets::UITexture> m_ImgBall;
    engine::Ref<engine::SceneObject> m_BuyObject, m_OwnObject, m_EquipObject;
    engine::Ref<widgets::UILabel> m_LabelPrice;
    engine::Ref<engine::SceneObject> m_New;
    engine::Ref<ScriptPopupBallShop> m_parent;

    void Init(const BallData& data, ScriptPopupBallShop* parent);
    void CheckState();
    void SetState(BTN_STATE state);
    void ButtonClick();
    void SetPrice(float sale);
    void CheckNew(int index);
};

class ScriptPopupBallShop : public ui::FourStatePopup, public MSG_Event {
public:
    engine::Ref<widgets::UILabel> m_LabelGem;
    engine::Ref<engine::SceneObject> m_ScrollView;
    engine::Ref<engine::SceneObject> m_Grid;
    engine::TemplateRef m_BallSlot_tmp{"Prefabs/Ui_Popup/BallSlot"};
    std::vector<engine::Ref<BallSlot>> m_ListBallSlot;
    float m_BallSale = 0;
    // The main menu, which opens the item shop when stars are short; none in a scene of its own.
    engine::Ref<engine::Component> m_Opener;

    void InitBallList();
    void Event(MSG_TYPE type, MSG_paser* parser) override;
    void BuyItem(BallSlot* slot, int index, int price);
    void EquipItem(int index);
    void SetState(UI_STATE state);
    void CallBack(const std::string& result) { (void)result; }

    void Start() override;
    void Update() override;

protected:
    const char* CloseLogLine() const override { return "볼 상점 닫기 요청"; }
    void BackAction() override { Close(); }
};

namespace shop {
// The sale read from its server text: a finite decimal clamped to 0..100, 0 otherwise.
float ReadBallSale(const std::string& text);
// The price after the sale: price − (sale ÷ 100 × price in single precision, truncated).
int SalePrice(int price, float sale);
void RegisterBallShopTemplates();
}  // namespace shop

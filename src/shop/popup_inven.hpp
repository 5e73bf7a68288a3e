#pragma once
// ScriptPopupInven: the items the player owns on the game server, with the capacity gauge and
// tabs that filter by item category; a row opens the item detail with its sell control. The
// main menu opens it.
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/msg_event.hpp"
#include "ui/popup_base.hpp"

namespace widgets {
class UILabel;
}

class ScriptPopupInven : public ui::FourStatePopup, public MSG_Event {
public:
    using json = nlohmann::json;

    engine::Ref<engine::SceneObject> m_item_panel, m_item_table;
    engine::TemplateRef m_row_item{"Prefabs/Ui_Popup/Inven_RowItem"};
    engine::Ref<engine::SceneObject> m_gage_space;
    engine::TemplateRef m_ItemDetail{"Prefabs/Ui_Popup/PopupInvenDetail"};
    engine::Ref<widgets::UILabel> m_Label_Gem, m_Label_Gold, m_Label_Heart, m_Label_Heart_Sec;
    std::vector<std::pair<engine::Ref<engine::SceneObject>, json>> m_dic_Items;
    bool m_tableRepaint = false;
    std::vector<std::string> _Tab_1, _Tab_2, _Tab_3;

    ScriptPopupInven();

    void LoadInven();
    void Event(MSG_TYPE type, MSG_paser* parser) override;
    void SetLayout(int tabIndex);
    engine::SceneObject* Design_AttachSlot(const json& entry);
    // A toggle object named "Tab,2" shows tab 2 while it is on.
    void Tab_Switch(engine::SceneObject* toggle);
    void ItemDetail(engine::SceneObject* row);
    void Link_Label(widgets::UILabel* gem, widgets::UILabel* gold, widgets::UILabel* heart, widgets::UILabel* heartSec);
    void CallBack(const std::string& result);

    void Update() override;

protected:
    const char* CloseLogLine() const override { return "인벤 닫기 요청"; }
    void BackAction() override { Close(); }

private:
    void SetReady();
};

namespace shop {
// The gauge fill: entries × width ÷ capacity in integers, 0 for no capacity.
int GaugeWidth(int entries, int width, int capacity);
void RegisterInvenTemplates();
}  // namespace shop

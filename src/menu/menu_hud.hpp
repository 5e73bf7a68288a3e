#pragma once
// The main menu's head-up display: the wallet and the two free boxes (ScriptwidgetMoney), the
// scrolling notice strip (ScriptTop) and the last chat line (WidgetChat). They poll shared state
// each frame and rewrite a label only when its value changed.
#include <string>

#include "engine/object.hpp"
#include "engine/world.hpp"
#include "net/msg_event.hpp"

class AF_SPRITE_ANI;
namespace widgets {
class UILabel;
class UISprite;
}  // namespace widgets

class ScriptwidgetMoney : public engine::Component {
public:
    static constexpr int kReady = 40009, kTimedEmpty = 40010, kPointFilling = 40012;

    engine::Ref<widgets::UILabel> m_Label_Gem, m_Label_Gold, m_Label_Heart;
    engine::Ref<widgets::UILabel> m_Label_Heart_Min, m_Label_Heart_Sec;
    engine::Ref<widgets::UILabel> m_Label_Heart2;
    engine::Ref<widgets::UILabel> m_Label_Heart2_Min, m_Label_Heart2_Sec;
    engine::Ref<AF_SPRITE_ANI> m_BoxAni;
    engine::Ref<AF_SPRITE_ANI> m_Box2Ani_box, m_Box2Ani_per;
    engine::Ref<widgets::UILabel> m_Box2Ani_text;
    engine::Ref<engine::SceneObject> m_num_panel, m_time_panel;
    int INVEN_GEM = -1, INVEN_GOLD = -1, INVEN_HEART = -1, INVEN_HEART_SEC = -1, INVEN_HEART2 = -1,
        INVEN_HEART2_SEC = -1, m_Box_Point = -1;

    void Update() override { UpdateMoney(); }
    void UpdateMoney();
    // The gauge's time for play points p: p clamped to 0..100, over 100 seconds.
    static float GaugeTime(int points);
    // Minutes and two-digit seconds of a timer.
    static std::pair<std::string, std::string> TimerText(int seconds);

private:
    // A label from a value; remembered so that it is rewritten on change only.
    static void Draw(widgets::UILabel* label, int& last, int value, const std::string& text);
    int heartMax_ = -1;
};

class ScriptTop : public engine::Component {
public:
    engine::Ref<widgets::UISprite> m_Scroll_back;
    engine::Ref<widgets::UILabel> m_Scroll_label;
    engine::Ref<widgets::UILabel> m_Time_label;
    void Update() override;
};

class WidgetChat : public engine::Component, public MSG_Event {
public:
    engine::Ref<widgets::UILabel> m_chat_text;
    engine::TemplateRef m_PopupChat{"Prefabs/Ui_Popup/PopupChat"};
    engine::Ref<engine::SceneObject> m_PopupParent;

    void Awake() override;
    void Init(engine::SceneObject* parent) { m_PopupParent = parent; }
    void Event(MSG_TYPE type, MSG_paser* msg) override;
    void Show_Chat();
    engine::SceneObject* Make_Popup(const engine::TemplateRef& popup, bool isMust);
    void Add_Row(const std::string& nick, const std::string& text);
};

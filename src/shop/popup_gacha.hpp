#pragma once
// ScriptPopupGacha: the prizes of one gacha type with their chances from the game server, and
// one draw for 100 points; ScriptPopupGachaDetail shows the server's result after the player has
// opened the box. One draw is in flight at a time, and an error answer to it gives the points
// back. The main menu creates the gacha and calls Init.
#include <string>
#include <vector>

#include "net/msg_event.hpp"
#include "ui/popup_base.hpp"

class AF_SPRITE_ANI;
namespace widgets {
class UILabel;
}

class ScriptPopupGacha : public ui::FourStatePopup, public MSG_Event {
public:
    static constexpr int kDrawPoints = 100;

    struct GachaListInfo {
        std::string _ItemText;
        std::string _Percent = "0";
    };

    std::vector<GachaListInfo> infoList;
    engine::TemplateRef m_GachaDetail{"Prefabs/Ui_Popup/PopupGachaDetail"};
    engine::Ref<widgets::UILabel> m_gacha_name;
    engine::Ref<engine::SceneObject> m_percent_button, m_percent_panel;
    engine::Ref<engine::SceneObject> m_item_panel, m_item_table;
    engine::TemplateRef m_row_item{"Prefabs/Ui_Popup/Gacha_RowItem"};
    std::string m_gacha_type;
    bool m_tableRepaint = false;

    ScriptPopupGacha();

    void Init(const std::string& gacha_name, const std::string& gacha_type);
    void LoadGachaList(const std::string& gacha_type);
    void Event(MSG_TYPE type, MSG_paser* parser) override;
    void GachaParsing(MSG_paser& parser);
    engine::SceneObject* Design_Init(int number, engine::SceneObject* row, const GachaListInfo& info);
    void ShowTable();
    void OpenGacha();
    void CallBack(const std::string& result);
    bool IsDrawInFlight() const { return drawInFlight_; }

    void Start() override;
    void Update() override;

protected:
    const char* CloseLogLine() const override { return "뽑기 닫기 요청"; }
    void BackAction() override { Close(); }

private:
    bool drawInFlight_ = false;
};

class ScriptPopupGachaDetail : public engine::Component, public widgets::DelegateTarget {
public:
    enum class UI_STATE {
        CREATED = 0,
        OPEN_ANI = 1,
        SHOW_LOOP_ANI = 2,
        SHOW_END_ANI = 3,
        SHOW_RESULT = 4,
        READY_TOUCH = 5,
        CLOSE_ANI = 6,
        CLOSED = 7
    };
    static constexpr int kOpenAnimation = 40008;
    static constexpr const char* kLoopAnimation = "gacha_ani_loop";

    UI_STATE m_UI_SATATE = UI_STATE::CREATED;
    engine::Ref<AF_SPRITE_ANI> m_sprite;
    engine::Ref<engine::SceneObject> m_resultPopup;
    engine::Ref<engine::SceneObject> m_titleLabel, m_textLabel;
    engine::Ref<engine::SceneObject> m_sprite_shadow;
    engine::Ref<engine::Component> m_playTween;

    ScriptPopupGachaDetail();

    void Init(const std::string& title, const std::string& text);
    void Button_Open();
    void Close();
    void Closed();

    void Start() override;
    void Update() override;
};

namespace shop {
// The chance shown for a weight of a total: one decimal place and "%"; "0.0%" for a total of 0.
std::string ChanceText(int64_t weight, int64_t total);
void RegisterGachaTemplates();
}  // namespace shop

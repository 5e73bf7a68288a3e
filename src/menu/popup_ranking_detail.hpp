#pragma once
// ScriptPopupRanking_Detail: the reward conditions of a ranking, one row per rule with the
// condition in words and the reward item's icon, name and count. The two ranking popups open it
// with the saved payload of their last "rank_msg" reply and close themselves; it sends nothing.
// Template "Prefabs/Ui_Popup/PopupRanking_Detail". Main thread.
#include <string>

#include "menu/menu_layout.hpp"
#include "ui/popup_base.hpp"

class ScriptPopupRanking_Detail : public ui::FourStatePopup {
public:
    static constexpr const char* kTemplate = "Prefabs/Ui_Popup/PopupRanking_Detail";

    engine::Ref<engine::SceneObject> m_titleLabel, m_info_panel, m_info_table, m_row_info;
    bool m_tableinfoRepaint = false;
    menu::layout::RowBuilder m_row_builder;

    // Throws when the payload's count or a rule is malformed (the opener then drops the popup).
    void Init(const std::string& title, const std::string& info);
    void Parsing_Info(const std::string& text);

    // The condition of a rule kind in words (fixed English texts).
    static std::string ConditionText(const std::string& kind, const std::string& a);

    void Start() override;
    void Update() override;

protected:
    const char* CloseLogLine() const override { return "랭킹 닫기 요청"; }
    void BackAction() override { Close(); }
};

namespace menu {
void RegisterPopupRankingDetailTemplate();
}

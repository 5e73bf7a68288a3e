#pragma once
// ScriptPopupRanking: the earlier, single-table form of the ranking popup. One rank type with a
// title, the player's own place shown twice, a reward box with the item's icon on every row and
// the time to the reset shown once (no ticking). No screen opens it; an opener creates it from
// its template and calls Init. Template "Prefabs/Ui_Popup/PopupRanking". Main thread; a server
// event receiver.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/platform_services.hpp"
#include "engine/object.hpp"
#include "engine/task.hpp"
#include "menu/menu_layout.hpp"
#include "menu/menu_replies.hpp"
#include "net/msg_event.hpp"
#include "ui/popup_base.hpp"

class ScriptPopupRanking : public ui::FourStatePopup, public MSG_Event {
public:
    static constexpr const char* kTemplate = "Prefabs/Ui_Popup/PopupRanking";
    static constexpr int kRankCount = 100;

    engine::Ref<engine::SceneObject> m_titleLabel, m_finishDayLabel, m_item_panel, m_item_table, m_row_rank;
    engine::Ref<engine::SceneObject> m_info_full_user, m_my_rank, m_my_nick, m_my_point;
    engine::Ref<engine::SceneObject> m_my_rank_mr, m_my_nick_mr, m_my_point_mr, m_my_reward;
    std::vector<menu::reward_obj> m_listReward;
    std::string m_reward_info;
    std::string m_click_rank_type;
    int m_net_highscore = 0;
    int m_mail_startPos = 0, m_mail_length = 0;
    bool m_tableRepaint = false;
    menu::layout::RowBuilder m_row_builder;

    static inline const widgets::Color kOwnColor = widgets::Color(1, 0.92156863f, 0.015686275f, 1);
    static inline const widgets::Color kOtherColor = widgets::Color(1, 1, 1, 1);

    ScriptPopupRanking();

    void Init(const std::string& title, const std::string& type);
    void RankCall();
    void LoadRank(int startPos, int length);
    void Event(MSG_TYPE type, MSG_paser* parser) override;
    void Parsing_Reward(MSG_paser& parser);
    void Parsing_Rank(MSG_paser& parser);
    void Set_ICON(int userCount, int rank, int point, engine::SceneObject* box);
    void Show_RewardList();
    void Click_LeaderBoard();
    void CallBack(const std::string& text);
    void OnDragFinished() {}
    // The platform sign-in of the service; completeAction gets its result. Nothing here starts it.
    engine::Task ProcessStartAuth(ServiceType serviceType, std::function<void(std::shared_ptr<AuthResult>)> completeAction);

    void Start() override;
    void Update() override;

protected:
    const char* CloseLogLine() const override { return "랭킹 닫기 요청"; }
    void BackAction() override { Close(); }

private:
    void RequestRanking();
};

namespace menu {
void RegisterPopupRankingTemplate();
}

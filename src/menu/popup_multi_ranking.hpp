#pragma once
// ScriptPopupMultiRanking: the two-tab ranking popup (this week's best stage and the all-time
// best) of the main menu and of the play scene's popup host, with each place's reward, the
// countdown to the weekly reset, the reward-conditions popup, the platform leaderboard, and the
// weekly-reward mail check run on the first WEEKLY load. Offline it shows the local scores.
// Template "Prefabs/Ui_Popup/PopupMultiRanking". Main thread; a server event receiver.
#include <chrono>
#include <string>
#include <vector>

#include "engine/object.hpp"
#include "engine/task.hpp"
#include "menu/menu_layout.hpp"
#include "menu/menu_replies.hpp"
#include "net/msg_event.hpp"
#include "net/net_st.hpp"
#include "ui/popup_base.hpp"

class ScriptPopupMultiRanking : public ui::FourStatePopup, public MSG_Event {
public:
    enum class TAB_TYPE { NONE = 0, WEEKLY = 1, BEST = 2 };

    static constexpr const char* kTemplate = "Prefabs/Ui_Popup/PopupMultiRanking";
    // Mail ids whose reward has been credited, joined by ','; an id leaves the list once the
    // mail is deleted on the server.
    static constexpr const char* kCreditedKey = "RANK_REWARD_CREDITED";

    TAB_TYPE m_tab_type = TAB_TYPE::NONE;
    bool m_is_popup = false;
    engine::Ref<engine::SceneObject> PopParent;
    bool m_lastNetConnected = false;
    bool rewardChecked = false;
    engine::Ref<engine::SceneObject> m_loading;
    std::vector<menu::reward_obj> m_listReward;
    std::string m_reward_info;
    int m_net_highscore = 0, m_net_bestscore = 0;
    int m_rank_count = 100;
    int m_mail_startPos = 0, m_mail_length = 0;
    std::chrono::seconds m_leftTime{0};
    bool m_leftTimeInited = false;
    float m_leftTimeTimer = 0;
    bool m_tableRepaint = false, m_isTabTableRepaint = false;
    bool m_isTapAnimation = false;
    float m_tapAnimationTimeBase = 0, m_tapAnimationTime = 0;

    engine::Ref<engine::SceneObject> m_finishDayLabel, m_item_panel, m_item_table, m_row_rank;
    engine::Ref<engine::SceneObject> m_info_full_user, m_my_rank, m_my_nick, m_my_point, m_my_body, m_my_reward;
    engine::Ref<engine::SceneObject> m_tab_table, m_weekly_tab, m_best_tab, OnlineRoot, OfflineRoot;
    engine::Ref<engine::SceneObject> ListLine2, ListLine3, ListLine4;
    widgets::Color m_rank_emphasis = widgets::Color(0.85f, 0.35f, 0.1f, 1);
    widgets::Color m_rank_base = widgets::Color(0.35f, 0.24f, 0.17f, 1);
    int tapEnableFontSize = 54, tapDisableFontSize = 40;
    widgets::Color tapEnableColor = widgets::Color(1, 0.8117647f, 0.039215688f, 1);
    widgets::Color tapDisableColor = widgets::Color(0.627451f, 0.627451f, 0.627451f, 1);
    float tapDuration = 0.4f;
    menu::layout::RowBuilder m_row_builder;

    ScriptPopupMultiRanking();

    void Init(engine::SceneObject* popParent, bool isPopup);
    void OnWeeklyTabClicked() { SetTab(TAB_TYPE::WEEKLY); }
    void OnBestTabClicked() { SetTab(TAB_TYPE::BEST); }
    void SetTab(TAB_TYPE tabType);
    void StartLoad();
    void RankCall();
    void RankEnd();
    void LoadRank(int startPos, int length);
    void Event(MSG_TYPE type, MSG_paser* parser) override;
    void Parsing_Reward(MSG_paser& parser);
    void Parsing_Rank(MSG_paser& parser);
    void Set_ICON(int userCount, int rank, int point, engine::SceneObject* box);
    void SetPopupLine(TAB_TYPE tabType);
    void AddStar(int value);
    engine::Task RewardCheck();
    void Show_RewardList();
    void Show_LeaderBoard();
    void CallBack(const std::string& text);
    void StartTapAnimation();
    void OnDragFinished() {}

    static std::string GetTabTypeToRankType(TAB_TYPE tabType);
    // Whether the popup is in the play scene (which uploads the scores first). The main scene's
    // scene controller replaces it once it exists.
    static std::function<bool()> IsInGame;

    void Start() override;
    void Update() override;

protected:
    const char* CloseLogLine() const override { return "랭킹 닫기 요청"; }
    void BackAction() override {
        if (m_is_popup) Close();
    }

private:
    void TapAnimationStep();
    void CountdownStep();
    void ShowOffline();
    void FinishRewardCheck();
    engine::Transform* DialogParent();
    // The credited-id list of the local store.
    static std::vector<std::string> Credited();
    static void SetCredited(const std::vector<std::string>& ids);
    bool rewardCheckRunning_ = false;
};

namespace menu {
void RegisterPopupMultiRankingTemplate();
}

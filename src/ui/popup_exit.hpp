#pragma once
// ScriptPopupExit: the quit question (EXIT) or the recommended-games window (OTHERS), template
// "PopupExit". OK reports the yes code; Cancel, the close button, the backdrop and the back key
// the no code. Both modes list the maker's other games (pictures, and icons in OTHERS), scroll
// through them on their own, and offer a daily star reward for a visit to the maker's page.
#include <chrono>
#include <map>
#include <string>

#include "engine/task.hpp"
#include "net/msg_event.hpp"
#include "ui/banner_cover.hpp"
#include "ui/more_games.hpp"
#include "ui/popup_base.hpp"

class AF_SPRITE_ANI;
namespace widgets {
class UILabel;
}

class ScriptPopupExit : public ui::ListQuestionPopup, public MSG_Event {
public:
    using Clock = std::chrono::system_clock;
    enum class POPUP_TYPE { EXIT = 0, OTHERS = 1 };

    static constexpr int kVisitStars = 20;
    static constexpr double kScrollSeconds = 3.0;
    // A return from the store sooner than this after the link was touched is no visit.
    static constexpr std::chrono::seconds kVisitSeconds{5};

    std::map<std::string, std::string> m_dicProduct;
    ui::more_games::RowList m_dicRow;
    engine::Ref<engine::SceneObject> m_3_item_panel;
    engine::Ref<engine::SceneObject> m_3_item_table;
    engine::Ref<engine::SceneObject> m_3_item_rowObj;
    engine::Ref<engine::SceneObject> m_3_item_scroll;
    ui::more_games::RowList m_3_dicRow;
    bool m_tableRepaint = false;
    POPUP_TYPE m_popup_type = POPUP_TYPE::EXIT;
    engine::TaskId m_co_Wheel = 0;
    Clock::time_point m_clickTime;
    Clock::time_point m_reloadTime;
    engine::Ref<AF_SPRITE_ANI> m_other_star;
    engine::Ref<widgets::UILabel> m_other_time;
    int m_addGem = kVisitStars;

    ScriptPopupExit();

    void init_yes_no(engine::Component* _sender, const std::string& _Yes_method, const std::string& _Yes_return,
                     const std::string& _No_method, const std::string& _No_return, const std::string& _title,
                     const std::string& _text, POPUP_TYPE _view_type);

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    void Click_URL(engine::SceneObject* row);
    void Click_OUR_COMPANY(engine::SceneObject* row);
    void Press_URL();
    void CallBack(const std::string& result);
    void Event(MSG_TYPE, MSG_paser*) override {}

    // Set when the list refresh has built its last row.
    bool listDone() const { return listDone_; }

protected:
    const char* CloseLogLine() const override { return "종료팝업 닫기 요청"; }
    // Presses the close button, which may be invisible but is still there.
    void BackAction() override { Click(m_BtnClose.get()); }

private:
    engine::Task Check_List();
    engine::Task Scroll_List();
    void HookRow(engine::SceneObject* row, bool clickable);
    void ShowClose(bool show);
    ui::BannerCover banner_;
    bool listDone_ = false;
    bool scrollStopped_ = false;

public:
    // The row the auto-scroll centred last.
    std::string m_centredRow;
};

namespace ui {
void RegisterPopupExitTemplate();
}

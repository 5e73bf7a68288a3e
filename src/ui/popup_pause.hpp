#pragma once
// ScriptPopupPause: the pause question, templates "PopupPause" and "PopupPause_hasMain". OK
// reports the yes code; Cancel, the close button, the backdrop and the back key the no code.
// It lists the maker's other games and, in EXIT mode, scrolls through them in game time, so the
// list stands still while the game's time scale is 0.
#include <map>
#include <string>

#include "engine/task.hpp"
#include "net/msg_event.hpp"
#include "ui/more_games.hpp"
#include "ui/popup_base.hpp"

class ScriptPopupPause : public ui::ListQuestionPopup, public MSG_Event {
public:
    enum class POPUP_TYPE { EXIT = 0, OTHERS = 1 };

    static constexpr double kScrollSeconds = 3.0;

    ui::more_games::RowList m_dicRow;
    std::map<std::string, std::string> m_dicProduct;
    bool m_tableRepaint = false;
    POPUP_TYPE m_popup_type = POPUP_TYPE::EXIT;
    engine::TaskId m_co_Wheel = 0;
    // The row the auto-scroll centred last.
    std::string m_centredRow;

    static constexpr int kOthersExtraHeight = 400;

    void init_yes_no(engine::Component* _sender, const std::string& _Yes_method, const std::string& _Yes_return,
                     const std::string& _No_method, const std::string& _No_return, const std::string& _title,
                     const std::string& _text, POPUP_TYPE _view_type);

    void Start() override;
    void Update() override;
    void Click_URL(engine::SceneObject* row);
    void Press_URL();
    void Event(MSG_TYPE, MSG_paser*) override {}
    bool listDone() const { return listDone_; }

protected:
    const char* CloseLogLine() const override { return "일시정지팝업 닫기 요청"; }
    // OTHERS hides Cancel, and a hidden button refuses clicks: the close button reports the
    // same code there.
    void BackAction() override {
        Click(m_popup_type == POPUP_TYPE::OTHERS ? m_BtnClose.get() : m_BtnCancel.get());
    }

private:
    engine::Task Check_List();
    engine::Task Scroll_List();
    void HookRow(engine::SceneObject* row);
    bool listDone_ = false;
    bool scrollStopped_ = false;
};

namespace ui {
void RegisterPopupPauseTemplates();
}

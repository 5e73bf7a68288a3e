#pragma once
// ScriptPopupAttendance: the daily attendance calendar (template "PopupAttendance"), opened
// once a local day by the main menu. It asks the server for the reward table (public value
// "login_goods") and the attendance count (private value "login_reward"), ticks the days
// attended, stamps today and, the first time a count is seen, tells today's reward in stars.
// The server grants the reward; the popup only shows it. Main thread only.
#include <optional>
#include <string>
#include <vector>

#include "net/msg_event.hpp"
#include "ui/popup_base.hpp"
#include "widgets/events.hpp"

class MSG_paser;

class ScriptPopupAttendance : public ui::FourStatePopup, public MSG_Event {
public:
    // The specified states; OPEN_ANI and CALL_REWARD are never entered, so the four of the base
    // stand for CREATED, READY_TOUCH, CLOSE_ANI and CLOSED.
    enum class STATE { CREATED = 0, OPEN_ANI = 1, READY_TOUCH = 2, CALL_REWARD = 3, CLOSE_ANI = 4, CLOSED = 5 };
    STATE State() const;

    engine::Ref<engine::SceneObject> m_panel;
    engine::Ref<engine::SceneObject> m_check;  // carries AF_SPRITE_ANI
    engine::Ref<engine::SceneObject> m_day_zero_name;
    std::string m_Callback_return;
    widgets::EventDelegate m_Callback_Btn;
    // The reward amount of day d at index d (0 where the table has no entry for that day).
    std::vector<int> _rewardList;

    static constexpr int kCheckLoopAnimation = 40003;

    ScriptPopupAttendance();

    void Init_Callback(engine::Component* sender, const std::string& methodName, const std::string& code);
    void Event(MSG_TYPE type, MSG_paser* parser) override;
    void Parse(MSG_paser& parser);

    int _lastReceivedLoginCombo() const;
    void Set_lastReceivedLoginCombo(int value);

    void Start() override;
    void Update() override;

protected:
    const char* CloseLogLine() const override { return "출석보상 닫기 요청"; }
    void BackAction() override { CloseWithResult(); }

private:
    void CloseWithResult();
    void ShowCount(int count);
    std::string SlotPrefix() const;
    engine::SceneObject* Slot(int day) const;
    int LastSlot() const;
};

// The amount of an attendance reward "key:amount" (the key is not used); none when the piece
// after ':' is not a whole number. A reader of the reward item text of its own, kept apart
// from the mailbox's until the two are merged.
std::optional<int> AttendanceRewardAmount(const std::string& reward);

namespace menu {
void RegisterPopupAttendanceTemplate();
}

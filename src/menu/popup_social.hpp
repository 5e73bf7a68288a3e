#pragma once
// ScriptPopupSocial: two buttons that open the game service's own achievement and leaderboard
// views (template "PopupSocial"); each signs in again first when the sign-in was lost. It talks
// to no game server. Main thread only; the sign-in runs as a task of the popup.
#include <functional>
#include <memory>
#include <string>

#include "app/platform_services.hpp"
#include "engine/task.hpp"
#include "net/msg_event.hpp"
#include "ui/popup_base.hpp"

class ScriptPopupSocial : public ui::FourStatePopup, public MSG_Event {
public:
    static constexpr const char* kLeaderboardId = "LeaderboardId";

    ScriptPopupSocial();

    void Show_Achievement();
    void Show_Leaderboard();
    engine::Task ProcessStartAuth(ServiceType serviceType, std::function<void(AuthResult)> completeAction);
    void CallBack(const std::string& code);
    void Event(MSG_TYPE, MSG_paser*) override {}

protected:
    const char* CloseLogLine() const override { return "옵션 닫기 요청"; }
    void BackAction() override { Close(); }

private:
    void ShowAfterSignIn(const std::string& log, std::function<void()> show);
};

namespace menu {
void RegisterPopupSocialTemplate();
}

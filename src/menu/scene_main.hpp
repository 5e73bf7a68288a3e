#pragma once
// SceneMain: the controller of the main menu in "MainScene". Each time the menu is entered it
// runs its start-up chain (terms, notice, social or guest sign-in, link, other games,
// attendance, player values) as a state machine stepped once per frame, with the server checks
// as resumable tasks; then its buttons work. It also handles the menu's popup results and the
// server's replies and pushes.
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "app/platform_services.hpp"
#include "app/settings.hpp"
#include "app/singleton.hpp"
#include "engine/object.hpp"
#include "engine/task.hpp"
#include "engine/world.hpp"
#include "net/msg_event.hpp"
#include "widgets/events.hpp"

class AF_SPRITE_ANI;
namespace widgets {
class UILabel;
class UITexture;
}  // namespace widgets

class SceneMain : public Singleton<SceneMain>, public widgets::DelegateTarget, public MSG_Event {
public:
    enum class UI_STATE : int {
        CREATED = 0, CHECK_POLICY = 1, CHECK_NOTICE = 2, CHECK_LOGIN_SOCIAL = 3, CHECK_JOIN = 4, CHECK_LOGIN = 5,
        CHECK_SOCIAL = 6, CHECK_OTHRTGAME = 7, CHECK_ATTENDANCE = 8, GET_DATA = 9, WAIT_BUTTON = 10, READY_TOUCH = 11
    };
    enum class TYPE_MEDIA : int { NONE = 0, FACEBOOK = 1, YOUTUBE = 2 };

    UI_STATE m_UI_SATATE = UI_STATE::CREATED;
    TYPE_MEDIA m_MEDIA = TYPE_MEDIA::NONE;
    engine::Ref<engine::SceneObject> m_PopupParent;
    engine::TemplateRef m_PopupAttendance{"Prefabs/Ui_Popup/PopupAttendance"};
    engine::TemplateRef m_PopupInven{"Prefabs/Ui_Popup/PopupInven"};
    engine::TemplateRef m_PopupShop{"Prefabs/Ui_Popup/PopupShopLite"};
    engine::TemplateRef m_PopupCoupon{"Prefabs/Ui_Popup/PopupCoupon"};
    engine::TemplateRef m_PopupGacha{"Prefabs/Ui_Popup/PopupGacha"};
    engine::TemplateRef m_PopupRanking{"Prefabs/Ui_Popup/PopupMultiRanking"};
    engine::TemplateRef m_PopupLeaveAccount{"Prefabs/Ui_Popup/PopupLeaveAccount"};
    engine::TemplateRef m_PopupMail{"Prefabs/Ui_Popup/PopupMail"};
    engine::TemplateRef m_PopupBigBanner{"Prefabs/Ui_Popup/PopupBannerBig"};
    engine::TemplateRef m_PopupOption{"Prefabs/Ui_Popup/PopupOption"};
    engine::TemplateRef m_PopupPolicy{"Prefabs/Ui_Popup/PopupPolicy"};
    engine::TemplateRef m_PopupTutorial{"Prefabs/Ui_Popup/PopupTutorial"};
    engine::TemplateRef m_PopupFiveStar{"Prefabs/Ui_Popup/PopupFiveStar"};
    engine::TemplateRef m_PopupSocial{"Prefabs/Ui_Popup/PopupSocial"};
    engine::TemplateRef m_PopupBallShop{"Prefabs/Ui_Popup/PopupBallShop"};
    engine::Ref<engine::SceneObject> m_top_message;
    engine::Ref<widgets::UILabel> m_nickname;
    engine::Ref<widgets::UILabel> m_stage_now;
    engine::Ref<engine::SceneObject> m_Gem;
    engine::Ref<engine::SceneObject> m_Media_FB, m_Media_YT;
    engine::Ref<AF_SPRITE_ANI> m_RewardBox_Time, m_RewardBox_Per;
    bool m_lastConnectState = false;
    bool m_PopupOpened = false;
    int m_rank = -1;
    engine::Ref<widgets::UITexture> m_equipBall;
    int ss = 1;

    SceneMain();

    // Called by the scene controller each time it shows the menu again.
    void SceneInit();
    void SetState(UI_STATE s);
    engine::SceneObject* Make_Popup(const engine::TemplateRef& popup, bool isMust);
    void CallBack(const std::string& code);
    void Event(MSG_TYPE type, MSG_paser* msg) override;

    // Buttons.
    void Show_Mail();
    void Show_Inven();
    void Show_Coupon();
    void Show_Option();
    void Show_Shop();
    void Show_BallShop();
    void Show_Ranking();
    void Show_Gacha_Per();
    void Show_Gacha_Time();
    void Show_Social();
    void Show_Message();
    void Show_SandMail();
    void Show_LeaveAccount();
    void Show_Tutorial();
    void Click_Media();
    void Show_Test();
    void Show_Test_OffLine_SET();
    void Show_BigBanner_reset();
    void PushReward();

    // The next push-visit slot after now (Wednesday or Saturday, 12:30 local), as local time.
    static std::tm NextPushSlot(const std::tm& now);
    // Nickname rule of the change: the refusal message, or empty when the name may be sent.
    static std::string NickRefusal(const std::string& nick);
    // The start-up pass: a task's completion counts only in the pass that started it.
    int Pass() const { return pass_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Show_Policy();
    void Show_BigBanner();
    void Show_Othergame();
    void Show_Othergame_Must();
    void Show_Attendence();
    void Show_OffLine_GET(std::function<void()> callback);
    void Show_FiveStar();
    engine::Task Check_Login_Social(int pass);
    void Check_Login(int pass);
    engine::Task Check_Social(int pass);
    engine::Task ProcessStartAuth(ServiceType serviceType, std::function<void(AuthResult)> completeAction);
    engine::Task Call_NickChange(std::string nick);
    engine::Task Dec_Heart2_AD(engine::Ref<engine::SceneObject> loading);
    engine::Task RewardVideo(engine::Ref<engine::SceneObject> loading);
    // A completion of a start-up task: only in its own pass and before GET_DATA.
    void SetStateFrom(int pass, UI_STATE s);
    // A start-up popup: its template and hook, or a logged pass when the screen is not built.
    engine::SceneObject* OpenStep(const engine::TemplateRef& popup, const std::string& code, bool& missing);
    engine::SceneObject* OpenButton(const engine::TemplateRef& popup, bool isMust);
    bool IsAuthSafe(ServiceType type);
    engine::Transform* Parent() const;
    static std::string TodayText();
    void OpenMediaLink(std::string BuildSettings::*link);
    // The equipped ball's picture, refreshed when the ball shop (or the player values) change it.
    void ShowEquipBall();

    int pass_ = 0;
    int shownBall_ = -1;
    bool loginOk_ = false, uploadDone_ = false;
};


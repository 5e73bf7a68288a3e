/*
 * Opens the platform's achievement or leaderboard view, signing in first when needed. A tap
 * reaches one of the registered methods, which hands its view to ShowAfterSignIn; that runs it at
 * once or from the callback of a ProcessStartAuth task. A failed sign-in ends in CallBack, which
 * shows the failure dialog. The builder at the end makes the two buttons and binds them by the
 * names registered in the constructor.
 */
#include "menu/popup_social.hpp"

#include "app/g.hpp"
#include "app/platform_manager.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "menu/community_layout.hpp"
#include "services/game_service.hpp"
#include "ui/popup_layout.hpp"
#include "ui/stm.hpp"
#include "widgets/play_tween.hpp"

using engine::SceneObject;
using namespace widgets;

namespace {
constexpr const char* kFailed = "ok_소셜_연동실패";

const char* Name(ServiceType t) {
    switch (t) {
        case ServiceType::None: return "None";
        case ServiceType::Facebook: return "Facebook";
        case ServiceType::Google: return "Google";
        case ServiceType::GameCenter: return "GameCenter";
    }
    return "None";
}
}  // namespace

ScriptPopupSocial::ScriptPopupSocial() {
    // These names are the strings BuildSocial passes to Bind, so both sides must change together.
    RegisterMethod("Show_Achievement", [this](const std::vector<std::string>&) { Show_Achievement(); });
    RegisterMethod("Show_Leaderboard", [this](const std::vector<std::string>&) { Show_Leaderboard(); });
    RegisterMethod("CallBack", [this](const std::vector<std::string>& p) { CallBack(p.empty() ? "" : p[0]); });
}

void ScriptPopupSocial::ShowAfterSignIn(const std::string& log, std::function<void()> show) {
    engine::Log::Info(log);
    PlatformManager& platform = G::Platform();
    const ServiceType type = platform.GameType();
    if (platform.IsAuth(type)) return show();
    // The task can outlive this call, so the callback holds copies of type and show.
    StartTask(ProcessStartAuth(type, [type, show](AuthResult r) {
        engine::Log::Info(std::string(Name(type)) + " 로그인:" + (r.IsSuccess ? "True" : "False"));
        if (r.IsSuccess) show();
    }));
}

void ScriptPopupSocial::Show_Achievement() {
    ShowAfterSignIn("업적창 호출", [] {
        if (GameSupportBase* game = G::Platform().Game()) game->ShowAchievementsUi(nullptr);
    });
}

void ScriptPopupSocial::Show_Leaderboard() {
    ShowAfterSignIn("리더보드창 호출", [] {
        if (GameSupportBase* game = G::Platform().Game()) game->ShowLeaderboardUi(kLeaderboardId);
    });
}

engine::Task ScriptPopupSocial::ProcessStartAuth(ServiceType serviceType,
                                                 std::function<void(AuthResult)> completeAction) {
    // Shared, because ProcessAuth fills the result while this task is suspended; it is read only
    // after the await.
    auto result = std::make_shared<AuthResult>();
    co_await G::Platform().ProcessAuth(serviceType, result);
    if (completeAction) completeAction(*result);
    // The callback has already run by now, for success and failure alike; the dialog comes on top
    // for a failure.
    if (!result->IsSuccess) CallBack(kFailed);
}

void ScriptPopupSocial::CallBack(const std::string& code) {
    engine::Log::Info("CallBack: " + code);
    // Only the part before the first '|' counts: the failure code followed by "|7" still matches,
    // and without a '|' the whole code is compared. Other codes are just logged.
    if (code.substr(0, code.find('|')) != kFailed) return;
    STM::I().PopupOk(this, &object().transform(), "연결 실패", "소셜 연동에 실패했습니다.", "", "");
}

namespace menu {

namespace {

namespace ul = ui::layout;
constexpr int kWidth = 560, kHeight = 420;

SceneObject* BuildSocial(SceneObject* parent) {
    UIPlayTween* player = nullptr;
    SceneObject* root = ul::Root("PopupSocial", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupSocial>();
    SceneObject* body = layout::TitledBody(root, player, popup, "게임 서비스", kWidth, kHeight);
    SceneObject* achievements = ul::Button(body, "BtnAchievement", "button_green", "업적", {0, 40}, 360, 88, popup);
    ul::Bind(achievements, popup, "Show_Achievement");
    SceneObject* leaderboard = ul::Button(body, "BtnLeaderboard", "button_blue", "리더보드", {0, -80}, 360, 88, popup);
    ul::Bind(leaderboard, popup, "Show_Leaderboard");
    return root;
}

}  // namespace

void RegisterPopupSocialTemplate() { engine::Templates::Register("Prefabs/Ui_Popup/PopupSocial", BuildSocial); }

}  // namespace menu

/*
 * Passes ad requests to the ad objects reached through G::Ads() and opens the quit and pause
 * popups through STM. The ad requests run as tasks started here, while popup answers come back as
 * text to CallBack, which the constructor registers by name. AdShow and exitPopup are the state
 * carried between calls.
 */
#include "services/ad_manager.hpp"

#include "app/g.hpp"
#include "engine/log.hpp"
#include "net/net_st.hpp"
#include "services/ad_guards.hpp"
#include "services/ads_manager.hpp"
#include "ui/stm.hpp"

namespace {
constexpr const char* kTitle = "게임 종료";
constexpr const char* kText = "게임을 종료 하시겠습니까?";
}  // namespace

ADManager::ADManager() {
    // The popups are given this name as a string, so renaming it here means changing ExitPopup and
    // PausePopup too. An answer without parameters arrives as empty text and matches no branch.
    RegisterMethod("CallBack", [this](const std::vector<std::string>& p) { CallBack(p.empty() ? "" : p[0]); });
}

void ADManager::IntersitialAd(const std::string& adname) {
    if (!ad_guards::IsPhone()) return;
    AdShow = true;
    StartTask(G::Ads().InterstitialAd()->ProcessShow("전면광고 " + adname, nullptr));
}

void ADManager::RewardVideoAd(engine::Transform* PopPa, VideoCallback SuccessCallback, VideoCallback FasleCallback,
                              const std::string& adname) {
    AdShow = true;
    if (ad_guards::IsEditor()) {
        SuccessCallback();
        return;
    }
    // Both are tested again when the result comes, as either may have been destroyed during the
    // video. A null PopPa leaves asker empty, and then neither callback runs.
    engine::Ref<engine::SceneObject> asker = PopPa ? &PopPa->object() : nullptr;
    engine::Ref<engine::SceneObject> overlay = STM::I().PopupLoading(PopPa);
    auto action = [asker, overlay, SuccessCallback, FasleCallback](RewardAdResult result) {
        if (overlay) engine::SceneObject::Destroy(overlay.get());
        if (!asker) {
            engine::Log::Info("ADManager: the screen that asked for the video is gone");
            return;
        }
        if (result.IsSuccess) SuccessCallback();
        else FasleCallback();
    };
    StartTask(G::Ads().RewardAd()->ProcessShow(action, "리워드 동영상 광고 " + adname));
}

void ADManager::ExitPopup(engine::Transform* parent) {
    engine::SceneObject* popup = STM::I().PopupExit(this, parent, kTitle, kText, "CallBack", "ok_게임종료", "CallBack",
                                                   "ok_게임종료취소", ScriptPopupExit::POPUP_TYPE::EXIT);
    if (popup) popup->SetLayer(engine::Layers::NameToLayer("UI"));
}

void ADManager::PausePopup(engine::Transform* parent, engine::Transform* parentparent) {
    // Kept for CallBack, which hides this object on the pause popup's cancel answer.
    exitPopup = parent ? &parent->object() : nullptr;
    STM::I().PopupPause(this, parentparent, kTitle, kText, "CallBack", "ok_홈으로", "CallBack", "ok_일시정지취소",
                        ScriptPopupPause::POPUP_TYPE::EXIT);
}

void ADManager::CallBack(const std::string& type) {
    engine::Log::Info("CallBack: " + type);
    // Keeps the part before the first bar: "ok_홈으로|1" gives "ok_홈으로", and text without a bar stays
    // whole, since find then returns npos.
    const std::string code = type.substr(0, type.find('|'));
    if (code == "ok_홈으로") {
        // The switch to the main menu belongs to the main scene's controller, not built yet.
        engine::Log::Info("ADManager: no main scene to switch to");
    } else if (code == "ok_게임종료") {
        Net_ST::I().Exit();
        engine::Application::Quit();
    } else if (code == "ok_일시정지취소") {
        if (exitPopup) exitPopup->SetActive(false);
    }
}

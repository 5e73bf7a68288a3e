#pragma once
// MainSceneManager: a simpler menu controller that works wherever it is placed: it shows the star
// count, opens a shop popup, goes back to the menu on "ok_메인화면" and shows one interstitial
// when the application is paused.
#include <functional>
#include <string>

#include "engine/object.hpp"
#include "engine/task.hpp"
#include "engine/world.hpp"
#include "widgets/events.hpp"

class BaseInterstitialAd;
namespace widgets {
class UILabel;
}

class MainSceneManager : public engine::Component, public widgets::DelegateTarget {
public:
    engine::Ref<engine::SceneObject> m_SelectPanel, m_DailyQuestPanel, m_RankingPanel;
    engine::Ref<engine::SceneObject> m_PopupParent;
    engine::TemplateRef m_ShopPopupPrefab{"Prefabs/Ui_Popup/PopupShopLite"};
    engine::Ref<widgets::UILabel> m_starCountText;
    engine::Ref<engine::SceneObject> m_ClearCountObj, m_StarCounter;
    bool blockButton = false;
    engine::TaskId m_pauseAdShowCoroutine = 0;
    // The interstitial it shows: the ad hub's (tests give their own).
    std::function<BaseInterstitialAd*()> m_interstitial;

    MainSceneManager();

    void SceneInit();
    void InitScreen(std::function<void()> initCallback) {}
    void Update() override;
    void CallBack(const std::string& code);
    void GotoMainPage() { blockButton = true; }
    void OpenShopPopup();
    engine::SceneObject* Make_Popup(const engine::TemplateRef& popup);
    void OnAppPause();
    void OnApplicationPause(bool paused) override {
        if (paused) OnAppPause();
    }

private:
    engine::Task ShowAd();
};

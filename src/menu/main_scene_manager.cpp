/*
 * Drives a small menu: Update copies the gem balance from Net_ST into the star label, and popup
 * answers arrive as strings through the "CallBack" method registered in the constructor.
 * m_PopupParent is the shared anchor: popups are created under it and scene transitions receive
 * its transform, or null when it is unset. A pause starts ShowAd as a task, whose id is held in
 * m_pauseAdShowCoroutine, with 0 for none.
 */
#include "menu/main_scene_manager.hpp"

#include "app/g.hpp"
#include "engine/log.hpp"
#include "net/net_st.hpp"
#include "services/ads_manager.hpp"
#include "services/base_interstitial_ad.hpp"
#include "ui/scene_controller.hpp"
#include "ui/stm.hpp"
#include "widgets/label.hpp"

MainSceneManager::MainSceneManager() {
    RegisterMethod("CallBack", [this](const std::vector<std::string>& p) { CallBack(p.empty() ? "" : p[0]); });
}

void MainSceneManager::SceneInit() {
    STM::I().PopupEyecatch(m_PopupParent ? &m_PopupParent->transform() : nullptr, false, nullptr);
}

void MainSceneManager::Update() {
    if (!m_starCountText) return;
    const std::string stars = std::to_string(int(Net_ST::I().INVEN_GEM));
    if (m_starCountText->text() != stars) m_starCountText->SetText(stars);
}

void MainSceneManager::CallBack(const std::string& code) {
    engine::Log::Info("CallBack: " + code);
    // Only the part before the first '|' counts, so "ok_메인화면|1" matches too; with no bar, find
    // gives npos and substr keeps the whole string.
    if (code.substr(0, code.find('|')) != "ok_메인화면") return;
    if (SceneController* c = SceneController::GetInstance())
        c->SwitchSceneWithEyeCatch(m_PopupParent ? &m_PopupParent->transform() : nullptr,
                                   SceneController::SceneList::MainMenu, nullptr);
}

void MainSceneManager::OpenShopPopup() { Make_Popup(m_ShopPopupPrefab); }

engine::SceneObject* MainSceneManager::Make_Popup(const engine::TemplateRef& popup) {
    engine::SceneObject* o = popup.Instantiate(m_PopupParent.get());
    if (!o) return nullptr;
    o->SetActive(true);
    if (m_PopupParent) o->transform().SetLocalScale(m_PopupParent->transform().localScale());
    return o;
}

void MainSceneManager::OnAppPause() {
    // A pause that comes while an ad task still runs starts no second one.
    if (m_pauseAdShowCoroutine != 0 && IsTaskRunning(m_pauseAdShowCoroutine)) return;
    m_pauseAdShowCoroutine = StartTask(ShowAd());
    // A task that ended in its first step is not running any more.
    if (!IsTaskRunning(m_pauseAdShowCoroutine)) m_pauseAdShowCoroutine = 0;
}

engine::Task MainSceneManager::ShowAd() {
    BaseInterstitialAd* ad = nullptr;
    // A throwing ad source only leaves ad null, so the task still reaches its end and resets the
    // id.
    try {
        ad = m_interstitial ? m_interstitial() : G::Ads().InterstitialAd();
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("ShowAd: ") + e.what());
    }
    if (ad) {
        const engine::TaskId id = StartTask(ad->ProcessShow("전면광고", nullptr));
        co_await engine::WaitTask(id);
    }
    engine::Log::Info("광고Showed");
    m_pauseAdShowCoroutine = 0;
}

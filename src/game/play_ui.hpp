#pragma once
// The play screen's UI: the continue offer and the game over, the popup host that takes every
// play dialog's result, the HUD buttons and the pause, and the booster and upgrade panels.
#include <string>
#include <vector>

#include "engine/object.hpp"
#include "engine/task.hpp"
#include "net/msg_event.hpp"
#include "widgets/events.hpp"
#include "widgets/label.hpp"
#include "widgets/sprite.hpp"

class ContinueUI;
class PauseUI;

namespace play {
// A continue costs half the stage, a half going to the even number.
int ContinueCost(int stage);
// Decimal digits of a positive number; 0 for 0 or less.
int Digits(int value);
// The hint of the nickname dialog when the name cannot be sent, or empty when it can.
std::string NickRefusal(const std::string& nick);
}  // namespace play

class PopupParent : public engine::Component, public widgets::DelegateTarget, public MSG_Event {
public:
    engine::Ref<PauseUI> pausePopup;
    engine::Ref<engine::SceneObject> m_StarLabel;
    engine::Ref<ContinueUI> conPopup;

    PopupParent();
    static PopupParent* Find();

    void Start() override;
    void Update() override;

    void RankingPopup();
    void ExitPopup();
    void PausePopup();
    void PausePopupHasMain();
    void PausePopupOk();
    bool PoorPopup();
    // ownsPopup: the caller put the play state to POPUP for the shop, and it goes back to WAIT
    // when the shop is gone.
    void ShopLitePopup(bool ownsPopup = false);
    void CallBack(const std::string& result);
    engine::Task Call_NickChange(std::string nick);
    void SaveOffNick(const std::string& nick);
    void Event(MSG_TYPE, MSG_paser*) override {}

    // The shop this host opened, while it is up.
    engine::SceneObject* openShop() const { return shop_.get(); }

private:
    void NickDialog(const std::string& result, const std::string& hint);
    void ShopClosed();
    engine::Ref<engine::SceneObject> shop_;
    bool shopOpen_ = false;
    bool shopOwnsPopup_ = false;
};

class ContinueUI : public engine::Component {
public:
    float retryTime = 10.9f;
    engine::Ref<widgets::UILabel> retryLabel;
    int nowCount = -1;
    engine::Ref<engine::SceneObject> gameOverUI;
    engine::Ref<engine::SceneObject> starButton;
    engine::Ref<engine::SceneObject> watchButton;
    engine::Ref<widgets::UILabel> starPrice;
    engine::Ref<widgets::UILabel> titleLabel;
    engine::Ref<PopupParent> PopPa;
    bool pause = false;
    bool gameExitPause = false;
    bool poorPause = false;
    bool resetStage = false;

    void OnEnable() override;
    void Update() override;
    void StarReattack();
    void ReAttack();
    void CountFast() { retryTime -= 1; }
    void VideoSuccess();
    void VideoFalse() { pause = false; }

private:
    void EndOffer();
};

class GameOverUI : public engine::Component {
public:
    engine::Ref<widgets::UILabel> finalScore;
    engine::Ref<PopupParent> PopPa;
    bool gameExitPause = true;
    int m_net_highscore = 0;

    void OnEnable() override;
    void Update() override;
    void RankCall();
    void GoToHome();
    void ResetGame();

private:
    void OfflineWeekBest();
};

class PauseUI : public engine::Component, public widgets::DelegateTarget {
public:
    int saveState = 0;
    engine::Ref<PopupParent> popPa;
    bool sceneMoved = false;

    PauseUI();
    void OnEnable() override;
    void OnDisable() override;
    void CallBack(const std::string& result);
    void GoHome() {}
};

class PauseButton : public engine::Component {
public:
    engine::Ref<engine::SceneObject> Popup;
    engine::Ref<PauseUI> UImama;
    bool losing = false;
    float losingTimer = 0;

    void DoYourJob();
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
};

class ReturnButton : public engine::Component {
public:
    float buttonTerm = 0;
    void DoYourJob();
    void Update() override;
};

class StarUI : public engine::Component {
public:
    engine::Ref<widgets::UILabel> starText;
    engine::Ref<PopupParent> PopPa;
    void Start() override { Refresh(); }
    void Update() override { Refresh(); }
    void OpenShop();

private:
    void Refresh();
};

class ButtonUI : public engine::Component {
public:
    engine::Ref<widgets::UISprite> ItemButton, UpgradeButton, ReturnButton, FastButton;
    int pastState = -10;
    widgets::Color grayColor{1, 1, 1, 0.5f};
    void Update() override;
    void ButtonSetActive(widgets::UISprite* sprite, bool active);
};

class FastButton : public engine::Component {
public:
    engine::Ref<widgets::UISprite> childIcon;
    std::vector<std::string> icons;
    int nowToggle = 1;
    void Update() override;
    void DoYourJob();

private:
    void ShowIcon(int speed);
};

class PopupButton : public engine::Component {
public:
    engine::Ref<engine::SceneObject> Popup;
    void DoYourJob();
};

class PopupClose : public engine::Component {
public:
    engine::Ref<engine::SceneObject> target;
    void DoYourJob();
    void Update() override;
};

class UpgradeSubUI : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> Infos;
    int nowStep = 0;
    void OnEnable() override;
    void Update() override;
    void Close();
    void ClickOneTime();
    void ClickLeft();
    void ClickRight();
    void Click(int page);

private:
    void ShowStep();
};

class ItemUseUI : public engine::Component {
public:
    engine::Ref<widgets::UILabel> nowStar;
    std::vector<engine::Ref<widgets::UILabel>> Prices;
    engine::Ref<PopupParent> PopPa;
    engine::Ref<engine::SceneObject> ItemInfo;
    void OnEnable() override { UIRefresh(); }
    void OnDisable() override;
    void Update() override;
    void UIRefresh();
    void InfoClick();
};

class ItemSlot : public engine::Component {
public:
    int kind = 0;
    engine::Ref<PopupClose> close;
    engine::Ref<ItemUseUI> UImama;
    void DoYourJob();
};

class UpgradeUI : public engine::Component {
public:
    engine::Ref<widgets::UILabel> nowStar;
    std::vector<engine::Ref<widgets::UILabel>> Prices;
    std::vector<engine::Ref<widgets::UILabel>> Levels;
    engine::Ref<PopupParent> PopPa;
    engine::Ref<engine::SceneObject> UpgradeInfo;
    int upgradeStar = 0;
    int originStar = 0;
    // A level was bought since the panel opened: only then the close stores the levels.
    bool bought = false;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void UIRefresh();
    static void SetLevelUI(widgets::UILabel* label, int value, int limit);
    void InfoClick();
    void Show_Restore();
};

class UpgradeSlot : public engine::Component {
public:
    int kind = 0;
    engine::Ref<PopupClose> close;
    engine::Ref<UpgradeUI> UImama;
    void DoYourJob();
};

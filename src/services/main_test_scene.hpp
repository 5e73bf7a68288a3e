#pragma once
// MainTestScene: the developer's panel of the scene "MainTestScene" (Test builds only), one
// labelled button per platform service in a scroll view: sign-ins and profiles, achievements and
// the leaderboard, every ad kind and the four stored ad switches, purchases, content files,
// sharing, mail, the install referrer and local notifications. Each result shows in the native
// one-button dialog or a toast. The scene is built in code here; its tasks run on this component
// and stop when the scene is left. Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/platform_services.hpp"
#include "app/social_info_panel.hpp"
#include "engine/object.hpp"
#include "widgets/button.hpp"
#include "widgets/input.hpp"
#include "widgets/label.hpp"

class FbNativeAdBannerWidget;
class FbNativeAdCoverWidget;
class AdmobNativeAdTargetWidget;
class AdmobNativeAdObject;
struct OnClickAd;

class MainTestScene : public engine::Component {
public:
    static constexpr const char* kSceneName = "MainTestScene";
    // The test achievements by the number typed into AchievementInput.
    static constexpr const char* kAchievementKeys[] = {"achievementtest_hide_step10000", "achievementtest_show_step10000",
                                                       "achievementtest_hide", "achievementtest_show"};
    static constexpr const char* kConsumableTest = "InAppProductConsumableTest";
    static constexpr const char* kNonConsumableTest = "InAppProductNonConsumableTest";

    // Set by the scene's builder (the editor's values).
    engine::Ref<FbNativeAdBannerWidget> FbNativeAdBanner;
    engine::Ref<FbNativeAdCoverWidget> FbNativeAdCover;
    engine::Ref<::SocialInfoPanel> SocialInfoPanel;
    engine::Ref<::AdmobNativeAdTargetWidget> AdmobNativeAdTargetWidget;
    engine::Ref<widgets::UILabel> FacebookLoginButtonLabel, GoogleLoginButtonLabel, GameCenterLoginButtonLabel;
    engine::Ref<widgets::UIButton> GoogleLoginButton, GameCenterLoginButton;
    engine::Ref<widgets::UIInput> AchievementInput;
    engine::Ref<widgets::UILabel> BannerAdEnableLabel, InterstitialAdEnableLabel, AdmobNativeAdEnableLabel,
        FacebookNativeAdEnableLabel;
    // Where "VersionTable.csv" is downloaded from (ends with '/').
    std::string TestDataServerUrl = "http://127.0.0.1:8765/testdata/";
    // A sibling game of the maker, for the launch and installed checks.
    std::string SiblingPackageId = "com.tarkel.starpinball";
    std::string SiblingName = "스타 핀볼";

    std::vector<std::string> _localNotifications;
    engine::Ref<AdmobNativeAdObject> _admobNativeAdObject;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnClickAd(const ::OnClickAd& e);

    // The buttons' handlers, in the order of the scene's groups.
    void OnFacebookLoginButtonClicked();
    void OnGoogleLoginButtonClicked();
    void OnGameCenterLoginButtonClicked();
    void OnShowFacebookInfoButtonClicked();
    void OnShowGoogleInfoButtonClicked();
    void OnShowGameCenterInfoButtonClicked();
    void OnHideSocialInfoButtonClicked();
    void OnFacebookInviteButtonClicked();
    void OnShowAchievementButtonClicked();
    void OnShowLeaderBoardButtonClicked();
    void OnTestLeaderBoardScoreButtonClicked();
    void OnAchievementSetButtonClicked();
    void OnAchievementCompleteButtonClicked();
    void OnAchievementNotImplementedButtonClicked();
    void OnInterstitialAdButtonClicked();
    void OnRewardVideoAdButtonClicked(int testAdType);
    void OnRemovedNetworkButtonClicked(const std::string& network);
    void OnShowBannerButtonClicked();
    void OnShowAdmobBannerButtonClicked();
    void OnShowFacebookBannerButtonClicked();
    void OnShowFacebookCoverButtonClicked();
    void OnHideAdButtonClicked();
    void OnShowAdmobNativeAdButtonClicked();
    void OnLoadAdmobNativeAdButtonClicked();
    void OnViewAdmobNativeAdButtonClicked();
    void OnBannerAdEnableToggleButtonClicked();
    void OnInterstitialAdEnableToggleButtonClicked();
    void OnAdmobNativeAdEnableToggleButtonClicked();
    void OnFacebookNativeAdEnableToggleButtonClicked();
    void OnConsumablePurchaseButtonClicked();
    void OnNotConsumablePurchaseButtonClicked();
    void OnCheckPurchaseButtonClicked();
    void OnPurchaseRestoreButtonClicked();
    void OnPurchaseInitButtonClicked();
    void OnSaveLocalButtonClicked();
    void OnLoadLocalButtonClicked();
    void OnAppLaunchButtonClicked();
    void OnCheckAppInstalledButtonClicked();
    void OnShareTextButtonClicked();
    void OnShareImageButtonClicked();
    void OnHtmlMailButtonClicked();
    void OnShowInstallReferrerString();
    void OnRequestPushPermissionsButtonClicked();
    void OnLocalNotificationButtonClicked();
    void OnCancelRecentLocalNotificationButtonClicked();
    void OnCancelAllLocalNotificationButtonClicked();
    void OnGcCollectButtonClicked();
    void OnUnloadResourcesButtonClicked();
    void OnLoadMainSceneButtonClicked();
    void OnBackToMenuButtonClicked();

    // The banner switch this scene found when it was enabled (given back when it is left).
    bool bannerFlagFound() const { return _bannerWasEnabled; }

private:
    engine::Task ProcessStartAuth(ServiceType serviceType, std::function<void(const AuthResult&)> action);
    engine::Task ProcessGetSocialInfo(ServiceType serviceType);
    engine::Task ProcessInvite();
    engine::Task ProcessPurchase(std::string productKey);
    engine::Task ProcessSaveLocal(std::string url, std::string path);
    std::optional<std::string> TestKey();
    void SetSwitchLabels();
    // Whether a sign-in service of the type exists and is signed in (Game Center has none).
    static bool SignedIn(ServiceType type);

    bool _bannerWasEnabled = false;
    bool _listening = false;
};

// The scene "MainTestScene", and the notice that replaces it in Public builds.
void RegisterMainTestScene();

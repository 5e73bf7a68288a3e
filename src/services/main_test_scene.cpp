/*
 * Builds a developer screen full of buttons, where a press calls one service of the app and many
 * handlers report the outcome in a native dialog, a toast or the log. RegisterMainTestScene gives
 * the engine a builder; the builder turns the table from Groups into widgets and stores those that
 * change later in the MainTestScene component. A press passes through a wrapper that logs the
 * button's name and calls the handler, which acts at once or starts a coroutine that awaits the
 * service. The services are reached through G, so G::Init has to come first. Builds other than the
 * test build get a notice instead of the buttons.
 */
#include "services/main_test_scene.hpp"

#include <exception>

#include "app/android_native_object.hpp"
#include "app/device_services.hpp"
#include "app/event_system.hpp"
#include "app/g.hpp"
#include "app/notification_manager.hpp"
#include "app/platform_manager.hpp"
#include "app/resource_manager.hpp"
#include "app/settings.hpp"
#include "engine/engine.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/render/texture.hpp"
#include "engine/world.hpp"
#include "plugins/native_services.hpp"
#include "services/ad_events.hpp"
#include "services/admob_native_ad.hpp"
#include "services/admob_reward_ad.hpp"
#include "services/ads_manager.hpp"
#include "services/base_interstitial_ad.hpp"
#include "services/base_reward_ad.hpp"
#include "services/custom_banner_ad.hpp"
#include "services/facebook_service.hpp"
#include "services/fb_native_ad_object.hpp"
#include "services/fb_native_ad_target.hpp"
#include "services/game_service.hpp"
#include "shop/store_manager.hpp"
#include "ui/stm.hpp"
#include "widgets/build.hpp"
#include "widgets/events.hpp"
#include "widgets/panel.hpp"
#include "widgets/scroll_view.hpp"
#include "widgets/sprite.hpp"
#include "widgets/table.hpp"

using engine::SceneObject;
using namespace widgets;

namespace {

// The save and the load button share this path and both ask for encryption, so the two sides have
// to change together.
constexpr const char* kContentFile = "Data/VersionTable.csv";
constexpr const char* kVersionTable = "VersionTable.csv";
constexpr float kDownloadTimeout = 60;
// Used for the schedule and for the dialog text, so the announced delay matches the requested one.
constexpr int kLocalPushSeconds = 7;
// The button's label in Groups spells this number out by hand, so a new value has to be entered
// there too.
constexpr int kLeaderboardTestScore = 50000;
constexpr int kAchievementTestValue = 9000;
constexpr const char* kHtmlMailBody =
    "<html><body><h2>Volley Stars</h2><p>HTML 메일 <b>테스트</b>입니다.</p>"
    "<p><a href=\"https://volley.example\">volley.example</a></p></body></html>";

std::string Tr(const std::string& text) { return STM::I().Trans(text); }

// Adds no translation of its own, unlike SetLabel, which looks its text up first.
void Dialog(const std::string& title, const std::string& text) { G::ShowNativeDialog(title, text); }

// A type outside the three yields an empty name, so the title built in ProcessStartAuth would then
// be just the word for sign-in.
std::string ServiceName(ServiceType type) {
    switch (type) {
        case ServiceType::Facebook: return "페이스북";
        case ServiceType::Google: return "구글";
        case ServiceType::GameCenter: return "게임센터";
        default: return "";
    }
}

// Without a default branch the compiler can warn when an enumerator is added and not handled here;
// the return at the end covers values that match no case.
const char* AdsTypeName(AdsType type) {
    switch (type) {
        case AdsType::Banner: return "Banner";
        case AdsType::FacebookNative: return "FacebookNative";
        case AdsType::AdmobNativeAd: return "AdmobNativeAd";
        case AdsType::AdmobInterstitial: return "AdmobInterstitial";
        case AdsType::AdmobRewardVideo: return "AdmobRewardVideo";
        case AdsType::AdChoices: return "AdChoices";
        case AdsType::AdColonyInterstitial: return "AdColonyInterstitial";
        case AdsType::AdColonyRewardVideo: return "AdColonyRewardVideo";
    }
    return "";
}

// The label fields are filled one by one by the scene builder, so an empty one is skipped instead
// of being dereferenced.
void SetLabel(const engine::Ref<UILabel>& label, const std::string& text) {
    if (label) label->SetText(Tr(text));
}

// The label reads "<name> On" or "<name> Off"; only the name is translated.
void SetSwitchLabel(const engine::Ref<UILabel>& label, const std::string& name, bool on) {
    if (label) label->SetText(Tr(name) + (on ? " On" : " Off"));
}

// May return null, which the callers test. Once the ad hub is gone the call throws GInitError
// instead, which OnDisable catches.
CustomBannerAd* Banner() { return G::Ads().BannerAd(); }

}  // namespace

// HasAuth is asked first so that IsAuth is not called for a type without a service. Such a type
// counts as signed out, so its login button goes on to ProcessStartAuth and gets the failure
// dialog.
bool MainTestScene::SignedIn(ServiceType type) {
    PlatformManager& pm = G::Platform();
    return pm.HasAuth(type) && pm.IsAuth(type);
}

// --- life cycle ---

void MainTestScene::Start() {
    // Drawn disabled, as there is no Game Center here, but still pressed through to its dialog.
    if (GameCenterLoginButton) GameCenterLoginButton->SetDefaultColor(GameCenterLoginButton->disabledColor);
    // The builder gives these labels the bare name and the On or Off is added here, so this has to
    // run after the label fields have been filled in.
    SetSwitchLabels();
}

// Takes the app's banner away while the screen is up and starts listening for ad clicks; OnDisable
// undoes both.
void MainTestScene::OnEnable() {
    G::Init();
    if (CustomBannerAd* banner = Banner()) {
        // Read before SetEnable(false), so that OnDisable hands back the state found on entry and
        // not the one set on the next line.
        _bannerWasEnabled = banner->IsEnabled;
        banner->SetEnable(false);
    }
    G::EventSystem().RegisterListener<::OnClickAd>(this, &MainTestScene::OnClickAd);
    // Set last, so OnDisable does its undoing only when this method has run to its end.
    _listening = true;
}

void MainTestScene::OnDisable() {
    // Covers an enable that did not finish, a repeated disable, and the end of the program, when G
    // may already have been taken down.
    if (!_listening || !G::IsInitialized()) return;
    _listening = false;
    // The event system is asked for separately because it may be gone while G still counts as
    // initialized. Unregistering matters: a listener left behind would be called on a destroyed
    // scene.
    if (G::HasEventSystem()) G::EventSystem().UnregisterListenerAll(this);
    // The flag found on entry: a screen without a banner slot gets no banner from us.
    try {
        if (CustomBannerAd* banner = Banner()) banner->SetEnable(_bannerWasEnabled);
    } catch (const GInitError&) {
        // The ad hub went first (the program is ending): no banner to give back.
    } catch (const std::exception& e) {
        // Logged and not passed on, so that trouble with the banner cannot throw out of the
        // teardown.
        engine::Log::Warning(std::string("MainTestScene: banner not restored: ") + e.what());
    }
}

void MainTestScene::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) OnBackToMenuButtonClicked();
}

// Runs for ad clicks raised between OnEnable and OnDisable. The leading colons pick the global
// event type, which the method of the same name hides inside the class.
void MainTestScene::OnClickAd(const ::OnClickAd& e) {
    const std::string text = std::string("Type: ") + AdsTypeName(e.Type) + ", Place: " + e.Place;
    engine::Log::Info("광고 클릭됨 :: " + text);
    Dialog("광고 클릭됨", text);
}

// Rereads all four flags from the ads manager, so the labels show what it holds and not what a
// button asked for. The names repeat those in Groups; a renamed switch has to be changed in both
// places.
void MainTestScene::SetSwitchLabels() {
    AdsManager& ads = G::Ads();
    SetSwitchLabel(BannerAdEnableLabel, "배너Ad", ads.BannerAdEnabled());
    SetSwitchLabel(InterstitialAdEnableLabel, "전면Ad", ads.InterstitialAdEnabled());
    SetSwitchLabel(AdmobNativeAdEnableLabel, "애드몹NatAd", ads.AdmobNativeAdEnabled());
    SetSwitchLabel(FacebookNativeAdEnableLabel, "FbNatAd", ads.FacebookNativeAdEnabled());
}

// --- sign-ins and profiles ---

engine::Task MainTestScene::ProcessStartAuth(ServiceType serviceType, std::function<void(const AuthResult&)> action) {
    // Shared with the service, which fills it in while this coroutine is suspended. Without a
    // service the default-made result is what the action and the dialog get to see.
    auto result = std::make_shared<AuthResult>();
    // Game Center has no service here: the attempt fails without asking anyone.
    if (G::Platform().HasAuth(serviceType)) {
        // Kept in a named local, so the task lives in the coroutine's frame for the whole wait.
        engine::Task auth = G::Platform().ProcessAuth(serviceType, result);
        co_await auth;
    }
    // Called on failure as well, so actions have to test IsSuccess themselves. It runs before the
    // dialog, and an empty action is allowed.
    if (action) action(*result);
    Dialog(ServiceName(serviceType) + " 로그인", result->IsSuccess ? "성공" : "실패");
}

// Works as a toggle: when signed in, a press signs out and changes the label at once; otherwise a
// sign-in starts and the label changes only if it succeeds.
void MainTestScene::OnFacebookLoginButtonClicked() {
    if (SignedIn(ServiceType::Facebook)) {
        G::Platform().LogoutAuth(ServiceType::Facebook);
        SetLabel(FacebookLoginButtonLabel, "페북 로그인");
        return;
    }
    // The answer can arrive after the scene has been left, so the callback holds a Ref and tests
    // it before touching the label.
    engine::Ref<MainTestScene> self(this);
    StartTask(ProcessStartAuth(ServiceType::Facebook, [self](const AuthResult& r) {
        if (self && r.IsSuccess) SetLabel(self->FacebookLoginButtonLabel, "페북 로그아웃");
    }));
}

void MainTestScene::OnGoogleLoginButtonClicked() {
    if (SignedIn(ServiceType::Google)) {
        G::Platform().LogoutAuth(ServiceType::Google);
        SetLabel(GoogleLoginButtonLabel, "구글 로그인");
        return;
    }
    engine::Ref<MainTestScene> self(this);
    StartTask(ProcessStartAuth(ServiceType::Google, [self](const AuthResult& r) {
        if (self && r.IsSuccess) SetLabel(self->GoogleLoginButtonLabel, "구글 로그아웃");
    }));
}

// There is no sign-out to offer, so a press while signed in only explains that. With no service
// SignedIn is false and the press ends in the failure dialog of ProcessStartAuth.
void MainTestScene::OnGameCenterLoginButtonClicked() {
    if (SignedIn(ServiceType::GameCenter)) {
        Dialog("게임센터", "게임센터는 로그아웃이 없습니다.");
        return;
    }
    engine::Ref<MainTestScene> self(this);
    StartTask(ProcessStartAuth(ServiceType::GameCenter, [self](const AuthResult& r) {
        if (self && r.IsSuccess) SetLabel(self->GameCenterLoginButtonLabel, "게임센터 로그인 완료");
    }));
}

// Loads the profile, fills in id and name, then finds a picture: the URL is tried first, then the
// image that came with the profile, otherwise the texture stays null. The panel is shown last,
// once its contents are in place.
engine::Task MainTestScene::ProcessGetSocialInfo(ServiceType serviceType) {
    auto info = std::make_shared<SocialInfo>();
    engine::Task load = G::Platform().ProcessGetSocialInfo(serviceType, info);
    co_await load;
    ::SocialInfoPanel* panel = SocialInfoPanel.get();
    // The panel is looked up after the wait and tested, because it may have gone while the profile
    // was loading.
    if (panel && panel->IdLabel) panel->IdLabel->SetText(info->Id);
    if (panel && panel->NameLabel) panel->NameLabel->SetText(info->Name);
    // Comes before the download, so the tester learns which picture sources the service gave even
    // when fetching the URL brings nothing.
    Dialog("PofileImage", "Url: " + info->ProfileUrl + "\n Texture: " + (info->ProfileTexture ? "not null" : "null"));
    std::shared_ptr<engine::Texture> texture;
    // The URL wins when both are present; the image delivered with the profile is used only when
    // the URL is empty.
    if (!info->ProfileUrl.empty()) {
        auto request = std::make_shared<Texture2DRequest>(info->ProfileUrl);
        engine::Task download = G::ResourceManager().ProcessLoadTextureFromUrl(request);
        co_await download;
        texture = request->Texture2D;
    } else if (info->ProfileTexture) {
        texture = engine::Texture::FromImage(*info->ProfileTexture, "profile");
    }
    // Looked up again because the download is a second wait: the pointer taken before it may no
    // longer be valid.
    panel = SocialInfoPanel.get();
    if (!panel) co_return;
    // A null texture is handed over as well, so that the picture of an earlier profile is not left
    // set.
    if (panel->ProfileTexture) panel->ProfileTexture->SetTexture(texture);
    // The builder leaves the panel inactive, and OnHideSocialInfoButtonClicked makes it inactive
    // again.
    panel->object().SetActive(true);
}

void MainTestScene::OnShowFacebookInfoButtonClicked() {
    if (SignedIn(ServiceType::Facebook)) StartTask(ProcessGetSocialInfo(ServiceType::Facebook));
    else Dialog("페이스북 정보보기", "페이스북 로그인 필요");
}

void MainTestScene::OnShowGoogleInfoButtonClicked() {
    // The check names Google itself, while the profile is asked of the type that GameType returns;
    // the Facebook button uses its fixed type for both.
    if (SignedIn(ServiceType::Google)) StartTask(ProcessGetSocialInfo(G::Platform().GameType()));
    else Dialog("구글 정보보기", "구글 로그인 필요");
}

void MainTestScene::OnShowGameCenterInfoButtonClicked() {
    if (SignedIn(ServiceType::GameCenter)) StartTask(ProcessGetSocialInfo(G::Platform().GameType()));
    else Dialog("게임센터 정보보기", "게임센터 로그인 필요");
}

void MainTestScene::OnHideSocialInfoButtonClicked() {
    if (SocialInfoPanel) SocialInfoPanel->object().SetActive(false);
}

// Facebook() is used without a test, so a caller has to make sure that the service exists.
// OnFacebookInviteButtonClicked does so through SignedIn.
engine::Task MainTestScene::ProcessInvite() {
    auto result = std::make_shared<FacebookService::InviteResult>();
    engine::Task invite = G::Platform().Facebook()->ProcessInvite(result, "페이스북 초대를 하세요.", "테스트", {});
    co_await invite;
    // The count is the number of ids in the result, so an invite that returns none is shown as 0.
    Dialog("페이스북 초대수", std::to_string(result->Ids.size()) + "명");
}

void MainTestScene::OnFacebookInviteButtonClicked() {
    if (SignedIn(ServiceType::Facebook)) StartTask(ProcessInvite());
    else Dialog("페이스북 친구초대", "페이스북 로그인 필요");
}

// --- achievements and the leaderboard ---

void MainTestScene::OnShowAchievementButtonClicked() { G::Platform().Game()->ShowAchievementsUi({}); }
// Calls a virtual of GameSupportBase whose base version is empty, so with a game object that does
// not override it the press has no effect.
void MainTestScene::OnShowLeaderBoardButtonClicked() {
    G::Platform().Game()->ShowLeaderboardUi(GameSupportBase::LeaderboardId);
}
// Sends the score under the same id that the leaderboard button opens, so the two buttons can be
// used as a pair.
void MainTestScene::OnTestLeaderBoardScoreButtonClicked() {
    G::Platform().Game()->ReportLeaderboardScore(GameSupportBase::LeaderboardId, kLeaderboardTestScore);
}

// Turns the typed number into an achievement key. With "2" the result is kAchievementKeys[2];
// "abc" fails at the parse and "7" at the range check. On failure the dialog has already been
// shown here, so callers simply return.
std::optional<std::string> MainTestScene::TestKey() {
    // A missing input field is treated as empty text and takes the same path as unreadable input.
    const std::string text = AchievementInput ? AchievementInput->value() : "";
    const std::optional<int> index = engine::ParseInt<int>(text);
    if (!index) {
        Dialog("업적테스트", text + " 값을 읽을 수 없음");
        return std::nullopt;
    }
    // Guards the array access below. The bounds, the size of kAchievementKeys and the hint text
    // beside the input field have to agree.
    if (*index < 0 || *index > 3) {
        Dialog("업적테스트", " 값을 읽을 수 없음 2");
        return std::nullopt;
    }
    return kAchievementKeys[*index];
}

void MainTestScene::OnAchievementSetButtonClicked() {
    const auto key = TestKey();
    if (!key) return;
    // The call returns nothing, so the toast confirms what was asked for and not what the service
    // made of it. A string with a number selects the key and value overload, not the one taking an
    // AchievementValue.
    G::Platform().Game()->SetAchievementValue(*key, kAchievementTestValue);
    plugins::NativeServices::ShowToast("key: " + *key + ", set: " + std::to_string(kAchievementTestValue), false);
}

void MainTestScene::OnAchievementCompleteButtonClicked() {
    const auto key = TestKey();
    if (!key) return;
    G::Platform().Game()->SetAchievementComplete(*key);
    plugins::NativeServices::ShowToast("key: " + *key + ", complete", false);
}

// Shared by the Add, Unlock and Reveal buttons in Groups.
void MainTestScene::OnAchievementNotImplementedButtonClicked() { Dialog("업적테스트", "Not Implemented"); }

// --- ads ---

void MainTestScene::OnInterstitialAdButtonClicked() {
    // Without an interstitial object the press does nothing, not even a dialog.
    if (BaseInterstitialAd* ad = G::Ads().InterstitialAd()) StartTask(ad->ProcessShow("전면광고 테스트", {}));
}

// The number comes from the reward entries in Groups, 0 to 3, and is cast without a range check,
// so that table and the AdType enumerators have to stay in step. A TestRewardAd can be switched to
// the wanted type; with another reward ad only Mediation can be shown, and the other types get the
// dialog.
void MainTestScene::OnRewardVideoAdButtonClicked(int testAdType) {
    const auto type = TestRewardAd::AdType(testAdType);
    const std::string name = TestRewardAd::Name(type);
    // May be null: dynamic_cast turns null into null, and the second branch tests the pointer
    // itself.
    BaseRewardAd* reward = G::Ads().RewardAd();
    // Dereferences the pointer, so it may be called only in branches where that is known not to be
    // null. The inner callback copies the title because it runs after this handler has returned.
    auto show = [this, reward](const std::string& place, const std::string& title) {
        StartTask(reward->ProcessShow([title](RewardAdResult r) { Dialog(title, r.GetAdResultMessage(0)); }, place));
    };
    if (auto* test = dynamic_cast<TestRewardAd*>(reward)) {
        // Set before show, which starts ProcessShow, so that the chosen type is in place for this
        // very showing.
        test->SetAdType(type);
        show("(" + name + ")리워드 동영상 광고 테스트", "(" + name + ")리워드 동영상 광고");
    } else if (type == TestRewardAd::AdType::Mediation && reward) {
        show("(미디에이션)리워드 동영상 광고 테스트", "(미디에이션)리워드 동영상 광고");
    } else {
        Dialog("(" + name + ")리워드 동영상 광고", "존재하지 않음");
    }
}

// Takes the network's name, which a plain handler pointer cannot carry, so Groups binds it in a
// lambda.
void MainTestScene::OnRemovedNetworkButtonClicked(const std::string& network) { Dialog(network, "제거됨"); }

// Brings up both kinds of banner, the Facebook native view and the app's own slot; the next two
// buttons do one each.
void MainTestScene::OnShowBannerButtonClicked() {
    if (FbNativeAdBanner) FbNativeAdObject::Attach(FbNativeAdBanner.get(), true, "배너광고 테스트");
    if (CustomBannerAd* banner = Banner()) banner->SetEnable(true);
}

void MainTestScene::OnShowAdmobBannerButtonClicked() {
    if (CustomBannerAd* banner = Banner()) banner->SetEnable(true);
}

void MainTestScene::OnShowFacebookBannerButtonClicked() {
    if (FbNativeAdBanner) FbNativeAdObject::Attach(FbNativeAdBanner.get(), true, "페북 배너광고 테스트");
}

void MainTestScene::OnShowFacebookCoverButtonClicked() {
    if (FbNativeAdCover) FbNativeAdObject::Attach(FbNativeAdCover.get(), false, "페북 커버광고 테스트");
}

void MainTestScene::OnHideAdButtonClicked() {
    // The two fields hold different widget types, so both are cast to their common base to fit in
    // one list. Either may be null.
    for (FbNativeAdTarget* view : {static_cast<FbNativeAdTarget*>(FbNativeAdBanner.get()),
                                   static_cast<FbNativeAdTarget*>(FbNativeAdCover.get())}) {
        if (!view) continue;
        // A view that no ad has been attached to has no such component. Where there is one, it is
        // hidden before the view's object is switched off.
        if (auto* refresher = view->object().GetComponent<FbNativeAdObject>()) refresher->Hide();
        if (view->ViewObject) view->ViewObject->SetActive(false);
    }
    // Neither this nor the show buttons touch _bannerWasEnabled, so leaving the screen still
    // restores the state found on entry.
    if (CustomBannerAd* banner = Banner()) banner->SetEnable(false);
}

// Works as a toggle on the view's visibility: a visible view is hidden and its ad object
// destroyed, otherwise a new ad object is attached.
void MainTestScene::OnShowAdmobNativeAdButtonClicked() {
    ::AdmobNativeAdTargetWidget* view = AdmobNativeAdTargetWidget.get();
    if (!view) return;
    if (view->ViewObject && view->ViewObject->activeSelf()) {
        if (_admobNativeAdObject) {
            _admobNativeAdObject->Hide();
            // The cast makes the component the thing passed to Destroy, not the scene object that
            // carries it, which the view still needs for the next press.
            SceneObject::Destroy(static_cast<engine::Component*>(_admobNativeAdObject.get()));
        }
        // Cleared so that the view button finds nothing to act on after the ad has been taken
        // down.
        _admobNativeAdObject = nullptr;
        view->ViewObject->SetActive(false);
        return;
    }
    _admobNativeAdObject = AdmobNativeAdObject::Attach(view, "Test_AdmobNativeAd", true);
}

// First half of a two-step test: attaches with false where the show button passes true, and keeps
// the object for OnViewAdmobNativeAdButtonClicked.
void MainTestScene::OnLoadAdmobNativeAdButtonClicked() {
    if (AdmobNativeAdTargetWidget)
        _admobNativeAdObject = AdmobNativeAdObject::Attach(AdmobNativeAdTargetWidget.get(), "Test_AdmobNativeAd", false);
}

void MainTestScene::OnViewAdmobNativeAdButtonClicked() {
    // Has an effect only after the load or the show button has stored an ad object.
    if (_admobNativeAdObject) _admobNativeAdObject->SetView(true, false);
}

void MainTestScene::OnBannerAdEnableToggleButtonClicked() {
    // The four toggles flip the value read from the ads manager at that moment; the scene keeps no
    // copy that could drift from it.
    G::Ads().SetBannerAdEnabled(!G::Ads().BannerAdEnabled());
    SetSwitchLabels();
}
void MainTestScene::OnInterstitialAdEnableToggleButtonClicked() {
    G::Ads().SetInterstitialAdEnabled(!G::Ads().InterstitialAdEnabled());
    SetSwitchLabels();
}
void MainTestScene::OnAdmobNativeAdEnableToggleButtonClicked() {
    G::Ads().SetAdmobNativeAdEnabled(!G::Ads().AdmobNativeAdEnabled());
    SetSwitchLabels();
}
void MainTestScene::OnFacebookNativeAdEnableToggleButtonClicked() {
    G::Ads().SetFacebookNativeAdEnabled(!G::Ads().FacebookNativeAdEnabled());
    SetSwitchLabels();
}

// --- purchases ---

engine::Task MainTestScene::ProcessPurchase(std::string productKey) {
    // Asked before the store is given the order, so with purchases disabled the tester gets a
    // reason instead of a failed payment.
    if (!G::Store().IsPurchaseEnabled()) {
        Dialog("인앱 결제", "인앱결제 기능이 비활성화 되어있습니다.");
        co_return;
    }
    // Captures nothing, so it does not depend on the scene if the store calls it late. As a named
    // local it also lasts as long as the wait below.
    const std::function<void(const PaymentResult&)> done = [](const PaymentResult& r) {
        if (r.InAppProductKey == kConsumableTest) engine::Log::Info("재화 증가");
        if (r.InAppProductKey == kNonConsumableTest) engine::Log::Info("광고 제거");
        Dialog(r.InAppProductKey + " 결제", std::string(r.IsSuccess ? "성공" : "실패") + "\n(" + r.Message + ")");
    };
    engine::Task buy = G::Store().ProcessBuyItem(productKey, &transform(), done);
    co_await buy;
}

// The constant becomes a std::string parameter taken by value. The coroutine needs its own copy,
// as a reference to the temporary would dangle after the first suspension.
void MainTestScene::OnConsumablePurchaseButtonClicked() { StartTask(ProcessPurchase(kConsumableTest)); }
void MainTestScene::OnNotConsumablePurchaseButtonClicked() { StartTask(ProcessPurchase(kNonConsumableTest)); }

void MainTestScene::OnCheckPurchaseButtonClicked() {
    StartTask(G::Store().ProcessCheckPurchased(kNonConsumableTest, [](bool purchased) {
        Dialog("결제 체크", purchased ? "구매됨" : "구매되지 않음");
    }));
}

void MainTestScene::OnPurchaseRestoreButtonClicked() {
    // Two callbacks: the first reports the outcome of the whole restore in a dialog, the second
    // takes a single product and only logs it, which avoids a row of dialogs.
    G::Store().Restore([](const StoreRestoreResult& r) { Dialog("결제 복구", r.IsSuccess ? "성공" : "실패"); },
                       [](const RestoreProductParam& p) {
                           engine::Log::Info("결제 복구: " + p.InAppProductKey + ", " + (p.IsSuccess ? "True" : "False") +
                                             ", " + p.Message);
                       });
}

void MainTestScene::OnPurchaseInitButtonClicked() {
    // The text is put together before Init runs; the other way round it could show the new state
    // under a heading that promises the old one.
    Dialog("결제 초기화", std::string("초기화 전의 상태: ") + (G::Store().IsLoaded() ? "True" : "False"));
    G::Store().Init();
}

// --- content files, device, sharing, mail ---

engine::Task MainTestScene::ProcessSaveLocal(std::string url, std::string path) {
    auto request = std::make_shared<DownloadRequest>(url);
    engine::Task download = G::ResourceManager().ProcessDownloadFile(request, kDownloadTimeout);
    co_await download;
    // Empty text stands for a failed download, so an empty file on the server is reported the same
    // way. Nothing is written in that case and a file saved earlier stays as it is.
    if (request->Text.empty()) {
        Dialog("저장", "다운로드 실패");
        co_return;
    }
    // Encrypted with the settings' password and salt: hidden from casual reading only.
    const bool saved = G::ResourceManager().SaveTextInFile(path, request->Text, true);
    Dialog("저장", saved ? "성공" : "파일로 저장 실패");
}

void MainTestScene::OnSaveLocalButtonClicked() {
    // Both arguments are temporaries that end with this statement; ProcessSaveLocal takes its
    // strings by value so that they live on in the coroutine.
    StartTask(ProcessSaveLocal(TestDataServerUrl + kVersionTable, kContentFile));
}

void MainTestScene::OnLoadLocalButtonClicked() {
    // The flag has to match the one used for saving, since the file is written encrypted.
    const std::optional<std::string> text = G::ResourceManager().LoadTextInFile(kContentFile, true);
    // No value and empty text lead to the same message, so the dialog does not tell a missing file
    // from an empty one.
    if (!text || text->empty()) {
        Dialog("로드", "파일 로드 실패");
        return;
    }
    // Stops at the first carriage return or line feed. For "a,1\r\nb,2" the line is "a,1" and the
    // length below is 8, counted in bytes over the whole text. Without a line break, find_first_of
    // returns npos and substr takes everything.
    const std::string firstLine = text->substr(0, text->find_first_of("\r\n"));
    Dialog("로드", "FirstLine: " + firstLine + "\nLength: " + std::to_string(text->size()));
}

void MainTestScene::OnAppLaunchButtonClicked() {
    // Shows a dialog only on failure, as a successful launch brings the other app to the front.
    if (!Device::LaunchApp(SiblingPackageId)) Dialog(SiblingName, "설치되지 않음");
}

void MainTestScene::OnCheckAppInstalledButtonClicked() {
    Dialog(SiblingName, Device::CheckAppInstalled(SiblingPackageId) ? "설치됨" : "설치되지 않음");
}

void MainTestScene::OnShareTextButtonClicked() {
    Device::ShareText("공유하기", "공유하기 테스트\n" + G::BuildSettings().ShareLink);
}

void MainTestScene::OnShareImageButtonClicked() {
    // The area shared is the middle half of the screen in each direction: on 720 by 1280 it starts
    // at 180, 320 and measures 360 by 640. The casts cut off fractions.
    const int w = engine::Screen::width(), h = engine::Screen::height();
    Device::ShareImageScreenShot("스샷 공유하기", "스샷 공유하기 테스트\n" + G::BuildSettings().ShareLink, int(w * 0.25f),
                                 int(h * 0.25f), int(w * 0.5f), int(h * 0.5f));
}

void MainTestScene::OnHtmlMailButtonClicked() {
    plugins::NativeServices::ShowMailComposer("제목", kHtmlMailBody, true, engine::Input::mousePosition());
}

void MainTestScene::OnShowInstallReferrerString() {
    // The answer arrives through a callback that captures nothing, so it can come after the scene
    // has gone. An empty referrer is shown as none.
    StartTask(G::AndroidNativeObject().ProcessRequestInstallReferrerString([](const std::string& referrer) {
        Dialog("리퍼러", referrer.empty() ? "없음" : referrer);
    }));
}

// --- notifications and the engine ---

void MainTestScene::OnRequestPushPermissionsButtonClicked() { NotificationManager::RequestPermissions(); }

void MainTestScene::OnLocalNotificationButtonClicked() {
    // Each press schedules one more notification and keeps what the call returned, so several can
    // be pending at the same time.
    _localNotifications.push_back(
        NotificationManager::ScheduleLocalNotification("PushTest", "푸시 Title", "푸시 Message", kLocalPushSeconds));
    Dialog("로컬 푸시", std::to_string(kLocalPushSeconds) + "초뒤 푸시 예약됨");
}

// The button stays in the list, but its handler cancels nothing and says that the function is not
// in use.
void MainTestScene::OnCancelRecentLocalNotificationButtonClicked() { Dialog("로컬 푸시", "사용안함"); }

void MainTestScene::OnCancelAllLocalNotificationButtonClicked() {
    NotificationManager::CancelAllLocalNotifications();
    Dialog("로컬 푸시", "전부 취소됨");
}

// Memory is freed as objects go and resources are not cached beyond their users here, so there
// is nothing to collect: the buttons say so in the log.
void MainTestScene::OnGcCollectButtonClicked() { engine::Log::Info("MainTestScene: nothing to collect"); }
void MainTestScene::OnUnloadResourcesButtonClicked() { engine::Log::Info("MainTestScene: no unused resources held"); }

void MainTestScene::OnLoadMainSceneButtonClicked() {
    // Asked first because the guide scene may not be registered in this build; then the press
    // leaves a warning in the log and the screen stays.
    if (engine::Scenes::Exists("MainScene_guide")) engine::Scenes::LoadScene("MainScene_guide");
    else engine::Log::Warning("MainTestScene: no scene \"MainScene_guide\" in this build");
}

void MainTestScene::OnBackToMenuButtonClicked() { engine::Scenes::LoadScene("MainScene"); }

// --- the scene ---

namespace {

constexpr int kColumns = 3;
// The steps are button size plus gap: 232 leaves 8 between columns and 70 leaves 10 between rows.
// Three columns reach from -344 to 344, which is 688 of the list's 710.
constexpr int kButtonWidth = 224, kButtonHeight = 60, kColumnStep = 232, kRowStep = 70;
constexpr int kListWidth = 710, kListHeight = 730;
// With a height of 730 around 70 the list covers 435 down to -295, leaving room for the banner and
// header above and for the ad views and profile panel below.
constexpr float kListCentre = 70;
const Color kInk = Color::FromHex(0x263238FF);

using Handler = void (MainTestScene::*)();

// Describes one button. The name becomes the object name and the log text, and BuildMainTestScene
// also compares it to find the labels it must keep.
struct Entry {
    const char* name;   // the button's object name: the handler it calls
    const char* label;  // translated
    // Gets the scene at the time of the press, so the table can be built without one.
    std::function<void(MainTestScene&)> call;
};

// Wraps a handler without arguments; those that need one are bound by the lambdas in Groups.
Entry E(const char* name, const char* label, Handler h) {
    return {name, label, [h](MainTestScene& s) { (s.*h)(); }};
}

struct Group {
    const char* title;
    std::vector<Entry> entries;
};

// The single table behind the button list: order here is order on screen, three to a row. Some
// names and one title are compared as strings in BuildMainTestScene, so renaming them has effects
// there.
std::vector<Group> Groups() {
    using S = MainTestScene;
    // Captures the bare pointer, which holds because the names passed in are string literals and
    // last for the whole program.
    auto removed = [](const char* name, const char* network, const char* label) {
        return Entry{name, label, [network](MainTestScene& s) { s.OnRemovedNetworkButtonClicked(network); }};
    };
    // The number is cast to TestRewardAd::AdType in the handler, so it must be one of that
    // enumeration's values.
    auto reward = [](const char* name, const char* label, int type) {
        return Entry{name, label, [type](MainTestScene& s) { s.OnRewardVideoAdButtonClicked(type); }};
    };
    return {
        {"로그인",
         {E("OnFacebookLoginButtonClicked", "페북 로그인", &S::OnFacebookLoginButtonClicked),
          E("OnGoogleLoginButtonClicked", "구글 로그인", &S::OnGoogleLoginButtonClicked),
          E("OnGameCenterLoginButtonClicked", "게임센터 로그인", &S::OnGameCenterLoginButtonClicked),
          E("OnShowFacebookInfoButtonClicked", "페북 정보", &S::OnShowFacebookInfoButtonClicked),
          E("OnShowGoogleInfoButtonClicked", "구글 정보", &S::OnShowGoogleInfoButtonClicked),
          E("OnShowGameCenterInfoButtonClicked", "게임센터 정보", &S::OnShowGameCenterInfoButtonClicked),
          E("OnHideSocialInfoButtonClicked", "정보 숨기기", &S::OnHideSocialInfoButtonClicked),
          E("OnFacebookInviteButtonClicked", "페북 친구초대", &S::OnFacebookInviteButtonClicked)}},
        {"업적과 리더보드",
         {E("OnShowAchievementButtonClicked", "업적 보기", &S::OnShowAchievementButtonClicked),
          E("OnShowLeaderBoardButtonClicked", "리더보드 보기", &S::OnShowLeaderBoardButtonClicked),
          E("OnTestLeaderBoardScoreButtonClicked", "점수 50000", &S::OnTestLeaderBoardScoreButtonClicked),
          E("OnAchievementSetButtonClicked", "업적 Set", &S::OnAchievementSetButtonClicked),
          E("OnAchievementCompleteButtonClicked", "업적 Complete", &S::OnAchievementCompleteButtonClicked),
          E("OnAchievementAddButtonClicked", "업적 Add", &S::OnAchievementNotImplementedButtonClicked),
          E("OnAchievementUnlockButtonClicked", "업적 Unlock", &S::OnAchievementNotImplementedButtonClicked),
          E("OnAchievementRevealButtonClicked", "업적 Reveal", &S::OnAchievementNotImplementedButtonClicked)}},
        {"광고",
         {E("OnInterstitialAdButtonClicked", "전면광고", &S::OnInterstitialAdButtonClicked),
          reward("OnMediationRewardVideoAdButtonClicked", "미디에이션 RV", 0),
          reward("OnAdmobRewardVideoAdButtonClicked", "애드몹 RV", 1),
          reward("OnAdColonyRewardVideoAdButtonClicked", "애드컬러니 RV", 2),
          reward("OnFacebookRewardVideoAdButtonClicked", "페북 RV", 3),
          E("OnShowBannerButtonClicked", "배너 보기", &S::OnShowBannerButtonClicked),
          E("OnShowAdmobBannerButtonClicked", "애드몹 배너", &S::OnShowAdmobBannerButtonClicked),
          E("OnShowFacebookBannerButtonClicked", "페북 배너", &S::OnShowFacebookBannerButtonClicked),
          E("OnShowFacebookCoverButtonClicked", "페북 커버", &S::OnShowFacebookCoverButtonClicked),
          E("OnHideAdButtonClicked", "광고 숨기기", &S::OnHideAdButtonClicked),
          E("OnShowAdmobNativeAdButtonClicked", "애드몹 네이티브", &S::OnShowAdmobNativeAdButtonClicked),
          E("OnLoadAdmobNativeAdButtonClicked", "네이티브 로드", &S::OnLoadAdmobNativeAdButtonClicked),
          E("OnViewAdmobNativeAdButtonClicked", "네이티브 보기", &S::OnViewAdmobNativeAdButtonClicked)}},
        {"제거된 광고",
         {removed("OnTapjoyOfferwallButtonClicked", "Tapjoy", "Tapjoy OW"),
          removed("OnTapjoyOfferwall2ButtonClicked", "Tapjoy", "Tapjoy OW 2"),
          removed("OnOguryInterstitialButtonClicked", "Ogury", "Ogury IS"),
          removed("OnCloudmobiRewardVideoButtonClicked", "Cloudmobi", "Cloudmobi RV"),
          removed("OnInMobiRewardVideoButtonClicked", "InMobi", "InMobi RV"),
          removed("OnMobvistaRewardVideoButtonClicked", "Mobvista", "Mobvista RV"),
          removed("OnVungleRewardVideoButtonClicked", "Vungle", "Vungle RV"),
          removed("OnUnityAdsRewardVideoButtonClicked", "Unity Ads", "Unity Ads RV")}},
        {"광고 스위치",
         {E("OnBannerAdEnableToggleButtonClicked", "배너Ad", &S::OnBannerAdEnableToggleButtonClicked),
          E("OnInterstitialAdEnableToggleButtonClicked", "전면Ad", &S::OnInterstitialAdEnableToggleButtonClicked),
          E("OnAdmobNativeAdEnableToggleButtonClicked", "애드몹NatAd", &S::OnAdmobNativeAdEnableToggleButtonClicked),
          E("OnFacebookNativeAdEnableToggleButtonClicked", "FbNatAd", &S::OnFacebookNativeAdEnableToggleButtonClicked)}},
        {"인앱 결제",
         {E("OnConsumablePurchaseButtonClicked", "소모품 결제", &S::OnConsumablePurchaseButtonClicked),
          E("OnNotConsumablePurchaseButtonClicked", "비소모품 결제", &S::OnNotConsumablePurchaseButtonClicked),
          E("OnCheckPurchaseButtonClicked", "결제 체크", &S::OnCheckPurchaseButtonClicked),
          E("OnPurchaseRestoreButtonClicked", "결제 복구", &S::OnPurchaseRestoreButtonClicked),
          E("OnPurchaseInitButtonClicked", "결제 초기화", &S::OnPurchaseInitButtonClicked)}},
        {"파일과 기기",
         {E("OnSaveLocalButtonClicked", "파일 저장", &S::OnSaveLocalButtonClicked),
          E("OnLoadLocalButtonClicked", "파일 로드", &S::OnLoadLocalButtonClicked),
          E("OnAppLaunchButtonClicked", "앱 실행", &S::OnAppLaunchButtonClicked),
          E("OnCheckAppInstalledButtonClicked", "설치 확인", &S::OnCheckAppInstalledButtonClicked),
          E("OnShareTextButtonClicked", "텍스트 공유", &S::OnShareTextButtonClicked),
          E("OnShareImageButtonClicked", "스샷 공유", &S::OnShareImageButtonClicked),
          E("OnHtmlMailButtonClicked", "HTML 메일", &S::OnHtmlMailButtonClicked),
          E("OnShowInstallReferrerString", "리퍼러", &S::OnShowInstallReferrerString)}},
        {"알림과 엔진",
         {E("OnRequestPushPermissionsButtonClicked", "푸시 권한", &S::OnRequestPushPermissionsButtonClicked),
          E("OnLocalNotificationButtonClicked", "로컬 푸시", &S::OnLocalNotificationButtonClicked),
          E("OnCancelRecentLocalNotificationButtonClicked", "최근 푸시 취소", &S::OnCancelRecentLocalNotificationButtonClicked),
          E("OnCancelAllLocalNotificationButtonClicked", "전체 푸시 취소", &S::OnCancelAllLocalNotificationButtonClicked),
          E("OnGcCollectButtonClicked", "GC", &S::OnGcCollectButtonClicked),
          E("OnUnloadResourcesButtonClicked", "리소스 해제", &S::OnUnloadResourcesButtonClicked),
          E("OnLoadMainSceneButtonClicked", "가이드 씬", &S::OnLoadMainSceneButtonClicked)}},
    };
}

// Looks the text up for translation first. Text that must stay as it is, such as the scene name in
// the header or typed input, goes to build::FreeLabel directly.
UILabel* Text(SceneObject* parent, const std::string& name, Vec2 at, const std::string& text, int size, Color color,
              int depth, Pivot pivot = Pivot::Center) {
    return build::FreeLabel(build::Child(parent, name, at), STM::I().Trans(text), size, color, depth, pivot);
}

// A button that writes the developer line, calls its handler and keeps every exception inside.
UIButton* MakeButton(SceneObject* parent, const Entry& e, Vec2 at, engine::Ref<MainTestScene> scene, bool drag,
                     UILabel** labelOut) {
    SceneObject* o = build::Child(parent, e.name, at);
    build::AtlasSprite(o, "button_blue", kButtonWidth, kButtonHeight, 3, true);
    o->AddComponent<UIBoxCollider>();
    // Lets a drag that begins on the button scroll the list; without it the buttons, which cover
    // much of the list, would block scrolling.
    if (drag) o->AddComponent<UIDragScrollView>();
    auto* button = o->AddComponent<UIButton>();
    // Copies the name and the call, because the table from Groups is gone once the scene has been
    // built while the button lives on.
    button->onClick.emplace_back([scene, name = std::string(e.name), call = e.call] {
        // A Ref that has become empty means the scene was destroyed, so the press is dropped.
        if (!scene) return;
        engine::Log::Info("MainTestScene: " + name);
        try {
            call(*scene);
        } catch (const std::exception& ex) {
            // Reached by exceptions thrown before the handler returns. What a started coroutine
            // throws after it has been suspended does not pass through here.
            engine::Log::Error("MainTestScene: " + name + " failed: " + ex.what());
        }
    });
    UILabel* label = Text(o, "Label", {0, 2}, e.label, 24, Color::White(), 4);
    // Longer translations shrink into the button.
    label->SetOverflowMethod(UILabel::Overflow::ShrinkContent);
    // Makes the area 208 by 50 inside the 224 by 60 button, so shrunken text keeps clear of the
    // edges.
    label->SetDimensions(kButtonWidth - 16, kButtonHeight - 10);
    // A caller that will not change the text later can pass null.
    if (labelOut) *labelOut = label;
    return button;
}

// Shared by the notice and the full screen. The panel depths form one ladder: background 0, header
// or notice 1, ad views 2, list 3, overlay 10 and profile panel 20, with higher ones drawn on top.
SceneObject* MakeRoot() {
    SceneObject* root = SceneObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    root->AddComponent<UICamera>();
    SceneObject* background = build::Child(root, "Background");
    background->AddComponent<UIPanel>()->SetDepth(0);
    build::AtlasSprite(background, "white", 720, 1280, 0, false)->SetColor(Color::FromHex(0xECEFF1FF));
    return root;
}

// Shown in builds other than the test build. It creates no MainTestScene component, so none of the
// handlers exist there and the button loads the menu itself.
void BuildPublicNotice() {
    SceneObject* root = MakeRoot();
    SceneObject* content = build::Child(root, "Notice");
    content->AddComponent<UIPanel>()->SetDepth(1);
    Text(content, "Text", {0, 60}, "테스트 빌드에서만 사용할 수 있습니다.", 30, kInk, 2);
    SceneObject* back = build::Child(content, "OnBackToMenuButtonClicked", {0, -60});
    build::AtlasSprite(back, "button_green", 260, 70, 3, true);
    back->AddComponent<UIBoxCollider>();
    back->AddComponent<UIButton>()->onClick.emplace_back([] { engine::Scenes::LoadScene("MainScene"); });
    Text(back, "Label", {0, 2}, "메뉴로", 26, Color::White(), 4);
}

// Below the list, left of the AdMob view (the Audience Network cover shares the place).
void BuildSocialInfoPanel(SceneObject* parent, MainTestScene* scene) {
    SceneObject* o = build::Child(parent, "SocialInfoPanel", {-180, -470});
    // Higher than the ad views at 2, so the profile covers the Facebook cover view that is placed
    // at the same spot.
    o->AddComponent<UIPanel>()->SetDepth(20);
    auto* panel = o->AddComponent<SocialInfoPanel>();
    panel->BackgroundSprite = build::AtlasSprite(o, "panel_white", 330, 300, 0, true);
    SceneObject* frame = build::Child(o, "PictureFrame", {0, 50});
    build::AtlasSprite(frame, "white", 150, 150, 1, false)->SetColor(Color::FromHex(0xCFD8DCFF));
    auto* picture = build::Child(o, "ProfileTexture", {0, 50})->AddComponent<UITexture>();
    // Ten less than the frame behind it, which leaves a border of 5 on each side.
    picture->SetDimensions(140, 140);
    picture->SetDepth(2);
    panel->ProfileTexture = picture;
    panel->IdLabel = build::FreeLabel(build::Child(o, "IdLabel", {0, -60}), "", 22, Color::FromHex(0x607D8BFF), 3);
    panel->NameLabel = build::FreeLabel(build::Child(o, "NameLabel", {0, -105}), "", 28, kInk, 3);
    // Starts hidden; ProcessGetSocialInfo activates it when a profile has been loaded.
    o->SetActive(false);
    scene->SocialInfoPanel = panel;
}

void BuildMainTestScene() {
    // Also needed for the notice: that branch adds no MainTestScene, so the call in OnEnable does
    // not happen there.
    G::Init();
    // The gate for the whole screen: past this point the buttons reach real services, so any type
    // but Test stops at the notice.
    if (BuildSettings::Build() != BuildType::Test) {
        BuildPublicNotice();
        return;
    }
    SceneObject* root = MakeRoot();
    SceneObject* header = build::Child(root, "Header");
    header->AddComponent<UIPanel>()->SetDepth(1);
    build::FreeLabel(build::Child(header, "Title", {-330, 612}), MainTestScene::kSceneName, 30, kInk, 2, Pivot::Left);

    // The native views: the Audience Network banner at the top, the cover and the AdMob view below
    // the list.
    SceneObject* ads = build::Child(root, "Ads");
    ads->AddComponent<UIPanel>()->SetDepth(2);
    auto* fbBanner = MakeFbNativeAdBannerWidget(ads, "FbNativeAdBanner");
    fbBanner->transform().SetLocalPosition({0, 520, 0});
    auto* fbCover = MakeFbNativeAdCoverWidget(ads, "FbNativeAdCover");
    fbCover->transform().SetLocalPosition({-180, -470, 0});
    fbCover->transform().SetLocalScale({0.5f, 0.5f, 1});
    auto* admob = MakeAdmobNativeAdView(ads, "AdmobNativeAd");
    admob->transform().SetLocalPosition({180, -470, 0});
    admob->transform().SetLocalScale({0.5f, 0.5f, 1});

    // The list of buttons.
    SceneObject* listPanel = build::Child(root, "List", {0, kListCentre});
    auto* panel = listPanel->AddComponent<UIPanel>();
    panel->SetDepth(3);
    panel->clipping = Clipping::SoftClip;
    // Left, bottom, width and height around the panel's own centre: -355, -365, 710, 730.
    panel->baseClipRegion = {-kListWidth / 2.0f, -kListHeight / 2.0f, float(kListWidth), float(kListHeight)};
    panel->clipSoftness = {4, 4};
    auto* scroll = listPanel->AddComponent<UIScrollView>();
    scroll->movement = UIScrollView::Movement::Vertical;

    auto* scene = root->AddComponent<MainTestScene>();
    // Handed to the button callbacks in place of the raw pointer, so that they can tell when the
    // scene is gone.
    engine::Ref<MainTestScene> ref(scene);
    scene->FbNativeAdBanner = fbBanner;
    scene->FbNativeAdCover = fbCover;
    scene->AdmobNativeAdTargetWidget = admob;

    SceneObject* content = build::Child(listPanel, "Content");
    // Runs downwards from 24 below the list's upper edge: 365 - 24 = 341 for the first title, and
    // 50 less, 291, for its first row of buttons.
    float y = kListHeight / 2.0f - 24;
    // The vector is a temporary that lives until the loop ends; references to its entries must not
    // be kept beyond that.
    for (const Group& g : Groups()) {
        Text(content, std::string("Group ") + g.title, {-kListWidth / 2.0f + 12, y}, g.title, 26,
             Color::FromHex(0x455A64FF), 2, Pivot::Left);
        y -= 50;
        // Matches the title's text in Groups. If the two differ, no input field is made and
        // TestKey then reads empty text.
        if (std::string(g.title) == "업적과 리더보드") {
            // The test key: 0..3 picks one of the four test achievements.
            SceneObject* inputObject = build::Child(content, "AchievementInput", {-kColumnStep, y});
            build::AtlasSprite(inputObject, "input", kButtonWidth, kButtonHeight, 3, true);
            inputObject->AddComponent<UIBoxCollider>();
            inputObject->AddComponent<UIDragScrollView>();
            UILabel* typed = build::FreeLabel(build::Child(inputObject, "Text"), "", 28, kInk, 4);
            auto* input = inputObject->AddComponent<UIInput>();
            input->label = typed;
            // Leaves room for more than one digit, so numbers above 3 can be typed and TestKey has
            // to refuse them.
            input->characterLimit = 4;
            input->activeTextColor = kInk;
            input->caretColor = kInk;
            scene->AchievementInput = input;
            Text(content, "AchievementInputHint", {0, y}, "업적 번호 (0~3)", 22, Color::FromHex(0x607D8BFF), 2);
            // The field and its hint take up a full row, so the group's buttons begin one step
            // lower.
            y -= kRowStep;
        }
        for (size_t i = 0; i < g.entries.size(); ++i) {
            const Entry& e = g.entries[i];
            // Columns 0, 1 and 2 become -232, 0 and 232. Entry 4, for example, has column 1 and
            // therefore x = 0.
            const float x = float((int(i) % kColumns) - 1) * kColumnStep;
            UILabel* label = nullptr;
            UIButton* button = MakeButton(content, e, {x, y}, ref, true, &label);
            const std::string name = e.name;
            // Labels are matched to fields by the name in Groups. After a rename on one side only,
            // the field stays empty and the label silently stops changing, as SetLabel and
            // SetSwitchLabel skip empty ones.
            if (name == "OnFacebookLoginButtonClicked") scene->FacebookLoginButtonLabel = label;
            // The comma keeps both assignments under the one condition; split into two statements
            // without braces, the second would run for each entry.
            if (name == "OnGoogleLoginButtonClicked") scene->GoogleLoginButtonLabel = label, scene->GoogleLoginButton = button;
            if (name == "OnGameCenterLoginButtonClicked")
                scene->GameCenterLoginButtonLabel = label, scene->GameCenterLoginButton = button;
            if (name == "OnBannerAdEnableToggleButtonClicked") scene->BannerAdEnableLabel = label;
            if (name == "OnInterstitialAdEnableToggleButtonClicked") scene->InterstitialAdEnableLabel = label;
            if (name == "OnAdmobNativeAdEnableToggleButtonClicked") scene->AdmobNativeAdEnableLabel = label;
            if (name == "OnFacebookNativeAdEnableToggleButtonClicked") scene->FacebookNativeAdEnableLabel = label;
            // Moves down after the third column or after the last entry, so a partly filled row
            // also takes a full step. Eight entries step at 2, 5 and 7; with nine, the last entry
            // meets both conditions and still steps once.
            if (int(i) % kColumns == kColumns - 1 || i + 1 == g.entries.size()) y -= kRowStep;
        }
        y -= 10;
    }

    // Back to the menu, outside the list.
    SceneObject* back = build::Child(header, "OnBackToMenuButtonClicked", {270, 612});
    build::AtlasSprite(back, "button_green", 150, 52, 3, true);
    back->AddComponent<UIBoxCollider>();
    // Built by hand and not through MakeButton, since it sits outside the list; a press is
    // therefore not logged and exceptions are not caught here.
    back->AddComponent<UIButton>()->onClick.emplace_back([ref] {
        if (ref) ref->OnBackToMenuButtonClicked();
    });
    Text(back, "Label", {0, 2}, "메뉴로", 24, Color::White(), 4);

    SceneObject* overlay = build::Child(root, "Overlay");
    overlay->AddComponent<UIPanel>()->SetDepth(10);
    // Needs the finished scene component, because it stores the panel there for the profile
    // handlers.
    BuildSocialInfoPanel(overlay, scene);
}

}  // namespace

// Only registers the builder under the scene's name, so this has to be called before that scene is
// loaded; the widgets are created when the engine runs the builder.
void RegisterMainTestScene() { engine::Scenes::Register(MainTestScene::kSceneName, BuildMainTestScene); }

/*
 * Picks the ad implementations that suit the build and the device, keeps the on/off switches of
 * the ad kinds, and turns ad events into server log records. Init creates the ad objects, and
 * SetInterstitial points the interstitial in use at the real or the empty one by its switch. A
 * switch setter saves the value before it triggers its event, so listeners read the new one.
 * Between OnEnable and OnDisable, show, reward and click events reach Record through AdLogType.
 */
#include "services/ads_manager.hpp"

#include <nlohmann/json.hpp>

#include "app/core_links.hpp"
#include "app/event_system.hpp"
#include "app/g.hpp"
#include "app/settings.hpp"
#include "app/std.hpp"
#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/strings.hpp"
#include "net/msg_paser.hpp"
#include "net/net_st.hpp"
#include "plugins/admob.hpp"
#include "services/ad_guards.hpp"
#include "services/admob_helper.hpp"
#include "services/admob_interstitial_ad.hpp"
#include "services/admob_reward_ad.hpp"
#include "services/empty_interstitial_ad.hpp"

namespace {

constexpr const char* kDefaultFacebookAd = "30:5";
constexpr const char* kFacebookAdError = "ProcessLoadFacebookAdSettings 오류: tarkel_json 에 facebook_ad 값이 없음";

bool IsRewardVideo(AdsType t) { return t == AdsType::AdmobRewardVideo || t == AdsType::AdColonyRewardVideo; }

// A stored switch: a build flag in front (false: off, the store unread), then the cached text.
bool ReadSwitch(std::optional<bool>& cache, const char* key, bool buildFlag = true) {
    // The build flag is tested on each call and not cached, so a stored "1" cannot turn on what
    // the build leaves out. An empty cache means not read yet, which differs from a cached off;
    // text other than "1" counts as off.
    if (!buildFlag) return false;
    if (!cache) cache = LocalStore::LOADTEXT(key, "1") == "1";
    return *cache;
}

void WriteSwitch(std::optional<bool>& cache, const char* key, bool value) {
    LocalStore::SAVETEXT(key, value ? "1" : "0");
    cache = value;
}

// "facebook_ad": a refresh interval in seconds above 0, ':', a cache count of 0 or more.
bool ApplyFacebookAd(const std::string& text) {
    const std::vector<std::string> parts = engine::Split(text, ':');
    if (parts.size() != 2) return false;
    const std::optional<float> interval = engine::ParseFloat(parts[0]);
    const std::optional<int32_t> count = engine::ParseInt<int32_t>(parts[1], 0);
    // Both parts are checked before either setting is written, so refused text changes nothing.
    // "30:5" gives an interval of 30 and a count of 5; "0:5" fails the interval test, and the
    // negated comparison also refuses NaN.
    if (!interval || !(*interval > 0) || !count) return false;
    G::AdsSettings().FacebookNativeAdRefreshInterval = *interval;
    G::AdsSettings().FacebookNativeAdCacheCount = *count;
    return true;
}

}  // namespace

bool AdsManager::BannerAdEnabled() { return ReadSwitch(_bannerAdEnabled, "BannerEnabled", G::BuildSettings().IsBannerEnabled()); }

void AdsManager::SetBannerAdEnabled(bool value) {
    WriteSwitch(_bannerAdEnabled, "BannerEnabled", value);
    if (_bannerAd) {
        // The manager's Init initializes the banner only on a phone; elsewhere it gets its Init
        // here, the first time it is switched on. Switching off just passes the value to
        // SetEnable.
        if (value && !_bannerAd->IsInitialized) _bannerAd->Init();
        _bannerAd->SetEnable(value);
    }
    G::EventSystem().Trigger(OnBannerAdStateChanged{});
}

bool AdsManager::InterstitialAdEnabled() { return ReadSwitch(_interstitialAdEnabled, "InterstitialEnabled"); }

void AdsManager::SetInterstitialAdEnabled(bool value) {
    WriteSwitch(_interstitialAdEnabled, "InterstitialEnabled", value);
    SetInterstitial();
    G::EventSystem().Trigger(OnInterstitialAdStateChanged{});
}

bool AdsManager::AdmobNativeAdEnabled() {
    return ReadSwitch(_admobNativeAdEnabled, "AdmobNativeAdEnabled", G::BuildSettings().IsAdmobNativeEnabled());
}

void AdsManager::SetAdmobNativeAdEnabled(bool value) {
    WriteSwitch(_admobNativeAdEnabled, "AdmobNativeAdEnabled", value);
    G::EventSystem().Trigger(OnAdmobNativeAdStateChanged{});
}

bool AdsManager::FacebookNativeAdEnabled() { return ReadSwitch(_facebookNativeAdEnabled, "FacebookNativeAdEnabled"); }

void AdsManager::SetFacebookNativeAdEnabled(bool value) {
    WriteSwitch(_facebookNativeAdEnabled, "FacebookNativeAdEnabled", value);
    G::EventSystem().Trigger(OnFacebookNativeAdStateChanged{});
}

void AdsManager::Init() {
    AdmobHelper::LoadTestDeviceIds();
    _fbNativeAd = std::make_shared<CustomFbNativeAd>(*this);
    _adColonyAd = std::make_shared<CustomAdColonyAd>();
    const bool adColonyOnly = G::BuildSettings().IsAdColonyOnly();
    if (adColonyOnly) _adColonyAd->Init();
    _bannerAd = std::make_shared<CustomBannerAd>(*this);
    if (ad_guards::IsPhone()) {
        _bannerAd->Init();
        _emptyInterstitialAd = std::make_shared<EmptyInterstitialAd>(*this);
        _targetInterstitialAd = std::make_shared<EmptyInterstitialAd>(*this);
        if (adColonyOnly) {
            _targetInterstitialAd = std::make_shared<AdColonyInterstitialAd>(*this);
            _rewardAd = std::make_shared<AdColonyRewardAd>(*this);
            _fbNativeAd->Init();
        } else {
            plugins::Admob::Initialize(G::AdsSettings().AndroidAdmobAppId);
            _fbNativeAd->Init();
            _targetInterstitialAd = std::make_shared<AdmobInterstitialAd>(*this);
            // Both classes call shared_from_this in Subscribe when their Init runs, so the object
            // has to be held by a shared_ptr before that.
            if (BuildSettings::IsTarkel()) _rewardAd = std::make_shared<TestRewardAd>(*this);
            else _rewardAd = std::make_shared<AdmobRewardAd>(*this);
        }
        SetInterstitial();
        _rewardAd->Init();
    } else {
        _emptyInterstitialAd = std::make_shared<EmptyInterstitialAd>(*this);
        _targetInterstitialAd = std::make_shared<EmptyInterstitialAd>(*this);
        _rewardAd = std::make_shared<NoRewardAd>(*this);
    }
    SetInterstitial();
    StartTask(ProcessLoadFacebookAdSettings());
}

void AdsManager::SetInterstitial() {
    if (!_emptyInterstitialAd) return;  // before Init
    // Both objects stay owned by their shared_ptr members, so this plain pointer can move between
    // them without freeing either. The real one gets its Init when first picked, so with the
    // switch off at start it waits for SetInterstitialAdEnabled(true).
    _interstitialAd = InterstitialAdEnabled() ? _targetInterstitialAd.get() : _emptyInterstitialAd.get();
    if (!_interstitialAd->IsInitialized) _interstitialAd->Init();
}

engine::Task AdsManager::ProcessLoadFacebookAdSettings() {
    while (STD::I().m_tarkel_json.empty()) co_await engine::NextFrame();
    std::string text;
    // The last argument turns parse exceptions off: bad text gives a discarded value, which is not
    // an object, so text stays empty and the default is applied below.
    const nlohmann::json json = nlohmann::json::parse(STD::I().m_tarkel_json, nullptr, false);
    if (json.is_object() && json.contains("facebook_ad")) {
        const auto& value = json["facebook_ad"];
        // A value that is not a string is dumped as JSON text; the number 30 becomes "30", which
        // has no ':' part and is refused.
        text = value.is_string() ? value.get<std::string>() : value.dump();
    }
    if (!ApplyFacebookAd(text)) {
        engine::Log::Error(kFacebookAdError);
        ApplyFacebookAd(kDefaultFacebookAd);
    }
}

std::optional<AD_TYPE> AdsManager::AdLogType(const ::OnShowAd& e) {
    if (IsRewardVideo(e.Type)) return AD_TYPE::movie_s;
    return std::nullopt;
}

std::optional<AD_TYPE> AdsManager::AdLogType(const ::OnRewardAd& e) {
    if (IsRewardVideo(e.Type)) return AD_TYPE::movie_e;
    return std::nullopt;
}

// Clicks on reward videos, including those AdmobRewardAd triggers, fall to the default and are not
// recorded. AdMob native clicks are filed with the interstitials, Facebook native ones with the
// banners.
std::optional<AD_TYPE> AdsManager::AdLogType(const ::OnClickAd& e) {
    switch (e.Type) {
        case AdsType::Banner:
        case AdsType::FacebookNative: return AD_TYPE::band;
        case AdsType::AdmobNativeAd:
        case AdsType::AdmobInterstitial:
        case AdsType::AdColonyInterstitial: return AD_TYPE::full;
        default: return std::nullopt;
    }
}

void AdsManager::Record(std::optional<AD_TYPE> type, const std::string& place) {
    if (!type) return;
    // No place of ours holds a '|' or a backquote; one that did is quoted as one field, and one
    // that cannot be quoted is not sent.
    if (!net::CanQuote(place)) {
        engine::Log::Warning("AdsManager: ad record not sent, its place cannot be quoted");
        return;
    }
    Net_ST::I().Call_PayAdLog(this, *type, Net_ST::CPC(place), 1);
}

void AdsManager::OnShowAd(const ::OnShowAd& e) { Record(AdLogType(e), e.Place); }
void AdsManager::OnRewardAd(const ::OnRewardAd& e) { Record(AdLogType(e), e.Place); }
void AdsManager::OnClickAd(const ::OnClickAd& e) { Record(AdLogType(e), e.Place); }

void AdsManager::OnEnable() {
    auto& bus = G::EventSystem();
    bus.RegisterListener<::OnShowAd>(this, &AdsManager::OnShowAd);
    bus.RegisterListener<::OnRewardAd>(this, &AdsManager::OnRewardAd);
    bus.RegisterListener<::OnClickAd>(this, &AdsManager::OnClickAd);
}

void AdsManager::OnDisable() {
    // The listeners are registered with a bare this, so they must be removed before the manager
    // goes away; the check covers an event system that no longer exists.
    if (G::HasEventSystem()) G::EventSystem().UnregisterListenerAll(this);
}

void AdsManager::OnApplicationPause(bool paused) {
    // Before Init, or off a phone where the banner was not switched on through its setter, no
    // initialized banner exists and the pause is ignored.
    if (!_bannerAd || !_bannerAd->IsInitialized) return;
    if (paused) _bannerAd->Pause();
    else _bannerAd->Resume();
}

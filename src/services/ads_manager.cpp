#include "services/ads_manager.hpp"

#include "app/core_links.hpp"
#include "app/event_system.hpp"
#include "app/g.hpp"
#include "app/settings.hpp"
#include "engine/device.hpp"
#include "plugins/admob.hpp"
#include "services/admob_helper.hpp"

const char* ToString(AD_TYPE type) {
    switch (type) {
        case AD_TYPE::band: return "band";
        case AD_TYPE::full: return "full";
        case AD_TYPE::movie_s: return "movie_s";
        case AD_TYPE::movie_e: return "movie_e";
        case AD_TYPE::offerwall: return "offerwall";
    }
    return "";
}

namespace {
std::string PayAdLine(AD_TYPE type, const std::string& place) {
    return std::string("pay_ad||") + ToString(type) + "|" + place + "|1";
}
bool IsRewardVideo(AdsType t) { return t == AdsType::AdmobRewardVideo || t == AdsType::AdColonyRewardVideo; }
bool IsPhone() {
    const auto p = engine::Device::platform();
    return p == engine::RuntimePlatform::Android || p == engine::RuntimePlatform::IPhonePlayer;
}
}  // namespace

bool AdsManager::BannerAdEnabled() {
    if (!G::BuildSettings().IsBannerEnabled()) return false;
    if (!_bannerAdEnabled) _bannerAdEnabled = LocalStore::LOADTEXT("BannerEnabled", "1") == "1";
    return *_bannerAdEnabled;
}

void AdsManager::SetBannerAdEnabled(bool value) {
    LocalStore::SAVETEXT("BannerEnabled", value ? "1" : "0");
    _bannerAdEnabled = value;
    if (_bannerAd) {
        if (value && !_bannerAd->IsInitialized) _bannerAd->Init();
        _bannerAd->SetEnable(value);
    }
    G::EventSystem().Trigger(OnBannerAdStateChanged{});
}

void AdsManager::Init() {
    AdmobHelper::LoadTestDeviceIds();
    _bannerAd = std::make_shared<CustomBannerAd>(*this);
    if (IsPhone()) {
        _bannerAd->Init();
        if (!G::BuildSettings().IsAdColonyOnly()) plugins::Admob::Initialize(G::AdsSettings().AndroidAdmobAppId);
    }
}

std::optional<std::string> AdsManager::AdLogLine(const ::OnShowAd& e) {
    if (IsRewardVideo(e.Type)) return PayAdLine(AD_TYPE::movie_s, e.Place);
    return std::nullopt;
}

std::optional<std::string> AdsManager::AdLogLine(const ::OnRewardAd& e) {
    if (IsRewardVideo(e.Type)) return PayAdLine(AD_TYPE::movie_e, e.Place);
    return std::nullopt;
}

std::optional<std::string> AdsManager::AdLogLine(const ::OnClickAd& e) {
    switch (e.Type) {
        case AdsType::Banner:
        case AdsType::FacebookNative: return PayAdLine(AD_TYPE::band, e.Place);
        case AdsType::AdmobNativeAd:
        case AdsType::AdmobInterstitial:
        case AdsType::AdColonyInterstitial: return PayAdLine(AD_TYPE::full, e.Place);
        default: return std::nullopt;
    }
}

void AdsManager::Record(const std::optional<std::string>& line) {
    if (line) CoreLinks::I().send(*line, {});
}

void AdsManager::OnShowAd(const ::OnShowAd& e) { Record(AdLogLine(e)); }
void AdsManager::OnRewardAd(const ::OnRewardAd& e) { Record(AdLogLine(e)); }
void AdsManager::OnClickAd(const ::OnClickAd& e) { Record(AdLogLine(e)); }

void AdsManager::OnEnable() {
    auto& bus = G::EventSystem();
    bus.RegisterListener<::OnShowAd>(this, &AdsManager::OnShowAd);
    bus.RegisterListener<::OnRewardAd>(this, &AdsManager::OnRewardAd);
    bus.RegisterListener<::OnClickAd>(this, &AdsManager::OnClickAd);
}

void AdsManager::OnDisable() {
    if (G::HasEventSystem()) G::EventSystem().UnregisterListenerAll(this);
}

void AdsManager::OnApplicationPause(bool paused) {
    if (!_bannerAd || !_bannerAd->IsInitialized) return;
    if (paused) _bannerAd->Pause();
    else _bannerAd->Resume();
}

#include "services/ads_manager.hpp"

#include "app/core_links.hpp"
#include "app/event_system.hpp"
#include "app/g.hpp"
#include "app/settings.hpp"
#include "engine/device.hpp"
#include "plugins/admob.hpp"
#include "services/admob_helper.hpp"

namespace {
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

std::optional<AD_TYPE> AdsManager::AdLogType(const ::OnShowAd& e) {
    if (IsRewardVideo(e.Type)) return AD_TYPE::movie_s;
    return std::nullopt;
}

std::optional<AD_TYPE> AdsManager::AdLogType(const ::OnRewardAd& e) {
    if (IsRewardVideo(e.Type)) return AD_TYPE::movie_e;
    return std::nullopt;
}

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
    if (type) CoreLinks::I().recordAd(*type, place);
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
    if (G::HasEventSystem()) G::EventSystem().UnregisterListenerAll(this);
}

void AdsManager::OnApplicationPause(bool paused) {
    if (!_bannerAd || !_bannerAd->IsInitialized) return;
    if (paused) _bannerAd->Pause();
    else _bannerAd->Resume();
}

#pragma once
// The ad hub on "_AdManager": creates the ad objects for the platform, build and publisher,
// keeps the four stored ad switches, forwards the application pause to the banner, takes the
// native-ad refresh setting from the framework configuration and records shown, rewarded and
// clicked ads on the game server, as the sender of those requests (it ignores their replies).
// The ad objects run their tasks on this component, so they survive scene changes. Main thread.
#include <memory>
#include <optional>
#include <string>

#include "engine/object.hpp"
#include "net/msg_event.hpp"
#include "services/ad_events.hpp"
#include "services/base_interstitial_ad.hpp"
#include "services/base_reward_ad.hpp"
#include "services/custom_adcolony_ad.hpp"
#include "services/custom_banner_ad.hpp"
#include "services/custom_fb_native_ad.hpp"

class AdsManager : public engine::Component, public MSG_Event {
public:
    CustomBannerAd* BannerAd() const { return _bannerAd.get(); }
    BaseInterstitialAd* InterstitialAd() const { return _interstitialAd; }
    // Never null once Init has run: off phones a rewarded video that always fails.
    BaseRewardAd* RewardAd() const { return _rewardAd.get(); }
    CustomFbNativeAd* FbNativeAd() const { return _fbNativeAd.get(); }
    // The scene curtain waits while this holds: an Audience Network load is running.
    bool IsFbNativeAdLoading() const { return _fbNativeAd && _fbNativeAd->IsLoading(); }
    CustomAdColonyAd* AdColonyAd() const { return _adColonyAd.get(); }

    // Stored as "1" / "0"; any other stored text is off, a missing key is on. The banner and the
    // AdMob native switch are off without reading the store when the build has none.
    bool BannerAdEnabled();
    void SetBannerAdEnabled(bool value);
    bool InterstitialAdEnabled();
    void SetInterstitialAdEnabled(bool value);
    bool AdmobNativeAdEnabled();
    void SetAdmobNativeAdEnabled(bool value);
    bool FacebookNativeAdEnabled();
    void SetFacebookNativeAdEnabled(bool value);

    void Init();
    // InterstitialAd becomes the network's while the switch is on, else the empty one.
    void SetInterstitial();
    engine::Task ProcessLoadFacebookAdSettings();

    // The kind of "pay_ad" record an ad event makes, if any.
    static std::optional<AD_TYPE> AdLogType(const ::OnShowAd& e);
    static std::optional<AD_TYPE> AdLogType(const ::OnRewardAd& e);
    static std::optional<AD_TYPE> AdLogType(const ::OnClickAd& e);

    void Event(MSG_TYPE, MSG_paser*) override {}
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;

private:
    void OnShowAd(const ::OnShowAd& e);
    void OnRewardAd(const ::OnRewardAd& e);
    void OnClickAd(const ::OnClickAd& e);
    void Record(std::optional<AD_TYPE> type, const std::string& place);

    std::shared_ptr<CustomBannerAd> _bannerAd;
    BaseInterstitialAd* _interstitialAd = nullptr;
    std::shared_ptr<BaseRewardAd> _rewardAd;
    std::shared_ptr<CustomFbNativeAd> _fbNativeAd;
    std::shared_ptr<CustomAdColonyAd> _adColonyAd;
    std::optional<bool> _bannerAdEnabled, _interstitialAdEnabled, _admobNativeAdEnabled, _facebookNativeAdEnabled;
    std::shared_ptr<BaseInterstitialAd> _emptyInterstitialAd;
    std::shared_ptr<BaseInterstitialAd> _targetInterstitialAd;
};

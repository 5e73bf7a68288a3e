#pragma once
// The ad hub on "_AdManager": creates the ad objects for the platform, build and publisher,
// keeps the stored ad switches, forwards the application pause to the banner and records shown,
// rewarded and clicked ads on the game server.
#include <memory>
#include <optional>
#include <string>

#include "engine/object.hpp"
#include "services/ad_events.hpp"
#include "services/custom_banner_ad.hpp"

class AdsManager : public engine::Component {
public:
    CustomBannerAd* BannerAd() const { return _bannerAd.get(); }

    // Stored as "1" / "0" under "BannerEnabled"; missing reads as on; off whenever the build
    // has no banner.
    bool BannerAdEnabled();
    void SetBannerAdEnabled(bool value);

    void Init();

    // The "pay_ad||" line an ad event is recorded with, or nothing for events that are not.
    // The kind of "pay_ad" record an ad event makes, if any.
    static std::optional<AD_TYPE> AdLogType(const ::OnShowAd& e);
    static std::optional<AD_TYPE> AdLogType(const ::OnRewardAd& e);
    static std::optional<AD_TYPE> AdLogType(const ::OnClickAd& e);

    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;

private:
    void OnShowAd(const ::OnShowAd& e);
    void OnRewardAd(const ::OnRewardAd& e);
    void OnClickAd(const ::OnClickAd& e);
    void Record(std::optional<AD_TYPE> type, const std::string& place);

    std::shared_ptr<CustomBannerAd> _bannerAd;
    std::optional<bool> _bannerAdEnabled;
};

#pragma once
// Stand-in for the AdColony SDK: configure with an app id, options and zones, request an ad per
// zone, show a filled ad. Its events arrive on the main thread, as the real plug-in delivers
// them, a scripted pause after each call (plugins::AdScript, one per request). A shown ad is a
// card; every call is logged.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object.hpp"
#include "plugins/script.hpp"

namespace plugins {

class AdColony {
public:
    enum class AdOrientationType { AdColonyOrientationPortrait, AdColonyOrientationLandscape, AdColonyOrientationAll };
    enum class AdZoneType { Interstitial = 0, Banner = 1, Native = 2 };

    struct AppOptions {
        std::string UserId;
        AdOrientationType AdOrientation = AdOrientationType::AdColonyOrientationPortrait;
    };
    struct AdOptions {
        bool ShowPrePopup = true;
        bool ShowPostPopup = true;
    };
    struct Zone {
        std::string Identifier;
        AdZoneType Type = AdZoneType::Interstitial;
        bool Enabled = true;
    };
    // A filled ad: playable once.
    struct InterstitialAd {
        std::string ZoneId;
        std::string Id;
        bool Expired = false;
    };
    using Ad = std::shared_ptr<InterstitialAd>;

    // The events the wrapper subscribes to; all on the main thread.
    struct Events {
        std::function<void(const std::vector<Zone>& zones)> OnConfigurationCompleted;
        std::function<void(const Ad& ad)> OnClicked;
        std::function<void(const Ad& ad)> OnClosed;
        std::function<void(const Ad& ad)> OnExpiring;
        std::function<void(const Ad& ad)> OnOpened;
        std::function<void(const Ad& ad)> OnRequestInterstitial;
        std::function<void(const std::string& zoneId)> OnRequestInterstitialFailedWithZone;
        std::function<void(const std::string& zoneId, bool success, const std::string& name, int amount)> OnRewardGranted;
    };
    static Events& events();

    static void Configure(const std::string& appId, const AppOptions& options, const std::vector<std::string>& zoneIds);
    // The zone record of a configured zone; none for a zone the network does not know.
    static std::optional<Zone> GetZone(const std::string& zoneId);
    static void RequestInterstitialAd(const std::string& zoneId, const AdOptions* options);
    static void ShowAd(const Ad& ad);

    // Scripts of the next requests (any zone), one per request.
    static AdScriptQueue& scripts();
    // Makes a configured zone unable to serve now.
    static void SetZoneEnabled(const std::string& zoneId, bool enabled);
    static const AppOptions& lastOptions();
    static CallLog& log();
    static void Reset();
};

}  // namespace plugins

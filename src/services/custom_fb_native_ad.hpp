#pragma once
// The Audience Network native-ad cache shared by every game-drawn native view: a view asking for
// an ad gets the oldest cached one again while it is young enough, else a new one with its three
// pictures. It also keeps the views shown in the banner slot, which the AdMob banner consults to
// stand aside. Loads run as tasks on the ad hub; main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.hpp"
#include "plugins/audience_network.hpp"

namespace engine {
class Texture;
}
class FbNativeAdTarget;
class FbNativeAdObject;
class FbNativeAdImpressionWatcher;

// One network ad and the watcher that counts its impression on the view registered last.
struct FbNativeAdHandle {
    std::shared_ptr<plugins::AudienceNetwork::NativeAd> ad;
    engine::Ref<FbNativeAdImpressionWatcher> watcher;
    bool loaded = false;  // the network reported it loaded: a watcher may validate at once
};

class CustomFbNativeAd : public std::enable_shared_from_this<CustomFbNativeAd> {
public:
    struct Info {
        std::shared_ptr<FbNativeAdHandle> NativeAd;  // null once disposed
        std::string Title, Subtitle, SocialContext, ButtonLabel;
        double LoadTime = 0;  // real time since start when the network load began
        // The cache's share; a view holds its own, so a disposed record leaves views drawn.
        std::shared_ptr<engine::Texture> IconTexture, CoverTexture, AdChoicesTexture;
        std::string AdChoicesLink;
        std::function<void()> AdChoicesAction;
    };
    using InfoPtr = std::shared_ptr<Info>;
    using LoadedAction = std::function<void(bool, InfoPtr)>;
    static constexpr double kLoadTimeoutSeconds = 10;

    // Tasks run on host (the ad hub).
    explicit CustomFbNativeAd(engine::Component& host);

    bool IsInitialized = false;

    void Init();
    // True while at least one load that did not skip the flag runs; the scene curtain waits on it.
    bool IsLoading() const { return _loadingCount > 0; }
    int LoadedAdCount() const { return int(_loadedAdList.size()); }
    const std::vector<InfoPtr>& loadedAds() const { return _loadedAdList; }

    void AddBannerObject(FbNativeAdObject* bannerObject);
    // Drops destroyed views, counts those active in the hierarchy.
    int GetActiveBannerObjectCount() const;
    int ActiveBannerViewCount() const { return GetActiveBannerObjectCount(); }

    // Calls loadedAction at most once, (true, record) or (false, null); not at all when the
    // cache count is 0 or less. Run nested by the caller.
    engine::Task Load(engine::Ref<FbNativeAdTarget> adTarget, LoadedAction loadedAction, bool skipLoading, bool isBanner,
                      std::string place);
    void Dispose(const InfoPtr& info);
    void DisposeAll();

    // The impression registration of a game-drawn view: its click action goes to the view, and
    // the ad's watcher moves to it.
    static void RegisterViewForImpression(const std::shared_ptr<FbNativeAdHandle>& handle, FbNativeAdTarget& view);

private:
    friend struct FbNativeLoadingFlag;
    engine::Task LoadInternal(engine::Ref<FbNativeAdTarget> adTarget, LoadedAction loadedAction, std::string place);

    engine::Ref<engine::Component> _host;
    std::vector<InfoPtr> _loadedAdList;  // oldest first
    mutable std::vector<engine::Ref<FbNativeAdObject>> _bannerObjectList;
    int _loadingCount = 0;
};

#pragma once
// The refresher of a game-drawn Audience Network view: asks the cache for an ad at a fixed
// interval of unscaled time, fills and shows the view, backs off after failures; and the
// placements that attach one in scenes. Refreshes run on the ad hub and hold the refresher and
// its view weakly, so a view that goes mid-refresh gets no hook.
#include <optional>
#include <string>

#include "engine/object.hpp"
#include "services/fb_native_ad_target.hpp"

struct OnInternetReachabilityChanged;
struct OnBannerAdStateChanged;
struct OnFacebookNativeAdStateChanged;
class AdsManager;

class FbNativeAdObject : public engine::Component {
public:
    float RefreshInterval = 30;
    engine::Ref<FbNativeAdTarget> _adTarget;
    bool _isBanner = false;
    std::string _place;
    int _retryCount = 0;
    double _nextAdsUpdateTime = 0;  // unscaled
    bool _isUpdating = false;

    static FbNativeAdObject* Attach(FbNativeAdTarget* target, bool isBanner, const std::string& place,
                                    std::optional<float> interval = std::nullopt);
    void Init(FbNativeAdTarget* adTarget, bool isBanner, const std::string& place, std::optional<float> interval);
    void ReInit(FbNativeAdTarget* adTarget, bool isBanner, const std::string& place, std::optional<float> interval);
    void Hide();
    void UpdateAds();

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static engine::Task ProcessUpdateAds(engine::Ref<FbNativeAdObject> self);
    void Configure(FbNativeAdTarget* adTarget, bool isBanner, const std::string& place, std::optional<float> interval);
    bool SwitchOn() const;
    void OnReachability(const OnInternetReachabilityChanged&);
    void OnBannerState(const OnBannerAdStateChanged&);
    void OnNativeState(const OnFacebookNativeAdStateChanged&);
    bool _registered = false;  // in the cache's banner list
};

// A cover view in the banner slot that stands in for the AdMob banner: the banner is switched on
// while one exists and off when the last one goes.
class FbNativeAdBanner : public engine::Component {
public:
    std::string m_BannerName = "페이스북 커버 테스트";
    void Start() override;
    void OnDestroy() override;
    static int liveCount() { return s_live; }

private:
    bool _counted = false;
    engine::Ref<AdsManager> _hub;  // null once the hub has gone (shutdown)
    static inline int s_live = 0;
};

class FbNativeAdCover : public engine::Component {
public:
    std::string BannerName = "페이스북 커버 테스트";
    void Start() override;
};

class AdControlUI : public engine::Component {
public:
    engine::Ref<FbNativeAdCoverWidget> adcover;
    void Start() override;
};

// Views built in code (the scenes' templates), under parent, hidden until their first ad.
FbNativeAdCoverWidget* MakeFbNativeAdCoverWidget(engine::SceneObject* parent, const std::string& name = "FbNativeAdCover");
FbNativeAdBannerWidget* MakeFbNativeAdBannerWidget(engine::SceneObject* parent, const std::string& name = "FbNativeAdBanner");
FbNativeAdCoverCanvas* MakeFbNativeAdCoverCanvas(engine::SceneObject* parent, const std::string& name = "FbNativeAdCanvas");

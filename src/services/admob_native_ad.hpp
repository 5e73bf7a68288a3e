#pragma once
// AdMob native ads drawn in toolkit widgets: the refresher that loads an ad, has the view bind
// it and shows it, counting only visible time towards the next refresh; the view that binds the
// assets and registers the widgets with AdMob; and the click checker on each clickable widget.
// An ad is destroyed only once no widget shows any of its assets any more.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object.hpp"
#include "plugins/admob_native.hpp"

namespace widgets {
class UILabel;
class UITexture;
}  // namespace widgets
struct OnInternetReachabilityChanged;
struct OnAdmobNativeAdStateChanged;

using AdmobNativeAdPtr = std::shared_ptr<plugins::AdmobNative::NativeAd>;

class AdmobNativeAdTarget : public engine::Component {
public:
    engine::Ref<engine::SceneObject> ViewObject;
    engine::Ref<widgets::UITexture> MainTexture, IconTexture, AdChoicesLogoTexture;
    engine::Ref<widgets::UILabel> HeadlineLabel, BodyLabel, CallToActionLabel, AdvertiserLabel, PriceLabel, StoreLabel,
        StarRatingLabel;

    // Binds the ad and answers once through resultAction; the base answers true at once.
    virtual void OnNativeAdLoaded(AdmobNativeAdPtr nativeAd, const std::string& place, std::function<void(bool)> resultAction) {
        resultAction(true);
    }
    // Runs OnNativeAdLoaded and waits for its answer.
    engine::Task OnProcessNativeAdLoaded(AdmobNativeAdPtr nativeAd, std::string place, std::function<void(bool)> resultAction);
    // The ads whose assets some widget still shows.
    std::vector<AdmobNativeAdPtr> BoundAds() const;

protected:
    std::map<std::string, AdmobNativeAdPtr> _bound;  // widget field -> the ad it shows
};

class AdmobNativeAdTargetWidget : public AdmobNativeAdTarget {
public:
    std::string _place;
    float mainAspectRatio = 0;  // width over height of the main image shown
    void OnNativeAdLoaded(AdmobNativeAdPtr nativeAd, const std::string& place, std::function<void(bool)> resultAction) override;
    // The rating as shown: one decimal, always with '.'.
    static std::string FormatRating(double rating);

private:
    bool Bind(const AdmobNativeAdPtr& ad, const std::string& place);
};

class AdmobNativeClickChecker : public engine::Component {
public:
    std::string _place;
    void SetPlace(const std::string& place) { _place = place; }
    void Update() override;
};

class AdmobNativeAdObject : public engine::Component {
public:
    enum class AdState { None = 0, Initialized = 1, Loading = 2, FailedToLoad = 3, Loaded = 4, FailedToShow = 5, Showing = 6 };

    AdState State = AdState::None;
    float RefreshInterval = 60;
    bool IsEnabled = true;
    engine::Ref<AdmobNativeAdTarget> _adTarget;
    std::string _place;
    bool _isUpdating = false;
    bool _isAutoShow = true;
    int _retryCount = 0;
    float _updateElapsedTime = 0, _updateTargetTime = 0;

    static AdmobNativeAdObject* Attach(AdmobNativeAdTarget* target, const std::string& place, bool autoShow,
                                       std::optional<float> interval = std::nullopt);
    void Init(AdmobNativeAdTarget* adTarget, const std::string& place, bool autoShow, std::optional<float> interval);
    void ReInit(AdmobNativeAdTarget* adTarget, const std::string& place, bool autoShow, std::optional<float> interval);
    void SetView(bool isVisible, bool isLoadedOnly);
    void Hide();
    void Restore();
    void UpdateAds();
    const AdmobNativeAdPtr& nativeAd() const { return _nativeAd; }

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Task ProcessUpdateAds();
    void OnReachability(const OnInternetReachabilityChanged&);
    void OnSwitch(const OnAdmobNativeAdStateChanged&);
    // Destroys every ad of ours that no widget shows.
    void ReleaseUnbound();
    std::unique_ptr<plugins::AdmobNative::AdLoader> _adLoader;
    AdmobNativeAdPtr _nativeAd;
    std::vector<AdmobNativeAdPtr> _ads;  // every ad not yet destroyed, oldest first
    std::shared_ptr<char> _life = std::make_shared<char>();
};

// A view built in code under parent: main image, icon, AdChoices logo and the text labels.
AdmobNativeAdTargetWidget* MakeAdmobNativeAdView(engine::SceneObject* parent, const std::string& name = "AdmobNativeAd");

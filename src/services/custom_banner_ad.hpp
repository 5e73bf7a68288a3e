#pragma once
// At most one AdMob banner on screen. Whether it shows follows several inputs (the stored banner
// switch, an enable flag, a count of full-screen popups that push it away, a timed hide, the
// first scene start); each change re-evaluates it, and loads run as tasks on the ad hub so that
// overlapping requests collapse into one load.
#include <memory>
#include <optional>
#include <string>

#include "app/settings.hpp"
#include "engine/object.hpp"
#include "plugins/admob.hpp"

struct OnShowAd;

class CustomBannerAd : public std::enable_shared_from_this<CustomBannerAd> {
public:
    enum class AdState { None = 0, Initialized = 1, Loading = 2, FailedToLoad = 3, Loaded = 4, Showing = 5, Hide = 6 };
    using AdSize = std::optional<plugins::Admob::AdSize>;
    static constexpr int DefaultHeight = -1;

    // Tasks run on host (the ad hub), so they survive scene changes.
    explicit CustomBannerAd(engine::Component& host);

    AdState State = AdState::None;
    bool IsInitialized = false;
    std::string Place;
    BannerAdPositionType DefaultAdPosition = BannerAdPositionType::Default;
    bool IsEnabled = false;

    void Init();
    void Start();
    void SetEnable(bool isEnable);
    void SetViewStateRef(bool viewState, BannerAdPositionType positionType = BannerAdPositionType::Default,
                         int height = DefaultHeight, AdSize adSize = std::nullopt);
    void Hide(float seconds);
    void CheckShow(BannerAdPositionType positionType, int height, AdSize adSize);
    void Show(BannerAdPositionType positionType, int height, AdSize adSize);
    void Hide();
    void ShowSingle(BannerAdPositionType positionType, int height, AdSize adSize);
    void HideSingle();
    void ForceHide();
    void Pause();
    void Resume();
    void ChangeAdPosition(BannerAdPositionType positionType);
    void OnShowAd(const ::OnShowAd& record);

    static int CalculateBannerWidth();
    static int CalculateBannerHeight();
    static int DensityFactor();

    int showRefCount() const { return _showRefCount; }
    bool isActive() const { return _isActive; }
    bool isShowing() const { return _isShowing; }
    bool hasBannerView() const { return _bannerAdObject != nullptr; }

private:
    engine::Task ProcessPrepareShow(BannerAdPositionType positionType, int height, AdSize adSize);
    engine::Task ProcessShow(BannerAdPositionType positionType, int height, AdSize adSize);
    engine::Task ProcessHide();
    void Load(BannerAdPositionType positionType, int height);
    void Load(BannerAdPositionType positionType, const plugins::Admob::AdSize& adSize);
    void DestroyView();
    // Callbacks of the SDK's thread run here on the main thread, and only for the current view.
    template <class F> void OnMainThread(uint64_t view, F action);
    void OnAdLoaded();
    bool NativeBannerFilling() const;
    // The size a load with these values makes: the given one, else worked out from the screen.
    static AdSize SizeInUse(const AdSize& adSize, int height);
    bool HubBannerEnabled() const;
    void RunOnHost(engine::Task task);

    engine::Ref<engine::Component> _host;
    bool _isActive = false;
    std::unique_ptr<plugins::Admob::BannerView> _bannerAdObject;
    uint64_t _viewGeneration = 0;
    int _showRefCount = 0;
    BannerAdPositionType _lastPositionType = BannerAdPositionType::Default;
    int _lastHeight = DefaultHeight;
    AdSize _lastAdSize;
    BannerAdPositionType _singlePositionType = BannerAdPositionType::Default;
    int _singleHeight = DefaultHeight;
    AdSize _singleAdSize;
    BannerAdPositionType _currentPositionType = BannerAdPositionType::Default;
    AdSize _currentAdSize;
    bool _isShowSingle = false;
    bool _isShowing = false;
    bool _isWaitLoading = false;
    double _hideTargetTime = -1;
    bool _prevEnableState = false;
};

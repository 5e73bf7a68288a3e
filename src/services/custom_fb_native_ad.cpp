/*
 * Serves native ads to game-drawn views from a small cache and fills that cache through the
 * Audience Network plugin. Load either hands out the oldest cached record again or runs
 * LoadInternal, which starts a network load, checks each frame for the answer its callbacks leave,
 * fetches three pictures and appends the finished record. RegisterViewForImpression ties an ad to
 * the view that draws it, for clicks and for the impression check. Init must come first: before
 * it, Load reports failure and Dispose does nothing.
 */
#include "services/custom_fb_native_ad.hpp"

#include "app/event_system.hpp"
#include "app/g.hpp"
#include "app/resource_manager.hpp"
#include "app/settings.hpp"
#include "engine/device.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"
#include "services/ad_events.hpp"
#include "services/ads_manager.hpp"
#include "services/fb_native_ad_object.hpp"
#include "services/fb_native_ad_target.hpp"

namespace {

bool IsTestBuild() { return BuildSettings::Build() == BuildType::Test; }
void TestLog(const std::string& text) {
    if (IsTestBuild()) engine::Log::Info(text);
}

constexpr const char* kTestDevices[] = {"5bb50599a306202a317f7cbc743e12e9", "c1eec6b10a11cc805821d3defb7f9cb1"};

}  // namespace

// Counts one flagged load while it lives; the coroutine frame going (end or stop) clears it.
struct FbNativeLoadingFlag {
    std::weak_ptr<CustomFbNativeAd> owner;
    // A null owner counts nothing, which is how Load runs a request that skips the flag.
    explicit FbNativeLoadingFlag(const std::shared_ptr<CustomFbNativeAd>& o) : owner(o) {
        if (o) ++o->_loadingCount;
    }
    ~FbNativeLoadingFlag() {
        if (auto o = owner.lock()) --o->_loadingCount;
    }
    // A copy would lower the count a second time when it is destroyed.
    FbNativeLoadingFlag(const FbNativeLoadingFlag&) = delete;
    FbNativeLoadingFlag& operator=(const FbNativeLoadingFlag&) = delete;
};

CustomFbNativeAd::CustomFbNativeAd(engine::Component& host) : _host(&host) {}

void CustomFbNativeAd::Init() {
    if (IsInitialized) return;
    IsInitialized = true;
    if (IsTestBuild())
        for (const char* id : kTestDevices) plugins::AudienceNetwork::AddTestDevice(id);
}

void CustomFbNativeAd::AddBannerObject(FbNativeAdObject* bannerObject) { _bannerObjectList.emplace_back(bannerObject); }

// Const for callers, yet it prunes the mutable list as it counts.
int CustomFbNativeAd::GetActiveBannerObjectCount() const {
    int count = 0;
    // Walks backwards so that erasing entry i shifts only entries already visited.
    for (int i = int(_bannerObjectList.size()) - 1; i >= 0; --i) {
        FbNativeAdObject* o = _bannerObjectList[size_t(i)].get();
        if (!o || o->isDestroying()) {
            _bannerObjectList.erase(_bannerObjectList.begin() + i);
            continue;
        }
        if (o->object().activeInHierarchy()) ++count;
    }
    return count;
}

engine::Task CustomFbNativeAd::Load(engine::Ref<FbNativeAdTarget> adTarget, LoadedAction loadedAction, bool skipLoading,
                                    bool isBanner, std::string place) {
    // Holds the service alive while the coroutine is suspended.
    auto self = shared_from_this();
    if (!IsInitialized || (isBanner && !G::Ads().BannerAdEnabled())) {
        loadedAction(false, nullptr);
        co_return;
    }
    // Lives in this coroutine's frame, so it spans the nested LoadInternal and is cleared on every
    // exit.
    FbNativeLoadingFlag flag(skipLoading ? nullptr : self);
    const AdsSettings& settings = G::AdsSettings();
    if (settings.FacebookNativeAdCacheCount <= 0) co_return;
    // The cache is reused only once it is full; below the count each request loads a new ad. With
    // a count of 3 and ads A, B, C, a request takes out A. If A is young enough it goes to the
    // back, giving B, C, A, so successive requests rotate through the ads. If A is too old it is
    // disposed, and the new load refills its place.
    if (int(_loadedAdList.size()) >= settings.FacebookNativeAdCacheCount) {
        InfoPtr oldest = _loadedAdList.front();
        _loadedAdList.erase(_loadedAdList.begin());
        if (engine::Time::realtimeSinceStartup() <= oldest->LoadTime + settings.FacebookNativeAdMaximumRefreshInterval &&
            oldest->NativeAd) {
            _loadedAdList.push_back(oldest);
            // The ad moves to the new view; as it has already loaded, its new watcher starts
            // validating at once.
            if (adTarget) RegisterViewForImpression(oldest->NativeAd, *adTarget);
            loadedAction(true, oldest);
            co_return;
        }
        Dispose(oldest);
    }
    // Named: g++ 12 frees the temporaries of a co_await expression too early.
    engine::Task load = LoadInternal(adTarget, std::move(loadedAction), std::move(place));
    co_await load;
}

engine::Task CustomFbNativeAd::LoadInternal(engine::Ref<FbNativeAdTarget> adTarget, LoadedAction loadedAction,
                                            std::string place) {
    auto self = shared_from_this();
    auto handle = std::make_shared<FbNativeAdHandle>();
    handle->ad = std::make_shared<plugins::AudienceNetwork::NativeAd>(G::AdsSettings().AndroidFacebookNativeAdPlacementId);
    // Registered before LoadAd so that the load report finds a watcher to start.
    if (adTarget) RegisterViewForImpression(handle, *adTarget);

    // Empty while the network is silent, then true or false. Shared with the callbacks, which may
    // still run after this coroutine has ended on the time-out.
    auto result = std::make_shared<std::optional<bool>>();
    // The handle owns the ad and the ad owns this callback; a strong pointer here would form a
    // cycle that keeps both alive.
    std::weak_ptr<FbNativeAdHandle> weak = handle;
    handle->ad->NativeAdDidLoad = [result, weak] {
        TestLog("Native ad loaded.");
        *result = true;
        if (auto h = weak.lock()) {
            h->loaded = true;
            if (h->watcher) h->watcher->StartValidation();
        }
    };
    handle->ad->NativeAdDidFailWithError = [result](const std::string& error) {
        engine::Log::Info("Native ad failed to load with error: " + error);
        *result = false;
    };
    handle->ad->NativeAdWillLogImpression = [] { TestLog("Native ad logged impression."); };
    handle->ad->NativeAdDidClick = [place] {
        TestLog("Native ad clicked.");
        G::EventSystem().Trigger(OnClickAd{AdsType::FacebookNative, place});
    };
    handle->ad->LoadAd();
    // Taken before the wait, so the time spent on the network and the pictures counts towards the
    // ad's age.
    const double loadTime = engine::Time::realtimeSinceStartup();
    TestLog("Native ad start load");
    // Unscaled: a silent network must not hold the loading flag while the game is paused.
    const double timeout = engine::Time::unscaledTime() + kLoadTimeoutSeconds;
    while (!result->has_value()) {
        if (timeout <= engine::Time::unscaledTime()) {
            handle->ad->Dispose();
            if (handle->watcher) handle->watcher->StopValidation();
            loadedAction(false, nullptr);
            co_return;
        }
        co_await engine::NextFrame();
    }
    TestLog(std::string("Native ad loaded: ") + (**result ? "True" : "False"));

    const plugins::AudienceNetwork::NativeAd& ad = *handle->ad;
    std::shared_ptr<engine::Texture> textures[3];
    // The order is fixed: 0 icon, 1 cover, 2 AdChoices, matching the textures read back below.
    const std::string urls[3] = {ad.IconImageURL(), ad.CoverImageURL(), ad.AdChoicesImageURL()};
    for (int i = 0; i < 3; ++i) {
        auto request = std::make_shared<Texture2DRequest>(urls[i]);
        engine::Task download = G::ResourceManager().ProcessLoadTextureFromUrl(request);
        co_await download;
        textures[i] = request->Texture2D;
    }

    auto info = std::make_shared<Info>();
    info->NativeAd = handle;
    info->Title = ad.Title();
    info->Subtitle = ad.Subtitle();
    info->SocialContext = ad.SocialContext();
    info->ButtonLabel = ad.CallToAction();
    info->AdChoicesLink = ad.AdChoicesLinkURL();
    info->LoadTime = loadTime;
    info->IconTexture = textures[0];
    info->CoverTexture = textures[1];
    info->AdChoicesTexture = textures[2];
    // Captures a copy of the link rather than the record, which would otherwise own itself through
    // its own action.
    info->AdChoicesAction = [place, link = info->AdChoicesLink] {
        G::EventSystem().Trigger(OnClickAd{AdsType::AdChoices, place});
        engine::Log::Info("AdChoicesLink Clicked: " + link);
        engine::Device::OpenURL(link);
    };
    // A failed load whose pictures came all the same is not an ad to show.
    if (**result && info->IconTexture && info->CoverTexture && info->AdChoicesTexture) {
        _loadedAdList.push_back(info);
        loadedAction(true, info);
    } else {
        loadedAction(false, nullptr);
        Dispose(info);
    }
}

// Ends the network ad and its impression check. The null NativeAd left behind marks the record as
// disposed, so a second call skips that part.
void CustomFbNativeAd::Dispose(const InfoPtr& info) {
    if (!info || !IsInitialized) return;
    if (info->NativeAd) {
        info->NativeAd->ad->Dispose();
        if (info->NativeAd->watcher) info->NativeAd->watcher->StopValidation();
        info->NativeAd.reset();
    }
    // Only the cache's share: a view showing the picture keeps its own.
    info->IconTexture.reset();
    info->CoverTexture.reset();
    info->AdChoicesTexture.reset();
}

void CustomFbNativeAd::DisposeAll() {
    if (!IsInitialized) return;
    for (const InfoPtr& info : _loadedAdList)
        if (info->NativeAd) Dispose(info);
    _loadedAdList.clear();
}

// Points the view's button and a fresh impression watcher at this ad. Both callbacks hold the ad
// weakly, so a view that outlives it does not keep it alive, and they do nothing once it is gone.
void CustomFbNativeAd::RegisterViewForImpression(const std::shared_ptr<FbNativeAdHandle>& handle, FbNativeAdTarget& view) {
    std::weak_ptr<plugins::AudienceNetwork::NativeAd> weakAd = handle->ad;
    view.OnButtonActionChanged([weakAd] {
        auto ad = weakAd.lock();
        if (!ad) return;
        engine::Log::Info("Native ad with unique id " + ad->Id() + " clicked!");
        ad->PerformClick();
    });
    // An ad has one watcher at a time; without removing the old one, the previous view could still
    // report an impression for it.
    if (FbNativeAdImpressionWatcher* old = handle->watcher.get()) {
        old->StopValidation();
        engine::SceneObject::Destroy(old);
    }
    auto* watcher = view.object().AddComponent<FbNativeAdImpressionWatcher>();
    watcher->view = &view;
    watcher->resultAction = [weakAd](bool success) {
        auto ad = weakAd.lock();
        if (!ad) return;
        engine::Log::Info("Native ad viewability check for unique id " + ad->Id() + " returned success? " +
                          (success ? "True" : "False"));
        // A failed check logs no impression with the network.
        if (!success) return;
        engine::Log::Info("Native ad with unique id " + ad->Id() + " registered impression!");
        ad->LogImpression();
    };
    handle->watcher = watcher;
    // An ad that has already loaded sends no second load report: validate at once.
    if (handle->loaded) watcher->StartValidation();
}

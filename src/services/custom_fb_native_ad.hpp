#pragma once
// The Audience Network native-ad cache. Its loads and native views come with the native-ads
// work; until then it loads nothing: never loading, no ad, no active view.
class CustomFbNativeAd {
public:
    bool IsInitialized = false;

    void Init() { IsInitialized = true; }
    bool IsLoading() const { return false; }
    int LoadedAdCount() const { return 0; }
    int ActiveBannerViewCount() const { return 0; }
};

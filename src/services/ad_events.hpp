#pragma once
// Ad event records raised on the event bus, and the type vocabulary of ads.
#include <string>

enum class AdsType {
    Banner = 0,
    FacebookNative = 1,
    AdmobNativeAd = 2,
    AdmobInterstitial = 3,
    AdmobRewardVideo = 4,
    AdChoices = 5,
    AdColonyInterstitial = 6,
    AdColonyRewardVideo = 7,
};

// The ad kinds of the server's ad record, written by name.
enum class AD_TYPE { band = 0, full = 1, movie_s = 2, movie_e = 3, offerwall = 4 };
// The ad type's name in "pay_ad" records.
inline const char* ToString(AD_TYPE type) {
    switch (type) {
        case AD_TYPE::band: return "band";
        case AD_TYPE::full: return "full";
        case AD_TYPE::movie_s: return "movie_s";
        case AD_TYPE::movie_e: return "movie_e";
        case AD_TYPE::offerwall: return "offerwall";
    }
    return "";
}

struct OnShowAd {
    AdsType Type = AdsType::Banner;
    std::string Place;
    bool IsFilled = false;
};
struct OnRewardAd {
    AdsType Type = AdsType::Banner;
    std::string Place;
};
struct OnClickAd {
    AdsType Type = AdsType::Banner;
    std::string Place;
};
struct OnBannerAdStateChanged {};
struct OnInterstitialAdStateChanged {};
struct OnAdmobNativeAdStateChanged {};
struct OnFacebookNativeAdStateChanged {};

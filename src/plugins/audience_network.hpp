#pragma once
// Stand-in for the Audience Network's native ads. Everything happens on the main thread, as with
// the real SDK: a load answers loaded, failed or never, after the script's pause. A loaded ad
// carries its texts and four links (icon, cover, AdChoices image, AdChoices page); impressions,
// clicks and disposes are logged.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plugins/script.hpp"

namespace plugins {

class AudienceNetwork {
public:
    struct Script {
        enum class Answer { Loaded, Failed, Never };
        Answer answer = Answer::Loaded;
        int delayFrames = 1;
        double delaySeconds = 0;  // unscaled; used instead of frames when above 0
        std::string title = "Volley Stars", subtitle = "Play with friends", socialContext = "Sponsored",
                    callToAction = "Install Now";
        // Empty links give an ad whose pictures cannot be fetched; imageBase() + a name otherwise.
        std::string iconUrl, coverUrl, adChoicesImageUrl;
        std::string adChoicesLinkUrl = "https://www.facebook.com/ads/about";
        std::string error = "No fill";
    };

    class NativeAd {
    public:
        explicit NativeAd(std::string placementId);
        ~NativeAd();

        std::function<void()> NativeAdDidLoad;
        std::function<void(const std::string& error)> NativeAdDidFailWithError;
        std::function<void()> NativeAdWillLogImpression;
        std::function<void()> NativeAdDidClick;

        void LoadAd();
        bool IsValid() const { return loaded_ && !disposed_; }
        const std::string& Id() const { return id_; }
        const std::string& Title() const { return script_.title; }
        const std::string& Subtitle() const { return script_.subtitle; }
        const std::string& SocialContext() const { return script_.socialContext; }
        const std::string& CallToAction() const { return script_.callToAction; }
        const std::string& IconImageURL() const { return loaded_ ? script_.iconUrl : empty_; }
        const std::string& CoverImageURL() const { return loaded_ ? script_.coverUrl : empty_; }
        const std::string& AdChoicesImageURL() const { return loaded_ ? script_.adChoicesImageUrl : empty_; }
        const std::string& AdChoicesLinkURL() const { return loaded_ ? script_.adChoicesLinkUrl : empty_; }

        // What a game-drawn view reports: one impression, a click (the network then calls
        // NativeAdDidClick).
        void LogImpression();
        void PerformClick();
        void Dispose();
        bool disposed() const { return disposed_; }

    private:
        std::string placement_, id_;
        Script script_;
        bool loaded_ = false, disposed_ = false, impressionLogged_ = false;
        std::shared_ptr<char> life_ = std::make_shared<char>();
        static inline const std::string empty_;
    };

    static void AddTestDevice(const std::string& deviceId);
    // Scripts of the next loads, one per LoadAd; the default once they are used up.
    static std::vector<Script>& scripts();
    static Script& defaultScript();
    // Where the default pictures are served ("http://127.0.0.1:port"); the default script's
    // links are made from it.
    static void SetImageBase(const std::string& base);
    static int requests();
    static int alive();
    static CallLog& log();
    static void Reset();
};

}  // namespace plugins

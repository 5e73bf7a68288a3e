#pragma once
// Stand-in for the AdMob SDK: banner views, interstitials and the one shared rewarded-video
// object. Their callbacks come from a thread of the SDK's own, in order, as the real SDK's do;
// the receiver hands them to the main thread. The full-screen ads answer from a script per
// request (plugins::AdScript) and show a card; a showing banner is a strip of its size.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/object.hpp"
#include "plugins/script.hpp"

namespace plugins {

class Admob {
public:
    struct AdSize {
        int width = 0;
        int height = 0;
        bool operator==(const AdSize&) const = default;
    };
    enum class Position { Top, Bottom };

    struct AdRequest {
        std::vector<std::string> testDevices;
    };
    class AdRequestBuilder {
    public:
        AdRequestBuilder& AddTestDevice(std::string id) {
            request_.testDevices.push_back(std::move(id));
            return *this;
        }
        AdRequest Build() const { return request_; }

    private:
        AdRequest request_;
    };

    class BannerView {
    public:
        BannerView(std::string adUnitId, AdSize size, Position position);
        ~BannerView();

        // Called on the SDK's thread.
        std::function<void()> OnAdLoaded;
        std::function<void(const std::string& message)> OnAdFailedToLoad;
        std::function<void()> OnAdOpening;
        std::function<void()> OnAdClosed;
        std::function<void()> OnAdLeavingApplication;

        void LoadAd(const AdRequest& request);
        void Show();
        void Hide();
        void Destroy();

        bool visible() const { return visible_; }
        AdSize size() const { return size_; }
        Position position() const { return position_; }

    private:
        std::string unit_;
        AdSize size_;
        Position position_;
        bool visible_ = false;
        bool destroyed_ = false;
        engine::Ref<engine::SceneObject> strip_;
        friend class Admob;
    };

    class InterstitialAd {
    public:
        explicit InterstitialAd(std::string adUnitId);
        ~InterstitialAd();

        // Called on the SDK's thread.
        std::function<void()> OnAdLoaded;
        std::function<void(const std::string& message)> OnAdFailedToLoad;
        std::function<void()> OnAdOpening;
        std::function<void()> OnAdClosed;
        std::function<void()> OnAdLeavingApplication;

        void LoadAd(const AdRequest& request);
        bool IsLoaded() const { return loaded_; }
        void Show();
        void Destroy();

    private:
        friend class Admob;
        std::string unit_;
        bool loaded_ = false;
        AdScript script_;
        engine::Ref<engine::SceneObject> card_;
        std::shared_ptr<char> life_ = std::make_shared<char>();
    };

    // The SDK's single rewarded-video object, shared by the whole application.
    class RewardBasedVideoAd {
    public:
        static RewardBasedVideoAd& Instance();

        // Called on the SDK's thread.
        std::function<void()> OnAdLoaded;
        std::function<void(const std::string& message)> OnAdFailedToLoad;
        std::function<void()> OnAdOpening;
        std::function<void()> OnAdStarted;
        std::function<void(const std::string& type, double amount)> OnAdRewarded;
        std::function<void()> OnAdClosed;
        std::function<void()> OnAdLeavingApplication;

        void LoadAd(const AdRequest& request, const std::string& adUnitId);
        bool IsLoaded() const { return loaded_; }
        void Show();

    private:
        friend class Admob;
        std::string unit_;
        bool loaded_ = false;
        AdScript script_;
        engine::Ref<engine::SceneObject> card_;
        std::shared_ptr<char> life_ = std::make_shared<char>();
    };

    static void Initialize(const std::string& appId);

    struct Script {
        Outcome bannerLoad = Outcome::Success;
    };
    static void SetScript(Script script);
    // Scripts of the next interstitial and rewarded-video requests, one per LoadAd; the
    // default serves once they are used up (filled, watched to the end).
    static AdScriptQueue& interstitialScripts();
    static AdScriptQueue& rewardScripts();
    // Banner views alive now, and whether one of them is showing.
    static int liveBanners();
    static bool bannerVisible();
    // Waits (at most 5 s of real time) until the SDK's thread has made every callback handed to
    // it so far; false when it did not finish in time.
    static bool JoinCallbacks();
    static CallLog& log();
    static void Reset();

private:
    template <class Ad> static void AnswerLoad(Ad& ad, const AdScript& script);
};

}  // namespace plugins

#pragma once
// Stand-in for the AdMob SDK's banner: a banner view per ad unit, size and position whose
// callbacks come from a thread of the SDK's own, as the real SDK's do.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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
        friend class Admob;
    };

    static void Initialize(const std::string& appId);

    struct Script {
        Outcome bannerLoad = Outcome::Success;
    };
    static void SetScript(Script script);
    // Banner views alive now, and whether one of them is showing.
    static int liveBanners();
    static bool bannerVisible();
    // Waits for every callback thread started so far.
    static void JoinCallbacks();
    static CallLog& log();
    static void Reset();
};

}  // namespace plugins

#pragma once
// The ad hub on a phone with the Audience Network stand-in, whose pictures come from a loopback
// image server, and helpers that run cache loads and build views.
#include <memory>
#include <optional>
#include <string>

#include "plugins/audience_network.hpp"
#include "services/ads_fixture.hpp"
#include "services/custom_fb_native_ad.hpp"
#include "services/fb_native_ad_object.hpp"
#include "widgets/sprite.hpp"
#include "support/image_server.hpp"

namespace ads_test {

// One load's answer: none until the action is called.
struct LoadAnswer {
    int calls = 0;
    bool ok = false;
    CustomFbNativeAd::InfoPtr info;
};

class FbNativeTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        plugins::AudienceNetwork::Reset();
        images = std::make_unique<testing_support::ImageServer>();
        for (const char* p : {"/native/icon.png", "/native/cover.png", "/native/adchoices.png"}) images->SetPng(p, 8, 8);
        plugins::AudienceNetwork::SetImageBase(images->base());
    }
    void TearDown() override {
        AdsTest::TearDown();
        images.reset();
        plugins::AudienceNetwork::Reset();
    }
    void Start() {
        AdsTest::Start();
        host = engine::SceneObject::Create("Host")->AddComponent<Host>();
        G::AdsSettings().FacebookNativeAdCacheCount = 5;
        G::AdsSettings().FacebookNativeAdMaximumRefreshInterval = 120;
        G::AdsSettings().FacebookNativeAdRefreshInterval = 30;
        G::AdsSettings().FacebookNativeAdFailRefreshInterval = 10;
    }
    CustomFbNativeAd& cache() { return *G::Ads().FbNativeAd(); }

    // Starts a load; its answer fills the returned record.
    std::shared_ptr<LoadAnswer> StartLoad(FbNativeAdTarget* view = nullptr, bool isBanner = false, bool skipLoading = false) {
        auto answer = std::make_shared<LoadAnswer>();
        host->StartTask(cache().Load(
            engine::Ref<FbNativeAdTarget>(view),
            [answer](bool ok, CustomFbNativeAd::InfoPtr info) {
                ++answer->calls;
                answer->ok = ok;
                answer->info = std::move(info);
            },
            skipLoading, isBanner, "test"));
        return answer;
    }
    // A load run to its answer (real-time limit).
    std::shared_ptr<LoadAnswer> LoadNow(FbNativeAdTarget* view = nullptr) {
        auto answer = StartLoad(view);
        EXPECT_TRUE(Until([&] { return answer->calls > 0; })) << "the load never answered";
        return answer;
    }
    static plugins::AudienceNetwork::Script Answer(plugins::AudienceNetwork::Script::Answer a) {
        plugins::AudienceNetwork::Script s = plugins::AudienceNetwork::defaultScript();
        s.answer = a;
        return s;
    }

public:
    class Host : public engine::Component {};
    Host* host = nullptr;
    std::unique_ptr<testing_support::ImageServer> images;
};

}  // namespace ads_test

// The Audience Network native-ad cache against the stand-in and a loopback image server: reuse
// without requests, loads in one frame, expiry while an ad is shown, the banner switch, missing
// pictures, a silent network at time scale 0 and 1, and the loading flag the curtain reads.
#include "services/fb_native_fixture.hpp"

namespace ads_test {
namespace {

using AnAnswer = plugins::AudienceNetwork::Script::Answer;
namespace an = plugins;

TEST_F(FbNativeTest, FiveLoadsFillTheCacheAndTheSixthReusesTheOldestWithoutARequest) {
    Start();
    std::vector<CustomFbNativeAd::InfoPtr> loaded;
    for (int i = 0; i < 5; ++i) {
        auto a = LoadNow();
        ASSERT_TRUE(a->ok);
        loaded.push_back(a->info);
    }
    EXPECT_EQ(cache().LoadedAdCount(), 5);
    EXPECT_EQ(an::AudienceNetwork::requests(), 5);
    const int downloads = images->requests();
    EXPECT_EQ(downloads, 15);
    // The sixth answers in the call itself, with the oldest record, which goes to the end.
    auto sixth = StartLoad();
    ASSERT_EQ(sixth->calls, 1);
    EXPECT_TRUE(sixth->ok);
    EXPECT_EQ(sixth->info, loaded[0]);
    EXPECT_EQ(cache().loadedAds().back(), loaded[0]);
    EXPECT_EQ(an::AudienceNetwork::requests(), 5);
    EXPECT_EQ(images->requests(), downloads);
    EXPECT_FALSE(cache().IsLoading());
}

TEST_F(FbNativeTest, SixLoadsStartedInOneFrameAllLoadNewAdsAndOverfillTheCache) {
    Start();
    std::vector<std::shared_ptr<LoadAnswer>> answers;
    for (int i = 0; i < 6; ++i) answers.push_back(StartLoad());
    ASSERT_TRUE(Until([&] {
        for (auto& a : answers)
            if (a->calls == 0) return false;
        return true;
    }));
    for (auto& a : answers) EXPECT_TRUE(a->ok);
    EXPECT_EQ(cache().LoadedAdCount(), 6);
    EXPECT_EQ(an::AudienceNetwork::requests(), 6);
}

TEST_F(FbNativeTest, AnExpiredRecordIsDisposedAndReplacedWhileTheViewKeepsItsPictures) {
    Start();
    G::AdsSettings().FacebookNativeAdCacheCount = 1;
    auto* view = MakeFbNativeAdCoverWidget(nullptr);
    auto first = LoadNow(view);
    ASSERT_TRUE(first->ok);
    view->OnCoverTextureChanged(first->info->CoverTexture);
    const std::string firstId = first->info->NativeAd->ad->Id();
    Seconds(121);
    auto second = LoadNow(view);
    ASSERT_TRUE(second->ok);
    EXPECT_NE(second->info, first->info);
    EXPECT_EQ(an::AudienceNetwork::requests(), 2);
    EXPECT_EQ(an::AudienceNetwork::log().Count("dispose " + firstId), 1);
    // The cache let its share go; the view drawing the old cover still has it.
    EXPECT_EQ(first->info->NativeAd, nullptr);
    EXPECT_EQ(first->info->CoverTexture, nullptr);
    EXPECT_NE(view->CoverTexture->texture(), nullptr);
    EXPECT_EQ(cache().LoadedAdCount(), 1);
}

TEST_F(FbNativeTest, LoadsThatEndWithoutAnAdTableOfCauses) {
    struct Case {
        const char* name;
        std::function<void(FbNativeTest&)> prepare;
        double seconds;      // time to let pass (unscaled)
        float timeScale;
        bool isBanner;
        int calls;           // answers (0: the load ends without one)
        int requests;
    };
    const Case cases[] = {
        {"banner switch off", [](FbNativeTest& t) { G::Ads().SetBannerAdEnabled(false); }, 0, 1, true, 1, 0},
        {"network failure", [](FbNativeTest&) { an::AudienceNetwork::scripts().push_back(Answer(AnAnswer::Failed)); }, 2, 1, false, 1, 1},
        {"cover 404", [](FbNativeTest& t) { t.images->Set("/native/cover.png", {404, "gone"}); }, 2, 1, false, 1, 1},
        {"cache count 0", [](FbNativeTest&) { G::AdsSettings().FacebookNativeAdCacheCount = 0; }, 2, 1, false, 0, 0},
        {"silent network, time scale 1", [](FbNativeTest&) { an::AudienceNetwork::scripts().push_back(Answer(AnAnswer::Never)); },
         10.2, 1, false, 1, 1},
        {"silent network, time scale 0", [](FbNativeTest&) { an::AudienceNetwork::scripts().push_back(Answer(AnAnswer::Never)); },
         10.2, 0, false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Start();
        c.prepare(*this);
        engine::Time::SetTimeScale(c.timeScale);
        auto a = StartLoad(nullptr, c.isBanner);
        if (c.seconds > 0) {
            ASSERT_TRUE(Until([&] { return a->calls > 0 || engine::Time::unscaledTime() > 30; }));
            Seconds(c.seconds);
        }
        EXPECT_EQ(a->calls, c.calls);
        EXPECT_FALSE(a->ok);
        EXPECT_EQ(a->info, nullptr);
        EXPECT_EQ(cache().LoadedAdCount(), 0);
        EXPECT_EQ(an::AudienceNetwork::requests(), c.requests);
        EXPECT_FALSE(cache().IsLoading());
        // Whatever the network made was let go.
        if (c.requests > 0) {
            EXPECT_EQ(an::AudienceNetwork::log().Count("dispose "), 1);
        }
    }
}

TEST_F(FbNativeTest, TheLoadingFlagHoldsUntilTheLastFlaggedLoadEndsEvenWhenTheGameIsPaused) {
    Start();
    engine::Time::SetTimeScale(0);
    // The quick ones fail at once and fetch no pictures, so little time passes before they end.
    an::AudienceNetwork::scripts().push_back(Answer(AnAnswer::Never));
    an::AudienceNetwork::scripts().push_back(Answer(AnAnswer::Failed));
    an::AudienceNetwork::scripts().push_back(Answer(AnAnswer::Failed));
    auto silent = StartLoad();
    auto quick = StartLoad();
    auto unflagged = StartLoad(nullptr, false, true);
    EXPECT_TRUE(cache().IsLoading());
    ASSERT_TRUE(Until([&] { return quick->calls > 0 && unflagged->calls > 0; }));
    // The quick loads are done; the silent one still holds the curtain.
    ASSERT_LT(engine::Time::unscaledTime(), 1);
    EXPECT_TRUE(cache().IsLoading());
    Seconds(8.5);
    EXPECT_TRUE(cache().IsLoading());
    Seconds(1.5);
    EXPECT_EQ(silent->calls, 1);
    EXPECT_FALSE(cache().IsLoading());
}

TEST_F(FbNativeTest, AStoppedLoadClearsItsFlag) {
    Start();
    an::AudienceNetwork::scripts().push_back(Answer(AnAnswer::Never));
    auto a = StartLoad();
    EXPECT_TRUE(cache().IsLoading());
    host->StopAllTasks();
    Frame();
    EXPECT_FALSE(cache().IsLoading());
    EXPECT_EQ(a->calls, 0);
}

TEST_F(FbNativeTest, DisposeAllLetsEveryNetworkAdGoAndEmptiesTheCache) {
    Start();
    LoadNow();
    LoadNow();
    cache().DisposeAll();
    EXPECT_EQ(cache().LoadedAdCount(), 0);
    EXPECT_EQ(an::AudienceNetwork::log().Count("dispose "), 2);
}

TEST_F(FbNativeTest, TheActiveBannerCountDropsDestroyedViewsAndSkipsInactiveOnes) {
    Start();
    auto* a = MakeFbNativeAdCoverWidget(nullptr, "A");
    auto* b = MakeFbNativeAdCoverWidget(nullptr, "B");
    auto* c = MakeFbNativeAdCoverWidget(nullptr, "C");
    for (auto* v : {a, b, c}) FbNativeAdObject::Attach(v, true, "slot");
    EXPECT_EQ(cache().GetActiveBannerObjectCount(), 3);
    c->object().SetActive(false);
    engine::SceneObject::Destroy(&b->object());
    Frame();
    EXPECT_EQ(cache().GetActiveBannerObjectCount(), 1);
    // Attached again in banner mode: still one entry.
    FbNativeAdObject::Attach(a, true, "slot");
    c->object().SetActive(true);
    EXPECT_EQ(cache().GetActiveBannerObjectCount(), 2);
}

}  // namespace
}  // namespace ads_test

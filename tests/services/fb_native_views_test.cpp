// Native-ad views and their refresher: the back-off after failures, the switches of banner and
// non-banner views, Attach on a view that has a refresher, a view that goes mid-refresh, the
// viewability test, the impression watcher moving to the newest view, and the AdMob banner while
// native banners stand in its slot.
#include <cmath>

#include "engine/device.hpp"
#include "services/fb_native_fixture.hpp"
#include "widgets/button.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"

namespace ads_test {
namespace {

using AnAnswer = plugins::AudienceNetwork::Script::Answer;
using plugins::AudienceNetwork;

class FbNativeViewsTest : public FbNativeTest {
protected:
    // Unscaled times of this place's native-ad show events, filled or not.
    std::vector<std::pair<double, bool>> Shows() const { return shows; }
    void Start() {
        FbNativeTest::Start();
        G::EventSystem().RegisterListener<OnShowAd>(std::function<void(const OnShowAd&)>([this](const OnShowAd& e) {
            if (e.Type == AdsType::FacebookNative) shows.emplace_back(engine::Time::unscaledTime(), e.IsFilled);
        }));
    }
    bool UntilShows(size_t n) {
        return Until([&] { return shows.size() >= n; });
    }
    std::vector<std::pair<double, bool>> shows;
};

TEST_F(FbNativeViewsTest, FailedRefreshesBackOffByTheFailIntervalTimesTheCountPlus30AtTheSecond) {
    Start();
    AudienceNetwork::defaultScript().answer = AnAnswer::Failed;
    auto* view = MakeFbNativeAdCoverWidget(nullptr);
    auto* refresher = FbNativeAdObject::Attach(view, false, "cover");
    ASSERT_TRUE(UntilShows(1));
    // 10, 50 (20 + 30), 30, 40 s of unscaled time.
    Seconds(131);
    ASSERT_EQ(shows.size(), 5u);
    const double want[] = {10, 50, 30, 40};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(shows[size_t(i)].second);
        EXPECT_NEAR(shows[size_t(i) + 1].first - shows[size_t(i)].first, want[i], 0.1) << i;
    }
    // The fifth failure waits 50 s; then a success, and the next refresh 30 s after it.
    AudienceNetwork::defaultScript().answer = AnAnswer::Loaded;
    Seconds(45);
    ASSERT_TRUE(Until([&] { return shows.size() >= 7; }));
    EXPECT_TRUE(shows[6].second);
    const double success = shows[6].first;
    // The next refresh asks the network 30 s after the success ended (pictures take real time,
    // so the request is timed, not the refresh's end).
    const int requests = AudienceNetwork::requests();
    Seconds(29.5);
    EXPECT_EQ(AudienceNetwork::requests(), requests);
    ASSERT_TRUE(Until([&] { return AudienceNetwork::requests() > requests; }));
    EXPECT_NEAR(engine::Time::unscaledTime() - success, 30, 0.1);
    EXPECT_EQ(refresher->_retryCount, 0);
    EXPECT_TRUE(view->ViewObject->activeSelf());
}

TEST_F(FbNativeViewsTest, EachModeRefreshesOnlyWhileItsSwitchIsOnAndHidesWhenItGoesOff) {
    struct Case {
        const char* name;
        bool isBanner;
        std::function<void(bool)> set;
    };
    const Case cases[] = {
        {"banner view, banner switch", true, [](bool on) { G::Ads().SetBannerAdEnabled(on); }},
        {"cover view, native switch", false, [](bool on) { G::Ads().SetFacebookNativeAdEnabled(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Start();
        G::AdsSettings().FacebookNativeAdCacheCount = 1;
        // Frames run flat out while the pictures download in real time, so on a loaded machine
        // the first load can end long after it began in game time: keep its ad young for sure.
        G::AdsSettings().FacebookNativeAdMaximumRefreshInterval = 1e6;
        auto* view = MakeFbNativeAdCoverWidget(nullptr);
        FbNativeAdObject::Attach(view, c.isBanner, "slot");
        ASSERT_TRUE(Until([&] { return view->ViewObject->activeSelf(); }));
        c.set(false);
        EXPECT_FALSE(view->ViewObject->activeSelf());
        const int requests = AudienceNetwork::requests();
        const size_t seen = shows.size();
        Seconds(100);
        // No refresh while off (a refresh would have shown the cover again).
        EXPECT_EQ(shows.size(), seen);
        EXPECT_FALSE(view->ViewObject->activeSelf());
        c.set(true);
        ASSERT_TRUE(UntilShows(seen + 1));
        EXPECT_TRUE(view->ViewObject->activeSelf());
        // The cache was young enough: the same ad again, no request.
        EXPECT_EQ(AudienceNetwork::requests(), requests);
    }
}

TEST_F(FbNativeViewsTest, AttachOnAViewWithARefresherKeepsItsRetryCountAndContent) {
    Start();
    auto* view = MakeFbNativeAdCoverWidget(nullptr);
    auto* first = FbNativeAdObject::Attach(view, false, "one");
    ASSERT_TRUE(UntilShows(1));
    const std::string title = view->TitleLabel->text();
    first->_retryCount = 3;
    auto* second = FbNativeAdObject::Attach(view, false, "two", 5.f);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->_retryCount, 3);
    EXPECT_EQ(second->_place, "two");
    EXPECT_EQ(second->RefreshInterval, 5.f);
    EXPECT_TRUE(view->ViewObject->activeSelf());
    EXPECT_EQ(view->TitleLabel->text(), title);
}

TEST_F(FbNativeViewsTest, AViewDestroyedMidRefreshGetsNoHookAndTheLoadStillCaches) {
    Start();
    images->Set("/native/adchoices.png", {200, testing_support::ImageServer::PngOf(8, 8), std::chrono::milliseconds(50)});
    auto* view = MakeFbNativeAdCoverWidget(nullptr);
    FbNativeAdObject::Attach(view, false, "gone");
    ASSERT_TRUE(driver->UntilReal([&] { return images->requests("/native/adchoices.png") > 0; }, std::chrono::seconds(5)));
    engine::SceneObject::Destroy(&view->object());
    ASSERT_TRUE(driver->UntilReal([&] { return cache().LoadedAdCount() == 1; }, std::chrono::seconds(5)));
    Frames(3);
    EXPECT_TRUE(shows.empty());
}

TEST_F(FbNativeViewsTest, ServerTextsShowAsWrittenNotAsMarkup) {
    AudienceNetwork::defaultScript().title = "[ff0000]Free[-] gems";
    Start();
    auto* view = MakeFbNativeAdCoverWidget(nullptr);
    FbNativeAdObject::Attach(view, false, "cover");
    ASSERT_TRUE(UntilShows(1));
    EXPECT_FALSE(view->TitleLabel->supportEncoding());
    EXPECT_EQ(view->TitleLabel->text(), "[ff0000]Free[-] gems");
}

// ---------------------------------------------------------------- viewability

class ViewabilityTest : public FbNativeViewsTest {};

// A view with set geometry, for the angle rule: the engine turns widgets about z only, which
// also turns their corners, while the test reads angles about every axis.
class FixedView : public FbNativeAdTarget {
public:
    engine::Vec3 rotation{};
    float GetWidth() const override { return 200; }
    float GetHeight() const override { return 100; }
    engine::Vec3 GetBottomLeft() const override { return {260, 590, 0}; }
    engine::Vec3 GetTopRight() const override { return {460, 690, 0}; }
    engine::Rect GetScreenSize(const FbNativeAdCamera& c) const override { return c.pixelRect(); }
    engine::Vec3 GetRotation() const override { return rotation; }
    bool CheckAlpha(float) const override { return true; }
};

TEST_F(ViewabilityTest, AnglesAbove45AndBelow315OnAnyAxisFail) {
    struct Case {
        engine::Vec3 angles;
        bool viewable;
    };
    const Case cases[] = {
        {{0, 0, 0}, true},   {{50, 0, 0}, false}, {{0, 50, 0}, false},  {{0, 0, 50}, false}, {{45, 0, 0}, true},
        {{0, 45.9f, 0}, true}, {{0, 0, 320}, true}, {{315, 0, 0}, true}, {{0, 0, 314.5f}, false},
    };
    Start();
    auto* view = engine::SceneObject::Create("Fixed")->AddComponent<FixedView>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.angles.x) + " " + std::to_string(c.angles.y) + " " + std::to_string(c.angles.z));
        view->rotation = c.angles;
        EXPECT_EQ(FbNativeAdImpressionWatcher::IsViewable(&view->object(), {}, *view), c.viewable);
    }
}

TEST_F(ViewabilityTest, TableOfViews) {
    struct Case {
        const char* name;
        std::function<void(FbNativeAdTarget&)> change;
        bool viewable;
    };
    auto panelAlpha = [](float a) { return [a](FbNativeAdTarget& v) { v.object().GetComponent<widgets::UIPanel>()->SetAlpha(a); }; };
    auto rotate = [](float deg) { return [deg](FbNativeAdTarget& v) { v.transform().SetLocalRotation(deg); }; };
    auto moveTo = [](float x, float y) { return [x, y](FbNativeAdTarget& v) { v.transform().SetPosition({x, y, 0}); }; };
    const Case cases[] = {
        {"centre of the screen", [](FbNativeAdTarget&) {}, true},
        {"panel alpha 0.85", panelAlpha(0.85f), false},
        {"panel alpha 0.9", panelAlpha(0.9f), true},
        {"turned 50", rotate(50), false},
        {"turned 10", rotate(10), true},
        {"turned -10", rotate(-10), true},
        {"entirely below the screen", moveTo(360, -400), false},
        {"half below the screen", moveTo(360, 0), true},
        {"entirely right of the screen", moveTo(1200, 640), false},
        {"squeezed flat (dx 0)", [](FbNativeAdTarget& v) { v.transform().SetLocalScale({0, 1, 1}); }, false},
        {"turned over (dx < 0)", [](FbNativeAdTarget& v) { v.transform().SetLocalScale({-1, 1, 1}); }, false},
        {"inactive", [](FbNativeAdTarget& v) { v.object().SetActive(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        auto* view = MakeFbNativeAdCoverWidget(nullptr);
        view->transform().SetPosition({360, 640, 0});
        c.change(*view);
        SCOPED_TRACE("rotation " + std::to_string(view->GetRotation().z));
        EXPECT_EQ(FbNativeAdImpressionWatcher::IsViewable(&view->object(), {}, *view), c.viewable);
        engine::SceneObject::Destroy(&view->object());
        Frame();
    }
}

TEST_F(ViewabilityTest, TheCanvasCoverIsTestedAgainstTheScreenNotAScreenTimesTheDpi) {
    Start();
    engine::Device::SetScreenDpi(320);
    auto* canvas = MakeFbNativeAdCoverCanvas(nullptr);
    canvas->transform().SetPosition({360, 640, 0});
    EXPECT_TRUE(FbNativeAdImpressionWatcher::IsViewable(&canvas->object(), {}, *canvas));
    canvas->transform().SetPosition({360 + 2000, 640, 0});
    EXPECT_FALSE(FbNativeAdImpressionWatcher::IsViewable(&canvas->object(), {}, *canvas));
}

TEST_F(ViewabilityTest, ACachedAdHandedToASecondViewMovesItsWatcherThereAndCountsOneImpression) {
    Start();
    G::AdsSettings().FacebookNativeAdCacheCount = 1;
    auto* first = MakeFbNativeAdCoverWidget(nullptr, "First");
    auto* second = MakeFbNativeAdCoverWidget(nullptr, "Second");
    for (auto* v : {first, second}) {
        v->transform().SetPosition({360, 640, 0});
        v->ViewObject->SetActive(true);
    }
    // The first view is not viewable, so no impression is counted there.
    first->object().GetComponent<widgets::UIPanel>()->SetAlpha(0.5f);
    auto a = LoadNow(first);
    ASSERT_TRUE(a->ok);
    ASSERT_NE(first->GetComponent<FbNativeAdImpressionWatcher>(), nullptr);
    Seconds(3);
    EXPECT_EQ(AudienceNetwork::log().Count("impression "), 0);

    auto b = LoadNow(second);
    ASSERT_EQ(b->info, a->info);
    auto* watcher = second->object().GetComponent<FbNativeAdImpressionWatcher>();
    ASSERT_NE(watcher, nullptr);
    // The ad had loaded already: the new watcher validates without waiting for a load report.
    EXPECT_TRUE(watcher->shouldCheck());
    Frame();
    EXPECT_EQ(first->object().GetComponent<FbNativeAdImpressionWatcher>(), nullptr);
    // The first view keeps its click action.
    EXPECT_FALSE(first->ActionButton->onClick.empty());
    Seconds(3);
    EXPECT_EQ(AudienceNetwork::log().Count("impression "), 1);
    EXPECT_TRUE(watcher->impressionLogged());
    // A click on either view reaches the network, which reports it on the bus.
    events.clear();
    first->ActionButton->onClick[0].Execute();
    EXPECT_EQ(AudienceNetwork::log().Count("click "), 1);
    EXPECT_EQ(events, std::vector<std::string>{"click 1 test"});
}

// ---------------------------------------------------------------- the AdMob banner

TEST_F(FbNativeViewsTest, TheAdmobBannerGoesOffOnlyWhenTheLastNativeBannerGoes) {
    Start();
    auto* a = MakeFbNativeAdCoverWidget(nullptr, "A");
    auto* b = MakeFbNativeAdCoverWidget(nullptr, "B");
    a->object().AddComponent<FbNativeAdBanner>();
    b->object().AddComponent<FbNativeAdBanner>();
    Frame();
    EXPECT_TRUE(G::Ads().BannerAd()->IsEnabled);
    engine::SceneObject::Destroy(&a->object());
    Frame();
    EXPECT_TRUE(G::Ads().BannerAd()->IsEnabled);
    engine::SceneObject::Destroy(&b->object());
    Frame();
    EXPECT_FALSE(G::Ads().BannerAd()->IsEnabled);
}

TEST_F(FbNativeViewsTest, AnUnfilledNativeBannerBringsTheAdmobBannerBackAndAFilledOneSendsItAway) {
    Start();
    auto* view = MakeFbNativeAdCoverWidget(nullptr);
    view->object().AddComponent<FbNativeAdBanner>();
    ASSERT_TRUE(UntilShows(1));
    EXPECT_FALSE(G::Ads().BannerAd()->IsEnabled);
    // Every cached ad gone and the next refresh failing: the AdMob banner comes back.
    cache().DisposeAll();
    AudienceNetwork::defaultScript().answer = AnAnswer::Failed;
    Seconds(31);
    ASSERT_TRUE(UntilShows(2));
    EXPECT_FALSE(shows[1].second);
    EXPECT_TRUE(G::Ads().BannerAd()->IsEnabled);
}

}  // namespace
}  // namespace ads_test

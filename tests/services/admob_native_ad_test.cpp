// AdMob native ads against the stand-in, whose answers come from its own thread: visible-time
// back-off, Attach twice, the switch, the asset binding (aspect ratio, missing price and store,
// the rating under a comma locale, a refused registration, a view gone before its binding), the
// ads kept alive while a widget still shows them, and touches on the widgets.
#include <clocale>
#include <locale>

#include "engine/input.hpp"
#include "plugins/admob_native.hpp"
#include "services/admob_native_ad.hpp"
#include "services/ads_fixture.hpp"
#include "widgets/events.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/sprite.hpp"

namespace ads_test {
namespace {

using plugins::AdmobNative;
using Fill = AdScript::Fill;

// Adds to the base fixture a UI root for the views, a record of every native show event, and frame
// helpers that wait for the SDK thread, so that timing checks do not depend on how threads are
// scheduled.
class AdmobNativeTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        AdmobNative::Reset();
        shows.clear();
    }
    void TearDown() override {
        AdmobNative::JoinCallbacks();
        AdsTest::TearDown();
        AdmobNative::Reset();
    }
    void Start() {
        AdsTest::Start();
        // Fixed after the base start, so the waits expected in the tests do not depend on the
        // shipped settings: 60 s between refreshes and 10 s after a failure.
        G::AdsSettings().AdmobNativeAdRefreshInterval = 60;
        G::AdsSettings().AdmobNativeAdFailRefreshInterval = 10;
        root = engine::SceneObject::Create("UI Root");
        root->AddComponent<widgets::UIRoot>();
        root->AddComponent<widgets::UICamera>();
        // Other ad types raise the same event, so only native ones are kept, each with the engine
        // time at which it came and whether an ad was shown.
        G::EventSystem().RegisterListener<OnShowAd>(std::function<void(const OnShowAd&)>([this](const OnShowAd& e) {
            if (e.Type == AdsType::AdmobNativeAd) shows.emplace_back(engine::Time::time(), e.IsFilled);
        }));
    }
    void NFrame() {
        // Callbacks still on the SDK thread are finished before the frame, so that frame handles
        // them and the result does not vary from run to run.
        ASSERT_TRUE(AdmobNative::JoinCallbacks());
        Frame();
    }
    bool UntilShows(size_t n) {
        // The limit is wall-clock time, not engine time: if the awaited event never comes, the
        // caller gets false after 5 real seconds instead of looping forever.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (shows.size() < n) {
            if (std::chrono::steady_clock::now() > limit) return false;
            NFrame();
        }
        return true;
    }
    void NSeconds(double s) {
        // Counts engine time. The small tolerance in the loop keeps rounding in the summed frame
        // times from adding one frame too many.
        const double end = engine::Time::time() + s;
        while (engine::Time::time() < end - 1e-9) NFrame();
    }
    static AdmobNative::Script With(Fill fill) {
        AdmobNative::Script s;
        s.fill = fill;
        return s;
    }
    engine::SceneObject* root = nullptr;
    std::vector<std::pair<double, bool>> shows;
};

TEST_F(AdmobNativeTest, FailuresBackOffInVisibleTimeOnly) {
    Start();
    // The default script answers every load that has no queued script, so all attempts in this
    // test fail.
    AdmobNative::defaultScript().fill = Fill::NoFill;
    auto* view = MakeAdmobNativeAdView(root);
    auto* refresher = AdmobNativeAdObject::Attach(view, "native", true);
    ASSERT_TRUE(UntilShows(1));
    // A view that never had an ad is hidden, and hidden time does not count.
    NSeconds(100);
    EXPECT_EQ(shows.size(), 1u);
    // Shown by hand, since the refresher leaves a view without an ad hidden. From here the waiting
    // time counts.
    view->ViewObject->SetActive(true);
    ASSERT_TRUE(UntilShows(5));
    // Seconds of visible time between one failure and the next. The first gap is measured as 100 +
    // 10 = 110 s because it includes the hidden time; the others are 50, 60 and 70 s.
    const double want[] = {10, 50, 60, 70};
    // The first wait began when the view was shown, 100 s after the failure.
    EXPECT_NEAR(shows[1].first - shows[0].first, 100 + want[0], 0.2);
    for (int i = 1; i < 4; ++i) EXPECT_NEAR(shows[size_t(i) + 1].first - shows[size_t(i)].first, want[i], 0.2) << i;
    // Five answers came and all failed, so the count is 5.
    EXPECT_EQ(refresher->_retryCount, 5 - 0);
    // Attached again: the same refresher, its retry count kept.
    EXPECT_EQ(AdmobNativeAdObject::Attach(view, "again", true), refresher);
    EXPECT_EQ(refresher->_retryCount, 5);
    EXPECT_EQ(AdmobNative::loaders(), 1);
}

TEST_F(AdmobNativeTest, TheSwitchHidesTheViewAndShowsTheLastAdAgainWithoutALoad) {
    Start();
    auto* view = MakeAdmobNativeAdView(root);
    AdmobNativeAdObject::Attach(view, "native", true);
    ASSERT_TRUE(UntilShows(1));
    EXPECT_TRUE(view->ViewObject->activeSelf());
    // Taken once the first ad is shown. The later checks compare with this count, so any further
    // load would be noticed.
    const int loads = AdmobNative::log().Count("load ");
    G::Ads().SetAdmobNativeAdEnabled(false);
    EXPECT_FALSE(view->ViewObject->activeSelf());
    // Twice the 60 s refresh interval, so a refresh that ignored the switch would have sent its
    // load by now.
    NSeconds(120);
    EXPECT_EQ(AdmobNative::log().Count("load "), loads);
    G::Ads().SetAdmobNativeAdEnabled(true);
    // No frame runs after the switch, so the view must come back at once with the ad it already
    // holds.
    EXPECT_TRUE(view->ViewObject->activeSelf());
    EXPECT_EQ(AdmobNative::log().Count("load "), loads);
}

TEST_F(AdmobNativeTest, BindingTableOfAds) {
    struct Case {
        const char* name;
        std::function<void(AdmobNative::Script&)> change;
        bool filled;
        std::function<void(AdmobNativeAdTargetWidget&)> check;
    };
    // The main image case gives 1200 / 628 = 1.91. A rating is rounded to one decimal, 4.26 to
    // 4.3, and 0 means no rating, so its label stays empty. Markup in a headline is kept as plain
    // characters. Missing texts leave their widget empty and unregistered, without failing the ad.
    const Case cases[] = {
        {"1200 x 628 main image", [](AdmobNative::Script&) {}, true,
         [](AdmobNativeAdTargetWidget& v) { EXPECT_NEAR(v.mainAspectRatio, 1.91f, 0.01f); }},
        {"no price, no store",
         [](AdmobNative::Script& s) {
             s.price.clear();
             s.store.clear();
         },
         true,
         [](AdmobNativeAdTargetWidget& v) {
             EXPECT_EQ(v.PriceLabel->text(), "");
             EXPECT_EQ(AdmobNative::log().Count("register price"), 0);
             EXPECT_EQ(AdmobNative::log().Count("register store"), 0);
         }},
        {"rating 4.26", [](AdmobNative::Script& s) { s.starRating = 4.26; }, true,
         [](AdmobNativeAdTargetWidget& v) { EXPECT_EQ(v.StarRatingLabel->text(), "4.3"); }},
        {"rating 0", [](AdmobNative::Script& s) { s.starRating = 0; }, true,
         [](AdmobNativeAdTargetWidget& v) { EXPECT_EQ(v.StarRatingLabel->text(), ""); }},
        {"icon refused", [](AdmobNative::Script& s) { s.failingRegistrations = {"icon"}; }, false,
         [](AdmobNativeAdTargetWidget& v) {
             // What came before the refusal stays; nothing after it was bound.
             EXPECT_NE(v.MainTexture->texture(), nullptr);
             // Binding goes main image, icon, headline, and stops at the first refusal. The image
             // is therefore set and the headline still empty.
             EXPECT_EQ(v.HeadlineLabel->text(), "");
         }},
        {"markup in the headline", [](AdmobNative::Script& s) { s.headline = "[00ff00]Win[-]"; }, true,
         [](AdmobNativeAdTargetWidget& v) { EXPECT_EQ(v.HeadlineLabel->text(), "[00ff00]Win[-]"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Start();
        // Must come before Attach, which leads to the first load; the script has to be ready by
        // then.
        c.change(AdmobNative::defaultScript());
        auto* view = MakeAdmobNativeAdView(root);
        AdmobNativeAdObject::Attach(view, "native", true);
        ASSERT_TRUE(UntilShows(1));
        EXPECT_EQ(shows[0].second, c.filled);
        // A refused binding leaves the view hidden even though some of its widgets were already
        // filled.
        EXPECT_EQ(view->ViewObject->activeSelf(), c.filled);
        c.check(*view);
    }
}

TEST_F(AdmobNativeTest, TheRatingPrintsAPointUnderACommaLocale) {
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The locale object owns the facet made with new and deletes it, so nothing has to be freed
    // here.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new Comma));
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string cBefore = std::setlocale(LC_NUMERIC, nullptr);
    // The C locale is set as well because printf-style functions follow it, while C++ streams
    // follow the global std::locale. Where the German locale is not installed, only the second is
    // tested.
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    EXPECT_EQ(AdmobNativeAdTargetWidget::FormatRating(4.26), "4.3");
    EXPECT_EQ(AdmobNativeAdTargetWidget::FormatRating(5), "5.0");
    std::setlocale(LC_NUMERIC, cBefore.c_str());
    std::locale::global(before);
    if (!german) GTEST_LOG_(INFO) << "de_DE.UTF-8 is not installed: only the C++ locale had a comma";
}

TEST_F(AdmobNativeTest, AnAdIsDestroyedOnlyOnceNoWidgetShowsIt) {
    Start();
    auto* view = MakeAdmobNativeAdView(root);
    // The last argument shortens the refresh to 5 s for this view, so the second load comes soon.
    auto* refresher = AdmobNativeAdObject::Attach(view, "native", true, 5.f);
    ASSERT_TRUE(UntilShows(1));
    EXPECT_EQ(AdmobNative::alive(), 1);
    // The next ad is refused at its icon: the main image shows it, the rest the first ad.
    AdmobNative::Script refused;
    refused.failingRegistrations = {"icon"};
    // Queued after the first ad was shown, so it applies to the second load only and the third is
    // normal again.
    AdmobNative::scripts().push_back(refused);
    NSeconds(5.2);
    ASSERT_TRUE(UntilShows(2));
    EXPECT_FALSE(shows[1].second);
    // Both ads are on screen in part, the second in the main image and the first in the other
    // widgets, so neither may be destroyed yet.
    EXPECT_EQ(AdmobNative::alive(), 2);
    // A full binding lets both older ones go.
    NSeconds(10.5);
    ASSERT_TRUE(UntilShows(3));
    EXPECT_TRUE(shows[2].second);
    EXPECT_EQ(AdmobNative::alive(), 1);
    // With the view go the last widgets that show the ad. The frame that follows is needed before
    // the count can drop to 0.
    engine::SceneObject::Destroy(&view->object());
    NFrame();
    EXPECT_EQ(AdmobNative::alive(), 0);
    (void)refresher;
}

TEST_F(AdmobNativeTest, AViewGoneBeforeItsBindingRunsReportsNothingShown) {
    Start();
    auto* view = MakeAdmobNativeAdView(root);
    // Shared with the callback, so the value stays valid whenever the callback runs. Empty means
    // it has not been called.
    auto result = std::make_shared<std::optional<bool>>();
    auto ad = std::make_shared<AdmobNative::NativeAd>(AdmobNative::defaultScript());
    // The binding does not run inside this call but in a later frame, which leaves time to destroy
    // the view first. The callback must still come, with false, or its caller would wait forever.
    view->OnNativeAdLoaded(ad, "gone", [result](bool ok) { *result = ok; });
    engine::SceneObject::Destroy(&view->object());
    NFrame();
    NFrame();
    ASSERT_TRUE(result->has_value());
    EXPECT_FALSE(**result);
}

TEST_F(AdmobNativeTest, ATouchEndingOnACheckedWidgetIsOneClick) {
    Start();
    auto* view = MakeAdmobNativeAdView(root);
    view->transform().SetPosition({360, 640, 0});
    AdmobNativeAdObject::Attach(view, "native", true);
    ASSERT_TRUE(UntilShows(1));
    // Gives the freshly bound widgets one more frame before they are touched.
    NFrame();
    // Drops the show event of the load, so that only what the tap causes is compared.
    events.clear();
    // The widget's position is used directly as the touch point, so the tap lands on the headline.
    const engine::Vec3 headline = view->HeadlineLabel->transform().position();
    driver->Tap({headline.x, headline.y});
    NFrame();
    EXPECT_EQ(events, std::vector<std::string>{"click 2 native"});
    events.clear();
    // A point away from the view's widgets, where a tap must not count as a click.
    driver->Tap({20, 20});
    NFrame();
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace ads_test

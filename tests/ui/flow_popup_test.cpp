// The flow popups driven as a player would: the terms popup's boxes, buttons and links, the
// tutorial's pages, the rating popup's answers and what they store, each result arriving once
// the popup has faded out; the curtain's animations, its wait for a native ad and its give-up
// bound; and the banner hidden exactly while a terms popup or a curtain is open.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/app_fixture.hpp"
#include "app/g.hpp"
#include "engine/time.hpp"
#include "services/ads_manager.hpp"
#include "sprite/af_sprite_ani.hpp"
#include "ui/popup_eye_catch.hpp"
#include "ui/popup_five_star.hpp"
#include "ui/popup_policy.hpp"
#include "ui/popup_tutorial.hpp"
#include "ui_fixture.hpp"
#include "widgets/label.hpp"

using namespace ui_test;
using engine::KeyCode;

namespace {

// Centres from the templates (popups open at the screen's centre).
const Vec2 kTermsBox{-230, 60}, kPrivacyBox{-230, -70}, kTermsLink{200, 60}, kPrivacyLink{200, -70};
const Vec2 kAgree{140, -240}, kRefuse{-140, -240};
// In the tutorial, OK sits below the two arrows, which share one height on either side of the
// centre.
const Vec2 kTutorialOk{0, -356}, kTutorialLeft{-200, -262}, kTutorialRight{200, -262};
const Vec2 kRate{0, -90}, kLater{-105, -192}, kNever{105, -192};
// Far enough above the centre to miss the popups, so a tap here lands on the shaded screen behind
// them.
const Vec2 kBackdrop{0, 600};

// Registered with an empty loader, so a test can see that a scene change took place without
// building a real scene.
constexpr const char* kTestScene = "FlowTestScene";

// Opens the popups from their templates and drives them by taps and keys. What they would write to
// the store or open in a browser lands in stored and opened, and their results land in the
// fixture's opener. Settings, platform and hooks are shared by the whole program, so the
// constructor and the destructor both put them back.
class FlowTest : public UiTest {
public:
    FlowTest() {
        app_test::ResetStandIns();
        G::Reset();
        G::SetSettingsDir("");
        engine::Scenes::Register(kTestScene, [] {});
        // The store, in memory: what each answer writes.
        CoreLinks::I().saveText = [this](const std::string& k, const std::string& v) { stored[k] = v; };
        // Like the real store, a key that was never written yields the caller's default.
        CoreLinks::I().loadText = [this](const std::string& k, const std::string& d) {
            auto it = stored.find(k);
            return it == stored.end() ? d : it->second;
        };
        // Returning true tells the engine that the address was opened; the test only records it.
        engine::Device::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        ScriptPopupEyeCatch::NativeAdLoading() = nullptr;
    }
    // The URL opener holds a pointer to this fixture, so it must be cleared before the fixture
    // goes. The platform goes back to Android because the rating test changes it.
    ~FlowTest() override {
        ScriptPopupEyeCatch::NativeAdLoading() = nullptr;
        engine::Device::SetUrlOpener({});
        engine::Device::SetPlatform(engine::RuntimePlatform::Android);
        plugins::Admob::JoinCallbacks();
        G::Reset();
        G::SetSettingsDir("");
        if (!settingsDir.empty()) testing_support::RemoveTree(settingsDir);
    }

    // Writes a copy of the shipped build settings with only the publisher changed and points G at
    // its folder. The stream is a temporary, so the file is closed by the end of the statement,
    // before the folder is used. The curtain test calls G::Reset before this and G::Init after it.
    void Publisher(int value) {
        settingsDir = testing_support::MakeTempDir();
        std::ofstream(settingsDir + "/BuildSettings.txtpb")
            << app_test::WithField(app_test::ShippedText("BuildSettings"), "PublisherType", std::to_string(value));
        G::SetSettingsDir(settingsDir);
    }

    SceneObject* Open(const std::string& name) {
        SceneObject* o = engine::Templates::Instantiate("Prefabs/Ui_Popup/" + name, parentObject);
        o->SetActive(true);
        return o;
    }
    // Without a result the popup gets no opener and no result names, which is the case of a popup
    // that has nobody to report to.
    ScriptPopupPolicy* Policy(bool withResult = true) {
        auto* p = Open("PopupPolicy")->GetComponent<ScriptPopupPolicy>();
        if (withResult) p->Init_Callback(opener, "CallBack", "ok_약관동의", "ok_약관거부");
        return p;
    }
    // startPage counts from 0 and may lie outside the pages; the popup itself must bring it into
    // range.
    ScriptPopupTutorial* Tutorial(int startPage) {
        auto* p = Open("PopupTutorial")->GetComponent<ScriptPopupTutorial>();
        p->Init_Callback(opener, "CallBack", "ok_튜토리얼종료", startPage);
        return p;
    }
    ScriptPopupFiveStar* FiveStar() {
        auto* p = Open("PopupFiveStar")->GetComponent<ScriptPopupFiveStar>();
        p->Init_Callback(opener, "CallBack", "ok_별점평가종료");
        return p;
    }

    void Tap(Vec2 p) { driver.Tap(At(p.x, p.y)); }
    // The extra frame gives the popup the chance to handle the key before the test looks at it.
    void Back() {
        driver.Key(KeyCode::Escape);
        driver.Frame();
    }
    // The results that arrived while the popup was still there, and after it had gone.
    struct Reports {
        std::vector<std::string> whileOpen, afterGone;
    };
    // Steps frame by frame, at most 240 times, until the reference turns empty because the popup
    // was destroyed. The results are copied after each frame in which the popup still exists, so
    // whileOpen ends up as the state of its last living frame. The opener's results pile up, so a
    // caller that opens several popups has to clear them first.
    Reports UntilGoneWatching(engine::Ref<SceneObject> popup) {
        Reports r;
        for (int i = 0; i < 240 && popup; ++i) {
            driver.Frame();
            // The popup may have gone during the frame just run, and a result that came with its
            // end must not count as early.
            if (popup) r.whileOpen = opener->results;
        }
        EXPECT_FALSE(popup) << "the popup did not close";
        // A few more frames let a result sent at the very end arrive, and would also reveal a
        // second one.
        driver.Frames(3);
        r.afterGone = opener->results;
        return r;
    }
    static std::string PageText(ScriptPopupTutorial* t) {
        return t->m_page_info->GetComponent<widgets::UILabel>()->text();
    }
    CustomBannerAd& Banner() { return *G::Ads().BannerAd(); }
    // The form that reveals the screen again, with an action that does nothing, for tests that
    // only care that a curtain is open.
    SceneObject* STM_Curtain() { return STM::I().PopupEyecatch(parent(), false, [] {}); }

    std::map<std::string, std::string> stored;
    std::vector<std::string> opened;
    std::string settingsDir;
};

// --- the terms popup ---

TEST_F(FlowTest, TheAgreeButtonShowsOnlyWhileBothBoxesAreChecked) {
    // The steps build on each other: a tap toggles its box and the boxes are not reset in between.
    // Terms goes on, privacy on, terms off, terms on again, privacy off, so the button must show
    // after the third and the fifth step only.
    struct Step {
        const char* name;
        std::vector<Vec2> taps;
        bool shown;
    };
    const Step steps[] = {
        {"none checked", {}, false},
        {"terms only", {kTermsBox}, false},
        {"both", {kPrivacyBox}, true},
        {"terms unchecked again", {kTermsBox}, false},
        {"privacy only, then terms", {kTermsBox}, true},
        {"privacy unchecked", {kPrivacyBox}, false},
    };
    ScriptPopupPolicy* policy = Policy();
    engine::Ref<SceneObject> popup(&policy->object());
    ASSERT_TRUE(UntilReady(popup.get()));
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        for (Vec2 p : s.taps) Tap(p);
        driver.Frame();
        EXPECT_EQ(policy->m_buttonOk->activeSelf(), s.shown);
    }
    // A tap where the hidden agree button would be does nothing.
    Tap(kAgree);
    // Thirty frames leave time for a wrongly accepted tap to close the popup or to report
    // something.
    driver.Frames(30);
    EXPECT_TRUE(popup);
    EXPECT_TRUE(opener->results.empty());
}

// Goes through the ways to leave the terms popup and checks the result and its moment: the popup
// starts closing at once, but reports only when it is gone.
TEST_F(FlowTest, TheTermsPopupReportsAgreeOrRefuseOnceItHasFadedOut) {
    struct Case {
        const char* name;
        std::function<void(FlowTest&)> act;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"agree",
         [](FlowTest& t) {
             t.Tap(kTermsBox);
             t.Tap(kPrivacyBox);
             // The agree button appears only after the second box is checked; this frame lets it
             // show before it is tapped.
             t.driver.Frame();
             t.Tap(kAgree);
         },
         "ok_약관동의"},
        {"refuse button", [](FlowTest& t) { t.Tap(kRefuse); }, "ok_약관거부"},
        {"back key", [](FlowTest& t) { t.Back(); }, "ok_약관거부"},
        {"back key with both boxes checked",
         [](FlowTest& t) {
             t.Tap(kTermsBox);
             t.Tap(kPrivacyBox);
             // Checked boxes alone are no consent: leaving with the back key must still report a
             // refusal.
             t.Back();
         },
         "ok_약관거부"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One opener serves all the cases, so results of the case before would show up in this
        // one.
        opener->results.clear();
        ScriptPopupPolicy* policy = Policy();
        engine::Ref<SceneObject> popup(&policy->object());
        ASSERT_TRUE(UntilReady(popup.get()));
        EXPECT_EQ(policy->State(), ScriptPopupPolicy::UI_STATE::READY_TOUCH);
        c.act(*this);
        // Checked without running another frame: the act itself must have started the closing.
        EXPECT_EQ(policy->State(), ScriptPopupPolicy::UI_STATE::CLOSE_ANI);
        Reports r = UntilGoneWatching(popup);
        EXPECT_TRUE(r.whileOpen.empty()) << "reported before the fade-out ended";
        EXPECT_EQ(r.afterGone, std::vector<std::string>{c.expected});
    }
}

TEST_F(FlowTest, ATapOutsideTheTermsPopupDoesNothingAndWithoutAnOpenerItReportsNothing) {
    ScriptPopupPolicy* policy = Policy();
    engine::Ref<SceneObject> popup(&policy->object());
    ASSERT_TRUE(UntilReady(popup.get()));
    Tap(kBackdrop);
    driver.Frames(30);
    EXPECT_TRUE(popup);
    SceneObject::Destroy(popup.get());
    driver.Frame();

    // The second popup never gets its callback. It must still close on refuse, and the opener must
    // stay without a result.
    policy = Policy(false);
    popup = &policy->object();
    ASSERT_TRUE(UntilReady(popup.get()));
    Tap(kRefuse);
    Reports r = UntilGoneWatching(popup);
    EXPECT_TRUE(r.afterGone.empty());
}

TEST_F(FlowTest, TheTermsLinksOpenTheKoreanPagesOnlyForKorean) {
    const BuildSettings& s = G::BuildSettings();
    struct Case {
        const char* language;
        std::string terms, privacy;
    };
    // Japanese stands for the other languages, which get the English pages.
    const Case cases[] = {
        {"ko", s.LinkUrl_KO_TERMS_OF_USE, s.LinkUrl_KO_PRIVACY},
        {"en", s.LinkUrl_EN_TERMS_OF_USE, s.LinkUrl_EN_PRIVACY},
        {"ja", s.LinkUrl_EN_TERMS_OF_USE, s.LinkUrl_EN_PRIVACY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SetLanguage(c.language);
        opened.clear();
        ScriptPopupPolicy* policy = Policy();
        engine::Ref<SceneObject> popup(&policy->object());
        // The links work during the opening fade too, and leave the popup open.
        driver.Frame();
        // This tap comes one frame after opening, before the popup is ready; the privacy link is
        // tapped once it is. The order of the recorded addresses shows that both taps worked.
        Tap(kTermsLink);
        ASSERT_TRUE(UntilReady(popup.get()));
        Tap(kPrivacyLink);
        driver.Frames(30);
        EXPECT_EQ(opened, (std::vector<std::string>{c.terms, c.privacy}));
        EXPECT_TRUE(popup);
        EXPECT_TRUE(opener->results.empty());
        SceneObject::Destroy(popup.get());
        driver.Frame();
    }
}

// --- the tutorial ---

TEST_F(FlowTest, TheTutorialKeepsItsStartPageToThePages) {
    struct Case {
        int start;
        const char* page;
        bool next, previous;
    };
    const Case cases[] = {
        {0, "1/5", true, false}, {2, "3/5", true, true}, {4, "5/5", false, true},
        {9, "5/5", false, true}, {-3, "1/5", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        ScriptPopupTutorial* tutorial = Tutorial(c.start);
        driver.Frame();
        EXPECT_EQ(PageText(tutorial), c.page);
        EXPECT_EQ(tutorial->m_buttonR->activeSelf(), c.next);
        EXPECT_EQ(tutorial->m_buttonL->activeSelf(), c.previous);
        // The picture is chosen by position: the page number is the index into the player's list
        // of animation ids.
        EXPECT_EQ(tutorial->m_info_ani->GetAnimationID(), tutorial->m_info_ani->Get_AniIDs()[size_t(tutorial->m_pageNow)]);
        SceneObject::Destroy(&tutorial->object());
        driver.Frame();
    }
}

// Page 9 does not exist, so the popup opens on the last page, where OK closes it instead of
// turning the page.
TEST_F(FlowTest, TheTutorialFromPageNineClosesOnOkAndReportsAfterTheFadeOut) {
    ScriptPopupTutorial* tutorial = Tutorial(9);
    engine::Ref<SceneObject> popup(&tutorial->object());
    ASSERT_TRUE(UntilReady(popup.get()));
    EXPECT_EQ(PageText(tutorial), "5/5");
    Tap(kTutorialOk);
    Reports r = UntilGoneWatching(popup);
    EXPECT_TRUE(r.whileOpen.empty());
    EXPECT_EQ(r.afterGone, std::vector<std::string>{"ok_튜토리얼종료"});
}

TEST_F(FlowTest, TheTutorialPagesForwardAndBackAndPageOnesBackDoesNothing) {
    ScriptPopupTutorial* tutorial = Tutorial(0);
    engine::Ref<SceneObject> popup(&tutorial->object());
    ASSERT_TRUE(UntilReady(popup.get()));
    Tap(kTutorialLeft);  // hidden
    // Calls the handler directly, past the hidden button, so the handler itself must refuse to go
    // below the first page.
    tutorial->Button_BACK();
    EXPECT_EQ(PageText(tutorial), "1/5");
    struct Step {
        Vec2 tap;
        const char* page;
    };
    // OK acts as the next arrow while pages remain: 1 to 2 by OK, 3 by the right arrow, back to 2
    // and 1 by the left arrow, then 2 again.
    const Step steps[] = {{kTutorialOk, "2/5"}, {kTutorialRight, "3/5"}, {kTutorialLeft, "2/5"},
                          {kTutorialLeft, "1/5"}, {kTutorialRight, "2/5"}};
    for (const Step& s : steps) {
        Tap(s.tap);
        EXPECT_EQ(PageText(tutorial), s.page);
    }
    EXPECT_TRUE(popup);
    // The back key closes the tutorial from page 2 and reports the same result as OK on the last
    // page.
    Back();
    EXPECT_TRUE(UntilGone(popup));
    driver.Frames(2);
    EXPECT_EQ(opener->results, std::vector<std::string>{"ok_튜토리얼종료"});
}

TEST_F(FlowTest, ATutorialWithoutPagesShowsZeroOfZeroAndOkCloses) {
    SceneObject* o = Open("PopupTutorial");
    auto* tutorial = o->GetComponent<ScriptPopupTutorial>();
    // A player whose file is missing has no animations.
    auto* empty = SceneObject::Create("Empty", o)->AddComponent<AF_SPRITE_ANI>();
    empty->SetSprite("ui/no_such_tutorial.spb");
    // Swapped in before Init_Callback, which sets up the start page and must therefore meet a
    // player without animations.
    tutorial->m_info_ani = empty;
    tutorial->Init_Callback(opener, "CallBack", "ok_튜토리얼종료", -1);
    engine::Ref<SceneObject> popup(o);
    ASSERT_TRUE(UntilReady(o));
    EXPECT_EQ(PageText(tutorial), "0/0");
    EXPECT_FALSE(tutorial->m_buttonR->activeSelf());
    EXPECT_FALSE(tutorial->m_buttonL->activeSelf());
    // With no page left to turn to, OK closes at once, just as on the last page.
    Tap(kTutorialOk);
    EXPECT_TRUE(UntilGone(popup));
    driver.Frames(2);
    EXPECT_EQ(opener->results, std::vector<std::string>{"ok_튜토리얼종료"});
}

// --- the rating popup ---

TEST_F(FlowTest, EachRatingAnswerStoresItsValueAndReportsOnceAfterTheFadeOut) {
    struct Case {
        const char* name;
        engine::RuntimePlatform platform;
        std::function<void(FlowTest&)> act;
        // Empty means that the key must not have been written at all, which differs from an empty
        // text being stored.
        std::optional<std::string> stored;
        bool opensStore;
    };
    const std::string google = G::BuildSettings().PatchUrl_GOOGLE();
    const std::vector<Case> cases = {
        {"later", engine::RuntimePlatform::Android, [](FlowTest& t) { t.Tap(kLater); }, "0", false},
        {"never", engine::RuntimePlatform::Android, [](FlowTest& t) { t.Tap(kNever); }, "end", false},
        {"rate", engine::RuntimePlatform::Android, [](FlowTest& t) { t.Tap(kRate); }, "end", true},
        // The "itms-apps" page is refused here; the answer is stored all the same.
        {"rate on iPhone", engine::RuntimePlatform::IPhonePlayer, [](FlowTest& t) { t.Tap(kRate); }, "end", false},
        {"back key", engine::RuntimePlatform::Android, [](FlowTest& t) { t.Back(); }, std::nullopt, false},
        {"backdrop", engine::RuntimePlatform::Android, [](FlowTest& t) { t.Tap(kBackdrop); }, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the popup opens, because the platform decides which store page the rate
        // button asks for.
        engine::Device::SetPlatform(c.platform);
        stored.clear();
        opened.clear();
        opener->results.clear();
        // Started before the popup opens, so it holds the log lines of its whole life.
        engine::LogCapture log;
        engine::Ref<SceneObject> popup(&FiveStar()->object());
        ASSERT_TRUE(UntilReady(popup.get()));
        c.act(*this);
        Reports r = UntilGoneWatching(popup);
        EXPECT_TRUE(r.whileOpen.empty());
        EXPECT_EQ(r.afterGone, std::vector<std::string>{"ok_별점평가종료"});
        auto it = stored.find(ScriptPopupFiveStar::kKey);
        // Turns a missing key into an empty optional, so one comparison covers both "nothing
        // written" and the value written.
        EXPECT_EQ(it == stored.end() ? std::nullopt : std::optional<std::string>(it->second), c.stored);
        EXPECT_EQ(opened, c.opensStore ? std::vector<std::string>{google} : std::vector<std::string>{});
        if (c.platform == engine::RuntimePlatform::IPhonePlayer) {
            EXPECT_TRUE(log.Contains("OpenURL refused: itms-apps"));
        }
        // No log line carries the stored value.
        for (const std::string& line : log.lines()) EXPECT_EQ(line.find("FIVE_STAR_VIEW"), std::string::npos) << line;
    }
}

TEST_F(FlowTest, TheRatingAnswerGoesThroughTheScrambledStore) {
    // Removes the in-memory store that the constructor put in, so the answer takes the default
    // path to LocalStore.
    CoreLinks::Reset();
    SetLanguage("ko");
    app_test::ResetLocalServices();
    engine::Ref<SceneObject> popup(&FiveStar()->object());
    ASSERT_TRUE(UntilReady(popup.get()));
    Tap(kNever);
    EXPECT_TRUE(UntilGone(popup));
    EXPECT_EQ(LocalStore::LOADTEXT(ScriptPopupFiveStar::kKey, ""), "end");
    // Not in the engine's plain preferences under its own name.
    EXPECT_EQ(STM::I().LoadString(ScriptPopupFiveStar::kKey), "");
}

// --- the curtain ---

TEST_F(FlowTest, TheCurtainPlaysTheAnimationOfItsPublisherAndForm) {
    struct Case {
        int publisher;
        bool isOut;
        bool withScene;
        int animation;
    };
    const Case cases[] = {
        {5, false, true, 40004}, {5, true, true, 40003},  {5, false, false, 40002}, {5, true, false, 40001},
        {3, false, true, 40002}, {3, true, true, 40001},  {3, false, false, 40002}, {3, true, false, 40001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.publisher) + (c.isOut ? " out" : " in") + (c.withScene ? " scene" : " action"));
        // Order matters: Reset drops the settings of the case before, Publisher puts the new file
        // in place, and only then does Init run.
        G::Reset();
        Publisher(c.publisher);
        G::Init();
        // PopupEyecatch takes either a scene name or an action as its last argument, and that
        // choice is the form under test.
        SceneObject* o = c.withScene ? STM::I().PopupEyecatch(parent(), c.isOut, kTestScene)
                                     : STM::I().PopupEyecatch(parent(), c.isOut, [] {});
        auto* curtain = o->GetComponent<ScriptPopupEyeCatch>();
        EXPECT_EQ(curtain->AnimationId(), c.animation);
        // The id the curtain reports and the one its player really plays are checked apart, since
        // they could drift from each other.
        EXPECT_EQ(curtain->m_sprite->GetComponent<AF_SPRITE_ANI>()->GetAnimationID(), c.animation);
        // The back frame belongs to the in form only.
        EXPECT_EQ(curtain->m_frame_back->activeSelf(), !c.isOut);
        SceneObject::Destroy(o);
        driver.Frame();
    }
}

TEST_F(FlowTest, TheCurtainWaitsForANativeAdLoadingAtItsLastFrameThenLoadsItsScene) {
    bool loading = true;
    // Captures the flag by reference, so setting it to false below ends the loading as the curtain
    // sees it.
    ScriptPopupEyeCatch::NativeAdLoading() = [&loading] { return loading; };
    SceneObject* o = STM::I().PopupEyecatch(parent(), true, kTestScene);
    auto* animation = o->GetComponent<ScriptPopupEyeCatch>()->m_sprite->GetComponent<AF_SPRITE_ANI>();
    // The player is paused when the curtain holds it at its last frame; the wait for the ad can
    // only be observed from then on.
    ASSERT_TRUE(driver.Until([&] { return animation->m_isPause; }, 120));
    // Sixty frames more with the ad still loading must not bring the scene.
    driver.Frames(60);
    EXPECT_NE(engine::Scenes::ActiveScene(), kTestScene);
    loading = false;
    // One frame is enough: the curtain must ask again each frame instead of after a delay.
    driver.Frame();
    EXPECT_EQ(engine::Scenes::ActiveScene(), kTestScene);
}

TEST_F(FlowTest, ACurtainThatNeverEndsGivesUpAfterItsBoundAndEndsAsUsual) {
    struct Case {
        const char* name;
        bool missingFile;
        bool adStuck;
        // The ad case gets 0.7 seconds more than the constant, as its animation has to play before
        // the wait for the ad begins.
        double bound;  // unscaled seconds from the start
        const char* why;
    };
    const Case cases[] = {
        {"missing file", true, false, ScriptPopupEyeCatch::kGiveUpSeconds, "curtain animation"},
        {"native ad stuck loading", false, true, ScriptPopupEyeCatch::kGiveUpSeconds + 0.7, "native ad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptPopupEyeCatch::NativeAdLoading() = [stuck = c.adStuck] { return stuck; };
        engine::LogCapture log;
        int runs = 0;
        engine::Ref<SceneObject> o = STM::I().PopupEyecatch(parent(), true, [&runs] { ++runs; });
        if (c.missingFile)
            o->GetComponent<ScriptPopupEyeCatch>()->m_sprite->GetComponent<AF_SPRITE_ANI>()->SetSprite("ui/no_curtain.spb");
        // A paused game does not hold it either.
        engine::Time::SetTimeScale(0);
        const double start = engine::Time::unscaledTime();
        // Runs to 0.1 seconds before the bound, or stops early when the action has already run,
        // which the next check reports. The 0.3 seconds after it carry the curtain about 0.2 past
        // the bound, so it must give up inside that window.
        driver.Until([&] { return runs > 0 || engine::Time::unscaledTime() - start > c.bound - 0.1; }, 600);
        EXPECT_EQ(runs, 0);
        EXPECT_TRUE(o);
        driver.Seconds(0.3);
        // Exactly one run: giving up must end the curtain as its normal end does, without
        // repeating the action.
        EXPECT_EQ(runs, 1);
        driver.Frame();
        EXPECT_FALSE(o);
        EXPECT_TRUE(log.Contains(std::string("PopupEyeCatch: gave up waiting for the ") + c.why));
        // The time scale is global; left at 0 it would freeze the next case and later tests.
        engine::Time::SetTimeScale(1);
    }
}

// --- the banner ---

TEST_F(FlowTest, TheTermsPopupAndTheCurtainHideTheBannerWhileTheyAreOpenHoweverTheyEnd) {
    // Each case opens a popup, sees the banner's show count drop by one and ends the popup in its
    // own way. The count must then be back at its old value, or the banner would stay hidden, or
    // show too early, for the rest of the game.
    G::Init();
    struct Case {
        const char* name;
        std::function<engine::Ref<SceneObject>(FlowTest&)> open;
        // Gets the open popup and must leave it destroyed; the loop checks both that and the
        // count.
        std::function<void(FlowTest&, engine::Ref<SceneObject>)> end;
    };
    auto policy = [](FlowTest& t) { return engine::Ref<SceneObject>(&t.Policy()->object()); };
    auto curtain = [](FlowTest& t) { return engine::Ref<SceneObject>(t.STM_Curtain()); };
    const std::vector<Case> cases = {
        {"terms refused", policy,
         [](FlowTest& t, engine::Ref<SceneObject> o) {
             t.UntilReady(o.get());
             t.Tap(kRefuse);
             t.UntilGone(o);
         }},
        {"terms agreed", policy,
         [](FlowTest& t, engine::Ref<SceneObject> o) {
             t.UntilReady(o.get());
             t.Tap(kTermsBox);
             t.Tap(kPrivacyBox);
             t.driver.Frame();
             t.Tap(kAgree);
             t.UntilGone(o);
         }},
        {"terms destroyed with its scene", policy,
         [](FlowTest& t, engine::Ref<SceneObject> o) {
             // Destroyed from outside, without fade-out or result, so the hiding has to be undone
             // by the object's end and not by its buttons.
             SceneObject::Destroy(o.get());
             t.driver.Frame();
         }},
        {"curtain played", curtain, [](FlowTest& t, engine::Ref<SceneObject> o) { t.UntilGone(o); }},
        {"curtain destroyed at once", curtain,
         [](FlowTest& t, engine::Ref<SceneObject> o) {
             // The curtain is still moving here, so its normal end is never reached.
             SceneObject::Destroy(o.get());
             t.driver.Frame();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read anew for each case, so the checks depend on the change and not on the count the
        // banner starts with.
        const int before = Banner().showRefCount();
        engine::Ref<SceneObject> o = c.open(*this);
        driver.Frames(2);
        EXPECT_EQ(Banner().showRefCount(), before - 1);
        c.end(*this, o);
        EXPECT_FALSE(o);
        EXPECT_EQ(Banner().showRefCount(), before);
    }
}

}  // namespace

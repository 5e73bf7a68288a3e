// The event-banner popup: the banners of the offline copy of its own variant, closing one by one
// with the button and the back key, the not-today box and the next day, links with and without a
// target, and answers that must not re-arm a closing popup.
#include <ctime>

#include "engine/input.hpp"
#include "net/msg_paser.hpp"
#include "services/popup_banner_big.hpp"
#include "services/promo_fixture.hpp"
#include "widgets/label.hpp"
#include "widgets/sprite.hpp"
#include "widgets/toggle.hpp"

namespace ads_test {
namespace {

// The popup passes this to the opener's CallBack when it closes. Tests compare the whole result
// list with it, so a code sent twice fails as well.
constexpr const char* kCode = "ok_전면팝업종료";

// Start has to run before Open, since it creates the popup parent and the opener that Open uses.
// The replies must also be stored before Open, because the popup reads them while opening.
class PopupBannerBigTest : public PromoTest {
protected:
    void SetUp() override {
        PromoTest::SetUp();
        // A fixed day makes the stored not-today date predictable.
        SetDay(2026, 12, 29);
        for (const char* p : {"/a.png", "/b.png", "/c.png"}) images->SetPng(p, 60, 80);
    }
    void TearDown() override {
        WallClock::Set(std::nullopt);
        PromoTest::TearDown();
    }
    static void SetDay(int y, int m, int d) {
        // tm counts years from 1900 and months from zero, so 2026, 12, 29 becomes 126, 11, 29.
        // Noon keeps the date clear of midnight, and -1 lets mktime work out daylight saving for
        // the local zone.
        std::tm t{};
        t.tm_year = y - 1900;
        t.tm_mon = m - 1;
        t.tm_mday = d;
        t.tm_hour = 12;
        t.tm_isdst = -1;
        WallClock::Set(std::chrono::system_clock::from_time_t(std::mktime(&t)));
    }
    // The reply the client keeps for a variant; the popup asks while the client is offline.
    static void Keep(const std::string& variant, const std::string& reply) {
        // Each variant has its own key, such as PUBLIC_VALUE_event_urls|big_google, so the replies
        // for two variants do not overwrite each other.
        LocalStore::SAVETEXT("PUBLIC_VALUE_event_urls|" + variant, reply);
    }
    // The reply is a count followed by title, image and link for each banner. The last link is
    // left empty on purpose: Autumn is the banner without a target.
    std::string Three() const {
        return "event_urls|3|Spring|" + images->Url("/a.png") + "|https://example.com/a|Summer|" + images->Url("/b.png") +
               "|https://example.com/b|Autumn|" + images->Url("/c.png") + "|";
    }
    ScriptPopupBannerBig* Open() {
        services::RegisterPopupBannerBigTemplate();
        engine::SceneObject* o = engine::Templates::Instantiate(ScriptPopupBannerBig::kTemplate, popups);
        auto* popup = o->GetComponent<ScriptPopupBannerBig>();
        popup->Init_Callback(opener, "CallBack", kCode);
        return popup;
    }
    // The reference turns false once the popup is destroyed, so the wait ends without touching a
    // dead object if the popup closes itself.
    bool UntilReady(ScriptPopupBannerBig* popup) {
        engine::Ref<ScriptPopupBannerBig> p(popup);
        return Until([p] { return !p || p->IsReadyTouch(); });
    }
    std::string Title(ScriptPopupBannerBig* popup) { return popup->m_label_title->text(); }
    // Runs frames until the popup has gone (or 5 s of real time).
    bool UntilGone(ScriptPopupBannerBig* popup) {
        engine::Ref<ScriptPopupBannerBig> p(popup);
        return Until([p] { return !p; });
    }
};

TEST_F(PopupBannerBigTest, NothingToShowClosesAtOnceAndReportsTheCodeOnce) {
    // Four ways to have no banner: a count of zero, a count that is not a number, an empty reply,
    // and a count of 2 with no fields behind it.
    const char* replies[] = {"event_urls|0", "event_urls|zero|T|http://x/a.png|", "", "event_urls|2"};
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        TearDown();
        SetUp();
        Start();
        Keep("big_google", reply);
        auto* popup = Open();
        ASSERT_TRUE(UntilGone(popup));
        // Exactly one code, even though the popup never became ready to be closed by hand.
        EXPECT_EQ(opener->results, std::vector<std::string>{kCode});
    }
}

TEST_F(PopupBannerBigTest, ThreeBannersShowOneByOneWithTheButtonOrTheBackKey) {
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "close button");
        TearDown();
        SetUp();
        Start();
        Keep("big_google", Three());
        auto* popup = Open();
        ASSERT_TRUE(UntilReady(popup));
        EXPECT_EQ(Title(popup), "Spring");
        // The title is there as soon as the popup is ready, but the picture has to be downloaded
        // first.
        ASSERT_TRUE(UntilReal([&] { return popup->m_texture_poster->GetComponent<widgets::UITexture>()->texture() != nullptr; }));
        // The back key and the close button must behave alike. The frames let a key press reach
        // the popup, which Close does not need.
        auto next = [&] {
            if (backKey) driver->Key(engine::KeyCode::Escape);
            else popup->Close();
            Frames(3);
        };
        next();
        // The index starts at zero, so 1 is the second banner, Summer.
        EXPECT_EQ(popup->m_showNum, 1);
        EXPECT_EQ(Title(popup), "Summer");
        next();
        EXPECT_EQ(Title(popup), "Autumn");
        // No code yet: the opener hears of the popup only when the last banner has been closed.
        EXPECT_TRUE(opener->results.empty());
        next();
        ASSERT_TRUE(UntilGone(popup));
        EXPECT_EQ(opener->results, std::vector<std::string>{kCode});
    }
}

TEST_F(PopupBannerBigTest, NotTodayHidesABannerForTheRestOfTheDayOnly) {
    Start();
    Keep("big_google", Three());
    auto* popup = Open();
    ASSERT_TRUE(UntilReady(popup));
    popup->Close();
    Frame();
    ASSERT_EQ(Title(popup), "Summer");
    popup->m_toggle->SetValue(true);
    // A banner is remembered by its image address and the day as year, month and day, so another
    // banner with the same title would not be hidden.
    EXPECT_EQ(LocalStore::LOADTEXT(ScriptPopupBannerBig::kOffList), images->Url("/b.png"));
    EXPECT_EQ(LocalStore::LOADTEXT(ScriptPopupBannerBig::kOffTime), "20261229");
    // The ticked banner stays for a moment so the tick can be seen: still Summer after 0.2
    // seconds, Autumn by 0.4.
    Seconds(0.2);
    EXPECT_EQ(Title(popup), "Summer");
    Seconds(0.2);
    EXPECT_EQ(Title(popup), "Autumn");
    // The box is cleared for the next banner; otherwise Autumn would appear already ticked.
    EXPECT_FALSE(popup->m_toggle->value());
    engine::SceneObject::Destroy(&popup->object());
    Frame();

    struct Day {
        // On the 29th the stored date matches and Summer is left out; on the 30th it no longer
        // matches and all three return.
        int d;
        std::vector<std::string> titles;
    } days[] = {{29, {"Spring", "Autumn"}}, {30, {"Spring", "Summer", "Autumn"}}};
    for (const Day& day : days) {
        SCOPED_TRACE(day.d);
        SetDay(2026, 12, day.d);
        auto* again = Open();
        ASSERT_TRUE(UntilReady(again));
        std::vector<std::string> titles;
        // The list keeps the order of showing, while the details are found in the map by image
        // address.
        for (const std::string& image : again->m_dicProduct) titles.push_back(again->eventImage[image].m_link_title);
        EXPECT_EQ(titles, day.titles);
        engine::SceneObject::Destroy(&again->object());
        Frame();
    }
}

TEST_F(PopupBannerBigTest, APosterOpensItsLinkWithALogAndAnEmptyLinkDoesNothing) {
    Start();
    Keep("big_google", Three());
    auto* popup = Open();
    ASSERT_TRUE(UntilReady(popup));
    popup->Click_URL();
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/a"});
    // Opening the link also queues one log line for the server.
    EXPECT_EQ(Queued("log_add|").size(), 1u);
    // Two closes lead past Summer to Autumn, whose link is empty.
    popup->Close();
    popup->Close();
    Frame();
    ASSERT_EQ(Title(popup), "Autumn");
    popup->Click_URL();
    // Both counts stay at 1: without a link neither the browser nor the log is used.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(Queued("log_add|").size(), 1u);
}

TEST_F(PopupBannerBigTest, OfflineThePopupShowsItsOwnVariantNotTheStrips) {
    Start();
    // The strip's reply was the last to arrive under the shared name.
    LocalStore::SAVETEXT("PUBLIC_VALUE_event_urls", "event_urls|1|Small|" + images->Url("/c.png") + "|");
    // The strip's variant holds a different banner, so reading either the shared key or this one
    // would show up as the title Small.
    Keep("small", "event_urls|1|Small|" + images->Url("/c.png") + "|");
    Keep("big_google", "event_urls|1|Big|" + images->Url("/a.png") + "|");
    auto* popup = Open();
    ASSERT_TRUE(UntilReady(popup));
    EXPECT_EQ(popup->m_dicProduct, std::vector<std::string>{images->Url("/a.png")});
    EXPECT_EQ(Title(popup), "Big");
}

TEST_F(PopupBannerBigTest, ALateAnswerNeitherReopensAClosingPopupNorRepeatsTheCode) {
    Start();
    Keep("big_google", "event_urls|1|Only|" + images->Url("/a.png") + "|https://example.com/a");
    auto* popup = Open();
    // An answer to the click log while the popup opens does not make it touchable early.
    MSG_paser ok("ok", 0);
    // The popup receives answers to its own log messages too, so an ok must not be taken for the
    // end of opening.
    popup->Event(MSG_TYPE::LOG_ADD, &ok);
    EXPECT_EQ(popup->m_UI_SATATE, ScriptPopupBannerBig::UI_STATE::CREATED);
    ASSERT_TRUE(UntilReady(popup));
    // The only banner, so this Close starts the closing animation at once.
    popup->Close();
    ASSERT_EQ(popup->m_UI_SATATE, ScriptPopupBannerBig::UI_STATE::CLOSE_ANI);
    popup->Event(MSG_TYPE::LOG_ADD, &ok);
    // A failure arrives with no message object, so the handler must not read it for this type.
    popup->Event(MSG_TYPE::SERVER_MSG_FAIL, nullptr);
    EXPECT_EQ(popup->m_UI_SATATE, ScriptPopupBannerBig::UI_STATE::CLOSE_ANI);
    // A further Close during the animation must not send a second code.
    popup->Close();
    ASSERT_TRUE(UntilGone(popup));
    EXPECT_EQ(opener->results, std::vector<std::string>{kCode});
}

TEST_F(PopupBannerBigTest, ARepeatedImageShowsOnceAndAShortReplyKeepsWhatItRead) {
    Start();
    const std::string a = images->Url("/a.png"), b = images->Url("/b.png");
    // The count says 4, but the second entry repeats image a and the fourth breaks off before its
    // link. That leaves a and b, and a keeps its first title, One.
    Keep("big_google", "event_urls|4|One|" + a + "|l1|Again|" + a + "|l2|Two|" + b + "|l3|Cut|http://x/");
    auto* popup = Open();
    ASSERT_TRUE(UntilReady(popup));
    EXPECT_EQ(popup->m_dicProduct, (std::vector<std::string>{a, b}));
    EXPECT_EQ(popup->eventImage[a].m_link_title, "One");
}

TEST_F(PopupBannerBigTest, TheBannerAdIsHeldAwayWhileThePopupIsOpen) {
    Start();
    Keep("big_google", Three());
    // Compared with the count before opening, as other holders may have changed it already.
    const int before = G::Ads().BannerAd()->showRefCount();
    auto* popup = Open();
    Frame();
    EXPECT_EQ(G::Ads().BannerAd()->showRefCount(), before - 1);
    // Destroyed without Close, so the hold has to be given back on destruction and not only on the
    // normal way out.
    engine::SceneObject::Destroy(&popup->object());
    Frame();
    EXPECT_EQ(G::Ads().BannerAd()->showRefCount(), before);
}

}  // namespace
}  // namespace ads_test

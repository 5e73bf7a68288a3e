// The promotion strip and the more-games carousel: rows per reply, the process-wide image cache,
// missing pictures, replies that replace one another; memory, picture variants, the animated
// strip, the store links, presses and the seeded shuffle.
#include "engine/device.hpp"
#include "net/msg_paser.hpp"
#include "services/promo_fixture.hpp"
#include "services/promo_widgets.hpp"
#include "widgets/sprite.hpp"

namespace ads_test {
namespace {

using AD = WidgetMoreGameAd::AD_TYPE;

class WidgetBannerTest : public PromoTest {
protected:
    WidgetBanner* Strip() {
        WidgetBanner* s = MakeWidgetBanner(root, {0, 0}, 640, 140);
        strips.push_back(s);
        return s;
    }
    std::string Reply(const std::vector<std::pair<std::string, std::string>>& banners, const std::string& count = "") {
        std::string r = "event_urls|" + (count.empty() ? std::to_string(banners.size()) : count);
        for (const auto& [image, link] : banners) r += "|t|" + images->Url(image) + "|" + link;
        return r;
    }
    // A hidden row stays in m_dicRow but is left out here, so this list and rows().size() answer
    // two different questions: what is visible, and what exists.
    static std::vector<std::string> Shown(WidgetBanner* s) {
        std::vector<std::string> names;
        for (const auto& [name, row] : s->m_dicRow.rows())
            if (row && row->activeSelf()) names.push_back(name);
        return names;
    }
    // True says only that the rebuild has ended, not that its pictures arrived, so the rows are
    // checked after it.
    bool Settled(WidgetBanner* s) {
        return UntilReal([s] { return !s->initRunning(); });
    }
    std::vector<WidgetBanner*> strips;
};

TEST_F(WidgetBannerTest, RowsFollowTheReplyAndTakeTheHeightOfTheirPicture) {
    images->SetPng("/a.png", 40, 90);
    images->SetPng("/b.png", 40, 60);
    // The failing picture sits between two good ones, so the test can see that the third banner
    // stays Item_2 and does not move up into the gap.
    images->Set("/gone.png", {404, "no"});
    Start();
    // This has to be stored before Strip() makes the widget: no Event is sent in the first half of
    // the test, so the stored text is where its three banners come from.
    LocalStore::SAVETEXT("PUBLIC_VALUE_event_urls|small", Reply({{"/a.png", "https://a"}, {"/gone.png", "https://g"}, {"/b.png", "https://b"}}));
    WidgetBanner* s = Strip();
    Frame();
    ASSERT_TRUE(Settled(s));
    Frames(2);
    // The picture that could not be fetched leaves its row hidden.
    EXPECT_EQ(Shown(s), (std::vector<std::string>{"Item_0", "Item_2"}));
    // The heights 90 and 60 are those of the PNGs, not the 140 the strip was made with.
    EXPECT_EQ(s->m_dicRow.Find("Item_0")->GetComponent<widgets::UISprite>()->height(), 90);
    EXPECT_EQ(s->m_dicRow.Find("Item_2")->GetComponent<widgets::UISprite>()->height(), 60);
    // The row object leads back to its link through the shared name: Item_2 is the key in both
    // m_dicRow and m_dicProduct. A press on the strip queues no log_add line, unlike one on the
    // carousel.
    s->Click_URL(s->m_dicRow.Find("Item_2"));
    EXPECT_EQ(opened, std::vector<std::string>{"https://b"});
    EXPECT_TRUE(Queued("log_add|").empty());

    // A second reply with fewer banners drops the rows beyond it; the row keeps the newest link.
    MSG_paser second(Reply({{"/b.png", "https://new"}}), 0);
    s->Event(MSG_TYPE::PUBLIC_VALUE, &second);
    ASSERT_TRUE(Settled(s));
    Frame();
    // The three rows of the first reply shrink to one: surplus rows are removed from m_dicRow, not
    // merely hidden.
    EXPECT_EQ(s->m_dicRow.rows().size(), 1u);
    EXPECT_EQ(s->m_dicProduct.at("Item_0"), "https://new");
    // Cached by link for the process: shown again without a download.
    EXPECT_EQ(images->requests("/b.png"), 1);

    // The body still carries one complete banner, so the count decides and not the fields that
    // follow. A count that is no number ends like 0: no links are left and the row object is
    // switched off.
    for (const char* count : {"0", "many"}) {
        SCOPED_TRACE(count);
        MSG_paser none(Reply({{"/a.png", "https://a"}}, count), 0);
        s->Event(MSG_TYPE::PUBLIC_VALUE, &none);
        ASSERT_TRUE(Settled(s));
        EXPECT_TRUE(s->m_dicProduct.empty());
        EXPECT_FALSE(s->m_item_rowObj->activeSelf());
    }
}

TEST_F(WidgetBannerTest, ANewReplyStopsTheRebuildOfTheOlderOne) {
    // The 300 ms answer keeps the first rebuild waiting for its picture while the second reply
    // comes in; no frame runs between the two events.
    images->Set("/slow.png", {200, testing_support::ImageServer::PngOf(8, 8), std::chrono::milliseconds(300)});
    images->SetPng("/b.png", 8, 20);
    Start();
    WidgetBanner* s = Strip();
    Frame();
    MSG_paser first(Reply({{"/slow.png", "https://slow"}, {"/slow.png", "https://slow2"}}), 0);
    s->Event(MSG_TYPE::PUBLIC_VALUE, &first);
    MSG_paser second(Reply({{"/b.png", "https://b"}}), 0);
    s->Event(MSG_TYPE::PUBLIC_VALUE, &second);
    ASSERT_TRUE(Settled(s));
    // The condition is never true, so this runs for the full 500 ms. That outlasts the 300 ms
    // answer, so a rebuild still alive would have had time to add its rows or overwrite the link.
    driver->UntilReal([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_EQ(s->m_dicRow.rows().size(), 1u);
    // Comparing the whole map catches both traces the older reply could leave: a second entry,
    // Item_1, or the slow link under Item_0.
    EXPECT_EQ(s->m_dicProduct, (std::map<std::string, std::string>{{"Item_0", "https://b"}}));
    EXPECT_EQ(Shown(s), std::vector<std::string>{"Item_0"});
}

// ---------------------------------------------------------------- carousel

class MoreGamesTest : public PromoTest {
protected:
    // The memory override is process-wide and would reach the tests that follow. It is cleared
    // here, not at the end of a test body, because a failed ASSERT leaves the body early while
    // TearDown still runs.
    void TearDown() override {
        engine::Device::SetSystemMemoryOverride(std::nullopt);
        PromoTest::TearDown();
    }
    // One game gives "1|name|com.maker.one|x|<url>|y": the count, then five fields per game. The
    // picture is listed without a variant; the carousel asks for "/g/one_i.png", "_a" or "_l" by
    // its type, so the tests register those names on the image server.
    std::string List(const std::vector<std::pair<std::string, std::string>>& games) {
        std::string r = std::to_string(games.size());
        for (const auto& [product, picture] : games) r += "|name|" + product + "|x|" + images->Url(picture) + "|y";
        return r;
    }
    // The seed is set after the widget is made but before the caller's first Frame(). The tests
    // keep to this order: store the list, make the carousel, run a frame, wait for Built().
    WidgetMoreGameAd* Carousel(AD type, uint32_t seed = 7) {
        WidgetMoreGameAd* c = MakeWidgetMoreGameAd(root, {0, 0}, 600, type);
        c->seed = seed;
        return c;
    }
    bool Built(WidgetMoreGameAd* c) {
        return UntilReal([c] { return c->built(); });
    }
    // Looks the rows up by number because text order would put Item_10 before Item_2. A gap in the
    // numbering makes at() throw, so it cannot pass unnoticed.
    std::vector<std::string> Order(WidgetMoreGameAd* c) {
        std::vector<std::string> products;
        for (size_t i = 0; i < c->m_dicProduct.size(); ++i) products.push_back(c->m_dicProduct.at("Item_" + std::to_string(i)));
        return products;
    }
};

TEST_F(MoreGamesTest, LowMemoryTurnsAnimatedIconsIntoStillOnes) {
    images->SetPng("/g/one_i.png", 64, 64);
    images->SetPng("/g/one_a.png", 512, 64);
    // The two cases stand on either side of the limit: with 799 MB a carousel asked for ICON_ANI
    // becomes ICON and loads the still picture, with 800 MB it stays as asked.
    struct Case {
        int mb;
        AD kind;
        const char* picture;
    } cases[] = {{799, AD::ICON, "/g/one_i.png"}, {800, AD::ICON_ANI, "/g/one_a.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mb);
        // Each case gets a fresh fixture. The framework has already run SetUp once, so the pair
        // starts with TearDown, and the framework's own TearDown closes the last SetUp. The
        // pictures are registered again after it.
        TearDown();
        SetUp();
        images->SetPng("/g/one_i.png", 64, 64);
        images->SetPng("/g/one_a.png", 512, 64);
        engine::Device::SetSystemMemoryOverride(c.mb);
        Start();
        LocalStore::SAVETEXT("OFFERWALL_LIST", List({{"com.maker.one", "/g/one.png"}}));
        auto* carousel = Carousel(AD::ICON_ANI);
        Frame();
        ASSERT_TRUE(Built(carousel));
        EXPECT_EQ(carousel->m_AD_TYPE, c.kind);
        EXPECT_EQ(images->requests(c.picture), 1);
    }
}

TEST_F(MoreGamesTest, AnEightFrameStripPlaysAtTenFramesASecondAndASquareOneStaysStill) {
    images->SetPng("/g/strip_a.png", 512, 64);
    images->SetPng("/g/square_a.png", 64, 64);
    // Well above the 800 MB limit, so the carousel keeps ICON_ANI and asks for the "_a" pictures.
    engine::Device::SetSystemMemoryOverride(4096);
    Start();
    LocalStore::SAVETEXT("OFFERWALL_LIST", List({{"com.maker.strip", "/g/strip.png"}, {"com.maker.square", "/g/square.png"}}));
    auto* carousel = Carousel(AD::ICON_ANI);
    carousel->m_stopTime = 1000;  // no scroll step during the test
    Frame();
    ASSERT_TRUE(Built(carousel));
    Frames(2);
    engine::SceneObject* strip = nullptr;
    // The list is shuffled, so the row is found by its product and not by a fixed Item number.
    for (const auto& [name, product] : carousel->m_dicProduct)
        if (product == "com.maker.strip") strip = carousel->m_dicRow.Find(name);
    ASSERT_NE(strip, nullptr);
    auto* poster = strip->transform().Find("poster")->object().GetComponent<widgets::UITexture>();
    // One square frame of a 512 x 64 strip is 64 / 512 = 0.125 of its width, which makes eight
    // frames.
    EXPECT_FLOAT_EQ(poster->uvRect().width, 0.125f);
    // Animate the strip: its row becomes the first one.
    carousel->m_item_Fst = strip;
    // The texture and the frame width belong to the row in m_item_Fst, so the three are set
    // together; m_stopTime holds back the scroll meanwhile.
    carousel->_texture = poster;
    carousel->_f_w = 0.125f;
    carousel->m_dtNext = 0;
    std::vector<float> xs;
    // Frames change at 0.1 s, 0.2 s and so on, so the samples fall at 0.15 s, 0.25 s and on. xs[0]
    // at 0.15 s is frame 1 (x 0.125), xs[6] at 0.75 s is frame 7 (x 0.875), and xs[7] at 0.85 s is
    // frame 0 again.
    Seconds(0.05);  // sampled between frame changes
    for (int i = 0; i < 10; ++i) {
        Seconds(0.1);
        xs.push_back(poster->uvRect().x);
    }
    // Frames 1 .. 7, then the first again after 0.8 s.
    EXPECT_NEAR(xs[0], 0.125f, 1e-4);
    EXPECT_NEAR(xs[6], 0.875f, 1e-4);
    EXPECT_NEAR(xs[7], 0.f, 1e-4);
    // A square picture is shown whole and not animated.
    engine::SceneObject* square = nullptr;
    for (const auto& [name, product] : carousel->m_dicProduct)
        if (product == "com.maker.square") square = carousel->m_dicRow.Find(name);
    auto* squarePoster = square->transform().Find("poster")->object().GetComponent<widgets::UITexture>();
    EXPECT_FLOAT_EQ(squarePoster->uvRect().width, 1.f);
    carousel->m_item_Fst = square;
    carousel->_texture = squarePoster;
    // A width of 1 means a single frame. The carousel answers it by letting go of m_item_Fst on
    // the next frame, which is what the last check looks at.
    carousel->_f_w = 1;
    Frame();
    EXPECT_FALSE(carousel->m_item_Fst);
}

TEST_F(MoreGamesTest, ClicksOpenTheStoreLinkWithTheProductEncodedAndComingSoonDoesNothing) {
    images->SetPng("/g/a_l.png", 700, 180);
    Start();
    LocalStore::SAVETEXT("OFFERWALL_LIST", List({{"com.maker.a", "/g/a.png"}}));
    auto* carousel = Carousel(AD::LONG);
    Frame();
    ASSERT_TRUE(Built(carousel));
    // The coming-soon mark is found in any letter case and anywhere in the product, and an empty
    // product is ignored as well. The number is the count of log_add lines a press must add.
    struct Case {
        const char* product;
        size_t opens;
    } cases[] = {{"ComingSoon", 0}, {"xxCOMINGSOONxx", 0}, {"", 0}, {"com.maker.a", 1}, {"https://evil.example/x?a=1&referrer=me", 1}};
    std::vector<std::string> links;
    engine::Device::SetUrlOpener([&](const std::string& url) {
        links.push_back(url);
        return true;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        links.clear();
        // The queue keeps the lines of earlier cases, so only the growth is compared.
        const size_t logs = Queued("log_add|").size();
        // The product is replaced in the built row, so one carousel serves all five cases without
        // a new download.
        carousel->m_dicProduct["Item_0"] = c.product;
        carousel->Click_URL(carousel->m_dicRow.Find("Item_0"));
        // Market links are refused on the desktop: nothing reaches the opener.
        EXPECT_TRUE(links.empty());
        EXPECT_EQ(Queued("log_add|").size() - logs, c.opens);
    }
    // The whole product is percent-encoded, with "&" as %26 and "=" as %3D. A "&referrer=me"
    // inside it therefore stays part of the id, and the one real referrer is the "ow_" one added
    // at the end.
    EXPECT_EQ(WidgetMoreGameAd::StoreLink("https://evil.example/x?a=1&referrer=me"),
              "market://details?id=https%3A%2F%2Fevil.example%2Fx%3Fa%3D1%26referrer%3Dme&referrer=ow_" +
                  G::BuildSettings().UrlEncodedProductName());
    EXPECT_EQ(Queued("log_add|").back(), "log_add||크로스마케팅-배너(LONG)|1");
}

TEST_F(MoreGamesTest, APressFreezesTheCarouselFor4UnscaledSeconds) {
    images->SetPng("/g/a_i.png", 64, 64);
    images->SetPng("/g/b_i.png", 64, 64);
    Start();
    LocalStore::SAVETEXT("OFFERWALL_LIST", List({{"a", "/g/a.png"}, {"b", "/g/b.png"}}));
    auto* carousel = Carousel(AD::ICON);
    Frame();
    ASSERT_TRUE(Built(carousel));
    // The position is read while a scroll is under way, so a table that did not freeze would
    // visibly move on.
    ASSERT_TRUE(Until([&] { return carousel->m_doScroll; }));
    Frames(3);
    const float x = carousel->m_item_table->transform().localPosition().x;
    const float rest = carousel->m_dtNext;
    // With the time scale at 0 a pause counted in game time would never end. After 3.9 s the table
    // and m_dtNext are unchanged; 2 s later, at 5.9 s, the 4 s are over and the table has moved.
    engine::Time::SetTimeScale(0);
    carousel->Press_URL();
    Seconds(3.9);
    EXPECT_FLOAT_EQ(carousel->m_item_table->transform().localPosition().x, x);
    EXPECT_FLOAT_EQ(carousel->m_dtNext, rest);
    Seconds(2);
    EXPECT_NE(carousel->m_item_table->transform().localPosition().x, x);
}

TEST_F(MoreGamesTest, TheStoredListIsShuffledBySeedOnEveryStart) {
    for (const char* p : {"/g/a_i.png", "/g/b_i.png", "/g/c_i.png", "/g/d_i.png"}) images->SetPng(p, 32, 32);
    Start();
    // The list is stored once, before the loop. Writing a shuffled list back would give the second
    // carousel with seed 1 another starting order.
    LocalStore::SAVETEXT("OFFERWALL_LIST", List({{"a", "/g/a.png"}, {"b", "/g/b.png"}, {"c", "/g/c.png"}, {"d", "/g/d.png"}}));
    std::vector<std::vector<std::string>> orders;
    for (uint32_t seed : {1u, 1u, 2u, 3u, 4u}) {
        auto* c = Carousel(AD::ICON, seed);
        Frame();
        ASSERT_TRUE(Built(c));
        orders.push_back(Order(c));
        // Sorting a copy shows that the shuffle neither loses nor doubles a game, whatever order
        // it gives.
        std::vector<std::string> sorted = orders.back();
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<std::string>{"a", "b", "c", "d"}));
        engine::SceneObject::Destroy(&c->object());
        Frame();
    }
    EXPECT_EQ(orders[0], orders[1]);
    // Four games have only 24 orders, so a single other seed may happen to match seed 1. It is
    // enough that one of seeds 2, 3 and 4 differs.
    const bool varies = orders[2] != orders[0] || orders[3] != orders[0] || orders[4] != orders[0];
    EXPECT_TRUE(varies);
}

}  // namespace
}  // namespace ads_test

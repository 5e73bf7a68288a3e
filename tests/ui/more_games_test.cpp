// The maker's other games: the list text, the links and picture variants, and the exit and pause
// popups against the loopback server (the list protocol and its cache, rows, auto-scroll, row
// touches, the back key, the visit reward).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/g.hpp"
#include "app/settings.hpp"
#include "app/wall_clock.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/resources.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "net/net_fixture.hpp"
#include "sprite/af_sprite_ani.hpp"
#include "support/loopback_more_games.hpp"
#include "ui/more_games.hpp"
#include "ui/popup_ok.hpp"
#include "ui/stm.hpp"
#include "widgets/events.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/sprite.hpp"
#include "support/capture.hpp"
#include "support/popup_stage.hpp"

namespace net_test {
namespace {

using engine::SceneObject;
using testing_support::LoopbackMoreGames;
namespace mg = ui::more_games;
using Clock = std::chrono::system_clock;

// --- the list text, links, variants and times ---

class MoreGamesText : public app_test::AppTest {};

TEST_F(MoreGamesText, TheCountBuildsAtMostTheCompleteRowsPresent) {
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, std::string>> rows;  // product, picture
    } cases[] = {
        {"2|a|com.x|b|http://h/1.png|c|a|com.y|b|http://h/2.png|c", {{"com.x", "http://h/1.png"}, {"com.y", "http://h/2.png"}}},
        {" 1 |a|com.x|b|http://h/1.png|c", {{"com.x", "http://h/1.png"}}},
        {"1|a|`com|x`|b|http://h/1.png|c", {{"com|x", "http://h/1.png"}}},
        {"x|a|com.x|b|http://h/1.png|c", {}},
        {"-1|a|com.x|b|http://h/1.png|c", {}},
        {"0|", {}},
        {"", {}},
        // A count beyond the rows: the complete rows only.
        {"5|a|com.x|b|http://h/1.png|c", {{"com.x", "http://h/1.png"}}},
        {"2|a|com.x|b|http://h/1.png|c|a|com.y", {{"com.x", "http://h/1.png"}}},
        {"99999999999|a|b", {}},
    };
    for (const auto& c : cases) {
        const auto rows = mg::ParseList(c.text);
        // Fatal on purpose: the loop below indexes both lists by the same i, so unequal sizes
        // would read past the end of the shorter one.
        ASSERT_EQ(rows.size(), c.rows.size()) << c.text;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].product, c.rows[i].first) << c.text;
            EXPECT_EQ(rows[i].picture, c.rows[i].second) << c.text;
        }
    }
}

TEST_F(MoreGamesText, TheIconVariantNeedsADotAfterTheHost) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"http://h.com/game.png", "http://h.com/game_i.png"},
        {"https://h.com/dir/g.v1.png", "https://h.com/dir/g.v1_i.png"},
        {"http://h.com/game", std::nullopt},
        {"http://h.com/a.b/game", std::nullopt},
        {"http://h.com", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [address, expected] : cases) EXPECT_EQ(mg::Variant(address, "_i"), expected) << address;
}

TEST_F(MoreGamesText, RowLinksKeepWebLinksAndEscapeStoreIds) {
    // The product name ends up in the referrer of the market links, and its space has to come out
    // as %20.
    G::BuildSettings().ProductName = "Ball Go";
    using P = engine::RuntimePlatform;
    const struct {
        P platform;
        const char* product;
        std::optional<std::string> link;
    } cases[] = {
        {P::Android, "", std::nullopt},
        {P::Android, "comingsoon", std::nullopt},
        {P::Android, "next_ComingSoon_2", std::nullopt},
        {P::Android, "HTTP://h.com/page", "HTTP://h.com/page"},
        {P::IPhonePlayer, "hTTps://h.com/p?q=1", "hTTps://h.com/p?q=1"},
        {P::Android, "com.maker.game", "market://details?id=com.maker.game&referrer=ow_Ball%20Go"},
        {P::Android, "htt", "market://details?id=htt&referrer=ow_Ball%20Go"},
        {P::Android, "a b&c=d", "market://details?id=a%20b%26c%3Dd&referrer=ow_Ball%20Go"},
        {P::IPhonePlayer, "123456", "https://apps.apple.com/app/id123456"},
        {P::LinuxEditor, "com.maker.game", "market://details?id=com.maker.game&referrer=ow_Ball%20Go"},
    };
    for (const auto& c : cases) {
        // The platform is global state, so it is set again for each case before the link is built.
        engine::Device::SetPlatform(c.platform);
        EXPECT_EQ(mg::GameLink(c.product), c.link) << c.product;
    }
    // The last case leaves LinuxEditor behind. The platform and the product name set above are
    // both put back here.
    engine::Device::SetPlatform(P::Android);
    G::Reset();
}

TEST_F(MoreGamesText, TimesLeftAndStamps) {
    using std::chrono::seconds;
    // Hours run past a day instead of wrapping: 90187 seconds are 25 hours, 3 minutes and 7
    // seconds. Hours are not padded, and a negative time is shown as zero.
    EXPECT_EQ(mg::FormatLeft(seconds(25 * 3600 + 3 * 60 + 7)), "25:03:07");
    EXPECT_EQ(mg::FormatLeft(seconds(59)), "0:00:59");
    EXPECT_EQ(mg::FormatLeft(seconds(-5)), "0:00:00");
    // Stamps hold whole seconds, so the time is floored first; a fraction would be lost on the way
    // and the round trip would not compare equal.
    const auto t = std::chrono::floor<seconds>(Clock::now());
    EXPECT_EQ(mg::ParseStamp(mg::FormatStamp(t)), t);
    // In order: empty, year only, 30 February, a letter in the last place, month 13, and fifteen
    // digits where a stamp has fourteen. The last one is a valid calendar date that still has to
    // be rejected.
    for (const char* bad : {"", "2024", "20240230120000", "2024013112000x", "20241301120000", "202401011200000",
                            "29111111111111"})  // past what the clock holds
        EXPECT_FALSE(mg::ParseStamp(bad)) << bad;
}

// --- the popups against the loopback server ---

class Opener : public engine::Component, public widgets::DelegateTarget {
public:
    // The popups report to their opener by method name. This one registers "CallBack" and keeps
    // the first parameter of each call, so a test can check both which result arrived and how many
    // times.
    Opener() {
        RegisterMethod("CallBack", [this](const std::vector<std::string>& p) { results.push_back(p.empty() ? "" : p[0]); });
    }
    std::vector<std::string> results;
};

// Stage for the popup tests: a loopback server that serves the game list from a file, a parent for
// the popups, an Opener that collects their results, and a URL opener that records links instead
// of leaving the app.
class MoreGamesPopupTest : public NetStTest {
protected:
    void SetUp() override {
        // The base comes first because the games handlers below are built on its server.
        NetStTest::SetUp();
        UseHeadlessDriver();
        games = std::make_unique<LoopbackMoreGames>(*server);
        games->Install();
        // The list sits in the driver's temporary directory, so the driver has to be in place
        // before this line.
        listFile = driver->tempDir() + "/offerwall.txt";
        games->SetListFile(listFile);
        // The result is dropped; the call is made only so that the STM instance is there before
        // the stage is built.
        STM::I();
        parent = testing_support::MakePopupStage().parent;
        opener = SceneObject::Create("Opener")->AddComponent<Opener>();
        // The lambda captures this fixture, so TearDown has to remove it before the fixture goes
        // away. Returning true tells the caller that the link was opened.
        engine::Device::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        // The URL opener, the wall clock and the time scale outlive a single test. Left as they
        // are, they would leak a dangling capture, a frozen date or a stopped game into the next
        // one.
        engine::Device::SetUrlOpener({});
        WallClock::Set(std::nullopt);
        engine::Time::SetTimeScale(1);
        NetStTest::TearDown();
        // After the server: its thread may still be running one of their handlers.
        games.reset();
    }
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before a popup can ask for it.
    void List(const std::string& text) { std::ofstream(listFile, std::ios::binary) << text; }
    // A picture in the image cache, so no download is needed.
    static void Picture(const std::string& url, uint8_t shade) {
        // Four bytes per pixel all get the same shade, alpha included, so the shades tell the
        // pictures apart in captures.
        engine::Image image{8, 8, std::vector<uint8_t>(8 * 8 * 4, shade)};
        // The file has to lie exactly where STM looks for this address, otherwise the popup would
        // try to download it.
        const std::string path = STM::TextureCachePath(url);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const auto bytes = engine::EncodePng(image);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    static std::string Row(const std::string& product, const std::string& picture) {
        // Five fields, with fillers around the product and the picture. There is no bar at the
        // end, so callers put one between two rows.
        return "x|" + product + "|y|" + picture + "|z";
    }
    ScriptPopupExit* Exit(ScriptPopupExit::POPUP_TYPE type = ScriptPopupExit::POPUP_TYPE::EXIT) {
        const bool others = type == ScriptPopupExit::POPUP_TYPE::OTHERS;
        // The type also selects the texts and the result strings. In EXIT mode confirm and cancel
        // report different strings; in OTHERS mode both report the same one, so a test cannot tell
        // them apart by the result.
        SceneObject* o = STM::I().PopupExit(opener, &parent->transform(), others ? "추천 게임" : "게임 종료",
                                            others ? "---" : "게임을 종료 하시겠습니까?", "CallBack",
                                            others ? "ok_추천게임창닫음" : "ok_게임종료", "CallBack",
                                            others ? "ok_추천게임창닫음" : "ok_게임종료취소", type);
        return o->GetComponent<ScriptPopupExit>();
    }
    ScriptPopupPause* Pause(ScriptPopupPause::POPUP_TYPE type = ScriptPopupPause::POPUP_TYPE::EXIT) {
        // Unlike Exit, the texts and result strings are the same for both types.
        SceneObject* o = STM::I().PopupPause(opener, &parent->transform(), "일시 정지", "게임을 종료 하시겠습니까?",
                                             "CallBack", "ok_홈으로", "CallBack", "ok_일시정지취소", type);
        return o->GetComponent<ScriptPopupPause>();
    }
    std::vector<std::string> OfferwallLines() const {
        std::vector<std::string> out;
        // Keeps what follows the command word, for example "ver" or "list|google", in the order
        // received.
        for (const auto& r : server->received("offerwall")) out.push_back(r.rest);
        return out;
    }
    static int Shown(const mg::RowList& list) {
        int n = 0;
        // A null row counts as zero. Registered rows may be inactive, so this can be lower than
        // the size of the map.
        for (const auto& [name, row] : list.rows) n += row && row->activeSelf();
        return n;
    }
    void Capture(const std::string& name) { testing_support::CaptureInLanguages(*driver, name); }
    // Two complete games, one with a store id and one with a web link. The _i pictures are cached
    // as well because the exit popup's second list loads that variant.
    void TwoGames() {
        Picture("http://h.com/a.png", 200);
        Picture("http://h.com/a_i.png", 150);
        Picture("http://h.com/b.png", 90);
        Picture("http://h.com/b_i.png", 60);
        List("2|" + Row("com.maker.a", "http://h.com/a.png") + "|" + Row("https://h.com/b", "http://h.com/b.png"));
    }

    std::unique_ptr<LoopbackMoreGames> games;
    std::string listFile;
    SceneObject* parent = nullptr;
    Opener* opener = nullptr;
    std::vector<std::string> opened;
};

TEST_F(MoreGamesPopupTest, AnUnchangedVersionAsksOnceAndBuildsTheRowsFromTheCache) {
    Ready();
    Picture("http://h.com/a.png", 200);
    // The stored version equals the one the server will report, which makes the stored list valid.
    // The server's own list names a different product, so using it by mistake would show up below.
    net().SAVETEXT(mg::kVersionKey, "7");
    net().SAVETEXT(mg::kListKey, "1|" + Row("com.maker.a", "http://h.com/a.png"));
    games->SetVersion("7");
    List("1|" + Row("com.other", "http://h.com/other.png"));
    auto* popup = Exit();
    ASSERT_TRUE(Await([&] { return popup->listDone(); }));
    // A single "ver" request proves that the list itself was not asked for.
    EXPECT_EQ(OfferwallLines(), std::vector<std::string>{"ver"});
    EXPECT_EQ(popup->m_dicProduct.at("Item_0"), "com.maker.a");
    EXPECT_EQ(Shown(popup->m_dicRow), 1);
}

TEST_F(MoreGamesPopupTest, AChangedVersionAsksForThePlatformsListAndStoresItBeforeTheRows) {
    using P = engine::RuntimePlatform;
    // The word is what the list request has to carry for that platform. The editor sends an empty
    // one, so its request is just "list|".
    for (auto [platform, word] : {std::pair{P::Android, "google"}, {P::IPhonePlayer, "apple"}, {P::LinuxEditor, ""}}) {
        SCOPED_TRACE(word);
        engine::Device::SetPlatform(platform);
        Ready();
        // All rounds share one server, so requests of the previous platform would otherwise be
        // counted again.
        server->ClearReceived();
        // Any value other than the server's version forces a new list. This also overwrites what
        // the previous round stored.
        net().SAVETEXT(mg::kVersionKey, "old");
        net().SAVETEXT(mg::kListKey, "0|");
        games->SetVersion(std::string("v-") + word);
        TwoGames();
        auto* popup = Exit();
        bool storedFirst = true;
        ASSERT_TRUE(Await([&] {
            // Checked at each poll while waiting: as soon as a row is visible, the new version
            // must already be stored. Looking only at the end could not reveal the order.
            if (Shown(popup->m_dicRow) > 0 && net().LOADTEXT(mg::kVersionKey, "") != std::string("v-") + word)
                storedFirst = false;
            return popup->listDone();
        }));
        EXPECT_TRUE(storedFirst);
        EXPECT_EQ(OfferwallLines(), (std::vector<std::string>{"ver", std::string("list|") + word}));
        EXPECT_EQ(net().LOADTEXT(mg::kListKey, ""),
                  "2|" + Row("com.maker.a", "http://h.com/a.png") + "|" + Row("https://h.com/b", "http://h.com/b.png"));
        EXPECT_EQ(Shown(popup->m_dicRow), 2);
        // The popup is destroyed and a frame is run before the next round, so two popups do not
        // overlap.
        SceneObject::Destroy(&popup->object());
        driver->Frame();
    }
}

// Both lists of the popup must register the same rows. An empty or unreadable list still registers
// the template, but hidden. In the "4|" case the second row has only two fields, so one row
// remains, and a single row does not scroll.
TEST_F(MoreGamesPopupTest, EmptyOneRowAndOverlongListsBuildOnlyTheRowsThereAre) {
    Ready();
    Picture("http://h.com/a.png", 200);
    Picture("http://h.com/a_i.png", 100);
    const struct {
        std::string list;
        size_t rows;  // registered, the template included
        int shown;
        bool templateActive;
        bool scrolls;
    } cases[] = {
        {"0|", 1, 0, false, false},
        {"oops|" + Row("com.a", "http://h.com/a.png"), 1, 0, false, false},
        // "Item_0" is the template's own name: the one row is the template.
        {"1|" + Row("com.a", "http://h.com/a.png"), 1, 1, true, false},
        {"4|" + Row("com.a", "http://h.com/a.png") + "|x|com.b", 1, 1, true, false},
    };
    int version = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        // A new version each time; with an unchanged one the popup would build from the list
        // stored by the previous case.
        games->SetVersion(std::to_string(++version));
        List(c.list);
        auto* popup = Exit(ScriptPopupExit::POPUP_TYPE::OTHERS);
        ASSERT_TRUE(Await([&] { return popup->listDone(); }));
        driver->Frame();
        EXPECT_EQ(popup->m_dicRow.rows.size(), c.rows);
        EXPECT_EQ(popup->m_3_dicRow.rows.size(), c.rows);
        EXPECT_EQ(Shown(popup->m_dicRow), c.shown);
        EXPECT_EQ(Shown(popup->m_3_dicRow), c.shown);
        EXPECT_EQ(popup->m_item_rowObj->activeSelf(), c.templateActive);
        // The handle may be set although the task has ended, so both are checked.
        EXPECT_EQ(popup->m_co_Wheel != 0 && popup->IsTaskRunning(popup->m_co_Wheel), c.scrolls);
        SceneObject::Destroy(&popup->object());
        driver->Frame();
    }
}

TEST_F(MoreGamesPopupTest, AFailedListRequestShowsTheErrorAndNoRowsEvenWithACache) {
    Ready();
    Picture("http://h.com/a.png", 200);
    // A list is cached without a version. The server reports version 9, so the popup must ask for
    // the list, and that second request fails.
    net().SAVETEXT(mg::kListKey, "1|" + Row("com.a", "http://h.com/a.png"));
    server->On("offerwall", [](const LoopbackServer::Request& r) {
        return r.rest == "ver" ? Response::Reply("ver|9") : Response::Err(1);
    });
    auto* popup = Exit();
    // listDone stays false here, so the wait is for both requests to arrive. The extra frames then
    // give wrongly built rows time to appear.
    ASSERT_TRUE(Await([&] { return server->received("offerwall").size() == 2; }));
    driver->Frames(30);
    EXPECT_FALSE(popup->listDone());
    EXPECT_EQ(Shown(popup->m_dicRow), 0);
    // The version is not stored after a failure. If it were, the next popup would take the old
    // list as current.
    EXPECT_EQ(net().LOADTEXT(mg::kVersionKey, ""), "");
}

TEST_F(MoreGamesPopupTest, TheAutoScrollCentresEachRowForThreeSecondsUntilATouch) {
    Ready();
    TwoGames();
    auto* popup = Exit();
    ASSERT_TRUE(Await([&] { return popup->listDone(); }));
    driver->Frame();
    EXPECT_EQ(popup->m_centredRow, "Item_0");
    // 2.5 seconds are still within the first row's three; one more second makes 3.5 and moves on
    // to the second row.
    driver->Seconds(2.5);
    EXPECT_EQ(popup->m_centredRow, "Item_0");
    driver->Seconds(1.0);
    EXPECT_EQ(popup->m_centredRow, "Item_1");
    Capture("PopupExit");
    // A press on the list stops it for good.
    widgets::UIEventListener::Get(popup->m_dicRow.Find("Item_1"))->OnPress(true);
    // Seven seconds are more than two further turns, so a scroll that was only delayed by the
    // touch would have moved by now.
    driver->Seconds(7);
    EXPECT_EQ(popup->m_centredRow, "Item_1");
    EXPECT_EQ(popup->m_co_Wheel, 0u);
}

TEST_F(MoreGamesPopupTest, TheExitListScrollsOnUnscaledTimeWhileTheGameStandsStill) {
    Ready();
    TwoGames();
    // Set before the popup opens, so loading the list and the first centring also have to work
    // with game time stopped.
    engine::Time::SetTimeScale(0);
    auto* popup = Exit();
    ASSERT_TRUE(Await([&] { return popup->listDone(); }));
    driver->Frame();
    EXPECT_EQ(popup->m_centredRow, "Item_0");
    driver->Seconds(3.5);
    EXPECT_EQ(popup->m_centredRow, "Item_1");
}

TEST_F(MoreGamesPopupTest, RowTouchesOpenTheirLinksAndLogExceptComingSoon) {
    LoggedIn();
    Picture("http://h.com/a.png", 200);
    Picture("http://h.com/b.png", 100);
    Picture("http://h.com/c.png", 50);
    G::BuildSettings().ProductName = "Ball Go";
    // One row for each kind of product: a store id, a web link with a capital letter in its
    // scheme, and a coming-soon entry that must neither open nor log.
    List("3|" + Row("com.maker.a", "http://h.com/a.png") + "|" + Row("Http://h.com/b", "http://h.com/b.png") + "|" +
         Row("b_COMINGSOON", "http://h.com/c.png"));
    for (auto type : {ScriptPopupExit::POPUP_TYPE::EXIT, ScriptPopupExit::POPUP_TYPE::OTHERS}) {
        opened.clear();
        auto* popup = Exit(type);
        ASSERT_TRUE(Await([&] { return popup->listDone(); }));
        EXPECT_EQ(Shown(popup->m_dicRow), 3);
        // A fresh capture per round, so exactly one refused market link is expected each time.
        engine::LogCapture log;
        for (const char* name : {"Item_0", "Item_1", "Item_2"}) popup->Click_URL(popup->m_dicRow.Find(name));
        // The desktop refuses store links (the link itself is GameLink's, tested above).
        EXPECT_EQ(opened, std::vector<std::string>{"Http://h.com/b"});
        EXPECT_EQ(log.Count("OpenURL refused: market"), 1);
        SceneObject::Destroy(&popup->object());
        driver->Frame();
    }
    // The log requests arrive later than the clicks. Two of the three rows log in each of the two
    // rounds, which makes four; the refused store link is logged too, and the label depends on the
    // popup type.
    ASSERT_TRUE(Await([&] { return games->Logs().size() == 4; }));
    EXPECT_EQ(games->Logs(), (std::vector<std::string>{"크로스마케팅-종료|1", "크로스마케팅-종료|1",
                                                       "크로스마케팅-모어게임|1", "크로스마케팅-모어게임|1"}));
}

TEST_F(MoreGamesPopupTest, AnIconWithoutADotStaysHiddenAndTheQuitCloseButtonHidesYetAnswersTheBackKey) {
    Ready();
    Picture("http://h.com/a.png", 200);
    Picture("http://h.com/nodot", 120);
    List("2|" + Row("com.a", "http://h.com/a.png") + "|" + Row("com.b", "http://h.com/nodot"));
    auto* popup = Exit();
    // The back key is sent below, so the popup must also be ready for touches, not just have its
    // list.
    ASSERT_TRUE(Await([&] { return popup->listDone() && popup->IsReadyTouch(); }));
    EXPECT_EQ(Shown(popup->m_dicRow), 2);
    // The second list's pictures are loaded in EXIT mode too; the address without '.' has none.
    EXPECT_FALSE(popup->m_3_dicRow.Find("Item_1")->activeSelf());
    // The button is hidden by a zero scale instead of being deactivated.
    EXPECT_EQ(popup->m_BtnClose->transform().localScale().x, 0);
    driver->Key(engine::KeyCode::Escape);
    // The reference turns empty once the object is destroyed, so it can be watched where a plain
    // pointer would dangle.
    engine::Ref<SceneObject> gone(&popup->object());
    ASSERT_TRUE(driver->Until([&] { return !gone; }, 240));
    EXPECT_EQ(opener->results, std::vector<std::string>{"ok_게임종료취소"});
}

// Adds a logged-in account with 100 gems and a wall clock that moves only when a test moves it.
// The list is empty, so only the visit reward is in play.
class VisitRewardTest : public MoreGamesPopupTest {
protected:
    void SetUp() override {
        MoreGamesPopupTest::SetUp();
        LoggedIn();
        account = server->Accounts().at(0).id;
        server->UpdateAccount(account, [](auto& a) { a.values["gem"] = "100"; });
        // Whole seconds, so that countdown texts and stored stamps can be compared exactly.
        now = std::chrono::floor<std::chrono::seconds>(Clock::now());
        WallClock::Set(now);
        List("0|");
    }
    // Plays a visit from start to end: touch the maker's link, send the app to the background,
    // move the clock on, and come back. The clock must change before the return, because the time
    // away is measured then. Two frames let the dialog appear.
    ScriptPopupExit* Visited(int secondsAway) {
        auto* popup = Exit(ScriptPopupExit::POPUP_TYPE::OTHERS);
        Await([&] { return popup->IsReadyTouch(); });
        popup->Click_OUR_COMPANY(nullptr);
        popup->OnApplicationPause(true);
        now += std::chrono::seconds(secondsAway);
        WallClock::Set(now);
        popup->OnApplicationPause(false);
        driver->Frames(2);
        return popup;
    }
    ScriptPopupOk* Dialog(ScriptPopupExit* popup) {
        // The reward dialog is created below the popup, so it is searched among its children; null
        // means that nothing was offered.
        auto list = popup->object().GetComponentsInChildren<ScriptPopupOk>();
        return list.empty() ? nullptr : list.front();
    }
    // Reads the account on the server, so a change shows only after the credit has really arrived
    // there.
    std::string Gems() { return server->FindAccount(account)->values["gem"]; }
    std::string account;
    Clock::time_point now;
};

TEST_F(VisitRewardTest, AVisitOfSixSecondsOffersTwentyStarsOnceAndCreditsThemAfterOk) {
    G::BuildSettings().LinkUrl_OUR_COMPANY = "https://maker.example/dev";
    G::BuildSettings().ProductName = "Ball Go";
    auto* popup = Visited(6);
    EXPECT_EQ(opened, std::vector<std::string>{"https://maker.example/dev?referrer=ow_Ball%20Go"});
    ScriptPopupOk* dialog = Dialog(popup);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->m_textLabel->GetComponent<widgets::UILabel>()->text(), "20" + STM::I().Trans("별"));
    // Not spent until it is in the wallet.
    EXPECT_EQ(net().LOADTEXT(mg::kNextRewardKey, ""), "");
    Capture("PopupExit_reward");
    ASSERT_TRUE(Await([&] { return dialog->IsReadyTouch(); }));
    // OK is reported twice to imitate a double touch. Only one credit may follow: 100 + 20 is 120,
    // while a second would make 140.
    popup->CallBack("ok_추천게임_방문보상");
    popup->CallBack("ok_추천게임_방문보상");
    ASSERT_TRUE(Await([&] { return !net().LOADTEXT(mg::kNextRewardKey, "").empty() && Gems() == "120"; }));
    // Extra frames in which a second credit would become visible.
    driver->Frames(30);
    EXPECT_EQ(Gems(), "120");
    EXPECT_EQ(net().LOADTEXT(mg::kNextRewardKey, ""), mg::FormatStamp(now + std::chrono::hours(24)));
    now += std::chrono::seconds(55 * 60 + 53);  // 23:04:07 left
    WallClock::Set(now);
    driver->Frame();
    EXPECT_EQ(popup->m_other_time->text(), "23:04:07");
    // Another visit the same day earns nothing.
    popup->Click_OUR_COMPANY(nullptr);
    now += std::chrono::seconds(10);
    WallClock::Set(now);
    popup->OnApplicationPause(false);
    driver->Frames(2);
    // The first dialog is still there because the callback was called directly and not through its
    // button. One dialog therefore means that no new one was added.
    EXPECT_EQ(popup->object().GetComponentsInChildren<ScriptPopupOk>().size(), 1u);
}

TEST_F(VisitRewardTest, ShortVisitsAndReturnsWithoutAVisitEarnNothing) {
    auto* popup = Visited(4);
    EXPECT_FALSE(Dialog(popup));
    // The app returns after another minute without a new touch on the link. The start of the
    // four-second visit must be used up by now, or this would count as 64 seconds away.
    now += std::chrono::seconds(60);
    WallClock::Set(now);
    popup->OnApplicationPause(false);
    driver->Frames(2);
    EXPECT_FALSE(Dialog(popup));
    // With no waiting time running, the label shows the size of the reward instead of a countdown.
    EXPECT_EQ(popup->m_other_time->text(), "20");
}

TEST_F(VisitRewardTest, ClosingThePopupRightAfterOkStillCreditsTheReward) {
    auto* popup = Visited(6);
    ASSERT_TRUE(Dialog(popup));
    popup->CallBack("ok_추천게임_방문보상");
    // The popup is gone before the server has answered, so neither the credit nor the storing of
    // the next time may depend on it being alive.
    SceneObject::Destroy(&popup->object());
    ASSERT_TRUE(Await([&] { return Gems() == "120"; }));
    EXPECT_EQ(net().LOADTEXT(mg::kNextRewardKey, ""), mg::FormatStamp(now + std::chrono::hours(24)));
}

TEST_F(VisitRewardTest, AStoredTimeAheadCountsDownAndAnUnreadableOneOffersNothing) {
    // More than a day ahead, which shows that the label counts hours beyond 24. The faded star
    // marks the reward as not available.
    net().SAVETEXT(mg::kNextRewardKey, mg::FormatStamp(now + std::chrono::seconds(25 * 3600 + 3 * 60 + 7)));
    auto* popup = Exit();
    driver->Frames(2);
    EXPECT_EQ(popup->m_other_time->text(), "25:03:07");
    EXPECT_FLOAT_EQ(popup->m_other_star->m_Color.a, 0.2f);
    SceneObject::Destroy(&popup->object());
    // An unreadable time must not be taken for a missing one, since a missing one allows the
    // reward. The six-second visit that would otherwise qualify gets no dialog.
    net().SAVETEXT(mg::kNextRewardKey, "garbage");
    popup = Visited(6);
    EXPECT_FALSE(Dialog(popup));
}

// --- the pause popup ---

TEST_F(MoreGamesPopupTest, ThePauseListStandsStillAtTimeScaleZeroAndOpensWebLinksAsTheyAre) {
    Ready();
    TwoGames();
    // The counterpart of the exit popup's test: this list scrolls on game time. Eight seconds at
    // scale zero leave the first row centred, and 3.5 seconds at normal speed bring the second.
    engine::Time::SetTimeScale(0);
    auto* pause = Pause();
    ASSERT_TRUE(Await([&] { return pause->listDone(); }));
    EXPECT_EQ(Shown(pause->m_dicRow), 2);
    driver->Frame();
    EXPECT_EQ(pause->m_centredRow, "Item_0");
    driver->Seconds(8);
    EXPECT_EQ(pause->m_centredRow, "Item_0");
    engine::Time::SetTimeScale(1);
    driver->Seconds(3.5);
    EXPECT_EQ(pause->m_centredRow, "Item_1");
    pause->Click_URL(pause->m_dicRow.Find("Item_1"));
    // The address is passed on without a referrer, and the touch is expected to leave no log
    // entry.
    EXPECT_EQ(opened, std::vector<std::string>{"https://h.com/b"});
    EXPECT_TRUE(games->Logs().empty());
    Capture("PopupPause");
}

TEST_F(MoreGamesPopupTest, APausePictureThatFailsLeavesItsRowHidden) {
    Ready();
    Picture("http://h.com/a.png", 200);
    // Not cached, and the address refuses downloads: the picture fails.
    List("2|" + Row("com.a", "http://h.com/a.png") + "|" + Row("com.b", "http://127.0.0.1:1/missing.png"));
    auto* pause = Pause();
    // The list still counts as done when a picture fails. The row stays registered, so Find
    // returns it, but it is not shown.
    ASSERT_TRUE(Await([&] { return pause->listDone(); }));
    EXPECT_TRUE(pause->m_dicRow.Find("Item_0")->activeSelf());
    EXPECT_FALSE(pause->m_dicRow.Find("Item_1")->activeSelf());
}

TEST_F(MoreGamesPopupTest, ThePauseBackKeyReportsCancelInBothModes) {
    for (auto type : {ScriptPopupPause::POPUP_TYPE::EXIT, ScriptPopupPause::POPUP_TYPE::OTHERS}) {
        // The opener is shared by both rounds, so the first result is cleared before the second is
        // checked.
        opener->results.clear();
        auto* pause = Pause(type);
        // The key is pressed only once the popup accepts touches. Both waits are limited in
        // frames, so a popup that does not close fails the test instead of hanging it.
        ASSERT_TRUE(driver->Until([&] { return pause->IsReadyTouch(); }, 120));
        engine::Ref<SceneObject> gone(&pause->object());
        driver->Key(engine::KeyCode::Escape);
        ASSERT_TRUE(driver->Until([&] { return !gone; }, 240)) << int(type);
        EXPECT_EQ(opener->results, std::vector<std::string>{"ok_일시정지취소"}) << int(type);
    }
}

}  // namespace
}  // namespace net_test

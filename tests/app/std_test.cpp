/*
 * Checks the saved options and play state in STD, and how its notification switch drives local
 * reminders and push topics. Setters write text to LocalStore, and a simulated restart drops the
 * objects in memory so that the next STD::I() reads that text again. View states and the mail
 * count live in memory only and go back to their defaults.
 */
#include "app/std.hpp"

#include <set>

#include "app_fixture.hpp"
#include "app/event_system.hpp"

namespace {

class StdTest : public app_test::AppTest {
protected:
    // A new start of the program on the same store.
    void Restart() {
        // Drops the in-memory state and leaves the store alone, so what a test reads afterwards
        // has come from the saved text. References taken from STD::I() before this call must not
        // be used after it.
        STD::Reset();
        Net_ST::Reset();
        NotificationManager::Reset();
    }
    // Keeps the ids and drops the platform's own numbers, so that a set can be compared whatever
    // order the reminders were scheduled in.
    std::set<std::string> ScheduledIds() {
        std::set<std::string> ids;
        for (const auto& [id, platformId] : NotificationManager::ReservedLocalNotiMap()) ids.insert(id);
        return ids;
    }
};

TEST_F(StdTest, AFreshInstallStartsWithTheDefaults) {
    const STD& std = STD::I();
    EXPECT_TRUE(std.OPTION_BGM());
    EXPECT_TRUE(std.OPTION_FX());
    EXPECT_TRUE(std.OPTION_NOTI());
    EXPECT_EQ(std.PLAYING_STAGE(), "- / -");
    EXPECT_EQ(std.PLAYING_RANK(), 0);
    EXPECT_EQ(std.PLAYING_POINT(), 100);
    EXPECT_FALSE(std.MAINMENU_POLICY());
    EXPECT_EQ(std.m_myNewMail, "0");
    EXPECT_EQ(std.m_myNick, "");
    EXPECT_EQ(std.m_isView_MainPolicy, VIEW_STATE::NONE);
}

TEST_F(StdTest, OptionsSurviveARestartAndViewStatesDoNot) {
    G::Init();
    STD& std = STD::I();
    std.SetOPTION_BGM(false);
    std.SetOPTION_FX(false);
    std.SetOPTION_NOTI(false);
    std.SetPLAYING_STAGE("12 / 40");
    std.SetPLAYING_RANK(-3);
    std.SetPLAYING_POINT(2500);
    std.SetMAINMENU_POLICY(true);
    std.m_isView_MainPolicy = VIEW_STATE::OPENED;
    std.m_isView_MainNotice = VIEW_STATE::SHOWING;
    std.m_myNewMail = "4";

    // The stored forms that other builds and parts read.
    EXPECT_EQ(LocalStore::LOADTEXT("OPTION_BGM"), "false");
    EXPECT_EQ(LocalStore::LOADTEXT("PLAYING_RANK"), "-3");
    EXPECT_EQ(LocalStore::LOADTEXT("MAINMENU_POLICY"), "true");

    Restart();
    const STD& again = STD::I();
    EXPECT_FALSE(again.OPTION_BGM());
    EXPECT_FALSE(again.OPTION_FX());
    EXPECT_FALSE(again.OPTION_NOTI());
    EXPECT_EQ(again.PLAYING_STAGE(), "12 / 40");
    EXPECT_EQ(again.PLAYING_RANK(), -3);
    EXPECT_EQ(again.PLAYING_POINT(), 2500);
    EXPECT_TRUE(again.MAINMENU_POLICY());
    EXPECT_EQ(again.m_isView_MainPolicy, VIEW_STATE::NONE);
    EXPECT_EQ(again.m_isView_MainNotice, VIEW_STATE::NONE);
    EXPECT_EQ(again.m_myNewMail, "0");

    // Switching back on is stored as "true" again.
    STD::I().SetOPTION_BGM(true);
    Restart();
    EXPECT_TRUE(STD::I().OPTION_BGM());
}

// Unusable numbers fall back to their defaults: "7th" gives rank 0, while an empty text and
// 99999999999, too large for 32 bits, give 100 points. Switches differ: a stored text other than
// the exact "true", such as "1" or "TRUE", reads as false, although a missing one reads as true.
TEST_F(StdTest, StoredTextsThatAreNotWhatTheOptionsWriteReadAsDefaults) {
    struct Case {
        const char* key;
        const char* stored;
    } cases[] = {{"OPTION_BGM", "1"}, {"OPTION_FX", "TRUE"}, {"PLAYING_RANK", "7th"}, {"PLAYING_POINT", ""},
                 {"PLAYING_POINT", "99999999999"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        // Clearing the store first leaves one bad entry per pass, so the other options must show
        // their defaults.
        engine::Prefs::DeleteAll();
        LocalStore::SAVETEXT(c.key, c.stored);
        Restart();
        EXPECT_EQ(STD::I().OPTION_BGM(), std::string(c.key) != "OPTION_BGM");
        EXPECT_EQ(STD::I().OPTION_FX(), std::string(c.key) != "OPTION_FX");
        EXPECT_EQ(STD::I().PLAYING_RANK(), 0);
        EXPECT_EQ(STD::I().PLAYING_POINT(), 100);
    }
}

TEST_F(StdTest, ThePushSwitchReschedulesTheWeeklyRemindersAndTellsTheBusOnce) {
    G::Init();
    int raised = 0;
    G::EventSystem().RegisterListener<OnPushStateChanged>(std::function<void(const OnPushStateChanged&)>(
        [&](const OnPushStateChanged&) { ++raised; }));
    // Four reminders on each of two days, eight ids in total.
    const std::set<std::string> eight = {"weekPush0Wednesday", "weekPush1Wednesday", "weekPush2Wednesday",
                                         "weekPush3Wednesday", "weekPush0Saturday",  "weekPush1Saturday",
                                         "weekPush2Saturday",  "weekPush3Saturday"};
    STD::I().Local_Push();
    EXPECT_EQ(ScheduledIds(), eight);
    EXPECT_EQ(plugins::NativeServices::localNotifications().size(), 8u);

    STD::I().SetOPTION_NOTI(false);
    // One change of the switch must raise exactly one event; the count goes to 1 here and to 2
    // when it is turned back on.
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(plugins::NativeServices::localNotifications().empty());
    EXPECT_TRUE(ScheduledIds().empty());
    // The "-" fallback would come back if the key were missing, so this shows that the saved list
    // was overwritten with an empty text rather than deleted.
    EXPECT_EQ(engine::Prefs::GetString("NotiData", "-"), "");
    EXPECT_EQ(LocalStore::LOADTEXT("OPTION_NOTI"), "false");
    // Push topics follow the switch: the application object refreshed them on the event.
    EXPECT_EQ(plugins::PushMessaging::subscribedTopics().count("all"), 0u);

    STD::I().SetOPTION_NOTI(true);
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(ScheduledIds(), eight);
    EXPECT_EQ(plugins::NativeServices::localNotifications().size(), 8u);
    EXPECT_EQ(plugins::PushMessaging::subscribedTopics().count("all"), 1u);
}

}  // namespace

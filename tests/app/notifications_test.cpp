/*
 * Tests the scheduling of local reminders and the saved map from the game's own ids to the
 * platform's ids. Each test sets WallClock, and the time zone where local time matters, then
 * schedules through STD or NotificationManager and compares what NativeServices holds with the
 * map. The map is kept as text under the "NotiData" preference, and NotificationManager::Reset
 * stands for a restart, after which that text is read again.
 */
#include "app/notification_manager.hpp"

#include <cstdlib>
#include <ctime>
#include <map>

#include "app/std.hpp"
#include "app/wall_clock.hpp"
#include "app_fixture.hpp"

namespace {

using Clock = std::chrono::system_clock;
using plugins::NativeServices;

// The zone is process-wide state, so the fixture puts it back after each test; otherwise one
// test's zone would change the local times of the next.
class NotificationsTest : public app_test::AppTest {
protected:
    void TearDown() override {
        AppTest::TearDown();
        if (savedTz_) setenv("TZ", savedTz_->c_str(), 1);
        else unsetenv("TZ");
        // Makes the C library take up the restored variable.
        tzset();
    }
    void Zone(const char* tz) {
        // Just the first call saves the old value. A later one would save a zone that the test
        // itself had set.
        if (!savedTz_) savedTz_ = std::getenv("TZ") ? std::getenv("TZ") : "";
        setenv("TZ", tz, 1);
        // localtime_r is not required to read TZ by itself, so the change is announced here.
        tzset();
    }
    // A local date and time in the current zone.
    static Clock::time_point Local(int year, int month, int day, int hour, int minute) {
        // The tm fields count years from 1900 and months from 0, so May 2024 becomes 124 and 4.
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        // Lets mktime work out whether summer time applies on that date. A fixed 0 would put
        // summer dates an hour off.
        t.tm_isdst = -1;
        return Clock::from_time_t(std::mktime(&t));
    }
    // The weekday is part of the text, so a reminder on the wrong day shows up plainly in a failed
    // comparison.
    static std::string LocalText(Clock::time_point when) {
        const std::time_t t = Clock::to_time_t(when);
        std::tm local{};
        localtime_r(&t, &local);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %a %H:%M:%S", &local);
        return text;
    }
    // Game id -> local fire time of every pending notification.
    static std::map<std::string, std::string> Pending() {
        // Joins the two sides by platform id: first platform id to time, then game id to time.
        std::map<std::string, std::string> byPlatformId;
        for (const auto& [platformId, n] : NativeServices::localNotifications()) byPlatformId[platformId] = LocalText(n.fireTime);
        std::map<std::string, std::string> out;
        // at() throws if the map names an id that the platform does not hold. The reverse goes
        // unnoticed here, as a platform entry missing from the map is left out, so the weekly test
        // also counts the platform's list.
        for (const auto& [id, platformId] : NotificationManager::ReservedLocalNotiMap()) out[id] = byPlatformId.at(platformId);
        return out;
    }
    // Empty until Zone is first called.
    std::optional<std::string> savedTz_;
};

TEST_F(NotificationsTest, WeeklyRemindersAreWednesdaysAndSaturdaysAt1230ForFourWeeks) {
    // Each case gives a zone, a local "now" and the eight expected times. A reminder must lie
    // strictly in the future: on Wednesday 8 May at 12:29 the first one is the same day, while at
    // exactly 12:30 it moves to 15 May and the whole Wednesday row shifts by a week. The Saturday
    // row is the same in both cases.
    struct Case {
        const char* name;
        const char* zone;
        int year, month, day, hour, minute;
        std::map<std::string, std::string> expected;
    } cases[] = {
        {"Wednesday 12:29: one minute later", "Asia/Seoul", 2024, 5, 8, 12, 29,
         {{"weekPush0Wednesday", "2024-05-08 Wed 12:30:00"}, {"weekPush1Wednesday", "2024-05-15 Wed 12:30:00"},
          {"weekPush2Wednesday", "2024-05-22 Wed 12:30:00"}, {"weekPush3Wednesday", "2024-05-29 Wed 12:30:00"},
          {"weekPush0Saturday", "2024-05-11 Sat 12:30:00"},  {"weekPush1Saturday", "2024-05-18 Sat 12:30:00"},
          {"weekPush2Saturday", "2024-05-25 Sat 12:30:00"},  {"weekPush3Saturday", "2024-06-01 Sat 12:30:00"}}},
        {"Wednesday 12:30: a week later", "Asia/Seoul", 2024, 5, 8, 12, 30,
         {{"weekPush0Wednesday", "2024-05-15 Wed 12:30:00"}, {"weekPush1Wednesday", "2024-05-22 Wed 12:30:00"},
          {"weekPush2Wednesday", "2024-05-29 Wed 12:30:00"}, {"weekPush3Wednesday", "2024-06-05 Wed 12:30:00"},
          {"weekPush0Saturday", "2024-05-11 Sat 12:30:00"},  {"weekPush1Saturday", "2024-05-18 Sat 12:30:00"},
          {"weekPush2Saturday", "2024-05-25 Sat 12:30:00"},  {"weekPush3Saturday", "2024-06-01 Sat 12:30:00"}}},
        {"Thursday across a month end", "Asia/Seoul", 2024, 1, 25, 18, 0,
         {{"weekPush0Wednesday", "2024-01-31 Wed 12:30:00"}, {"weekPush1Wednesday", "2024-02-07 Wed 12:30:00"},
          {"weekPush2Wednesday", "2024-02-14 Wed 12:30:00"}, {"weekPush3Wednesday", "2024-02-21 Wed 12:30:00"},
          {"weekPush0Saturday", "2024-01-27 Sat 12:30:00"},  {"weekPush1Saturday", "2024-02-03 Sat 12:30:00"},
          {"weekPush2Saturday", "2024-02-10 Sat 12:30:00"},  {"weekPush3Saturday", "2024-02-17 Sat 12:30:00"}}},
        // Summer time begins on 31 March: the later reminders stay at 12:30 local time.
        {"Saturday after 12:30 across the start of summer time", "Europe/Berlin", 2024, 3, 23, 15, 0,
         {{"weekPush0Wednesday", "2024-03-27 Wed 12:30:00"}, {"weekPush1Wednesday", "2024-04-03 Wed 12:30:00"},
          {"weekPush2Wednesday", "2024-04-10 Wed 12:30:00"}, {"weekPush3Wednesday", "2024-04-17 Wed 12:30:00"},
          {"weekPush0Saturday", "2024-03-30 Sat 12:30:00"},  {"weekPush1Saturday", "2024-04-06 Sat 12:30:00"},
          {"weekPush2Saturday", "2024-04-13 Sat 12:30:00"},  {"weekPush3Saturday", "2024-04-20 Sat 12:30:00"}}},
        {"Sunday across the end of summer time", "America/New_York", 2024, 10, 27, 9, 0,
         {{"weekPush0Wednesday", "2024-10-30 Wed 12:30:00"}, {"weekPush1Wednesday", "2024-11-06 Wed 12:30:00"},
          {"weekPush2Wednesday", "2024-11-13 Wed 12:30:00"}, {"weekPush3Wednesday", "2024-11-20 Wed 12:30:00"},
          {"weekPush0Saturday", "2024-11-02 Sat 12:30:00"},  {"weekPush1Saturday", "2024-11-09 Sat 12:30:00"},
          {"weekPush2Saturday", "2024-11-16 Sat 12:30:00"},  {"weekPush3Saturday", "2024-11-23 Sat 12:30:00"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The zone comes first, because Local reads its date in the current zone.
        Zone(c.zone);
        WallClock::Set(Local(c.year, c.month, c.day, c.hour, c.minute));
        // Nothing is cancelled between cases. The ids repeat, so each push has to replace the
        // eight reminders of the case before; if it added to them, the count below would be 16.
        STD::I().Local_Push();
        EXPECT_EQ(Pending(), c.expected);
        EXPECT_EQ(NativeServices::localNotifications().size(), 8u);
    }
}

TEST_F(NotificationsTest, AReminderCarriesTheTranslatedTextsAndTheFixedExtras) {
    Zone("Asia/Seoul");
    // One minute before 12:30, which gives the 60 seconds checked below.
    WallClock::Set(Local(2024, 5, 8, 12, 29));
    // The brackets show which text went through the translator: in the title just the word after
    // "100 ", in the body the whole sentence.
    CoreLinks::I().translate = [](const std::string& text) { return "<" + text + ">"; };
    STD::I().FourWeekPush(DayOfWeek::Wednesday);
    // Four, because one weekday is scheduled instead of two. An ASSERT, since front() on an empty
    // list is undefined.
    ASSERT_EQ(NativeServices::localNotifications().size(), 4u);
    const auto& first = NativeServices::localNotifications().front().second;
    EXPECT_EQ(first.title, "100 <별>");
    EXPECT_EQ(first.body, "<(Push) '환경설정'에서 ON/OFF 가능>");
    EXPECT_EQ(first.tickerText, first.body);
    EXPECT_EQ(first.largeIcon, "icon.png");
    EXPECT_EQ(first.actionLabel, "alert action");
    EXPECT_EQ(first.userData, (std::map<std::string, std::string>{{"data", "add what is required"}}));
    EXPECT_EQ(first.repeatInterval, NativeServices::RepeatInterval::None);
    EXPECT_EQ(first.fireTime - WallClock::Now(), std::chrono::seconds(60));

    // The weekly reminder's ticker equals its body; a ticker given explicitly goes through as it
    // is.
    NotificationManager::ScheduleLocalNotification("t", "title", "message", 5, "ticker");
    EXPECT_EQ(NativeServices::localNotifications().back().second.tickerText, "ticker");
}

TEST_F(NotificationsTest, AnIdIsScheduledOnceAndTheMapSurvivesARestart) {
    const std::string first = NotificationManager::ScheduleLocalNotification("a", "t", "m", 60);
    // Scheduling a known id again gives it a new platform id and removes the earlier notification,
    // so two remain and the front one holds "m2".
    const std::string second = NotificationManager::ScheduleLocalNotification("a", "t", "m2", 90);
    const std::string third = NotificationManager::ScheduleLocalNotification("b", "t", "m", 60);
    EXPECT_NE(first, second);
    ASSERT_EQ(NativeServices::localNotifications().size(), 2u);
    EXPECT_EQ(NativeServices::localNotifications().front().second.body, "m2");
    // Entries are joined by "^", and "~" separates the game's id from the platform's.
    EXPECT_EQ(engine::Prefs::GetString("NotiData"), "a~" + second + "^b~" + third);

    // After a restart the saved map still names what the platform holds.
    NotificationManager::Reset();
    // An unknown id changes nothing, even when removal from the map is asked for.
    NotificationManager::CancelLocalNotification("missing", true);
    // With false the platform's notification goes but the map entry stays: one is left on the
    // platform, two in the map.
    NotificationManager::CancelLocalNotification("b", false);
    EXPECT_EQ(NativeServices::localNotifications().size(), 1u);
    EXPECT_EQ(NotificationManager::ReservedLocalNotiMap().size(), 2u);
    // With true the entry leaves the map and the saved text too, so only "b" is still written
    // there.
    NotificationManager::CancelLocalNotification("a", true);
    EXPECT_TRUE(NativeServices::localNotifications().empty());
    EXPECT_EQ(engine::Prefs::GetString("NotiData"), "b~" + third);

    NotificationManager::ScheduleLocalNotification("c", "t", "m", 60);
    NotificationManager::CancelAllLocalNotifications();
    EXPECT_TRUE(NativeServices::localNotifications().empty());
    EXPECT_TRUE(NotificationManager::ReservedLocalNotiMap().empty());
    // The "-" default tells a saved empty text from a missing key.
    EXPECT_EQ(engine::Prefs::GetString("NotiData", "-"), "");
}

TEST_F(NotificationsTest, ASavedMapIsReadOrDroppedWholeWhenDamaged) {
    using Map = std::vector<std::pair<std::string, std::string>>;
    // One bad entry drops the good ones with it, so "a~1^b" gives an empty map and not just "a".
    // An empty platform id after the "~" is still accepted.
    struct Case {
        const char* saved;
        Map map;
    } cases[] = {
        {"", {}},
        {"a~1^b~2", {{"a", "1"}, {"b", "2"}}},
        {"a~1^^b~2", {}},   // an empty entry
        {"a~1^", {}},
        {"a~1^a~2", {}},    // a repeated id
        {"a~1^b", {}},      // no platform id part
        {"a~^b~2", {{"a", ""}, {"b", "2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        // Written before the reset, because the text is read on the first use after it.
        engine::Prefs::SetString("NotiData", c.saved);
        NotificationManager::Reset();
        EXPECT_EQ(NotificationManager::ReservedLocalNotiMap(), c.map);
        // Usable at once, and a damaged text is not read again.
        NotificationManager::ScheduleLocalNotification("z", "t", "m", 1);
        // Forces a second read, now of the text that scheduling "z" saved. The two good entries
        // become three, and a damaged text leaves "z" alone.
        NotificationManager::Reset();
        EXPECT_EQ(NotificationManager::ReservedLocalNotiMap().size(), c.map.size() + 1);
    }
}

}  // namespace

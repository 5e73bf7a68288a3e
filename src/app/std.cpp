/*
 * Keeps the player's options and menu figures in memory, backed by text entries in the Net_ST
 * store, and turns the push option into scheduled local notifications. The constructor loads the
 * fields from the store. A setter updates its field and writes the same key, so getters need no
 * store access; the policy flag alone has no field. Scheduling cancels what is pending and then
 * works out fire times from WallClock, so running it again starts the four weeks afresh from
 * today.
 */
#include "app/std.hpp"

#include <charconv>
#include <chrono>
#include <ctime>

#include "app/core_links.hpp"
#include "app/device_services.hpp"
#include "app/event_system.hpp"
#include "app/g.hpp"
#include "app/wall_clock.hpp"
#include "engine/parse.hpp"
#include "net/net_st.hpp"

namespace {

// A stored number that does not parse reads as the default, as a missing one does.
int ParseInt(const std::string& text, int fallback) { return engine::ParseInt<int>(text).value_or(fallback); }

const char* Flag(bool on) { return on ? "true" : "false"; }

}  // namespace

const char* ToString(DayOfWeek day) {
    static constexpr const char* kNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    // The value indexes the table unchecked, so it must be 0 to 6 and the names must keep the
    // order of the enumeration.
    return kNames[static_cast<int>(day)];
}

std::unique_ptr<STD>& STD::Instance() {
    static std::unique_ptr<STD> instance;
    return instance;
}

STD& STD::I() {
    auto& instance = Instance();
    if (!instance) instance.reset(new STD());
    return *instance;
}

// Destroys the instance, so a reference kept from I() dangles; the next I() loads the store again.
void STD::Reset() { Instance().reset(); }

STD::STD() {
    Net_ST& store = Net_ST::I();
    // Only the exact text "true" means on: a missing entry takes that default, while other stored
    // text reads as off.
    m_isBGM = store.LOADTEXT("OPTION_BGM", "true") == "true";
    m_isFX = store.LOADTEXT("OPTION_FX", "true") == "true";
    m_isNOTI = store.LOADTEXT("OPTION_NOTI", "true") == "true";
    m_textSTAGE = store.LOADTEXT("PLAYING_STAGE", "- / -");
    m_textRANK = ParseInt(store.LOADTEXT("PLAYING_RANK", "0"), 0);
    m_textPOINT = ParseInt(store.LOADTEXT("PLAYING_POINT", "100"), 100);
}

void STD::SetOPTION_BGM(bool on) {
    m_isBGM = on;
    Net_ST::I().SAVETEXT("OPTION_BGM", Flag(on));
}

void STD::SetOPTION_FX(bool on) {
    m_isFX = on;
    Net_ST::I().SAVETEXT("OPTION_FX", Flag(on));
}

void STD::SetOPTION_NOTI(bool on) {
    m_isNOTI = on;
    Net_ST::I().SAVETEXT("OPTION_NOTI", Flag(on));
    // Local_Push reads m_isNOTI, so the field is set first. The event comes last, when the option
    // is stored and the schedule already matches it.
    Local_Push();
    G::EventSystem().Trigger<OnPushStateChanged>();
}

void STD::SetPLAYING_STAGE(const std::string& text) {
    m_textSTAGE = text;
    Net_ST::I().SAVETEXT("PLAYING_STAGE", text);
}

void STD::SetPLAYING_RANK(int rank) {
    m_textRANK = rank;
    Net_ST::I().SAVETEXT("PLAYING_RANK", std::to_string(rank));
}

void STD::SetPLAYING_POINT(int points) {
    m_textPOINT = points;
    Net_ST::I().SAVETEXT("PLAYING_POINT", std::to_string(points));
}

bool STD::MAINMENU_POLICY() const { return Net_ST::I().LOADTEXT("MAINMENU_POLICY", "false") == "true"; }

void STD::SetMAINMENU_POLICY(bool accepted) { Net_ST::I().SAVETEXT("MAINMENU_POLICY", Flag(accepted)); }

void STD::Local_Push() {
    Device::LogStartupTime("LocalPush.CancelStart");
    CoreLinks::I().localPushCancelAll();
    if (m_isNOTI) {
        Device::LogStartupTime("LocalPush.WednesdayStart");
        FourWeekPush(DayOfWeek::Wednesday);
        Device::LogStartupTime("LocalPush.SaturdayStart");
        FourWeekPush(DayOfWeek::Saturday);
    }
    Device::LogStartupTime("LocalPush.End");
}

void STD::FourWeekPush(DayOfWeek dayofWeek) {
    using namespace std::chrono;
    const WallClock::time_point now = WallClock::Now();
    const std::time_t nowSeconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&nowSeconds, &local);
    const int target = static_cast<int>(dayofWeek);
    // 12:30 itself counts as past, since a reminder due today would then have no time left.
    const bool pastToday = local.tm_hour > 12 || (local.tm_hour == 12 && local.tm_min >= 30);
    // Adding 7 keeps the remainder from going negative: for Wednesday (3) on a Friday (5), (3 - 5
    // + 7) % 7 gives 5 days. On a Wednesday it gives 0 until 12:29 and 7 from 12:30.
    const int firstInDays = local.tm_wday == target && pastToday ? 7 : (target - local.tm_wday + 7) % 7;

    const std::string title = "100 " + CoreLinks::I().translate("별");
    const std::string body = CoreLinks::I().translate("(Push) '환경설정'에서 ON/OFF 가능");
    for (int week = 0; week < 4; ++week) {
        // Each reminder is 12:30 on its own local date, so a change to or from daylight saving
        // time in the four weeks does not move the later ones to 11:30 or 13:30.
        std::tm fire = local;
        // The day may run past the end of the month; mktime carries it over, so day 35 of a 30-day
        // month becomes the 5th of the next.
        fire.tm_mday += firstInDays + 7 * week;
        fire.tm_hour = 12;
        fire.tm_min = 30;
        fire.tm_sec = 0;
        fire.tm_isdst = -1;
        const auto delay = duration_cast<seconds>(system_clock::from_time_t(std::mktime(&fire)) - now).count();
        // Week and weekday together keep the eight ids distinct, from weekPush0Wednesday to
        // weekPush3Saturday.
        CoreLinks::I().localPush("weekPush" + std::to_string(week) + ToString(dayofWeek), title, body,
                                 static_cast<int>(delay));
    }
}

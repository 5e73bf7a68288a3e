#pragma once
// Local notifications under the game's own ids, through the native-services plug-in. Which
// platform notification belongs to which id is kept in the plain preference "NotiData", so a
// restart can still cancel what was scheduled before it.
#include <string>
#include <utility>
#include <vector>

#include "plugins/native_services.hpp"

class NotificationManager {
public:
    using RepeatInterval = plugins::NativeServices::RepeatInterval;
    static constexpr const char* ReservedLocalNotiMapKey = "NotiData";

    // Replaces a pending notification of the same id; returns the platform's id. An empty ticker
    // text shows the message.
    static std::string ScheduleLocalNotification(const std::string& id, const std::string& title,
                                                 const std::string& message, int seconds,
                                                 const std::string& tickerText = "",
                                                 RepeatInterval repeatInterval = RepeatInterval::None);
    // With isApply the id is also forgotten and the map saved. An unknown id does nothing.
    static void CancelLocalNotification(const std::string& id, bool isApply);
    static void CancelAllLocalNotifications();
    // The supported platforms need no permission.
    static void RequestPermissions() {}
    static void SaveReservedPushIdMap();

    // Game id -> platform id, in the order the ids were first scheduled.
    static const std::vector<std::pair<std::string, std::string>>& ReservedLocalNotiMap();
    // Tests: forgets the map in memory, as a restart would.
    static void Reset();
};

/*
 * Keeps an in-memory list of pairs, game id and platform id, in step with the plug-in and with one
 * saved preference string. The list is read from that string on first use through TheMap, and each
 * scheduling or forgetting call writes it back whole. Scheduling an id again first cancels the
 * platform notification recorded for it.
 */
#include "app/notification_manager.hpp"

#include <optional>

#include "app/device_services.hpp"
#include "app/wall_clock.hpp"
#include "engine/log.hpp"
#include "engine/strings.hpp"
#include "engine/prefs.hpp"

namespace {

using Map = std::vector<std::pair<std::string, std::string>>;

// The saved map, or nullopt when any entry is empty, lacks its '~' or repeats an id: then the
// whole text is dropped rather than failing every later use.
std::optional<Map> Parse(const std::string& text) {
    Map map;
    if (text.empty()) return map;
    for (const std::string& part : engine::Split(text, '^')) {
        const size_t tilde = part.find('~');
        if (part.empty() || tilde == std::string::npos) return std::nullopt;
        std::string id = part.substr(0, tilde);
        for (const auto& entry : map)
            if (entry.first == id) return std::nullopt;
        std::string rest = part.substr(tilde + 1);
        // Anything after a second '~' is ignored: "a~7~x" is stored as a and 7.
        map.emplace_back(std::move(id), rest.substr(0, rest.find('~')));
    }
    return map;
}

std::optional<Map>& Loaded() {
    static std::optional<Map> map;
    return map;
}

Map& TheMap() {
    auto& map = Loaded();
    if (!map) {
        const std::string saved = engine::Prefs::GetString(NotificationManager::ReservedLocalNotiMapKey, "");
        map = Parse(saved);
        if (!map) {
            engine::Log::Warning("NotificationManager: the saved notification map was damaged and is started anew");
            // The empty map has to be in place before saving: SaveReservedPushIdMap calls TheMap,
            // which would otherwise find nothing loaded, parse the same damaged text and recurse
            // without end.
            map.emplace();
            NotificationManager::SaveReservedPushIdMap();
        }
    }
    return *map;
}

Map::iterator Find(Map& map, const std::string& id) {
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it->first == id) return it;
    return map.end();
}

}  // namespace

std::string NotificationManager::ScheduleLocalNotification(const std::string& id, const std::string& title,
                                                           const std::string& message, int seconds,
                                                           const std::string& tickerText,
                                                           RepeatInterval repeatInterval) {
    Device::LogStartupTime("Noti.ScheduleLocalNotification 1");
    Map& map = TheMap();
    auto it = Find(map, id);
    // Cancelled while the old platform id is still recorded; it is overwritten below, and the old
    // notification could not be cancelled by id after that.
    if (it != map.end() && !it->second.empty()) plugins::NativeServices::CancelLocalNotification(it->second);

    Device::LogStartupTime("Noti.ScheduleLocalNotification 2");
    plugins::NativeServices::LocalNotification n;
    n.title = title;
    n.body = message;
    n.tickerText = tickerText.empty() ? message : tickerText;
    n.largeIcon = "icon.png";
    n.actionLabel = "alert action";
    n.userData = {{"data", "add what is required"}};
    n.fireTime = WallClock::Now() + std::chrono::seconds(seconds);
    n.repeatInterval = repeatInterval;
    std::string platformId = plugins::NativeServices::ScheduleLocalNotification(std::move(n));

    it = Find(map, id);
    // A known id keeps its place in the list and only takes the new platform id; a new id goes to
    // the end.
    if (it != map.end()) it->second = platformId;
    else map.emplace_back(id, platformId);
    SaveReservedPushIdMap();
    Device::LogStartupTime("Noti.ScheduleLocalNotification 3");
    return platformId;
}

void NotificationManager::CancelLocalNotification(const std::string& id, bool isApply) {
    Map& map = TheMap();
    auto it = Find(map, id);
    if (it == map.end()) return;
    if (!it->second.empty()) plugins::NativeServices::CancelLocalNotification(it->second);
    // Without isApply the pair stays in memory and in the preference, still naming the cancelled
    // notification, until the id is scheduled again or forgotten.
    if (isApply) {
        map.erase(it);
        SaveReservedPushIdMap();
    }
}

void NotificationManager::CancelAllLocalNotifications() {
    Device::LogStartupTime("Noti.CancelAllLocalNotifications 1");
    plugins::NativeServices::CancelAllLocalNotifications();
    Device::LogStartupTime("Noti.CancelAllLocalNotifications 2");
    TheMap().clear();
    SaveReservedPushIdMap();
}

void NotificationManager::SaveReservedPushIdMap() {
    std::string text;
    bool first = true;
    for (const auto& [id, platformId] : TheMap()) {
        // Writes what Parse reads: (a,1) and (b,2) become "a~1^b~2", and an empty list becomes an
        // empty text. Ids must therefore contain neither '^' nor '~', which separate the entries
        // and their halves.
        text += (first ? "" : "^") + id + "~" + platformId;
        first = false;
    }
    engine::Prefs::SetString(ReservedLocalNotiMapKey, text);
}

// The reference is to the live list, so later scheduling or cancelling changes what the caller
// sees, and Reset ends its validity.
const std::vector<std::pair<std::string, std::string>>& NotificationManager::ReservedLocalNotiMap() { return TheMap(); }

void NotificationManager::Reset() { Loaded().reset(); }

#pragma once
// Stand-in for the native-services plug-in: the one-button alert, toasts, quitting the
// application, the share sheet and local notifications. Each shown alert, toast, share and
// notification is kept so that tests (and the window's console) can read what a person would
// have seen.
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/math.hpp"
#include "engine/resources.hpp"
#include "plugins/script.hpp"

namespace plugins {

class NativeServices {
public:
    struct Alert {
        std::string title, message, button;
    };
    struct Toast {
        std::string text;
        bool isLong = false;
    };

    // The button is pressed pressDelayFrames later (Never: not pressed); onPress may be empty.
    static void ShowAlert(const std::string& title, const std::string& message, const std::string& button,
                          std::function<void()> onPress = {});
    static void ShowToast(const std::string& text, bool isLong);
    static void Quit();

    struct Script {
        Outcome alertOutcome = Outcome::Success;
        int pressDelayFrames = 1;
    };
    static void SetScript(Script script);
    static const std::vector<Alert>& alerts();
    static const std::vector<Toast>& toasts();
    static CallLog& log();
    static void Reset();

    // --- share sheet ---
    struct Share {
        std::string text;
        std::optional<engine::Image> image;
        engine::Vec2 anchor;  // the popover's anchor on tablets
    };
    // Keeps the sheet and shows the toast "shared: " + text; the sheet's outcome is not reported.
    static void ShowShareSheet(const std::string& text, const engine::Image* image, engine::Vec2 anchor);
    static const std::vector<Share>& shares();

    // --- mail composer ---
    struct Mail {
        std::string subject, body;
        bool isHtml = false;
        engine::Vec2 anchor;
    };
    // Keeps the mail and shows the toast "mail: " + subject; the composer's outcome is not reported.
    static void ShowMailComposer(const std::string& subject, const std::string& body, bool isHtml, engine::Vec2 anchor);
    static const std::vector<Mail>& mails();

    // --- local notifications ---
    enum class RepeatInterval { None, Day, Week };
    struct LocalNotification {
        std::string title, body, tickerText, largeIcon, actionLabel;
        std::map<std::string, std::string> userData;
        std::chrono::system_clock::time_point fireTime;
        RepeatInterval repeatInterval = RepeatInterval::None;
    };
    // Returns the platform's id of the new notification ("1", "2", ...).
    static std::string ScheduleLocalNotification(LocalNotification notification);
    // Unknown ids are ignored.
    static void CancelLocalNotification(const std::string& platformId);
    static void CancelAllLocalNotifications();
    // The pending notifications, by platform id, oldest first.
    static const std::vector<std::pair<std::string, LocalNotification>>& localNotifications();
};

}  // namespace plugins

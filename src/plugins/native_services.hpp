#pragma once
// Stand-in for the native-services plug-in: the one-button alert, toasts and quitting the
// application. Each shown alert and toast is kept so that tests (and the window's console) can
// read what a person would have seen.
#include <functional>
#include <string>
#include <vector>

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
};

}  // namespace plugins

#pragma once
// What a person sees of the stand-ins that have no screen of their own: a card over everything
// with a title, lines of text and buttons (the game-service sign-in picking a test account, its
// achievement and leaderboard views, the native one-button alert), and a toast strip near the
// bottom that goes away by itself. Drawn by the widget toolkit under the scene's UI root (one is
// made when the scene has none); without a running engine nothing is drawn. Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "engine/object.hpp"

namespace plugins {

class ServiceCard {
public:
    struct Button {
        std::string text;
        std::function<void()> onPress;
    };
    // The card closes itself before a button's action runs. Returns the card's object or null.
    static engine::SceneObject* Open(const std::string& title, const std::vector<std::string>& lines,
                                     std::vector<Button> buttons);
    static void Close(engine::SceneObject* card);
    // Presses the card's button of that text as a person would; false when no open card has one.
    static bool Press(const std::string& buttonText);
    // Titles of the cards open now, oldest first.
    static std::vector<std::string> OpenTitles();

    // A strip that stays for the given unscaled seconds; a new one replaces the old.
    static void Toast(const std::string& text, double seconds);
    static std::string ToastText();

    // Whether the stand-ins draw cards: always in a window; headless only when asked (captures).
    static bool Shown();
    static void SetShownHeadless(bool shown);
};

}  // namespace plugins

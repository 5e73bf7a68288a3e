#pragma once
// What a person sees of the ad-network stand-ins: a full-screen card for an interstitial or a
// rewarded video (network, ad unit, a close button; the rewarded one counts down), and the
// banner's strip at the top or bottom of the screen. Both are drawn by the widget toolkit under
// the scene's UI root, above every screen; without a UI root (plain tests) nothing is drawn.
// Main thread only.
#include <functional>
#include <string>

#include "engine/object.hpp"

namespace plugins {

class AdCard {
public:
    struct Options {
        std::string network;  // "AdMob", "AdColony"
        std::string kind;     // "Interstitial", "Rewarded video"
        std::string unit;
        bool countdown = false;              // a rewarded video: 5 s down, then granted
        std::function<void()> onCloseButton;  // the close button was pressed
        std::function<void()> onGranted;      // the countdown reached 0
    };
    // The card's object, or null without a UI root.
    static engine::SceneObject* Open(Options options);
    static void Close(engine::SceneObject* card);

    // A strip of the banner's size, in the banner's density-independent pixels.
    static engine::SceneObject* OpenStrip(const std::string& unit, int widthDp, int heightDp, bool bottom);

    static constexpr double kCountdownSeconds = 5;
};

}  // namespace plugins

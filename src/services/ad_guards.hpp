#pragma once
// What the full-screen ads share: where they run (phone, editor), the hand-off of SDK callbacks
// to the main thread, and the time limits that end a show the network never finishes. The
// limits are on the unscaled clock, so a game frozen at time scale 0 still gets its answer.
#include <functional>
#include <memory>

#include "app/application_object.hpp"
#include "engine/device.hpp"
#include "engine/time.hpp"

namespace ad_guards {

// A show that has not opened after this long has failed.
constexpr double kOpenTimeout = 10;
// An ad still on screen this long after opening counts as closed.
constexpr double kCloseTimeout = 120;
// A reward that arrives this soon after the close still counts.
constexpr double kLateRewardWindow = 0.5;
// AdColony: a request with no answer after this long has failed.
constexpr double kRequestTimeout = 10;

inline bool IsPhone() {
    const auto p = engine::Device::platform();
    return p == engine::RuntimePlatform::Android || p == engine::RuntimePlatform::IPhonePlayer;
}
inline bool IsEditor() { return engine::Device::platform() == engine::RuntimePlatform::LinuxEditor; }

inline double Now() { return engine::Time::unscaledTime(); }

// An SDK callback for the main thread that holds its ad weakly: an ad gone by then is not called.
template <class Ad, class F> std::function<void()> Posted(const std::shared_ptr<Ad>& ad, F action) {
    return [weak = std::weak_ptr<Ad>(ad), action] {
        ApplicationObject::ExecuteOnMainThread([weak, action] {
            if (auto self = weak.lock()) action(*self);
        });
    };
}

}  // namespace ad_guards

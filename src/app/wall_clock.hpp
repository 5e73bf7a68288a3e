#pragma once
// The date and time of day that the date-bound services (weekly reminders, notification fire
// times) read: the system clock, unless a test has set a fixed moment.
#include <chrono>
#include <optional>

class WallClock {
public:
    using time_point = std::chrono::system_clock::time_point;
    static time_point Now();
    // A fixed moment for tests; nullopt goes back to the system clock.
    static void Set(std::optional<time_point> now);
};

/*
 * Now returns the stored moment while one is set and otherwise asks the system clock anew.
 */
#include "app/wall_clock.hpp"

namespace {
std::optional<WallClock::time_point>& Fixed() {
    static std::optional<WallClock::time_point> fixed;
    return fixed;
}
}  // namespace

WallClock::time_point WallClock::Now() { return Fixed() ? *Fixed() : std::chrono::system_clock::now(); }

void WallClock::Set(std::optional<time_point> now) { Fixed() = now; }

/*
 * Answers clock queries from one shared state that World resets and advances; inside a fixed step,
 * deltaTime and time switch to the fixed values.
 */
#include "engine/time.hpp"

#include <algorithm>

namespace engine {

Time::State& Time::state() {
    static State s;
    return s;
}

float Time::deltaTime() { return state().inFixedStep ? kFixedStep : state().deltaTime; }
float Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
double Time::time() { return state().inFixedStep ? state().fixedTime : state().time; }
double Time::unscaledTime() { return state().unscaledTime; }
double Time::realtimeSinceStartup() { return state().realtime; }
double Time::fixedTime() { return state().fixedTime; }
uint64_t Time::frameCount() { return state().frameCount; }
float Time::timeScale() { return state().timeScale; }
// A scale of -1 is stored as 0, which stops scaled time instead of reversing it.
void Time::SetTimeScale(float scale) { state().timeScale = std::max(0.f, scale); }

}  // namespace engine

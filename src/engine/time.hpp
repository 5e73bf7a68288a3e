#pragma once
// Frame time. Scaled time stops under a time scale of 0; unscaled time does not.
// Headless runs use a virtual clock that advances a fixed frame time per frame.
#include <cstdint>

namespace engine {

class Time {
public:
    static float deltaTime();          // scaled; the fixed step inside FixedUpdate
    static float unscaledDeltaTime();
    static double time();              // scaled time since start
    static double unscaledTime();
    static double realtimeSinceStartup();
    static float fixedDeltaTime() { return kFixedStep; }
    static double fixedTime();
    static uint64_t frameCount();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float maximumDeltaTime() { return kMaximumDelta; }

    static constexpr float kFixedStep = 0.02f;
    static constexpr float kMaximumDelta = 1.f / 3.f;

private:
    friend class World;
    struct State {
        float deltaTime = 0, unscaledDeltaTime = 0;
        double time = 0, unscaledTime = 0, realtime = 0, fixedTime = 0;
        uint64_t frameCount = 0;
        float timeScale = 1;
        bool inFixedStep = false;
    };
    static State& state();
};

}  // namespace engine

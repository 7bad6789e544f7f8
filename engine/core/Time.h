#pragma once
// Frame time of the running engine. Scaled values stop when TimeScale is 0; unscaled ones never do.

#include <cstdint>

namespace velto {

class Time {
public:
    static float DeltaTime();          // this frame's step, scaled; the fixed step inside FixedUpdate
    static float UnscaledDeltaTime();  // this frame's step, real
    static double Now();               // scaled seconds since the engine started
    static double UnscaledNow();
    static uint64_t FrameCount();  // frames stepped so far
    static float TimeScale();
    static void SetTimeScale(float scale);  // negative values read as 0
    // The fixed step of physics and FixedUpdate, in scaled seconds (Engine::SetFixedDeltaTime sets it).
    static float FixedDeltaTime();
};

// Timers and timed waits are due once the clock is within this of their end, so ten 0.1 s steps make one second.
inline constexpr double TIME_SLACK = 1e-6;

// The clock an Engine advances; Time reads the current engine's.
struct Clock {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double now = 0;
    double unscaledNow = 0;
    uint64_t frameCount = 0;
    float timeScale = 1;
    float fixedDeltaTime = 1.f / 50;
};

}  // namespace velto

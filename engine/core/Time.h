#pragma once
// Frame time of the running engine. Scaled values stop when TimeScale is 0; unscaled ones never do.

#include <cstdint>

namespace velto {

class Time {
public:
    static float DeltaTime();          // this frame's step, scaled
    static float UnscaledDeltaTime();  // this frame's step, real
    static double Now();               // scaled seconds since the engine started
    static double UnscaledNow();
    static uint64_t FrameCount();  // frames stepped so far
    static float TimeScale();
    static void SetTimeScale(float scale);  // negative values read as 0
};

// The clock an Engine advances; Time reads the current engine's.
struct Clock {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double now = 0;
    double unscaledNow = 0;
    uint64_t frameCount = 0;
    float timeScale = 1;
};

}  // namespace velto

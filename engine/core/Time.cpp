/*
 * Answers time queries from the clock of the current engine, so callers need no engine at hand.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace velto {
namespace {

const Clock& CurrentClock() {
    // Without an engine the defaults apply: times and deltas 0, scale 1, fixed step 0.02.
    static const Clock stopped;
    Engine* e = Engine::Current();
    return e ? e->GetClock() : stopped;
}

}  // namespace

float Time::DeltaTime() { return CurrentClock().deltaTime; }
float Time::UnscaledDeltaTime() { return CurrentClock().unscaledDeltaTime; }
double Time::Now() { return CurrentClock().now; }
double Time::UnscaledNow() { return CurrentClock().unscaledNow; }
uint64_t Time::FrameCount() { return CurrentClock().frameCount; }
float Time::TimeScale() { return CurrentClock().timeScale; }
float Time::FixedDeltaTime() { return CurrentClock().fixedDeltaTime; }

void Time::SetTimeScale(float scale) {
    // NaN fails the comparison too and so becomes 0.
    if (Engine* e = Engine::Current()) e->GetClock().timeScale = scale > 0 ? scale : 0;
}

}  // namespace velto

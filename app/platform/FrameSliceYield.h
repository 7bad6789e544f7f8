#pragma once
// Long work inside a routine, spread over frames: `co_await FrameSliceYield{sliceStart}` goes on at once while
// the frame's slice of time lasts, else waits for the next frame and starts a new slice there.

#include <chrono>

#include "engine/core/Routine.h"

namespace velto {

struct FrameSliceYield {
    using Clock = std::chrono::steady_clock;
    // Well inside a frame, with room for the frame's own layout and drawing.
    static constexpr auto SLICE = std::chrono::milliseconds(5);
    Clock::time_point& sliceStart;
    bool waited = false;
    bool Ready() const { return Clock::now() - sliceStart <= SLICE; }
    void Suspend(RoutineWait wait) {
        waited = true;
        wait.NextFrame();
    }
    void Resume() const {
        if (waited) sliceStart = Clock::now();  // resumed also when it went straight on
    }
};

}  // namespace velto

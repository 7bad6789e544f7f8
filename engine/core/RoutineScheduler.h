#pragma once
// Runs the routines of one engine: resumes each due routine once per frame, in start order. Waiting routines
// cost nothing per frame except those waiting on a predicate.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"

namespace velto {

class Component;

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first suspension.
    RoutineHandle Start(Component& owner, Routine routine, std::string name);
    void Stop(RoutineHandle handle);
    void StopAll(Component& owner);
    void StopNamed(Component& owner, std::string_view name);
    bool IsRunning(RoutineHandle handle) const;
    size_t ActiveCount() const { return _activeCount; }

    // The clock as of this frame (set at the start of each frame).
    void SetTime(double now, double unscaledNow) {
        _now = now;
        _unscaledNow = unscaledNow;
    }
    // The routine phase of a frame.
    void Step(double now, double unscaledNow);
    // Real seconds until a waiting routine is due (0: one waits for the next frame, a predicate or a wake-up
    // that came; infinity: every routine waits for something outside, such as a future).
    double SecondsUntilDue(float timeScale) const;

private:
    friend class RoutineWait;
    friend class Routine;

    struct TimedEntry {
        double until;
        uint64_t order;
        detail::WakeEntry id;
    };

    detail::RoutineTask* Lookup(const detail::WakeEntry& id, bool checkSerial) const;
    detail::RoutineTask& Allocate();
    void Abandon(detail::RoutineTask& task);
    void Release(detail::RoutineTask& task);
    void Resume(detail::RoutineTask& task);
    detail::WakeEntry BeginWait(detail::RoutineTask& task, detail::WaitKind kind);
    static void PushTimed(std::vector<TimedEntry>& heap, TimedEntry entry);
    void Collect(const detail::WakeEntry& id, detail::WaitKind kind);
    void CollectTimed(std::vector<TimedEntry>& heap, double now);

    std::vector<std::unique_ptr<detail::RoutineTask>> _slots;
    std::vector<uint32_t> _free;
    size_t _activeCount = 0;
    uint64_t _nextOrder = 1;
    double _now = 0;
    double _unscaledNow = 0;

    std::vector<TimedEntry> _timed;  // min-heaps by time
    std::vector<TimedEntry> _realtime;
    std::vector<detail::WakeEntry> _nextFrame;
    std::vector<detail::WakeEntry> _thisFrame;
    std::vector<detail::WakeEntry> _predicates;
    std::shared_ptr<detail::WakeList> _wakes;
    std::vector<detail::WakeEntry> _wakeBuffer;
    struct DueEntry {
        uint64_t order;
        detail::WakeEntry id;
    };
    std::vector<DueEntry> _due;
    std::vector<detail::WakeEntry> _predicateBuffer;
};

}  // namespace velto

#pragma once
// How other layers hook the frame without core knowing them (input, layout, rendering...).
// Frame order: queue + OnFrameStart -> timers -> routines -> Start -> fixed steps (FixedUpdate, then
// OnFixedUpdate, 0..n times) -> Update -> tweens -> LateUpdate -> OnLayout -> OnRender -> OnFrameEnd
// (destroyed objects are freed after it).

#include <limits>

namespace velto {

class Node;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    virtual void OnFrameStart() {}  // after the main-thread queue: input
    // Once per fixed step, after the components' FixedUpdate; `step` is the fixed step in seconds.
    virtual void OnFixedUpdate(float /*step*/) {}
    virtual void OnLayout() {}
    virtual void OnRender() {}
    virtual void OnFrameEnd() {}

    // A live node's rectangle values changed.
    virtual void OnRectChanged(Node& /*node*/) {}
    // A live node gained, lost or reordered children, or changed activity (node = the one that changed).
    virtual void OnHierarchyChanged(Node& /*node*/) {}
    // Real seconds until this system needs a frame (0: the next one), for a window that sleeps when idle.
    virtual double SecondsUntilNeeded() const { return std::numeric_limits<double>::infinity(); }
};

}  // namespace velto

#pragma once
// Base of every behaviour attached to a Node. Override the events you need; declare the reflective table
// with VELTO_COMPONENT (Reflection.h) so scene files, Instantiate, buttons, tweens and timers can reach it.
//
// Events: Awake (once, when the object is first active in a live scene, even when the component is
// disabled), OnEnable / OnDisable (each time "active and enabled" changes), Start (once, before the first
// Update after the first OnEnable), FixedUpdate (at every fixed step while active and enabled, after Start),
// Update and LateUpdate (each frame while active and enabled), OnDestroy (once, when destroyed after Awake),
// OnApplicationFocus.
//
// FixedUpdate reaches only classes that override it and carry VELTO_COMPONENT: the table tells the engine
// which ones do, so components without it cost nothing at fixed steps.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Argument.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace velto {

class Node;
class TypeInfo;
class Engine;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    Node* GetNode() const { return _node; }
    const std::string& Name() const;  // the node's name

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // The object is active in a live hierarchy and this component is enabled.
    bool IsActiveAndEnabled() const { return _running; }

    static const TypeInfo& StaticType();
    virtual const TypeInfo& Type() const;
    // The class overrides FixedUpdate (VELTO_COMPONENT answers for its class).
    virtual bool ReceivesFixedUpdate() const { return false; }

    // Same as on the node (defined in Node.h).
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Routines: only while active and enabled (otherwise nothing starts and a line is logged).
    RoutineHandle StartRoutine(Routine routine, std::string name = {});
    void StopRoutine(RoutineHandle handle);
    void StopRoutines();
    void StopRoutines(std::string_view name);
    bool IsRunning(RoutineHandle handle) const;

    // Timers call a method of this component by name, in scaled time; they also fire while the object is
    // inactive and end with the component. An interval <= 0 fires once.
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float firstDelay, float interval);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view method) const;

    // Calls a method of this component's table by name; an unknown name logs "<Class> has no method <name>".
    bool CallMethod(std::string_view method, const Argument& argument = {});
    bool HasMethod(std::string_view method) const;
    // Calls the method on every component of this node that has it.
    void SendMessage(std::string_view method, const Argument& argument = {});

    // The component as a T, or null: a dynamic_cast whose answer is kept per component for the few types that
    // layout and drawing ask about on every object of every frame (the first kCastSlots types asked for; later
    // ones are cast each time). An object's answer never changes, so the kept one is always right.
    template <class T>
    T* As();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}  // Time::DeltaTime() reads the fixed step here
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    // Layout hooks, raised on the components of a live node.
    virtual void OnRectTransformChanged() {}
    virtual void OnChildrenChanged() {}
    virtual void OnParentChanged() {}

private:
    friend class Node;
    friend class Engine;
    friend class RoutineScheduler;
    friend class TimerQueue;

    static constexpr size_t kNoSlot = static_cast<size_t>(-1);
    static constexpr size_t kCastSlots = 8;
    static size_t NextCastSlot();
    template <class T>
    static size_t CastSlot() {
        static const size_t slot = NextCastSlot();
        return slot;
    }

    Node* _node = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _running = false;  // OnEnable raised and OnDisable not yet
    bool _startQueued = false;
    size_t _runSlot = kNoSlot;
    size_t _startSlot = kNoSlot;
    size_t _fixedSlot = kNoSlot;
    std::vector<detail::RoutineTask*> _routines;
    uint32_t _timerCount = 0;
    uint8_t _castsKnown = 0;  // one bit per slot of _casts
    void* _casts[kCastSlots] = {};
};

template <class T>
T* Component::As() {
    const size_t slot = CastSlot<T>();
    if (slot >= kCastSlots) return dynamic_cast<T*>(this);
    const auto bit = static_cast<uint8_t>(1u << slot);
    if (!(_castsKnown & bit)) {
        _casts[slot] = dynamic_cast<T*>(this);
        _castsKnown |= bit;
    }
    return static_cast<T*>(_casts[slot]);
}

}  // namespace velto

#include "engine/core/Node.h"

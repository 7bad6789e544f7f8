/*
 * Forwards a component's requests to the current engine: routines to its scheduler, timers to its
 * queue, enabling to Reconcile. Calls by name go to the class's TypeInfo instead. Without a
 * current engine no routine or timer starts, and the checks on _routines and _timerCount skip the
 * engine when the component has nothing there.
 */
#include "engine/core/Component.h"

#include <atomic>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeInfo.h"

namespace velto {

Component::~Component() {
    if (Engine* e = Engine::Current()) {
        if (!_routines.empty()) e->Routines().StopAll(*this);
        if (_timerCount) e->Timers().Cancel(*this);
        // Forget clears the engine's raw pointers to this component, which its lists would
        // otherwise keep after the memory is gone.
        if (_startQueued || _runSlot != kNoSlot) e->Forget(*this);
    }
}

const std::string& Component::Name() const {
    // The result is a reference, so a detached component needs a string that outlives the call.
    static const std::string none;
    return _node ? _node->Name() : none;
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Off a live hierarchy only the flag changes; Reconcile reads it whenever it next runs.
    if (_node && _node->IsLive())
        if (Engine* e = Engine::Current()) {
            e->MarkChanged();
            e->Reconcile(*this);
        }
}

size_t Component::NextCastSlot() {
    // Shared by all types: the first eight to ask get 0 to 7 and a cache slot in As, later ones
    // fall back to dynamic_cast. Atomic, so two types asking from different threads cannot get the
    // same number.
    static std::atomic<size_t> next{0};
    return next++;
}

const TypeInfo& Component::StaticType() {
    static const TypeInfo info("Component", nullptr, nullptr, [](Component* c) -> void* { return c; });
    return info;
}

const TypeInfo& Component::Type() const { return StaticType(); }

RoutineHandle Component::StartRoutine(Routine routine, std::string name) {
    Engine* e = Engine::Current();
    // Tests the node directly rather than _running, which Reconcile sets only after Awake; a
    // routine started in Awake is therefore accepted.
    const bool canRun = e && !IsDestroyed() && _enabled && _node && _node->IsLive() && _node->ActiveInHierarchy();
    if (!canRun) {
        Log::Warning("Routine " + (name.empty() ? std::string("(unnamed)") : name) +
                     " not started: " + std::string(Type().Name()) + " on " + Name() + " is not active and enabled");
        return {};
    }
    return e->Routines().Start(*this, std::move(routine), std::move(name));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (Engine* e = Engine::Current()) e->Routines().Stop(handle);
}

void Component::StopRoutines() {
    if (Engine* e = Engine::Current(); e && !_routines.empty()) e->Routines().StopAll(*this);
}

void Component::StopRoutines(std::string_view name) {
    if (Engine* e = Engine::Current(); e && !_routines.empty()) e->Routines().StopNamed(*this, name);
}

bool Component::IsRunning(RoutineHandle handle) const {
    Engine* e = Engine::Current();
    return e && e->Routines().IsRunning(handle);
}

// The due time is fixed at the call: at clock 10 a delay of 2 is due at 12 in scaled time.
void Component::Invoke(std::string_view method, float delay) {
    if (Engine* e = Engine::Current(); e && !IsDestroyed())
        e->Timers().Add(*this, method, e->GetClock().now + delay, 0, false);
}

void Component::InvokeRepeating(std::string_view method, float firstDelay, float interval) {
    if (Engine* e = Engine::Current(); e && !IsDestroyed())
        e->Timers().Add(*this, method, e->GetClock().now + firstDelay, interval, interval > 0);
}

void Component::CancelInvoke() {
    if (Engine* e = Engine::Current(); e && _timerCount) e->Timers().Cancel(*this);
}

void Component::CancelInvoke(std::string_view method) {
    if (Engine* e = Engine::Current(); e && _timerCount) e->Timers().Cancel(*this, method);
}

bool Component::IsInvoking() const { return _timerCount > 0; }

bool Component::IsInvoking(std::string_view method) const {
    Engine* e = Engine::Current();
    return e && _timerCount && e->Timers().IsPending(*this, method);
}

bool Component::CallMethod(std::string_view method, const Argument& argument) {
    // Type is virtual, so the lookup starts in the table of the object's own class, not in
    // Component's.
    return Type().CallMethod(*this, method, argument);
}

bool Component::HasMethod(std::string_view method) const { return Type().FindMethod(method) != nullptr; }

void Component::SendMessage(std::string_view method, const Argument& argument) {
    if (_node) _node->SendMessage(method, argument);
}

namespace detail {

void LogArgumentMismatch(const Component& component, std::string_view method, const Argument& argument) {
    Log::Warning(std::string(component.Type().Name()) + "." + std::string(method) + " cannot take a " +
                 Argument::KindName(argument.GetKind()) + " argument");
}

void StartNamedRoutine(Component& component, Routine routine, std::string_view name) {
    component.StartRoutine(std::move(routine), std::string(name));
}

}  // namespace detail
}  // namespace velto

#pragma once
// Resumable routines: C++20 coroutines owned by the component that started them.
//
//   Routine Standings::FetchTeams() {
//       co_await WaitForSeconds{0.1f};
//       const std::string text = co_await request;   // a Future<std::string>
//       ...
//   }
//   StartRoutine(FetchTeams());
//
// A routine runs at once up to its first co_await, then is resumed in the routine phase of the frame.
// When its owner is disabled, deactivated (also through a parent) or destroyed, its frame is destroyed at the
// next suspension point: no more of its code runs. Awaitables: WaitForSeconds (scaled time),
// WaitForSecondsRealtime, NextFrame, WaitUntil, another Routine (runs as part of this one), Future<T>, and any
// type with Ready()/Suspend(RoutineWait)/Resume() (see RoutineAwaitable).

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace velto {

class Component;
class RoutineScheduler;

namespace detail {

struct WakeEntry {
    uint32_t index = 0;
    uint32_t generation = 0;
    uint64_t serial = 0;
};

struct WakeList {
    std::vector<WakeEntry> entries;
};

enum class WaitKind : uint8_t { None, Time, Realtime, Frame, Predicate, External };

// One started routine, as the scheduler tracks it.
struct RoutineTask {
    uint32_t index = 0;
    uint32_t generation = 1;
    bool active = false;
    bool running = false;    // its code is on the stack right now
    bool abandoned = false;  // destroy at the next suspension
    bool done = false;
    WaitKind wait = WaitKind::None;
    uint64_t order = 0;   // start sequence: routines are resumed in start order
    uint64_t serial = 0;  // bumped per wait so stale wake-ups are ignored
    double until = 0;
    const std::function<bool()>* predicate = nullptr;
    Component* owner = nullptr;
    std::string name;
    std::coroutine_handle<> root;  // owned
    std::coroutine_handle<> leaf;  // innermost suspended frame (a nested routine's, when one runs)
};

}  // namespace detail

// Identifies a started routine; stays safe to pass around after the routine ended.
struct RoutineHandle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0: no routine
    explicit operator bool() const { return generation != 0; }
};

// Resumes a suspended routine later (futures, platform requests). Harmless once the routine ended or the
// engine is gone. Main thread only.
class RoutineWaker {
public:
    RoutineWaker() = default;
    void Wake() const;

private:
    friend class RoutineWait;
    std::weak_ptr<detail::WakeList> _list;
    detail::WakeEntry _entry;
};

// Handed to an awaitable when its routine suspends: says what resumes it. Call exactly one of these.
class RoutineWait {
public:
    RoutineWait(RoutineScheduler& scheduler, detail::RoutineTask& task) : _scheduler(&scheduler), _task(&task) {}
    void Seconds(double seconds);          // scaled time; <= 0 means the next frame
    void RealtimeSeconds(double seconds);  // unscaled time
    void NextFrame();
    void Until(const std::function<bool()>* predicate);  // checked every frame; must outlive the wait
    RoutineWaker Waker();                                // resumed in the routine phase after Wake()

private:
    RoutineScheduler* _scheduler;
    detail::RoutineTask* _task;
};

template <class A>
concept RoutineAwaitable = requires(A a, RoutineWait w) {
    { a.Ready() } -> std::convertible_to<bool>;
    a.Suspend(w);
    a.Resume();
};

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    ~Routine() {
        if (_handle) _handle.destroy();
    }
    bool Valid() const { return static_cast<bool>(_handle); }

private:
    friend class RoutineScheduler;
    friend struct detail_ChildAwaiterAccess;
    explicit Routine(Handle handle) : _handle(handle) {}
    Handle Release() { return std::exchange(_handle, {}); }
    Handle _handle;
};

namespace detail {

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};

template <class A>
struct AwaitableAdapter {
    A awaitable;
    Routine::promise_type* promise;

    bool await_ready();
    void await_suspend(std::coroutine_handle<> h);
    decltype(auto) await_resume() { return awaitable.Resume(); }
};

struct ChildAwaiter {
    Routine& child;
    Routine::promise_type* parent;

    bool await_ready() const;
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> h);
    void await_resume() const {}
};

}  // namespace detail

struct Routine::promise_type {
    detail::RoutineTask* task = nullptr;
    RoutineScheduler* scheduler = nullptr;
    std::coroutine_handle<> continuation;  // the routine awaiting this one

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    detail::FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    template <RoutineAwaitable A>
    detail::AwaitableAdapter<std::remove_cvref_t<A>> await_transform(A&& awaitable) {
        return {std::forward<A>(awaitable), this};
    }
    detail::ChildAwaiter await_transform(Routine&& child) { return {child, this}; }
    detail::ChildAwaiter await_transform(Routine& child) { return {child, this}; }
};

struct detail_ChildAwaiterAccess {
    static Routine::Handle& HandleOf(Routine& r) { return r._handle; }
};

namespace detail {

inline std::coroutine_handle<> FinalAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        if (p.task && !p.task->abandoned) {
            p.task->leaf = p.continuation;
            return p.continuation;
        }
        return std::noop_coroutine();
    }
    if (p.task) p.task->done = true;
    return std::noop_coroutine();
}

template <class A>
bool AwaitableAdapter<A>::await_ready() {
    return !promise->task->abandoned && static_cast<bool>(awaitable.Ready());
}

template <class A>
void AwaitableAdapter<A>::await_suspend(std::coroutine_handle<> h) {
    RoutineTask* task = promise->task;
    task->leaf = h;
    if (!task->abandoned) awaitable.Suspend(RoutineWait(*promise->scheduler, *task));
}

inline bool ChildAwaiter::await_ready() const {
    const auto& handle = detail_ChildAwaiterAccess::HandleOf(child);
    return !parent->task->abandoned && (!handle || handle.done());  // empty or already finished
}

inline std::coroutine_handle<> ChildAwaiter::await_suspend(std::coroutine_handle<> h) {
    RoutineTask* task = parent->task;
    task->leaf = h;
    auto& handle = detail_ChildAwaiterAccess::HandleOf(child);
    if (task->abandoned || !handle || handle.done()) return std::noop_coroutine();
    auto& p = handle.promise();
    p.task = task;
    p.scheduler = parent->scheduler;
    p.continuation = h;
    task->leaf = handle;
    return handle;
}

}  // namespace detail

// ---- Awaitables -------------------------------------------------------------------------------------------

struct WaitForSeconds {
    float seconds = 0;
    bool Ready() const { return false; }
    void Suspend(RoutineWait w) const { w.Seconds(seconds); }
    void Resume() const {}
};

struct WaitForSecondsRealtime {
    float seconds = 0;
    bool Ready() const { return false; }
    void Suspend(RoutineWait w) const { w.RealtimeSeconds(seconds); }
    void Resume() const {}
};

struct NextFrame {
    bool Ready() const { return false; }
    void Suspend(RoutineWait w) const { w.NextFrame(); }
    void Resume() const {}
};

// Checked at once, then once per frame in the routine phase.
struct WaitUntil {
    std::function<bool()> predicate;
    bool Ready() const { return !predicate || predicate(); }
    void Suspend(RoutineWait w) const { w.Until(&predicate); }
    void Resume() const {}
};

}  // namespace velto

#pragma once
// A single result that arrives later, resolved on the main thread by whoever holds the matching Promise.
//
//   Promise<std::string> promise;           // the producer keeps this
//   Future<std::string> future = promise.GetFuture();
//   ... in a routine:  std::string text = co_await future;
//   ... or without one: future.Then([](const std::string& text) { ... });
//   ... later, on the main thread: promise.Resolve("answer");
//
// A routine awaiting an unresolved future costs nothing per frame; it resumes in the routine phase after
// Resolve, never inside Resolve. A routine that ended meanwhile is simply not resumed. Callbacks run inside
// Resolve (or at once when already resolved). The first Resolve wins; later ones are ignored.

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Routine.h"

namespace velto {

namespace detail {

template <class T>
using FutureValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
struct FutureCallbackOf {
    using Type = std::function<void(const T&)>;
};
template <>
struct FutureCallbackOf<void> {
    using Type = std::function<void()>;
};
template <class T>
using FutureCallback = typename FutureCallbackOf<T>::Type;

template <class T>
struct FutureState {
    std::optional<FutureValue<T>> value;
    std::vector<RoutineWaker> waiters;
    std::vector<FutureCallback<T>> callbacks;
};

}  // namespace detail

template <class T>
class Promise;

template <class T = void>
class Future {
public:
    Future() = default;  // never resolves

    bool IsReady() const { return _state && _state->value.has_value(); }

    template <class U = T>
    requires(!std::is_void_v<U>) const U& Value() const { return *_state->value; }

    void Then(detail::FutureCallback<T> callback) const {
        if (!_state || !callback) return;
        if (_state->value) {
            Call(callback);
            return;
        }
        _state->callbacks.push_back(std::move(callback));
    }

    // A copy that keeps `guard` alive as long as it or a copy of it lives (a producer's way to learn that
    // nobody holds the future any more).
    Future Guarded(std::shared_ptr<void> guard) const {
        Future copy = *this;
        copy._guard = std::move(guard);
        return copy;
    }

    // Awaitable protocol (see Routine.h).
    bool Ready() const { return IsReady(); }
    void Suspend(RoutineWait wait) const {
        if (_state) _state->waiters.push_back(wait.Waker());
    }
    T Resume() const {
        if constexpr (!std::is_void_v<T>) return *_state->value;
    }

private:
    friend class Promise<T>;
    explicit Future(std::shared_ptr<detail::FutureState<T>> state) : _state(std::move(state)) {}

    void Call(const detail::FutureCallback<T>& callback) const {
        if constexpr (std::is_void_v<T>)
            callback();
        else
            callback(*_state->value);
    }

    std::shared_ptr<detail::FutureState<T>> _state;
    std::shared_ptr<void> _guard;
};

template <class T = void>
class Promise {
public:
    Promise() : _state(std::make_shared<detail::FutureState<T>>()) {}

    Future<T> GetFuture() const { return Future<T>(_state); }
    bool IsResolved() const { return _state->value.has_value(); }
    // A Then callback waits for the value.
    bool HasCallbacks() const { return !_state->callbacks.empty(); }

    template <class U = T>
    requires(!std::is_void_v<U>) void Resolve(U value) const {
        if (_state->value) return;
        _state->value.emplace(std::move(value));
        Deliver();
    }

    template <class U = T>
    requires std::is_void_v<U>
    void Resolve() const {
        if (_state->value) return;
        _state->value.emplace();
        Deliver();
    }

private:
    void Deliver() const {
        auto state = _state;  // a callback may drop the last promise
        for (const RoutineWaker& waker : std::exchange(state->waiters, {})) waker.Wake();
        auto callbacks = std::exchange(state->callbacks, {});
        Future<T> future(state);
        for (const auto& callback : callbacks) future.Call(callback);
    }

    std::shared_ptr<detail::FutureState<T>> _state;
};

}  // namespace velto

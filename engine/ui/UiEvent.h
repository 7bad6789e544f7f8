#pragma once
// An event of a widget (a button's click, a field's end of editing, a scroll view's drag start): persistent
// listeners from the layout, each switchable off and on, then run-time listeners in the order they were added.
// Instantiate copies the persistent listeners only. With a value (UiEvent<std::string>), a persistent listener
// without its own argument gets the value.
//
// In scene files: "onClick": [{"target": "@Canvas/Pages:PageManager", "method": "GoToPage", "argument": 2}]
// (a single binding object is accepted too).

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/FieldTraits.h"
#include "engine/core/MethodBinding.h"

namespace velto {

template <class... Args>
class UiEvent {
    static_assert(sizeof...(Args) <= 1, "an interface event carries at most one value");

public:
    using Listener = std::function<void(const Args&...)>;
    using ListenerId = uint64_t;

    // ---- Run-time listeners
    ListenerId AddListener(Listener listener) {
        _listeners.push_back({++_nextId, std::move(listener)});
        return _nextId;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(_listeners, [id](const Entry& e) { return e.id == id; });
    }
    // Removes every run-time listener; the persistent ones stay.
    void RemoveAllListeners() { _listeners.clear(); }
    size_t ListenerCount() const { return _listeners.size(); }

    // ---- Persistent listeners (from the layout)
    size_t PersistentCount() const { return _persistent.size(); }
    void SetPersistentEnabled(size_t index, bool enabled) {
        if (index < _persistent.size()) _persistent[index].enabled = enabled;
    }
    bool PersistentEnabled(size_t index) const { return index < _persistent.size() && _persistent[index].enabled; }
    void AddPersistent(MethodBinding binding) { _persistent.push_back(std::move(binding)); }
    std::vector<MethodBinding>& Persistent() { return _persistent; }
    const std::vector<MethodBinding>& Persistent() const { return _persistent; }

    // Persistent listeners first, then run-time ones. Listeners added or removed meanwhile take effect on the
    // next call.
    void Invoke(const Args&... values) const {
        const std::vector<MethodBinding> persistent = _persistent;
        for (const MethodBinding& binding : persistent) {
            if (!binding.enabled) continue;
            if constexpr (sizeof...(Args) == 1) {
                if (binding.argument.IsNone() && (std::is_constructible_v<Argument, const Args&> && ...)) {
                    MethodBinding withValue = binding;
                    if constexpr ((std::is_constructible_v<Argument, const Args&> && ...))
                        withValue.argument = Argument(values...);
                    withValue.Invoke();
                    continue;
                }
            }
            binding.Invoke();
        }
        const std::vector<Entry> listeners = _listeners;
        for (const Entry& e : listeners)
            if (e.listener) e.listener(values...);
    }

private:
    struct Entry {
        ListenerId id;
        Listener listener;
    };

    std::vector<MethodBinding> _persistent;
    std::vector<Entry> _listeners;
    ListenerId _nextId = 0;
};

template <class... Args>
struct FieldTraits<UiEvent<Args...>> {
    static void Copy(const UiEvent<Args...>& from, UiEvent<Args...>& to, const ObjectRemap& remap) {
        FieldTraits<std::vector<MethodBinding>>::Copy(from.Persistent(), to.Persistent(), remap);
    }
    static bool Load(UiEvent<Args...>& to, const FieldSource& source) {
        if (source.ArraySize() || source.IsNull())
            return FieldTraits<std::vector<MethodBinding>>::Load(to.Persistent(), source);
        to.Persistent().clear();
        MethodBinding binding;
        if (!FieldTraits<MethodBinding>::Load(binding, source)) return false;
        to.AddPersistent(std::move(binding));
        return true;
    }
};

}  // namespace velto

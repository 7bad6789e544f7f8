#pragma once
// Weak handle to a Node or a Component: reads as empty once the target is destroyed.

#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace velto {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target && !static_cast<Object*>(target)->IsDestroyed()) _link = static_cast<Object*>(target)->Link();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        if (!_link || !_link->target) return nullptr;
        return static_cast<T*>(_link->target);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // Empty handle when the target is not a U.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    void Reset() { _link.reset(); }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(other.get());
    }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    std::shared_ptr<ObjectLink> _link;
};

}  // namespace velto

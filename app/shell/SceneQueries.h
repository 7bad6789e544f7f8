#pragma once
// Lookups in the running scene that several shell services share.

#include "engine/core/Core.h"

namespace velto {

// The first object of a kind in the current scene or among kept objects, inactive ones included; none
// when no engine runs.
template <class T>
T* FindInScene() {
    Engine* engine = Engine::Current();
    return engine ? engine->Scenes().FindObjectOfType<T>(true) : nullptr;
}

// FindInScene once, then the same object while it lives: a lookup walks the whole scene (a third of a
// millisecond in the Main scene), too much for every tap.
template <class T>
class SceneLookup {
public:
    T* Get() {
        if (_found && _owner) return _found;
        _found = FindInScene<T>();
        _owner = dynamic_cast<Component*>(_found);
        return _owner ? _found : nullptr;
    }

private:
    T* _found = nullptr;
    Ref<Component> _owner;
};

}  // namespace velto

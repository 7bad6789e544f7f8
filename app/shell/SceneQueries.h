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

}  // namespace velto

#pragma once
// The one object of a component type in the scene: with several, they are all removed (and logged); with none,
// a new object kept across scene loads is made. No class of the app uses it.

#include <string>
#include <vector>

#include "engine/core/Core.h"

namespace velto {

template <class T>
class Singleton {
public:
    static T* Instance() {
        Engine* engine = Engine::Current();
        if (!engine) return nullptr;
        std::vector<T*> found;
        SceneManager& scenes = engine->Scenes();
        for (Scene* scene : {&scenes.ActiveScene(), &scenes.KeptScene()})
            for (size_t i = 0; i < scene->RootCount(); ++i)
                for (T* t : scene->Root(i)->template GetComponentsInChildren<T>(true)) found.push_back(t);
        if (found.size() == 1) return found[0];
        if (found.size() > 1) {
            Log::Warning("You have more than one " + std::string(T::StaticType().Name()) +
                         " in the scene. You only need 1, it's a singleton!");
            for (T* t : found) Destroy(t);
            return nullptr;
        }
        Node* node = scenes.ActiveScene().CreateRoot(std::string(T::StaticType().Name()));
        DontDestroyOnLoad(node);
        return node->AddComponent<T>();
    }
};

}  // namespace velto

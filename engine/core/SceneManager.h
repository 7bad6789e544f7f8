#pragma once
// Loads scenes by name through a loader another layer provides (the scene-file loader builds the nodes).
// Loading as the single scene: the old scene's objects are destroyed (OnDisable + OnDestroy) except the ones
// kept across loads, then the new scene's roots are added, so every object is created (Awake) before any
// Start, which runs before the next Update.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Future.h"
#include "engine/core/Scene.h"

namespace velto {

class Node;

// Builds the detached roots of the named scene; false when the scene cannot be built (the loader logs why).
using SceneLoader = std::function<bool(const std::string& name, std::vector<std::unique_ptr<Node>>& roots)>;

class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    void SetLoader(SceneLoader loader) { _loader = std::move(loader); }

    // Replaces the active scene now; false (and the current scene stays) when the loader fails.
    bool LoadScene(const std::string& name);
    // Loads on a later frame (start of the next frame); the future says whether it worked.
    Future<bool> LoadSceneAsync(const std::string& name);

    Scene& ActiveScene() { return *_active; }
    Scene& KeptScene() { return *_kept; }  // objects kept across loads
    void DontDestroyOnLoad(Node* node);

    // First root of the active scene carrying a T.
    template <class T>
    T* FindRootWith() const {
        return _active->FindRootWith<T>();
    }
    // Objects with the tag across the active scene and the kept objects, in tree order.
    std::vector<Node*> FindNodesWithTag(std::string_view tag, bool includeInactive = false) const;
    // First component of type T across the active scene and the kept objects.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;

private:
    friend class Engine;
    void RunPendingLoads();  // called by the engine at the start of a frame
    void DestroyAll();

    struct PendingLoad {
        std::string name;
        Promise<bool> promise;
    };

    SceneLoader _loader;
    std::unique_ptr<Scene> _active;
    std::unique_ptr<Scene> _kept;
    std::vector<PendingLoad> _pending;
};

template <class T>
T* SceneManager::FindObjectOfType(bool includeInactive) const {
    for (const Scene* scene : {_active.get(), _kept.get()})
        for (size_t i = 0; i < scene->RootCount(); ++i)
            if (T* t = scene->Root(i)->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

}  // namespace velto

/*
 * Keeps two scenes: the active one, whose roots each load replaces, and the kept one, whose roots
 * loads leave alone. Both scene objects last as long as the manager; a load only swaps the
 * contents and name of the active one. Asynchronous loads queue up until RunPendingLoads, which
 * runs them through LoadScene and resolves their futures with its result.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace velto {

SceneManager::SceneManager()
    : _active(std::make_unique<Scene>("")), _kept(std::make_unique<Scene>("DontDestroyOnLoad")) {}

SceneManager::~SceneManager() = default;

bool SceneManager::LoadScene(const std::string& name) {
    if (!_loader) {
        Log::Error("No scene loader: cannot load scene " + name);
        return false;
    }
    std::vector<std::unique_ptr<Node>> roots;
    // The new roots are built before the old ones are touched, so a failed load leaves the scene
    // as it was.
    if (!_loader(name, roots)) {
        Log::Error("Scene " + name + " could not be loaded");
        return false;
    }
    // Gathered first because destroying a root can change the list being walked.
    std::vector<Ref<Node>> old;
    for (size_t i = 0; i < _active->RootCount(); ++i) old.emplace_back(_active->Root(i));
    for (const auto& root : old) Destroy(root.get());
    _active->_name = name;
    _active->AddRoots(std::move(roots));
    return true;
}

Future<bool> SceneManager::LoadSceneAsync(const std::string& name) {
    PendingLoad load{name, Promise<bool>()};
    Future<bool> future = load.promise.GetFuture();
    _pending.push_back(std::move(load));
    return future;
}

void SceneManager::RunPendingLoads() {
    if (_pending.empty()) return;
    // Moved out first, so a load requested while these run waits for the next call instead of
    // growing the list under the loop.
    auto pending = std::move(_pending);
    _pending.clear();
    for (auto& load : pending) load.promise.Resolve(LoadScene(load.name));
}

void SceneManager::DontDestroyOnLoad(Node* node) {
    if (!node || node->IsDestroyed()) return;
    // The whole tree moves, even when the call names a child.
    Node* root = node->Root();
    if (root->GetScene() == _kept.get()) return;
    if (root->GetScene() != _active.get()) {
        Log::Warning("DontDestroyOnLoad: " + root->Name() + " is not in the active scene");
        return;
    }
    auto owned = _active->TakeRoot(root);
    if (!owned) return;
    // Uses InsertRoot, not AddRoot, so the tree changes scene without being reconciled as a new
    // arrival.
    _kept->InsertRoot(std::move(owned));
    root->SetSceneRecursive(_kept.get());
}

std::vector<Node*> SceneManager::FindNodesWithTag(std::string_view tag, bool includeInactive) const {
    std::vector<Node*> found;
    for (const Scene* scene : {_active.get(), _kept.get()})
        for (size_t i = 0; i < scene->RootCount(); ++i)
            scene->Root(i)->Visit(
                [&](Node& n) {
                    if (n.CompareTag(tag)) found.push_back(&n);
                },
                includeInactive);
    return found;
}

void SceneManager::DestroyAll() {
    for (Scene* scene : {_active.get(), _kept.get()}) {
        std::vector<Ref<Node>> roots;
        for (size_t i = 0; i < scene->RootCount(); ++i) roots.emplace_back(scene->Root(i));
        for (const auto& root : roots) Destroy(root.get());
    }
}

}  // namespace velto

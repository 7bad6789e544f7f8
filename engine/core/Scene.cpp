/*
 * Moves node trees in and out of the list of roots a scene owns. Adding puts the root in the list
 * first, then updates scene, activity and transforms, and reconciles last, so code run by that
 * step finds the tree in place.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"

namespace velto {

Scene::~Scene() = default;

Node* Scene::AddRoot(std::unique_ptr<Node> root) {
    if (!root) return nullptr;
    // Kept because the unique_ptr is empty once InsertRoot has taken it.
    Node* r = root.get();
    InsertRoot(std::move(root));
    r->SetSceneRecursive(this);
    r->RefreshActivity();
    r->Transform().InvalidateSubtree();
    if (Engine* e = Engine::Current()) e->MarkChanged();
    r->ReconcileSubtree();
    return r;
}

Node* Scene::CreateRoot(std::string name) { return AddRoot(std::make_unique<Node>(std::move(name))); }

void Scene::AddRoots(std::vector<std::unique_ptr<Node>> roots) {
    std::vector<Node*> added;
    for (auto& root : roots) {
        if (!root) continue;
        added.push_back(root.get());
        InsertRoot(std::move(root));
        added.back()->SetSceneRecursive(this);
        added.back()->RefreshActivity();
        added.back()->Transform().InvalidateSubtree();
    }
    if (Engine* e = Engine::Current()) e->MarkChanged();
    for (Node* r : added)
        if (r->IsLive()) r->ReconcileSubtree();
}

std::unique_ptr<Node> Scene::TakeRoot(Node* root) {
    for (auto it = _roots.begin(); it != _roots.end(); ++it)
        if (it->get() == root) {
            auto owned = std::move(*it);
            // The order of the other roots is kept, and the caller now owns the node.
            _roots.erase(it);
            return owned;
        }
    return nullptr;
}

void Scene::InsertRoot(std::unique_ptr<Node> root) {
    root->_parent = nullptr;
    _roots.push_back(std::move(root));
}

}  // namespace velto

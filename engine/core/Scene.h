#pragma once
// A scene: an ordered set of root nodes it owns.

#include <memory>
#include <string>
#include <vector>

namespace velto {

class Node;

class Scene {
public:
    explicit Scene(std::string name = {}) : _name(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    size_t RootCount() const { return _roots.size(); }
    Node* Root(size_t index) const { return index < _roots.size() ? _roots[index].get() : nullptr; }

    // Adds a root and raises its events (Awake, OnEnable) when the scene is live.
    Node* AddRoot(std::unique_ptr<Node> root);
    Node* CreateRoot(std::string name);
    // Adds several roots first and raises their events afterwards, so every Awake sees the whole set.
    void AddRoots(std::vector<std::unique_ptr<Node>> roots);

    // First root carrying a T (the canvas).
    template <class T>
    T* FindRootWith() const;

private:
    friend class Node;
    friend class SceneManager;
    friend class Engine;
    friend void Destroy(Node* node);

    std::unique_ptr<Node> TakeRoot(Node* root);
    void InsertRoot(std::unique_ptr<Node> root);

    std::string _name;
    std::vector<std::unique_ptr<Node>> _roots;
};

}  // namespace velto

#include "engine/core/Node.h"

namespace velto {

template <class T>
T* Scene::FindRootWith() const {
    for (const auto& root : _roots)
        if (T* t = root->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace velto

#pragma once
// An object of the tree: name, tag, active flag, parent, ordered children, one RectTransform and components.
// A node owns its children and components. A node built on its own (std::make_unique<Node>) is detached: no
// events run until it is added under a live node or as a scene root. Remove live nodes only with Destroy.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"

namespace velto {

class Scene;
class TypeInfo;

class Node final : public Object {
public:
    explicit Node(std::string name = {});
    ~Node() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name);
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    bool ActiveSelf() const { return _activeSelf; }
    // This node and every ancestor are active (and it is not destroyed).
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    // Raises OnEnable / OnDisable down the subtree, in tree order, before returning.
    void SetActive(bool active);
    // In a scene (not a detached template or a destroyed object).
    bool IsLive() const { return _scene != nullptr; }
    Scene* GetScene() const { return _scene; }

    RectTransform& Transform() { return _transform; }
    const RectTransform& Transform() const { return _transform; }

    // Bookkeeping of the toolkit's layout rebuilds: the layout sizes of this object (or of one below it) may be
    // stale, and the size it had when layout last reached it. A new object starts stale.
    struct LayoutState {
        bool dirty = true;
        float width = -1, height = -1;
    };
    LayoutState& Layout() { return _layout; }
    const LayoutState& Layout() const { return _layout; }

    // ---- Hierarchy
    Node* Parent() const { return _parent; }
    Node* Root();
    size_t ChildCount() const { return _children.size(); }
    Node* Child(size_t index) const { return index < _children.size() ? _children[index].get() : nullptr; }
    // Child by path of names, "TextsPanel/TitleText"; inactive children count; null when missing.
    Node* Find(std::string_view path) const;
    bool IsChildOf(const Node* ancestor) const;  // true for itself too
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }

    Node* AddChild(std::unique_ptr<Node> child);  // appends; raises events when this node is live
    Node* CreateChild(std::string name) { return AddChild(std::make_unique<Node>(std::move(name))); }
    // Moves this node to the end of newParent's children (null: a root of its scene), keeping its local
    // rectangle values. Refused (logged) when newParent is inside this subtree.
    void SetParent(Node* newParent);

    // ---- Components
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* AddComponent(std::unique_ptr<Component> component);
    Component* AddComponent(const TypeInfo& type);  // null (logged) when the type cannot be created
    size_t ComponentCount() const { return _components.size(); }
    Component* ComponentAt(size_t index) const {
        return index < _components.size() ? _components[index].get() : nullptr;
    }

    // By type, honouring base classes; pre-order, self first.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    Component* GetComponent(const TypeInfo& type) const;

    // Calls the method on every component that has it; when none has it, logs one line.
    void SendMessage(std::string_view method, const Argument& argument = {});

    // Pre-order walk over this subtree.
    template <class F>
    void Visit(F&& fn, bool includeInactive = true);

private:
    friend class Scene;
    friend class SceneManager;
    friend class Engine;
    friend class Component;
    friend class RectTransform;
    friend void Destroy(Node* node);
    friend void Destroy(Component* component);
    friend std::unique_ptr<Node> CloneDetached(const Node* source);

    void SetSceneRecursive(Scene* scene);
    void RefreshActivity();  // recomputes _activeInHierarchy down the subtree (no events)
    void CollectComponents(std::vector<Component*>& out);
    void ReconcileSubtree();  // raises the events the new activity calls for
    void NotifyHierarchyChanged();
    void NotifyRectChanged();
    std::unique_ptr<Node> TakeChild(Node* child);

    std::string _name;
    std::string _tag;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    Node* _parent = nullptr;
    Scene* _scene = nullptr;
    std::vector<std::unique_ptr<Node>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    RectTransform _transform;
    LayoutState _layout;
};

// Detaches at once (the parent no longer lists it, it is inactive from then on, OnDisable and OnDestroy are
// raised, handles read as empty) and frees the memory at the end of the frame.
void Destroy(Node* node);
// Same after `delay` seconds of scaled time.
void Destroy(Node* node, float delay);
void Destroy(Component* component);

// Deep copy of a subtree with every component field; references into the copied subtree point at the copy,
// others are kept. Appended under parent (null: a root of the active scene). Returns the copy.
Node* Instantiate(const Node* source, Node* parent = nullptr);
// Copies the component's node and returns the copy of the component.
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T* source, Node* parent = nullptr);
// A detached deep copy: no events until it is added to a live node.
std::unique_ptr<Node> CloneDetached(const Node* source);

// Keeps the node's root object across single-scene loads.
void DontDestroyOnLoad(Node* node);

// ---- Template definitions ---------------------------------------------------------------------------------

template <class T>
T* Node::GetComponent() const {
    for (const auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* Node::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : _children)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    const_cast<Node*>(this)->Visit(
        [&](Node& n) {
            for (const auto& c : n._components)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        },
        includeInactive);
    return out;
}

template <class T>
T* Node::GetComponentInParent() const {
    for (const Node* n = this; n; n = n->_parent)
        if (T* t = n->GetComponent<T>()) return t;
    return nullptr;
}

template <class F>
void Node::Visit(F&& fn, bool includeInactive) {
    if (!includeInactive && !_activeInHierarchy) return;
    fn(*this);
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->Visit(fn, includeInactive);
}

template <class T>
T* Component::GetComponent() const {
    return _node ? _node->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _node ? _node->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return _node ? _node->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInParent() const {
    return _node ? _node->GetComponentInParent<T>() : nullptr;
}

namespace detail {
Component* MatchingComponent(const Node* source, const Component* component, Node* copy);
}

template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T* source, Node* parent) {
    if (!source || !source->GetNode()) return nullptr;
    Node* copy = Instantiate(source->GetNode(), parent);
    return static_cast<T*>(detail::MatchingComponent(source->GetNode(), source, copy));
}

}  // namespace velto

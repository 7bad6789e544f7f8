/*
 * Keeps the node tree consistent and raises component events when its shape, activity or lifetime
 * changes. A change first settles ownership, then the scene pointers and the cached activity
 * flags, and only then tells components and the engine, so handlers see the finished state.
 * Handlers may change the tree themselves, which is why event code works from indexes or from
 * lists collected beforehand. Destruction follows the same path and ends by handing the memory to
 * the engine.
 */
#include "engine/core/Node.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeInfo.h"

namespace velto {

Node::Node(std::string name) : _name(std::move(name)), _transform(*this) {}

Node::~Node() = default;

void Node::SetName(std::string name) {
    // Setting the same name again does not mark the engine as changed.
    if (_name == name) return;
    _name = std::move(name);
    if (IsLive()) Engine::MarkChangedIfRunning();
}

void Node::SetActive(bool active) {
    if (_activeSelf == active || IsDestroyed()) return;
    _activeSelf = active;
    // Under an inactive parent the effective flag stays false whichever way _activeSelf goes.
    // Comparing it before and after skips the component events in that case, though the engine
    // still hears of the change.
    const bool before = _activeInHierarchy;
    RefreshActivity();
    if (!IsLive()) return;
    if (Engine* e = Engine::Current()) {
        e->MarkChanged();
        e->NotifyHierarchyChanged(*this);
    }
    if (before != _activeInHierarchy) ReconcileSubtree();
}

Node* Node::Root() {
    Node* n = this;
    while (n->_parent) n = n->_parent;
    return n;
}

// Each part is matched against direct children only, and the first child with that name wins
// without backtracking: with two children "A", "A/B" looks only in the first. An empty path
// returns this node.
Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (const auto& child : current->_children)
            if (child->_name == part) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
        // Must leave the loop here: npos + 1 wraps to 0, so nothing would be removed and the same
        // name would be searched again one level down.
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(current);
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->_parent)
        if (n == ancestor) return true;
    return false;
}

// A detached root has no list that contains it; the search through its own children finds nothing
// and gives 0.
size_t Node::SiblingIndex() const {
    const auto& list = _parent ? _parent->_children : (_scene ? _scene->_roots : _children);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

// The index is the final position, clamped to the last one. Moving A to 2 in A B C D first leaves
// B C D and then gives B C A D. Only a live parent is notified; reordering scene roots raises
// nothing here.
void Node::SetSiblingIndex(size_t index) {
    auto* list = _parent ? &_parent->_children : (_scene ? &_scene->_roots : nullptr);
    if (!list || list->empty()) return;
    const size_t from = SiblingIndex();
    index = std::min(index, list->size() - 1);
    if (from == index) return;
    // Ownership is moved out before the erase, which would otherwise delete this node.
    auto self = std::move((*list)[from]);
    list->erase(list->begin() + static_cast<std::ptrdiff_t>(from));
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
    if (_parent && _parent->IsLive()) _parent->NotifyHierarchyChanged();
}

void Node::SetAsLastSibling() {
    auto* list = _parent ? &_parent->_children : (_scene ? &_scene->_roots : nullptr);
    if (list && !list->empty()) SetSiblingIndex(list->size() - 1);
}

// Scene and activity are set down the whole subtree before any handler runs. Under a detached node
// no events are raised; they follow when the top of that tree is added to a live node.
Node* Node::AddChild(std::unique_ptr<Node> child) {
    if (!child) return nullptr;
    Node* c = child.get();
    c->_parent = this;
    _children.push_back(std::move(child));
    c->SetSceneRecursive(_scene);
    c->RefreshActivity();
    c->_transform.InvalidateSubtree();
    if (IsLive()) {
        NotifyHierarchyChanged();
        for (size_t i = 0; i < c->_components.size(); ++i) c->_components[i]->OnParentChanged();
        c->ReconcileSubtree();
    }
    return c;
}

// Passes ownership to the caller but leaves the child's _parent and _scene as they were, so the
// caller has to update them.
std::unique_ptr<Node> Node::TakeChild(Node* child) {
    for (auto it = _children.begin(); it != _children.end(); ++it)
        if (it->get() == child) {
            auto owned = std::move(*it);
            _children.erase(it);
            return owned;
        }
    return nullptr;
}

void Node::SetParent(Node* newParent) {
    if (IsDestroyed() || newParent == _parent) return;
    // Prevents a cycle. IsChildOf is also true for the node itself, so making a node its own
    // parent is refused here too.
    if (newParent && newParent->IsChildOf(this)) {
        Log::Warning("Cannot move " + _name + " under its own child " + newParent->_name);
        return;
    }
    if (newParent && newParent->IsDestroyed()) return;
    Node* oldParent = _parent;
    std::unique_ptr<Node> self;
    if (oldParent)
        self = oldParent->TakeChild(this);
    else if (_scene)
        self = _scene->TakeRoot(this);
    // A detached root is owned by a pointer held elsewhere, which cannot be taken over from here.
    if (!self) {
        Log::Warning("Cannot move " + _name + ": it is a detached root (add it with AddChild)");
        return;
    }
    const bool wasLive = IsLive();
    const bool wasActive = _activeInHierarchy;
    if (newParent) {
        _parent = newParent;
        newParent->_children.push_back(std::move(self));
        SetSceneRecursive(newParent->_scene);
    } else {
        _parent = nullptr;
        // _scene still names the scene the node came from, so it becomes a root there; only a node
        // from a detached tree falls back to the active scene.
        Scene* scene = _scene;
        if (!scene) {
            Engine* e = Engine::Current();
            scene = e ? &e->ActiveScene() : nullptr;
        }
        if (!scene) return;  // cannot happen for a node that had an owner in a live tree
        scene->InsertRoot(std::move(self));
        SetSceneRecursive(scene);
    }
    RefreshActivity();
    _transform.InvalidateSubtree();
    if (oldParent && oldParent->IsLive()) oldParent->NotifyHierarchyChanged();
    if (IsLive()) {
        if (newParent) newParent->NotifyHierarchyChanged();
        for (size_t i = 0; i < _components.size(); ++i) _components[i]->OnParentChanged();
    }
    // A move between two active parents in live trees changes neither value, so the components get
    // OnParentChanged but no reconcile.
    if (wasLive != IsLive() || wasActive != _activeInHierarchy) ReconcileSubtree();
}

// _node is set before Reconcile so that handlers can reach their node. On a detached node the
// component is only stored.
Component* Node::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    Component* c = component.get();
    c->_node = this;
    _components.push_back(std::move(component));
    if (IsLive())
        if (Engine* e = Engine::Current()) {
            e->MarkChanged();
            e->Reconcile(*c);
        }
    return c;
}

Component* Node::AddComponent(const TypeInfo& type) {
    auto component = type.Create();
    if (!component) {
        Log::Error("Cannot create a component of type " + std::string(type.Name()));
        return nullptr;
    }
    return AddComponent(std::move(component));
}

Component* Node::GetComponent(const TypeInfo& type) const {
    for (const auto& c : _components)
        if (c->Type().IsA(type)) return c.get();
    return nullptr;
}

void Node::SendMessage(std::string_view method, const Argument& argument) {
    // Receivers are gathered first because a called method may add or remove components, which
    // would invalidate a loop over _components. One destroyed by an earlier receiver is skipped
    // below.
    std::vector<Component*> receivers;
    for (const auto& c : _components)
        if (c->Type().FindMethod(method)) receivers.push_back(c.get());
    if (receivers.empty()) {
        Log::Warning(_name + " has no method " + std::string(method));
        return;
    }
    for (Component* c : receivers)
        if (!c->IsDestroyed()) c->Type().CallMethod(*c, method, argument);
}

// A destroyed node takes null and passes it on, so nothing beneath it can become live.
void Node::SetSceneRecursive(Scene* scene) {
    if (IsDestroyed()) scene = nullptr;
    _scene = scene;
    for (auto& child : _children) child->SetSceneRecursive(scene);
}

// Reads the parent's cached flag rather than walking up, so the parent must be up to date first;
// the recursion runs from the top down for the same reason.
void Node::RefreshActivity() {
    const bool value = _activeSelf && !IsDestroyed() && (_parent ? _parent->_activeInHierarchy : true);
    _activeInHierarchy = value;
    for (auto& child : _children) child->RefreshActivity();
}

void Node::CollectComponents(std::vector<Component*>& out) {
    for (auto& c : _components) out.push_back(c.get());
    for (auto& child : _children) child->CollectComponents(out);
}

void Node::ReconcileSubtree() {
    Engine* e = Engine::Current();
    if (!e) return;
    // The list is complete before the first Reconcile, so handlers that add or move nodes do not
    // disturb the walk.
    std::vector<Component*> components;
    CollectComponents(components);
    for (Component* c : components) e->Reconcile(*c);
}

void Node::NotifyHierarchyChanged() {
    // The size is read again on each pass, so a handler may add a component without breaking the
    // loop; the new one is then visited as well.
    for (size_t i = 0; i < _components.size(); ++i) _components[i]->OnChildrenChanged();
    if (Engine* e = Engine::Current()) {
        e->MarkChanged();
        e->NotifyHierarchyChanged(*this);
    }
}

void Node::NotifyRectChanged() {
    if (!IsLive()) return;
    for (size_t i = 0; i < _components.size(); ++i) _components[i]->OnRectTransformChanged();
    if (Engine* e = Engine::Current()) {
        e->MarkChanged();
        e->NotifyRectChanged(*this);
    }
}

// ---- Destroy ----------------------------------------------------------------------------------------------

namespace {

// Only collects the nodes, parents before children; the caller does the marking.
void MarkSubtree(Node& node, std::vector<Node*>& nodes) {
    nodes.push_back(&node);
    for (size_t i = 0; i < node.ChildCount(); ++i) MarkSubtree(*node.Child(i), nodes);
}

}  // namespace

// Unlinks the subtree, then marks it, raises events, and finally clears the links. _scene and
// _parent of the node are reset only after the last OnDestroy, so handlers can still read them.
void Engine::DestroyNode(Node* node) {
    if (!node || node->IsDestroyed()) return;
    Engine* e = Engine::Current();
    Node* parent = node->_parent;
    std::unique_ptr<Node> owned;
    if (parent)
        owned = parent->TakeChild(node);
    else if (node->_scene)
        owned = node->_scene->TakeRoot(node);
    const bool wasLive = node->IsLive();

    std::vector<Node*> nodes;
    MarkSubtree(*node, nodes);
    // Every node is marked before RefreshActivity, which treats destroyed nodes as inactive. The
    // Reconcile calls below therefore find the whole subtree inactive.
    for (Node* n : nodes) n->MarkDestroyed();
    node->RefreshActivity();
    node->_transform.InvalidateSubtree();

    std::vector<Component*> components;
    node->CollectComponents(components);
    for (Component* c : components) c->MarkDestroyed();
    if (e && wasLive)
        for (Component* c : components) e->Reconcile(*c);
    // A component that never awoke gets no OnDestroy.
    for (Component* c : components)
        if (c->_awoken) c->OnDestroy();
    for (Component* c : components) {
        if (e) e->Forget(*c);
        c->ReleaseLink();
    }
    for (Node* n : nodes) {
        n->ReleaseLink();
        n->_scene = nullptr;
    }
    node->_parent = nullptr;
    if (parent && parent->IsLive()) parent->NotifyHierarchyChanged();
    if (e) {
        e->MarkChanged();
        // Handlers of these objects may still be on the call stack, so the memory goes to the
        // engine instead of being freed here. owned is empty for a detached root, which its holder
        // keeps.
        if (owned) e->Bury(std::move(owned));
    }
    // Without an engine the owner frees it at once (detached trees only).
}

void Destroy(Node* node) { Engine::DestroyNode(node); }

void Destroy(Component* component) { Engine::DestroyComponent(component); }

void Destroy(Node* node, float delay) {
    if (!node || node->IsDestroyed()) return;
    Engine* e = Engine::Current();
    // Without an engine there is no clock to wait on, so the node goes at once, as it does for a
    // zero or negative delay.
    if (!e || delay <= 0) {
        Destroy(node);
        return;
    }
    // Stores the due time: at now = 10 a delay of 0.5 gives 10.5. The Ref allows for the node
    // being destroyed earlier by other means.
    e->_delayedDestroys.push_back({Ref<Node>(node), e->_clock.now + delay});
}

// The component leaves the node's list before its events run, so GetComponent no longer finds it,
// while its _node is still set for use in OnDestroy.
void Engine::DestroyComponent(Component* component) {
    if (!component || component->IsDestroyed()) return;
    Engine* e = Engine::Current();
    Node* node = component->_node;
    std::unique_ptr<Component> owned;
    if (node)
        for (auto it = node->_components.begin(); it != node->_components.end(); ++it)
            if (it->get() == component) {
                owned = std::move(*it);
                node->_components.erase(it);
                break;
            }
    component->MarkDestroyed();
    if (e && node && node->IsLive()) e->Reconcile(*component);
    if (component->_awoken) component->OnDestroy();
    if (e) e->Forget(*component);
    component->ReleaseLink();
    if (e) {
        e->MarkChanged();
        if (owned) e->Bury(std::move(owned));
    }
}

// Does nothing, and logs nothing, for a null or destroyed node or without a running engine.
void DontDestroyOnLoad(Node* node) {
    if (!node || node->IsDestroyed()) return;
    Engine* e = Engine::Current();
    if (!e) return;
    e->Scenes().DontDestroyOnLoad(node);
}

}  // namespace velto

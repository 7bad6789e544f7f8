#pragma once
// Base of everything a weak handle can point at (nodes and components).

#include <memory>

namespace velto {

class Object;

// Shared by every Ref to one object; the object clears it when it is destroyed.
struct ObjectLink {
    Object* target = nullptr;
};

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // True from Destroy on (the memory may live until the end of the frame).
    bool IsDestroyed() const { return _destroyed; }

    // The link weak handles share; created on first use so unreferenced objects pay nothing.
    const std::shared_ptr<ObjectLink>& Link();

protected:
    friend class Engine;
    // Marks the object destroyed; handles stay until ReleaseLink (after its OnDestroy).
    void MarkDestroyed() { _destroyed = true; }
    // Empties every handle to the object.
    void ReleaseLink();

private:
    std::shared_ptr<ObjectLink> _link;
    bool _destroyed = false;
};

}  // namespace velto

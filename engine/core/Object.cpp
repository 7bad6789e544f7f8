/*
 * Weak handles share one link per object, emptied on release or destruction, and created empty
 * once the object is marked destroyed.
 */
#include "engine/core/Object.h"

namespace velto {

Object::~Object() {
    if (_link) _link->target = nullptr;
}

const std::shared_ptr<ObjectLink>& Object::Link() {
    if (!_link) {
        _link = std::make_shared<ObjectLink>();
        _link->target = _destroyed ? nullptr : this;
    }
    return _link;
}

void Object::ReleaseLink() {
    if (_link) _link->target = nullptr;
}

}  // namespace velto

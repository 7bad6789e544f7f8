#pragma once
// A rectangle turned with its node: a floor, a wall, a crate. A size of (0, 0) takes the node's rectangle; a
// zero on one axis takes the rectangle's size on that axis.

#include "engine/core/Collider2D.h"

namespace velto {

class BoxCollider2D final : public Collider2D {
public:
    Vector2 Size() const { return _size; }
    void SetSize(Vector2 size);
    // The size in use (layout units).
    Vector2 EffectiveSize() const;

protected:
    b2Fixture* CreateShape(b2Body& body, const b2FixtureDef& def, Vector2 centre) override;

private:
    Vector2 _size;

    VELTO_COMPONENT(BoxCollider2D, Collider2D, FIELDS(_size));
};

}  // namespace velto

/*
 * Builds a Box2D polygon from the size set or the node's rectangle. SetSize only marks the shape
 * as changed; the base class calls CreateShape when it rebuilds.
 */
#include "engine/core/BoxCollider2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/PhysicsUnits.h"

namespace velto {

void BoxCollider2D::SetSize(Vector2 size) {
    _size = size;
    ShapeChanged();
}

Vector2 BoxCollider2D::EffectiveSize() const {
    const Rect rect = NodeRect();
    // Each axis is chosen alone: a size of (0, 20) on a 300 x 50 rectangle gives (300, 20).
    return {_size.x > 0 ? _size.x : rect.width, _size.y > 0 ? _size.y : rect.height};
}

b2Fixture* BoxCollider2D::CreateShape(b2Body& body, const b2FixtureDef& def, Vector2 centre) {
    const Vector2 size = EffectiveSize();
    // Box2D needs some size; a collapsed rectangle still gets a speck.
    const float halfWidth = std::max(physics::ToMetres(size.x) / 2, b2_linearSlop);
    const float halfHeight = std::max(physics::ToMetres(size.y) / 2, b2_linearSlop);
    b2PolygonShape box;
    box.SetAsBox(halfWidth, halfHeight, {centre.x, centre.y}, 0);
    b2FixtureDef withShape = def;
    withShape.shape = &box;
    return body.CreateFixture(&withShape);
}

}  // namespace velto

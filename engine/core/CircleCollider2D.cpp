/*
 * Builds a Box2D circle from the set radius or the node's rectangle; SetRadius only marks the
 * shape for the base class to rebuild.
 */
#include "engine/core/CircleCollider2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/PhysicsUnits.h"

namespace velto {

void CircleCollider2D::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

float CircleCollider2D::EffectiveRadius() const {
    if (_radius > 0) return _radius;
    const Rect rect = NodeRect();
    // An 80 x 50 rectangle gives 25, the largest circle that fits.
    return std::min(rect.width, rect.height) / 2;
}

b2Fixture* CircleCollider2D::CreateShape(b2Body& body, const b2FixtureDef& def, Vector2 centre) {
    b2CircleShape circle;
    // Box2D needs some size; a collapsed rectangle still gets a speck.
    circle.m_radius = std::max(physics::ToMetres(EffectiveRadius()), b2_linearSlop);
    circle.m_p.Set(centre.x, centre.y);
    b2FixtureDef withShape = def;
    // Box2D clones the shape, so a local is enough here.
    withShape.shape = &circle;
    return body.CreateFixture(&withShape);
}

}  // namespace velto

#pragma once
// A circle: a ball. A radius of 0 takes half the smaller side of the node's rectangle.

#include "engine/core/Collider2D.h"

namespace velto {

class CircleCollider2D final : public Collider2D {
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    // The radius in use (layout units).
    float EffectiveRadius() const;

protected:
    b2Fixture* CreateShape(b2Body& body, const b2FixtureDef& def, Vector2 centre) override;

private:
    float _radius = 0;

    VELTO_COMPONENT(CircleCollider2D, Collider2D, FIELDS(_radius));
};

}  // namespace velto

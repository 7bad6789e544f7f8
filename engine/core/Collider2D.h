#pragma once
// Base of the 2D collider shapes. A collider gives its node's Rigidbody2D a shape; on a node without one it is
// a fixed obstacle (a floor, a wall) that follows its node. Sizes are layout units of the node (its scale is not
// applied); a size of zero takes the node's rectangle, so a stretched floor follows the screen's width. The
// shape is centred on the rectangle's centre plus the offset.

#include "engine/core/Math.h"
#include "engine/core/PhysicsWorld2D.h"
#include "engine/core/Reflection.h"

class b2Body;
class b2Fixture;
struct b2FixtureDef;

namespace velto {

class Rigidbody2D;

class Collider2D : public Component {
public:
    ~Collider2D() override;

    Vector2 Offset() const { return _offset; }
    void SetOffset(Vector2 offset);
    // Coulomb friction, usually 0..1.
    float Friction() const { return _friction; }
    void SetFriction(float friction);
    // 0: no bounce, 1: as high as it fell.
    float Bounciness() const { return _bounciness; }
    void SetBounciness(float bounciness);
    // Kilograms per square metre; gives the body its mass when the body's mass is 0.
    float Density() const { return _density; }
    void SetDensity(float density);

    // The body this shape belongs to, when it is not a lone obstacle.
    Rigidbody2D* AttachedRigidbody() const { return _rigidbody; }
    bool HasShape() const { return _fixture != nullptr; }

protected:
    // Adds the shape to the body; `centre` is where it sits on the body, in metres.
    virtual b2Fixture* CreateShape(b2Body& body, const b2FixtureDef& def, Vector2 centre) = 0;
    // The shape changed: made again at the next fixed step.
    void ShapeChanged() { _shapeDirty = true; }
    Rect NodeRect() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    Vector2 _offset;
    float _friction = 0.4f;
    float _bounciness = 0;
    float _density = 1;

private:
    friend class PhysicsWorld2D;
    friend class Rigidbody2D;

    // Puts the shape on the node's Rigidbody2D, or on a static body of its own when there is none.
    void Attach();
    void Detach();
    void RemoveShape();
    void BuildShape();
    // The Rigidbody2D's body is going: its shapes went with it.
    void BodyGone();
    // Before each step: a shape made from the rectangle follows it.
    void Refresh();

    PhysicsWorld2D* _world = nullptr;
    Rigidbody2D* _rigidbody = nullptr;
    PhysicsWorld2D::Link _ownLink;  // the lone obstacle's static body
    b2Fixture* _fixture = nullptr;
    Rect _builtRect;
    bool _shapeDirty = false;

    VELTO_COMPONENT(Collider2D, Component, FIELDS(_offset, _friction, _bounciness, _density));
};

}  // namespace velto

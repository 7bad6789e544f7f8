#pragma once
// A 2D physics body on its node: the node's colliders give it a shape, gravity and forces move it, and after
// each fixed step the node's anchored position and z rotation follow it (PhysicsWorld2D.h tells how).
//
// Units (PhysicsUnits.h): positions and velocities in layout units, angles in degrees (anticlockwise), mass in
// kg, forces in newtons, torques in newton-metres. Deactivating the node takes the body out of the simulation
// (it keeps its velocity); destroying the component destroys the body. Values set before the body exists (the
// node was never active) are kept and given to it when it is made.

#include "engine/core/FieldTraits.h"
#include "engine/core/Math.h"
#include "engine/core/PhysicsWorld2D.h"
#include "engine/core/Reflection.h"

namespace velto {

VELTO_ENUM(RigidbodyType2D, Dynamic, Kinematic, Static)
VELTO_ENUM(ForceMode2D, Force, Impulse)

class Rigidbody2D final : public Component {
public:
    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    RigidbodyType2D BodyType() const { return _bodyType; }
    void SetBodyType(RigidbodyType2D type);

    // Layout units per second.
    Vector2 Velocity() const;
    void SetVelocity(Vector2 unitsPerSecond);
    // Degrees per second, anticlockwise.
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    float GravityScale() const { return _gravityScale; }
    void SetGravityScale(float scale);
    // Kilograms; 0 or less: from the colliders' areas and densities.
    float Mass() const;
    void SetMass(float kilograms);
    float LinearDamping() const { return _linearDamping; }
    void SetLinearDamping(float perSecond);
    float AngularDamping() const { return _angularDamping; }
    void SetAngularDamping(float perSecond);
    bool FixedRotation() const { return _fixedRotation; }
    void SetFixedRotation(bool fixed);

    // Newtons at the centre of mass (an impulse: newton-seconds); dynamic bodies only, for the next step.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    // Newton-metres, anticlockwise (an impulse: newton-metre-seconds); dynamic bodies only, for the next step.
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    // The pivot's place in layout space and the turn there.
    Vector2 Position() const;
    float Rotation() const;
    // Jumps there at once, node and body, keeping the velocity.
    void SetPosition(Vector2 position);
    void SetRotation(float degrees);
    // Kinematic bodies travel there during the next step, pushing what they meet; others jump.
    void MovePosition(Vector2 position);

    // Box2D rests bodies that stopped moving; a resting body costs nothing and moves no node.
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();
    // In the simulation now: active, enabled, and joined after its first layout.
    bool IsSimulated() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld2D;
    friend class Collider2D;

    b2Body* EnsureBody();
    b2Body* Body() const { return _link.body; }
    // Mass from the colliders, then scaled to the set mass.
    void ApplyMass();
    void ApplySettings();
    void ReleaseBody();

    RigidbodyType2D _bodyType = RigidbodyType2D::Dynamic;
    float _mass = 1;
    float _gravityScale = 1;
    float _linearDamping = 0;
    float _angularDamping = 0.05f;
    bool _fixedRotation = false;
    // Until the body exists.
    Vector2 _velocity;
    float _angularVelocity = 0;

    PhysicsWorld2D::Link _link;
    Vector2 _moveTarget;        // layout units
    Vector2 _velocityBeforeMove;  // metres per second

    VELTO_COMPONENT(Rigidbody2D, Component,
                    FIELDS(_bodyType, _mass, _gravityScale, _linearDamping, _angularDamping, _fixedRotation),
                    METHODS(SetGravityScale, WakeUp, Sleep));
};

}  // namespace velto

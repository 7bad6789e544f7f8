/*
 * Mirrors a component's physics settings into a Box2D body that may not exist yet. Setters for
 * settings and velocity store the value and pass it to the body if there is one; EnsureBody hands
 * the stored values over when it makes the body, and ReleaseBody saves the velocities before
 * destroying it. Disabling only takes the body out of the simulation. Callers see layout units and
 * degrees, while Box2D gets metres and radians, so conversions sit at each crossing.
 */
#include "engine/core/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <numbers>

#include "engine/core/Collider2D.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/PhysicsUnits.h"

namespace velto {
namespace {

// Multiply to go to Box2D and divide to come back: 90 degrees is about 1.571 radians.
constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.f;

b2BodyType ToBox2D(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}

b2Vec2 MetresOf(Vector2 units) {
    const Vector2 m = physics::ToMetres(units);
    return {m.x, m.y};
}

}  // namespace

Rigidbody2D::~Rigidbody2D() { ReleaseBody(); }

// ---- Lifecycle ----------------------------------------------------------------------------------------------

void Rigidbody2D::Awake() { EnsureBody(); }

// Asks for the body again because Awake gets none while the node is not live or no engine is
// current.
void Rigidbody2D::OnEnable() {
    if (EnsureBody() && _link.world) _link.world->SetSimulated(_link, true);
}

void Rigidbody2D::OnDisable() {
    if (_link.world) _link.world->SetSimulated(_link, false);
}

void Rigidbody2D::OnDestroy() { ReleaseBody(); }

// Returns the existing body or makes one, and gives null when that is not possible yet, so callers
// must test the result.
b2Body* Rigidbody2D::EnsureBody() {
    if (_link.body) return _link.body;
    Node* node = GetNode();
    Engine* engine = Engine::Current();
    if (IsDestroyed() || !node || !node->IsLive() || !engine) return nullptr;
    PhysicsWorld2D& world = PhysicsWorld2D::Of(*engine);
    world.CreateBody(_link, *node, false);
    ApplySettings();
    // Velocities come after the settings: Box2D ignores them on a static body, and switching fixed
    // rotation on clears the spin.
    _link.body->SetLinearVelocity(MetresOf(_velocity));
    _link.body->SetAngularVelocity(_angularVelocity * kRadiansPerDegree);
    // Colliders that came first stood alone; they now belong to this body.
    for (Collider2D* collider : node->GetComponents<Collider2D>())
        if (!collider->IsDestroyed() && collider->IsActiveAndEnabled()) collider->Attach();
    // Must follow the colliders, since the mass is worked out from the shapes they attach.
    ApplyMass();
    return _link.body;
}

// Can be called repeatedly; without a body there is nothing left to do. The velocities are read
// first because they live in the body, and a body made later starts with them.
void Rigidbody2D::ReleaseBody() {
    if (!_link.body || !_link.world) {
        _link.body = nullptr;
        return;
    }
    // Held in a local because the loop below still needs the world after DestroyBody has worked on
    // the link.
    PhysicsWorld2D* world = _link.world;
    const b2Vec2& v = _link.body->GetLinearVelocity();
    _velocity = physics::ToUnits(Vector2(v.x, v.y));
    _angularVelocity = _link.body->GetAngularVelocity() / kRadiansPerDegree;
    // Withdraws a move queued by MovePosition, which would otherwise refer to a body that is gone.
    world->RemoveMove(*this);
    world->DestroyBody(_link);  // its shapes go with it
    // Only enabled colliders hold shapes; the world lists them (the node may be half gone here).
    for (size_t i = 0; i < world->_colliders.size(); ++i)
        if (world->_colliders[i]->_rigidbody == this) world->_colliders[i]->BodyGone();
}

// Leaves the mass out, as it depends on the shapes; ApplyMass has to run afterwards.
void Rigidbody2D::ApplySettings() {
    b2Body* body = _link.body;
    if (!body) return;
    body->SetType(ToBox2D(_bodyType));
    body->SetGravityScale(_gravityScale);
    body->SetLinearDamping(_linearDamping);
    body->SetAngularDamping(_angularDamping);
    body->SetFixedRotation(_fixedRotation);
}

// Starts again from the shapes each time, so repeated calls do not compound. With shapes of 4 kg
// and inertia 2, a set mass of 1 scales by 0.25 to inertia 0.5; setting 8 later scales the
// original 2 by 2, giving 4.
void Rigidbody2D::ApplyMass() {
    b2Body* body = _link.body;
    if (!body || body->GetType() != b2_dynamicBody) return;
    body->ResetMassData();
    // Zero, negative and NaN all stop here and keep the mass from the shapes.
    if (!(_mass > 0)) return;
    b2MassData data;
    body->GetMassData(&data);
    if (data.mass > 0) {
        // The same shapes, denser or lighter: inertia scales with the mass.
        data.I *= _mass / data.mass;
    } else {
        data.I = 0;  // no shape to spin about
    }
    data.mass = _mass;
    body->SetMassData(&data);
}

// ---- Settings -----------------------------------------------------------------------------------------------

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (_bodyType == type) return;
    _bodyType = type;
    if (!_link.body) return;
    _link.body->SetType(ToBox2D(type));
    // Box2D recomputes the mass from the shapes when the type changes, so the set mass has to be
    // applied again.
    ApplyMass();
}

// Once a body exists it holds the true value; the stored one does not follow the simulation.
Vector2 Rigidbody2D::Velocity() const {
    if (!_link.body) return _velocity;
    const b2Vec2& v = _link.body->GetLinearVelocity();
    return physics::ToUnits(Vector2(v.x, v.y));
}

void Rigidbody2D::SetVelocity(Vector2 unitsPerSecond) {
    _velocity = unitsPerSecond;
    if (_link.body) _link.body->SetLinearVelocity(MetresOf(unitsPerSecond));
}

float Rigidbody2D::AngularVelocity() const {
    return _link.body ? _link.body->GetAngularVelocity() / kRadiansPerDegree : _angularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    _angularVelocity = degreesPerSecond;
    if (_link.body) _link.body->SetAngularVelocity(degreesPerSecond * kRadiansPerDegree);
}

void Rigidbody2D::SetGravityScale(float scale) {
    _gravityScale = scale;
    if (_link.body) {
        _link.body->SetGravityScale(scale);
        // A new gravity scale does not wake a body by itself, so a resting one would stay where it
        // is.
        _link.body->SetAwake(true);
    }
}

// Box2D reports no mass for static and kinematic bodies, so the set value is returned for them. It
// is also returned before a body exists, even when it is 0 or less.
float Rigidbody2D::Mass() const { return _link.body && _bodyType == RigidbodyType2D::Dynamic ? _link.body->GetMass() : _mass; }

void Rigidbody2D::SetMass(float kilograms) {
    _mass = kilograms;
    ApplyMass();
}

void Rigidbody2D::SetLinearDamping(float perSecond) {
    _linearDamping = perSecond;
    if (_link.body) _link.body->SetLinearDamping(perSecond);
}

void Rigidbody2D::SetAngularDamping(float perSecond) {
    _angularDamping = perSecond;
    if (_link.body) _link.body->SetAngularDamping(perSecond);
}

void Rigidbody2D::SetFixedRotation(bool fixed) {
    _fixedRotation = fixed;
    if (_link.body) _link.body->SetFixedRotation(fixed);
}

// ---- Forces and moves ---------------------------------------------------------------------------------------

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    // Without a body the push is lost, not kept for later as a velocity is. The true passed below
    // wakes a resting body.
    if (!_link.body) return;
    if (mode == ForceMode2D::Impulse) _link.body->ApplyLinearImpulseToCenter({force.x, force.y}, true);
    else _link.body->ApplyForceToCenter({force.x, force.y}, true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!_link.body) return;
    if (mode == ForceMode2D::Impulse) _link.body->ApplyAngularImpulse(torque, true);
    else _link.body->ApplyTorque(torque, true);
}

Vector2 Rigidbody2D::Position() const {
    if (!_link.body) return GetNode() ? PhysicsWorld2D::PoseOf(*GetNode()).position : Vector2();
    const b2Vec2& p = _link.body->GetPosition();
    return physics::ToUnits(Vector2(p.x, p.y));
}

float Rigidbody2D::Rotation() const {
    if (!_link.body) return GetNode() ? PhysicsWorld2D::PoseOf(*GetNode()).degrees : 0.f;
    return _link.body->GetAngle() / kRadiansPerDegree;
}

// The node is placed first and the body then copies it, so both end up agreeing. Rotation()
// supplies the present angle, because placing a node sets the whole pose.
void Rigidbody2D::SetPosition(Vector2 position) {
    if (GetNode()) PhysicsWorld2D::PlaceNode(*GetNode(), {position, Rotation()});
    if (_link.body) PhysicsWorld2D::MoveBodyToNode(_link);
}

void Rigidbody2D::SetRotation(float degrees) {
    if (GetNode()) PhysicsWorld2D::PlaceNode(*GetNode(), {Position(), degrees});
    if (_link.body) PhysicsWorld2D::MoveBodyToNode(_link);
}

void Rigidbody2D::MovePosition(Vector2 position) {
    if (_bodyType != RigidbodyType2D::Kinematic || !IsSimulated()) {
        SetPosition(position);
        return;
    }
    // One target is kept, so a second call before the step replaces the first.
    _moveTarget = position;
    _link.world->AddMove(*this);
}

// ---- Sleep --------------------------------------------------------------------------------------------------

bool Rigidbody2D::IsSleeping() const { return _link.body && !_link.body->IsAwake(); }

void Rigidbody2D::Sleep() {
    // Box2D also clears velocity, spin and pending forces here, so a later WakeUp starts from
    // rest.
    if (_link.body) _link.body->SetAwake(false);
}

void Rigidbody2D::WakeUp() {
    if (_link.body) _link.body->SetAwake(true);
}

// A waiting body does not count even when marked simulated, so MovePosition jumps during that time
// instead of queuing.
bool Rigidbody2D::IsSimulated() const { return _link.body && _link.simulated && !_link.waiting; }

}  // namespace velto

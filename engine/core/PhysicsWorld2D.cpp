/*
 * Keeps Box2D bodies and scene nodes at matching poses around each fixed step. Every body has a
 * Link holding the pose its node last shared with it: BeforeStep pushes moved nodes into their
 * bodies, Box2D steps, and AfterStep writes changed bodies back to their nodes. SetSimulated marks
 * a link as waiting, OnFrameEnd makes it ready, and the next BeforeStep enables its body. Links,
 * colliders and movers are held as raw pointers that the world does not own, so they must leave
 * its lists before they die.
 */
#include "engine/core/PhysicsWorld2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Collider2D.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/PhysicsUnits.h"
#include "engine/core/Rigidbody2D.h"

namespace velto {
namespace {

constexpr float kDegreesPerRadian = 180.f / std::numbers::pi_v<float>;
// Round trips through anchored positions lose a little; smaller differences are not moves.
constexpr float kPositionTolerance = 0.01f;  // layout units
constexpr float kAngleTolerance = 0.01f;     // degrees

// Reads the direction of the transformed x axis, so a positive scale does not affect the angle,
// while a negative x scale turns it by 180 degrees.
float AngleOf(const Affine2& m) { return std::atan2(m.b, m.a) * kDegreesPerRadian; }

// The remainder wraps the difference into -180 to 180: 359 against 1 gives -2, not 358, so
// crossing a full turn does not count as a move.
float AngleDifference(float a, float b) { return std::remainder(a - b, 360.f); }

b2Vec2 ToBox2D(Vector2 units) {
    const Vector2 m = physics::ToMetres(units);
    return {m.x, m.y};
}

Vector2 FromBox2D(const b2Vec2& metres) { return physics::ToUnits(Vector2(metres.x, metres.y)); }

}  // namespace

PhysicsWorld2D& PhysicsWorld2D::Of(Engine& engine) {
    if (auto* world = engine.GetSystem<PhysicsWorld2D>()) return *world;
    return engine.AddSystem<PhysicsWorld2D>();
}

PhysicsWorld2D::PhysicsWorld2D()
    : _world(std::make_unique<b2World>(ToBox2D({0, -physics::STANDARD_GRAVITY}))) {}

PhysicsWorld2D::~PhysicsWorld2D() {
    // The engine destroys its objects first; anything still holding a body just forgets it.
    for (Link* link : _links) {
        link->body = nullptr;
        link->world = nullptr;
    }
    for (Collider2D* collider : _colliders) {
        collider->_fixture = nullptr;
        collider->_world = nullptr;
    }
}

Vector2 PhysicsWorld2D::Gravity() const { return FromBox2D(_world->GetGravity()); }

void PhysicsWorld2D::SetGravity(Vector2 unitsPerSecondSquared) {
    _world->SetGravity(ToBox2D(unitsPerSecondSquared));
    // Resting bodies would not notice the new pull.
    for (b2Body* b = _world->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

void PhysicsWorld2D::SetIterations(int velocityIterations, int positionIterations) {
    _velocityIterations = std::max(1, velocityIterations);
    _positionIterations = std::max(1, positionIterations);
}

size_t PhysicsWorld2D::BodyCount() const { return static_cast<size_t>(_world->GetBodyCount()); }

Pose2D PhysicsWorld2D::PoseOf(const Node& node) {
    const Affine2 m = node.Transform().LocalToWorld();
    return {{m.tx, m.ty}, AngleOf(m)};
}

// Shifts the anchored position by the distance the pivot still has to go: with the pivot at x 30
// in the parent, a target of 50 and an anchored x of 10, the new anchored x is 30.
void PhysicsWorld2D::PlaceNode(Node& node, const Pose2D& pose) {
    RectTransform& rt = node.Transform();
    const Node* parent = node.Parent();
    const Affine2 parentToWorld = parent ? parent->Transform().LocalToWorld() : Affine2{};
    // The anchored position moves the pivot one for one in the parent's space.
    const Vector2 local = parentToWorld.Inverse().Apply(pose.position);
    rt.SetAnchoredPosition(rt.AnchoredPosition() + (local - rt.LocalPosition()));
    Vector3 rotation = rt.LocalRotation();
    // The node stores its turn relative to the parent: a pose of 170 under a parent at -30 gives
    // 200, stored as -160. The x and y rotations are kept.
    rotation.z = std::remainder(pose.degrees - (parent ? AngleOf(parentToWorld) : 0.f), 360.f);
    rt.SetLocalRotation(rotation);
}

// ---- Bodies -----------------------------------------------------------------------------------------------

b2Body* PhysicsWorld2D::CreateBody(Link& link, Node& node, bool isStatic) {
    const Pose2D pose = PoseOf(node);
    b2BodyDef def;
    def.type = isStatic ? b2_staticBody : b2_dynamicBody;
    def.position = ToBox2D(pose.position);
    def.angle = pose.degrees / kDegreesPerRadian;
    def.enabled = false;  // joins once it is simulated and laid out
    // The body carries the address of its Link, so the Link must stay at that address until
    // DestroyBody.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&link);
    link.node = &node;
    link.world = this;
    link.body = _world->CreateBody(&def);
    link.simulated = link.waiting = link.ready = false;
    _links.push_back(&link);
    return link.body;
}

void PhysicsWorld2D::DestroyBody(Link& link) {
    if (link.body) _world->DestroyBody(link.body);
    link.body = nullptr;
    link.simulated = link.waiting = link.ready = false;
    std::erase(_links, &link);
}

void PhysicsWorld2D::SetSimulated(Link& link, bool simulated) {
    // An unchanged state returns early, so a repeated call does not send a joined or ready link
    // back to waiting.
    if (!link.body || link.simulated == simulated) return;
    link.simulated = simulated;
    link.waiting = simulated;
    link.ready = false;
    if (!simulated) link.body->SetEnabled(false);
}

void PhysicsWorld2D::MoveBodyToNode(Link& link) {
    const Pose2D pose = PoseOf(*link.node);
    // SetTransform leaves the velocities alone, so a body that is moved in flight keeps flying.
    link.body->SetTransform(ToBox2D(pose.position), pose.degrees / kDegreesPerRadian);
    if (link.body->GetType() != b2_staticBody) link.body->SetAwake(true);
    // Read back from the body rather than from the pose, because AfterStep compares these values
    // exactly and a rounding difference would look like movement.
    link.syncedPosition = {link.body->GetPosition().x, link.body->GetPosition().y};
    link.syncedAngle = link.body->GetAngle();
}

void PhysicsWorld2D::MoveNodeToBody(Link& link) {
    const b2Vec2& p = link.body->GetPosition();
    link.syncedPosition = {p.x, p.y};
    link.syncedAngle = link.body->GetAngle();
    // The synced pose is stored and the arguments are built before PlaceNode runs, since moving
    // the node notifies components that may remove this body.
    PlaceNode(*link.node, {FromBox2D(p), link.syncedAngle * kDegreesPerRadian});
}

void PhysicsWorld2D::Track(Collider2D& collider) {
    if (std::find(_colliders.begin(), _colliders.end(), &collider) == _colliders.end()) _colliders.push_back(&collider);
}

void PhysicsWorld2D::Untrack(Collider2D& collider) { std::erase(_colliders, &collider); }

void PhysicsWorld2D::AddMove(Rigidbody2D& body) {
    if (std::find(_moves.begin(), _moves.end(), &body) == _moves.end()) _moves.push_back(&body);
}

void PhysicsWorld2D::RemoveMove(Rigidbody2D& body) { std::erase(_moves, &body); }

// ---- Stepping ---------------------------------------------------------------------------------------------

void PhysicsWorld2D::OnFrameEnd() {
    // This frame's layout has run: bodies enabled before it now start from their laid-out places.
    for (Link* link : _links)
        if (link->waiting) link->ready = true;
}

void PhysicsWorld2D::OnFixedUpdate(float step) {
    // Only obstacles, or nothing simulated: there is nothing to move.
    const bool anyMover = std::any_of(_links.begin(), _links.end(), [](const Link* link) {
        return link->simulated && link->body->GetType() != b2_staticBody;
    });
    // Waiting static bodies stay out until something can move, and StepCount does not advance.
    if (!anyMover) return;
    BeforeStep(step);
    _world->Step(step, _velocityIterations, _positionIterations);
    ++_steps;
    AfterStep();
}

void PhysicsWorld2D::BeforeStep(float step) {
    for (size_t i = 0; i < _links.size(); ++i) {
        Link* link = _links[i];
        if (!link->simulated || !link->node) continue;
        if (link->waiting) {
            // Without a finished layout the node's pose may not be its final one, so the link
            // waits for OnFrameEnd.
            if (!link->ready) continue;
            link->waiting = false;
            link->body->SetEnabled(true);
            MoveBodyToNode(*link);
            continue;
        }
        // The node is the truth once it no longer sits where the body left it.
        const Pose2D node = PoseOf(*link->node);
        const b2Vec2& p = link->body->GetPosition();
        const Vector2 body = FromBox2D(p);
        if ((node.position - body).Length() > kPositionTolerance ||
            std::abs(AngleDifference(node.degrees, link->body->GetAngle() * kDegreesPerRadian)) > kAngleTolerance)
            MoveBodyToNode(*link);
    }
    // Shapes are brought up to date after the bodies are placed and before the solver uses them.
    for (size_t i = 0; i < _colliders.size(); ++i) _colliders[i]->Refresh();
    for (Rigidbody2D* mover : _moves) {
        b2Body* body = mover->Body();
        if (!body) continue;
        const b2Vec2& v = body->GetLinearVelocity();
        mover->_velocityBeforeMove = {v.x, v.y};  // given back after the step
        // The velocity is saved even for a disabled body, because AfterStep restores it for every
        // queued mover that has a body.
        if (!body->IsEnabled()) continue;
        const b2Vec2 target = ToBox2D(mover->_moveTarget);
        // Velocity is distance over time, so the step itself covers the distance: a target 100
        // units away is 1 m, and a step of 0.02 s needs 50 m/s. Contacts then see a moving body
        // instead of a jump.
        body->SetLinearVelocity({(target.x - body->GetPosition().x) / step, (target.y - body->GetPosition().y) / step});
    }
}

void PhysicsWorld2D::AfterStep() {
    // By index: a component that sees its node move may add or remove bodies.
    for (size_t i = 0; i < _links.size(); ++i) {
        Link* link = _links[i];
        b2Body* body = link->body;
        if (!link->simulated || link->waiting || body->GetType() == b2_staticBody) continue;
        const b2Vec2& p = body->GetPosition();
        // Exact comparison is intended: a body the step did not touch keeps the very same floats,
        // and skipping it avoids needless layout invalidation and rounding drift in the node.
        if (p.x == link->syncedPosition.x && p.y == link->syncedPosition.y && body->GetAngle() == link->syncedAngle)
            continue;  // resting: the node stays as it is
        MoveNodeToBody(*link);
    }
    for (Rigidbody2D* mover : _moves)
        if (b2Body* body = mover->Body()) body->SetLinearVelocity({mover->_velocityBeforeMove.x, mover->_velocityBeforeMove.y});
    // A move lasts for one step; a body that should keep going must be queued again.
    _moves.clear();
}

}  // namespace velto

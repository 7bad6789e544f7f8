/*
 * Keeps one Box2D fixture per enabled collider, on the body of the node's Rigidbody2D or else on a
 * body the collider owns through _ownLink. Enabling tracks the collider in the physics world and
 * attaches it; disabling or destroying takes the fixture away. Setters that alter geometry mark
 * the shape for Refresh, while material setters write to the live fixture at once.
 */
#include "engine/core/Collider2D.h"

#include <box2d/box2d.h>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/PhysicsUnits.h"
#include "engine/core/Rigidbody2D.h"

namespace velto {

Collider2D::~Collider2D() {
    // Normally gone in OnDisable; a world that is still there must not keep a pointer to this.
    if (_world) {
        _world->Untrack(*this);
        if (_ownLink.body) _world->DestroyBody(_ownLink);
    }
}

void Collider2D::OnEnable() {
    Engine* engine = Engine::Current();
    if (!engine) return;
    _world = &PhysicsWorld2D::Of(*engine);
    _world->Track(*this);
    Attach();
}

void Collider2D::OnDisable() { Detach(); }

void Collider2D::OnDestroy() { Detach(); }

Rect Collider2D::NodeRect() const { return GetNode() ? GetNode()->Transform().GetRect() : Rect(); }

void Collider2D::Attach() {
    if (!_world) return;
    // Comes before _rigidbody changes, because RemoveShape recomputes the mass of the body that
    // loses the shape.
    RemoveShape();
    Rigidbody2D* rigidbody = GetComponent<Rigidbody2D>();
    b2Body* body = rigidbody && !rigidbody->IsDestroyed() ? rigidbody->EnsureBody() : nullptr;
    if (body) {
        // A former lone obstacle gives up its own body when a Rigidbody2D takes over the shape.
        if (_ownLink.body) _world->DestroyBody(_ownLink);
        _rigidbody = rigidbody;
    } else {
        _rigidbody = nullptr;
        if (!_ownLink.body) {
            _world->CreateBody(_ownLink, *GetNode(), true);
            _world->SetSimulated(_ownLink, true);
        }
    }
    BuildShape();
}

void Collider2D::Detach() {
    RemoveShape();
    if (_world) {
        if (_ownLink.body) _world->DestroyBody(_ownLink);
        _world->Untrack(*this);
    }
    _rigidbody = nullptr;
}

void Collider2D::RemoveShape() {
    if (!_fixture) return;
    _fixture->GetBody()->DestroyFixture(_fixture);
    _fixture = nullptr;
    // Runs after the fixture is gone, so the mass no longer counts it.
    if (_rigidbody) _rigidbody->ApplyMass();
}

void Collider2D::BuildShape() {
    b2Body* body = _rigidbody ? _rigidbody->Body() : _ownLink.body;
    // Returns with _shapeDirty untouched, so a pending change waits for a body.
    if (!body) return;
    if (_fixture) {
        body->DestroyFixture(_fixture);
        _fixture = nullptr;
    }
    _builtRect = NodeRect();
    _shapeDirty = false;
    b2FixtureDef def;
    def.friction = _friction;
    def.restitution = _bounciness;
    def.density = _density;
    // Leads from a Box2D fixture back to its collider.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    _fixture = CreateShape(*body, def, physics::ToMetres(_builtRect.Center() + _offset));
    if (_rigidbody) _rigidbody->ApplyMass();
}

void Collider2D::BodyGone() {
    // Only forgotten, not destroyed: Box2D frees a body's fixtures together with the body.
    _fixture = nullptr;
    _rigidbody = nullptr;
    if (!IsDestroyed() && IsActiveAndEnabled()) Attach();  // on its own again
}

void Collider2D::Refresh() {
    if (_shapeDirty || NodeRect() != _builtRect) BuildShape();
}

void Collider2D::SetOffset(Vector2 offset) {
    _offset = offset;
    ShapeChanged();
}

void Collider2D::SetFriction(float friction) {
    _friction = friction;
    if (_fixture) _fixture->SetFriction(friction);
}

void Collider2D::SetBounciness(float bounciness) {
    _bounciness = bounciness;
    if (_fixture) _fixture->SetRestitution(bounciness);
}

void Collider2D::SetDensity(float density) {
    _density = density;
    if (!_fixture) return;
    // Box2D does not recompute a body's mass on a density change, hence ApplyMass.
    _fixture->SetDensity(density);
    if (_rigidbody) _rigidbody->ApplyMass();
}

}  // namespace velto

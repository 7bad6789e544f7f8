#pragma once
// The engine's 2D physics world (Box2D), stepped at every fixed step after FixedUpdate.
//
// Bodies live in layout space: the root canvas's units, y up, angles anticlockwise in degrees. A body sits where
// its node's pivot is; after each step the node's anchored position and z rotation follow the body. The node
// stays the truth whenever it no longer sits where the body put it (code moved it, or a parent moved or was
// laid out again): the body then jumps to the node before the next step, keeping its velocity.
//
// A body enabled during a frame joins the simulation at the first fixed step after that frame's layout, so
// nodes of a scene that was just loaded start from their laid-out places.
//
//     auto& world = velto::PhysicsWorld2D::Of(engine);   // added with the first body; one per engine
//     world.SetGravity({0, -velto::physics::STANDARD_GRAVITY});

#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"

class b2World;
class b2Body;

namespace velto {

class Engine;
class Node;
class Rigidbody2D;
class Collider2D;

// Where a node's pivot lies in layout space and how far it is turned there.
struct Pose2D {
    Vector2 position;
    float degrees = 0;
};

class PhysicsWorld2D final : public EngineSystem {
public:
    // The engine's world, added on first use.
    static PhysicsWorld2D& Of(Engine& engine);

    PhysicsWorld2D();
    ~PhysicsWorld2D() override;
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    // Layout units per second squared; (0, -981), 9.81 m/s² down, unless set.
    Vector2 Gravity() const;
    void SetGravity(Vector2 unitsPerSecondSquared);

    // Box2D's solver passes per step (8 and 3 unless set).
    void SetIterations(int velocityIterations, int positionIterations);

    size_t BodyCount() const;  // Box2D bodies, the static ones of lone colliders included
    uint64_t StepCount() const { return _steps; }

    // A node's pose in layout space, and moving a node so that its pivot lands on a pose.
    static Pose2D PoseOf(const Node& node);
    static void PlaceNode(Node& node, const Pose2D& pose);

    b2World& Native() { return *_world; }

    void OnFixedUpdate(float step) override;
    void OnFrameEnd() override;

private:
    friend class Rigidbody2D;
    friend class Collider2D;

    // A Box2D body kept in step with a node: a Rigidbody2D's, or the static one of a collider without one.
    struct Link {
        Node* node = nullptr;
        b2Body* body = nullptr;
        PhysicsWorld2D* world = nullptr;  // cleared when the world goes first
        bool simulated = false;           // its owner is active and enabled
        bool waiting = false;             // simulated, but not yet joined
        bool ready = false;               // a layout ran since it started waiting
        Vector2 syncedPosition;           // the body's pose when the node last followed it (metres, radians)
        float syncedAngle = 0;
    };

    b2Body* CreateBody(Link& link, Node& node, bool isStatic);
    void DestroyBody(Link& link);
    // Simulated links join at the first fixed step after a layout; others leave the simulation at once.
    void SetSimulated(Link& link, bool simulated);
    // The body jumps to its node's pose (keeping its velocity).
    static void MoveBodyToNode(Link& link);
    static void MoveNodeToBody(Link& link);
    void Track(Collider2D& collider);
    void Untrack(Collider2D& collider);
    void AddMove(Rigidbody2D& body);
    void RemoveMove(Rigidbody2D& body);

    void BeforeStep(float step);
    void AfterStep();

    std::unique_ptr<b2World> _world;
    std::vector<Link*> _links;
    std::vector<Collider2D*> _colliders;  // enabled ones, whose shapes follow their rectangles
    std::vector<Rigidbody2D*> _moves;     // kinematic bodies moving to a target this step
    int _velocityIterations = 8;
    int _positionIterations = 3;
    uint64_t _steps = 0;
};

}  // namespace velto

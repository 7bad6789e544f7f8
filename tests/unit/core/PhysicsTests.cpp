// 2D physics: bodies fall, spin, rest and bounce on the fixed step, and their nodes follow them.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/unit/core/CoreTestSupport.h"

namespace velto::test {
namespace {

constexpr float kStep = 0.02f;  // one fixed step per test frame

// Adds a torque at every fixed step, as a spinning ball's behaviour does.
class PhysicsTestSpinner : public Component {
public:
    float torque = 0;
    // Held off until the body is about to join the simulation, so that each counted torque acts on
    // a simulated body.
    bool armed = false;
    int applied = 0;

protected:
    void FixedUpdate() override {
        if (!armed) return;
        ++applied;
        GetComponent<Rigidbody2D>()->AddTorque(torque);
    }
    VELTO_COMPONENT(PhysicsTestSpinner, Component);
};

// Sizes the canvas in its layout pass, as the interface does on the first frame of a scene.
class PhysicsTestCanvasFit : public EngineSystem {
public:
    explicit PhysicsTestCanvasFit(Node& canvas) : _canvas(canvas) {}
    // Grows the canvas only when a frame is laid out, so whatever is read before the first step
    // still sees the old size.
    void OnLayout() override { _canvas.Transform().SetSizeDelta({1000, 1000}); }

private:
    Node& _canvas;
};

// Fixture with a 1000 x 1000 canvas whose pivot is its lower-left corner. Nodes placed on it have
// anchored positions equal to their world positions, which lets the tests compare the two
// directly.
class Physics2D : public CoreTest {
protected:
    Physics2D() {
        _canvas = Root("Canvas");
        RectTransform& rt = _canvas->Transform();
        rt.SetPivot({0, 0});
        rt.SetSizeDelta({1000, 1000});
    }

    // A node whose pivot sits at `position` of the canvas, bottom-left origin.
    Node* Place(const std::string& name, Vector2 position, Vector2 size, Node* parent = nullptr) {
        Node* node = (parent ? parent : _canvas)->CreateChild(name);
        RectTransform& rt = node->Transform();
        // Both anchors at the parent's lower-left corner make the anchored position count from
        // there, whatever the parent's size.
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({0, 0});
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(position);
        return node;
    }
    // The collider first, the body second: the order scene files happen to use must not matter.
    Rigidbody2D* Ball(Vector2 position, float diameter = 80, float gravityScale = 1) {
        Node* node = Place("Ball", position, {diameter, diameter});
        node->AddComponent<CircleCollider2D>();
        auto* body = node->AddComponent<Rigidbody2D>();
        body->SetGravityScale(gravityScale);
        return body;
    }
    // The node is 20 high and centred 10 below `top`, so its upper edge lies exactly at `top`: for
    // 20 it spans 0 to 20. It has a collider and no Rigidbody2D, which makes it a fixed obstacle.
    BoxCollider2D* Floor(float top = 20) { return Place("Floor", {500, top - 10}, {1000, 20})->AddComponent<BoxCollider2D>(); }
    // The first frame lays the scene out; bodies join from the next step on.
    void Settle() { engine->Step(kStep); }
    void Steps(int n) { Run(n, kStep); }
    static Vector2 WorldOf(const Node* node) { return node->Transform().WorldPosition(); }

    Node* _canvas = nullptr;
};

// Velocity is updated before position in each step, so 25 steps fall 25 * 26 / 2 = 325 units of g
// * step², where the formula gives 312.5. That 4% excess is why the tolerance is 5%.
TEST_F(Physics2D, ADroppedBodyFallsHalfGTSquaredTimesItsGravityScale) {
    for (float scale : {1.f, 2.f, 7.f}) {
        Rigidbody2D* ball = Ball({500, 900}, 40, scale);
        Settle();
        const float y0 = WorldOf(ball->GetNode()).y;
        const int n = 25;
        Steps(n);
        const float t = n * kStep;
        const float expected = 0.5f * physics::STANDARD_GRAVITY * scale * t * t;
        const float fallen = y0 - WorldOf(ball->GetNode()).y;
        EXPECT_NEAR(fallen, expected, expected * 0.05f) << "gravity scale " << scale;
        EXPECT_NEAR(ball->Velocity().y, -physics::STANDARD_GRAVITY * scale * t, 1) << "gravity scale " << scale;
        EXPECT_NEAR(ball->Position().y, WorldOf(ball->GetNode()).y, 0.01f) << "the node follows the body";
        // The next ball starts at the same place, so this one has to be gone first.
        Destroy(ball->GetNode());
    }
}

TEST_F(Physics2D, GravityScaleZeroKeepsABodyStillAndVelocitiesAreLayoutUnits) {
    Rigidbody2D* still = Ball({300, 500}, 40, 0);
    Rigidbody2D* gliding = Ball({100, 500}, 40, 0);
    gliding->SetVelocity({100, 0});  // before the body joins: kept for it
    Settle();
    // Read after the layout frame and before the body's first step, so the 50 steps that follow
    // are the whole second of travel.
    const Vector2 start = WorldOf(gliding->GetNode());
    Steps(50);
    EXPECT_EQ(WorldOf(still->GetNode()), Vector2(300, 500));
    EXPECT_NEAR(WorldOf(gliding->GetNode()).x - start.x, 100, 0.1f) << "100 units a second for one second";
    EXPECT_NEAR(WorldOf(gliding->GetNode()).y, 500, 1e-3f);
}

TEST_F(Physics2D, TorqueSpinsTheBodyAndTurnsItsNode) {
    // A 1 kg disc of radius 0.4 m has I = m r² / 2 = 0.08 kg m².
    for (float torque : {0.9f, -0.9f}) {
        Rigidbody2D* ball = Ball({500, 500}, 80, 0);
        // Without damping the final spin is just the sum of the torque impulses, which the formula
        // below relies on.
        ball->SetAngularDamping(0);
        auto* spinner = ball->GetNode()->AddComponent<PhysicsTestSpinner>();
        spinner->torque = torque;
        Settle();
        spinner->armed = true;  // the body joins at the next step
        Steps(20);
        // Each step adds torque * step / I: 20 * 0.9 * 0.02 / 0.08 = 4.5 rad/s, about 258 degrees
        // a second.
        const float expected = 20 * torque * kStep / 0.08f * 180 / 3.14159265f;
        EXPECT_EQ(spinner->applied, 20);
        EXPECT_NEAR(ball->AngularVelocity(), expected, std::abs(expected) * 0.01f) << "torque " << torque;
        // The ball has turned about 54 degrees by now, well under half a turn, so the sign of the
        // angle still tells the direction.
        const float turned = ball->GetNode()->Transform().LocalRotation().z;
        EXPECT_GT(turned * torque, 0) << "anticlockwise for a positive torque";
        // The remainder removes whole turns, so the two angles may differ by a multiple of 360.
        EXPECT_NEAR(std::remainder(turned - ball->Rotation(), 360.f), 0, 0.01f);
        Destroy(ball->GetNode());
    }
}

TEST_F(Physics2D, ResetVelocityAndPositionWhileInactiveStartsAFreshFall) {
    Rigidbody2D* ball = Ball({500, 900}, 40, 5);
    Node* node = ball->GetNode();
    const Vector2 start = node->Transform().AnchoredPosition();
    Settle();
    Steps(15);
    // Makes sure there is a real fall speed for the reset to clear; otherwise the checks after
    // reactivation would prove little.
    ASSERT_LT(ball->Velocity().y, -1000);

    node->SetActive(false);
    // Velocity and position are both changed while the body is out of the simulation, and both
    // have to be in force when it joins again.
    ball->SetVelocity({0, 0});
    node->Transform().SetAnchoredPosition(start);
    Steps(10);
    EXPECT_EQ(node->Transform().AnchoredPosition(), start) << "an inactive body moves nothing";
    EXPECT_FALSE(ball->IsSimulated());

    node->SetActive(true);
    Steps(2);  // waits for a layout, then one step from rest
    // One step of gravity from rest. Had the 15 earlier steps been kept, the speed would be 16
    // times as large.
    EXPECT_NEAR(ball->Velocity().y, -physics::STANDARD_GRAVITY * 5 * kStep, 1);
    EXPECT_NEAR(WorldOf(node).y, start.y - physics::STANDARD_GRAVITY * 5 * kStep * kStep, 0.5f);
}

// Counterpart of the reset test: nothing is changed while the node is inactive, so the fall
// resumes with the speed it had.
TEST_F(Physics2D, DeactivationTakesTheBodyOutAndKeepsItsVelocity) {
    Rigidbody2D* ball = Ball({500, 900});
    Node* node = ball->GetNode();
    Settle();
    Steps(10);
    const Vector2 at = WorldOf(node);
    const float speed = ball->Velocity().y;
    const size_t bodies = PhysicsWorld2D::Of(*engine).BodyCount();

    node->SetActive(false);
    Steps(20);
    EXPECT_EQ(WorldOf(node), at);
    EXPECT_EQ(PhysicsWorld2D::Of(*engine).BodyCount(), bodies) << "kept, only out of the simulation";

    node->SetActive(true);
    Steps(1);
    EXPECT_TRUE(!ball->IsSimulated()) << "rejoins after a layout";
    Steps(1);
    EXPECT_TRUE(ball->IsSimulated());
    // Only one simulated step has passed since reactivation, so the old speed grows by a single
    // step of gravity; the 20 inactive steps and the layout frame add nothing.
    EXPECT_NEAR(ball->Velocity().y, speed - physics::STANDARD_GRAVITY * kStep, 1);
}

TEST_F(Physics2D, ABallComesToRestOnAFloorAndThenCostsNoFrames) {
    Floor(20);
    Rigidbody2D* ball = Ball({500, 300}, 80, 3);
    Settle();
    Steps(150);
    // The floor's top is at 20 and the ball's radius is 40, so the resting centre is at 60.
    EXPECT_NEAR(WorldOf(ball->GetNode()).y, 20 + 40, 1.5f) << "resting on the floor's top";
    EXPECT_LT(ball->Velocity().Length(), 1);
    Steps(50);
    EXPECT_TRUE(ball->IsSleeping());
    // Clears what the fall and the landing marked, so the flag reports only on the ten steps that
    // follow.
    engine->ClearChanged();
    Steps(10);
    EXPECT_FALSE(engine->Changed()) << "a resting body moves no node";

    // A new gravity wakes it: pulled upwards, it leaves the floor.
    PhysicsWorld2D::Of(*engine).SetGravity({0, physics::STANDARD_GRAVITY});
    Steps(10);
    EXPECT_FALSE(ball->IsSleeping());
    // The resting centre was at 60, so 80 means the ball is clearly off the floor.
    EXPECT_GT(WorldOf(ball->GetNode()).y, 80);
}

TEST_F(Physics2D, BouncinessSetsHowHighABallComesBack) {
    const struct {
        float bounciness;
        // A ball leaving at e times its impact speed rises to e² of the drop: 0.8² = 0.64, between
        // the limits 0.5 and 0.8. Here the drop is about 420 units, from 460 to the resting centre
        // at 40, so the rebound has to lie between about 210 and 336.
        float minRebound, maxRebound;  // share of the drop
    } cases[] = {{0, 0, 0.02f}, {0.8f, 0.5f, 0.8f}};
    for (const auto& c : cases) {
        // Each case gets a world of its own. The fixture's canvas belonged to the previous engine,
        // so it is built again with the same pivot and size before anything is placed on it.
        engine = std::make_unique<Engine>();
        _canvas = Root("Canvas");
        _canvas->Transform().SetPivot({0, 0});
        _canvas->Transform().SetSizeDelta({1000, 1000});
        Floor(20)->SetBounciness(c.bounciness);
        Rigidbody2D* ball = Ball({500, 460}, 40);
        ball->GetNode()->GetComponent<CircleCollider2D>()->SetBounciness(c.bounciness);
        Settle();
        // The huge start value makes the first height read become the lowest one.
        float lowest = 1e9f, rebound = 0;
        bool rising = false;
        for (int i = 0; i < 150; ++i) {
            Steps(1);
            const float y = WorldOf(ball->GetNode()).y;
            // Latches at the first upward velocity: before it the loop tracks the lowest point,
            // after it the height regained above that point.
            if (ball->Velocity().y > 0) rising = true;
            if (!rising) lowest = std::min(lowest, y);
            else rebound = std::max(rebound, y - lowest);
            // Falling again after rising means the top of the first bounce has passed. A ball that
            // does not bounce may never rise; then the loop runs its 150 steps and the rebound
            // stays 0.
            if (rising && ball->Velocity().y < 0) break;
        }
        const float drop = 460 - lowest;
        EXPECT_GE(rebound, drop * c.minRebound) << "bounciness " << c.bounciness;
        EXPECT_LE(rebound, drop * c.maxRebound) << "bounciness " << c.bounciness;
    }
}

TEST_F(Physics2D, MovingTheNodeInCodeMovesTheBody) {
    Rigidbody2D* ball = Ball({500, 900});
    Settle();
    Steps(10);
    const float speed = ball->Velocity().y;
    // Writes to the transform and not to the body; the body takes the new place over at the next
    // step and keeps its velocity.
    ball->GetNode()->Transform().SetAnchoredPosition({200, 700});
    Steps(1);
    EXPECT_NEAR(ball->Position().x, 200, 0.01f);
    // The step adds gravity to the old speed first and then moves by the result, starting from
    // 700.
    EXPECT_NEAR(ball->Position().y, 700 + (speed - physics::STANDARD_GRAVITY * kStep) * kStep, 0.5f)
        << "from the new place, at the old speed";

    ball->SetPosition({800, 600});
    EXPECT_EQ(WorldOf(ball->GetNode()), Vector2(800, 600)) << "SetPosition moves node and body at once";
    EXPECT_NEAR(ball->Position().x, 800, 0.01f);
}

TEST_F(Physics2D, BodiesJoinFromTheirLaidOutPlaces) {
    // The canvas gets its size in the first frame's layout; a ball anchored to its top starts from there.
    _canvas->Transform().SetSizeDelta({100, 100});
    engine->AddSystem<PhysicsTestCanvasFit>(*_canvas);
    Floor(20);
    // Anchored 90 below the top centre: on the 100-unit canvas that is y = 10, inside the floor's
    // 0 to 20; on the 1000-unit canvas it is (500, 910).
    Node* node = Place("Ball", {0, -90}, {40, 40});
    node->Transform().SetAnchorMin({0.5f, 1});
    node->Transform().SetAnchorMax({0.5f, 1});
    node->AddComponent<CircleCollider2D>();
    auto* ball = node->AddComponent<Rigidbody2D>();
    ASSERT_NEAR(WorldOf(node).y, 10, 0.01f) << "before layout the ball overlaps the floor";
    // The first step lays the canvas out at its full size; in the second the body joins and falls
    // for one step.
    Steps(2);
    EXPECT_NEAR(ball->Position().y, 910, 0.5f);
    EXPECT_NEAR(ball->Position().x, 500, 0.01f);
    EXPECT_GT(ball->Velocity().y, -50) << "no push from the floor it overlapped before layout";

    // Later moves of the parent carry the body along.
    _canvas->Transform().SetAnchoredPosition({100, 0});
    Steps(1);
    // The canvas moved 100 to the right, so the body goes from 500 to 600; gravity acts on y
    // alone.
    EXPECT_NEAR(ball->Position().x, 600, 0.01f);
}

TEST_F(Physics2D, KinematicMovePositionArrivesInOneStep) {
    Rigidbody2D* paddle = Ball({100, 100}, 40, 0);
    paddle->SetBodyType(RigidbodyType2D::Kinematic);
    Settle();
    // The body joins in this step, so the move below is asked of a body already in the simulation.
    Steps(1);
    paddle->MovePosition({160, 140});
    EXPECT_NEAR(paddle->Position().x, 100, 0.01f) << "travels during the step, not before";
    Steps(1);
    EXPECT_NEAR(paddle->Position().x, 160, 0.01f);
    EXPECT_NEAR(paddle->Position().y, 140, 0.01f);
    // Covering 60 and 40 units in 0.02 s takes 3000 and 2000 units a second; none of that speed
    // may remain, or the paddle would glide on.
    EXPECT_EQ(paddle->Velocity(), Vector2(0, 0)) << "its own velocity is back after the move";
}

TEST_F(Physics2D, DestroyingBodiesAndCollidersRemovesTheirBox2DBodies) {
    Floor();
    Rigidbody2D* ball = Ball({500, 500});
    Rigidbody2D* other = Ball({300, 500});
    Settle();
    PhysicsWorld2D& world = PhysicsWorld2D::Of(*engine);
    // The floor's collider counts too: it has a body in the world although its node has no
    // Rigidbody2D.
    EXPECT_EQ(world.BodyCount(), 3u);
    Destroy(ball->GetNode());
    // No step has run since the Destroy, so the removal takes effect at once.
    EXPECT_EQ(world.BodyCount(), 2u);
    // The collider left behind becomes a fixed obstacle of its own.
    Node* otherNode = other->GetNode();
    // Removes the component and leaves the node with its collider. The count of 2 below is the
    // floor plus the fixed body that now carries this collider.
    Destroy(other);
    Steps(5);
    EXPECT_EQ(world.BodyCount(), 2u);
    EXPECT_TRUE(otherNode->GetComponent<CircleCollider2D>()->HasShape());
    EXPECT_EQ(otherNode->GetComponent<CircleCollider2D>()->AttachedRigidbody(), nullptr);
    const Vector2 at = WorldOf(otherNode);
    Steps(10);
    // With no Rigidbody2D left, gravity no longer moves the node.
    EXPECT_EQ(WorldOf(otherNode), at);
    // Engines go with bodies still in their worlds.
    engine.reset();
}

}  // namespace
}  // namespace velto::test

// Particle systems: when they emit, how many, how long particles live, what Stop leaves, and that an idle
// system asks for no frame and draws nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/BoxCollider2D.h"
#include "engine/core/CircleCollider2D.h"
#include "engine/core/PhysicsUnits.h"
#include "engine/core/Random.h"
#include "engine/core/Rigidbody2D.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/SceneLoader.h"
#include "tests/unit/ui/layout/UiFixture.h"

namespace velto::test {
namespace {

// One step of a 60 Hz clock, so frame counts in the tests turn into seconds by dividing by 60:
// Frames(30) is half a second.
constexpr double kFrame = 1 / 60.0;

class ParticleSystemTest : public UiFixture {
protected:
    // gtest builds a new fixture for each test, so reseeding here gives a test the same random
    // sequence whichever tests ran before it.
    ParticleSystemTest() { Random::Seed(7); }

    // A system that plays only when told, with long-lived particles and no emission of its own.
    ParticleSystem* System(const std::string& name = "Confetti") {
        // Tests that call this in a loop destroy the node after each case; otherwise the
        // long-lived particles of one case would still be drawn during the next.
        Node* node = Box(canvas, name, {200, 20});
        node->SetActive(false);  // fields first, as a scene file sets them
        auto* ps = node->AddComponent<ParticleSystem>();
        ps->SetRateOverTime(0);
        ps->SetStartLifetime({10, 10});
        node->SetActive(true);
        // Activation may itself start a run. Stopping here means that bursts, delay and duration
        // set by the caller belong to the run that its own Play starts.
        ps->Stop();
        return ps;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
    // Seconds until the first particle shows, frame by frame.
    double TimeToFirstParticle(ParticleSystem* ps, double limit) {
        // Returns 0 without stepping if a particle is already there, and about the limit if none
        // comes, so a system that never emits fails the caller's upper bound instead of looping
        // forever. The result is a whole number of frames.
        double t = 0;
        while (ps->ParticleCount() == 0 && t < limit) {
            engine.Step(kFrame);
            t += kFrame;
        }
        return t;
    }
    // Draws the canvases afresh into the shared list and adds up the vertices of geometry commands
    // alone. A particle is a quad of four vertices, so 12 live particles give 48.
    size_t GeometryVertices() {
        CanvasRenderer::DrawCanvases(engine, list);
        size_t n = 0;
        for (const DrawCommand& c : list.Commands())
            if (auto* g = std::get_if<DrawGeometryCommand>(&c)) n += g->vertexCount;
        return n;
    }

    // Shared by the tests and GeometryVertices. The tests count on a new DrawCanvases call
    // replacing what the last one left: 160 vertices of confetti are followed by exactly 4 for a
    // single particle.
    DrawList list;
};

TEST_F(ParticleSystemTest, TheStartDelayHoldsTheFirstBurst) {
    for (float delay : {0.f, 0.1f, 0.35f, 0.5f}) {
        ParticleSystem* ps = System();
        ps->SetBursts({{0, 10, 1, 0}});
        ps->SetStartDelay(delay);
        ps->Play();
        EXPECT_TRUE(ps->IsPlaying());
        // This holds for a delay of 0 as well: Play marks the run as playing at once, but emission
        // waits for a step.
        EXPECT_FALSE(ps->IsEmitting()) << "delay " << delay;
        const double shown = TimeToFirstParticle(ps, 2);
        // Emission can only show at a frame's end, so up to one frame of lateness is accepted. A
        // delay of 0.35 s is 21 frames, and 21 or 22 pass. The 1e-6 absorbs rounding in the float
        // delay and in the summed steps.
        EXPECT_GE(shown, delay - 1e-6) << "delay " << delay;
        EXPECT_LT(shown, delay + kFrame + 1e-6) << "delay " << delay;
        EXPECT_EQ(ps->ParticleCount(), 10u);
        Destroy(ps->GetNode());
    }
}

TEST_F(ParticleSystemTest, EmissionCountFollowsTheRateBurstsAndDuration) {
    // Particles live 10 s and no case runs longer than 3 s, so the live count equals the number
    // emitted. A burst lists time, count, cycles and interval: {0.5, 7, 3, 0.1} fires 7 at 0.5,
    // 0.6 and 0.7 s, giving 21. The single run stops after 20 * 1 + 4 = 24 though 3 s pass, while
    // the same burst looping for 3 s gives 3 * 4 = 12. A 0.05 s loop fits 20 times into one
    // second.
    const struct {
        const char* what;
        float rate;
        std::vector<ParticleBurst> bursts;
        float duration;
        bool looping;
        double seconds;
        size_t expected;
    } cases[] = {
        {"rate alone", 30, {}, 5, true, 1.0, 30},
        {"a burst with cycles", 0, {{0.5f, 7, 3, 0.1f}}, 5, true, 1.0, 21},
        {"rate and burst together", 20, {{0, 5, 1, 0}}, 5, true, 2.0, 45},
        {"a run of one second emits once", 20, {{0.2f, 4, 1, 0}}, 1, false, 3.0, 24},
        {"a looping run repeats its bursts", 0, {{0.2f, 4, 1, 0}}, 1, true, 3.0, 12},
        {"a one-frame loop still counts every cycle", 0, {{0, 1, 1, 0}}, 0.05f, true, 1.0, 20},
    };
    for (const auto& c : cases) {
        ParticleSystem* ps = System();
        ps->SetRateOverTime(c.rate);
        ps->SetBursts(c.bursts);
        ps->SetDuration(c.duration);
        ps->SetLooping(c.looping);
        ps->Play();
        // Rounded, because a quotient a hair under a whole number would lose a frame if it were
        // truncated.
        Frames(static_cast<int>(std::lround(c.seconds / kFrame)));
        // One particle of slack, since an emission due right at the last frame's boundary may fall
        // on either side of it.
        EXPECT_NEAR(static_cast<double>(ps->ParticleCount()), static_cast<double>(c.expected), 1) << c.what;
        Destroy(ps->GetNode());
    }
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEveryKindOfEmission) {
    ParticleSystem* ps = System();
    ps->SetMaxParticles(30);
    ps->SetBursts({{0, 100, 1, 0}});
    ps->Play();
    Frames(1);
    EXPECT_EQ(ps->ParticleCount(), 30u);
    // The burst of 100 has already filled the system to 30, so a direct Emit, which needs no
    // schedule, must add nothing.
    ps->Emit(5);
    EXPECT_EQ(ps->ParticleCount(), 30u);
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLifetimeAndTheRunEndsWithThem) {
    ParticleSystem* ps = System();
    ps->SetStartLifetime({1, 1});
    ps->SetBursts({{0, 5, 1, 0}});
    // Half a second of emission against a one-second life keeps the two ends apart: after 58
    // frames the emission is over but the run is not, and after 62 both are.
    ps->SetDuration(0.5f);
    ps->SetLooping(false);
    ps->Play();
    Frames(1);
    ASSERT_EQ(ps->ParticleCount(), 5u);
    Frames(57);  // 0.97 s after they were born
    EXPECT_EQ(ps->ParticleCount(), 5u);
    EXPECT_TRUE(ps->IsPlaying()) << "a run lasts while its particles fly";
    EXPECT_FALSE(ps->IsEmitting());
    Frames(4);  // a frame past their second
    EXPECT_EQ(ps->ParticleCount(), 0u);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, PlayRestartsARunWhoseEmissionEndedButNotOneUnderWay) {
    ParticleSystem* ps = System();
    ps->SetBursts({{0, 10, 1, 0}});
    ps->SetDuration(0.5f);
    ps->SetLooping(false);
    ps->SetStartDelay(0.2f);
    ps->Play();
    Frames(6);  // 0.1 s into the delay
    // A delay changed after Play must not touch the run under way, which still has 0.1 s of its
    // 0.2 s to wait. It does apply to the restart below, whose burst therefore shows within one
    // frame.
    ps->SetStartDelay(0);
    ps->Play();
    EXPECT_EQ(ps->ParticleCount(), 0u) << "a second Play during the delay neither restarts nor hurries it";
    EXPECT_GT(TimeToFirstParticle(ps, 1), 0.09);
    // Had this Play restarted the run, the burst at time 0 would have fired again and the count
    // would be 20.
    ps->Play();
    Frames(5);
    EXPECT_EQ(ps->ParticleCount(), 10u) << "nor while emitting";

    // With the 5 frames above this is about 0.75 s into an emission of 0.5 s, while the particles
    // live for 10 s. That is the one state here in which Play begins a new run.
    Frames(40);  // the emission is over, the particles fly on
    ASSERT_FALSE(ps->IsEmitting());
    ASSERT_TRUE(ps->IsPlaying());
    ps->Play();
    Frames(1);
    EXPECT_EQ(ps->ParticleCount(), 20u) << "a new burst beside the old particles";
}

TEST_F(ParticleSystemTest, StopEndsTheEmissionAndKeepsLiveParticlesUntilTheyDie) {
    ParticleSystem* ps = System();
    ps->SetRateOverTime(60);
    ps->SetStartLifetime({1, 1});
    ps->Play();
    Frames(30);
    ps->Stop();
    const size_t atStop = ps->ParticleCount();
    // 60 a second for 30 frames makes about 30; one may miss the last frame's boundary.
    ASSERT_GE(atStop, 29u);
    EXPECT_FALSE(ps->IsPlaying());
    // Being alive depends on the remaining particles, being played does not: after Stop the two
    // differ until the last particle dies.
    EXPECT_TRUE(ps->IsAlive());
    size_t previous = atStop;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        EXPECT_LE(ps->ParticleCount(), previous) << "nothing new after Stop";
        previous = ps->ParticleCount();
    }
    // One second after Play the oldest particles have reached their lifetime, but those born just
    // before Stop are only half a second old.
    EXPECT_GT(ps->ParticleCount(), 0u) << "the younger half still flies";
    // This makes 61 frames since Stop, so even the last-born particle is past its second.
    Frames(31);
    EXPECT_EQ(ps->ParticleCount(), 0u);
    EXPECT_FALSE(ps->IsAlive());

    // Play again after Stop starts a fresh run; Clear empties at once; deactivation ends the run.
    ps->Play();
    Frames(10);
    EXPECT_GT(ps->ParticleCount(), 0u);
    ps->Clear();
    EXPECT_EQ(ps->ParticleCount(), 0u);
    EXPECT_TRUE(ps->IsPlaying());
    // Lets the run, which Clear did not end, emit again, so that deactivation has live particles
    // to remove.
    Frames(10);
    ps->GetNode()->SetActive(false);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, ParticlesFlyAlongTheEmissionAngleAndFallWithTheGravityModifier) {
    // Expected heights come from the motion integrated over t = 0.5 s. Straight: 100 * 0.5 = 50
    // down. Gravity adds g * t * t / 2, which is 0.5 * g * 0.25. Drag 2 makes the speed 100 *
    // exp(-2t), so the path is 100 / 2 * (1 - exp(-1)), about 31.6. The system moves in whole
    // frames, not continuously, hence the wider tolerances of the last two.
    const struct {
        const char* what;
        float gravity, drag;
        float expectedY, tolerance;  // local units after 0.5 s, launched straight down at 100 units/s
    } cases[] = {
        {"straight", 0, 0, -50, 0.01f},
        {"falling", 1, 0, -50 - 0.5f * physics::STANDARD_GRAVITY * 0.25f, 6},
        {"slowed by drag", 0, 2, -50 * (1 - std::exp(-1.f)), 1.5f},
    };
    for (const auto& c : cases) {
        ParticleSystem* ps = System();
        ps->SetEmissionAngle(-90, 0);
        ps->SetStartSpeed({100, 100});
        ps->SetGravityModifier(c.gravity);
        ps->SetDrag(c.drag);
        // No Play is needed: a particle emitted by hand flies on in a stopped system.
        ps->Emit(1);
        Frames(30);
        CanvasRenderer::DrawCanvases(engine, list);
        ASSERT_EQ(list.Vertices().size(), 4u) << c.what;
        // The mean of the four corners is the quad's centre whatever its size or turn.
        Vector2 centre;
        for (const Vertex& v : list.Vertices()) centre += v.position / 4;
        const Vector2 origin = ps->GetNode()->Transform().WorldPosition();
        EXPECT_NEAR(centre.x - origin.x, 0, 0.01f) << c.what;
        EXPECT_NEAR(centre.y - origin.y, c.expectedY, c.tolerance) << c.what;
        Destroy(ps->GetNode());
    }
}

TEST_F(ParticleSystemTest, AnIdleSystemAsksForNoFrameAndDrawsNothing) {
    auto renderer = Renderer::CreateHeadless(kWidth, kHeight);
    ASSERT_TRUE(renderer);
    ui->SetRenderer(renderer.get());
    ParticleSystem* ps = System();
    ps->SetStartLifetime({0.5f, 0.5f});
    // Lets the first layout and drawing happen before the baseline is taken.
    Frames(2);
    const uint64_t settled = ui->FramesDrawn();
    Frames(30);
    EXPECT_EQ(ui->FramesDrawn(), settled) << "stopped and empty: no frames";
    EXPECT_EQ(GeometryVertices(), 0u);

    // The delay is 15 frames, so 12 frames in nothing may be drawn. At frame 32 the burst has been
    // flying for about 17, which leaves a margin over the 15 asked for. Its half-second life ends
    // near frame 46, before the 52 reached below.
    ps->SetStartDelay(0.25f);
    ps->SetBursts({{0, 12, 1, 0}});
    ps->SetDuration(0.1f);
    ps->SetLooping(false);
    ps->Play();
    Frames(12);
    EXPECT_EQ(ui->FramesDrawn(), settled) << "the start delay draws nothing";
    Frames(20);
    EXPECT_GE(ui->FramesDrawn(), settled + 15) << "every frame while particles fly";
    EXPECT_EQ(GeometryVertices(), 12u * 4);
    Frames(20);
    EXPECT_FALSE(ps->IsAlive());
    const uint64_t after = ui->FramesDrawn();
    Frames(30);
    EXPECT_EQ(ui->FramesDrawn(), after) << "idle again once the last particle died";
    EXPECT_EQ(GeometryVertices(), 0u);
    // The interface was given a raw pointer, and the renderer dies at the end of this test, before
    // the fixture does.
    ui->SetRenderer(nullptr);
}

TEST_F(ParticleSystemTest, ConfettiDrawsAsTurnedQuadsInItsColoursInOneBatch) {
    auto renderer = Renderer::CreateHeadless(kWidth, kHeight);
    ASSERT_TRUE(renderer);
    ui->SetRenderer(renderer.get());
    ParticleSystem* ps = System();
    const Color red(1, 0, 0), blue(0, 0, 1);
    ps->SetColors({red, blue});
    ps->SetShape(ParticleShape::Edge);
    ps->SetBursts({{0, 40, 1, 0}});
    ps->Play();
    Frames(1);
    ASSERT_EQ(ps->ParticleCount(), 40u);

    CanvasRenderer::DrawCanvases(engine, list);
    size_t batches = 0;
    std::set<std::pair<int, int>> colours;
    bool turned = false;
    for (const DrawCommand& c : list.Commands()) {
        auto* g = std::get_if<DrawGeometryCommand>(&c);
        if (!g) continue;
        ++batches;
        // 40 particles of 4 vertices make 160, and two triangles of 3 indices for each make 240.
        EXPECT_EQ(g->vertexCount, 160u);
        EXPECT_EQ(g->indexCount, 240u);
        for (uint32_t q = 0; q < g->vertexCount; q += 4) {
            const Vertex* v = &list.Vertices()[g->firstVertex + q];
            // Collecting distinct pairs shows that both colours occur and that no blend or third
            // colour does.
            colours.insert({Color::ToByte(v->color.r), Color::ToByte(v->color.b)});
            if (std::abs(v[0].position.x - v[1].position.x) > 0.5f) turned = true;  // a side that is not upright
        }
    }
    EXPECT_EQ(batches, 1u);
    EXPECT_EQ(colours, (std::set<std::pair<int, int>>{{255, 0}, {0, 255}}));
    EXPECT_FALSE(turned) << "no start rotation set: upright";
    ps->SetStartRotation({30, 30});
    // Empties the system so that the next drawing holds one quad. Its burst has fired already and
    // no step follows, so Emit is the sole source of particles.
    ps->Clear();
    ps->Emit(1);
    // This fills only the list. The renderer still holds the frame drawn by Frames(1), with all 40
    // particles, and the screenshot below reads that one.
    CanvasRenderer::DrawCanvases(engine, list);
    ASSERT_EQ(list.Vertices().size(), 4u);
    const Vector2 side = list.Vertices()[1].position - list.Vertices()[0].position;  // lower-left to upper-left
    // An upright left side points at 90 degrees with y upwards, and 30 more make 120.
    EXPECT_NEAR(std::atan2(side.y, side.x) * 180 / 3.14159265f, 120, 0.1f) << "turned 30 degrees anticlockwise";

    // The software renderer shows both colours.
    const Texture shot = renderer->Screenshot();
    size_t reds = 0, blues = 0;
    // Four bytes a pixel, red at i and blue at i + 2.
    for (size_t i = 0; i < shot.pixels.size(); i += 4) {
        if (shot.pixels[i] > 200 && shot.pixels[i + 2] < 50) ++reds;
        if (shot.pixels[i + 2] > 200 && shot.pixels[i] < 50) ++blues;
    }
    EXPECT_GT(reds, 0u);
    EXPECT_GT(blues, 0u);
    ui->SetRenderer(nullptr);
}

TEST_F(ParticleSystemTest, SceneFilesCreateParticleSystemsBodiesAndColliders) {
    SceneFileLoader loader;
    std::vector<std::unique_ptr<Node>> roots;
    const char* scene = R"({"roots": [{"name": "Canvas", "children": [
        {"name": "Confetti", "components": [{"type": "ParticleSystem", "playOnAwake": false, "startDelay": 0.3,
            "rateOverTime": 0, "bursts": [{"time": 0, "count": 25}], "colors": ["#FF0000", "#00FF00"],
            "startLifetime": [2, 3], "shape": "Edge", "gravityModifier": 0.2}]},
        {"name": "Ball", "components": [{"type": "CircleCollider2D", "radius": 30, "bounciness": 0.5},
            {"type": "Rigidbody2D", "gravityScale": 7, "bodyType": "Kinematic"}]},
        {"name": "Floor", "components": [{"type": "BoxCollider2D", "size": [540, 10], "friction": 0.9}]}]}]})";
    ASSERT_TRUE(loader.LoadSceneText(scene, "Effects.json", roots)) << (loader.Errors().empty() ? "" : loader.Errors()[0]);
    // Moving the root into the scene later hands over ownership but not the node itself, so this
    // pointer and the component pointers stay valid.
    Node* root = roots[0].get();
    auto* ps = root->Find("Confetti")->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_FLOAT_EQ(ps->StartDelay(), 0.3f);
    auto* circle = root->Find("Ball")->GetComponent<CircleCollider2D>();
    auto* body = root->Find("Ball")->GetComponent<Rigidbody2D>();
    ASSERT_NE(circle, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(circle->Radius(), 30);
    EXPECT_FLOAT_EQ(circle->Bounciness(), 0.5f);
    EXPECT_FLOAT_EQ(body->GravityScale(), 7);
    EXPECT_EQ(body->BodyType(), RigidbodyType2D::Kinematic);
    auto* floor = root->Find("Floor")->GetComponent<BoxCollider2D>();
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->Size(), Vector2(540, 10));

    // In the scene, the system waits to be played; then its delay and burst hold.
    engine.ActiveScene().AddRoot(std::move(roots[0]));
    Frames(10);
    EXPECT_EQ(ps->ParticleCount(), 0u);
    ps->CallMethod("Play");
    // The ten frames before Play lie within the 0.3 s delay and alone would not show that the
    // system was waiting. This does: a run begun on activation would ignore the second Play and
    // burst after about 0.13 s.
    EXPECT_GT(TimeToFirstParticle(ps, 1), 0.29);
    EXPECT_EQ(ps->ParticleCount(), 25u);
}

}  // namespace
}  // namespace velto::test

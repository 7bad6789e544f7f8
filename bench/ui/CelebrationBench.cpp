// The raffle celebration's load on a 540 x 960 screen: 12 spinning balls bouncing in a box and 200 confetti
// particles. Per frame of one fixed step (1/50 s): the simulation alone (fixed step, particles, layout), the
// frame with its draw list, the software renderer drawing that list, and the whole headless frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/BoxCollider2D.h"
#include "engine/core/CircleCollider2D.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Rigidbody2D.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/UiSystem.h"

namespace velto {
namespace {

constexpr int kWidth = 540, kHeight = 960, kBalls = 12, kParticles = 200;
constexpr double kFrame = 1.0 / 50;  // one fixed step a frame

// Spins its ball at every physics step, as the celebration's balls do, and throws it up again once it has
// nearly stopped, so long runs keep the load of balls in flight.
class BenchSpinner : public Component {
public:
    float multiplier = 45;  // newton-metres per second of step, signed by the turn

protected:
    void FixedUpdate() override {
        auto* body = GetComponent<Rigidbody2D>();
        body->AddTorque(multiplier * Time::DeltaTime());
        if (body->Velocity().Length() < 50) body->SetVelocity({Random::Range(-400.f, 400.f), 1500});
    }
    VELTO_COMPONENT(BenchSpinner, Component);
};

class Celebration {
public:
    // `drawBalls` false keeps the balls in the simulation but leaves their pictures out of the frame.
    explicit Celebration(Renderer* renderer, bool drawBalls = true) {
        LayoutRebuilder::Clear();
        Random::Seed(11);
        ui = &UiSystem::Install(engine, renderer);
        ui->SetScreenSize(kWidth, kHeight);
        Node* canvas = engine.ActiveScene().CreateRoot("Canvas");
        canvas->AddComponent<Canvas>();
        Node* background = Stretched(canvas, "Background");
        background->AddComponent<Image>()->SetColor(Color::FromRGBA8(15, 26, 46));

        // A closed box: balls bounce off the floor, the walls and the lid for ever.
        Wall(canvas, "Floor", {0, 0}, {1, 0}, {0.5f, 1}, {0, 28});
        Wall(canvas, "Lid", {0, 1}, {1, 1}, {0.5f, 0}, {0, 40});
        Wall(canvas, "Left", {0, 0}, {0, 1}, {1, 0.5f}, {40, 0});
        Wall(canvas, "Right", {1, 0}, {1, 1}, {0, 0.5f}, {40, 0});
        const SpritePtr circle = Sprite::FromTexture(SceneFileLoader::BuiltinPicture("builtin:circle"));
        for (int i = 0; i < kBalls; ++i) {
            Node* ball = canvas->CreateChild("Ball" + std::to_string(i));
            ball->Transform().SetAnchorMin({0, 0});
            ball->Transform().SetAnchorMax({0, 0});
            ball->Transform().SetSizeDelta({80, 80});
            ball->Transform().SetAnchoredPosition({60.f + 90.f * static_cast<float>(i % 5), 300.f + 150.f * static_cast<float>(i / 5)});
            auto* image = ball->AddComponent<Image>();
            image->SetSprite(circle);
            image->SetColor(Color::FromRGBA8(232, 116, 30));
            image->SetEnabled(drawBalls);
            ball->AddComponent<CircleCollider2D>()->SetBounciness(1);
            auto* body = ball->AddComponent<Rigidbody2D>();
            body->SetGravityScale(5);
            body->SetVelocity({Random::Range(-600.f, 600.f), Random::Range(-300.f, 300.f)});
            ball->AddComponent<BenchSpinner>()->multiplier = i % 5 == 4 ? -45.f : 45.f;
            balls.push_back(body);
        }

        Node* top = canvas->CreateChild("Confetti");
        top->Transform().SetAnchorMin({0, 1});
        top->Transform().SetAnchorMax({1, 1});
        top->Transform().SetSizeDelta({0, 6});
        confetti = top->AddComponent<ParticleSystem>();
        confetti->SetShape(ParticleShape::Edge);
        confetti->SetEmissionAngle(-90, 40);
        confetti->SetStartSpeed({60, 300});
        confetti->SetStartRotation({0, 360});
        confetti->SetGravityModifier(0.25f);
        confetti->SetDrag(1);
        confetti->SetStartLifetime({1, 1});
        confetti->SetRateOverTime(kParticles);  // one second of life: about 200 alive
        confetti->SetMaxParticles(kParticles);
        confetti->SetColors({Color::FromRGBA8(224, 0, 36), Color::FromRGBA8(31, 78, 155), Color::FromRGBA8(255, 198, 41),
                             Color::FromRGBA8(45, 190, 96), Color::White()});
        confetti->Play();
        for (int i = 0; i < 100; ++i) Frame();  // two seconds: particles at their steady count, balls in flight
    }
    ~Celebration() { LayoutRebuilder::Clear(); }

    void Frame() { engine.Step(kFrame); }
    bool Lively() const {
        for (const Rigidbody2D* b : balls)
            if (b->IsSleeping()) return false;
        return confetti->ParticleCount() >= kParticles * 9 / 10;
    }

    Engine engine;
    UiSystem* ui = nullptr;
    std::vector<Rigidbody2D*> balls;
    ParticleSystem* confetti = nullptr;

private:
    static Node* Stretched(Node* parent, const std::string& name) {
        Node* n = parent->CreateChild(name);
        n->Transform().SetAnchorMin({0, 0});
        n->Transform().SetAnchorMax({1, 1});
        n->Transform().SetSizeDelta({0, 0});
        return n;
    }
    static void Wall(Node* parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 size) {
        Node* n = parent->CreateChild(name);
        n->Transform().SetAnchorMin(anchorMin);
        n->Transform().SetAnchorMax(anchorMax);
        n->Transform().SetPivot(pivot);
        n->Transform().SetSizeDelta(size);
        n->AddComponent<BoxCollider2D>()->SetBounciness(1);
    }
};

void Report(benchmark::State& state, const Celebration& c) {
    state.counters["particles"] = static_cast<double>(c.confetti->ParticleCount());
    state.counters["bodies"] = static_cast<double>(c.balls.size());
    if (!c.Lively()) state.SkipWithError("the scene came to rest: the figures would not show the load");
}

// Fixed step (Box2D and FixedUpdate), particle simulation, layout; no drawing.
void BM_CelebrationSimulationFrame(benchmark::State& state) {
    Celebration c(nullptr);
    for (auto _ : state) c.Frame();
    Report(state, c);
}
BENCHMARK(BM_CelebrationSimulationFrame)->Unit(benchmark::kMicrosecond);

// The same frame and its draw list (what the renderer is handed).
void BM_CelebrationFrameWithDrawList(benchmark::State& state) {
    Celebration c(nullptr);
    DrawList list;
    for (auto _ : state) {
        c.Frame();
        CanvasRenderer::DrawCanvases(c.engine, list);
        benchmark::DoNotOptimize(list.Vertices().data());
    }
    state.counters["vertices"] = static_cast<double>(list.Vertices().size());
    Report(state, c);
}
BENCHMARK(BM_CelebrationFrameWithDrawList)->Unit(benchmark::kMicrosecond);

// The software renderer drawing one such list on a phone-sized target; with argument 0 the balls' pictures
// are left out, which shows what the confetti costs on its own.
void BM_CelebrationRenderHeadless(benchmark::State& state) {
    auto renderer = Renderer::CreateHeadless(kWidth, kHeight);
    Celebration c(nullptr, state.range(0) != 0);
    DrawList list;
    CanvasRenderer::DrawCanvases(c.engine, list);
    renderer->Render(list);  // uploads the ball picture once
    for (auto _ : state) renderer->Render(list);
    Report(state, c);
}
BENCHMARK(BM_CelebrationRenderHeadless)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Everything a headless frame does: simulation, layout, draw list and software rendering.
void BM_CelebrationFullFrameHeadless(benchmark::State& state) {
    auto renderer = Renderer::CreateHeadless(kWidth, kHeight);
    Celebration c(renderer.get());
    const uint64_t drawnBefore = c.ui->FramesDrawn();
    int64_t frames = 0;
    for (auto _ : state) {
        c.Frame();
        ++frames;
    }
    state.counters["drawnShare"] = static_cast<double>(c.ui->FramesDrawn() - drawnBefore) / static_cast<double>(frames);
    Report(state, c);
}
BENCHMARK(BM_CelebrationFullFrameHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velto

BENCHMARK_MAIN();

// Frame cost of the engine core: a tree of 10,000 objects, 1,000 live routines and 500 running tweens.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Core.h"

namespace velto {
namespace {

// A row that does a little work every frame, like a busy icon or an on-screen test.
class Spinner : public Component {
public:
    float angle = 0;

protected:
    void Update() override { angle += Time::DeltaTime() * 90; }
    VELTO_COMPONENT(Spinner, Component);
};

// Owns one routine that alternates between timed and per-frame waits.
class Poller : public Component {
public:
    Routine Poll() {
        for (int i = 0;; ++i) {
            if (i % 2)
                co_await NextFrame{};
            else
                co_await WaitForSeconds{0.05f};
        }
    }
    VELTO_COMPONENT(Poller, Component);
};

struct Scenario {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    std::vector<Node*> tweened;

    Scenario(int objects, int routines, int tweens) {
        Node* canvas = engine->ActiveScene().CreateRoot("Canvas");
        Node* page = nullptr;
        for (int i = 0; i < objects; ++i) {
            if (i % 100 == 0) page = canvas->CreateChild("Page");
            Node* row = page->CreateChild("Row");
            if (i % 2 == 0) row->AddComponent<Spinner>();
            if (i < routines) {
                auto* poller = row->AddComponent<Poller>();
                poller->StartRoutine(poller->Poll());
            }
            if (i < tweens) tweened.push_back(row);
        }
        engine->Step(1.0 / 60);
    }

    // Keeps every tween running: a tween that ended is started again toward the other scale.
    void RestartTweens(int frame) {
        for (size_t i = 0; i < tweened.size(); ++i)
            if (!Tween::IsTweening(tweened[i]))
                Tween::ScaleTo(tweened[i],
                               {{"y", (frame + i) % 2 ? 0.f : 1.f}, {"time", 0.5f}, {"easetype", "linear"}});
    }
};

void BM_CoreFrame(benchmark::State& state) {
    Scenario s(10000, 1000, 500);
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.RestartTweens(frame++);
        state.ResumeTiming();
        s.engine->Step(1.0 / 60);
    }
    state.counters["routines"] = static_cast<double>(s.engine->Routines().ActiveCount());
    state.counters["updated"] = static_cast<double>(s.engine->RunningComponentCount());
}
BENCHMARK(BM_CoreFrame)->Unit(benchmark::kNanosecond);

// The same tree with nothing going on but per-frame updates: the floor of a frame.
void BM_CoreIdleFrame(benchmark::State& state) {
    Scenario s(10000, 0, 0);
    for (auto _ : state) s.engine->Step(1.0 / 60);
}
BENCHMARK(BM_CoreIdleFrame)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace velto

BENCHMARK_MAIN();

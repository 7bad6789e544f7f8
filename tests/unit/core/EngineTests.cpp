// The frame: phase order, the main-thread queue, idle frames, the changed flag, random numbers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <limits>
#include <new>
#include <thread>

#include "tests/unit/core/CoreTestSupport.h"

// Counts heap allocations so a test can see that an idle frame makes none.
namespace {
// Atomic because operator new is also called from the threads that one of the tests starts.
std::atomic<long> g_allocations{0};
}
// Replaces the global allocation function for the whole program this is linked into, not just for
// these tests. A request for zero bytes still asks malloc for one, because operator new may not
// return null.
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Memory now comes from malloc, so both forms of delete have to be replaced along with new and
// hand it back to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace velto::test {
namespace {

using ::testing::ElementsAre;

// Phase names in the order they ran. The base fixture clears only its own event list, so a test
// that reads this one clears it itself.
std::vector<std::string>& Phases() {
    static std::vector<std::string> phases;
    return phases;
}

// Notes when each kind of component work runs within a frame. Start sets up one piece of work for
// each phase, and each then records its name.
class PhaseProbe : public Component {
public:
    void OnTimer() { Phases().push_back("timer"); }
    Routine Loop() {
        for (;;) {
            // Waiting comes before recording, so the frame that starts the routine adds no entry.
            co_await NextFrame{};
            Phases().push_back("routine");
        }
    }

protected:
    void Start() override {
        Invoke("OnTimer", 0);
        StartRoutine(Loop());
        // The tween lasts 100 s, so it is still running in the frame under test and its completion
        // callback is not reached.
        Tween::ScaleTo(GetNode(), {{"x", 2}, {"time", 100}, {"oncomplete", "Never"}});
    }
    void Update() override { Phases().push_back("update"); }
    void LateUpdate() override {
        // The scale starts at 1 and grows towards 2, so a value above 1 here shows that the tween
        // moved before LateUpdate.
        Phases().push_back(
            Tween::IsTweening(GetNode()) && GetNode()->Transform().LocalScale().x > 1 ? "late after tween" : "late");
    }
    VELTO_COMPONENT(PhaseProbe, Component, METHODS(OnTimer));
};

// Supplies the engine-level phases that surround the component work, so that one list shows the
// order of both.
class PhaseSystem : public EngineSystem {
    void OnFrameStart() override { Phases().push_back("input"); }
    void OnLayout() override { Phases().push_back("layout"); }
    void OnRender() override { Phases().push_back("render"); }
};

class CoreEngine : public CoreTest {};

TEST_F(CoreEngine, PhasesRunInFrameOrder) {
    engine->AddSystem<PhaseSystem>();
    Root("Probe")->AddComponent<PhaseProbe>();
    engine->Step(0.016);  // Start schedules everything
    // The first frame ran Start and its own phases; only the second frame, with everything
    // scheduled, is compared.
    Phases().clear();
    engine->Post([] { Phases().push_back("queue"); });
    engine->Step(0.016);
    EXPECT_THAT(Phases(),
                ElementsAre("queue", "input", "timer", "routine", "update", "late after tween", "layout", "render"));
    EXPECT_NE(engine->GetSystem<PhaseSystem>(), nullptr);
}

TEST_F(CoreEngine, WorkPostedFromOtherThreadsRunsOnTheNextFrame) {
    // A plain int is enough: the threads only post, and the increments run inside Step on the main
    // thread.
    int done = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < 50; ++k) engine->Post([&] { ++done; });
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(done, 0) << "nothing runs off the main thread";
    engine->Step(0.016);
    // 4 threads times 50 posts each.
    EXPECT_EQ(done, 200);
    // The outer job runs in the next Step and posts the inner one while the queue is being
    // drained. If that were taken in the same pass, work that keeps reposting itself could hold up
    // the frame for ever.
    engine->Post([&] { engine->Post([&] { done += 1000; }); });
    engine->Step(0.016);
    EXPECT_EQ(done, 200) << "work posted while draining waits for the next frame";
    engine->Step(0.016);
    EXPECT_EQ(done, 1200);
}

// Its empty Update makes the engine call a component in each frame without adding allocations or
// changes of its own.
class Idle : public Component {
protected:
    void Update() override {}
    VELTO_COMPONENT(Idle, Component);
};

TEST_F(CoreEngine, AnIdleFrameAllocatesNothingAndChangesNothing) {
    Node* canvas = Root("Canvas");
    for (int i = 0; i < 50; ++i) canvas->CreateChild("Row")->AddComponent<Idle>();
    // One post during the warm-up lets the queue get its storage before counting starts.
    engine->Post([] {});
    Run(3);  // warm up: queues and lists reach their size
    // Building the nodes marked the engine as changed, which would hide whether the idle frames do
    // so.
    engine->ClearChanged();
    const long before = g_allocations.load();
    Run(10);
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_FALSE(engine->Changed());
    EXPECT_EQ(engine->RunningComponentCount(), 50u);
}

TEST_F(CoreEngine, ClockAdvancesScaledAndUnscaledTime) {
    engine->Step(0.5);
    Time::SetTimeScale(0.5f);
    engine->Step(1.0);
    // Scaled time is 0.5 + 1.0 * 0.5 = 1.0, while unscaled time is 0.5 + 1.0 = 1.5.
    EXPECT_DOUBLE_EQ(Time::Now(), 1.0);
    EXPECT_DOUBLE_EQ(Time::UnscaledNow(), 1.5);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.5f);
    EXPECT_EQ(Time::FrameCount(), 2u);
    Time::SetTimeScale(-3);
    // A negative scale is held at 0, so time can be paused but not run backwards.
    EXPECT_EQ(Time::TimeScale(), 0.f);
    engine->StepRealtime();
    EXPECT_EQ(Time::FrameCount(), 3u);
}

TEST_F(CoreEngine, EnginesComeAndGoOneAfterAnother) {
    Root("First");
    auto second = std::make_unique<Engine>();
    EXPECT_EQ(Engine::Current(), second.get());
    // Destroying an engine gives up the current place only if that engine holds it.
    engine.reset();  // the older one goes first: the newer stays current
    EXPECT_EQ(Engine::Current(), second.get());
    second->ActiveScene().CreateRoot("Second");
    second->Step(0.016);
    second.reset();
    EXPECT_EQ(Engine::Current(), nullptr);
}

TEST(CoreRandom, SeededSequencesRepeatAndStayInRange) {
    Random::Seed(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 5));
    // The same seed must repeat the same draws, so the second run is compared value by value with
    // the first.
    Random::Seed(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 5), first[i]);
    bool sawMax = false;
    for (int i = 0; i < 500; ++i) {
        const int v = Random::Range(0, 5);
        ASSERT_GE(v, 0);
        // The integer range leaves out its upper end, so 4 is the largest draw; the float range
        // below may reach its end.
        ASSERT_LT(v, 5);
        sawMax |= v == 4;
        const float f = Random::Range(-1.5f, 2.5f);
        ASSERT_GE(f, -1.5f);
        ASSERT_LE(f, 2.5f);
    }
    EXPECT_TRUE(sawMax);
    // An empty integer range and a reversed float range both return the first argument.
    EXPECT_EQ(Random::Range(3, 3), 3);
    EXPECT_EQ(Random::Range(2.f, 1.f), 2.f);
}

// Waits in whatever way the test names, so the engine's idea of the next due frame can be read.
class Waiter : public Component {
public:
    // A target for timers, which find their method by name; it has to be listed in METHODS for
    // that.
    void Nothing() {}
    Routine Seconds(float s) { co_await WaitForSeconds{s}; }
    Routine Realtime(float s) { co_await WaitForSecondsRealtime{s}; }
    Routine Frame() { co_await NextFrame{}; }
    // Has no time of its own to wait for. The future is a by-value parameter, so the routine keeps
    // it while suspended.
    Routine Answer(Future<int> f) { co_await f; }
    VELTO_COMPONENT(Waiter, Component, METHODS(Nothing));
};

TEST_F(CoreEngine, TheNextDueFrameIsTheEarliestWaitAndNeverWhenNothingWaits) {
    // Infinity is the engine's answer when nothing is due.
    constexpr double never = std::numeric_limits<double>::infinity();
    auto* w = Root("W")->AddComponent<Waiter>();
    Run(2);
    engine->ClearChanged();  // what a renderer does after drawing
    EXPECT_EQ(engine->SecondsUntilNextFrame(), never);

    Promise<int> promise;
    w->StartRoutine(w->Answer(promise.GetFuture()));  // waits on the network, say: only the answer wakes it
    EXPECT_EQ(engine->SecondsUntilNextFrame(), never);

    // The due column is in real seconds. Two scaled seconds at half speed take 4, and at scale 0
    // they never pass, while the real-time wait of 1.5 ignores the scale.
    const struct {
        const char* what;
        std::function<void()> wait;
        float timeScale;
        double due;
    } cases[] = {
        {"timer", [&] { w->Invoke("Nothing", 2); }, 1, 2},
        {"timer, half speed", [&] { w->Invoke("Nothing", 2); }, 0.5f, 4},
        {"timer, paused", [&] { w->Invoke("Nothing", 2); }, 0, never},
        {"routine, scaled", [&] { w->StartRoutine(w->Seconds(3)); }, 1, 3},
        {"routine, real time while paused", [&] { w->StartRoutine(w->Realtime(1.5f)); }, 0, 1.5},
        {"routine, next frame", [&] { w->StartRoutine(w->Frame()); }, 1, 0},
        {"delayed destroy",
         [&] {
             Node* gone = Root("Gone");
             // Creating the node is itself a change to draw, which would make the answer 0 and
             // hide the 5 s of the delayed destroy.
             engine->ClearChanged();
             Destroy(gone, 5);
         },
         1, 5},
        {"asked by a component", [&] { engine->RequestFrameAt(Time::UnscaledNow() + 0.25); }, 1, 0.25},
        {"work posted", [&] { engine->Post([] {}); }, 1, 0},
        {"a change to draw", [&] { engine->MarkChanged(); }, 1, 0},
    };
    for (const auto& c : cases) {
        Time::SetTimeScale(c.timeScale);
        c.wait();
        // Infinity minus infinity is not a number, so EXPECT_NEAR cannot compare the two and
        // equality is used instead.
        if (c.due == never)
            EXPECT_EQ(engine->SecondsUntilNextFrame(), never) << c.what;
        else
            EXPECT_NEAR(engine->SecondsUntilNextFrame(), c.due, 1e-6) << c.what;
        // Let it pass (or go) and come back to an idle engine.
        Time::SetTimeScale(1);
        w->CancelInvoke();
        // This also ends the routine waiting on the promise, which is why it is started again at
        // the end of each pass.
        w->StopRoutines();
        // One step of 6 s at normal speed goes past the longest wait in the table, the 5 s
        // destroy, so nothing carries over into the next case.
        Run(1, 6);
        engine->ClearChanged();
        EXPECT_EQ(engine->SecondsUntilNextFrame(), never) << "after " << c.what;
        w->StartRoutine(w->Answer(promise.GetFuture()));
    }
    // Wakes the routine started by the last pass of the loop.
    promise.Resolve(1);
    EXPECT_EQ(engine->SecondsUntilNextFrame(), 0) << "a resolved wait resumes in the next frame";
}

}  // namespace
}  // namespace velto::test

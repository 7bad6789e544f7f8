// The fixed step: how many run per frame, who gets FixedUpdate, and where it sits in the frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "tests/unit/core/CoreTestSupport.h"

namespace velto::test {
namespace {

using ::testing::ElementsAre;

// Records the DeltaTime seen inside each fixed step, so tests can check its value as well as the
// number of calls.
class FixedCounter : public Component {
public:
    int steps = 0;
    std::vector<float> deltas;

protected:
    void FixedUpdate() override {
        ++steps;
        deltas.push_back(Time::DeltaTime());
    }
    VELTO_COMPONENT(FixedCounter, Component);
};

// Gets FixedUpdate through its base class's override.
class DerivedFixedCounter : public FixedCounter {
    VELTO_COMPONENT(DerivedFixedCounter, FixedCounter);
};

class UpdateOnly : public Component {
protected:
    void Update() override {}
    VELTO_COMPONENT(UpdateOnly, Component);
};

// One log shared by the probe component and the system, so their relative order shows. It is
// static and outlives a test, so a test must clear it first.
std::vector<std::string>& FixedPhases() {
    static std::vector<std::string> phases;
    return phases;
}

class FixedPhaseProbe : public Component {
protected:
    void Start() override { FixedPhases().push_back("start"); }
    void FixedUpdate() override { FixedPhases().push_back("fixed"); }
    void Update() override { FixedPhases().push_back("update"); }
    VELTO_COMPONENT(FixedPhaseProbe, Component);
};

class FixedPhaseSystem : public EngineSystem {
    // std::to_string gives six decimals, so 0.02 becomes "0.020000" and the first four characters
    // leave "0.02".
    void OnFixedUpdate(float step) override { FixedPhases().push_back("system " + std::to_string(step).substr(0, 4)); }
    void OnLayout() override { FixedPhases().push_back("layout"); }
};

class CoreFixedStep : public CoreTest {};

TEST_F(CoreFixedStep, StepsPerFrameFollowTheAccumulatedTime) {
    // Time left over from a frame carries into the next. In the odd-lengths case 0.007 makes no
    // step, 0.031 brings the sum to 0.038 for one step and leaves 0.018, 0.0015 gives 0.0195 and
    // none, and 0.0005 reaches 0.02 for one more. In the long-frame case 2.0 counts as 0.333,
    // which is 16 steps with about 0.013 over, so the next 0.01 completes another.
    const struct {
        const char* what;
        double fixed;
        std::vector<double> frames;
        std::vector<int> steps;  // per frame
    } cases[] = {
        {"a 60 Hz frame against 50 Hz steps skips every sixth frame", 1.0 / 50,
         {1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60},
         {0, 1, 1, 1, 1, 1}},
        {"two and a half steps a frame alternate 2 and 3", 0.02, {0.05, 0.05, 0.05, 0.05}, {2, 3, 2, 3}},
        {"odd lengths carry their remainders", 0.02, {0.007, 0.031, 0.0015, 0.0005, 0.04}, {0, 1, 0, 1, 2}},
        {"an exact step is one step despite rounding", 0.1, {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}, {1, 1, 1, 1, 1, 1, 1}},
        {"a long frame counts at most a third of a second", 0.02, {2.0, 0.01}, {16, 1}},
        {"a zero frame makes none", 0.02, {0, 0.02}, {0, 1}},
    };
    for (const auto& c : cases) {
        // A new engine per case starts with no carried time; otherwise the remainder of one case
        // would shift the counts of the next.
        engine = std::make_unique<Engine>();
        auto* counter = Root("Counter")->AddComponent<FixedCounter>();
        engine->SetFixedDeltaTime(c.fixed);
        std::vector<int> got;
        for (double frame : c.frames) {
            const int before = counter->steps;
            engine->Step(frame);
            got.push_back(counter->steps - before);
        }
        EXPECT_EQ(got, c.steps) << c.what;
        EXPECT_EQ(engine->FixedStepCount(), static_cast<uint64_t>(counter->steps)) << c.what;
    }
}

TEST_F(CoreFixedStep, OneSecondOfFramesMakesFiftyStepsWhateverTheFrameRate) {
    // No step length is set here, so 50 steps in one second also pin the default of 0.02.
    for (int fps : {30, 60, 144}) {
        engine = std::make_unique<Engine>();
        auto* counter = Root("Counter")->AddComponent<FixedCounter>();
        Run(fps, 1.0 / fps);
        EXPECT_EQ(counter->steps, 50) << fps << " frames a second";
    }
}

TEST_F(CoreFixedStep, ScaledTimeDrivesTheSteps) {
    auto* counter = Root("Counter")->AddComponent<FixedCounter>();
    Time::SetTimeScale(0);
    Run(30);
    EXPECT_EQ(counter->steps, 0) << "paused time makes no steps";
    Time::SetTimeScale(0.5f);
    Run(60);
    // 25 steps of 0.02 are half a second of scaled time, from frames that run at half speed.
    EXPECT_EQ(counter->steps, 25);
}

TEST_F(CoreFixedStep, FixedUpdateReachesOnlyActiveEnabledOverriders) {
    Node* a = Root("A");
    auto* direct = a->AddComponent<FixedCounter>();
    auto* derived = Root("B")->AddComponent<DerivedFixedCounter>();
    // These 20 override Update alone: they count among the 22 running components but not among the
    // 2 that take fixed steps.
    for (int i = 0; i < 20; ++i) Root("Plain")->AddComponent<UpdateOnly>();
    EXPECT_EQ(engine->FixedComponentCount(), 2u) << "components without FixedUpdate are not walked";
    EXPECT_EQ(engine->RunningComponentCount(), 22u);

    Run(3, 0.02);
    EXPECT_EQ(direct->steps, 3);
    EXPECT_EQ(derived->steps, 3);
    EXPECT_THAT(direct->deltas, ElementsAre(0.02f, 0.02f, 0.02f)) << "DeltaTime reads the fixed step";

    // Covers both ways to drop out of the fixed list, an inactive node and a disabled component.
    a->SetActive(false);
    derived->SetEnabled(false);
    Run(3, 0.02);
    EXPECT_EQ(direct->steps, 3);
    EXPECT_EQ(derived->steps, 3);
    EXPECT_EQ(engine->FixedComponentCount(), 0u);

    a->SetActive(true);
    // Only the component on A returns to the list, and its two further frames take it from 3 steps
    // to 5.
    Destroy(derived->GetNode());
    Run(2, 0.02);
    EXPECT_EQ(direct->steps, 5);
    EXPECT_EQ(engine->FixedComponentCount(), 1u);
}

TEST_F(CoreFixedStep, StepsRunAfterStartAndBeforeUpdate) {
    FixedPhases().clear();
    engine->AddSystem<FixedPhaseSystem>();
    Root("Probe")->AddComponent<FixedPhaseProbe>();
    // 0.045 holds two steps of 0.02 with 0.005 left over. Within each step the components run
    // before the systems.
    engine->Step(0.045);  // two steps
    EXPECT_THAT(FixedPhases(), ElementsAre("start", "fixed", "system 0.02", "fixed", "system 0.02", "update", "layout"));
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.045f) << "the frame's own delta is back after the steps";
}

TEST_F(CoreFixedStep, UnusableStepLengthsAreRefused) {
    LogCapture log;
    // A tiny positive length is refused like zero and negative ones, and each refusal logs once
    // and keeps the previous value.
    for (double bad : {0.0, -0.02, 1e-9}) engine->SetFixedDeltaTime(bad);
    EXPECT_EQ(log.CountContaining("fixed step"), 3u);
    EXPECT_DOUBLE_EQ(engine->FixedDeltaTime(), 0.02);
    engine->SetFixedDeltaTime(0.01);
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.01f);
}

}  // namespace
}  // namespace velto::test

// Timers: one-shot and repeating calls by name, owned by a component, in scaled time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/unit/core/CoreTestSupport.h"

namespace velto::test {
namespace {

// Timers find their handler by the names listed in METHODS, so a handler missing from that list
// cannot be reached by Invoke.
class Ticker : public Component {
public:
    std::vector<double> firedAt;
    std::vector<double>* out = &firedAt;  // pointed outside when the test destroys the ticker
    int others = 0;
    void Tick() { out->push_back(Time::Now()); }
    void Other() { ++others; }
    // Cancels from inside the handler, while the timer that called it is being processed.
    void CancelSelf() {
        firedAt.push_back(Time::Now());
        CancelInvoke("CancelSelf");
    }
    VELTO_COMPONENT(Ticker, Component, METHODS(Tick, Other, CancelSelf));
};

class CoreTimer : public CoreTest {
protected:
    Ticker* MakeTicker() { return Root("Ticker")->AddComponent<Ticker>(); }
};

// The 14 steps of 0.25 s cover 3.5 s. A handler records the time of the frame it runs in, so a
// delay of 0 shows up as 0.25, the end of the first step.
TEST_F(CoreTimer, FiringTimesOfOneShotAndRepeatingTimers) {
    const struct {
        const char* what;
        std::function<void(Ticker*)> schedule;
        std::vector<double> expected;  // over 3.5 s in steps of 0.25 s
    } cases[] = {
        {"one shot", [](Ticker* t) { t->Invoke("Tick", 1.0f); }, {1.0}},
        {"one shot at once", [](Ticker* t) { t->Invoke("Tick", 0); }, {0.25}},
        {"repeating", [](Ticker* t) { t->InvokeRepeating("Tick", 0.5f, 1.0f); }, {0.5, 1.5, 2.5, 3.5}},
        {"interval zero fires once", [](Ticker* t) { t->InvokeRepeating("Tick", 0.5f, 0); }, {0.5}},
        {"negative interval fires once", [](Ticker* t) { t->InvokeRepeating("Tick", 2.0f, -1); }, {2.0}},
        {"catches up within a frame", [](Ticker* t) { t->InvokeRepeating("Tick", 0, 0.1f); }, {}},
    };
    for (const auto& c : cases) {
        // The old engine goes before the new one is built, so two never exist together, and each
        // case starts its clock from zero.
        engine.reset();
        engine = std::make_unique<Engine>();
        Ticker* t = MakeTicker();
        c.schedule(t);
        Run(14, 0.25);
        // Several calls fall due within one 0.25 s step, so only their number is compared: 35
        // intervals of 0.1 s plus the call at 0 make 36. The empty expected list is not used for
        // this case.
        if (std::string(c.what) == "catches up within a frame") {
            EXPECT_EQ(t->firedAt.size(), 36u) << c.what;  // 0, 0.1, ... 3.5
            continue;
        }
        // A wrong count stops the test here, before the loop indexes firedAt by the expected size.
        ASSERT_EQ(t->firedAt.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(t->firedAt[i], c.expected[i], 1e-9) << c.what;
    }
}

TEST_F(CoreTimer, CancelByNameAndPendingQueries) {
    Ticker* t = MakeTicker();
    t->InvokeRepeating("Tick", 1, 1);
    t->Invoke("Other", 1);
    EXPECT_TRUE(t->IsInvoking("Tick"));
    EXPECT_TRUE(t->IsInvoking());
    t->CancelInvoke("Tick");
    EXPECT_FALSE(t->IsInvoking("Tick"));
    EXPECT_TRUE(t->IsInvoking("Other"));
    Run(3, 1);
    EXPECT_TRUE(t->firedAt.empty());
    EXPECT_EQ(t->others, 1);
    EXPECT_FALSE(t->IsInvoking()) << "a fired one-shot is no longer pending";

    t->InvokeRepeating("Tick", 1, 1);
    t->Invoke("Other", 1);
    t->CancelInvoke();
    Run(3, 1);
    EXPECT_TRUE(t->firedAt.empty());
    EXPECT_EQ(t->others, 1);
}

TEST_F(CoreTimer, AHandlerCanCancelItsOwnRepeatingTimer) {
    Ticker* t = MakeTicker();
    // Without the cancel, the 2 s run would fire at 0.5, 0.6 and so on up to 2.0, about 16 times;
    // one entry shows that the cancel also stops catch-up calls.
    t->InvokeRepeating("CancelSelf", 0.5f, 0.1f);
    Run(4, 0.5);
    EXPECT_EQ(t->firedAt.size(), 1u);
}

TEST_F(CoreTimer, TimersOfADestroyedComponentNeverFire) {
    Ticker* t = MakeTicker();
    std::vector<double> fired;
    t->out = &fired;
    t->InvokeRepeating("Tick", 0.5f, 0.5f);
    auto* second = t->GetNode()->AddComponent<Ticker>();
    second->Invoke("Other", 1.0f);
    Run(1, 0.5);
    ASSERT_EQ(fired.size(), 1u);
    Destroy(t->GetNode());
    // Asked straight after Destroy, before another step: both components lose their timers at
    // once, not on the next frame.
    EXPECT_FALSE(t->IsInvoking());
    EXPECT_FALSE(second->IsInvoking());
    Run(4, 0.5);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(engine->Timers().Count(), 0u);
}

TEST_F(CoreTimer, TimersFireWhileTheObjectIsInactiveAndPauseWithTimeScale) {
    Ticker* t = MakeTicker();
    t->Invoke("Tick", 1.0f);
    t->GetNode()->SetActive(false);
    Time::SetTimeScale(0);
    // These four steps add no scaled time, so the full 1.0 s is still to run and the two steps of
    // 0.5 s below complete it. The node stays inactive throughout.
    Run(4, 0.5);
    EXPECT_TRUE(t->firedAt.empty());
    Time::SetTimeScale(1);
    Run(2, 0.5);
    EXPECT_EQ(t->firedAt.size(), 1u);
}

TEST_F(CoreTimer, AnUnknownMethodLogsWhenTheTimerFires) {
    LogCapture log;
    Ticker* t = MakeTicker();
    t->Invoke("Missing", 0.1f);
    // 0.1f is slightly larger than the double 0.1, so the timer may not be due until the second
    // step.
    Run(2, 0.1);
    EXPECT_EQ(log.CountContaining("Ticker has no method Missing"), 1u);
}

}  // namespace
}  // namespace velto::test

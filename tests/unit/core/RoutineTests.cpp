// Routines: ownership and abandonment, waits, nested routines and futures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/unit/core/CoreTestSupport.h"

namespace velto::test {
namespace {

using ::testing::ElementsAre;

// Marks each step of its routines in `trace`, so a test sees exactly which code ran.
class Downloader : public Component {
public:
    std::vector<std::string> trace;
    // Mark writes through this pointer, so a redirected trace can still be read when the component
    // and its own vector are gone.
    std::vector<std::string>* out = &trace;  // a test may point it outside, to read it after a destroy
    Future<std::string> reply;
    void Mark(std::string text) { out->push_back(std::move(text)); }
    bool gate = false;

    // The text is taken by value because the coroutine's frame must own it: a reference to the
    // caller's temporary would dangle after the first wait.
    Routine WaitThenMark(float seconds, std::string mark) {
        Mark("begin " + mark);
        co_await WaitForSeconds{seconds};
        Mark(mark);
    }
    Routine Realtime(float seconds) {
        co_await WaitForSecondsRealtime{seconds};
        Mark("realtime");
    }
    Routine Frames(int count) {
        for (int i = 0; i < count; ++i) {
            co_await NextFrame{};
            Mark("frame " + std::to_string(i));
        }
    }
    Routine Gate() {
        // The predicate reads the member through `this` at each check, so a test opens the gate
        // just by setting the flag.
        co_await WaitUntil{[this] { return gate; }};
        Mark("gate open");
    }
    Routine Fetch() {
        // Suspends while `reply` is unresolved; the value of the await is the text given to
        // Resolve.
        const std::string text = co_await reply;
        Mark("got " + text);
    }
    Routine Child(std::string name) {
        Mark(name + " start");
        co_await NextFrame{};
        Mark(name + " end");
    }
    Routine Sequence() {
        co_await Child("first");
        co_await Child("second");
        Mark("sequence done");
    }
    Routine AwaitTwice() {
        // Kept in a local so that the same routine can be awaited a second time after it has
        // finished.
        Routine child = Child("once");
        co_await child;
        co_await child;  // already finished: continues at once
        Mark("twice done");
    }
    Routine HideSelfThenContinue() {
        co_await NextFrame{};
        GetNode()->SetActive(false);
        Mark("after hide");  // still runs: the routine ends at its next suspension
        co_await NextFrame{};
        Mark("never");
    }
    Routine Throwing() {
        co_await NextFrame{};
        throw std::runtime_error("bad document");
    }
    // Has no end of its own, so it ticks once a frame until it is stopped. Being listed in
    // METHODS, it can also be started by name.
    Routine Named() {
        for (;;) {
            co_await NextFrame{};
            Mark("tick");
        }
    }
    VELTO_COMPONENT(Downloader, Component, METHODS(Named));
};

// The component sits on a child of `page`, so tests can switch off the parent and see the effect
// reach a routine further down.
class CoreRoutine : public CoreTest {
protected:
    CoreRoutine() {
        page = Root("Page");
        item = page->CreateChild("Item");
        d = item->AddComponent<Downloader>();
    }
    Node* page;
    Node* item;
    Downloader* d;
};

TEST_F(CoreRoutine, RunsAtOnceToItsFirstWaitAndResumesAfterScaledTime) {
    d->StartRoutine(d->WaitThenMark(1.0f, "done"));
    EXPECT_THAT(d->trace, ElementsAre("begin done"));
    // Half a second has passed, so the one-second wait must still be pending.
    Run(5, 0.1);
    EXPECT_EQ(d->trace.size(), 1u);
    Run(5, 0.1);  // ten steps of 0.1 s make the second
    EXPECT_THAT(d->trace, ElementsAre("begin done", "done"));
    // A routine that has run to its end is no longer counted.
    EXPECT_EQ(engine->Routines().ActiveCount(), 0u);
}

TEST_F(CoreRoutine, TimeScaleZeroPausesScaledWaitsButNotRealtimeOnes) {
    d->StartRoutine(d->WaitThenMark(0.5f, "scaled"));
    d->StartRoutine(d->Realtime(0.5f));
    Time::SetTimeScale(0);
    Run(10, 0.1);
    // One second of real time went by: enough for the realtime wait of 0.5 s, while the scaled one
    // has not advanced at all.
    EXPECT_THAT(d->trace, ElementsAre("begin scaled", "realtime"));
    EXPECT_EQ(Time::DeltaTime(), 0.f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.1f);
    // Back to normal speed: five steps of 0.1 s now make up the whole scaled wait, as none of it
    // elapsed during the pause.
    Time::SetTimeScale(1);
    Run(5, 0.1);
    EXPECT_THAT(d->trace, ElementsAre("begin scaled", "realtime", "scaled"));
}

TEST_F(CoreRoutine, NextFrameAndPredicateWaits) {
    d->StartRoutine(d->Frames(2));
    d->StartRoutine(d->Gate());
    // Both routines stop at their first wait, so nothing has been marked yet.
    EXPECT_TRUE(d->trace.empty());
    engine->Step(0.016);
    EXPECT_THAT(d->trace, ElementsAre("frame 0"));
    d->gate = true;
    engine->Step(0.016);
    // Within one frame the routines resume in the order they were started.
    EXPECT_THAT(d->trace, ElementsAre("frame 0", "frame 1", "gate open"));

    d->trace.clear();
    d->StartRoutine(d->Gate());  // already true: no wait at all
    EXPECT_THAT(d->trace, ElementsAre("gate open"));
}

TEST_F(CoreRoutine, AwaitingAnotherRoutineRunsItToTheEndFirst) {
    // The first child runs to its wait inside this call. Frame one ends it and starts the second
    // in the same frame; frame two ends the second and the sequence.
    d->StartRoutine(d->Sequence());
    Run(3);
    EXPECT_THAT(d->trace, ElementsAre("first start", "first end", "second start", "second end", "sequence done"));

    d->trace.clear();
    d->StartRoutine(d->AwaitTwice());
    Run(2);
    EXPECT_THAT(d->trace, ElementsAre("once start", "once end", "twice done"));
}

TEST_F(CoreRoutine, DeactivatingAParentMidWaitEndsTheRoutineWithoutRunningMoreCode) {
    d->StartRoutine(d->WaitThenMark(1.0f, "done"));
    d->StartRoutine(d->Sequence());
    // Uses up half of the one-second wait and brings the sequence into its second child, so the
    // parent goes inactive with one plain and one nested wait pending.
    engine->Step(0.5);
    page->SetActive(false);
    EXPECT_EQ(engine->Routines().ActiveCount(), 0u) << "frames destroyed at once";
    page->SetActive(true);
    // 2.5 seconds, far beyond what was left of the wait: activating the page again does not revive
    // the routines.
    Run(5, 0.5);
    EXPECT_THAT(d->trace, ElementsAre("begin done", "first start", "first end", "second start"));
}

TEST_F(CoreRoutine, DisablingOrDestroyingTheOwnerEndsItsRoutines) {
    const struct {
        const char* how;
        std::function<void(Downloader*)> end;
    } cases[] = {
        {"disable", [](Downloader* c) { c->SetEnabled(false); }},
        {"destroy node", [](Downloader* c) { Destroy(c->GetNode()); }},
        {"destroy component", [](Downloader* c) { Destroy(c); }},
        {"stop all", [](Downloader* c) { c->StopRoutines(); }},
    };
    for (const auto& c : cases) {
        Node* node = Root(std::string("Owner ") + c.how);
        auto* owner = node->AddComponent<Downloader>();
        std::vector<std::string> trace;
        // Two of the cases destroy the component, so the trace has to live outside it.
        owner->out = &trace;
        owner->StartRoutine(owner->WaitThenMark(0.2f, "done"));
        // `reply` was never given a promise, so this routine is still waiting when the owner is
        // ended.
        owner->StartRoutine(owner->Fetch());
        c.end(owner);
        // 0.6 seconds, three times the wait, so a surviving routine would have marked "done".
        Run(3, 0.2);
        EXPECT_THAT(trace, ElementsAre("begin done")) << c.how;
        EXPECT_EQ(engine->Routines().ActiveCount(), 0u) << c.how;
    }
}

TEST_F(CoreRoutine, ARoutineThatHidesItsOwnObjectEndsAtItsNextWait) {
    d->StartRoutine(d->HideSelfThenContinue());
    Run(3);
    // The line after the deactivation still runs; the one after the next wait does not.
    EXPECT_THAT(d->trace, ElementsAre("after hide"));
    EXPECT_EQ(engine->Routines().ActiveCount(), 0u);
}

TEST_F(CoreRoutine, StartingWhileInactiveDoesNothingAndLogs) {
    LogCapture log;
    page->SetActive(false);
    const RoutineHandle handle = d->StartRoutine(d->WaitThenMark(0.1f, "done"), "Load");
    // The empty handle tells the caller that nothing was started.
    EXPECT_FALSE(handle);
    EXPECT_TRUE(d->trace.empty()) << "not even the code before the first wait";
    EXPECT_EQ(log.CountContaining("Routine Load not started"), 1u);
    page->SetActive(true);
    // The node is active again here, so the refusal comes from the disabled component alone.
    d->SetEnabled(false);
    EXPECT_FALSE(d->StartRoutine(d->WaitThenMark(0.1f, "done")));
    EXPECT_TRUE(d->trace.empty());
}

TEST_F(CoreRoutine, FutureResolvedBeforeOrAfterTheAwait) {
    // Before: the await continues at once.
    Promise<std::string> early;
    early.Resolve("early");
    d->reply = early.GetFuture();
    d->StartRoutine(d->Fetch());
    EXPECT_THAT(d->trace, ElementsAre("got early"));

    // After: resumed in the routine phase after Resolve, never inside it.
    Promise<std::string> late;
    d->reply = late.GetFuture();
    d->StartRoutine(d->Fetch());
    Run(3);
    EXPECT_EQ(d->trace.size(), 1u);
    late.Resolve("late");
    // Resolve has returned and the trace is unchanged: it makes the routine ready and leaves the
    // resuming to the next step.
    EXPECT_EQ(d->trace.size(), 1u);
    engine->Step(0.016);
    EXPECT_THAT(d->trace, ElementsAre("got early", "got late"));

    late.Resolve("again");  // the first value wins
    engine->Step(0.016);
    EXPECT_EQ(d->trace.size(), 2u);
}

TEST_F(CoreRoutine, AFutureThatOutlivesItsRoutineResolvesHarmlessly) {
    Promise<std::string> promise;
    d->reply = promise.GetFuture();
    d->StartRoutine(d->Fetch());
    std::string seen;
    // A plain callback belongs to no component, so destroying the item does not cancel it.
    promise.GetFuture().Then([&](const std::string& text) { seen = text; });
    std::vector<std::string> trace;
    // Redirected before the destroy, because the component's own trace goes with it.
    d->out = &trace;
    // Ends the routine while it waits on the future; the promise is resolved only after that.
    Destroy(item);
    engine->Step(0.016);
    promise.Resolve("too late");
    engine->Step(0.016);
    EXPECT_EQ(seen, "too late") << "plain callbacks still run";
    EXPECT_TRUE(trace.empty());

    engine.reset();  // a promise held past the engine is harmless too
    promise.Resolve("ignored");
}

TEST_F(CoreRoutine, VoidFuturesAndCallbacksOnResolvedFutures) {
    Promise<> done;
    int calls = 0;
    done.GetFuture().Then([&] { ++calls; });
    done.Resolve();
    // Then on a resolved future calls back before it returns, so no step is needed.
    done.GetFuture().Then([&] { ++calls; });  // already resolved: at once
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(done.IsResolved());
}

TEST_F(CoreRoutine, RoutinesResumeInStartOrder) {
    auto* other = item->AddComponent<Downloader>();
    std::vector<std::string> order;
    d->trace.clear();
    d->StartRoutine(d->WaitThenMark(0.3f, "A"));
    other->StartRoutine(other->Frames(1));
    d->StartRoutine(d->WaitThenMark(0.1f, "B"));
    // B's wait is shorter, yet A comes first: routines due in the same frame run in start order,
    // not by the time they were due.
    engine->Step(0.5);  // all three are due in this frame
    EXPECT_THAT(d->trace, ElementsAre("begin A", "begin B", "A", "B"));
    EXPECT_THAT(other->trace, ElementsAre("frame 0"));
}

TEST_F(CoreRoutine, StopByNameAndMethodsThatStartRoutines) {
    d->StartRoutine(d->Named(), "singleOrDouble");
    d->StartRoutine(d->Named(), "singleOrDouble");
    d->StartRoutine(d->Named(), "other");
    // Stops both routines started under that name; the single tick below comes from "other".
    d->StopRoutines("singleOrDouble");
    engine->Step(0.016);
    EXPECT_THAT(d->trace, ElementsAre("tick"));

    // Without a name it stops all the routines of the component.
    d->StopRoutines();
    d->trace.clear();
    EXPECT_TRUE(d->CallMethod("Named"));  // a routine method called by name starts under its name
    engine->Step(0.016);
    EXPECT_THAT(d->trace, ElementsAre("tick"));
    d->StopRoutines("Named");
    engine->Step(0.016);
    // Still the one tick from before the stop, so the name used for the call by name is also the
    // one to stop it with.
    EXPECT_THAT(d->trace, ElementsAre("tick"));
}

TEST_F(CoreRoutine, HandlesStayValidToQueryAfterTheRoutineEnds) {
    const RoutineHandle handle = d->StartRoutine(d->Frames(1));
    EXPECT_TRUE(d->IsRunning(handle));
    Run(2);
    EXPECT_FALSE(d->IsRunning(handle));
    const RoutineHandle next = d->StartRoutine(d->Frames(5));  // may reuse the slot
    d->StopRoutine(handle);                                    // the old handle must not stop it
    EXPECT_TRUE(d->IsRunning(next));
}

TEST_F(CoreRoutine, AnExceptionEndsOnlyThatRoutine) {
    LogCapture log;
    d->StartRoutine(d->Throwing(), "Parse");
    d->StartRoutine(d->Frames(2));
    Run(3);
    // The line carries the name given to StartRoutine and the text of the exception.
    EXPECT_EQ(log.CountContaining("Routine Parse ended by an exception: bad document"), 1u);
    // The other routine gets both of its frames although its neighbour threw in the first.
    EXPECT_THAT(d->trace, ElementsAre("frame 0", "frame 1"));
}

TEST_F(CoreRoutine, AwaitingABackgroundSceneLoad) {
    // Stands in for reading a scene: it fills the list of root nodes and returns true to report
    // success.
    engine->Scenes().SetLoader([](const std::string&, std::vector<std::unique_ptr<Node>>& roots) {
        roots.push_back(std::make_unique<Node>("Loaded"));
        return true;
    });
    DontDestroyOnLoad(page);  // the loader's owner survives the load
    d->reply = {};
    struct Loader : Component {
        bool result = false;
        // The await yields whether the load succeeded, kept in a member so the test can read it
        // after the routine has ended.
        Routine Load() { result = co_await Engine::Current()->Scenes().LoadSceneAsync("Scanner"); }
    };
    auto* loader = item->AddComponent<Loader>();
    loader->StartRoutine(loader->Load());
    engine->Step(0.016);
    EXPECT_TRUE(loader->result);
    // The scene is named after the request, not after the root node the loader made.
    EXPECT_EQ(ActiveScene().Name(), "Scanner");
}

}  // namespace
}  // namespace velto::test

/*
 * Drives an event system with made-up pointers and keys, then checks which components were called,
 * in what order, and what Input polling reports. Small handler components write into one shared
 * log, gLog, and most of the pointer tests compare that log with the sequence they expect. A
 * typical test builds panels on the fixture's canvas, feeds a gesture or key through events, lets
 * at least one frame run, and only then reads the log or Input. The log outlives a gesture, so a
 * test that makes several in a row clears it in between when it wants to compare whole sequences.
 */
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Input.h"
#include "engine/ui/Mask.h"
#include "tests/unit/ui/input/InputFixture.h"

namespace velto::test {
namespace {

// File-wide because the components below have no link to the running test. Entries stay in call
// order, so comparing the whole vector checks order as well as content.
std::vector<std::string> gLog;

// Writes the presses it takes into gLog as "<event> <object>", like a button.
class Recorder : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    // The count is joined on without a space, so a first tap on Target logs "click1 Target" and a
    // third quick one "click3 Target".
    void OnPointerClick(PointerEventData& e) override { Note("click" + std::to_string(e.clickCount)); }

private:
    void Note(const std::string& what) { gLog.push_back(what + " " + Name()); }
    VELTO_COMPONENT(Recorder, Component);
};

// Takes drags only, like a scroll view.
class Dragger : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    void OnBeginDrag(PointerEventData&) override { gLog.push_back("begin " + Name()); }
    // Moves are counted and not logged, so the expected log doesn't depend on how many steps a
    // drag is cut into.
    void OnDrag(PointerEventData&) override { ++drags; }
    void OnEndDrag(PointerEventData&) override { gLog.push_back("end " + Name()); }
    int drags = 0;
    VELTO_COMPONENT(Dragger, Component);
};

// Takes clicks only.
class ClickOnly : public Component, public IPointerClickHandler {
public:
    // Logs no count, so its entry "click Other" can't be mistaken for a Recorder's "click1 Other".
    void OnPointerClick(PointerEventData&) override { gLog.push_back("click " + Name()); }
    VELTO_COMPONENT(ClickOnly, Component);
};

// A focusable object that takes keys.
class KeyTaker : public Component, public ISelectHandler, public IKeyboardHandler, public IPointerDownHandler {
public:
    // The press handler asks for the focus itself; the event system then answers with OnSelect,
    // which logs it.
    void OnPointerDown(PointerEventData&) override { EventSystem::Current()->SetSelected(GetNode()); }
    void OnSelect() override { gLog.push_back("select " + Name()); }
    void OnDeselect() override { gLog.push_back("deselect " + Name()); }
    // Returning true takes the key, which hides it from Input polling. Only Escape is taken, so
    // Menu and Enter still get through.
    bool OnKeyDown(Key key, KeyModifiers) override { return key == Key::Escape; }
    void OnTextInput(std::string_view text) override { typed += text; }
    // While this object is selected, this answer is what makes TextInputActive() true.
    bool WantsTextInput() const override { return true; }
    std::string typed;
    VELTO_COMPONENT(KeyTaker, Component);
};

// Destroys its own node from inside its click callback, so the event system has to carry on with a
// target that is going away.
class SelfDestroyer : public Component, public IPointerClickHandler {
public:
    void OnPointerClick(PointerEventData&) override { Destroy(GetNode()); }
    VELTO_COMPONENT(SelfDestroyer, Component);
};

// Adds an empty log and a common tap point to the input fixture. GoogleTest builds a new fixture
// object for each test, so clearing in the constructor keeps one test's entries out of the next.
class EventSystemTest : public InputFixture {
protected:
    EventSystemTest() { gLog.clear(); }
    // The middle of the {170, 380, 200, 200} panel that many tests use: 170 + 100 and 380 + 100.
    const Vector2 kCentre{270, 480};
};

// Fixes the order of one tap: down, up, then click. The panel spans 170 to 370 across and 380 to
// 580 down, so {10, 10} misses it and must log nothing.
TEST_F(EventSystemTest, TapRunsDownUpClickOnTheObjectUnderThePointer) {
    Panel(canvas, "Target", {170, 380, 200, 200})->AddComponent<Recorder>();
    Tap(kCentre);
    EXPECT_EQ(gLog, (std::vector<std::string>{"down Target", "up Target", "click1 Target"}));
    gLog.clear();
    Tap({10, 10});  // outside
    EXPECT_TRUE(gLog.empty());
}

// The release at {50, 50} lands on Other, which does take clicks, yet neither object gets one: a
// click needs press and release on the same object. The release itself still goes to Target, where
// the press began.
TEST_F(EventSystemTest, ReleasingAwayFromThePressedObjectDoesNotClick) {
    Panel(canvas, "Target", {170, 380, 200, 200})->AddComponent<Recorder>();
    Panel(canvas, "Other", {0, 0, 100, 100})->AddComponent<ClickOnly>();
    events->PointerDown(0, kCentre);
    events->PointerUp(0, {50, 50});
    Step();
    EXPECT_EQ(gLog, (std::vector<std::string>{"down Target", "up Target"}));
}

// The panels overlap in steps. Child covers 220 to 320 by 430 to 530, Front starts at {250, 460}.
// So {180, 390} touches Back only, {230, 440} Back and Child, and {260, 470} all three.
TEST_F(EventSystemTest, TheTopMostTargetInDrawOrderTakesTheTap) {
    Node* back = Panel(canvas, "Back", {170, 380, 200, 200});
    back->AddComponent<Recorder>();
    Node* child = Panel(back, "Child", {50, 50, 100, 100});
    child->AddComponent<Recorder>();
    Panel(canvas, "Front", {250, 460, 200, 200})->AddComponent<Recorder>();

    const struct {
        Vector2 at;
        const char* expected;
    } cases[] = {
        {{180, 390}, "click1 Back"},   // only the back panel there
        {{230, 440}, "click1 Child"},  // a child is drawn over its parent
        {{260, 470}, "click1 Front"},  // a later sibling is drawn over the earlier one and its children
    };
    for (const auto& c : cases) {
        gLog.clear();
        Tap(c.at);
        // Exactly three entries means one object got down, up and click and nothing beneath it
        // logged too. The assert also stops the test before back() is called on an empty log.
        ASSERT_EQ(gLog.size(), 3u) << c.expected;
        EXPECT_EQ(gLog.back(), c.expected);
    }
}

// Lays a full-size cover over a button and changes one property per case. The cover has no
// handler, so a tap it blocks leaves the log empty, and a tap it lets through is logged by Button.
TEST_F(EventSystemTest, CoversBlockUnlessTheyCannotBeHit) {
    Panel(canvas, "Button", {170, 380, 200, 200})->AddComponent<Recorder>();
    Node* holder = Panel(canvas, "Holder", {0, 0, kWidth, kHeight}, false);
    Node* cover = Panel(holder, "Cover", {0, 0, kWidth, kHeight});
    auto* mask = holder->AddComponent<Mask>();
    mask->SetEnabled(false);

    const struct {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the two nodes
        // they change come in as arguments.
        void (*setUp)(Node* holder, Node* cover);
        bool blocks;
    } cases[] = {
        {"plain cover", [](Node*, Node*) {}, true},
        {"transparent cover", [](Node*, Node* c) { c->GetComponent<Image>()->SetColor(Color::Clear()); }, true},
        {"inactive cover", [](Node*, Node* c) { c->SetActive(false); }, false},
        {"cover at zero x scale", [](Node*, Node* c) { c->Transform().SetLocalScale({0, 1, 1}); }, false},
        {"cover under a parent at zero y scale", [](Node* h, Node*) { h->Transform().SetLocalScale({1, 0, 1}); },
         false},
        {"not a raycast target", [](Node*, Node* c) { c->GetComponent<Image>()->SetRaycastTarget(false); }, false},
        {"image disabled", [](Node*, Node* c) { c->GetComponent<Image>()->SetEnabled(false); }, false},
        {"group lets taps through",
         [](Node* h, Node*) { h->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }, false},
        {"masked away",
         [](Node* h, Node*) {
             // With the mask on and the holder shrunk to 100 by 100, the cover no longer shows at
             // kCentre, so it must not be hit there either.
             h->Transform().SetSizeDelta({100, 100});
             h->GetComponent<Mask>()->SetEnabled(true);
         },
         false},
    };
    // The cases share the same nodes, so each round first puts back everything an earlier case may
    // have changed.
    for (const auto& c : cases) {
        holder->SetActive(true);
        holder->Transform().SetLocalScale({1, 1, 1});
        holder->Transform().SetSizeDelta({kWidth, kHeight});
        mask->SetEnabled(false);
        // The masked case follows the group case. With the group left in place it would pass
        // because the group lets taps through, whatever the mask did.
        if (auto* group = holder->GetComponent<CanvasGroup>()) Destroy(group);
        cover->SetActive(true);
        cover->Transform().SetLocalScale({1, 1, 1});
        auto* image = cover->GetComponent<Image>();
        image->SetRaycastTarget(true);
        image->SetEnabled(true);
        image->SetColor(Color::White());
        // Runs a frame on the restored state before the next case changes it.
        Step();

        c.setUp(holder, cover);
        gLog.clear();
        Tap(kCentre);
        EXPECT_EQ(gLog.empty(), c.blocks) << c.name;
        // The long chain goes from the cover to the holder to the canvas and takes its first
        // child, which is Button. The holder must not turn up here: it is no target of its own.
        EXPECT_EQ(events->ObjectAt(kCentre), c.blocks ? cover : cover->Parent()->Parent()->Child(0)) << c.name;
    }
}

// With sort order 1 the first canvas beats the overlay, though the overlay was created later. Back
// at 0, the overlay's Prompt takes the tap.
TEST_F(EventSystemTest, ACanvasWithAHigherSortOrderIsOnTop) {
    Panel(canvas, "Below", {0, 0, kWidth, kHeight})->AddComponent<Recorder>();
    Node* overlay = engine.ActiveScene().CreateRoot("Overlay");
    overlay->AddComponent<Canvas>()->FitScreen(kWidth, kHeight);
    Panel(overlay, "Prompt", {170, 380, 200, 200})->AddComponent<Recorder>();
    canvas->GetComponent<Canvas>()->SetSortOrder(1);
    Tap(kCentre);
    EXPECT_EQ(gLog.back(), "click1 Below");
    canvas->GetComponent<Canvas>()->SetSortOrder(0);
    // Lets the first tap be forgotten, so the next one counts as "click1" again and not as the
    // second of a pair.
    Step(60);
    Tap(kCentre);
    EXPECT_EQ(gLog.back(), "click1 Prompt");
}

// The press goes to Row, but once the pointer has moved far enough the enclosing List takes the
// drag. Row then gets its up without a click, between List's begin and end, so it isn't left
// pressed.
TEST_F(EventSystemTest, ADragTakesThePointerFromTheButtonBelowIt) {
    Node* list = Panel(canvas, "List", {0, 0, kWidth, kHeight});
    auto* dragger = list->AddComponent<Dragger>();
    Panel(list, "Row", {170, 380, 200, 200})->AddComponent<Recorder>();

    Drag(kCentre, kCentre + Vector2(0, 100));
    EXPECT_EQ(gLog, (std::vector<std::string>{"down Row", "begin List", "up Row", "end List"}));
    // The 100-unit drag reaches the handler as ten OnDrag calls.
    EXPECT_EQ(dragger->drags, 10);

    gLog.clear();
    Step(60);
    Drag(kCentre, kCentre + Vector2(0, 5), 2);  // under the threshold: still a tap on the row
    EXPECT_EQ(gLog, (std::vector<std::string>{"down Row", "up Row", "click1 Row"}));
}

// Both the start {270, 480} and the end {270, 580} lie inside Inner. The nearest enabled drag
// handler wins, and with Inner's disabled the search goes on to its parent. Only one of the two
// logs each time.
TEST_F(EventSystemTest, ADisabledDragHandlerPassesDragsToTheEnclosingOne) {
    Node* outer = Panel(canvas, "Outer", {0, 0, kWidth, kHeight});
    outer->AddComponent<Dragger>();
    Node* inner = Panel(outer, "Inner", {100, 100, 300, 600});
    auto* innerDragger = inner->AddComponent<Dragger>();

    Drag(kCentre, kCentre + Vector2(0, 100));
    EXPECT_EQ(gLog, (std::vector<std::string>{"begin Inner", "end Inner"}));
    innerDragger->SetEnabled(false);
    gLog.clear();
    Drag(kCentre, kCentre + Vector2(0, 100));
    EXPECT_EQ(gLog, (std::vector<std::string>{"begin Outer", "end Outer"}));
}

// GetTouch takes a position in the list of current touches, not a finger id: finger 3 sits at 0
// and finger 7 at 1, in the order they came down.
TEST_F(EventSystemTest, TouchesReportPhasesDeltasAndOrder) {
    events->PointerDown(3, {100, 100});
    Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);

    events->PointerDown(7, {300, 300});
    // Finger 3 moves in the same frame in which finger 7 lands. The move from {100, 100} to {110,
    // 130} gives a delta of {10, 30}, while the new touch starts with none.
    events->PointerMove(3, {110, 130});
    Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, 30));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vector2());

    // A frame without a move turns the phase to Stationary and clears the delta, so the old
    // movement isn't reported twice.
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2());

    events->PointerUp(3, {110, 130});
    Step();
    ASSERT_EQ(Input::TouchCount(), 2);  // an ended touch is still reported in the frame it ended
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    // Once the ended touch is dropped, finger 7 moves down from position 1 to 0. Code that follows
    // a finger has to compare fingerId.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // out of range reads as a default touch
}

// Shows that position and deltaPosition are enough to work out a pinch, with both fingers moving
// in one frame.
TEST_F(EventSystemTest, PinchDistancesFollowTwoSyntheticFingers) {
    events->PointerDown(0, {200, 480});
    events->PointerDown(1, {340, 480});
    Step();
    events->PointerMove(0, {180, 480});
    events->PointerMove(1, {360, 480});
    Step();
    const Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
    // Taking the delta off gives last frame's positions, 200 and 340, so 140 apart. The current
    // ones, 180 and 360, are 180 apart.
    const float previous = ((a.position - a.deltaPosition) - (b.position - b.deltaPosition)).Length();
    const float current = (a.position - b.position).Length();
    EXPECT_FLOAT_EQ(previous, 140);
    EXPECT_FLOAT_EQ(current, 180);
}

// A second tap counts as 2 only when it comes soon and near the first; otherwise the count starts
// again at 1.
TEST_F(EventSystemTest, QuickTapsAtOnePlaceCountUp) {
    Panel(canvas, "Target", {170, 380, 200, 200})->AddComponent<Recorder>();
    const struct {
        const char* name;
        double pause;   // seconds between the taps
        Vector2 shift;  // where the second tap lands relative to the first
        int second;
    } cases[] = {
        {"quick", 0.1, {}, 2},
        {"slow", 0.5, {}, 1},
        {"far apart", 0.1, {80, 0}, 1},
    };
    for (const auto& c : cases) {
        Step(60);  // forget earlier taps
        events->Tap(kCentre);
        Step();
        EXPECT_EQ(Input::GetTouch(0).tapCount, 1) << c.name;
        engine.Step(c.pause);
        // Press and release are sent in separate frames here, to show that the count is known at
        // the press and is still the same when the touch ends.
        events->PointerDown(0, kCentre + c.shift);
        Step();
        EXPECT_EQ(Input::GetTouch(0).tapCount, c.second) << c.name;
        events->PointerUp(0, kCentre + c.shift);
        Step();
        EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended) << c.name;
        EXPECT_EQ(Input::GetTouch(0).tapCount, c.second) << c.name;
    }
    // A third quick tap counts three; the click carries the count.
    Step(60);
    gLog.clear();
    for (int i = 0; i < 3; ++i) {
        events->Tap(kCentre);
        // One step both handles the tap and moves time on by 0.1 seconds, the pause that counted
        // as quick above.
        engine.Step(0.1);
    }
    EXPECT_EQ(gLog.back(), "click3 Target");
}

// The tap lands exactly where the drag let go, and soon after. Were the drag's release counted as
// a tap, this would read 2.
TEST_F(EventSystemTest, ADragIsNoTapForCounting) {
    Drag(kCentre, kCentre + Vector2(0, 200));
    events->Tap(kCentre + Vector2(0, 200));
    Step();
    EXPECT_EQ(Input::GetTouch(0).tapCount, 1);
}

// GetKeyDown and GetKeyUp are true for one frame, GetKey for as long as the key is held. The
// second half shows a focused object getting the keys before polling does.
TEST_F(EventSystemTest, KeysAreDownForOneFrameAndAFocusedFieldCanTakeThem) {
    events->KeyDown(Key::Escape);
    Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_TRUE(Input::GetKey(Key::Escape));
    Step();
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
    EXPECT_TRUE(Input::GetKey(Key::Escape));
    events->KeyUp(Key::Escape);
    Step();
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    EXPECT_FALSE(Input::GetKey(Key::Escape));

    events->KeyDown(Key::Menu);
    Step();
    events->KeyDown(Key::Menu);  // a second press without a release in between is still a press
    Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::Menu));
    events->KeyUp(Key::Menu);
    Step();

    Node* field = Panel(canvas, "Field", {170, 380, 200, 200});
    auto* taker = field->AddComponent<KeyTaker>();
    Tap(kCentre);
    EXPECT_EQ(events->Selected(), field);
    EXPECT_TRUE(events->TextInputActive());
    events->TextInput("héllo");
    events->KeyDown(Key::Escape);
    events->KeyDown(Key::Menu);
    Step();
    EXPECT_EQ(taker->typed, "héllo");
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));  // taken by the field
    EXPECT_TRUE(Input::GetKeyDown(Key::Menu));

    Tap({10, 10});  // a press elsewhere takes the focus away
    EXPECT_EQ(events->Selected(), nullptr);
    EXPECT_FALSE(events->TextInputActive());
    // Nothing else is in the log, because KeyTaker's press handler writes no entry and the key
    // checks above ran without any handler.
    EXPECT_EQ(gLog, (std::vector<std::string>{"select Field", "deselect Field"}));
}

// Two owners register to see keys before the focused field. Each callback returns true to take a
// key or false to pass it on.
TEST_F(EventSystemTest, KeysTakenAboveTheAppReachNeitherTheFocusNorPollingWhileTheirOwnerLives) {
    Node* field = Panel(canvas, "Field", {170, 380, 200, 200});
    field->AddComponent<KeyTaker>();
    Tap(kCentre);
    ASSERT_EQ(events->Selected(), field);

    std::vector<std::string> seen;
    Node* sheet = Panel(canvas, "Sheet", {0, 0, 10, 10});
    Node* dialog = Panel(canvas, "Dialog", {0, 0, 10, 10});
    events->TakeKeys(*sheet, [&](Key key) {
        seen.push_back("sheet");
        return key == Key::Escape || key == Key::Menu;
    });
    events->TakeKeys(*dialog, [&](Key key) {
        seen.push_back("dialog");
        return key == Key::Escape;
    });

    events->KeyDown(Key::Escape);
    events->KeyDown(Key::Menu);
    // Both owners leave Enter, and so does the focused field, which takes Escape only. It
    // therefore reaches polling.
    events->KeyDown(Key::Enter);
    Step();
    // The newest owner first; a key it leaves goes on to the older one, then to the app.
    EXPECT_EQ(seen, (std::vector<std::string>{"dialog", "dialog", "sheet", "dialog", "sheet"}));
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
    EXPECT_FALSE(Input::GetKeyDown(Key::Menu));
    EXPECT_TRUE(Input::GetKeyDown(Key::Enter));

    // An inactive owner is skipped; a destroyed one is forgotten.
    seen.clear();
    dialog->SetActive(false);
    Destroy(sheet);
    events->KeyDown(Key::Menu);
    Step();
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(Input::GetKeyDown(Key::Menu));
    // Being inactive didn't cost the dialog its registration: it sees keys again without a second
    // TakeKeys call.
    dialog->SetActive(true);
    events->KeyDown(Key::Escape);
    Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"dialog"}));
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
}

// Both presses are handled in one frame. The first destroys the owner from inside its own
// callback, and the callback must not run for the second, so the owner's end has to count at once
// and not from the next frame.
TEST_F(EventSystemTest, AKeyTakerMayCloseItsOwnerWhileTakingAKey) {
    Node* sheet = Panel(canvas, "Sheet", {0, 0, 10, 10});
    int closes = 0;
    events->TakeKeys(*sheet, [&](Key) {
        ++closes;
        Destroy(sheet);
        return true;
    });
    events->KeyDown(Key::Escape);
    events->KeyDown(Key::Escape);
    Step();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));  // the second press finds no sheet and reaches the app
}

// The 50-unit move has already started a drag, so both a press and a drag are open when focus
// goes. Each gets its closing call, up before end, and no click follows. The pointer is gone, but
// its touch is still reported for that frame as Canceled.
TEST_F(EventSystemTest, LosingFocusCancelsPressesWithoutClicking) {
    Node* list = Panel(canvas, "List", {0, 0, kWidth, kHeight});
    list->AddComponent<Recorder>();
    list->AddComponent<Dragger>();
    events->PointerDown(0, kCentre);
    Step();
    events->PointerMove(0, kCentre + Vector2(0, 50));
    Step();
    events->SetApplicationFocus(false);
    Step();
    EXPECT_EQ(gLog, (std::vector<std::string>{"down List", "begin List", "up List", "end List"}));
    EXPECT_EQ(events->Pointer(0), nullptr);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

TEST_F(EventSystemTest, PositionsThatAreNotNumbersAreIgnored) {
    Node* list = Panel(canvas, "List", {0, 0, kWidth, kHeight});
    list->AddComponent<Recorder>();
    list->AddComponent<Dragger>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One bad coordinate is enough to drop the whole press: no touch appears.
    events->PointerDown(1, {nan, 100});
    Step();
    EXPECT_EQ(Input::TouchCount(), 0);
    events->PointerDown(0, kCentre);
    Step();
    // Had this move been accepted, a drag would have begun and "begin List" would be in the log.
    events->PointerMove(0, {270, std::numeric_limits<float>::infinity()});
    events->PointerUp(0, {nan, nan});  // a broken release still ends the press
    Step();
    EXPECT_EQ(events->Pointer(0), nullptr);
    EXPECT_EQ(gLog, (std::vector<std::string>{"down List", "up List"}));
    // The ended touch keeps the last good position, since neither the infinite move nor the broken
    // release replaced it.
    EXPECT_EQ(Input::GetTouch(0).position, kCentre);
}

// After the first tap the node has left the canvas. The second tap goes to the same spot and finds
// nothing, as the canvas itself is no target.
TEST_F(EventSystemTest, AnObjectDestroyedByItsOwnClickIsSafe) {
    Node* target = Panel(canvas, "Target", {170, 380, 200, 200});
    target->AddComponent<SelfDestroyer>();
    Tap(kCentre);
    EXPECT_EQ(canvas->ChildCount(), 0u);
    Tap(kCentre);
    EXPECT_EQ(events->ObjectAt(kCentre), nullptr);
}

}  // namespace
}  // namespace velto::test

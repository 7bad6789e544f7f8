/*
 * Checks how a scroll view moves its content under drags, flicks, code and a scrollbar, and which
 * view gets a drag when two are nested. The tests feed pointer events to the event system and step
 * the engine one frame at a time, because movement, glide and spring-back all advance with frames.
 * They mostly read the content's anchored position, which is 0 at the top of the list and grows
 * towards its end. The last test builds the same kind of list from layout text and checks that its
 * references and drag bindings work.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/ui/Mask.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/ScrollRect.h"
#include "tests/unit/ui/input/InputFixture.h"

namespace velto::test {
namespace {

// Shared by the whole file because the loader creates the DragWatcher itself, so a test cannot
// hand it a log of its own. It outlives each test, so a test that reads it must clear it first.
std::vector<std::string> gBound;

// What layouts bind drag starts and ends to (a snapping strip, a pull-to-refresh list).
class DragWatcher : public Component {
public:
    void StartDrag() { gBound.push_back("start"); }
    void EndDrag() { gBound.push_back("end"); }
    // The layout binds these methods by name, so both have to be listed here.
    VELTO_COMPONENT(DragWatcher, Component, METHODS(StartDrag, EndDrag));
};

// A vertical list: a 400 x 600 viewport at (70, 180) whose content hangs from its top edge.
class ScrollRectTest : public InputFixture {
protected:
    ScrollRectTest() {
        view = Panel(canvas, "ScrollView", {70, 180, 400, 600});
        view->AddComponent<Mask>();
        content = view->CreateChild("Content");
        RectTransform& t = content->Transform();
        t.SetAnchorMin({0, 1});
        t.SetAnchorMax({1, 1});
        t.SetPivot({0, 1});
        // With a 600-unit viewport this leaves 2000 - 600 = 1400 units to scroll, the end position
        // many tests expect.
        t.SetSizeDelta({0, 2000});
        content->AddComponent<Image>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        Step();
    }

    float Y() const { return content->Transform().AnchoredPosition().y; }
    void SetContentHeight(float h) { content->Transform().SetSizeDelta({0, h}); }
    // Moves the pointer in one frame per step and keeps it down.
    void Hold(Vector2 from, Vector2 to, int steps) {
        events->PointerDown(0, from);
        Step();
        // The step count sets the speed, as each step takes one frame: 300 pixels in 5 steps is 60
        // pixels a frame.
        for (int i = 1; i <= steps; ++i) {
            events->PointerMove(0, Vector2::Lerp(from, to, static_cast<float>(i) / steps));
            Step();
        }
    }
    // Ends the press that Hold began, so it has to use the same pointer id, 0. Passing the point
    // where Hold ended adds no further travel.
    void Release(Vector2 at) {
        events->PointerUp(0, at);
        Step();
    }

    Node* view = nullptr;
    Node* content = nullptr;
    ScrollRect* scroll = nullptr;
    // The centre of the viewport: 70 + 400 / 2 and 180 + 600 / 2. Pulls of up to 300 pixels up or
    // down from here stay within the viewport's height.
    const Vector2 kMiddle{270, 480};
};

TEST_F(ScrollRectTest, DragMovesTheContentWithThePointerAfterTheThreshold) {
    Hold(kMiddle, kMiddle + Vector2(0, 200), 10);
    EXPECT_TRUE(scroll->Dragging());
    // The drag starts once the pointer has travelled 10 pixels (the first 20-pixel step); the rest moves it.
    EXPECT_FLOAT_EQ(Y(), 180);
    EXPECT_FLOAT_EQ(content->Transform().AnchoredPosition().x, 0);  // horizontal scrolling is off
    Release(kMiddle + Vector2(0, 200));
    EXPECT_FALSE(scroll->Dragging());
}

// The speed is only required to exceed 1000, well below the pointer's 3600, so the test does not
// depend on how the view averages it. The 600 frames are ten seconds, long enough for the velocity
// to reach exactly zero.
TEST_F(ScrollRectTest, AFlickGlidesOnAndSlowsToAStop) {
    Hold(kMiddle, kMiddle + Vector2(0, 300), 5);  // 60 px per frame: 3600 units/s
    const float atRelease = Y();
    Release(kMiddle + Vector2(0, 300));
    EXPECT_GT(scroll->Velocity().y, 1000);
    float previousSpeed = scroll->Velocity().y;
    Step(30);
    EXPECT_GT(Y(), atRelease + 500);
    EXPECT_LT(scroll->Velocity().y, previousSpeed);
    Step(600);
    EXPECT_EQ(scroll->Velocity(), Vector2());
    EXPECT_LE(Y(), 1400.5f);  // settled inside: 2000 - 600 is the last position
}

// Uses the same fast drag as the flick test, so any movement after the release would be leftover
// speed.
TEST_F(ScrollRectTest, WithoutInertiaTheContentStopsAtRelease) {
    scroll->SetInertia(false);
    Hold(kMiddle, kMiddle + Vector2(0, 300), 5);
    const float atRelease = Y();
    Release(kMiddle + Vector2(0, 300));
    Step(10);
    EXPECT_FLOAT_EQ(Y(), atRelease);
}

TEST_F(ScrollRectTest, OverScrollIsRubberyAndSpringsBackOrIsClamped) {
    const struct {
        const char* name;
        ScrollMovement movement;
        // A content of 300 is shorter than the 600-unit viewport, so it has no scroll range and
        // both of its edges are at 0.
        float contentHeight;
        Vector2 pull;  // pointer travel from the middle
        float edge;    // the position the content must come back to
    } cases[] = {
        {"elastic past the start", ScrollMovement::Elastic, 2000, {0, -300}, 0},
        {"elastic past the end", ScrollMovement::Elastic, 2000, {0, 300}, 1400},
        {"elastic short list", ScrollMovement::Elastic, 300, {0, 300}, 0},
        {"clamped past the start", ScrollMovement::Clamped, 2000, {0, -300}, 0},
    };
    for (const auto& c : cases) {
        scroll->SetMovementType(c.movement);
        // The height comes before the position because the edge depends on it: 1400 is the end
        // only for a content of 2000.
        SetContentHeight(c.contentHeight);
        scroll->SetContentPosition({0, c.edge});
        scroll->StopMovement();
        // Lets whatever the previous case left behind settle before the next pull begins.
        Step(60);
        Hold(kMiddle, kMiddle + c.pull, 10);
        // Measured while the pointer is still down, since the release starts the spring back to
        // the edge.
        const float pulled = std::fabs(Y() - c.edge);
        if (c.movement == ScrollMovement::Elastic) {
            EXPECT_GT(pulled, 20) << c.name;
            EXPECT_LT(pulled, 290) << c.name;  // less than the pointer travelled past the 10-pixel threshold
            EXPECT_NE(scroll->OverScroll(), Vector2()) << c.name;
        } else {
            EXPECT_FLOAT_EQ(pulled, 0) << c.name;
        }
        Release(kMiddle + c.pull);
        Step(60);
        EXPECT_NEAR(Y(), c.edge, 0.5f) << c.name;
        EXPECT_EQ(scroll->Velocity(), Vector2()) << c.name;
    }
}

// At 20000 units a second the glide covers the 1400 units within the first tenth of a second. The
// remaining frames check that it stays on the edge.
TEST_F(ScrollRectTest, AGlideClampsAtTheEdgeInClampedMode) {
    scroll->SetMovementType(ScrollMovement::Clamped);
    scroll->SetVelocity({0, 20000});
    Step(120);
    EXPECT_FLOAT_EQ(Y(), 1400);
}

TEST_F(ScrollRectTest, ATouchStopsTheGlide) {
    scroll->SetVelocity({0, 2000});
    Step(5);
    // The pointer goes down and never moves, so it is the press alone, not a drag, that has to
    // stop the glide.
    events->PointerDown(0, kMiddle);
    Step();
    EXPECT_EQ(scroll->Velocity(), Vector2());
    const float held = Y();
    Step(10);
    EXPECT_FLOAT_EQ(Y(), held);
}

TEST_F(ScrollRectTest, CodeReadsAndWritesTheContentPosition) {
    content->Transform().SetAnchoredPosition({0, 700});  // as a page's auto-scroll does each frame
    Step();
    EXPECT_FLOAT_EQ(Y(), 700);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.5f);  // 700 of 1400 hidden units
    // The normalized position runs against the content's: 1 is the top (0) and 0 is the end
    // (1400). The halfway value above would look the same in either direction, so both ends are
    // checked.
    scroll->SetVerticalNormalizedPosition(1);
    EXPECT_NEAR(Y(), 0, 0.01f);
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(Y(), 1400, 0.01f);
    // Resting exactly on the end must not count as over-scroll, so nothing may move in these
    // frames.
    Step(30);
    EXPECT_NEAR(Y(), 1400, 0.01f);
}

TEST_F(ScrollRectTest, VelocityIsKeptWhenRowsAreAddedAtTheEnd) {
    scroll->SetVelocity({0, 3000});
    Step();
    const float before = scroll->Velocity().y;
    const float y = Y();
    SetContentHeight(4000);
    Step();
    // The velocity keeps 0.135 of itself per second, which is about 0.967 per frame, so some 2900
    // falls to about 2800. Doubling the content's height must cause no other change.
    EXPECT_NEAR(scroll->Velocity().y, before * std::pow(0.135f, 1 / 60.f), 1);
    EXPECT_GT(Y(), y);
}

TEST_F(ScrollRectTest, BeginAndEndDragEventsRunTheirListeners) {
    std::vector<std::string> seen;
    scroll->OnBeginDragEvent().AddListener([&] { seen.push_back("begin"); });
    scroll->OnEndDragEvent().AddListener([&] { seen.push_back("end"); });
    int changes = 0;
    scroll->OnValueChanged().AddListener([&](const Vector2&) { ++changes; });
    Drag(kMiddle, kMiddle + Vector2(0, 100));
    // Comparing the whole list checks the order and also that each event ran exactly once.
    EXPECT_EQ(seen, (std::vector<std::string>{"begin", "end"}));
    EXPECT_GT(changes, 0);
}

TEST_F(ScrollRectTest, ADisabledInnerViewPassesDragsToTheOuterOne) {
    // The outer view scrolls horizontally (a pager); the inner list sits in it.
    Node* outerView = Panel(canvas, "Pager", {0, 0, kWidth, kHeight});
    Node* outerContent = outerView->CreateChild("Content");
    outerContent->Transform().SetAnchorMin({0, 0});
    outerContent->Transform().SetAnchorMax({0, 1});
    outerContent->Transform().SetPivot({0, 0.5f});
    // Three screens wide, so the pager has 1620 - 540 = 1080 units to move.
    outerContent->Transform().SetSizeDelta({kWidth * 3.f, 0});
    auto* outer = outerView->AddComponent<ScrollRect>();
    outer->SetContent(outerContent);
    outer->SetVertical(false);
    // The list is anchored at the lower-left, and the outer content starts at the screen's corner,
    // so it stays under kMiddle.
    view->SetParent(outerContent);
    Step();

    // The drag is diagonal, so both views could use a part of it. The inner one takes it whole and
    // the pager stays at 0.
    Drag(kMiddle, kMiddle + Vector2(-100, 100));
    EXPECT_GT(Y(), 0);
    EXPECT_FLOAT_EQ(outerContent->Transform().AnchoredPosition().x, 0);

    scroll->SetEnabled(false);
    const float innerY = Y();
    // The drag above was released while moving, so these frames also check that a disabled view
    // does not glide on.
    Step(60);
    Drag(kMiddle, kMiddle + Vector2(-100, 100));
    EXPECT_FLOAT_EQ(Y(), innerY);
    EXPECT_LT(outerContent->Transform().AnchoredPosition().x, -50);
}

TEST_F(ScrollRectTest, ScrollbarsFollowTheContentAndHideWhenItFits) {
    Node* bar = Panel(view, "VerticalScrollbar", {390, 0, 10, 600});
    Node* handle = bar->CreateChild("HandleRect");
    handle->Transform().SetSizeDelta({0, 0});
    auto* scrollbar = bar->AddComponent<Scrollbar>();
    scrollbar->SetDirection(ScrollbarDirection::BottomToTop);
    scrollbar->SetHandleRect(handle);
    scroll->SetVerticalScrollbar(scrollbar);
    Step();
    ASSERT_TRUE(bar->ActiveSelf());
    EXPECT_FLOAT_EQ(scrollbar->Size(), 0.3f);  // 600 of 2000 units show
    EXPECT_FLOAT_EQ(scrollbar->Value(), 1);     // at the top
    // The handle covers the visible share of the track: at value 1 and size 0.3 it spans 0.7 to 1,
    // and at value 0 it spans 0 to 0.3.
    EXPECT_FLOAT_EQ(handle->Transform().AnchorMin().y, 0.7f);
    EXPECT_FLOAT_EQ(handle->Transform().AnchorMax().y, 1);

    scroll->SetContentPosition({0, 1400});
    Step();
    EXPECT_FLOAT_EQ(scrollbar->Value(), 0);
    EXPECT_FLOAT_EQ(handle->Transform().AnchorMax().y, 0.3f);

    // Dragging the handle scrolls the list: half of the free track (420 of 600 pixels) is half of the list.
    Drag({465, 300}, {465, 510}, 7);
    // The bar starts at y = 180, so the handle at the bottom spans 180 to 360 and the press at 300
    // lands on it. Moving up 210 of the 420 free pixels gives 0.5, so the whole travel counts,
    // including the first step.
    EXPECT_NEAR(scrollbar->Value(), 0.5f, 0.01f);
    EXPECT_NEAR(Y(), 700, 1);

    SetContentHeight(500);
    Step(2);
    EXPECT_FALSE(bar->ActiveSelf());  // auto-hidden while everything fits
    SetContentHeight(900);
    Step(2);
    EXPECT_TRUE(bar->ActiveSelf());

    // Axis 1 is the vertical one. The content fits again below, so only the new setting can keep
    // the bar shown.
    scroll->SetScrollbarVisibility(1, ScrollbarVisibility::Permanent);
    SetContentHeight(500);
    Step(2);
    EXPECT_TRUE(bar->ActiveSelf());
}

TEST_F(ScrollRectTest, LoadsFromALayoutWithDragBindings) {
    gBound.clear();
    SceneFileLoader loader;
    // The begin event is bound with a single object and the end event with an array, so both forms
    // are loaded. A reference names a node by its path, and a suffix after a colon picks a
    // component on it.
    auto prefab = loader.LoadPrefabText(R"({
        "name": "TransactionsList",
        "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [540, 960]},
        "components": [{"type": "Image"}, {"type": "DragWatcher"},
            {"type": "ScrollRect", "horizontal": false, "movementType": "Clamped",
             "content": "@TransactionsList/Viewport/Content", "viewport": "@TransactionsList/Viewport",
             "verticalScrollbar": "@TransactionsList/VerticalScrollbar:Scrollbar",
             "onBeginDrag": {"target": "@TransactionsList:DragWatcher", "method": "StartDrag"},
             "onEndDrag": [{"target": "@TransactionsList:DragWatcher", "method": "EndDrag"}]}],
        "children": [
            {"name": "Viewport", "rect": {"stretch": true}, "components": [{"type": "Mask"}, {"type": "Image"}],
             "children": [{"name": "Content", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                                       "sizeDelta": [0, 3000]}, "components": [{"type": "Image"}]}]},
            {"name": "VerticalScrollbar", "rect": {"anchorMin": [1, 0], "anchorMax": [1, 1], "pivot": [1, 0.5],
                                                   "sizeDelta": [10, 0]},
             "components": [{"type": "Image"},
                {"type": "Scrollbar", "direction": "BottomToTop", "handleRect": "@TransactionsList/VerticalScrollbar/HandleRect"}],
             "children": [{"name": "HandleRect"}]}]
    })",
                                        "TransactionsList.json");
    ASSERT_NE(prefab, nullptr) << (loader.Errors().empty() ? "" : loader.Errors()[0]);
    // The message is evaluated only when the expectation fails, and then there is at least one
    // warning to index.
    EXPECT_TRUE(loader.NamingWarnings().empty()) << loader.NamingWarnings()[0];
    // The fixture's own list also lies under kMiddle, so it is hidden to leave the drag to the
    // loaded one.
    view->SetActive(false);
    // The canvas takes ownership and prefab is empty afterwards, so the test goes on with the
    // returned pointer.
    Node* list = canvas->AddChild(std::move(prefab));
    Step();
    auto* loaded = list->GetComponent<ScrollRect>();
    ASSERT_NE(loaded->Content(), nullptr);
    EXPECT_EQ(loaded->Content()->Name(), "Content");
    EXPECT_TRUE(list->Find("VerticalScrollbar")->ActiveSelf());
    Drag(kMiddle, kMiddle + Vector2(0, 300));
    EXPECT_EQ(gBound, (std::vector<std::string>{"start", "end"}));
    // Ten steps of 30 pixels, less the first one that starts the drag, move the content about 270.
    EXPECT_GT(loaded->Content()->Transform().AnchoredPosition().y, 200);
}

}  // namespace
}  // namespace velto::test

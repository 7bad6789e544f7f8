// Gestures built on per-frame touch polling the way the photo viewer reads them: double taps by tap count,
// pinches from the first two touches, and wheel scrolling on the desktop.

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/ui/Input.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "tests/unit/ui/input/InputFixture.h"

namespace velto::test {
namespace {

// Reads the touches in Update, as a component polling input does.
class GestureReader : public Component {
public:
    int doubleTaps = 0;
    int singleTapsEnded = 0;
    float scale = 1;

protected:
    void Update() override {
        if (Input::TouchCount() == 1) {
            const Touch t = Input::GetTouch(0);
            if (t.phase == TouchPhase::Ended) {
                if (t.tapCount == 2) ++doubleTaps;
                if (t.tapCount == 1) ++singleTapsEnded;
            }
        }
        if (Input::TouchCount() >= 2) {
            const Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
            const float previous = ((a.position - a.deltaPosition) - (b.position - b.deltaPosition)).Length();
            const float current = (a.position - b.position).Length();
            scale = std::clamp(scale + 0.025f * (current - previous), 1.f, 5.f);
        }
    }
    VELTO_COMPONENT(GestureReader, Component);
};

class TouchGestureTest : public InputFixture {
protected:
    TouchGestureTest() { reader = canvas->AddComponent<GestureReader>(); }
    GestureReader* reader = nullptr;
};

TEST_F(TouchGestureTest, UpdateSeesASecondQuickTapAsADoubleTap) {
    events->Tap({270, 480});
    Step();
    engine.Step(0.15);
    events->Tap({275, 478});
    Step();
    EXPECT_EQ(reader->singleTapsEnded, 1);
    EXPECT_EQ(reader->doubleTaps, 1);
}

TEST_F(TouchGestureTest, SpreadingTwoFingersZoomsWithinLimits) {
    events->PointerDown(0, {240, 480});
    events->PointerDown(1, {300, 480});
    Step();
    for (int i = 1; i <= 10; ++i) {
        events->PointerMove(0, {240.f - 5 * i, 480});
        events->PointerMove(1, {300.f + 5 * i, 480});
        Step();
    }
    EXPECT_FLOAT_EQ(reader->scale, 1 + 0.025f * 100);
    for (int i = 1; i <= 20; ++i) {
        events->PointerMove(0, {190.f - 10 * i, 480});
        events->PointerMove(1, {350.f + 10 * i, 480});
        Step();
    }
    EXPECT_FLOAT_EQ(reader->scale, 5);  // held at the upper limit
    EXPECT_EQ(reader->doubleTaps, 0);
}

TEST_F(TouchGestureTest, TheWheelScrollsTheViewUnderThePointer) {
    Node* view = Panel(canvas, "ScrollView", {70, 180, 400, 600});
    view->AddComponent<Mask>();
    Node* content = view->CreateChild("Content");
    content->Transform().SetAnchorMin({0, 1});
    content->Transform().SetAnchorMax({1, 1});
    content->Transform().SetPivot({0, 1});
    content->Transform().SetSizeDelta({0, 2000});
    content->AddComponent<Image>();
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    scroll->SetMovementType(ScrollMovement::Clamped);
    Step();

    events->Scroll({270, 480}, {0, -3});  // wheel down: further into the list
    Step();
    EXPECT_FLOAT_EQ(content->Transform().AnchoredPosition().y, 120);
    events->Scroll({270, 480}, {0, 10});  // back up past the top: clamped
    Step();
    EXPECT_FLOAT_EQ(content->Transform().AnchoredPosition().y, 0);
    events->Scroll({10, 10}, {0, -3});  // not over the view
    Step();
    EXPECT_FLOAT_EQ(content->Transform().AnchoredPosition().y, 0);
}

}  // namespace
}  // namespace velto::test

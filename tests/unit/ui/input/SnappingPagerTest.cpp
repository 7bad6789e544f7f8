/*
 * Checks a pager that brings a strip of full-width pages to rest on one page after a jump, a glide
 * or a swipe. The ScrollRect on the same node moves the strip with the pointer, and the pager then
 * picks the page and reports it when it settles. Page p is at rest when the strip's x is -540 * p,
 * which the tests compare with the current page. Frames have to be stepped for glides and snaps,
 * while jumps without animation take effect at once.
 */
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SnappingPager.h"
#include "tests/unit/ui/input/InputFixture.h"

namespace velto::test {
namespace {

// Moves a picture by the pointer's movement, like the photo viewer's pan while zoomed.
class PanHandler : public Component, public IDragHandler {
public:
    void OnDrag(PointerEventData& e) override {
        // Adds up the movement of each event, so the picture ends as far from its start as the
        // pointer does.
        RectTransform& t = GetNode()->Transform();
        t.SetAnchoredPosition(t.AnchoredPosition() + e.delta);
    }
    VELTO_COMPONENT(PanHandler, Component);
};

// A full-screen viewer with five 540-wide pages side by side.
class SnappingPagerTest : public InputFixture {
protected:
    SnappingPagerTest() {
        Node* view = Panel(canvas, "PhotoPreviewScrollRect", {0, 0, kWidth, kHeight});
        content = view->CreateChild("PhotoPreviewParent");
        RectTransform& t = content->Transform();
        t.SetAnchorMin({0, 0});
        t.SetAnchorMax({0, 1});
        t.SetPivot({0, 0.5f});
        t.SetSizeDelta({kWidth * 5.f, 0});
        for (int i = 0; i < 5; ++i) pages.push_back(Panel(content, "Photo", {kWidth * i * 1.f, 0, kWidth, kHeight}));
        scroll = view->AddComponent<ScrollRect>();
        scroll->SetContent(content);
        scroll->SetVertical(false);
        pager = view->AddComponent<SnappingPager>();
        pager->OnPageSettled().AddListener([this](const int& page) { settled.push_back(page); });
        Step();
        // Drops any page reported during the first frame, so a test sees only what it causes
        // itself.
        settled.clear();
    }
    float X() const { return content->Transform().AnchoredPosition().x; }

    Node* content = nullptr;
    std::vector<Node*> pages;
    ScrollRect* scroll = nullptr;
    SnappingPager* pager = nullptr;
    std::vector<int> settled;
    const Vector2 kMiddle{270, 480};
};

TEST_F(SnappingPagerTest, JumpsToAPageAtOnceOrGlidesThere) {
    pager->GoToPage(2, false);
    EXPECT_FLOAT_EQ(X(), -1080);
    EXPECT_EQ(pager->CurrentPage(), 2);
    // No frame has run yet, so a jump without animation must report its page within the call.
    EXPECT_EQ(settled, (std::vector<int>{2}));

    pager->GoToPage(4);
    EXPECT_FALSE(pager->Settled());
    Step(120);
    EXPECT_TRUE(pager->Settled());
    EXPECT_FLOAT_EQ(X(), -2160);
    EXPECT_EQ(settled, (std::vector<int>{2, 4}));

    // The five pages are 0 to 4, so 9 becomes 4.
    pager->GoToPage(9, false);  // clamped
    EXPECT_EQ(pager->CurrentPage(), 4);
}

TEST_F(SnappingPagerTest, ReleasingSnapsToTheNearestPageOrTurnsOnASwipe) {
    // Half a page is 270 pixels. Over 40 frames, 200 pixels fall short of it and 320 pass it, so
    // distance decides. In the quick cases 120 pixels take 3 frames, about 2400 pixels a second,
    // and the speed turns the page although the distance is short.
    const struct {
        const char* name;
        int from;
        float travel;  // pointer travel to the left
        int steps;     // frames it takes (fewer = faster)
        int expected;
    } cases[] = {
        {"slow short drag springs back", 1, 200, 40, 1},
        {"slow long drag turns", 1, 320, 40, 2},
        {"slow long drag to the right turns back", 1, -320, 40, 0},
        {"quick short swipe turns", 1, 120, 3, 2},
        {"quick swipe on the last page stays", 4, 120, 3, 4},
    };
    for (const auto& c : cases) {
        // Each case starts at rest on its own page, so no speed is carried over from the one
        // before.
        pager->GoToPage(c.from, false);
        Step(60);
        Drag(kMiddle, kMiddle - Vector2(c.travel, 0), c.steps);
        Step(120);
        EXPECT_EQ(pager->CurrentPage(), c.expected) << c.name;
        EXPECT_NEAR(X(), -540.f * c.expected, 0.01f) << c.name;
        EXPECT_TRUE(pager->Settled()) << c.name;
    }
}

// Inactive children are not counted as pages. With pages 3 and 4 hidden, the current page 4 no
// longer exists and the pager moves to the last one left, 2, without waiting for a frame.
TEST_F(SnappingPagerTest, ResetTakesTheCurrentChildren) {
    pager->GoToPage(4, false);
    pages[4]->SetActive(false);
    pages[3]->SetActive(false);
    pager->Reset();
    EXPECT_EQ(pager->PageCount(), 3);
    EXPECT_EQ(pager->CurrentPage(), 2);
    EXPECT_FLOAT_EQ(X(), -1080);
}

TEST_F(SnappingPagerTest, APageChosenBeforeThePagerFirstShowsIsKept) {
    // A viewer hidden until a photo is tapped: its pager starts only once it shows, after the jump.
    Node* hidden = Panel(canvas, "HiddenViewer", {0, 0, kWidth, kHeight});
    hidden->SetActive(false);
    Node* strip = hidden->CreateChild("Strip");
    strip->Transform().SetAnchorMin({0, 0});
    strip->Transform().SetAnchorMax({0, 1});
    strip->Transform().SetPivot({0, 0.5f});
    strip->Transform().SetSizeDelta({kWidth * 3.f, 0});
    for (int i = 0; i < 3; ++i) Panel(strip, "Photo", {kWidth * i * 1.f, 0, kWidth, kHeight});
    auto* view = hidden->AddComponent<ScrollRect>();
    view->SetContent(strip);
    view->SetVertical(false);
    auto* late = hidden->AddComponent<SnappingPager>();
    hidden->SetActive(true);
    late->GoToPage(2, false);
    // The first frames must not take the strip back to page 0.
    Step(3);
    EXPECT_EQ(late->CurrentPage(), 2);
    EXPECT_FLOAT_EQ(strip->Transform().AnchoredPosition().x, -1080);
}

TEST_F(SnappingPagerTest, AZoomedPictureTakesTheDragsWhileThePagerIsDisabled) {
    pager->GoToPage(1, false);
    Node* picture = pages[1];
    auto* pan = picture->AddComponent<PanHandler>();
    pan->SetEnabled(false);
    Step();

    // Zoomed: the viewer's scroll view is off and the pan handler on.
    scroll->SetEnabled(false);
    pan->SetEnabled(true);
    Drag(kMiddle, kMiddle - Vector2(300, 0), 10);
    Step(60);
    // The strip has not moved after the drag and 60 more frames, so the pager did not react to it.
    EXPECT_FLOAT_EQ(X(), -540);
    // The picture starts at 540 in the strip and ends at 240. All 300 pixels arrive, with no first
    // step lost to a threshold as in a ScrollRect.
    EXPECT_FLOAT_EQ(picture->Transform().AnchoredPosition().x, 540 - 300);
    EXPECT_EQ(pager->CurrentPage(), 1);

    // Back at 1x: swiping pages again.
    scroll->SetEnabled(true);
    pan->SetEnabled(false);
    // Puts the picture back in its slot as page 1, so the strip is evenly spaced again before the
    // swipe.
    picture->Transform().SetAnchoredPosition({540, 0});
    Drag(kMiddle, kMiddle - Vector2(300, 0), 10);
    Step(120);
    EXPECT_EQ(pager->CurrentPage(), 2);
}

}  // namespace
}  // namespace velto::test

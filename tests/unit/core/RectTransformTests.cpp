// Layout rectangles: parent-relative rect, offsets, world corners and change hooks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/unit/core/CoreTestSupport.h"

namespace velto::test {
namespace {

// Fixture with a canvas whose lower-left corner is the world origin, so expected corners can be
// read as distances from the screen's left and bottom edges.
class CoreRect : public CoreTest {
protected:
    CoreRect() {
        canvas = Root("Canvas");
        auto& t = canvas->Transform();  // a 540 x 960 screen, pivot at the lower left
        t.SetPivot({0, 0});
        t.SetAnchoredPosition({0, 0});
        t.SetSizeDelta({540, 960});
    }
    Node* canvas;
};

// The rectangle is relative to the node's own pivot, so x and y are negative when the pivot lies
// to the right of and above its lower-left corner.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

TEST_F(CoreRect, RectFollowsAnchorsPivotAndSize) {
    Node* panel = canvas->CreateChild("Panel");
    auto& t = panel->Transform();
    t.SetAnchorMin({0, 0});
    t.SetAnchorMax({1, 1});
    // With stretched anchors the size delta is added to the parent's size: 540 - 40 = 500 and 960
    // - 100 = 860. The centred pivot puts the lower-left corner at (-250, -430).
    t.SetSizeDelta({-40, -100});  // stretched with margins
    ExpectRect(t.GetRect(), -250, -430, 500, 860);
    // Corner 0 is the lower left and corner 2 the upper right. The panel is centred at (270, 480),
    // which gives (20, 50) and (520, 910).
    const auto corners = t.GetWorldCorners();
    EXPECT_EQ(corners[0], Vector2(20, 50));
    EXPECT_EQ(corners[2], Vector2(520, 910));

    Node* button = panel->CreateChild("Button");
    auto& b = button->Transform();
    b.SetAnchorMin({1, 1});
    b.SetAnchorMax({1, 1});
    b.SetPivot({1, 1});
    b.SetSizeDelta({80, 40});
    b.SetAnchoredPosition({-10, -10});
    ExpectRect(b.GetRect(), -80, -40, 80, 40);
    EXPECT_EQ(b.GetWorldCorners()[2], Vector2(510, 900)) << "top-right corner 10 units inside the panel's";

    t.SetSizeDelta({-140, -100});  // the parent changes: the child follows when read again
    // The panel is now 400 wide, so its right edge is at 470 and the button's corner, 10 inside
    // it, at 460.
    EXPECT_EQ(b.GetWorldCorners()[2], Vector2(460, 900));
}

TEST_F(CoreRect, OffsetsAreTheEdgesRelativeToTheAnchors) {
    Node* bar = canvas->CreateChild("Bar");
    auto& t = bar->Transform();
    t.SetAnchorMin({0, 1});
    t.SetAnchorMax({1, 1});
    t.SetPivot({0.5f, 1});
    t.SetOffsetMin({10, -120});
    t.SetOffsetMax({-10, 0});
    EXPECT_EQ(t.OffsetMin(), Vector2(10, -120));
    EXPECT_EQ(t.OffsetMax(), Vector2(-10, 0));
    // The bar runs from 10 to 530 across and from 840 to 960 upwards. Its pivot is the middle of
    // the top edge, hence -260 and -120.
    ExpectRect(t.GetRect(), -260, -120, 520, 120);
    EXPECT_EQ(t.GetWorldCorners()[0], Vector2(10, 840));
    // Axis 1 is the height; the call sets the resulting size, whatever the anchors add to it.
    t.SetSizeWithCurrentAnchors(1, 60);
    EXPECT_FLOAT_EQ(t.GetRect().height, 60);
}

TEST_F(CoreRect, ScaleAndRotationTurnAroundThePivot) {
    Node* icon = canvas->CreateChild("Icon");
    auto& t = icon->Transform();
    t.SetAnchorMin({0, 0});
    t.SetAnchorMax({0, 0});
    t.SetAnchoredPosition({100, 100});
    t.SetSizeDelta({20, 10});
    t.SetLocalScale({2, 0, 1});  // collapsed vertically
    auto corners = t.GetWorldCorners();
    // The 20-unit width doubles to 40 around x = 100, and the zero scale puts every corner at y =
    // 100.
    EXPECT_EQ(corners[0], Vector2(80, 100));
    EXPECT_EQ(corners[2], Vector2(120, 100));
    t.SetLocalScale({1, 1, 1});
    t.SetLocalRotation({0, 0, 90});
    corners = t.GetWorldCorners();
    // The corner's offset from the pivot, (-10, -5), turns anticlockwise into (5, -10), which
    // gives (105, 90). Rotation brings rounding, so the check allows a small difference.
    EXPECT_NEAR(corners[0].x, 105, 1e-4);
    EXPECT_NEAR(corners[0].y, 90, 1e-4);
}

class RectWatcher : public EngineSystem {
public:
    std::vector<std::string> seen;
    void OnRectChanged(Node& node) override { seen.push_back("rect " + node.Name()); }
    void OnHierarchyChanged(Node& node) override { seen.push_back("tree " + node.Name()); }
};

TEST_F(CoreRect, ChangesReachTheHooksAndMarkTheFrameChanged) {
    auto& watcher = engine->AddSystem<RectWatcher>();
    Node* row = canvas->CreateChild("Row");
    // Lets the frame that follows creation pass before the flag and the list are cleared, so both
    // show only the changes made below.
    engine->Step(0.016);
    engine->ClearChanged();
    watcher.seen.clear();

    row->Transform().SetSizeDelta({10, 10});
    row->Transform().SetSizeDelta({10, 10});  // same value: no change
    row->SetActive(false);
    canvas->CreateChild("Other");
    // The repeated size gives no second entry. Changing activity reports the node itself, while
    // adding a child reports the parent, so "Other" does not appear.
    EXPECT_THAT(watcher.seen, ::testing::ElementsAre("rect Row", "tree Row", "tree Canvas"));
    EXPECT_TRUE(engine->Changed());

    auto detached = std::make_unique<Node>("Detached");
    watcher.seen.clear();
    detached->Transform().SetSizeDelta({1, 1});
    EXPECT_TRUE(watcher.seen.empty()) << "templates outside the scene stay quiet";
}

// Four levels deep, so a rectangle kept at the bottom depends on each one above it. In the sums
// 270 is the canvas centre, the next number half the width of `inner`, and 5 half the leaf's
// width.
TEST_F(CoreRect, KeptRectanglesFollowEveryChangeAboveThem) {
    Node* panel = canvas->CreateChild("Panel");
    panel->Transform().SetSizeDelta({200, 100});
    Node* inner = panel->CreateChild("Inner");
    inner->Transform().SetAnchorMin({0, 0});
    inner->Transform().SetAnchorMax({1, 1});
    inner->Transform().SetSizeDelta({-20, -20});
    Node* leaf = inner->CreateChild("Leaf");
    leaf->Transform().SetAnchorMin({1, 1});
    leaf->Transform().SetAnchorMax({1, 1});
    leaf->Transform().SetSizeDelta({10, 10});
    Node* other = canvas->CreateChild("Other");
    other->Transform().SetAnchoredPosition({-100, 0});

    // Read once (kept), then change an ancestor: the kept values below it go.
    EXPECT_FLOAT_EQ(leaf->Transform().GetWorldCorners()[2].x, 270 + 90 + 5);
    // Half of 300 less the 10-unit margin is 140, where it was 90 before; neither `inner` nor the
    // leaf is touched directly.
    panel->Transform().SetSizeDelta({300, 100});
    EXPECT_FLOAT_EQ(inner->Transform().GetRect().width, 280);
    EXPECT_FLOAT_EQ(leaf->Transform().GetWorldCorners()[2].x, 270 + 140 + 5);
    canvas->Transform().SetAnchoredPosition({7, 0});
    EXPECT_FLOAT_EQ(leaf->Transform().GetWorldCorners()[2].x, 7 + 270 + 140 + 5);

    // Moved under another parent, the subtree follows the new one.
    inner->SetParent(other);
    // `other` is centred at 270 - 100 = 170 and keeps its default width of 100, so `inner` is 80
    // wide there: half is 40. `inner` keeps its anchors and size delta, not its old place in the
    // world.
    EXPECT_FLOAT_EQ(leaf->Transform().GetWorldCorners()[2].x, 7 + 170 + 40 + 5);
    // Activity and sibling order change no rectangle.
    other->SetActive(false);
    other->SetAsFirstSibling();
    EXPECT_FLOAT_EQ(leaf->Transform().GetWorldCorners()[2].x, 7 + 170 + 40 + 5);
}

}  // namespace
}  // namespace velto::test

/*
 * Checks the sizes and positions that layout groups, fitters and layout elements give to small
 * node trees. A test builds a tree, has it laid out either at once with ForceRebuild or through an
 * engine step, and then compares rectangles measured from the parent's top left corner, with y
 * growing downwards. Positions set by a group are stale between a change and the next rebuild, so
 * the order of change, rebuild and check matters. Many expected numbers are written as sums that
 * follow the layout from top to bottom.
 */
#include <gtest/gtest.h>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "UiFixture.h"

namespace velto::test {
namespace {

class LayoutGroupTest : public UiFixture {
protected:
    // A negative size means not set. The 10 by 10 box is only a starting size, which a group that
    // controls its children replaces.
    Node* Row(Node* parent, const std::string& name, float preferredHeight, float minHeight = -1) {
        Node* n = Box(parent, name, {10, 10});
        auto* e = n->AddComponent<LayoutElement>();
        e->SetPreferredHeight(preferredHeight);
        e->SetMinHeight(minHeight);
        return n;
    }
};

TEST_F(LayoutGroupTest, VerticalGroupStacksActiveChildrenWithPaddingAndSpacing) {
    Node* panel = Box(canvas, "Panel", {300, 500});
    auto* group = panel->AddComponent<VerticalLayoutGroup>();
    // Left, right, top, bottom: children start at x 10 and y 30 and are 300 - 10 - 20 = 270 wide.
    group->SetPadding({10, 20, 30, 5});
    group->SetSpacing(8);
    group->SetChildForceExpand(true, false);
    Node* a = Row(panel, "A", 50);
    Node* b = Row(panel, "B", 70);
    Node* hidden = Row(panel, "Hidden", 90);
    hidden->SetActive(false);
    Node* c = Row(panel, "C", -1, 40);

    LayoutRebuilder::ForceRebuild(*panel);

    EXPECT_EQ(FromTopLeft(*a), Rect(10, 30, 270, 50));
    // 30 + 50 + 8 = 88, and C follows at 88 + 70 + 8 = 166: the inactive child takes neither
    // height nor a gap. C has no preferred height, so its minimum of 40 decides.
    EXPECT_EQ(FromTopLeft(*b), Rect(10, 88, 270, 70));
    EXPECT_EQ(FromTopLeft(*c), Rect(10, 166, 270, 40));
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(*panel, 1), 30 + 50 + 8 + 70 + 8 + 40 + 5);

    // Bottom alignment moves the block down by the unused height.
    group->SetChildAlignment(TextAnchor::LowerCenter);
    LayoutRebuilder::ForceRebuild(*panel);
    // 211 is the preferred height checked above, so 289 is unused and A starts at 319.
    EXPECT_EQ(FromTopLeft(*a), Rect(10, 30 + (500 - 211), 270, 50));

    // An inactive child becoming active takes its place in sibling order.
    group->SetChildAlignment(TextAnchor::UpperLeft);
    hidden->SetActive(true);
    LayoutRebuilder::ForceRebuild(*panel);
    // It takes over C's old place after B, and C moves on to 166 + 90 + 8 = 264.
    EXPECT_EQ(FromTopLeft(*hidden), Rect(10, 166, 270, 90));
    EXPECT_EQ(FromTopLeft(*c), Rect(10, 264, 270, 40));
}

TEST_F(LayoutGroupTest, ChildrenKeepTheirSizeWhenTheGroupDoesNotControlIt) {
    Node* panel = Box(canvas, "Panel", {200, 400});
    auto* group = panel->AddComponent<VerticalLayoutGroup>();
    group->SetChildControlSize(false, false);
    group->SetChildForceExpand(false, false);
    group->SetChildAlignment(TextAnchor::UpperCenter);
    group->SetSpacing(4);
    Node* a = Box(panel, "A", {100, 30});
    Node* b = Box(panel, "B", {60, 20});

    LayoutRebuilder::ForceRebuild(*panel);

    // Each child is centred by its own width: (200 - 100) / 2 = 50 and (200 - 60) / 2 = 70. B
    // starts 4 below A's height of 30.
    EXPECT_EQ(FromTopLeft(*a), Rect(50, 0, 100, 30));
    EXPECT_EQ(FromTopLeft(*b), Rect(70, 34, 60, 20));
}

TEST_F(LayoutGroupTest, HorizontalGroupSharesSpaceByMinimumPreferredAndFlexibleSizes) {
    struct Case {
        const char* what;
        float width;
        float min[2], preferred[2], flexible[2];
        float expected[2];
    };
    // In order: 400 is split into quarters; 150 lies halfway between the minimum total of 100 and
    // the preferred 200, so each child gets 50 + 25; after the preferred 150 the other 150 goes to
    // the one flexible child, 50 + 150; and minimums adding up to 80 overflow the width of 40
    // rather than shrink.
    const Case cases[] = {
        {"flexible space shared 1:3", 400, {0, 0}, {0, 0}, {1, 3}, {100, 300}},
        {"between minimum and preferred", 150, {50, 50}, {100, 100}, {-1, -1}, {75, 75}},
        {"preferred then flexible surplus", 300, {0, 0}, {100, 50}, {0, 1}, {100, 200}},
        {"never below the minimum", 40, {50, 30}, {60, 60}, {-1, -1}, {50, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* row = Box(canvas, "Row", {c.width, 50});
        auto* group = row->AddComponent<HorizontalLayoutGroup>();
        // Width is left to the three sizes under test, while the height is stretched to the row's
        // 50.
        group->SetChildForceExpand(false, true);
        Node* children[2];
        for (int i = 0; i < 2; ++i) {
            children[i] = Box(row, "Cell", {10, 10});
            auto* e = children[i]->AddComponent<LayoutElement>();
            e->SetMinWidth(c.min[i]);
            e->SetPreferredWidth(c.preferred[i]);
            e->SetFlexibleWidth(c.flexible[i]);
        }
        LayoutRebuilder::ForceRebuild(*row);
        EXPECT_FLOAT_EQ(FromTopLeft(*children[0]).width, c.expected[0]);
        EXPECT_FLOAT_EQ(FromTopLeft(*children[1]).width, c.expected[1]);
        // No spacing is set, so the second child begins where the first one ends.
        EXPECT_FLOAT_EQ(FromTopLeft(*children[1]).x, c.expected[0]);
        EXPECT_FLOAT_EQ(FromTopLeft(*children[0]).height, 50);
        // Removes the row so that the cases do not pile up under the shared canvas.
        Destroy(row);
    }
}

TEST_F(LayoutGroupTest, GridFillsRowsFromCellSizeAndFitsItsHeight) {
    Node* grid = canvas->CreateChild("Grid");
    // Stretched over the canvas width of 540 and hung from the top edge, so the fitter changes
    // only the height and the rows grow downwards.
    grid->Transform().SetAnchorMin({0, 1});
    grid->Transform().SetAnchorMax({1, 1});
    grid->Transform().SetPivot({0.5f, 1});
    grid->Transform().SetSizeDelta({0, 0});
    auto* layout = grid->AddComponent<GridLayoutGroup>();
    layout->SetPadding({10, 10, 5, 0});
    layout->SetCellSize({100, 50});
    layout->SetSpacing({20, 10});
    grid->AddComponent<ContentSizeFitter>()->SetVerticalFit(FitMode::PreferredSize);
    std::vector<Node*> cells;
    for (int i = 0; i < 7; ++i) cells.push_back(Box(grid, "Cell", {1, 1}));

    LayoutRebuilder::ForceRebuild(*grid);

    // (540 - 20 + 20) / 120 = 4 columns.
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // The quotient of 4.5 is rounded down, and the 20 is added because the last column needs
        // no gap after it. Cell 5 lands in column 1 of row 1, at 10 + 120 = 130 and 5 + 60 = 65.
        EXPECT_EQ(FromTopLeft(*cells[i]), Rect(10 + 120.f * (i % 4), 5 + 60.f * (i / 4), 100, 50));
    }
    // Seven cells make two rows; the 10 taken off is the gap that the last row does not need.
    EXPECT_FLOAT_EQ(grid->Transform().GetRect().height, 5 + 2 * 60 - 10);

    // A fixed column count wins over the width.
    layout->SetConstraint(GridConstraint::FixedColumnCount, 2);
    LayoutRebuilder::ForceRebuild(*grid);
    EXPECT_EQ(FromTopLeft(*cells[3]), Rect(130, 65, 100, 50));
    EXPECT_FLOAT_EQ(grid->Transform().GetRect().height, 5 + 4 * 60 - 10);
}

TEST_F(LayoutGroupTest, FitterGrowsScrollContentWithItsRowsAndNestedGroups) {
    Node* content = canvas->CreateChild("Content");
    content->Transform().SetAnchorMin({0, 1});
    content->Transform().SetAnchorMax({1, 1});
    content->Transform().SetPivot({0.5f, 1});
    content->Transform().SetSizeDelta({0, 0});
    auto* group = content->AddComponent<VerticalLayoutGroup>();
    group->SetSpacing(10);
    group->SetChildForceExpand(true, false);
    content->AddComponent<ContentSizeFitter>()->SetVerticalFit(FitMode::PreferredSize);
    Row(content, "Header", 40);
    Node* inner = content->CreateChild("Inner");
    auto* innerGroup = inner->AddComponent<VerticalLayoutGroup>();
    innerGroup->SetSpacing(5);
    innerGroup->SetChildForceExpand(true, false);
    Node* first = Row(inner, "First", 30);
    Node* second = Row(inner, "Second", 30);
    Node* more = Row(content, "MoreButton", 20);

    LayoutRebuilder::ForceRebuild(*content);

    // The inner group asks for 30 + 5 + 30 = 65, which has to be known before the outer sum of 145
    // can be made.
    EXPECT_FLOAT_EQ(content->Transform().GetRect().height, 40 + 10 + 65 + 10 + 20);
    EXPECT_EQ(FromTopLeft(*inner), Rect(0, 50, 540, 65));
    // Measured within Inner, not Content, so y starts at 0 again.
    EXPECT_EQ(FromTopLeft(*first), Rect(0, 0, 540, 30));
    EXPECT_EQ(FromTopLeft(*second), Rect(0, 35, 540, 30));
    EXPECT_EQ(FromTopLeft(*more), Rect(0, 125, 540, 20));
    // The content's top edge stays at the screen's top.
    EXPECT_FLOAT_EQ(content->Transform().GetWorldCorners()[1].y, kHeight);
}

TEST_F(LayoutGroupTest, TextPreferredHeightDrivesItsFitter) {
    Node* box = canvas->CreateChild("Body");
    box->Transform().SetAnchorMin({0, 1});
    box->Transform().SetAnchorMax({0, 1});
    box->Transform().SetPivot({0, 1});
    // With both anchors on one point the size delta is the size itself: 400 wide, with the height
    // left to the fitter.
    box->Transform().SetSizeDelta({400, 0});
    auto* text = box->AddComponent<Text>();
    text->SetFontSize(20);
    text->SetText("The home side closed the third quarter on a long run and never looked back after that.");
    box->AddComponent<ContentSizeFitter>()->SetVerticalFit(FitMode::PreferredSize);

    LayoutRebuilder::ForceRebuild(*box);
    const float wide = box->Transform().GetRect().height;
    EXPECT_GT(wide, 20);
    EXPECT_FLOAT_EQ(wide, text->PreferredHeight());

    // Only the width changes; passing the current height back leaves it to the rebuild to find the
    // new one.
    box->Transform().SetSizeDelta({150, box->Transform().SizeDelta().y});
    LayoutRebuilder::ForceRebuild(*box);
    const float narrow = box->Transform().GetRect().height;
    EXPECT_GT(narrow, wide * 1.5f);

    // New text is measured by the frame's rebuild, inside a list too.
    Node* list = canvas->CreateChild("List");
    list->AddComponent<VerticalLayoutGroup>()->SetChildForceExpand(true, false);
    list->AddComponent<ContentSizeFitter>()->SetVerticalFit(FitMode::PreferredSize);
    box->SetParent(list);
    engine.Step(1 / 60.0);
    const float before = list->Transform().GetRect().height;
    // Twice the text needs about twice the lines; the factor of 1.5 below leaves room for how they
    // break.
    text->SetText(text->GetText() + " " + text->GetText());
    engine.Step(1 / 60.0);
    EXPECT_GT(list->Transform().GetRect().height, before * 1.5f);
}

TEST_F(LayoutGroupTest, LayoutElementOverridesWhatATextAsksForEvenWhenSmaller) {
    Node* panel = Box(canvas, "Panel", {300, 600});
    auto* group = panel->AddComponent<VerticalLayoutGroup>();
    group->SetChildForceExpand(true, false);
    Node* label = Box(panel, "Label", {10, 10});
    auto* text = label->AddComponent<Text>();
    text->SetFontSize(18);
    text->SetText("Three lines of text\nat eighteen pixels\nneed room");
    Node* after = Row(panel, "After", 30);

    LayoutRebuilder::ForceRebuild(*panel);
    const float textHeight = FromTopLeft(*label).height;
    // The breaks in the text give at least three lines, which together are taller than three times
    // the font size.
    EXPECT_GT(textHeight, 3 * 18);
    EXPECT_FLOAT_EQ(textHeight, text->PreferredHeight());
    EXPECT_FLOAT_EQ(FromTopLeft(*after).y, textHeight);

    auto* element = label->AddComponent<LayoutElement>();
    element->SetPreferredHeight(12);
    LayoutRebuilder::ForceRebuild(*panel);
    EXPECT_FLOAT_EQ(FromTopLeft(*label).height, 12);
    element->SetIgnoreLayout(true);
    LayoutRebuilder::ForceRebuild(*panel);
    EXPECT_FLOAT_EQ(FromTopLeft(*after).y, 0) << "an ignored child takes no space";
}

TEST_F(LayoutGroupTest, ChangesAreLaidOutOncePerFrameOrAtOnceOnRequest) {
    Node* panel = Box(canvas, "Panel", {200, 600});
    auto* group = panel->AddComponent<VerticalLayoutGroup>();
    group->SetChildForceExpand(true, false);
    Node* a = Row(panel, "A", 50);
    Node* b = Row(panel, "B", 50);
    engine.Step(1 / 60.0);
    ASSERT_FLOAT_EQ(FromTopLeft(*b).y, 50);

    // A minimum of 80 outranks the preferred 50 that is still set.
    a->GetComponent<LayoutElement>()->SetMinHeight(80);
    // Setting a size does not move anything yet; positions stay old until the step.
    EXPECT_FLOAT_EQ(FromTopLeft(*b).y, 50) << "laid out before the frame's rebuild";
    engine.Step(1 / 60.0);
    EXPECT_FLOAT_EQ(FromTopLeft(*b).y, 80);

    a->SetActive(false);
    engine.Step(1 / 60.0);
    EXPECT_FLOAT_EQ(FromTopLeft(*b).y, 0);

    Row(panel, "C", 25)->SetAsFirstSibling();
    // A is still inactive, so C's 25 is all that stands above B.
    LayoutRebuilder::ForceRebuild(*panel);
    EXPECT_FLOAT_EQ(FromTopLeft(*b).y, 25);
}

TEST_F(LayoutGroupTest, MovingContentMarksNothingButResizingItsViewportDoes) {
    Node* viewport = Box(canvas, "Viewport", {300, 400});
    Node* content = Stretched(viewport, "Content");
    content->AddComponent<VerticalLayoutGroup>();
    Row(content, "A", 50);
    engine.Step(1 / 60.0);
    ASSERT_EQ(LayoutRebuilder::PendingCount(), 0u);

    // Sliding the content leaves its size, and so the layout of its children, unchanged.
    content->Transform().SetAnchoredPosition({0, 120});
    EXPECT_EQ(LayoutRebuilder::PendingCount(), 0u);

    viewport->Transform().SetSizeDelta({320, 400});
    // The stretched content's width follows the viewport, so its group is queued, once.
    EXPECT_EQ(LayoutRebuilder::PendingCount(), 1u);
    engine.Step(1 / 60.0);
    EXPECT_FLOAT_EQ(FromTopLeft(*content->Child(0)).width, 320);
}

TEST_F(LayoutGroupTest, RootCanvasCoversTheScreenAndAnchorsFollowIt) {
    Node* banner = canvas->CreateChild("Banner");
    banner->Transform().SetAnchorMin({0, 0});
    banner->Transform().SetAnchorMax({1, 0.08f});
    banner->Transform().SetSizeDelta({0, 0});
    // Corners follow from the anchors, so no rebuild is needed before reading them.
    const auto corners = banner->Transform().GetWorldCorners();
    EXPECT_EQ(corners[0], Vector2(0, 0));
    EXPECT_FLOAT_EQ(corners[2].x, kWidth);
    EXPECT_FLOAT_EQ(corners[2].y, kHeight * 0.08f);

    // A rotated screen: the canvas follows the new size at the next frame, and so do its children.
    ui->SetScreenSize(960, 540);
    engine.Step(1 / 60.0);
    EXPECT_FLOAT_EQ(banner->Transform().GetWorldCorners()[2].x, 960);
    EXPECT_FLOAT_EQ(banner->Transform().GetWorldCorners()[2].y, 540 * 0.08f);
}

}  // namespace
}  // namespace velto::test

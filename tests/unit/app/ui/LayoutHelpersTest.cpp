/*
 * Exercises the small layout components on scenes of a few nodes: fitters that turn screen or
 * parent sizes into fonts, cells and minimum sizes, plus the refresh icon, the snapping strip, the
 * notch adjustment and dragging. Each test passes its objects as JSON to Load, which sets the
 * screen size, loads them under one canvas and runs a frame, so start-up fitting is done before
 * anything is read. Tests then call a component directly or change the screen, step more frames
 * and compare with sizes worked out by hand.
 */
#include "app/ui/Drag.h"
#include "app/ui/GridLayoutElementFitter.h"
#include "app/ui/IPhoneXCompat.h"
#include "app/ui/RefreshIcon.h"
#include "app/ui/ScrollRectSnap.h"
#include "app/ui/SizeFitter.h"
#include "app/ui/TextFitter.h"

#include "../shell/ShellFixture.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"

namespace velto::testing {

namespace {

class LayoutHelpersTest : public ShellFixture {
protected:
    // One canvas holding `objects` (JSON, comma-separated).
    void Load(const std::string& objects, int width = 540, int height = 960) {
        // The screen size is set before the scene loads because fitters read it as they start.
        // Calling Install again on the same engine is how the tests reach the interface system.
        UiSystem::Install(*_engine).SetScreenSize(width, height);
        WriteScene("Helpers", R"({"roots": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
                                  objects + "]}]}");
        LoadScene("Helpers");
        // One frame lets the new components start and the layout settle.
        Run(1.0 / 60);
    }
    // An element whose minimum was never set reports -1, which the zero divisor test relies on.
    // The path must lead to a node with a LayoutElement.
    float MinHeight(const std::string& path) { return Find(path)->GetComponent<LayoutElement>()->MinHeight(); }
    float MinWidth(const std::string& path) { return Find(path)->GetComponent<LayoutElement>()->MinWidth(); }
};

// Builds a list inside a box of 300 by 1000. The fitter's own triggers are off, so sizes change
// only when a test calls Refresh. The extra fields are pasted straight after the last one, so the
// text must begin with a comma. Header has flexible values of 1 and takes the custom divisors, Row
// takes half, and Hidden is inactive with a minimum of its own to show whether it is touched.
std::string ListWithFitter(const std::string& fitterFields) {
    return R"({"name": "Box", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [300, 1000]},
        "children": [{"name": "List", "rect": {"stretch": true, "sizeDelta": [40, 40]},
        "components": [{"type": "VerticalLayoutGroup", "spacing": 10},
                       {"type": "SizeFitter", "useOnEnable": false, "useOnStart": false)" + fitterFields + R"(}],
        "children": [
          {"name": "Header", "components": [{"type": "LayoutElement", "flexibleHeight": 1, "flexibleWidth": 1}]},
          {"name": "Row", "components": [{"type": "LayoutElement", "flexibleHeight": 0.5}]},
          {"name": "Hidden", "active": false, "components": [{"type": "LayoutElement", "minHeight": 7}]}]}]})";
}

TEST_F(LayoutHelpersTest, SizeFitterSharesTheListHeightLessSpacingWithoutDrift) {
    Load(ListWithFitter(R"(, "useVertical": true, "useHorizontal": true, "horCustomDivideBy": 4)"));
    auto* fitter = Find("Canvas/Box/List")->GetComponent<SizeFitter>();
    for (int refresh = 0; refresh < 3; ++refresh) {  // the same sizes however often it runs
        fitter->Refresh();
        // The list starts 40 larger than its box. Refresh clears that, so the shares below come
        // from 1000 and not 1040.
        EXPECT_FLOAT_EQ(Find("Canvas/Box/List")->Transform().SizeDelta().x, 0);
        // The vertical divisor is left at its default, which works out as 30 here: 1000 / 30 - 10
        // of spacing is about 23.33. Row gets 1000 / 2 - 10 = 490.
        EXPECT_NEAR(MinHeight("Canvas/Box/List/Header"), 1000.f / 30 - 10, 1e-3);
        EXPECT_NEAR(MinHeight("Canvas/Box/List/Row"), 500 - 10, 1e-3);
        EXPECT_NEAR(MinWidth("Canvas/Box/List/Header"), 1000.f / 4, 1e-3);  // the height, not the width
        // Spacing is taken off heights only, so the widths are a plain 250 and 500. Row sets no
        // flexibleWidth and still gets half.
        EXPECT_NEAR(MinWidth("Canvas/Box/List/Row"), 500, 1e-3);
        EXPECT_FLOAT_EQ(MinHeight("Canvas/Box/List/Hidden"), 7);  // inactive elements are left alone
    }
}

TEST_F(LayoutHelpersTest, SizeFitterLeavesElementsWhoseDivisorIsZero) {
    // Only Header uses the custom divisors, so a zero there must not stop Row from being sized.
    Load(ListWithFitter(R"(, "useVertical": true, "useHorizontal": true, "verCustomDivideBy": 0)"));
    Find("Canvas/Box/List")->GetComponent<SizeFitter>()->Refresh();
    EXPECT_FLOAT_EQ(MinHeight("Canvas/Box/List/Header"), -1);  // unchanged instead of endless
    EXPECT_FLOAT_EQ(MinWidth("Canvas/Box/List/Header"), -1);   // the horizontal custom divisor defaults to 0
    EXPECT_NEAR(MinHeight("Canvas/Box/List/Row"), 490, 1e-3);
}

TEST_F(LayoutHelpersTest, TextFitterSizesFontsFromTheScreenHeight) {
    Load(R"({"name": "Title", "components": [{"type": "Text", "bestFit": true, "fontSize": 12}, {"type": "TextFitter"}]},
            {"name": "Zero", "components": [{"type": "Text", "fontSize": 12}, {"type": "TextFitter", "value": 0}]},
            {"name": "Rich", "components": [{"type": "Text", "fontSize": 12}, {"type": "RichTextFitter", "value": 30}]})",
         1080, 1920);
    const Text* title = Find("Canvas/Title")->GetComponent<Text>();
    // The title gives no value, and the default works out as 40: 1920 / 40 = 48. The rich text
    // below gives 30, so 1920 / 30 = 64.
    EXPECT_EQ(title->FontSize(), 48);
    // The fitter turns best fit off, since otherwise the text would go on choosing a size of its
    // own.
    EXPECT_FALSE(title->BestFit());
    // A value of 0 would divide the height by zero, so the font keeps its 12.
    EXPECT_EQ(Find("Canvas/Zero")->GetComponent<Text>()->FontSize(), 12);
    EXPECT_EQ(Find("Canvas/Rich")->GetComponent<Text>()->FontSize(), 64);
}

TEST_F(LayoutHelpersTest, GridFitterSizesCellsFromTheScreenWidthAndItsHeight) {
    // SPACING and COLUMNS are placeholders filled in for each case. The search is case-sensitive,
    // so the lower-case "spacing" key is not hit.
    const std::string grid = R"({"name": "Box", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "sizeDelta": [0, 400]},
        "children": [{"name": "Grid", "rect": {"stretch": true, "sizeDelta": [0, 30]},
        "components": [{"type": "GridLayoutGroup", "spacing": [SPACING, 0], "padding": {"left": 10, "right": 12}},
                       {"type": "GridLayoutElementFitter", "columnCount": COLUMNS, "rowCount": 2}]}]})";
    // The first width starts from 540 / 2 = 270 and loses 0.2 for the spacing, 11 for the padding
    // (22 over two columns) and a fixed 10, which leaves 248.8. With no spacing the 0.2 drops out
    // and the width is 249.
    const struct {
        const char* spacing;
        const char* columns;
        Vector2 cell;
    } cases[] = {
        {"10", "2", {270 - 0.2f - 11 - 10, 100}},
        {"0", "2", {270 - 11 - 10, 100}},      // no spacing term instead of an endless cell
        {"10", "0", {100, 100}},               // no columns: the cells keep their size
    };
    for (const auto& c : cases) {
        std::string text = grid;
        // Both placeholders are seven characters long, hence the 7 in each replace.
        text.replace(text.find("SPACING"), 7, c.spacing);
        text.replace(text.find("COLUMNS"), 7, c.columns);
        Load(text);
        // Each Load builds a new scene, so the grid is looked up afresh instead of being kept from
        // the case before.
        const Vector2 cell = Find("Canvas/Box/Grid")->GetComponent<GridLayoutGroup>()->CellSize();
        EXPECT_NEAR(cell.x, c.cell.x, 1e-3) << c.spacing << " " << c.columns;
        EXPECT_NEAR(cell.y, c.cell.y, 1e-3) << c.spacing << " " << c.columns;
    }
}

// A page shown while the screen is turned keeps no stale sizes: shown fitters fit again in the first frame
// after the screen changes size, hidden ones when they are shown, and a frame with no change refits nothing.
TEST_F(LayoutHelpersTest, FittersFollowAScreenThatChangesSize) {
    Load(R"({"name": "Title", "components": [{"type": "Text", "fontSize": 12}, {"type": "TextFitter", "value": 40}]},
            {"name": "Rich", "components": [{"type": "Text", "fontSize": 12}, {"type": "RichTextFitter", "value": 20}]},
            {"name": "Later", "active": false,
             "components": [{"type": "Text", "fontSize": 12}, {"type": "TextFitter", "value": 40}]},
            {"name": "List", "rect": {"stretch": true},
             "components": [{"type": "VerticalLayoutGroup"}, {"type": "SizeFitter", "useVertical": true}],
             "children": [{"name": "Row", "components": [{"type": "LayoutElement"}]}]},
            {"name": "Box", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "sizeDelta": [0, 400]},
             "children": [{"name": "Grid", "rect": {"stretch": true},
                           "components": [{"type": "GridLayoutGroup"},
                                          {"type": "GridLayoutElementFitter", "columnCount": 2, "rowCount": 2}]}]})");
    // These pointers stay valid for the whole test because the scene is loaded once and only the
    // screen size changes.
    Text* title = Find("Canvas/Title")->GetComponent<Text>();
    const Text* rich = Find("Canvas/Rich")->GetComponent<Text>();
    const Text* later = Find("Canvas/Later")->GetComponent<Text>();
    auto* grid = Find("Canvas/Box/Grid")->GetComponent<GridLayoutGroup>();
    Find("Canvas/List")->GetComponent<SizeFitter>()->Refresh();  // as a page does once the list is filled
    // At a height of 960 the fonts are 960 / 40 = 24 and 960 / 20 = 48, the row is half the height
    // and a cell is 540 / 2 - 10 = 260 wide.
    ASSERT_EQ(title->FontSize(), 24);
    ASSERT_EQ(rich->FontSize(), 48);
    ASSERT_NEAR(MinHeight("Canvas/List/Row"), 480, 1e-3);
    ASSERT_NEAR(grid->CellSize().x, 270 - 10, 1e-3);

    UiSystem::Install(*_engine).SetScreenSize(960, 540);  // turned
    Run(1.0 / 60);
    // 540 / 40 is 13.5 and the fraction is dropped. The rich text gets 540 / 20 = 27, the row 540
    // / 2 = 270 and a cell 960 / 2 - 10 = 470.
    EXPECT_EQ(title->FontSize(), 13);
    EXPECT_EQ(rich->FontSize(), 27);
    EXPECT_NEAR(MinHeight("Canvas/List/Row"), 270, 1e-3);
    EXPECT_NEAR(grid->CellSize().x, 480 - 10, 1e-3);
    EXPECT_EQ(later->FontSize(), 12);  // hidden: it fits when shown
    Find("Canvas/Later")->SetActive(true);
    Run(1.0 / 60);
    EXPECT_EQ(later->FontSize(), 13);

    // No screen size here leads to 99, so a fitter that ran in every frame would be seen
    // overwriting it.
    title->SetFontSize(99);  // frames without a change leave sizes alone
    Run(3.0 / 60);
    EXPECT_EQ(title->FontSize(), 99);

    Find("Canvas/Later")->SetActive(false);  // a hidden fitter no longer listens, and refits when shown again
    UiSystem::Install(*_engine).SetScreenSize(540, 960);
    Run(1.0 / 60);
    EXPECT_EQ(title->FontSize(), 24);
    EXPECT_EQ(rich->FontSize(), 48);
    EXPECT_NEAR(MinHeight("Canvas/List/Row"), 480, 1e-3);
    EXPECT_NEAR(grid->CellSize().x, 270 - 10, 1e-3);
    // Still the size from the turned screen: the node was hidden when the height went back to 960.
    // Showing it below brings it to 24.
    EXPECT_EQ(later->FontSize(), 13);
    Find("Canvas/Later")->SetActive(true);
    Run(1.0 / 60);
    EXPECT_EQ(later->FontSize(), 24);
}

TEST_F(LayoutHelpersTest, RefreshIconPopsInOnceAndSpinsWhileAnimating) {
    Load(R"({"name": "Icon", "rect": {"scale": [0, 0, 1]}, "components": [{"type": "RefreshIcon"}]})");
    Node* icon = Find("Canvas/Icon");
    auto* refresh = icon->GetComponent<RefreshIcon>();
    refresh->AnimateShow();
    Run(0.05);
    // Called 0.05 s into the pop. The full scale is expected 0.06 s later, so the second call must
    // neither restart the pop nor reset the scale.
    refresh->AnimateShow();  // already animating: the running pop goes on
    Run(0.06);
    EXPECT_EQ(icon->Transform().LocalScale(), Vector3(1, 1, 1));
    EXPECT_TRUE(refresh->IsAnimating());
    // The spin may already have begun during the pop, so the turn over the next second is measured
    // from here and not from zero.
    const float z = icon->Transform().LocalRotation().z;
    Run(1);
    EXPECT_NEAR(icon->Transform().LocalRotation().z - z, 10, 0.5);
    refresh->AnimateHide();
    Run(0.2);
    // Hiding shrinks x and y only and leaves z at 1, matching the scale the icon was loaded with.
    EXPECT_EQ(icon->Transform().LocalScale(), Vector3(0, 0, 1));
    EXPECT_FALSE(refresh->IsAnimating());
}

TEST_F(LayoutHelpersTest, SnapStripNeedsTwoItemsAndJumpsByTheirDistance) {
    Load(R"({"name": "Strip", "components": [{"type": "ScrollRectSnap", "buttonParent": "@Canvas/Strip/ButtonParent",
                                              "center": "@Canvas/Strip/Center"}],
             "children": [{"name": "Center"}, {"name": "ButtonParent", "children": [{"name": "A"}]}]})");
    auto* snap = Find("Canvas/Strip")->GetComponent<ScrollRectSnap>();
    // With A as the only child there is no second item to measure a distance to, so the strip
    // stays uncalculated.
    snap->Calculate(0);
    EXPECT_FALSE(snap->IsCalculated());

    Node* parent = Find("Canvas/Strip/ButtonParent");
    parent->CreateChild("B")->Transform().SetAnchoredPosition({200, 0});
    parent->CreateChild("C")->Transform().SetAnchoredPosition({400, 0});
    // The items now lie 200 apart, and jumping to index 1 moves the parent by -1 * 200, which
    // brings B to the centre.
    snap->Calculate(1);
    EXPECT_TRUE(snap->IsCalculated());
    EXPECT_EQ(snap->ItemDistance(), 200);
    EXPECT_FLOAT_EQ(parent->Transform().AnchoredPosition().x, -200);
    Run(1);  // item B sits on the centre marker and stays there
    EXPECT_EQ(snap->NearestItem(), 1);
    EXPECT_NEAR(parent->Transform().AnchoredPosition().x, -200, 0.5);
    // Release undoes the jump as well as the calculated state, so the strip is back at its
    // starting position.
    snap->Release();
    EXPECT_FALSE(snap->IsCalculated());
    EXPECT_EQ(parent->Transform().AnchoredPosition(), Vector2(0, 0));
}

TEST_F(LayoutHelpersTest, NotchedScreenPullsTheUpperEdgeDown) {
    const std::string object = R"({"name": "Top", "rect": {"stretch": true, "offsetMax": [0, -20]},
                                   "components": [{"type": "IPhoneXCompat", "maxY": 0.96}]})";
    // The upper anchor comes down to maxY and the offset of -20 is cleared; left in place, it
    // would push the edge down a second time.
    Load(object, 1125, 2436);
    EXPECT_FLOAT_EQ(Find("Canvas/Top")->Transform().AnchorMax().y, 0.96f);
    EXPECT_EQ(Find("Canvas/Top")->Transform().OffsetMax(), Vector2(0, 0));
    // This screen is even longer for its width (2.22 against 2.17) yet keeps its anchor at 1, so a
    // tall shape alone does not trigger the change.
    Load(object, 1080, 2400);
    EXPECT_FLOAT_EQ(Find("Canvas/Top")->Transform().AnchorMax().y, 1);
}

TEST_F(LayoutHelpersTest, DragMovesThePictureByThePointerMovement) {
    Load(R"({"name": "Area", "components": [{"type": "Drag", "image": "@Canvas/Area/Image"}], "children": [{"name": "Image"}]})");
    // The handler is called directly, without a real pointer. Each call adds its delta to the
    // picture's position, so two of (12, -5) give (24, -10).
    PointerEventData data;
    data.delta = {12, -5};
    Find("Canvas/Area")->GetComponent<Drag>()->OnDrag(data);
    Find("Canvas/Area")->GetComponent<Drag>()->OnDrag(data);
    EXPECT_EQ(Find("Canvas/Area/Image")->Transform().AnchoredPosition(), Vector2(24, -10));
}

}  // namespace

}  // namespace velto::testing

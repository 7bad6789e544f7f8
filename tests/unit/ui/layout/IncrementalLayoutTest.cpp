// The frame's rebuild lays out only what a change touched; what it produces must be what a rebuild of
// everything produces.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "UiFixture.h"

namespace velto::test {
namespace {

// Reports a fixed size and counts how often layout asks it to measure.
class CountingElement : public Component, public ILayoutElement {
public:
    // Layout calls this once per axis, so one full measurement of the element counts as two.
    void CalculateLayoutInput(int) override { ++calculations; }
    // A negative size makes no claim, which leaves the preferred 40 by 30 to decide.
    float MinSize(int) const override { return -1; }
    float PreferredSize(int axis) const override { return axis == 0 ? 40.f : 30.f; }
    float FlexibleSize(int) const override { return -1; }
    int calculations = 0;
};

class IncrementalLayoutTest : public UiFixture {
protected:
    // A page: a fitted vertical list of rows; each row a horizontal group of a label, a wrapped text and a
    // nested vertical stack of two boxes.
    void BuildPage(int rows) {
        frame = Stretched(canvas, "Frame");
        page = frame->CreateChild("Page");
        // Anchored along the frame's top edge with the pivot there too, the page stays 20 narrower
        // than the frame and its fitted height grows downwards.
        page->Transform().SetAnchorMin({0, 1});
        page->Transform().SetAnchorMax({1, 1});
        page->Transform().SetPivot({0.5f, 1});
        page->Transform().SetSizeDelta({-20, 0});
        auto* list = page->AddComponent<VerticalLayoutGroup>();
        list->SetSpacing(4);
        list->SetChildControlSize(true, true);
        list->SetChildForceExpand(true, false);
        page->AddComponent<ContentSizeFitter>()->SetVerticalFit(FitMode::PreferredSize);
        for (int i = 0; i < rows; ++i) AddRow(page->ChildCount());
    }

    Node* AddRow(size_t index) {
        // The serial is never reused, so names stay unique after rows are destroyed or inserted,
        // and a snapshot mismatch points at one row.
        Node* row = page->CreateChild("Row" + std::to_string(serial++));
        auto* group = row->AddComponent<HorizontalLayoutGroup>();
        group->SetChildControlSize(true, true);
        group->SetChildForceExpand(false, false);
        group->SetSpacing(6);
        Node* label = row->CreateChild("Label");
        label->AddComponent<LayoutElement>()->SetPreferredWidth(60);
        label->GetComponent<LayoutElement>()->SetPreferredHeight(24);
        Node* body = row->CreateChild("Body");
        auto* text = body->AddComponent<Text>();
        text->SetFontSize(18);
        text->SetWrap(true);
        text->SetText("Short");
        // The body takes the width left over by the 60 wide label, the stack and the gaps. Its
        // text wraps to that width, so the row's height depends on widths being settled first.
        body->AddComponent<LayoutElement>()->SetFlexibleWidth(1);
        Node* stack = row->CreateChild("Stack");
        stack->AddComponent<VerticalLayoutGroup>()->SetChildControlSize(true, true);
        for (int k = 0; k < 2; ++k) {
            Node* box = stack->CreateChild("Box" + std::to_string(k));
            auto* e = box->AddComponent<LayoutElement>();
            e->SetPreferredWidth(30);
            e->SetPreferredHeight(10 + 5 * k);
        }
        // The row is created last and then moved; an index equal to the old child count leaves it
        // at the end.
        row->SetSiblingIndex(index);
        return row;
    }

    // Every rectangle under the canvas, in tree order.
    std::string Snapshot() const {
        std::ostringstream out;
        // Visit is not const, but the callback only reads.
        const_cast<Node*>(canvas)->Visit([&](Node& n) {
            // Corners 0 and 2 are opposite, so together they fix the rectangle. The stream prints
            // six significant digits, and smaller differences go unnoticed.
            const auto c = n.Transform().GetWorldCorners();
            out << n.Name() << (n.ActiveSelf() ? "" : "(off)") << ' ' << c[0].x << ',' << c[0].y << ' ' << c[2].x
                << ',' << c[2].y << '\n';
        });
        return out.str();
    }

    Node* RandomRow(std::mt19937& rng) {
        // Without rows the upper bound, size minus one, would wrap around. Callers must expect the
        // null.
        if (page->ChildCount() == 0) return nullptr;
        return page->Child(std::uniform_int_distribution<size_t>(0, page->ChildCount() - 1)(rng));
    }

    Node* frame = nullptr;
    Node* page = nullptr;
    int serial = 0;
};

TEST_F(IncrementalLayoutTest, EveryKindOfChangeLaysOutAsARebuildOfEverything) {
    BuildPage(12);
    engine.Step(1 / 60.0);
    const std::string longText =
        "The home side closed the third quarter on a long run and never looked back after that.";
    // A fixed seed repeats the same changes on each run, so a failing step can be reproduced.
    std::mt19937 rng(17);
    const char* const kinds[] = {"toggle row", "label size", "text", "add row", "destroy row", "frame width",
                                 "spacing", "ignore layout", "move box", "hide box", "padding"};
    // Changes pile up over the steps, so later ones meet pages with hidden, emptied and rearranged
    // rows.
    for (int step = 0; step < 400; ++step) {
        // The number picks both the case below and its name in kinds; a new kind has to extend the
        // range, the table and the switch together.
        const int kind = std::uniform_int_distribution<int>(0, 10)(rng);
        Node* row = RandomRow(rng);
        switch (kind) {
            case 0:
                if (row) row->SetActive(!row->ActiveSelf());
                break;
            case 1:
                if (row) row->Find("Label")->GetComponent<LayoutElement>()->SetPreferredHeight(
                    static_cast<float>(std::uniform_int_distribution<int>(10, 80)(rng)));
                break;
            case 2:
                if (row) {
                    Text* text = row->Find("Body")->GetComponent<Text>();
                    text->SetText(text->GetText() == "Short" ? longText : "Short");
                }
                break;
            case 3:
                AddRow(std::uniform_int_distribution<size_t>(0, page->ChildCount())(rng));
                break;
            case 4:
                // Keeps at least three rows, so the other changes do not run out of targets.
                if (row && page->ChildCount() > 3) Destroy(row);
                break;
            case 5:
                // Narrowing the frame changes the wrap width of the texts and with it the row
                // heights.
                frame->Transform().SetSizeDelta(
                    {-static_cast<float>(std::uniform_int_distribution<int>(0, 300)(rng)), 0});
                break;
            case 6:
                page->GetComponent<VerticalLayoutGroup>()->SetSpacing(
                    static_cast<float>(std::uniform_int_distribution<int>(0, 12)(rng)));
                break;
            case 7:
                if (row) {
                    auto* e = row->Find("Label")->GetComponent<LayoutElement>();
                    e->SetIgnoreLayout(!e->IgnoreLayout());
                }
                break;
            case 8:
                // The target may be the same row, and repeated moves can empty a stack, hence the
                // child count check here and in the next case.
                if (Node* to = RandomRow(rng); row && to && row->Find("Stack")->ChildCount() > 0)
                    row->Find("Stack")->Child(0)->SetParent(to->Find("Stack"));
                break;
            case 9:
                if (row && row->Find("Stack")->ChildCount() > 0) {
                    Node* box = row->Find("Stack")->Child(0);
                    box->SetActive(!box->ActiveSelf());
                }
                break;
            case 10:
                if (row) row->GetComponent<HorizontalLayoutGroup>()->SetPadding(
                    {std::uniform_int_distribution<int>(0, 20)(rng), 0, 0, 0});
                break;
        }
        engine.Step(1 / 60.0);
        // The frame's own result has to be captured before the forced rebuild overwrites it; a
        // part the frame failed to update then shows as a difference between the two texts.
        const std::string incremental = Snapshot();
        LayoutRebuilder::ForceRebuild(*page);
        ASSERT_EQ(incremental, Snapshot()) << "step " << step << ": " << kinds[kind];
    }
}

TEST_F(IncrementalLayoutTest, HidingOneRowMeasuresNoOtherRowAndMovesOnlyTheRowsBelow) {
    // Just the page and its list, with a spacing of 4.
    BuildPage(0);
    std::vector<Node*> rows;
    std::vector<CountingElement*> counters;
    for (int i = 0; i < 1000; ++i) {
        Node* row = page->CreateChild("Item" + std::to_string(i));
        row->AddComponent<HorizontalLayoutGroup>()->SetChildControlSize(true, true);
        counters.push_back(row->CreateChild("Cell")->AddComponent<CountingElement>());
        rows.push_back(row);
    }
    engine.Step(1 / 60.0);
    const float aboveTop = FromTopLeft(*rows[499]).y;
    const float belowTop = FromTopLeft(*rows[501]).y;
    // The first step measured the cells; only what follows is to be counted.
    for (CountingElement* c : counters) c->calculations = 0;

    rows[500]->SetActive(false);
    engine.Step(1 / 60.0);

    int measured = 0;
    for (CountingElement* c : counters) measured += c->calculations;
    EXPECT_EQ(measured, 0);
    EXPECT_FLOAT_EQ(FromTopLeft(*rows[499]).y, aboveTop);
    // The hidden row gives up its height of 30 and one gap of 4.
    EXPECT_FLOAT_EQ(FromTopLeft(*rows[501]).y, belowTop - 30 - 4);

    // A change inside one row measures that row only.
    rows[10]->Find("Cell")->AddComponent<LayoutElement>()->SetPreferredHeight(50);
    // The element's preferred height of 50 overrides the cell's own 30, so this row has to be
    // measured again.
    engine.Step(1 / 60.0);
    measured = 0;
    // The counters still stand at zero from the check above, so the sum covers this second step
    // alone.
    for (CountingElement* c : counters) measured += c->calculations;
    EXPECT_EQ(counters[10]->calculations, 2);  // width and height
    EXPECT_EQ(measured, 2);
    EXPECT_FLOAT_EQ(rows[10]->Transform().GetRect().height, 50);
}

}  // namespace
}  // namespace velto::test

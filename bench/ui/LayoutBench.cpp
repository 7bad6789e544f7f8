// The frame's layout after one change in a page of N rows laid out by groups (no renderer: layout only):
// one row hidden and shown again, one row's text changed, and a rebuild of everything for comparison. Each row
// is a horizontal group of a fixed-width label, a text and a vertical stack of two boxes.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace velto {
namespace {

class GroupPage {
public:
    // Builds the whole tree and runs one frame before returning, so the first layout of all rows
    // falls outside the timed loops.
    explicit GroupPage(int rows) {
        // The rebuilder is reached through static calls, so what it holds is not tied to one page;
        // it is cleared before a new tree is built.
        LayoutRebuilder::Clear();
        UiSystem::Install(_engine).SetScreenSize(540, 960);
        Node* canvas = _engine.ActiveScene().CreateRoot("Canvas");
        canvas->AddComponent<Canvas>()->FitScreen(540, 960);
        page = canvas->CreateChild("Page");
        // Both anchors sit on the canvas's top edge and the pivot is at the top centre, so the
        // page is as wide as the canvas and grows downwards as its height changes.
        page->Transform().SetAnchorMin({0, 1});
        page->Transform().SetAnchorMax({1, 1});
        page->Transform().SetPivot({0.5f, 1});
        page->Transform().SetSizeDelta({0, 0});
        auto* list = page->AddComponent<VerticalLayoutGroup>();
        list->SetChildControlSize(true, true);
        list->SetChildForceExpand(true, false);
        page->AddComponent<ContentSizeFitter>()->SetVerticalFit(FitMode::PreferredSize);
        for (int i = 0; i < rows; ++i) {
            Node* row = page->CreateChild("Row");
            row->AddComponent<HorizontalLayoutGroup>()->SetChildControlSize(true, true);
            Node* label = row->CreateChild("Label");
            label->AddComponent<LayoutElement>()->SetPreferredWidth(60);
            label->GetComponent<LayoutElement>()->SetPreferredHeight(40);
            Node* body = row->CreateChild("Body");
            auto* text = body->AddComponent<Text>();
            text->SetFontSize(18);
            text->SetText("Player " + std::to_string(i));
            // Texts are stored in row order, so texts[i] belongs to row i. The pointers are
            // borrowed from the node tree.
            texts.push_back(text);
            Node* stack = row->CreateChild("Stack");
            stack->AddComponent<VerticalLayoutGroup>()->SetChildControlSize(true, true);
            for (int k = 0; k < 2; ++k) stack->CreateChild("Box")->AddComponent<LayoutElement>()->SetPreferredHeight(12);
        }
        Frame();
    }
    // A step of zero seconds runs the frame's work without moving time forward.
    void Frame() { _engine.Step(0); }

    Node* page = nullptr;
    std::vector<Text*> texts;

private:
    Engine _engine;
};

void BM_LayoutRowHiddenAndShown(benchmark::State& state) {
    GroupPage page(static_cast<int>(state.range(0)));
    // The middle row is used, for example child 50 of 100, so about half of the rows lie below it
    // and have to move.
    Node* row = page.page->Child(page.page->ChildCount() / 2);
    for (auto _ : state) {
        // The state flips on each iteration, so the reported time is the mean of hiding and
        // showing.
        row->SetActive(!row->ActiveSelf());
        page.Frame();
    }
}
BENCHMARK(BM_LayoutRowHiddenAndShown)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_LayoutOneTextChanged(benchmark::State& state) {
    GroupPage page(static_cast<int>(state.range(0)));
    Text* text = page.texts[page.texts.size() / 2];
    bool flip = false;
    for (auto _ : state) {
        // Two different strings alternate, so the text really changes on each iteration, in length
        // as well as content.
        text->SetText((flip = !flip) ? "A much longer name for one player" : "Short");
        page.Frame();
    }
}
BENCHMARK(BM_LayoutOneTextChanged)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_LayoutEverything(benchmark::State& state) {
    GroupPage page(static_cast<int>(state.range(0)));
    // The rebuild is called directly and no frame is stepped, so the time leaves out the engine's
    // other per-frame work.
    for (auto _ : state) LayoutRebuilder::ForceRebuild(*page.page);
}
BENCHMARK(BM_LayoutEverything)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velto

BENCHMARK_MAIN();

// Layout and software rendering of a full 540 x 960 page: a title bar and a masked list of 60 rows, each with
// a picture, a bold name and a line with a colour tag, laid out by a vertical group and a fitter.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace velto {
namespace {

constexpr int kWidth = 540, kHeight = 960, kRows = 60;

class Page {
public:
    // Builds the scene and steps one frame, so benchmarks that create the page before their loop
    // start from a page that has been through a frame.
    Page() {
        LayoutRebuilder::Clear();
        renderer = Renderer::CreateHeadless(kWidth, kHeight);
        ui = &UiSystem::Install(engine, renderer.get());
        Node* canvas = engine.ActiveScene().CreateRoot("Canvas");
        canvas->AddComponent<Canvas>();
        Node* title = canvas->CreateChild("TitleBar");
        title->Transform().SetAnchorMin({0, 1});
        title->Transform().SetAnchorMax({1, 1});
        title->Transform().SetPivot({0.5f, 1});
        // The anchors already give the full width, so the size delta adds nothing to it and only
        // sets the height of 80.
        title->Transform().SetSizeDelta({0, 80});
        title->AddComponent<Image>()->SetColor(Color::FromRGBA8(0x10, 0x20, 0x50));
        Node* caption = Stretch(title->CreateChild("Title"));
        auto* t = caption->AddComponent<Text>();
        t->SetText("REGULAR SEASON");
        t->SetFontSize(28);
        t->SetAlignment(TextAnchor::MiddleCenter);
        t->SetColor(Color::White());

        Node* viewport = Stretch(canvas->CreateChild("Viewport"));
        // Stretch has to run first, because its zero size delta would undo this offset. Lowering
        // the top edge by 80 leaves room for the title bar and a viewport 880 units high.
        viewport->Transform().SetOffsetMax({0, -80});
        viewport->AddComponent<Image>();
        viewport->AddComponent<Mask>();
        content = viewport->CreateChild("Content");
        content->Transform().SetAnchorMin({0, 1});
        content->Transform().SetAnchorMax({1, 1});
        content->Transform().SetPivot({0.5f, 1});
        content->Transform().SetSizeDelta({0, 0});
        auto* group = content->AddComponent<VerticalLayoutGroup>();
        // Rows are widened to fill the list but not stretched in height, so the height of the
        // content follows from the rows and the fitter can use it.
        group->SetChildForceExpand(true, false);
        content->AddComponent<ContentSizeFitter>()->SetVerticalFit(FitMode::PreferredSize);

        for (int i = 0; i < kRows; ++i) {
            // Each row gets its own texture, so the page holds 60 separate pictures instead of one
            // shared one.
            auto tex = std::make_shared<Texture>(64, 64);
            for (int p = 0; p < 64 * 64; ++p) {
                // The casts keep the low eight bits, so the gradients wrap: in row 0, red is 252
                // at pixel 63 and 0 again at pixel 64. Blue wraps from row 43 on, where 128 + 129
                // = 257 becomes 1. Alpha stays at 255, so the pictures are opaque.
                tex->pixels[p * 4 + 0] = static_cast<uint8_t>(p * 4 + i * 5);
                tex->pixels[p * 4 + 1] = static_cast<uint8_t>(p / 16);
                tex->pixels[p * 4 + 2] = static_cast<uint8_t>(128 + i * 3);
                tex->pixels[p * 4 + 3] = 255;
            }
            Node* row = content->CreateChild("Row");
            row->AddComponent<Image>()->SetColor(i % 2 ? Color(0.95f, 0.95f, 0.97f) : Color::White());
            auto* rowGroup = row->AddComponent<HorizontalLayoutGroup>();
            rowGroup->SetPadding({6, 6, 1, 1});
            rowGroup->SetSpacing(8);
            rowGroup->SetChildForceExpand(false, false);
            rowGroup->SetChildAlignment(TextAnchor::MiddleLeft);
            auto* element = row->AddComponent<LayoutElement>();
            // Sixty rows of at least 22 units need 1,320 or more, which is beyond the viewport's
            // 880, so part of the list is always masked.
            element->SetMinHeight(22);
            Node* logo = row->CreateChild("Logo");
            logo->AddComponent<Image>()->SetTexture(tex);
            auto* logoSize = logo->AddComponent<LayoutElement>();
            logoSize->SetPreferredWidth(20);
            logoSize->SetPreferredHeight(20);
            char name[64], line[128];
            std::snprintf(name, sizeof name, "<b>Player Ñúñez %d</b>", i + 1);
            // The numbers vary by row to give different strings: i = 17 gives 27 pts, 40.7% and
            // reb 4. The doubled percent sign prints a single one.
            std::snprintf(line, sizeof line, "%d pts  <color=#E00024FF>%d.%d%%</color>  reb %d", 10 + i, 40 + i % 17,
                          i % 10, i % 13);
            AddText(row, "Name", name, 14, 200);
            AddText(row, "Stat", line, 13, 250);
            // The top row is kept because a change in its height moves all the rows below it.
            if (i == 0) firstRow = element;
        }
        engine.Step(1 / 60.0);
    }

    // Makes the node fill its parent and returns it, so that creating and stretching fit in one
    // expression.
    Node* Stretch(Node* n) {
        n->Transform().SetAnchorMin({0, 0});
        n->Transform().SetAnchorMax({1, 1});
        n->Transform().SetSizeDelta({0, 0});
        return n;
    }
    void AddText(Node* row, const char* name, const char* text, int size, float width) {
        Node* n = row->CreateChild(name);
        auto* t = n->AddComponent<Text>();
        t->SetText(text);
        t->SetFontSize(size);
        // Without wrapping the text stays on one line, and the preferred size below gives the
        // column its width whatever the string.
        t->SetWrap(false);
        t->SetAlignment(TextAnchor::MiddleLeft);
        auto* e = n->AddComponent<LayoutElement>();
        e->SetPreferredWidth(width);
        e->SetPreferredHeight(20);
    }

    // The engine's scene holds the nodes and components; content and firstRow are borrowed
    // pointers into it and are valid only while this page lives.
    Engine engine;
    std::unique_ptr<Renderer> renderer;
    UiSystem* ui = nullptr;
    Node* content = nullptr;
    LayoutElement* firstRow = nullptr;
};

// A frame that lays the whole page out again (a row's height changed) and draws it.
void BM_LayoutAndRenderPage(benchmark::State& state) {
    Page page;
    int frame = 0;
    for (auto _ : state) {
        // The height alternates between 22 and 23. The first iteration sets the 22 that is already
        // there, and each later one is a real change.
        page.firstRow->SetMinHeight(22 + static_cast<float>(frame++ % 2));
        page.engine.Step(1 / 60.0);
    }
    // The count has no starting value subtracted, so it includes any frame drawn while the page
    // was built.
    state.counters["frames_drawn"] = static_cast<double>(page.ui->FramesDrawn());
}
BENCHMARK(BM_LayoutAndRenderPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The layout part alone: a full rebuild of the 60-row list.
void BM_LayoutOnly(benchmark::State& state) {
    Page page;
    for (auto _ : state) LayoutRebuilder::ForceRebuild(*page.content);
}
BENCHMARK(BM_LayoutOnly)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Scrolling the list by code: no rebuild, one draw per frame.
void BM_ScrollPage(benchmark::State& state) {
    Page page;
    int frame = 0;
    for (auto _ : state) {
        // The offset runs from 0 to 399 and then jumps back to 0. The content is at least 440
        // units taller than the viewport, so the list covers the view at every position.
        page.content->Transform().SetAnchoredPosition({0, static_cast<float>(frame++ % 400)});
        page.engine.Step(1 / 60.0);
    }
}
BENCHMARK(BM_ScrollPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A frame where nothing changed: no layout and no drawing.
void BM_IdleFrame(benchmark::State& state) {
    Page page;
    // Taken after the page is built, so the counter below reports only frames drawn inside the
    // loop.
    const uint64_t before = page.ui->FramesDrawn();
    for (auto _ : state) page.engine.Step(1 / 60.0);
    state.counters["frames_drawn"] = static_cast<double>(page.ui->FramesDrawn() - before);
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

// The first frame of a fresh page: every text shaped and rasterized, every picture uploaded.
void BM_FirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        // The page is created and destroyed inside the loop, so building the nodes, filling the
        // textures and tearing everything down are timed together with the first frame.
        Page page;
        benchmark::DoNotOptimize(page.ui->FramesDrawn());
    }
}
// The iteration count is fixed because each pass builds a complete page.
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace velto

BENCHMARK_MAIN();

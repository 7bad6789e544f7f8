// Scrolling a 1,000-row recycling list on a 540 x 960 page with the software renderer: frames while the list
// moves (rows recycled and rebound, the page redrawn) and idle frames (nothing changed: nothing is drawn).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Reflection.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace velto {
namespace {

constexpr int kWidth = 540, kHeight = 960, kRows = 1000;
// 960 / 8 gives rows of 120 units, so eight rows fill the screen exactly.
constexpr float kRowHeight = kHeight / 8.f;

// Keeps the row's components at hand, so that rebinding a recycled row needs no search by node
// name.
struct Row : ViewsHolder {
    Image* picture = nullptr;
    Text* title = nullptr;
    Text* date = nullptr;
};

// Supplies the list with rows, their content and their sizes. The template, titles and pictures
// must be set before ResetItems, since creating and binding rows read them.
class BenchList : public RecyclingListView {
public:
    std::vector<std::string> titles;
    std::vector<TexturePtr> pictures;
    Node* rowTemplate = nullptr;

protected:
    // The index is ignored because all items share one kind of row, which is what lets any row be
    // reused for any item.
    std::unique_ptr<ViewsHolder> CreateViewsHolder(int) override {
        auto row = std::make_unique<Row>();
        Node* node = Instantiate(rowTemplate, nullptr);
        // The template is inactive, so the copy is switched on explicitly.
        node->SetActive(true);
        row->root = node;
        row->picture = node->Find("Picture")->GetComponent<Image>();
        row->title = node->Find("Title")->GetComponent<Text>();
        row->date = node->Find("Date")->GetComponent<Text>();
        return row;
    }
    void UpdateViewsHolder(ViewsHolder& holder) override {
        // The cast holds because CreateViewsHolder makes nothing but Row objects.
        auto& row = static_cast<Row&>(holder);
        const size_t i = static_cast<size_t>(holder.itemIndex);
        row.title->SetText(titles[i]);
        row.date->SetText("2026-12-" + std::to_string(1 + i % 28));
        // All three fields are overwritten on each bind, so a recycled row keeps nothing of its
        // former item. Item 28 shows day 1 again and item 17 uses picture 1 of the 16. An empty
        // picture list would divide by zero here.
        row.picture->SetTexture(pictures[i % pictures.size()]);
    }
    void CollectItemsSizes(ItemCountChangeMode mode, int count, int index, ItemsDescriptor& sizes) override {
        // A removal brings no new items that need a size.
        if (mode == ItemCountChangeMode::Remove) return;
        sizes.BeginChangingItemsSizes(index);
        // Covers the items from index up to but not including index + count, all with the same
        // height, between the begin and end calls.
        for (int i = index; i < index + count; ++i) sizes.SetSize(i, kRowHeight);
        sizes.EndChangingItemsSizes();
    }

    VELTO_COMPONENT(BenchList, RecyclingListView);
};

// Sets the anchors before the offsets, because offsets are distances from the anchors. The
// picture, for example, runs from 8 to 168 across, 160 units wide, and is inset by 8 at top and
// bottom, 104 units high in a 120-unit row.
Node* Place(Node* n, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin, Vector2 offsetMax) {
    RectTransform& t = n->Transform();
    t.SetAnchorMin(anchorMin);
    t.SetAnchorMax(anchorMax);
    t.SetOffsetMin(offsetMin);
    t.SetOffsetMax(offsetMax);
    return n;
}

class ListPage {
public:
    ListPage() {
        LayoutRebuilder::Clear();
        renderer = Renderer::CreateHeadless(kWidth, kHeight);
        ui = &UiSystem::Install(engine, renderer.get());
        EventSystem::Install(engine);
        Node* canvas = engine.ActiveScene().CreateRoot("Canvas");
        canvas->AddComponent<Canvas>();

        Node* view = Place(canvas->CreateChild("NewsList"), {0, 0}, {1, 1}, {0, 0}, {0, 0});
        view->AddComponent<Image>();
        view->AddComponent<Mask>();
        content = view->CreateChild("Content");
        content->Transform().SetAnchorMin({0, 1});
        content->Transform().SetAnchorMax({1, 1});
        content->Transform().SetPivot({0.5f, 1});
        content->Transform().SetSizeDelta({0, 0});
        scroll = view->AddComponent<ScrollRect>();
        scroll->SetContent(content);
        scroll->SetHorizontal(false);

        // The template hangs on the canvas and not in the scrolled content, and is made inactive
        // once built, so only its copies appear as rows.
        Node* row = canvas->CreateChild("RowTemplate");
        row->AddComponent<Image>()->SetColor(Color(0.96f, 0.96f, 0.98f));
        Place(row->CreateChild("Picture"), {0, 0}, {0, 1}, {8, 8}, {168, -8})->AddComponent<Image>();
        // The title takes the upper 60 percent of the row and the date the lower 40. Both start at
        // 180, 12 units right of the picture.
        auto* title = Place(row->CreateChild("Title"), {0, 0.4f}, {1, 1}, {180, 0}, {-8, -8})->AddComponent<Text>();
        title->SetFontSize(22);
        title->SetFontStyle(FontStyle::Bold);
        auto* date = Place(row->CreateChild("Date"), {0, 0}, {1, 0.4f}, {180, 8}, {-8, 0})->AddComponent<Text>();
        date->SetFontSize(16);
        row->SetActive(false);

        list = view->AddComponent<BenchList>();
        list->rowTemplate = row;
        for (int i = 0; i < kRows; ++i)
            list->titles.push_back("Game " + std::to_string(i) + ": the home side wins <color=#E00024FF>in overtime</color>");
        // Sixteen pictures are shared by the thousand rows, so rebinding switches between existing
        // textures. The bytes wrap at 256 and alpha is opaque.
        for (int k = 0; k < 16; ++k) {
            auto tex = std::make_shared<Texture>(160, 110);
            for (size_t p = 0; p < tex->pixels.size(); p += 4) {
                tex->pixels[p] = static_cast<uint8_t>(p / 7 + k * 15);
                tex->pixels[p + 1] = static_cast<uint8_t>(k * 16);
                tex->pixels[p + 2] = static_cast<uint8_t>(p / 13);
                tex->pixels[p + 3] = 255;
            }
            list->pictures.push_back(tex);
        }
        engine.Step(1 / 60.0);
        // Comes after the titles and pictures are filled, since binding reads them. The step that
        // follows keeps the list's first frame out of the timed loops.
        list->ResetItems(kRows);
        engine.Step(1 / 60.0);
    }

    Engine engine;
    std::unique_ptr<Renderer> renderer;
    UiSystem* ui = nullptr;
    Node* content = nullptr;
    ScrollRect* scroll = nullptr;
    BenchList* list = nullptr;
};

// A frame while the list glides through its rows (rows recycled and rebound, page drawn).
void BM_ScrollFrame(benchmark::State& state) {
    ListPage page;
    // The last valid position is 1000 * 120 - 960 = 119,040, where the final row touches the
    // bottom of the view.
    const float maxY = kRows * kRowHeight - kHeight;
    float y = 0;
    for (auto _ : state) {
        y += 23.f;  // about 1,400 units per second at 60 frames
        // At 23 units a frame the end is passed on step 5,176, and the list then jumps back to the
        // top.
        if (y > maxY) y = 0;
        page.scroll->SetContentPosition({0, y});
        page.engine.Step(1 / 60.0);
    }
    // Shows how well recycling works: the number of rows created should depend on the view and not
    // on the 1,000 items.
    state.counters["rowsCreated"] = static_cast<double>(page.list->CreatedCount());
    // The total is divided by the iterations. It includes the binds made while the page was built,
    // which weigh less the longer the loop runs.
    state.counters["binds/frame"] =
        benchmark::Counter(static_cast<double>(page.list->BindCount()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMillisecond);

// A frame with a fling under way, driven through the event system like a finger.
void BM_FlingFrame(benchmark::State& state) {
    ListPage page;
    // The page's constructor installs the event system, so the page must exist before this line.
    auto& events = *EventSystem::Current();
    int frame = 0;
    for (auto _ : state) {
        // A new fling starts every 90 iterations, which is 1.5 seconds of simulated time. Such an
        // iteration runs five steps instead of one.
        if (frame % 90 == 0) {
            page.scroll->SetContentPosition({0, 0});
            events.PointerDown(0, {270, 200});
            // The pointer goes from 200 to 350, 500, 650 and 800, with a step after each move so
            // that the drag is spread over time. It is released at 800, where the last move ended.
            for (int i = 1; i <= 4; ++i) {
                events.PointerMove(0, {270, 200 + 150.f * i});
                page.engine.Step(1 / 60.0);
            }
            events.PointerUp(0, {270, 800});
        }
        page.engine.Step(1 / 60.0);
        ++frame;
    }
}
BENCHMARK(BM_FlingFrame)->Unit(benchmark::kMillisecond);

// A frame where nothing changed: no row is touched and nothing is drawn.
void BM_IdleFrame(benchmark::State& state) {
    ListPage page;
    // 5,000 / 120 is about 41.7, so the view starts partway through a row. Five untimed steps let
    // the jump settle before the frame count is read.
    page.scroll->SetContentPosition({0, 5000});
    for (int i = 0; i < 5; ++i) page.engine.Step(1 / 60.0);
    const uint64_t drawnBefore = page.ui->FramesDrawn();
    for (auto _ : state) page.engine.Step(1 / 60.0);
    state.counters["framesDrawn"] = static_cast<double>(page.ui->FramesDrawn() - drawnBefore);
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velto

BENCHMARK_MAIN();

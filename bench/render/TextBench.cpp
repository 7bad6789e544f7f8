// What a page's new texts cost: laying them out with words never measured before, rasterizing their lines, and
// drawing them while a parent scales (the menu's tween).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"

namespace velto {
namespace {

// Words that look like the league's: names with accents, numbers, scores. Deterministic, and many more
// distinct words than a word cache keeps, so each layout meets mostly new words as a fresh page does.
class WordSource {
public:
    std::string Word() {
        static const char* const kStems[] = {"Nú", "Ber", "Ka", "Mo", "Thé", "Ro", "Val", "Wi", "Ça", "Øs", "Le", "Dra"};
        static const char* const kTails[] = {"ñez", "nard", "lani", "rris", "oden", "ssi", "dés", "lkins", "rter", "ka"};
        _state = _state * 6364136223846793005ull + 1442695040888963407ull;
        const unsigned r = static_cast<unsigned>(_state >> 33);
        char buf[64];
        if (r % 5 == 0) std::snprintf(buf, sizeof buf, "%u-%u", r % 131, (r >> 8) % 127);
        else std::snprintf(buf, sizeof buf, "%s%s%u", kStems[r % 12], kTails[(r >> 4) % 10], (r >> 9) % 9973);
        return buf;
    }
    std::string Words(int count) {
        std::string s;
        for (int i = 0; i < count; ++i) s += (i ? " " : "") + Word();
        return s;
    }

private:
    unsigned long long _state = 12345;
};

// A recap paragraph wrapped in a page-wide box.
void BM_TextLayoutNewParagraph(benchmark::State& state) {
    WordSource words;
    TextSettings s;
    s.fontSize = 16;
    s.boxSize = {500, 400};
    for (auto _ : state) {
        s.text = words.Words(40);
        benchmark::DoNotOptimize(TextLayout::Build(s));
    }
}
BENCHMARK(BM_TextLayoutNewParagraph)->Unit(benchmark::kMicrosecond);

// A row's name and figures: short, unwrapped, rich text.
void BM_TextLayoutNewRow(benchmark::State& state) {
    WordSource words;
    TextSettings s;
    s.fontSize = 14;
    s.boxSize = {250, 22};
    s.wrap = false;
    s.alignment = TextAnchor::MiddleLeft;
    for (auto _ : state) {
        s.text = "<b>" + words.Word() + "</b> " + words.Words(2) + " <color=#E00024FF>" + words.Word() + "</color>";
        benchmark::DoNotOptimize(TextLayout::Build(s));
    }
}
BENCHMARK(BM_TextLayoutNewRow)->Unit(benchmark::kMicrosecond);

// A title that takes the largest size fitting its box.
void BM_TextLayoutNewBestFit(benchmark::State& state) {
    WordSource words;
    TextSettings s;
    s.boxSize = {200, 40};
    s.bestFit = true;
    s.minSize = 8;
    s.maxSize = 40;
    for (auto _ : state) {
        s.text = words.Words(3);
        benchmark::DoNotOptimize(TextLayout::Build(s));
    }
}
BENCHMARK(BM_TextLayoutNewBestFit)->Unit(benchmark::kMicrosecond);

std::vector<std::shared_ptr<const TextLayout>> PageOfRows(int rows) {
    WordSource words;
    std::vector<std::shared_ptr<const TextLayout>> layouts;
    for (int i = 0; i < rows; ++i) {
        TextSettings s;
        s.text = "<b>" + words.Words(2) + "</b>  " + words.Words(3);
        s.fontSize = 14;
        s.boxSize = {500, 22};
        s.wrap = false;
        s.color = Color::FromRGBA8(0x20, 0x20, 0x20);
        layouts.push_back(TextLayout::Build(s));
    }
    return layouts;
}

// Every line of a page of rows rasterized and uploaded, as on the frame a page first shows.
void BM_TextRasterizePage(benchmark::State& state) {
    auto renderer = Renderer::CreateHeadless(540, 960);
    const auto layouts = PageOfRows(40);
    for (auto _ : state) {
        renderer->Texts().Clear();
        for (const auto& layout : layouts)
            for (size_t line = 0; line < layout->Lines().size(); ++line)
                benchmark::DoNotOptimize(renderer->Texts().Line(layout, line).texture);
    }
    state.counters["lines"] = static_cast<double>(layouts.size());
}
BENCHMARK(BM_TextRasterizePage)->Unit(benchmark::kMicrosecond);

// A page of rows drawn under a parent scaled to about the argument in percent, every frame a new scale as a tween
// gives; 100 is the tween's end (no scale), the floor to compare with.
void BM_RenderScaledText(benchmark::State& state) {
    auto renderer = Renderer::CreateHeadless(540, 960);
    const auto layouts = PageOfRows(40);
    const float base = static_cast<float>(state.range(0)) / 100;
    DrawList list;
    int frame = 0;
    for (auto _ : state) {
        const float scale = base == 1 ? 1 : base + 0.001f * static_cast<float>(frame++ % 50);
        list.Clear();
        list.AddRect(Rect(0, 0, 540, 960), Color::White());
        for (size_t i = 0; i < layouts.size(); ++i)
            list.AddText(layouts[i], Vector2(20, 900 - 22 * scale * static_cast<float>(i)), Vector2(scale, 0),
                         Vector2(0, scale), 1);
        renderer->Render(list, Color::White());
    }
}
BENCHMARK(BM_RenderScaledText)->Arg(90)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velto

BENCHMARK_MAIN();

// Frame cost of a full list page in the software target, and what cached text saves.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/render/PageFixture.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayoutCache.h"

namespace velto {
namespace {

void BM_RenderPageCachedText(benchmark::State& state) {
    auto renderer = Renderer::CreateHeadless(PageFixture::Width, PageFixture::Height);
    PageFixture page;
    DrawList list;
    page.Fill(list);
    renderer->Render(list);  // first frame uploads pictures and rasterizes lines
    for (auto _ : state) {
        page.Fill(list);
        renderer->Render(list, Color::White());
    }
    state.counters["rasterized"] = static_cast<double>(renderer->Texts().Rasterized());
}
BENCHMARK(BM_RenderPageCachedText)->Unit(benchmark::kMicrosecond);

// The page under a menu's or a dialog's translucent full-screen layer, as every frame of their animations draws.
void BM_RenderPageUnderDimLayer(benchmark::State& state) {
    auto renderer = Renderer::CreateHeadless(PageFixture::Width, PageFixture::Height);
    PageFixture page;
    DrawList list;
    const auto fill = [&] {
        page.Fill(list);
        list.AddRect(Rect(0, 0, PageFixture::Width, PageFixture::Height), Color::FromRGBA8(14, 17, 22, 242));
    };
    fill();
    renderer->Render(list);
    for (auto _ : state) {
        fill();
        renderer->Render(list, Color::White());
    }
}
BENCHMARK(BM_RenderPageUnderDimLayer)->Unit(benchmark::kMicrosecond);

// A news page's pictures: four photos drawn smaller than they are, as the news, gallery and video pages do.
void BM_RenderScaledPhotos(benchmark::State& state) {
    auto renderer = Renderer::CreateHeadless(PageFixture::Width, PageFixture::Height);
    std::vector<TexturePtr> photos;
    for (int i = 0; i < 4; ++i) {
        auto tex = std::make_shared<Texture>(640, 360);
        for (size_t p = 0; p < tex->pixels.size(); ++p)
            tex->pixels[p] = p % 4 == 3 ? 255 : static_cast<uint8_t>((p * 7 + i * 31) >> 3);
        photos.push_back(tex);
    }
    DrawList list;
    const auto fill = [&] {
        list.Clear();
        for (int i = 0; i < 4; ++i)
            list.AddTexture(photos[i], {}, Quad::FromRect(Rect(50, 20 + i * 230, 440, 220)), Color(0.9f, 0.9f, 0.9f));
    };
    fill();
    renderer->Render(list);
    for (auto _ : state) {
        fill();
        renderer->Render(list, Color::White());
    }
}
BENCHMARK(BM_RenderScaledPhotos)->Unit(benchmark::kMicrosecond);

// A page's first frame: its panels tinted from the one white picture at sizes not drawn before, and photos just
// decoded (uploaded, then scaled). Every iteration is a new renderer, so nothing is cached from the last one.
void BM_RenderFirstFrameOfAPage(benchmark::State& state) {
    auto white = std::make_shared<Texture>(4, 4);
    std::fill(white->pixels.begin(), white->pixels.end(), 255);
    std::vector<TexturePtr> photos;
    for (int i = 0; i < 8; ++i) {
        auto tex = std::make_shared<Texture>(256, 256);
        for (size_t p = 0; p < tex->pixels.size(); ++p)
            tex->pixels[p] = p % 4 == 3 ? 255 : static_cast<uint8_t>((p * 13 + i * 29) >> 2);
        photos.push_back(tex);
    }
    DrawList list;
    list.AddTexture(white, {}, Quad::FromRect(Rect(0, 0, PageFixture::Width, 816)), Color::FromRGBA8(14, 17, 22));
    list.AddTexture(white, {}, Quad::FromRect(Rect(0, 816, PageFixture::Width, 82)), Color::FromRGBA8(22, 27, 34));
    list.AddTexture(white, {}, Quad::FromRect(Rect(0, 898, PageFixture::Width, 3)), Color::FromRGBA8(224, 0, 36));
    for (int i = 0; i < 8; ++i) {
        const float x = 12 + (i % 2) * 264, y = 700 - (i / 2) * 130;
        list.AddTexture(white, {}, Quad::FromRect(Rect(x, y, 258, 116)), Color::FromRGBA8(22, 27, 34));
        list.AddTexture(photos[i], {}, Quad::FromRect(Rect(x + 8, y + 14, 88, 88)));
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto renderer = Renderer::CreateHeadless(PageFixture::Width, PageFixture::Height);
        for (auto& photo : photos) photo->Touch();
        state.ResumeTiming();
        renderer->Render(list, Color::White());
        benchmark::DoNotOptimize(renderer.get());
        state.PauseTiming();
        renderer.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RenderFirstFrameOfAPage)->Unit(benchmark::kMicrosecond);

// Uploading a decoded photo (the promotions page's 800 x 450 ones): conversion to the target's layout and copy.
void BM_UploadPhoto(benchmark::State& state) {
    auto renderer = Renderer::CreateHeadless(PageFixture::Width, PageFixture::Height);
    auto photo = std::make_shared<Texture>(800, 450);
    for (size_t p = 0; p < photo->pixels.size(); ++p)
        photo->pixels[p] = p % 4 == 3 ? 255 : static_cast<uint8_t>((p * 7) >> 3);
    for (auto _ : state) {
        photo->Touch();
        benchmark::DoNotOptimize(renderer->Textures().Get(photo).texture);
    }
    state.SetItemsProcessed(state.iterations() * 800 * 450);
}
BENCHMARK(BM_UploadPhoto)->Unit(benchmark::kMicrosecond);

// Logos with clear edges and a photo fading in, drawn smaller than they are: blended, not copied as they are.
void BM_RenderTranslucentScaledPictures(benchmark::State& state) {
    auto renderer = Renderer::CreateHeadless(PageFixture::Width, PageFixture::Height);
    std::vector<TexturePtr> logos;
    for (int i = 0; i < 12; ++i) {
        auto tex = std::make_shared<Texture>(256, 256);
        for (size_t p = 0; p < tex->pixels.size(); ++p)
            tex->pixels[p] = p % 4 == 3 ? static_cast<uint8_t>(p / 4 % 256 < 32 ? 0 : 255)
                                        : static_cast<uint8_t>((p * 11 + i * 37) >> 3);
        logos.push_back(tex);
    }
    auto photo = std::make_shared<Texture>(800, 450);
    for (size_t p = 0; p < photo->pixels.size(); ++p) photo->pixels[p] = p % 4 == 3 ? 255 : static_cast<uint8_t>(p >> 5);
    DrawList list;
    const auto fill = [&] {
        list.Clear();
        list.AddRect(Rect(0, 0, PageFixture::Width, PageFixture::Height), Color::White());
        for (int i = 0; i < 12; ++i)
            list.AddTexture(logos[i], {}, Quad::FromRect(Rect(20 + (i % 4) * 120, 40 + (i / 4) * 120, 88, 88)));
        list.AddTexture(photo, {}, Quad::FromRect(Rect(50, 500, 440, 248)), Color(1, 1, 1, 0.6f));
    };
    fill();
    renderer->Render(list);
    for (auto _ : state) {
        fill();
        renderer->Render(list, Color::White());
    }
}
BENCHMARK(BM_RenderTranslucentScaledPictures)->Unit(benchmark::kMicrosecond);

void BM_RenderPageFreshLayout(benchmark::State& state) {
    auto renderer = Renderer::CreateHeadless(PageFixture::Width, PageFixture::Height);
    PageFixture page;
    DrawList list;
    for (auto _ : state) {
        page.Layout();  // every text laid out and rasterized again
        page.Fill(list);
        renderer->Render(list, Color::White());
    }
}
BENCHMARK(BM_RenderPageFreshLayout)->Unit(benchmark::kMicrosecond);

void BM_TextLayoutParagraph(benchmark::State& state) {
    TextSettings s;
    s.text = "The <b>home side</b> closed the third quarter on a 14-2 run, and <color=#009DFBFF>the recap</color> "
             "has every play of the <link=https://league.example/game/12>fourth</link> as it happened.";
    s.fontSize = 18;
    s.boxSize = {500, 300};
    for (auto _ : state) benchmark::DoNotOptimize(TextLayout::Build(s));
}
BENCHMARK(BM_TextLayoutParagraph)->Unit(benchmark::kMicrosecond);

void BM_TextLayoutBestFit(benchmark::State& state) {
    TextSettings s;
    s.text = "Western Conference Finals";
    s.boxSize = {200, 40};
    s.bestFit = true;
    s.minSize = 8;
    s.maxSize = 40;
    for (auto _ : state) benchmark::DoNotOptimize(TextLayout::Build(s));
}
BENCHMARK(BM_TextLayoutBestFit)->Unit(benchmark::kMicrosecond);

void BM_TextLayoutCacheUnchanged(benchmark::State& state) {
    TextLayoutCache cache;
    TextSettings s;
    s.text = "Player Ñúñez 12";
    s.boxSize = {200, 22};
    for (auto _ : state) benchmark::DoNotOptimize(cache.Get(s));
}
BENCHMARK(BM_TextLayoutCacheUnchanged);

}  // namespace
}  // namespace velto

BENCHMARK_MAIN();

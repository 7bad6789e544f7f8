// What an open web view costs the app's main thread. A 540 x 960 screen with a title, a status line and a
// container; the in-app (headless) web view fills the container with a page of the demo backend's kind.
//
// - BM_IdleFrame/0 and /1: an engine frame in which nothing changes, without and with an open web view (the
//   component checks its frame, the panel has nothing to animate): the steady cost of a view that is open.
// - BM_RedrawFrame/0 and /1: a frame the app redraws (its status line changed), without and with the view: what
//   drawing the page's texts adds.
// - BM_PageAppears/<KB>: the main thread's share of a load, from the answer to the frame that shows the page
//   (building its texts, laying them out, drawing), for pages of 4 KB and of 100 KB of markup-heavy HTML.
// - BM_ReadPage/<KB> and BM_ReadNested/<depth>: the page reader's work (gumbo and text collection), which runs on
//   its own thread, never the main one.
// - BM_GtkPump: one frame's GTK pump and window upkeep with a WebKit view open over an SDL window. Needs a
//   display (Xvfb): `DISPLAY=:99 velto_bench_webview`; skipped without one.

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "devserver/DevServer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Platform.h"
#include "engine/platform/desktop/GtkWebViews.h"
#include "engine/platform/desktop/PanelWebViews.h"
#include "engine/platform/desktop/WebPageText.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WebView.h"

namespace velto {
namespace {

constexpr const char* kPageUrl = "http://league.test/pages/live/stream.html";

std::string StreamPage() {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Velto Live</title></head><body>"
           "<h1>Velto Live</h1><h2>Laguna Heat vs Zamboanga Sharks</h2>"
           "<p>Finals, May 8, 2026, Bayview Coliseum</p><p>In progress</p>"
           "<p><a href=\"../play_by_play/30154.html\">Play-by-play</a></p></body></html>";
}

// About `kilobytes` of markup-heavy HTML: nested rows of a box score.
std::string HeavyPage(size_t kilobytes) {
    std::string body = "<!DOCTYPE html><html><head><title>Box score</title><style>.r{color:red}</style>"
                       "<script>var x = 1;</script></head><body><h1>Box score</h1><table>";
    for (int i = 0; body.size() < kilobytes * 1024; ++i)
        body += "<tr class=\"r\"><td><div><span><b>Player " + std::to_string(i) + "</b></span></div></td><td><i>" +
                std::to_string(i % 40) + " pts</i></td><td><a href=\"/players/" + std::to_string(i) +
                ".html\">profile</a></td></tr>";
    return body + "</table></body></html>";
}

class Screen {
public:
    explicit Screen(bool withWebView, const std::string& html = StreamPage()) {
        Log::SetSink([](LogLevel, std::string_view) {});
        LayoutRebuilder::Clear();
        _folder = std::filesystem::temp_directory_path() / ("velto-webview-bench-" + std::to_string(::getpid()));
        renderer = Renderer::CreateHeadless(540, 960);
        platform.emplace(TestPlatform::Install(engine, _folder.string()));
        Platform::Provide<WebViews>(std::make_unique<PanelWebViews>(5.0));
        TestPlatform::Http().Script(kPageUrl, {.body = html});
        ui = &UiSystem::Install(engine, renderer.get());
        Node* canvas = engine.ActiveScene().CreateRoot("Canvas");
        canvas->AddComponent<Canvas>();
        status = Label(canvas, "Status", "Loaded, shown", 0, 40);
        Label(canvas, "Title", "Web view demo", 40, 72);
        Node* area = canvas->CreateChild("WebViewArea");
        area->Transform().SetAnchorMin({0, 1});
        area->Transform().SetAnchorMax({1, 1});
        area->Transform().SetPivot({0.5f, 1});
        area->Transform().SetAnchoredPosition({0, -140});
        area->Transform().SetSizeDelta({-32, 560});
        if (withWebView) {
            web = area->CreateChild("WebView")->AddComponent<WebView>();
            web->SetReferenceRect(area);
            web->Load(kPageUrl);
            web->Show();
        }
        for (int i = 0; i < 60; ++i) engine.Step(1 / 60.0);  // loaded, shown, settled
    }
    ~Screen() {
        platform.reset();
        LayoutRebuilder::Clear();
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }

    Text* Label(Node* parent, const char* name, const char* text, float top, float height) {
        Node* node = parent->CreateChild(name);
        node->Transform().SetAnchorMin({0, 1});
        node->Transform().SetAnchorMax({1, 1});
        node->Transform().SetPivot({0.5f, 1});
        node->Transform().SetAnchoredPosition({0, -top});
        node->Transform().SetSizeDelta({0, height});
        auto* label = node->AddComponent<Text>();
        label->SetText(text);
        label->SetFontSize(18);
        return label;
    }

    Engine engine;
    std::unique_ptr<Renderer> renderer;
    std::optional<PlatformScope> platform;
    UiSystem* ui = nullptr;
    Text* status = nullptr;
    WebView* web = nullptr;

private:
    std::filesystem::path _folder;
};

void BM_IdleFrame(benchmark::State& state) {
    Screen screen(state.range(0) != 0);
    if (screen.web && screen.web->LoadState() != WebViewLoadState::Loaded) state.SkipWithError("the page did not load");
    const uint64_t drawn = screen.ui->FramesDrawn();
    for (auto _ : state) screen.engine.Step(1 / 60.0);
    state.counters["frames_drawn"] = static_cast<double>(screen.ui->FramesDrawn() - drawn);
}
BENCHMARK(BM_IdleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RedrawFrame(benchmark::State& state) {
    Screen screen(state.range(0) != 0);
    int frame = 0;
    for (auto _ : state) {
        screen.status->SetText(frame++ % 2 ? "Loaded, shown" : "Loaded, shown.");
        screen.engine.Step(1 / 60.0);
    }
}
BENCHMARK(BM_RedrawFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// From the answer to the frame that shows the page; the reader's own time is taken out (it runs on its thread).
void BM_PageAppears(benchmark::State& state) {
    const std::string html = state.range(0) <= 4 ? StreamPage() : HeavyPage(static_cast<size_t>(state.range(0)));
    Screen screen(true, html);
    const auto readStart = std::chrono::steady_clock::now();
    const WebPageText text = WebPageText::Parse(html, 6000);
    const double readSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - readStart).count();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        screen.web->Reload();
        screen.engine.Step(1 / 60.0);  // the answer, the read (waited for), the texts, layout and drawing
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(std::max(0.0, seconds - readSeconds));
    }
    if (screen.web->LoadState() != WebViewLoadState::Loaded) state.SkipWithError("the page did not load");
    state.counters["html_kb"] = static_cast<double>(html.size()) / 1024;
    state.counters["blocks"] = static_cast<double>(text.blocks.size());
}
BENCHMARK(BM_PageAppears)->Arg(4)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReadPage(benchmark::State& state) {
    const std::string html = HeavyPage(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(WebPageText::Parse(html, 6000));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size()));
}
BENCHMARK(BM_ReadPage)->Arg(4)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

// Parsing time grows with nesting depth: the reason pages are read off the main thread.
void BM_ReadNested(benchmark::State& state) {
    std::string html = "<title>Nested</title>";
    for (int64_t i = 0; i < state.range(0); ++i) html += "<div>";
    html += "deep";
    for (auto _ : state) benchmark::DoNotOptimize(WebPageText::Parse(html, 6000));
}
BENCHMARK(BM_ReadNested)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

// One frame's Tick of the window's web views (GTK pump, windows kept over the app window) with a page open.
void BM_GtkPump(benchmark::State& state) {
    if (!std::getenv("DISPLAY") || SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display (run under Xvfb with DISPLAY set)");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 100, 40, 540, 960, SDL_WINDOW_SHOWN);
    devserver::DevServer server;
    if (!window || server.Start({}) < 0) {
        state.SkipWithError("no window or no backend");
        return;
    }
    {
        Engine engine;
        GtkWebViewsOptions options;
        options.window = window;
        GtkWebViews views(options);
        Node* owner = engine.ActiveScene().CreateRoot("Owner");
        std::unique_ptr<WebViewPage> page = views.Create(*owner);
        if (!views.UsesWebEngine()) {
            state.SkipWithError("GTK did not start");
            return;
        }
        page->SetFrame({16, 140, 508, 560});
        page->Load(server.BaseUrl() + "pages/live/stream.html");
        page->Show({});
        // The frames of a load (the web process starting, the page arriving and painting) are measured apart.
        double loadMax = 0, loadSum = 0, firstLoadMax = 0;
        int loadFrames = 0;
        for (int round = 0; round < 6; ++round) {
            if (round > 0) page->Reload();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            do {
                const auto start = std::chrono::steady_clock::now();
                views.Tick(1 / 60.0);
                const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
                if (round == 0) {
                    firstLoadMax = std::max(firstLoadMax, us);  // the web engine's processes start
                } else {
                    loadMax = std::max(loadMax, us);
                    loadSum += us;
                    ++loadFrames;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(16));
            } while (page->LoadState() != WebViewLoadState::Loaded && std::chrono::steady_clock::now() < deadline);
            if (page->LoadState() != WebViewLoadState::Loaded) {
                state.SkipWithError("the page did not load in WebKit");
                return;
            }
        }
        state.counters["first_load_frame_us_max"] = firstLoadMax;
        state.counters["load_frame_us_mean"] = loadFrames ? loadSum / loadFrames : 0;
        state.counters["load_frame_us_max"] = loadMax;
        for (auto _ : state) {
            views.Tick(1 / 60.0);
            state.PauseTiming();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));  // a frame's time, as in the window's loop
            state.ResumeTiming();
        }
        page.reset();
        for (int i = 0; i < 30; ++i) views.Tick(1 / 60.0);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
}
BENCHMARK(BM_GtkPump)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
}  // namespace velto

BENCHMARK_MAIN();

// The News tab with the shipped layout and 2,000 articles, drawn off screen at 540 × 960: the frame in which
// the reply arrives (document read, first rows bound, laid out, drawn), and a frame of steady scrolling with
// only the rows on screen alive, while thumbnails are still on their way and once they are kept on the
// device. Run from the repository root (it reads assets/).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/AppTypes.h"
#include "app/news/NewsIncrementalItemFetch.h"
#include "app/platform/Util.h"
#include "app/shell/AppSettings.h"
#include "bench/app/PageBenchSupport.h"
#include "engine/core/Core.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedHttp.h"
#include "engine/platform/SqlitePrefs.h"
#include "engine/render/Renderer.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBase = "http://backend.test/";

std::string NewsBenchDocument(int count) {
    std::string doc = R"({"News": [)";
    const std::string body(600, 'x');
    for (int i = 1; i <= count; ++i) {
        char entry[256];
        std::snprintf(entry, sizeof entry,
                      R"(%s{"title": "Heat beat Sharks %d-106 at Bayview Coliseum in game %d", "date_posted": "May 7, 2026",
                      "image": "%simages/news/%d.jpg", "link": "%spages/news/%d.html", "content": ")",
                      i > 1 ? "," : "", 100 + i % 20, i, kBase, i, kBase, i);
        doc += entry;
        doc += body + R"(\nSecond paragraph with \"quotes\"."})";
    }
    return doc + "]}";
}

class NewsBenchPage {
public:
    explicit NewsBenchPage(bool keepPictures, bool draw = true) {
        LayoutRebuilder::Clear();
        _folder = fs::temp_directory_path() / ("velto-news-bench-" + std::to_string(::getpid()));
        fs::remove_all(_folder);
        _scope.emplace(TestPlatform::Install(_engine, _folder.string()));
        Platform::Provide<Device>(std::make_unique<FixedDevice>());
        AppTypes::Register();
        if (draw) _renderer = Renderer::CreateHeadless(540, 960);
        UiSystem::Install(_engine, _renderer.get()).SetScreenSize(540, 960);
        AppSettings::Clear();
        AppSettings::LoadFile("assets/settings.json");
        AppSettings::Set(AppSettings::BACKEND_BASE_URL, kBase);
        _text = NewsBenchDocument(2000);
        ScriptedHttp& http = TestPlatform::Http();
        http.Script(std::string(kBase) + "scripts/post_news.php", {.body = _text, .hold = true});
        if (keepPictures) {
            auto thumb = std::make_shared<Texture>(800, 450);  // kept at 320 x 180, as the backend's are
            for (size_t p = 0; p < thumb->pixels.size(); p += 4) thumb->pixels[p] = 200, thumb->pixels[p + 3] = 255;
            for (int i = 1; i <= 2000; ++i)
                http.Script(std::string(kBase) + "images/news/" + std::to_string(i) + ".jpg", {.picture = thumb});
        } else {
            http.HoldUnscripted(true);  // thumbnails stay on their way
        }
        Node* page = bench::ShowPageAlone(_engine, "Latest News", "NewsBench", "LatestNews");
        _list = page->Find("NewsPage/NewsPage/NewsManager/NewsList")->GetComponent<NewsIncrementalItemFetch>();
    }
    ~NewsBenchPage() {
        _scope.reset();
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }

    void Reply() {
        TestPlatform::Http().Release(std::string(kBase) + "scripts/post_news.php");
        Frame();
    }
    void Frame() { _engine.Step(1.0 / 60); }
    NewsIncrementalItemFetch& List() { return *_list; }
    const std::string& Text() const { return _text; }

private:
    Engine _engine;
    fs::path _folder;
    std::optional<PlatformScope> _scope;
    std::unique_ptr<Renderer> _renderer;
    NewsIncrementalItemFetch* _list = nullptr;
    std::string _text;
};

// The frame the 1.3 MB reply lands in: read, first batch of rows bound, layout, draw.
void BM_NewsReplyFrame(benchmark::State& state) {
    NewsBenchPage page(false);
    page.Reply();
    for (auto _ : state) {
        page.List().OnTextDownloaded(page.Text());  // as the answer's callback does
        page.Frame();
    }
    state.counters["rows"] = static_cast<double>(page.List().ShownHolderCount());
}
BENCHMARK(BM_NewsReplyFrame)->Unit(benchmark::kMillisecond);

// One frame of scrolling at 2,400 units a second through 2,000 articles.
void ScrollFrames(benchmark::State& state, bool keepPictures, bool draw = true) {
    NewsBenchPage page(keepPictures, draw);
    page.Reply();
    ScrollRect* scroll = page.List().Scroll();
    size_t mostRows = 0;
    if (keepPictures) {  // a first pass downloads and keeps every thumbnail
        while (page.List().LastVisibleItemIndex() < 1999) {
            scroll->SetContentPosition({0, scroll->ContentPosition().y + 300});
            page.Frame();
        }
        scroll->SetContentPosition({0, 0});
        page.Frame();
    }
    for (auto _ : state) {
        if (page.List().LastVisibleItemIndex() >= 1999) {
            state.PauseTiming();
            scroll->SetContentPosition({0, 0});
            page.Frame();
            state.ResumeTiming();
        }
        scroll->SetContentPosition({0, scroll->ContentPosition().y + 40});
        page.Frame();
        mostRows = std::max(mostRows, page.List().ShownHolderCount() + page.List().PooledHolderCount());
    }
    state.counters["rowViews"] = static_cast<double>(mostRows);
    state.counters["models"] = static_cast<double>(page.List().Data().size());
}
void BM_NewsScrollFrame(benchmark::State& state) { ScrollFrames(state, false); }
void BM_NewsScrollFrameKeptThumbnails(benchmark::State& state) { ScrollFrames(state, true); }
// The same without drawing: the list's own work (binding, thumbnails, layout) per frame.
void BM_NewsScrollFrameUndrawn(benchmark::State& state) { ScrollFrames(state, false, false); }
BENCHMARK(BM_NewsScrollFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewsScrollFrameUndrawn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewsScrollFrameKeptThumbnails)->Unit(benchmark::kMillisecond);

// Keeping the 1.3 MB document as the stored copy in the device's preference store (SQLite, saved at once):
// the work of the frame after the first rows appeared.
void BM_NewsStoreCopy(benchmark::State& state) {
    Engine engine;
    const fs::path folder = fs::temp_directory_path() / ("velto-news-store-bench-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    std::optional<PlatformScope> scope(TestPlatform::Install(engine, folder.string()));
    fs::create_directories(folder);
    Platform::Provide<Prefs>(std::make_unique<SqlitePrefs>((folder / "prefs.sqlite").string()));
    const std::string text = NewsBenchDocument(2000);
    for (auto _ : state) Util::SetLastNewsData(text);
    scope.reset();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
BENCHMARK(BM_NewsStoreCopy)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velto

BENCHMARK_MAIN();

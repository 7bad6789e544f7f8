// The transactions page with the shipped layout: a reply of N transactions turned into rows and laid out, and
// a frame of the list while it scrolls. Counters: row objects alive and team logos asked for after the reply
// (every logo stays on its way: the page's own work only). Run from the repository root (it reads assets/).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/league/LeagueTypes.h"
#include "app/league/SeasonPageTypes.h"
#include "app/league/Transactions.h"
#include "app/shell/AppSettings.h"
#include "app/shell/ShellTypes.h"
#include "bench/app/PageBenchSupport.h"
#include "engine/core/Core.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

std::string TransactionsDocument(int count) {
    std::string doc = R"({"Transactions": [)";
    for (int i = 0; i < count; ++i) {
        const int team = i % 13;  // every 13th is league-wide: the default logo, nothing to fetch
        char entry[384];
        std::snprintf(entry, sizeof entry,
                      R"(%s{"date_posted": "May %d, 2026", "content": "Team %d signs guard number %d to a two-year deal",
                      "teamId": %d, "logo": "http://backend.test/images/logo/%d.png"})",
                      i ? "," : "", i % 28 + 1, team, i, team, team);
        doc += entry;
    }
    return doc + "]}";
}

class TransactionsPage {
public:
    TransactionsPage() {
        LayoutRebuilder::Clear();
        Log::SetSink([](LogLevel, std::string_view) {});  // rows log their scroll check
        _folder = fs::temp_directory_path() / ("velto-transactions-bench-" + std::to_string(::getpid()));
        _scope.emplace(TestPlatform::Install(_engine, _folder.string()));
        TestPlatform::Http().HoldUnscripted(true);
        Platform::Provide<Device>(std::make_unique<FixedDevice>());
        UiTypes::Register();
        ShellTypes::Register();
        LeagueTypes::Register();
        SeasonPageTypes::Register();
        UiSystem::Install(_engine).SetScreenSize(540, 960);
        AppSettings::LoadFile("assets/settings.json");
        AppSettings::Set(AppSettings::BACKEND_BASE_URL, "http://backend.test/");
        _node = bench::ShowPageAlone(_engine, "Transactions", "TransactionsBench");
        _page = _node->GetComponent<Transactions>();
    }
    ~TransactionsPage() {
        _scope.reset();
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }

    Transactions& Page() { return *_page; }
    void Frame(double seconds = 1.0 / 60) { _engine.Step(seconds); }
    ScrollRect* List() const { return _node->Find("List")->GetComponent<ScrollRect>(); }
    size_t RowsAlive() const { return _node->Find("List/GObjectParent")->ChildCount(); }
    size_t Requests() const { return TestPlatform::Http().Requests().size(); }

private:
    Engine _engine;
    fs::path _folder;
    std::optional<PlatformScope> _scope;
    Node* _node = nullptr;
    Transactions* _page = nullptr;
};

// The frame the reply lands in: parsed, rows made or bound, laid out.
void BM_TransactionsReplyToRows(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TransactionsPage page;
    const std::string text = TransactionsDocument(count);
    size_t asked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        page.Page().ReleaseAllTransactions();
        page.Frame();  // frees the rows
        const size_t before = page.Requests();
        state.ResumeTiming();
        page.Page().ParseResponse(text);
        page.Frame();
        state.PauseTiming();
        asked = page.Requests() - before;
        state.ResumeTiming();
    }
    state.counters["rowsAlive"] = static_cast<double>(page.RowsAlive());
    state.counters["logosAsked"] = static_cast<double>(asked);
}
BENCHMARK(BM_TransactionsReplyToRows)->Arg(40)->Arg(2240)->Unit(benchmark::kMillisecond);

// One frame of 1/60 s while the list scrolls through all its rows, a viewport height every ten frames.
void BM_TransactionsScrollFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TransactionsPage page;
    page.Page().ParseResponse(TransactionsDocument(count));
    page.Frame(0.5);
    ScrollRect* list = page.List();
    const float step = 1.0f / (static_cast<float>(count) / 5.0f) / 10.0f;  // about five rows a screen
    float position = 1;
    for (auto _ : state) {
        position -= step;
        if (position < 0) position = 1;
        list->SetVerticalNormalizedPosition(position);
        page.Frame();
    }
    state.counters["rowsAlive"] = static_cast<double>(page.RowsAlive());
}
BENCHMARK(BM_TransactionsScrollFrame)->Arg(40)->Arg(2240)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velto

BENCHMARK_MAIN();

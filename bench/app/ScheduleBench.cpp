// The schedule page with the shipped layout: a month of D dates with four games each turned into date items
// with their game rows and laid out, and a frame of the accordion while a date opens in that month. Run from
// the repository root (it reads assets/).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/league/LeagueTypes.h"
#include "app/league/Schedule.h"
#include "app/league/SeasonPageTypes.h"
#include "app/shell/AppSettings.h"
#include "app/shell/ShellTypes.h"
#include "engine/core/Core.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "bench/app/PageBenchSupport.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

const char* const kTeams[] = {"MNL", "CEB", "DVO", "ILO", "BAC", "BAG", "ZAM", "PAM", "LAG", "BAT", "QZN", "TAC"};

std::string DateKey(int i) { return "Sunday, October " + std::to_string(i + 1) + ", 2025"; }

std::string DatesDocument(int dates) {
    std::string doc = R"({"Days": [)";
    for (int i = 0; i < dates; ++i) doc += (i ? "," : "") + std::string(R"({"date": ")") + DateKey(i) + "\"}";
    return doc + "]}";
}

std::string GamesDocument(int dates, int gamesPerDate) {
    std::string doc = R"({"Date": {)";
    for (int i = 0; i < dates; ++i) {
        doc += (i ? "," : "") + std::string("\"") + DateKey(i) + R"(": {"Location": [[)";
        for (int g = 0; g < gamesPerDate; ++g) {
            char game[512];
            std::snprintf(game, sizeof game,
                          R"(%s{"time": "7:30 PM", "homeTeam": "Home %d", "awayTeam": "Away %d", "homeCode": "%s",
                          "awayCode": "%s", "homeImage": "", "awayImage": "", "homeScore": %d, "awayScore": %d,
                          "location": "Velto Arena"})",
                          g ? "," : "", g, g, kTeams[(i + g) % 12], kTeams[(i + g + 5) % 12], 90 + g, 100 - g);
            doc += game;
        }
        doc += "]]}";
    }
    return doc + "}}";
}

// The page in a canvas, shown; the current month's documents are the given ones, other requests stay held.
class SchedulePage {
public:
    explicit SchedulePage(const std::string& datesText = "", const std::string& gamesText = "") {
        LayoutRebuilder::Clear();
        Log::SetSink([](LogLevel, std::string_view) {});  // the page logs both raw replies
        _folder = fs::temp_directory_path() / ("velto-schedule-bench-" + std::to_string(::getpid()));
        _scope.emplace(TestPlatform::Install(_engine, _folder.string()));
        TestPlatform::Http().HoldUnscripted(true);  // documents and logos stay on their way: the page's own work only
        Platform::Provide<Device>(std::make_unique<FixedDevice>());
        UiTypes::Register();
        ShellTypes::Register();
        LeagueTypes::Register();
        SeasonPageTypes::Register();
        UiSystem::Install(_engine).SetScreenSize(540, 960);
        AppSettings::Set(AppSettings::BACKEND_BASE_URL, "http://backend.test/");
        AppSettings::LoadFile("assets/settings.json");
        AppSettings::Set(AppSettings::BACKEND_BASE_URL, "http://backend.test/");
        const std::string month = Schedule::MonthParameter(Schedule::GetCurrentMonth());
        if (!datesText.empty()) {
            TestPlatform::Http().Script(AppSettings::Get("ScheduleDatesUrl") + month, {.body = datesText});
            TestPlatform::Http().Script(AppSettings::Get("SchedulesUrl") + month, {.body = gamesText});
        }
        _page = bench::ShowPageAlone(_engine, "Schedule", "ScheduleBench")->GetComponent<Schedule>();
    }
    ~SchedulePage() {
        _scope.reset();
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }

    Schedule& Page() { return *_page; }
    void Frame(double seconds = 0) { _engine.Step(seconds); }

private:
    Engine _engine;
    fs::path _folder;
    std::optional<PlatformScope> _scope;
    Schedule* _page = nullptr;
};

void BM_ScheduleReplyToItems(benchmark::State& state) {
    const int dates = static_cast<int>(state.range(0));
    SchedulePage page;
    const std::string datesText = DatesDocument(dates);
    const std::string gamesText = GamesDocument(dates, 4);
    for (auto _ : state) {
        state.PauseTiming();
        page.Page().OnDatesDownloaded(datesText);  // the month's dates, the previous items released
        page.Frame();                              // frees them
        state.ResumeTiming();
        page.Page().OnSchedulesDownloaded(gamesText);
        page.Frame();  // the layout pass of the frame
    }
    state.counters["dates"] = dates;
    state.counters["games"] = dates * 4;
}
BENCHMARK(BM_ScheduleReplyToItems)->Arg(40)->Unit(benchmark::kMillisecond);

// One frame of 1/60 s while a date of a 40-date month opens and the one before closes.
void BM_ScheduleAccordionFrame(benchmark::State& state) {
    SchedulePage page(DatesDocument(40), GamesDocument(40, 4));
    for (int i = 0; i < 60 && page.Page().Items().empty(); ++i) page.Frame(1.0 / 60);
    if (page.Page().Items().size() != 40) {
        std::fprintf(stderr, "ScheduleBench: the month did not build\n");
        std::abort();
    }
    page.Frame(0.5);
    size_t next = 0;
    int frames = 0;
    for (auto _ : state) {
        if (frames++ % 20 == 0) page.Page().OpenScheduleItem(page.Page().Items()[next++ % 8].get());
        page.Frame(1.0 / 60);
    }
}
BENCHMARK(BM_ScheduleAccordionFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velto

BENCHMARK_MAIN();

// The players page with the shipped layout: a players document of N players turned into sorted records and
// the list ready on screen, the parts of that (parsing, sorting), then the filters that choose what the list
// shows (a team tab, a search keystroke), each with the frame that follows. Run from the repository root (it
// reads assets/).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/league/LeagueTypes.h"
#include "app/league/Players.h"
#include "app/shell/AppSettings.h"
#include "app/shell/ShellTypes.h"
#include "engine/core/Core.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Device.h"
#include "engine/platform/Json.h"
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
const char* const kFamily[] = {"Santos", "Reyes", "Cruz", "Bautista", "Ocampo", "García", "Mendoza", "Torres",
                               "Tomas", "Andrada", "Castillo", "Flores", "Villanueva", "Ramos", "Castro", "Rivera",
                               "Aquino", "Navarro", "Salazar", "Mercado", "Öztürk", "Ñunez", "de Leon", "Lim"};
const char* const kGiven[] = {"Juan", "Jose", "Mark", "Paolo", "Miguel", "Kevin", "Luis", "Carlo", "Rafael", "Ana"};

std::string PlayersDocument(int count) {
    std::string doc = R"({"Players": [)";
    for (int i = 0; i < count; ++i) {
        char entry[512];
        std::snprintf(entry, sizeof entry,
                      R"(%s{"personId": %d, "firstName": "%s", "lastName": "%s %d", "photo": "", "position": "Guard",
                      "jersey_number": "%d", "t1": "", "teamName": "Team", "teamCode": "%s",
                      "sPointsAverage": 12.5, "sReboundsTotalAverage": 4.1, "sAssistsAverage": 3.3})",
                      i ? "," : "", 1000 + i, kGiven[i % 10], kFamily[(i * 7) % 24], i, i % 100, kTeams[i % 12]);
        doc += entry;
    }
    return doc + "]}";
}

// The page in a canvas, shown, with the document's reply not yet given.
class PlayersPage {
public:
    PlayersPage() {
        LayoutRebuilder::Clear();
        _folder = fs::temp_directory_path() / ("velto-players-bench-" + std::to_string(::getpid()));
        _scope.emplace(TestPlatform::Install(_engine, _folder.string()));
        TestPlatform::Http().HoldUnscripted(true);  // pictures stay on their way: the rows' own work only
        Platform::Provide<Device>(std::make_unique<FixedDevice>());
        UiTypes::Register();
        ShellTypes::Register();
        LeagueTypes::Register();
        UiSystem::Install(_engine).SetScreenSize(540, 960);
        AppSettings::Set(AppSettings::BACKEND_BASE_URL, "http://backend.test/");
        _page = bench::ShowPageAlone(_engine, "Players", "PlayersBench")->GetComponent<Players>();
    }
    ~PlayersPage() {
        _scope.reset();
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }

    void Build(const std::string& text) {
        _page->OnTextDownloaded(text);
        _engine.Step(0);  // the layout pass of the frame
    }
    void Frame(double seconds = 0) { _engine.Step(seconds); }
    Players& Page() { return *_page; }

private:
    Engine _engine;
    fs::path _folder;
    std::optional<PlatformScope> _scope;
    Players* _page = nullptr;
};

void BM_PlayersReplyToRows(benchmark::State& state) {
    PlayersPage page;
    const std::string text = PlayersDocument(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        page.Build(text);
        state.PauseTiming();
        page.Page().ReleaseAllPlayers();
        page.Frame();  // frees the rows
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PlayersReplyToRows)->Arg(100)->Arg(1000)->Arg(10000)->Arg(16200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayersReplyToRows)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A reply as a fetch applies it, over frames at 60 per second: the longest frame is what a user would feel.
void BM_PlayersReplyOverFrames(benchmark::State& state) {
    PlayersPage page;
    const std::string text = PlayersDocument(static_cast<int>(state.range(0)));
    double longest = 0, frames = 0;
    for (auto _ : state) {
        page.Page().ApplyReply(text);
        int count = 0;
        while (!page.Page().PlayersInitialized() && count < 10000) {
            const auto start = std::chrono::steady_clock::now();
            page.Frame(1.0 / 60);
            longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            ++count;
        }
        frames = count;
        state.PauseTiming();
        page.Page().ReleaseAllPlayers();
        page.Frame();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    state.counters["longest_frame_ms"] = longest;
}
BENCHMARK(BM_PlayersReplyOverFrames)->Arg(10000)->Arg(16200)->Unit(benchmark::kMillisecond);

// The reply as a fetch now receives it, parsed on the network thread: from the tree's arrival to the first frame
// that shows the list, at 60 frames a second, and the longest of those frames.
void BM_PlayersDocumentOverFrames(benchmark::State& state) {
    PlayersPage page;
    const std::string text = PlayersDocument(static_cast<int>(state.range(0)));
    double longest = 0, frames = 0, toList = 0;
    for (auto _ : state) {
        state.PauseTiming();
        JsonNode document = Json::Parse(text);
        state.ResumeTiming();
        const auto landed = std::chrono::steady_clock::now();
        // The first slice runs inside the call, as it would inside the routine step of the frame it lands in.
        page.Page().ApplyDocument(std::move(document));
        auto start = std::chrono::steady_clock::now();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(start - landed).count());
        int count = 0;
        while (!page.Page().PlayersInitialized() && count < 10000) {
            page.Frame(1.0 / 60);
            const auto end = std::chrono::steady_clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(end - start).count());
            start = end;
            ++count;
        }
        start = std::chrono::steady_clock::now();
        page.Frame(1.0 / 60);  // the frame that lays out the first rows
        longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        toList = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - landed).count();
        frames = count + 2;  // the call's and the last
        state.PauseTiming();
        page.Page().ReleaseAllPlayers();
        page.Frame();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    state.counters["longest_frame_ms"] = longest;
    state.counters["reply_to_list_ms"] = toList;
}
BENCHMARK(BM_PlayersDocumentOverFrames)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The one step of a reply that cannot be spread over frames.
void BM_PlayersDocumentParse(benchmark::State& state) {
    const std::string text = PlayersDocument(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Json::Parse(text));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_PlayersDocumentParse)->Arg(16200)->Unit(benchmark::kMillisecond);

void BM_PlayersSortForList(benchmark::State& state) {
    const std::vector<PlayerItemInfo> records =
        PlayerItemInfo::ListFromDocument(Json::Parse(PlayersDocument(static_cast<int>(state.range(0)))));
    for (auto _ : state) benchmark::DoNotOptimize(Players::SortedForList(records));
}
BENCHMARK(BM_PlayersSortForList)->Arg(16200)->Unit(benchmark::kMillisecond);

void BM_PlayersTeamTabSwitch(benchmark::State& state) {
    PlayersPage page;
    page.Build(PlayersDocument(static_cast<int>(state.range(0))));
    const auto& tabs = page.Page().TeamTabs();
    size_t next = 1;
    for (auto _ : state) {
        page.Page().GetPlayersByTeamTab(tabs[next % tabs.size()].get());
        page.Frame();
        ++next;
    }
}
BENCHMARK(BM_PlayersTeamTabSwitch)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_PlayersSearchKeystroke(benchmark::State& state) {
    PlayersPage page;
    page.Build(PlayersDocument(static_cast<int>(state.range(0))));
    const char* const typed[] = {"s", "sa", "san", "sant", "santo", "sant", "san", "sa"};
    size_t next = 0;
    for (auto _ : state) {
        page.Page().SearchPlayers(typed[next++ % 8]);
        page.Frame();
    }
}
BENCHMARK(BM_PlayersSearchKeystroke)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velto

BENCHMARK_MAIN();

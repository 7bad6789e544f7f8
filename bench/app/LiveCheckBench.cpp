// The live-game check's answer in the shipped "Main" scene, rendered off screen: the frame in which an answer
// is applied (the same game again, a game starting or ending on the home page, an answer while another page
// shows) and the frames drawn because of it. Run from the repository root (it reads assets/).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/AppTypes.h"
#include "app/live/LiveGameManager.h"
#include "app/shell/AppSettings.h"
#include "app/shell/PageManager.h"
#include "engine/core/Core.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedHttp.h"
#include "engine/render/Renderer.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/UiSystem.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

const std::string kBase = "http://backend.test/";
const std::string kGame = R"({"Play_by_Play": [{"link": "http://backend.test/pages/play_by_play/77.html",
    "homeLogo": "http://backend.test/images/logo/LAG.png", "awayLogo": "http://backend.test/images/logo/ZAM.png"}]})";
// An empty list is the answer for no live game; switching between it and kGame makes a game start
// or end.
const std::string kNoGame = R"({"Play_by_Play": []})";

// Holds a whole running app for one benchmark. The engine is declared before the platform scope,
// so it exists when the platform is installed into it and is destroyed after that scope.
class MainScene {
public:
    MainScene() {
        // The process id keeps runs that go on at the same time out of each other's folders.
        _folder = fs::temp_directory_path() / ("velto-live-bench-" + std::to_string(::getpid()));
        _scope.emplace(TestPlatform::Install(_engine, (_folder / "data").string()));
        Platform::Provide<Device>(std::make_unique<FixedDevice>());
        _renderer = Renderer::CreateHeadless(540, 960);
        _ui = &UiSystem::Install(_engine, _renderer.get());
        _ui->SetScreenSize(540, 960);
        AppTypes::Register();
        AppSettings::Clear();
        AppSettings::LoadFile("assets/settings.json");
        // Set after the settings file is loaded, so that the test address is the one in force when
        // the scene starts.
        AppSettings::Set(AppSettings::BACKEND_BASE_URL, kBase);
        ScriptedHttp& http = TestPlatform::Http();
        // The replies are scripted before the scene loads, so that requests made while it loads or
        // settles already find them.
        http.Script(kBase + "scripts/post_play_by_play.php", {.body = kGame});
        for (const char* code : {"LAG", "ZAM"})
            http.Script(kBase + "images/logo/" + code + ".png", {.picture = std::make_shared<Texture>(256, 256)});
        _loader = SceneFileLoader::Install(_engine, "assets");
        if (!_engine.Scenes().LoadScene("Main")) {
            // Stops the run here, since timings of an empty scene would look like results.
            std::fprintf(stderr, "LiveCheckBench: the Main scene did not load\n");
            std::abort();
        }
        Settle();
    }
    ~MainScene() {
        _loader.reset();
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }

    void Step() { _engine.Step(1.0 / 60); }
    void Settle() {
        // 240 steps of 1/60 s are four seconds of app time, run outside the timed loops.
        for (int i = 0; i < 240; ++i) Step();
    }
    uint64_t FramesDrawn() const { return _ui->FramesDrawn(); }
    LiveGameManager& Live() { return *LiveGameManager::Instance(); }
    PageManager& Pages() { return *PageManager::Instance(); }
    // Hands the text straight to the manager without a request, so no download time is measured.
    // Each answer gets a fresh number, the first being 1001.
    void Answer(const std::string& text) { Live().OnTextDownloaded(++_sequence, text); }

private:
    fs::path _folder;
    Engine _engine;
    std::optional<PlatformScope> _scope;
    std::unique_ptr<Renderer> _renderer;
    UiSystem* _ui = nullptr;
    std::shared_ptr<SceneFileLoader> _loader;
    uint64_t _sequence = 1000;
};

// The answer frame and the frames after it until the logos it asks for have come (5 frames), per answer.
void RunAnswers(benchmark::State& state, MainScene& scene, const std::string& first, const std::string& second) {
    // Taken after setup, so the frames drawn while loading and settling are not charged to the
    // answers.
    const uint64_t drawnBefore = scene.FramesDrawn();
    bool flip = false;
    for (auto _ : state) {
        // Begins with `first` and then alternates; passing the same text twice measures an answer
        // that changes nothing.
        scene.Answer(flip ? second : first);
        flip = !flip;
        scene.Step();
        // The five follow-up frames are left out of the time but not out of the draw count: the
        // counter below spans the whole loop. Ten answers with 30 frames drawn would report 3 per
        // answer.
        state.PauseTiming();
        for (int i = 0; i < 5; ++i) scene.Step();
        state.ResumeTiming();
    }
    state.counters["framesDrawnPerAnswer"] =
        static_cast<double>(scene.FramesDrawn() - drawnBefore) / static_cast<double>(state.iterations());
}

void BM_SameGameAgainWhileAnotherPageShows(benchmark::State& state) {
    MainScene scene;
    scene.Pages().GoToPage(PageManager::STANDINGS_PAGE);
    // Lets the page change finish first, so that its own drawing does not count towards the
    // answers.
    scene.Settle();
    RunAnswers(state, scene, kGame, kGame);
}
BENCHMARK(BM_SameGameAgainWhileAnotherPageShows)->Unit(benchmark::kMicrosecond);

void BM_GameStartsAndEndsOnTheHomePage(benchmark::State& state) {
    MainScene scene;
    // The two texts differ, so from the second answer on each one changes the state the previous
    // one left.
    RunAnswers(state, scene, kNoGame, kGame);
}
BENCHMARK(BM_GameStartsAndEndsOnTheHomePage)->Unit(benchmark::kMicrosecond);

void BM_NoGameAgainOnTheHomePage(benchmark::State& state) {
    MainScene scene;
    // One untimed empty answer comes first, so that even the first timed one repeats what is
    // already shown.
    scene.Answer(kNoGame);
    scene.Settle();
    RunAnswers(state, scene, kNoGame, kNoGame);
}
BENCHMARK(BM_NoGameAgainOnTheHomePage)->Unit(benchmark::kMicrosecond);

// A minute between checks on another page: frames drawn while nothing changes.
void BM_IdleMinuteBetweenChecks(benchmark::State& state) {
    MainScene scene;
    scene.Pages().GoToPage(PageManager::STANDINGS_PAGE);
    scene.Settle();
    uint64_t drawn = 0;
    for (auto _ : state) {
        const uint64_t before = scene.FramesDrawn();
        // 59 × 60 steps are 59 seconds of app time; the 60 untimed steps below complete the
        // minute, and frames drawn in them are not added to `drawn`.
        for (int i = 0; i < 59 * 60; ++i) scene.Step();
        drawn += scene.FramesDrawn() - before;
        state.PauseTiming();
        for (int i = 0; i < 60; ++i) scene.Step();  // the check itself
        state.ResumeTiming();
    }
    state.counters["framesDrawnPerIdleMinute"] = static_cast<double>(drawn) / static_cast<double>(state.iterations());
}
// The count is fixed because one iteration already steps 3,600 frames; three make 10,800, and the
// counter is the average over them.
BENCHMARK(BM_IdleMinuteBetweenChecks)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace velto

BENCHMARK_MAIN();

// The scanner's celebration as a won entry's details set it off: the shipped "Scanner" scene (/0 bare, /1 with
// its history and detail panel on show), the five balls falling and spinning and the three confetti systems, drawn by the
// software renderer at 540 x 960. One benchmark iteration is one whole headless frame (1/60 s); the run is
// restarted before the balls are put away, so every frame carries the full load.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/AppTypes.h"
#include "app/engagement/BallAnimationController.h"
#include "app/engagement/ConfettiParticleSystemExampleScript.h"
#include "app/engagement/ScanHistoryPage.h"
#include "app/shell/AppSettings.h"
#include "engine/core/Core.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedHttp.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/UiSystem.h"

namespace velto {
namespace {

class ScannerCelebration {
public:
    // `overHistory`: the history and the won entry's detail panel under the effects, else the bare scanner.
    explicit ScannerCelebration(bool overHistory) {
        _folder = std::filesystem::temp_directory_path() / ("velto-celebration-bench-" + std::to_string(::getpid()));
        _scope.emplace(TestPlatform::Install(_engine, _folder.string()));
        Platform::Provide<Device>(std::make_unique<FixedDevice>());
        _renderer = Renderer::CreateHeadless(540, 960);
        UiSystem::Install(_engine, _renderer.get()).SetScreenSize(540, 960);
        AppTypes::Register();
        AppSettings::Clear();
        AppSettings::Set(AppSettings::BACKEND_BASE_URL, "https://league.test/");
        AppSettings::Set("RaffleEntriesUrl", "${BackendBaseUrl}raffle_entries.php?");
        TestPlatform::Http().Script("https://league.test/raffle_entries.php?token=",
                                    {.body = R"({"User Entries": [
            {"raffleId": "FINALS-G5", "winner": 0, "message": "The draw is on May 9."},
            {"raffleId": "QF-2026", "winner": 1, "description": "A signed ball"},
            {"raffleId": "SF-2026", "winner": 0, "description": "Courtside seats"}]})"});
        _loader = SceneFileLoader::Install(_engine, "assets");
        if (!_engine.Scenes().LoadScene("Scanner")) {
            std::fprintf(stderr, "the Scanner scene did not load: %s\n",
                         _loader->Errors().empty() ? "" : _loader->Errors()[0].c_str());
            std::abort();
        }
        Frames(2);
        Node* canvas = _engine.Scenes().FindRootWith<Canvas>()->GetNode();
        if (overHistory) {
            Node* history = canvas->Find("ScanHistory");
            history->SetActive(true);
            Frames(10);
            history->GetComponent<ScanHistoryPage>()->DisplayDescription("QF-2026", "A signed ball");
        }
        _balls = canvas->Find("RaffleCelebration")->GetComponent<BallAnimationController>();
        _confetti = canvas->Find("RaffleCelebration")->GetComponent<ConfettiParticleSystemExampleScript>();
        Restart();
        Frames(60);  // a second in: the bursts are out and the balls in flight
    }
    ~ScannerCelebration() {
        _loader.reset();
        AppSettings::Clear();
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }

    void Frame() {
        if (++_frame % 240 == 0) Restart();  // every 4 s, before the 5 s run puts the balls away
        _engine.Step(1.0 / 60);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) _engine.Step(1.0 / 60);
    }
    uint64_t FramesDrawn() { return _engine.GetSystem<UiSystem>()->FramesDrawn(); }

private:
    void Restart() {
        _balls->StopAnimation();
        _balls->StartAnimation();
        _confetti->PlayAllParticleSystems();
    }

    Engine _engine;
    std::filesystem::path _folder;
    std::optional<PlatformScope> _scope;
    std::unique_ptr<Renderer> _renderer;
    std::shared_ptr<SceneFileLoader> _loader;
    BallAnimationController* _balls = nullptr;
    ConfettiParticleSystemExampleScript* _confetti = nullptr;
    int _frame = 0;
};

void BM_ScannerCelebrationFrame(benchmark::State& state) {
    ScannerCelebration celebration(state.range(0) != 0);
    const uint64_t drawnBefore = celebration.FramesDrawn();
    double longest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        celebration.Frame();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["frames_drawn_share"] =
        static_cast<double>(celebration.FramesDrawn() - drawnBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ScannerCelebrationFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
}  // namespace velto
BENCHMARK_MAIN();

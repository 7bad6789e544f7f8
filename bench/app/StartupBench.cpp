// Start-up of the whole app as `velto --headless` runs it: the embedded demo backend, settings, platform
// services, the Main scene, up to the first drawn frame and up to every start-up document applied. Each
// iteration starts from an empty data folder, like a first launch.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/core/Log.h"
#include "host/AppHost.h"
#include "host/TrackedHttp.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

HostOptions Options() {
    HostOptions o;
    o.headless = true;
    o.dataDir = (fs::temp_directory_path() / "velto_startup_bench").string();
    o.outDir = o.dataDir;
    return o;
}

void Quiet() {
    Log::SetSink([](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) std::fprintf(stderr, "E %.*s\n", static_cast<int>(line.size()), line.data());
    });
}

void BM_StartToFirstFrame(benchmark::State& state) {
    Quiet();
    const HostOptions options = Options();
    std::unique_ptr<AppHost> app;  // torn down outside the timed part
    for (auto _ : state) {
        state.PauseTiming();
        app.reset();
        fs::remove_all(options.dataDir);
        state.ResumeTiming();
        app = std::make_unique<AppHost>(options);
        AppHost& host = *app;
        if (!host.Start()) {
            state.SkipWithError("the app did not start");
            break;
        }
        while (host.FramesDrawn() == 0) host.Step(1 / 60.0);
    }
    app.reset();
    Log::SetSink(nullptr);
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_StartToStartupDocumentsApplied(benchmark::State& state) {
    Quiet();
    const HostOptions options = Options();
    std::unique_ptr<AppHost> app;  // torn down outside the timed part
    for (auto _ : state) {
        state.PauseTiming();
        app.reset();
        fs::remove_all(options.dataDir);
        state.ResumeTiming();
        app = std::make_unique<AppHost>(options);
        AppHost& host = *app;
        if (!host.Start()) {
            state.SkipWithError("the app did not start");
            break;
        }
        // Headless frames wait for answers on the network, so this counts the backend's real answer times. A
        // quiet frame counts once the next one asks for nothing new (that frame is timed too).
        bool quiet = false;
        uint64_t issuedWhenQuiet = 0;
        for (int frames = 0; frames < 600; ++frames) {
            host.Step(1 / 60.0);
            const bool nowQuiet = host.Http()->Issued() > 0 && host.Http()->Open() == 0;
            if (quiet && nowQuiet && host.Http()->Issued() == issuedWhenQuiet) break;
            quiet = nowQuiet;
            issuedWhenQuiet = host.Http()->Issued();
        }
    }
    app.reset();
    Log::SetSink(nullptr);
}
BENCHMARK(BM_StartToStartupDocumentsApplied)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace velto
BENCHMARK_MAIN();

#include "host/HostRuns.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "host/AppHost.h"
#include "host/FlowRunner.h"
#include "host/RunStats.h"
#include "host/TrackedHttp.h"
#include "host/WindowEvents.h"

namespace velto {

namespace fs = std::filesystem;

namespace {

using SteadyClock = std::chrono::steady_clock;

double MsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

void Record(RunStats* stats, AppHost& host, double frameMs, bool drew) {
    if (!stats) return;
    TrackedHttp* http = host.Http();
    stats->RecordFrame(frameMs, drew, http ? http->Issued() : 0, http ? http->Open() : 0);
}

// The app as a flow sees it; every frame it steps is measured for --stats.
class AppFlowTarget final : public FlowTarget {
public:
    AppFlowTarget(AppHost& host, RunStats* stats) : _host(host), _stats(stats) {}

    Engine& GetEngine() override { return _host.GetEngine(); }
    HostInput& Input() override { return _host.Input(); }
    int Width() const override { return _host.Width(); }
    int Height() const override { return _host.Height(); }

    void Frame(double seconds) override {
        const bool realtime = _host.Options().realtime;
        if (realtime) {
            // Paced like a display would, a frame every `seconds` of real time, but an answer is applied at once.
            _host.WaitForWork(_next);
            _next = std::max(SteadyClock::now(), _next + std::chrono::duration_cast<SteadyClock::duration>(
                                                             std::chrono::duration<double>(seconds)));
        }
        const auto start = SteadyClock::now();
        const uint64_t before = _host.FramesDrawn();
        if (realtime) _host.StepRealtime();
        else _host.Step(seconds);
        Record(_stats, _host, MsSince(start), _host.FramesDrawn() > before);
    }

    bool SaveScreenshot(const std::string& path) override { return _host.GetRenderer().SaveScreenshot(path); }

    bool Relaunch(bool clearState, std::string& error) override {
        if (_host.Relaunch(clearState)) return true;
        error = clearState ? "the app did not start again from an empty state (see the log)"
                           : "the app did not start again (see the log)";
        return false;
    }

    bool AppQuit() override { return _host.QuitRequested(); }

    bool DeliverPush(const FlowPush& push, std::string& error) override { return _host.DeliverPush(push, error); }

private:
    AppHost& _host;
    RunStats* _stats;
    SteadyClock::time_point _next = SteadyClock::now();
};

std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

}  // namespace

std::string HostRuns::TourPath() {
    std::error_code ec;
    if (fs::exists("tests/flows/tour.yaml", ec)) return "tests/flows/tour.yaml";
    return (fs::path(AppHost::SourceFolder()) / "tests" / "flows" / "tour.yaml").string();
}

int HostRuns::Window(const HostOptions& options, TimePoint processStart) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("velto: no display for the window: ") + SDL_GetError() +
                   " (velto --headless plays the tour without one)");
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Velto", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                          options.height, SDL_WINDOW_SHOWN);
    if (!window) {
        Log::Error(std::string("velto: cannot open the window: ") + SDL_GetError());
        SDL_Quit();
        return 1;
    }
    int status = 0;
    {
        AppHost host(options);
        RunStats stats(processStart);
        RunStats* recording = options.statsFile.empty() ? nullptr : &stats;
        stats.SetMode("real", "");
        if (!host.Start(window)) {
            status = 1;
        } else {
            const auto frame = std::chrono::microseconds(16667);
            bool textInput = false;
            SDL_StopTextInput();
            bool running = true;
            while (running && !host.QuitRequested()) {
                const auto frameStart = SteadyClock::now();
                SDL_Event e;
                while (running && SDL_PollEvent(&e)) {
                    const WindowEvents::Outcome outcome = WindowEvents::Handle(e, host.Input());
                    if (outcome == WindowEvents::Outcome::Expose) host.GetRenderer().Present();
                    running = outcome != WindowEvents::Outcome::Quit;
                }
                if (!running) break;

                const uint64_t before = host.FramesDrawn();
                host.StepRealtime();
                const bool drew = host.FramesDrawn() > before;
                if (drew) host.GetRenderer().Present();
                Record(recording, host, MsSince(frameStart), drew);

                // Letters become text only while a field wants them.
                const bool wantText = host.Input().Events().TextInputActive();
                if (wantText != textInput) {
                    textInput = wantText;
                    if (wantText) SDL_StartTextInput();
                    else SDL_StopTextInput();
                }
                // Sleep until the next frame is due, waking at once for input or an answer (AppHost::Wake posts an
                // event). A frame that drew nothing sleeps until the engine's next deadline, at most a second, so
                // a component that watches the clock without asking for its frame is late by a second at worst.
                auto left = frame - (SteadyClock::now() - frameStart);
                if (!drew) {
                    const double idle = std::min(host.GetEngine().SecondsUntilNextFrame(), 1.0);
                    left = std::max(left, std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(idle)) -
                                              (SteadyClock::now() - frameStart));
                }
                const int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count());
                if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
            }
        }
        if (recording) stats.Write(options.statsFile);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}

int HostRuns::Headless(const HostOptions& given, TimePoint processStart) {
    HostOptions options = given;
    if (options.outDir.empty()) options.outDir = DEFAULT_OUT_DIR;
    const bool measureOnly = options.flowPath.empty() && !options.statsFile.empty();
    if (options.flowPath.empty() && !measureOnly) options.flowPath = TourPath();

    std::shared_ptr<const Flow> flow;
    if (!measureOnly) {
        FlowParseResult parsed = FlowParser::ParseFile(options.flowPath);
        if (!parsed.Ok()) {
            std::fprintf(stderr, "velto: %s\n", OneLine(parsed.error).c_str());
            return 1;
        }
        flow = parsed.flow;
    }
    std::error_code ec;
    fs::create_directories(options.outDir, ec);

    AppHost host(options);
    if (!host.Start(nullptr)) return 1;
    RunStats stats(processStart);
    stats.SetMode(options.realtime ? "real" : "virtual", options.flowPath);
    RunStats* recording = options.statsFile.empty() ? nullptr : &stats;
    AppFlowTarget target(host, recording);
    target.Frame(FlowRunner::FRAME_SECONDS);

    int status = 0;
    if (flow) {
        FlowRunner runner(target, options.outDir);
        const FlowResult result = runner.Run(*flow);
        const std::string out = fs::absolute(options.outDir, ec).string();
        if (!result.ok) {
            std::fprintf(stderr, "velto: FAILED %s\n", OneLine(result.message).c_str());
            std::fprintf(stderr, "velto: the screen and the tree at the failure: %s/failure.png, %s/failure.json\n",
                         out.c_str(), out.c_str());
            status = 1;
        } else {
            size_t shots = std::count_if(result.written.begin(), result.written.end(),
                                         [](const std::string& f) { return f.ends_with(".png"); });
            std::fprintf(stderr, "velto: flow %s passed (%d steps); %zu screenshot(s) in %s\n",
                         options.flowPath.c_str(), result.stepsRun, shots, out.c_str());
        }
    } else {
        // A start-up on its own: until every start-up request is answered (at most 10 s), then idle.
        const auto limit = SteadyClock::now() + std::chrono::seconds(10);
        while (!stats.StartupAppliedMs() && SteadyClock::now() < limit) target.Frame(FlowRunner::FRAME_SECONDS);
        // Then until the start-up animations (splash, fades) have settled: half a second without drawing.
        int quiet = 0;
        for (int i = 0; i < 600 && quiet < 30; ++i) {
            const uint64_t drawn = host.FramesDrawn();
            target.Frame(FlowRunner::FRAME_SECONDS);
            quiet = host.FramesDrawn() == drawn ? quiet + 1 : 0;
        }
        const uint64_t before = host.FramesDrawn();
        const double idleFrames = IDLE_SECONDS / FlowRunner::FRAME_SECONDS;
        for (int i = 0; i < static_cast<int>(idleFrames); ++i) target.Frame(FlowRunner::FRAME_SECONDS);
        stats.SetIdleFrames(host.FramesDrawn() - before, IDLE_SECONDS);
        if (!stats.StartupAppliedMs()) Log::Warning("velto: the start-up requests were not all answered within 10 s");
    }
    if (recording && !stats.Write(options.statsFile)) status = status ? status : 1;
    return status;
}

}  // namespace velto

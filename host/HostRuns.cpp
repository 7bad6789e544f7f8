/*
 * Runs the app in a window or headless and turns what happened into an exit status, lines on
 * stderr and optional report and statistics files. Both ways step an AppHost frame by frame and
 * compare its count of drawn frames before and after each step to tell whether anything was drawn.
 * A headless run hands a directory to Folder, plays one file through PlayOne, or measures a
 * start-up. Each file passes through ForFlow for its own arguments before PlayOne starts a host,
 * wraps it in AppFlowTarget and lets FlowRunner drive it. The outcomes end up in WriteJunit when a
 * report is asked for.
 */
#include "host/HostRuns.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

// A null `stats` means nobody asked for figures, so callers need no check of their own. A host
// without a TrackedHttp counts as zero requests issued and open.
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

    // In real time `seconds` sets the pace alone and StepRealtime advances the app; otherwise the
    // app's clock moves by exactly `seconds`, with no waiting here.
    void Frame(double seconds) override {
        const bool realtime = _host.Options().realtime;
        if (realtime) {
            // Paced like a display would, a frame every `seconds` of real time, but an answer is applied at once.
            _host.WaitForWork(_next);
            // A late frame moves the schedule instead of leaving a backlog to catch up. With 16.7
            // ms frames due at 100 ms, a wake at 100 makes the next one due at 116.7, but a wake
            // at 150 makes it due at 150, not 116.7.
            _next = std::max(SteadyClock::now(), _next + std::chrono::duration_cast<SteadyClock::duration>(
                                                             std::chrono::duration<double>(seconds)));
        }
        // Taken after the wait, so the recorded time is the work of the frame and not the pause
        // before it.
        const auto start = SteadyClock::now();
        const uint64_t before = _host.FramesDrawn();
        if (realtime) _host.StepRealtime();
        else _host.Step(seconds);
        Record(_stats, _host, MsSince(start), _host.FramesDrawn() > before);
    }

    bool SaveScreenshot(const std::string& path) override {
        // The stem names the picture in the figures: "out/login.png" is noted as "login". It is
        // noted before the save, so also when the save then fails.
        if (_stats) _stats->ScreenshotTaken(std::filesystem::path(path).stem().string());
        return _host.GetRenderer().SaveScreenshot(path);
    }

    void StepStarting(const FlowStep& step) override {
        if (_stats) _stats->StepStarting(step.Describe());
    }

    bool Relaunch(bool clearState, std::string& error) override {
        if (_host.Relaunch(clearState)) return true;
        error = clearState ? "the app did not start again from an empty state (see the log)"
                           : "the app did not start again (see the log)";
        return false;
    }

    bool AppQuit() override { return _host.QuitRequested(); }

    // Stopping reports no failure here, so `error` stays untouched.
    bool Stop(std::string&) override {
        _host.Stop();
        return true;
    }

    bool SetOrientation(bool landscape, std::string& error) override {
        if (_host.SetLandscape(landscape)) return true;
        error = "the page on screen is portrait only";
        return false;
    }

    bool DeliverPush(const FlowPush& push, std::string& error) override { return _host.DeliverPush(push, error); }

private:
    AppHost& _host;
    RunStats* _stats;
    // Starts at the moment of construction, so the first real-time frame is already due.
    SteadyClock::time_point _next = SteadyClock::now();
};

// Keeps a message on one line of the console, where each flow has its own line. Line feeds become
// spaces; the length stays the same.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

}  // namespace

// The working folder wins over the source tree. The error_code form of exists() turns a failed
// lookup into "not there" instead of an exception.
std::string HostRuns::TourPath() {
    std::error_code ec;
    if (fs::exists("tests/flows/tour.yaml", ec)) return "tests/flows/tour.yaml";
    return (fs::path(AppHost::SourceFolder()) / "tests" / "flows" / "tour.yaml").string();
}

// Returns 1 when SDL, the window or the app cannot start. The early exits undo just what has been
// set up by then.
int HostRuns::Window(const HostOptions& options, TimePoint processStart) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("velto: no display for the window: ") + SDL_GetError() +
                   " (velto --headless plays the tour without one)");
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Velto", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                          options.height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!window) {
        Log::Error(std::string("velto: cannot open the window: ") + SDL_GetError());
        SDL_Quit();
        return 1;
    }
    int status = 0;
    {
        // The host lives in an inner block so that it is destroyed before the window and SDL,
        // which it was started with.
        AppHost host(options);
        RunStats stats(processStart);
        // The statistics object exists either way, but without a file name the pointer stays null
        // and Record does nothing.
        RunStats* recording = options.statsFile.empty() ? nullptr : &stats;
        stats.SetMode("real", "");
        if (!host.Start(window)) {
            status = 1;
        } else {
            const auto frame = std::chrono::microseconds(16667);
            bool textInput = false;
            // Brings SDL into line with `textInput` being false. The loop below calls SDL only
            // when the wish changes, so a different state at the start would go unnoticed.
            SDL_StopTextInput();
            bool running = true;
            while (running && !host.QuitRequested()) {
                const auto frameStart = SteadyClock::now();
                SDL_Event e;
                while (running && SDL_PollEvent(&e)) {
                    const WindowEvents::Outcome outcome = WindowEvents::Handle(e, host.Input());
                    // An exposed window gets the last picture again, without stepping the app.
                    if (outcome == WindowEvents::Outcome::Expose) host.GetRenderer().Present();
                    if (outcome == WindowEvents::Outcome::Resized) host.Resize(e.window.data1, e.window.data2);
                    // SetLandscape runs only for a Rotate outcome, because && stops at the first
                    // false operand. It asks for the opposite of the present orientation, and the
                    // log line appears when the page refuses.
                    if (outcome == WindowEvents::Outcome::Rotate && !host.SetLandscape(!host.Landscape()))
                        Log::Info("velto: this page is portrait only; the window stays as it is");
                    // A quit ends the inner loop at once; events still queued are not handled, and
                    // the check below leaves before another frame is stepped.
                    running = outcome != WindowEvents::Outcome::Quit;
                }
                if (!running) break;

                const uint64_t before = host.FramesDrawn();
                host.StepRealtime();
                const bool drew = host.FramesDrawn() > before;
                if (drew) host.GetRenderer().Present();
                // Measured from before the events were polled, so the time covers input, the step
                // and the presenting, but not the sleep that follows.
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
                    // Capped while still a double, so a very distant deadline cannot overflow the
                    // clock's integer duration in the conversion below.
                    const double idle = std::min(host.GetEngine().SecondsUntilNextFrame(), 1.0);
                    // The larger wait wins, so an idle loop does not spin faster than the frame
                    // rate even when the deadline is zero. After 2 ms of work and a deadline 0.5 s
                    // away, the choice is between 14.7 ms and 498 ms, and 498 is taken.
                    left = std::max(left, std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(idle)) -
                                              (SteadyClock::now() - frameStart));
                }
                // Rounds towards zero, so 14.7 ms becomes 14. A frame that overran gives zero or
                // less and goes on without waiting.
                const int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count());
                // With a null event SDL leaves what woke it in the queue, so the poll at the top
                // of the loop still receives it.
                if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
            }
        }
        if (recording) stats.Write(options.statsFile);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}

namespace {

// How one flow went, for the console and the report. A skipped flow keeps `ok` true, so `skipped`
// has to be looked at first. Headless and Folder fill it by position, so the order of the fields
// matters.
struct FlowOutcome {
    std::string name;
    std::string path;
    bool ok = true;
    bool skipped = false;
    std::string message;
    double seconds = 0;
};

// Makes text fit for both XML attributes and element content: `a<b` becomes `a&lt;b`. A line feed
// is written as a character reference because a parser would turn a raw one in an attribute into a
// space.
std::string XmlEscaped(const std::string& text) {
    std::string out;
    // Unsigned, so that the bytes of UTF-8 characters, 0x80 and up, pass the `>= 0x20` test. As
    // negative signed chars they would be dropped.
    for (unsigned char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            case '\n': out += "&#10;"; break;
            default:
                if (c >= 0x20 || c == '\t') out += static_cast<char>(c);  // other control bytes are no XML
        }
    }
    return out;
}

// Adds up the totals first, since the opening tags carry them, then builds the whole document in
// memory and writes it in one go. False means the file could not be written.
bool WriteJunit(const std::string& file, const std::string& suite, const std::vector<FlowOutcome>& outcomes) {
    size_t failures = 0, skipped = 0;
    double total = 0;
    for (const FlowOutcome& o : outcomes) {
        // A bool adds 0 or 1. Skipped flows have `ok` true and so do not count as failures.
        failures += !o.ok;
        skipped += o.skipped;
        total += o.seconds;
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", total);
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"velto\" tests=\"" +
                      std::to_string(outcomes.size()) + "\" failures=\"" + std::to_string(failures) + "\" time=\"" +
                      seconds + "\">\n  <testsuite name=\"" + XmlEscaped(suite) + "\" tests=\"" +
                      std::to_string(outcomes.size()) + "\" failures=\"" + std::to_string(failures) + "\" skipped=\"" +
                      std::to_string(skipped) + "\" time=\"" + seconds + "\">\n";
    for (const FlowOutcome& o : outcomes) {
        // The buffer held the total until now; that text has already been copied into `xml`, so it
        // can be reused for each flow.
        std::snprintf(seconds, sizeof seconds, "%.3f", o.seconds);
        xml += "    <testcase classname=\"velto.flows\" name=\"" + XmlEscaped(o.name) + "\" file=\"" + XmlEscaped(o.path) +
               "\" time=\"" + seconds + "\"";
        if (o.ok && !o.skipped) {
            xml += "/>\n";
            continue;
        }
        xml += ">\n";
        if (o.skipped) xml += "      <skipped message=\"" + XmlEscaped(o.message) + "\"/>\n";
        else xml += "      <failure message=\"" + XmlEscaped(o.message) + "\">" + XmlEscaped(o.message) + "</failure>\n";
        xml += "    </testcase>\n";
    }
    xml += "  </testsuite>\n</testsuites>\n";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << xml;
    // Closing flushes what is still buffered, so the check below also catches an error that shows
    // up this late, such as a full disk.
    out.close();
    if (!out) std::fprintf(stderr, "velto: cannot write the report %s\n", file.c_str());
    return static_cast<bool>(out);
}

// One flow, parsed already, from a fresh app.
// In a folder run (`ownLine` false) the folder's one line per flow says how it went.
FlowOutcome PlayOne(const HostOptions& options, const std::shared_ptr<const Flow>& flow, HostRuns::TimePoint processStart,
                    bool ownLine) {
    FlowOutcome outcome;
    outcome.path = options.flowPath;
    outcome.name = fs::path(options.flowPath).stem().string();
    // Taken before the app starts, so the reported seconds include the start-up. A start that
    // fails returns with zero seconds.
    const auto started = SteadyClock::now();
    std::error_code ec;
    fs::create_directories(options.outDir, ec);

    AppHost host(options);
    if (!host.Start(nullptr)) {
        outcome.ok = false;
        outcome.message = "the app did not start (see the log)";
        return outcome;
    }
    RunStats stats(processStart);
    stats.SetMode(options.realtime ? "real" : "virtual", options.flowPath);
    RunStats* recording = options.statsFile.empty() ? nullptr : &stats;
    AppFlowTarget target(host, recording);
    // One frame runs before the first step of the flow. It goes through the target, so the
    // statistics count it too.
    target.Frame(FlowRunner::FRAME_SECONDS);

    FlowRunner runner(target, options.outDir);
    const FlowResult result = runner.Run(*flow);
    const std::string out = fs::absolute(options.outDir, ec).string();
    outcome.ok = result.ok;
    outcome.seconds = MsSince(started) / 1000;
    // A failure is printed whatever `ownLine` says, because it also tells where the picture and
    // the tree are; `ownLine` governs the line for a pass.
    if (!result.ok) {
        outcome.message = OneLine(result.message);
        std::fprintf(stderr, "velto: FAILED %s\n", outcome.message.c_str());
        std::fprintf(stderr, "velto: the screen and the tree at the failure: %s/failure.png, %s/failure.json\n",
                     out.c_str(), out.c_str());
    } else if (ownLine) {
        size_t shots = std::count_if(result.written.begin(), result.written.end(),
                                     [](const std::string& f) { return f.ends_with(".png"); });
        std::fprintf(stderr, "velto: flow %s passed (%d steps); %zu screenshot(s) in %s\n", options.flowPath.c_str(),
                     result.stepsRun, shots, out.c_str());
    }
    // The statistics are written after a failed flow as well. `ok` is tested last, so a file that
    // cannot be written fails a passed flow but does not replace the message of a failed one.
    if (recording && !stats.Write(options.statsFile) && outcome.ok) {
        outcome.ok = false;
        outcome.message = "cannot write " + options.statsFile;
    }
    return outcome;
}

// True when the flow has at least one of `tags`. An empty list gives false, which is why Folder
// checks for an empty include list but not for an empty exclude list.
bool Tagged(const Flow& flow, const std::vector<std::string>& tags) {
    return std::any_of(tags.begin(), tags.end(),
                       [&](const std::string& t) { return std::find(flow.tags.begin(), flow.tags.end(), t) != flow.tags.end(); });
}

// Collects arguments from the whole file, not just its head, in the order of the lines. The marker
// must stand at the very start of a line and is 9 characters long, so "# velto: --scene x" hands
// "--scene x" to SplitWords. A file that cannot be opened gives no arguments.
std::vector<std::string> VeltoArgs(const std::string& path) {
    std::vector<std::string> args;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with("# velto: "))
            for (std::string& w : CommandLine::SplitWords(line.substr(9))) args.push_back(std::move(w));
    return args;
}

}  // namespace

// The file's arguments are parsed first, because the defaults below depend on whether a
// permission, a scene or the live game was named there or in `options`.
CommandLineResult HostRuns::ForFlow(const HostOptions& options, const std::string& file) {
    CommandLineResult line = CommandLine::ParseOnto(options, VeltoArgs(file));
    if (!line.Ok()) return line;
    HostOptions& o = line.options;
    // A setting for any permission counts as a preset, not just the notification one, and then
    // nothing is granted here.
    const bool preset = std::any_of(o.settings.begin(), o.settings.end(),
                                    [](const auto& kv) { return kv.first.starts_with("Permission."); });
    if (!preset && !o.sceneGiven) o.settings.insert(o.settings.begin(), {"Permission.POST_NOTIFICATIONS", "granted"});
    // "auto" follows the clock: a flow that does not name the live game would see one only in the evening.
    if (!o.liveGiven) o.live = "off";
    return line;
}

int HostRuns::Headless(const HostOptions& given, TimePoint processStart) {
    HostOptions options = given;
    if (options.outDir.empty()) options.outDir = DEFAULT_OUT_DIR;
    std::error_code ec;
    // A path that does not exist is no directory either, so it goes on as a single file and is
    // left to the parser.
    if (!options.flowPath.empty() && fs::is_directory(options.flowPath, ec)) return Folder(options, processStart);

    // Statistics without a flow measure a start-up; statistics with a flow measure that flow;
    // neither plays the tour.
    const bool measureOnly = options.flowPath.empty() && !options.statsFile.empty();
    if (options.flowPath.empty() && !measureOnly) {
        options.flowPath = TourPath();
        std::fprintf(stderr, "velto: no flow named: playing the tour (%s) headless\n", options.flowPath.c_str());
    }

    if (!measureOnly) {
        // Parsed before any host is made, so a broken flow fails without starting the app.
        FlowParseResult parsed = FlowParser::ParseFile(options.flowPath, options.env);
        if (!parsed.Ok()) {
            std::fprintf(stderr, "velto: %s\n", OneLine(parsed.error).c_str());
            // The report is written here too, with one failed case, so that a reader of the report
            // sees the parse error and not a missing file.
            if (!options.reportFile.empty())
                WriteJunit(options.reportFile, options.flowPath,
                           {{fs::path(options.flowPath).stem().string(), options.flowPath, false, false, OneLine(parsed.error), 0}});
            return 1;
        }
        const CommandLineResult line = ForFlow(options, options.flowPath);
        if (!line.Ok()) {
            std::fprintf(stderr, "velto: %s: # velto: %s\n", options.flowPath.c_str(), line.error.c_str());
            return 2;
        }
        const FlowOutcome outcome = PlayOne(line.options, parsed.flow, processStart, true);
        // A report that cannot be written makes the run fail even when the flow passed.
        if (!options.reportFile.empty() && !WriteJunit(options.reportFile, options.flowPath, {outcome})) return 1;
        return outcome.ok ? 0 : 1;
    }

    fs::create_directories(options.outDir, ec);
    AppHost host(options);
    if (!host.Start(nullptr)) return 1;
    RunStats stats(processStart);
    stats.SetMode(options.realtime ? "real" : "virtual", options.flowPath);
    // Passed without a check for a file name: this point is reached only when one was given.
    AppFlowTarget target(host, &stats);
    target.Frame(FlowRunner::FRAME_SECONDS);
    // A start-up on its own: until every start-up request is answered (at most 10 s), then idle.
    const auto limit = SteadyClock::now() + std::chrono::seconds(10);
    while (!stats.StartupAppliedMs() && SteadyClock::now() < limit) target.Frame(FlowRunner::FRAME_SECONDS);
    // Then until the start-up animations (splash, fades) have settled: half a second without drawing.
    int quiet = 0;
    // Thirty frames of 1/60 s are the half second, and 600 frames, 10 s, are the limit for an app
    // that keeps drawing. A frame that draws sets the count back to zero, even after 29 quiet
    // ones.
    for (int i = 0; i < 600 && quiet < 30; ++i) {
        const uint64_t drawn = host.FramesDrawn();
        target.Frame(FlowRunner::FRAME_SECONDS);
        quiet = host.FramesDrawn() == drawn ? quiet + 1 : 0;
    }
    // Counted from here, so the frames drawn during start-up stay out of the idle figure.
    const uint64_t before = host.FramesDrawn();
    // 2 s divided by 1/60 s makes 120 frames.
    const double idleFrames = IDLE_SECONDS / FlowRunner::FRAME_SECONDS;
    for (int i = 0; i < static_cast<int>(idleFrames); ++i) target.Frame(FlowRunner::FRAME_SECONDS);
    stats.SetIdleFrames(host.FramesDrawn() - before, IDLE_SECONDS);
    // Unanswered requests give a warning, not a failure: the figures are still written, and the
    // exit code depends on that write alone.
    if (!stats.StartupAppliedMs()) Log::Warning("velto: the start-up requests were not all answered within 10 s");
    return stats.Write(options.statsFile) ? 0 : 1;
}

// A folder that cannot be opened gives an empty list, which Folder reports as holding no flows.
// The extension is compared with case, so "a.YAML" is left out.
std::vector<std::string> HostRuns::FlowsIn(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file(ec) && (ext == ".yaml" || ext == ".yml")) files.push_back(entry.path().string());
    }
    // A directory is listed in no particular order; sorting makes runs and reports repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// One flow that fails does not stop the others. The result is 0 when none failed, skipped ones
// included, and 1 when at least one did or the report could not be written.
int HostRuns::Folder(const HostOptions& options, TimePoint processStart) {
    if (!options.statsFile.empty()) {
        std::fprintf(stderr, "velto: --stats measures one run; name one flow file, not a folder\n");
        return 2;
    }
    const std::vector<std::string> files = FlowsIn(options.flowPath);
    if (files.empty()) {
        std::fprintf(stderr, "velto: %s holds no flows (*.yaml)\n", options.flowPath.c_str());
        return 1;
    }
    std::vector<FlowOutcome> outcomes;
    size_t passed = 0, failed = 0, skipped = 0;
    for (const std::string& file : files) {
        const std::string name = fs::path(file).stem().string();
        FlowOutcome outcome{name, file, true, false, {}, 0};
        // Each flow from a fresh app, in its own output (and data) folder, with its own "# velto:" arguments.
        HostOptions base = options;
        // PlayOne takes the flow's name and path from the options, so the folder's path has to be
        // replaced by the file's.
        base.flowPath = file;
        // With "out" and "login.yaml" this is "out/login", so the failure files of one flow do not
        // overwrite those of another.
        base.outDir = (fs::path(options.outDir) / name).string();
        if (!options.dataDir.empty()) base.dataDir = (fs::path(options.dataDir) / name).string();
        const CommandLineResult line = ForFlow(base, file);
        const FlowParseResult parsed = FlowParser::ParseFile(file, options.env);
        // A file with bad arguments or bad steps counts as a failed flow. When both are wrong, the
        // message is about the arguments.
        if (!line.Ok() || !parsed.Ok()) {
            outcome.ok = false;
            outcome.message = !line.Ok() ? file + ": # velto: " + line.error : OneLine(parsed.error);
        } else if ((!options.includeTags.empty() && !Tagged(*parsed.flow, options.includeTags)) ||
                   Tagged(*parsed.flow, options.excludeTags)) {
            // Exclusion wins: a flow tagged both "smoke" and "slow" is left out when "smoke" is
            // included and "slow" excluded.
            outcome.skipped = true;
            outcome.message = "left out by its tags";
        } else {
            outcome = PlayOne(line.options, parsed.flow, processStart, false);
            outcome.name = name;
        }
        // Tested before `ok`, which is true for a skipped flow and would count it as passed.
        if (outcome.skipped) ++skipped;
        else if (outcome.ok) ++passed;
        else ++failed;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", outcome.seconds);
        std::fprintf(stderr, "velto: %-8s %s%s%s\n", outcome.skipped ? "SKIPPED" : outcome.ok ? "PASSED" : "FAILED",
                     name.c_str(), outcome.skipped ? "" : (std::string(" (") + seconds + " s)").c_str(),
                     outcome.ok || outcome.skipped ? "" : (": " + outcome.message).c_str());
        // Moved last, after the counting and the printing have read it.
        outcomes.push_back(std::move(outcome));
    }
    std::fprintf(stderr, "velto: %zu flow(s): %zu passed, %zu failed, %zu skipped\n", files.size(), passed, failed, skipped);
    // Written after the loop, so it holds every flow of the folder, the skipped ones and those
    // that did not parse as well.
    if (!options.reportFile.empty() && !WriteJunit(options.reportFile, options.flowPath, outcomes)) return 1;
    return failed == 0 ? 0 : 1;
}

}  // namespace velto

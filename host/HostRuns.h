#pragma once
// The two ways `velto` runs: the window on the real clock, and the headless run that plays a flow (the tour
// when none is named) or, with --stats and no flow, measures a start-up.

#include <chrono>
#include <string>
#include <vector>

#include "host/CommandLine.h"

namespace velto {

class HostRuns {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // Exit codes: 0 done, 1 a step failed or the app could not start, 2 bad command line.
    static int Window(const HostOptions& options, TimePoint processStart);
    // A flow file, the tour when none is named, or every flow of a folder (--flow DIR).
    static int Headless(const HostOptions& options, TimePoint processStart);
    // Every flow of a folder in name order, each from a fresh app with its own output folder OUT/NAME and its
    // "# velto:" arguments; one line per flow and a total; --include-tags / --exclude-tags choose.
    static int Folder(const HostOptions& options, TimePoint processStart);
    // The *.yaml and *.yml files of a folder (not of its sub-folders), in name order.
    static std::vector<std::string> FlowsIn(const std::string& folder);
    // The options one flow file plays with: its "# velto:" lines over `options` (for a single flow as for a
    // folder), then, as the mobile tools grant an app's permissions when they launch it, the notification
    // permission granted unless an answer is preset or a demo scene (`--scene`) runs.
    static CommandLineResult ForFlow(const HostOptions& options, const std::string& file);

    // tests/flows/tour.yaml of the source tree (or of the working folder when it has one).
    static std::string TourPath();
    // Where a headless run writes when --out is not given.
    static constexpr const char* DEFAULT_OUT_DIR = "velto-out";
    // Seconds a --stats run without a flow stays idle once start-up has settled, counting frames drawn.
    static constexpr double IDLE_SECONDS = 2;
};

}  // namespace velto

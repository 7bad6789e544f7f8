#pragma once
// The command line of `velto`: the window by default, or a headless run that plays a flow. Parsing never
// exits or prints; main() decides what to do with an error or a request for help.

#include <string>
#include <utility>
#include <vector>

#include "engine/platform/PlatformKind.h"

namespace velto {

struct HostOptions {
    bool headless = false;
    bool realtime = false;      // headless only: the real clock instead of the virtual one
    bool help = false;
    int width = 540;
    int height = 960;
    float dpi = 160;
    PlatformKind platform = PlatformKind::Android;
    std::string scene = "Main";
    bool sceneGiven = false;    // --scene named it (no fallback to the showcase)
    std::string flowPath;       // empty: the tour when headless
    std::string outDir;         // screenshots and tree dumps of a headless run
    std::string dataDir;        // empty: the per-user data folder
    std::string backendUrl;     // empty: the embedded demo backend
    std::string backendOverride;  // files the embedded backend serves instead of its own answers
    std::string live = "auto";  // the embedded backend's game in progress: on, off or auto
    bool liveGiven = false;     // --live named it (a flow then plays at any hour as it says)
    std::vector<std::pair<std::string, std::string>> settings;  // --set KEY=VALUE, in order
    std::string logFile;        // empty: OUT/velto.log for headless runs, none for the window
    std::string statsFile;
    bool verbose = false;       // every log line on the console too, not only warnings, errors and the runner's
    std::vector<std::pair<std::string, std::string>> env;  // -e NAME=VALUE for ${NAME} in flows, in order
    std::vector<std::string> includeTags, excludeTags;     // --flow DIR plays flows with (without) these tags
    std::string format;         // "junit" with --report
    std::string reportFile;
};

struct CommandLineResult {
    HostOptions options;
    std::string error;  // empty when the line was understood

    bool Ok() const { return error.empty(); }
};

class CommandLine {
public:
    // `args` excludes the program name. Flags take their value as the next word or after "=".
    static CommandLineResult Parse(const std::vector<std::string>& args);
    static CommandLineResult Parse(int argc, char** argv);
    // More words over options already read (a flow's "# velto:" line over the folder run's options).
    static CommandLineResult ParseOnto(const HostOptions& base, const std::vector<std::string>& args);
    // A "# velto: ARGS" line's words: split at spaces, with "..." and '...' kept whole.
    static std::vector<std::string> SplitWords(const std::string& line);

    static const char* Usage();
    static const char* PlatformName(PlatformKind kind);
};

}  // namespace velto

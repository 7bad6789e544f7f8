// velto: the app in a phone-sized window, or headless playing a flow.

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

#include "engine/core/Log.h"
#include "host/CommandLine.h"
#include "host/HostRuns.h"

namespace {

// Taken before main() runs: the start-up figures count from here.
const auto g_processStart = std::chrono::steady_clock::now();

// The embedded demo backend answers on a pool of worker threads and pictures are decoded on the network
// thread: with glibc's default every one of them grows an arena of its own that keeps what it once held
// (about 25 MB over the tour). Two arenas serve a main thread and a few helpers; pictures' own pixels are
// mapped apart (PixelMemory).
void TuneMalloc() { mallopt(M_ARENA_MAX, 2); }

const char* Prefix(velto::LogLevel level) {
    return level == velto::LogLevel::Error ? "E " : level == velto::LogLevel::Warning ? "W " : "I ";
}

}  // namespace

int main(int argc, char** argv) {
    TuneMalloc();
    const velto::CommandLineResult parsed = velto::CommandLine::Parse(argc, argv);
    if (!parsed.Ok()) {
        std::fprintf(stderr, "velto: %s\n%s", parsed.error.c_str(), velto::CommandLine::Usage());
        return 2;
    }
    const velto::HostOptions& options = parsed.options;
    if (options.help) {
        std::fputs(velto::CommandLine::Usage(), stdout);
        return 0;
    }

    // Headless runs keep every line in OUT/velto.log; the console shows warnings, errors and the runner's own
    // lines (--verbose: everything). The window without --log keeps the console as its log.
    std::string logFile = options.logFile;
    if (logFile.empty() && options.headless) {
        const std::filesystem::path out(options.outDir.empty() ? velto::HostRuns::DEFAULT_OUT_DIR : options.outDir);
        std::error_code ec;
        std::filesystem::create_directories(out, ec);
        logFile = (out / "velto.log").string();
    }
    auto file = std::make_shared<std::ofstream>();
    if (!logFile.empty()) {
        file->open(logFile, options.logFile.empty() ? std::ios::trunc : std::ios::app);
        if (!*file) {
            std::fprintf(stderr, "velto: cannot write the log file %s\n", logFile.c_str());
            return 2;
        }
    }
    const bool quiet = options.headless && file->is_open() && !options.verbose;
    // The file keeps whole lines (documents included); the console gets them cut to Log::MAX_LINE_BYTES.
    velto::Log::SetSink(
        [file, quiet](velto::LogLevel level, std::string_view line) {
            if (file->is_open()) *file << Prefix(level) << line << '\n' << std::flush;
            if (quiet && level == velto::LogLevel::Info) return;
            const std::string shown = velto::Log::Excerpt(line);
            std::fprintf(stderr, "%s%s\n", Prefix(level), shown.c_str());
        },
        true);
    const int status = options.headless ? velto::HostRuns::Headless(options, g_processStart)
                                        : velto::HostRuns::Window(options, g_processStart);
    velto::Log::SetSink(nullptr);
    return status;
}

// velto: the app in a phone-sized window, or headless playing a flow.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>

#include "engine/core/Log.h"
#include "host/CommandLine.h"
#include "host/HostRuns.h"

namespace {

// Taken before main() runs: the start-up figures count from here.
const auto g_processStart = std::chrono::steady_clock::now();

const char* Prefix(velto::LogLevel level) {
    return level == velto::LogLevel::Error ? "E " : level == velto::LogLevel::Warning ? "W " : "I ";
}

}  // namespace

int main(int argc, char** argv) {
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

    auto file = std::make_shared<std::ofstream>();
    if (!options.logFile.empty()) {
        file->open(options.logFile, std::ios::app);
        if (!*file) {
            std::fprintf(stderr, "velto: cannot write the log file %s\n", options.logFile.c_str());
            return 2;
        }
    }
    // The console leaves out the demo backend's line per request in headless runs; the log file keeps all.
    const bool quietBackend = options.headless;
    velto::Log::SetSink([file, quietBackend](velto::LogLevel level, std::string_view line) {
        if (file->is_open()) *file << Prefix(level) << line << '\n' << std::flush;
        if (quietBackend && level == velto::LogLevel::Info && line.starts_with("devserver: ")) return;
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
    });

    const int status = options.headless ? velto::HostRuns::Headless(options, g_processStart)
                                        : velto::HostRuns::Window(options, g_processStart);
    velto::Log::SetSink(nullptr);
    return status;
}

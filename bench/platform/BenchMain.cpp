// Platform benchmarks. After the runs, prints the JSON reader's throughput as a share of raw simdjson's.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "engine/core/Log.h"

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            // Aggregate rows such as a mean are left out, and so are runs without iterations. A
            // repeated benchmark overwrites its earlier entry, so the last repetition counts.
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) _seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatio() const {
        const auto raw = _seconds.find("BM_JsonRawSimdjson");
        const auto ours = _seconds.find("BM_JsonParseTree");
        // Either name is absent when a filter leaves that benchmark out, and then no ratio is
        // printed.
        if (raw == _seconds.end() || ours == _seconds.end() || ours->second <= 0) return;
        // Both benchmarks read the same text in the same time unit, so throughput is the inverse
        // of time: raw 2 ms against ours 4 ms prints 50 %.
        std::printf("JSON reader throughput / raw simdjson throughput: %.0f %%\n", 100.0 * raw->second / ours->second);
    }

private:
    std::map<std::string, double> _seconds;
};

}  // namespace

int main(int argc, char** argv) {
    velto::Log::SetSink([](velto::LogLevel, std::string_view) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    benchmark::Shutdown();
    return 0;
}

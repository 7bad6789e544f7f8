// One preference write followed by a save, as every accessor does it, on the local disk.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include <unistd.h>

#include "engine/platform/SqlitePrefs.h"

namespace {

void BM_PrefsWriteAndSave(benchmark::State& state) {
    namespace fs = std::filesystem;
    // The process id keeps benchmarks running side by side out of each other's folder. Clearing it
    // first removes what an earlier process with the same id may have left.
    const fs::path folder = fs::temp_directory_path() / ("velto-prefs-bench-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    std::vector<double> micros;
    {
        // Lives in an inner block so that the store is destroyed before its folder is deleted.
        velto::SqlitePrefs prefs((folder / "prefs.sqlite").string());
        int i = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            prefs.SetString("currentTokenId", "token-" + std::to_string(i++));
            if (!prefs.Save()) state.SkipWithError("save failed");
            micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
    }
    fs::remove_all(folder);
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        // With 200 sorted samples these are entries 100 and 198. The p99 index stays below the
        // size for any count, and one sample serves as both.
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    }
}
BENCHMARK(BM_PrefsWriteAndSave)->Unit(benchmark::kMicrosecond);

}  // namespace

// Content packages: reading an 8 MiB package, and what the main thread would spend per new version if the
// cache's disk work (write, fsync, index) ran there instead of on the cache's own thread.

#include <benchmark/benchmark.h>

#include <filesystem>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/platform/AssetBundle.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Platform.h"

namespace {

std::string EightMiBPackage() {
    std::vector<std::pair<std::string, std::string>> assets;
    for (int i = 0; i < 64; ++i) assets.emplace_back("mesh" + std::to_string(i) + ".bin", std::string(128 << 10, static_cast<char>(i)));
    return velto::AssetBundle::Pack("big", assets);
}

void BM_BundleParse8MiB(benchmark::State& state) {
    const std::string bytes = EightMiBPackage();
    for (auto _ : state) {
        velto::AssetBundleParse parsed = velto::AssetBundle::Parse(bytes);  // includes copying the bytes in
        benchmark::DoNotOptimize(parsed.bundle);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_BundleParse8MiB)->Unit(benchmark::kMicrosecond);

void BM_BundleNewVersionKeptOnTheMainThread(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "velto-bundle-bench-XXXXXX").string();
    const std::string folder = ::mkdtemp(pattern.data());
    {
        velto::Engine engine;
        velto::PlatformScope scope = velto::TestPlatform::Install(engine, folder);
        const std::string url = "https://cdn.example.com/big.bundle";
        velto::TestPlatform::Http().Script(url, {.body = EightMiBPackage()});
        int version = 0;
        for (auto _ : state) {
            auto future = velto::Platform::Bundles().LoadFromCacheOrDownload(url, ++version);
            while (!future.IsReady()) engine.Step(1.0 / 60);
            if (!future.Value().Ok()) state.SkipWithError(future.Value().error.c_str());
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_BundleNewVersionKeptOnTheMainThread)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

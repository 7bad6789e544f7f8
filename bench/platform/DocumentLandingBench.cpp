// The frame a 10,000-player reply lands in (the demo backend at scale 56, over loopback): what the main thread
// does with the answer. As text, the page reads the text and parses it there; as a document, the client has
// parsed it on its network thread and the main thread only receives the tree.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "devserver/DevServer.h"
#include "engine/core/Log.h"
#include "engine/platform/CurlHttp.h"
#include "engine/platform/Json.h"
#include "engine/platform/SdlImages.h"
#include "engine/platform/Utf8.h"

namespace {

using Clock = std::chrono::steady_clock;

// The client hands answers here instead of a frame loop, so one answer can be run and timed on its own.
struct LandingQueue {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
    std::atomic<int> arrived{0};

    velto::Http::Deliver Deliver() {
        return [this](std::function<void()> w) {
            std::lock_guard lock(mutex);
            work.push_back(std::move(w));
            ++arrived;
        };
    }
    // Waits for the answer on the network, then runs it and returns how long that took.
    double RunNext() {
        while (arrived.load() == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
        std::vector<std::function<void()>> ready;
        {
            std::lock_guard lock(mutex);
            ready.swap(work);
            arrived = 0;
        }
        const auto start = Clock::now();
        for (auto& w : ready) w();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        return seconds;
    }
};

struct LandingBackend {
    velto::devserver::DevServer server;
    std::string url;
    LandingBackend() {
        velto::devserver::DevServerOptions options;
        options.logSink = [](const std::string&) {};
        options.scale = 56;
        server.Start(options);
        url = server.BaseUrl() + "scripts/post_players.php?id=";
    }
};

LandingBackend& Backend() {
    static LandingBackend& backend = *new LandingBackend;
    return backend;
}

void BM_PlayersReplyLandingFrame(benchmark::State& state) {
    velto::Log::SetSink([](velto::LogLevel, std::string_view) {});
    const bool asDocument = state.range(0) == 1;
    LandingQueue queue;
    velto::CurlHttp http(std::make_shared<velto::SdlImages>(), {}, queue.Deliver());
    velto::JsonNode kept;
    size_t bytes = 0;
    int players = 0;
    for (auto _ : state) {
        if (asDocument) {
            http.GetDocument(Backend().url, [&](velto::DocumentResponse r) { kept = std::move(r.document); });
        } else {
            http.GetText(Backend().url, [&](velto::HttpResponse r) {
                // What a page does with a text answer: the service's reading of it, then the parse.
                const std::string text = velto::Utf8::Decode(r.body);
                bytes = text.size();
                kept = velto::Json::Parse(text);
            });
        }
        state.SetIterationTime(queue.RunNext());
        players = kept["Players"].Count();
        if (players == 0) state.SkipWithError("players not read");
        kept = velto::JsonNode();  // the page lets go of it later, in another frame
    }
    state.counters["players"] = players;
    if (bytes) state.counters["bytes"] = static_cast<double>(bytes);
    state.SetLabel(asDocument ? "document (parsed on the network thread)" : "text (parsed in the frame)");
}
// A fixed count: the landing frame is so short once the parse has moved that a time target would ask for
// thousands of downloads.
BENCHMARK(BM_PlayersReplyLandingFrame)->Arg(0)->Arg(1)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

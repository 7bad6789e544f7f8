// The push path over loopback: a message sent through the demo backend's send route until the desktop client's
// handler has it (a poll already held), and how long the client takes to go while its poll is held.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "devserver/DevServer.h"
#include "devserver/PushSender.h"
#include "engine/core/Log.h"
#include "engine/platform/CompletionQueue.h"
#include "engine/platform/DesktopPush.h"

namespace {

using Clock = std::chrono::steady_clock;

struct PushBenchBackend {
    velto::devserver::DevServer server;
    std::string url;
    PushBenchBackend() {
        velto::devserver::DevServerOptions options;
        options.logSink = [](const std::string&) {};
        server.Start(options);
        url = server.BaseUrl() + "push/";
    }
    // Returns once the server holds at least one poll, looking every 50 microseconds. There is no
    // time limit, so a client that polls must exist when this is called.
    void WaitForHeldPoll() const {
        while (server.Push()->HeldPolls() == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
};

std::unique_ptr<velto::DesktopPush> PushBenchClient(const std::string& url, velto::CompletionQueue& main) {
    velto::DesktopPushOptions options;
    options.serviceUrl = url;
    // The client hands its work to the queue, so handlers run only when the caller runs the
    // queue's pending work. The queue is captured by reference and must outlive the client; both
    // benchmarks declare it first for that reason.
    return std::make_unique<velto::DesktopPush>(options, [&main](std::function<void()> w) { main.Post(std::move(w)); },
                                                nullptr);
}

void BM_PushSendToHandler(benchmark::State& state) {
    velto::Log::SetSink([](velto::LogLevel, std::string_view) {});
    PushBenchBackend backend;
    velto::CompletionQueue main;
    auto push = PushBenchClient(backend.url, main);
    int subscribed = 0, received = 0;
    velto::PushListener tokens = push->OnTokenReceived([&](const std::string&) {
        // Subscribing waits for the token, and the result adds 1 only on success. The loop below
        // keeps running the queue until that has happened, so no message is sent before the
        // subscription stands.
        push->SubscribeAsync("mivoAll").Then([&](const velto::PushResult& r) { subscribed += r.Ok(); });
    });
    velto::PushListener messages = push->OnMessageReceived([&](const velto::PushMessage&) { ++received; });
    while (!subscribed) main.RunPending();
    // Carries the same name the client subscribed with above.
    const velto::devserver::PushOutgoing message{"mivoAll", "Tip-off", "Game 5 starts now", {{"page", "live"}}};
    for (auto _ : state) {
        state.PauseTiming();
        // Untimed, because after a delivery the client needs a moment to poll again. A message
        // sent before that would measure the wait for the next poll as well.
        backend.WaitForHeldPoll();
        // Taken before the send, so the wait below ends on the first message handled after it.
        const int before = received;
        state.ResumeTiming();
        if (!velto::devserver::PushSender::Send(backend.url, message).Ok()) state.SkipWithError("send refused");
        while (received == before) main.RunPending();
    }
    velto::Log::SetSink(nullptr);
}
// Real time, since the message passes through threads of the server and the client that this
// thread's CPU time leaves out.
BENCHMARK(BM_PushSendToHandler)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PushClientGoesWhileItsPollIsHeld(benchmark::State& state) {
    velto::Log::SetSink([](velto::LogLevel, std::string_view) {});
    PushBenchBackend backend;
    for (auto _ : state) {
        // A new queue and client for each pass, while the backend is shared. Nothing is subscribed
        // here: a held poll is all this measurement needs.
        velto::CompletionQueue main;
        auto push = PushBenchClient(backend.url, main);
        velto::PushListener tokens = push->OnTokenReceived([](const std::string&) {});
        while (backend.server.Push()->HeldPolls() == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
        const auto start = Clock::now();
        // Destroying the client is the only step between the two clock readings; setting it up and
        // waiting for its poll are not counted.
        push.reset();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    velto::Log::SetSink(nullptr);
}
// The pass count is fixed because only the manual time counts towards the library's time target,
// and short teardowns would make it ask for many more passes, each with its untimed setup.
BENCHMARK(BM_PushClientGoesWhileItsPollIsHeld)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();

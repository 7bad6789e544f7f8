// Start-up of the demo backend (league generation, account store, bind) and the cost of its largest documents.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "devserver/DevServer.h"
#include "devserver/LeagueDocuments.h"
#include "devserver/SampleLeague.h"

namespace {

using velto::devserver::DevServer;
using velto::devserver::DevServerOptions;

// The server is built inside the loop, so the time covers construction, Start, Stop and
// destruction. A negative result from Start means failure. SkipWithError ends the run only after
// the current pass, so Stop is still called then.
void BM_StartAndStop(benchmark::State& state) {
    DevServerOptions options;
    options.scale = static_cast<int>(state.range(0));
    options.logSink = [](const std::string&) {};
    for (auto _ : state) {
        DevServer server;
        if (server.Start(options) < 0) state.SkipWithError("start failed");
        server.Stop();
    }
}
BENCHMARK(BM_StartAndStop)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_GenerateLeague(benchmark::State& state) {
    // Sizes are worked out once, outside the loop, so the timed part is building the league from
    // the same inputs and destroying it at the end of each pass.
    const auto sizes = velto::devserver::LeagueSizes::Scaled(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        velto::devserver::SampleLeague league(1, sizes);
        benchmark::DoNotOptimize(league.Players().data());
    }
}
BENCHMARK(BM_GenerateLeague)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_WritePlayersDocument(benchmark::State& state) {
    velto::devserver::SampleLeague league(1, velto::devserver::LeagueSizes::Scaled(static_cast<int>(state.range(0))));
    velto::devserver::LeagueDocuments docs(league, "http://127.0.0.1:8080/");
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = docs.Players(0);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    // The total is passes times the size of the last text, which holds because each pass asks for
    // the same document. With 3 passes of 2,000,000 bytes it is 6,000,000, which the library
    // divides by the time.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WritePlayersDocument)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);

// A served request of the cached players document over loopback, one client.
void BM_ServePlayersDocument(benchmark::State& state) {
    DevServerOptions options;
    options.scale = static_cast<int>(state.range(0));
    options.logSink = [](const std::string&) {};
    DevServer server;
    const int port = server.Start(options);
    httplib::Client client("127.0.0.1", port);
    size_t bytes = 0;
    for (auto _ : state) {
        auto res = client.Get("/scripts/post_players.php?id=");
        // An empty result means no response came back at all, so it is tested before the status is
        // read through it. The size is kept from a successful answer only.
        if (!res || res->status != 200) state.SkipWithError("request failed");
        else bytes = res->body.size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ServePlayersDocument)->Arg(30)->Unit(benchmark::kMillisecond);

// Requests answered with `range(0)` slow clients each holding a connection with a partial request line, from
// eight clients on new connections: compare the Arg(0) and Arg(64) rates.
void BM_AnswersUnderSlowClients(benchmark::State& state) {
    DevServerOptions options;
    options.logSink = [](const std::string&) {};
    DevServer server;
    const int port = server.Start(options);
    std::vector<int> slow;
    for (int i = 0; i < state.range(0); ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // These two bytes leave the request line unfinished, so the server has to keep waiting on
        // this connection. MSG_NOSIGNAL makes a send to a closed peer return an error instead of
        // raising SIGPIPE.
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) (void)::send(fd, "GE", 2, MSG_NOSIGNAL);
        // Kept even when the connect failed, so that the closing loop at the end releases this
        // descriptor too.
        slow.push_back(fd);
    }
    constexpr int kClients = 8, kEach = 25;
    for (auto _ : state) {
        std::vector<std::thread> clients;
        // Atomic because the eight client threads may add to it at once. It is read only after
        // they are joined.
        std::atomic<int> failed{0};
        for (int c = 0; c < kClients; ++c)
            clients.emplace_back([&] {
                for (int i = 0; i < kEach; ++i) {
                    // Built per request, not per thread, so that each request opens a new
                    // connection and has to be accepted beside the held ones.
                    httplib::Client client("127.0.0.1", port);
                    client.set_read_timeout(5, 0);
                    auto res = client.Get("/scripts/post_league.php");
                    if (!res || res->status != 200) ++failed;
                }
            });
        for (auto& t : clients) t.join();
        if (failed) state.SkipWithError("requests failed");
    }
    // One pass is 8 clients times 25 requests, 200 items, so 3 passes count as 600.
    state.SetItemsProcessed(state.iterations() * kClients * kEach);
    // Closed only after the timed loop, so the slow connections stay held during the whole
    // measurement.
    for (int fd : slow) ::close(fd);
}
// Wall-clock time is needed: the requests run on other threads while this one mostly waits in
// join, so its own CPU time would say little.
BENCHMARK(BM_AnswersUnderSlowClients)->Arg(0)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();

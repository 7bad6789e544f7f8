// A document asked for right after 130 pictures from the same host, every answer 800 ms late (as
// `velto-devserver --latency 800`): the time until the document's answer runs on the main thread. With the
// argument 1 the pictures' owner goes as the document is asked for (the list hidden by the opened profile).

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <httplib.h>

#include "engine/platform/CurlHttp.h"
#include "engine/platform/SdlImages.h"

namespace {

using namespace std::chrono_literals;

void BM_HttpDocumentBehindPictures(benchmark::State& state) {
    const bool ownerGoes = state.range(0) != 0;
    const auto images = std::make_shared<velto::SdlImages>();
    const std::string png = images->EncodePng(velto::Texture(64, 64));
    httplib::Server server;
    server.new_task_queue = [] { return new httplib::ThreadPool(64); };
    server.Get(R"(/photos/(\d+)\.png)", [&](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(800ms);
        res.set_content(png, "image/png");
    });
    server.Get("/profile", [&](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(800ms);
        res.set_content("{\"player\": 1}", "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(1ms);
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    double seconds = 0;
    for (auto _ : state) {
        velto::CurlHttp http(images);
        auto list = std::make_unique<velto::HttpCancellation>();
        int pictures = 0;
        for (int i = 0; i < 130; ++i)
            http.GetPicture(base + "/photos/" + std::to_string(i) + ".png", [&](velto::PictureResponse) { ++pictures; },
                            list->Token());
        std::this_thread::sleep_for(50ms);  // the list is on screen, its photos on their way
        const auto asked = std::chrono::steady_clock::now();
        if (ownerGoes) list.reset();
        bool answered = false;
        http.GetText(base + "/profile", [&](velto::HttpResponse r) {
            if (!r.Ok()) state.SkipWithError("the document failed");
            answered = true;
        });
        while (!answered) {
            http.RunCompleted();
            std::this_thread::sleep_for(1ms);
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
        state.SetIterationTime(seconds);
    }
    server.stop();
    serving.join();
    state.counters["document_s"] = seconds;
}
BENCHMARK(BM_HttpDocumentBehindPictures)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

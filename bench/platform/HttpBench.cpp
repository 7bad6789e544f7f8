// 200 picture downloads in flight from a loopback server while a frame loop runs the answers; reports the
// longest time the main thread spent in one frame on them.

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <thread>

#include <httplib.h>

#include "engine/platform/CurlHttp.h"
#include "engine/platform/SdlImages.h"

namespace {

void BM_Http200PicturesInFlight(benchmark::State& state) {
    const auto images = std::make_shared<velto::SdlImages>();
    // A 256 x 256 picture with noise, so it neither compresses to nothing nor decodes for free.
    velto::Texture picture(256, 256);
    // The fixed seed gives the same noise, and so the same PNG, on each run. The mask below keeps
    // each byte between 0 and 63.
    std::mt19937 random(3);
    for (auto& p : picture.pixels) p = static_cast<uint8_t>(random() & 0x3F);
    const std::string png = images->EncodePng(picture);

    httplib::Server server;
    // The number in the path only makes the addresses differ; each one is answered with the same
    // PNG bytes.
    server.Get(R"(/logos/(\d+)\.png)", [&](const httplib::Request&, httplib::Response& res) { res.set_content(png, "image/png"); });
    const int port = server.bind_to_any_port("127.0.0.1");
    // Listening blocks, so it gets its own thread. The port is already bound by then, and the loop
    // below holds the requests back until the server runs.
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    double longestFrameMs = 0;
    double totalFrames = 0;
    for (auto _ : state) {
        velto::CurlHttp http(images);
        int done = 0, failed = 0;
        for (int i = 0; i < 200; ++i) {
            http.GetPicture("http://127.0.0.1:" + std::to_string(port) + "/logos/" + std::to_string(i) + ".png",
                            [&](velto::PictureResponse r) {
                                // The answers run inside RunCompleted on this thread, so plain
                                // counters captured by reference are enough. Failures count as
                                // done too, or the frame loop would never reach 200.
                                ++done;
                                if (!r.Ok() || !r.texture) ++failed;
                                // Making the sprite belongs to the measured frame cost. The
                                // texture is checked before this line because the move gives it
                                // away.
                                benchmark::DoNotOptimize(velto::Sprite::FromTexture(std::move(r.texture)));
                            });
        }
        while (done < 200) {
            const auto start = std::chrono::steady_clock::now();
            // Only this call is timed as the frame's work; the 4 ms sleep that spaces the frames
            // stays outside it.
            http.RunCompleted();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            longestFrameMs = std::max(longestFrameMs, ms);
            ++totalFrames;
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        if (failed > 0) state.SkipWithError("a picture download failed");
    }
    // Stopping makes the listening call return; without it the join would wait forever.
    server.stop();
    serving.join();
    state.counters["longest_frame_ms"] = longestFrameMs;
    // An average per pass: 500 frames over 5 passes give 100. The longest frame, in contrast, is
    // the maximum over all the passes.
    state.counters["frames"] = totalFrames / static_cast<double>(state.iterations());
    state.counters["png_bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_Http200PicturesInFlight)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

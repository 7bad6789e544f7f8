#pragma once
// Work the frame loop should not wait for (encoding and writing a picture, ...), done in the order handed over
// on one thread of its own, started when first needed; `done` runs on the main thread after its `work`
// finished. A platform service (`Platform::RunInBackground`): it goes before the services installed ahead of
// it, and work already handed over is still done first (nothing is left half-written), so `work` may use
// `Platform::Files()` and `Platform::Images()`. It must not touch the object tree: it gets what it needs
// captured by value.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace velto {

class BackgroundWork {
public:
    // `post` hands a function to the main thread (thread-safe).
    explicit BackgroundWork(std::function<void(std::function<void()>)> post);
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    void Run(std::function<void()> work, std::function<void()> done = {});
    // Handed over and not yet finished on the worker (headless runs on the virtual clock wait for these, as they
    // wait for the network, so every run draws the same frames); a finished job's `done` is already queued.
    int Pending() const { return _pending.load(); }

private:
    struct Job {
        std::function<void()> work;
        std::function<void()> done;
    };
    void Loop();

    std::function<void(std::function<void()>)> _post;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::unique_ptr<Job>> _queue;
    bool _stopping = false;
    std::atomic<int> _pending{0};
    std::thread _thread;  // last: started after everything it reads
};

}  // namespace velto

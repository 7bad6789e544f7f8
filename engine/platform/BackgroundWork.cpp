#include "engine/platform/BackgroundWork.h"

#include "engine/core/Log.h"

namespace velto {

BackgroundWork::BackgroundWork(std::function<void(std::function<void()>)> post) : _post(std::move(post)) {}

BackgroundWork::~BackgroundWork() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
}

void BackgroundWork::Run(std::function<void()> work, std::function<void()> done) {
    if (!work) return;
    auto job = std::make_unique<Job>(Job{std::move(work), std::move(done)});
    ++_pending;
    {
        std::lock_guard lock(_mutex);
        _queue.push_back(std::move(job));
        if (!_thread.joinable()) _thread = std::thread([this] { Loop(); });
    }
    _wake.notify_one();
}

void BackgroundWork::Loop() {
    for (;;) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
            if (_queue.empty()) return;  // stopping, and everything handed over is done
            job = std::move(_queue.front());
            _queue.pop_front();
        }
        try {
            job->work();
        } catch (const std::exception& e) {
            Log::Error(std::string("BackgroundWork: a job failed: ") + e.what());
        }
        // The job (and what its functions hold) goes on the main thread, after `done`.
        std::shared_ptr<Job> finished(std::move(job));
        _post([finished] {
            if (finished->done) finished->done();
        });
        --_pending;  // after the post: whoever sees nothing pending finds the answer queued
    }
}

}  // namespace velto

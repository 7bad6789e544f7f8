/*
 * Parses pages on one worker thread and hands the results to whichever thread calls Deliver. Read
 * queues a job under the mutex, Run takes jobs in order and posts finished pages to _results, and
 * Deliver runs their callbacks. _inProgress covers a job from Read until its result is posted or
 * the job is skipped.
 */
#include "engine/platform/desktop/WebPageReader.h"

#include <chrono>

namespace velto {

WebPageReader::WebPageReader(double waitSeconds) : _waitSeconds(waitSeconds), _thread([this] { Run(); }) {}

// Jobs still queued are dropped without calling done; join waits out a parse that is already
// running.
WebPageReader::~WebPageReader() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _jobs.clear();
    }
    _wake.notify_all();
    _thread.join();
}

void WebPageReader::Read(std::string html, size_t maxChars, std::weak_ptr<const void> wanted, Done done) {
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back({std::move(html), maxChars, std::move(wanted), std::move(done)});
        ++_inProgress;
        ++_asked;
    }
    _wake.notify_one();
}

void WebPageReader::Run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_stopping) return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        if (!job.wanted.expired()) {
            auto page = std::make_shared<WebPageText>(WebPageText::Parse(job.html, job.maxChars));
            _results.Post([done = std::move(job.done), page] { done(std::move(*page)); });
        }
        {
            std::lock_guard lock(_mutex);
            // Counted down after Post, so a Deliver that sees zero finds the results already
            // queued.
            --_inProgress;
        }
        _finished.notify_all();
    }
}

void WebPageReader::Deliver() {
    if (_waitSeconds > 0) {
        std::unique_lock lock(_mutex);
        if (_inProgress > 0 && _asked != _gaveUpAt &&
            !_finished.wait_for(lock, std::chrono::duration<double>(_waitSeconds), [this] { return _inProgress == 0; }))
            _gaveUpAt = _asked;
    }
    // Runs with _mutex released, so a callback may call Read.
    _results.RunPending();
}

int WebPageReader::Reading() const {
    std::lock_guard lock(_mutex);
    return _inProgress;
}

}  // namespace velto

#pragma once
// Reads pages (WebPageText::Parse) on a thread of its own: an HTML parser needs time in proportion to how deeply
// a page nests its markup, and a hostile page can nest deeply, so no page is read on the main thread. Finished
// reads wait until `Deliver` runs them on the main thread, in the order they were asked.
//
// Headless runs are played frame by frame and must see a page in the same frame every run: there `Deliver`
// first waits (at most `waitSeconds` of real time) for reads still in progress, as the host waits for answers on
// the network. The window passes 0 and never waits.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/platform/CompletionQueue.h"
#include "engine/platform/desktop/WebPageText.h"

namespace velto {

class WebPageReader {
public:
    using Done = std::function<void(WebPageText)>;

    explicit WebPageReader(double waitSeconds = 0);
    ~WebPageReader();
    WebPageReader(const WebPageReader&) = delete;
    WebPageReader& operator=(const WebPageReader&) = delete;

    // Reads `html` unless `wanted` has expired by the time its turn comes; `done` runs in a later Deliver.
    void Read(std::string html, size_t maxChars, std::weak_ptr<const void> wanted, Done done);
    // Main thread: runs the finished reads.
    void Deliver();
    // Reads asked for and not finished yet.
    int Reading() const;

private:
    struct Job {
        std::string html;
        size_t maxChars;
        std::weak_ptr<const void> wanted;
        Done done;
    };

    void Run();

    double _waitSeconds;
    mutable std::mutex _mutex;
    std::condition_variable _wake, _finished;
    std::deque<Job> _jobs;
    int _inProgress = 0;  // queued or being read
    unsigned _asked = 0;     // reads asked for so far
    unsigned _gaveUpAt = 0;  // ... when a wait last ran out: no more waiting until another read is asked for
    bool _stopping = false;
    CompletionQueue _results;
    std::thread _thread;
};

}  // namespace velto

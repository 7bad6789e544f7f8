#pragma once
// Work finished on a background thread waits here until the main thread runs it, in the order it was posted.

#include <deque>
#include <functional>
#include <mutex>

namespace velto {

class CompletionQueue {
public:
    using Work = std::function<void()>;

    void Post(Work work) {
        std::lock_guard lock(_mutex);
        _work.push_back(std::move(work));
    }

    // Runs everything posted before the call; work posted while running waits for the next call.
    int RunPending() {
        std::deque<Work> batch;
        {
            std::lock_guard lock(_mutex);
            batch.swap(_work);
        }
        for (auto& work : batch) work();
        return static_cast<int>(batch.size());
    }

    bool Empty() const {
        std::lock_guard lock(_mutex);
        return _work.empty();
    }

private:
    mutable std::mutex _mutex;
    std::deque<Work> _work;
};

}  // namespace velto

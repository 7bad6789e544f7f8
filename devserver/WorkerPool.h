#pragma once
// The server's workers: one per connection being served, started as connections need them up to a cap, with
// small stacks. A client that trickles its request a byte at a time holds one worker; with the cap far above
// what slow clients can hold, the rest keep answering everyone else.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include <pthread.h>

#include <httplib.h>

namespace velto::devserver {

class WorkerPool final : public httplib::TaskQueue {
public:
    static constexpr size_t DEFAULT_WORKERS = 256;
    static constexpr size_t STACK_BYTES = 512 * 1024;

    explicit WorkerPool(size_t maxWorkers = DEFAULT_WORKERS, size_t stackBytes = STACK_BYTES);
    ~WorkerPool() override;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void enqueue(std::function<void()> job) override;
    void shutdown() override;

    size_t Workers() const;

private:
    static void* Run(void* pool);
    void Work();

    const size_t _maxWorkers;
    const size_t _stackBytes;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _jobs;
    std::vector<pthread_t> _threads;
    size_t _idle = 0;
    bool _stopping = false;
};

}  // namespace velto::devserver

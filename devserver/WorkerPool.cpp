/*
 * Runs queued jobs on pthreads that are started on demand up to a cap and then reused. One mutex
 * guards the queue, the thread list, the idle count and the stop flag; jobs themselves run outside
 * it. Shutdown drains the queue before the workers end.
 */
#include "devserver/WorkerPool.h"

namespace velto::devserver {

WorkerPool::WorkerPool(size_t maxWorkers, size_t stackBytes)
    : _maxWorkers(maxWorkers < 1 ? 1 : maxWorkers), _stackBytes(stackBytes) {}

WorkerPool::~WorkerPool() { shutdown(); }

size_t WorkerPool::Workers() const {
    std::lock_guard lock(_mutex);
    return _threads.size();
}

void WorkerPool::enqueue(std::function<void()> job) {
    std::unique_lock lock(_mutex);
    if (_stopping) return;
    _jobs.push_back(std::move(job));
    // Idle workers are compared with the queue length, not with zero, because a notified worker
    // counts as idle until it wakes: with one idle and two jobs queued, another thread is started.
    if (_idle < _jobs.size() && _threads.size() < _maxWorkers) {
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, _stackBytes);
        pthread_t thread;
        // A worker that cannot start leaves the job to the ones already running.
        if (pthread_create(&thread, &attributes, &WorkerPool::Run, this) == 0) _threads.push_back(thread);
        pthread_attr_destroy(&attributes);
    }
    lock.unlock();
    _wake.notify_one();
}

void WorkerPool::shutdown() {
    std::vector<pthread_t> threads;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        // Joining happens on a local list after the lock is released, since workers need the mutex
        // to finish. A second call, as from the destructor, finds no threads to join.
        threads.swap(_threads);
    }
    _wake.notify_all();
    for (pthread_t thread : threads) pthread_join(thread, nullptr);
}

void* WorkerPool::Run(void* pool) {
    static_cast<WorkerPool*>(pool)->Work();
    return nullptr;
}

void WorkerPool::Work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(_mutex);
            ++_idle;
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            --_idle;
            // Jobs queued before the stop still run: each owns an accepted connection that must be closed.
            if (_jobs.empty()) return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        job();
    }
}

}  // namespace velto::devserver

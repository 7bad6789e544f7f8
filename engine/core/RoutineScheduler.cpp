/*
 * Keeps coroutine tasks in reusable slots and resumes each one when its wait ends. A RoutineWait
 * call marks what the task waits for and files a ticket (slot index, generation, serial) in the
 * queue for that kind of wait. Step gathers the tickets that have come due into one list, sorts it
 * by start order and resumes the tasks. Stopping a task leaves its tickets in the queues: they no
 * longer match the slot, so Lookup turns them away later.
 */
#include "engine/core/RoutineScheduler.h"

#include <limits>

#include <algorithm>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/core/Log.h"

namespace velto {
namespace {


// The standard heap functions keep the largest element in front, so the comparison is reversed to
// bring the earliest time there. Equal times come out in no set order, which Step evens out by
// sorting on start order.
struct LaterFirst {
    template <class E>
    bool operator()(const E& a, const E& b) const {
        return a.until > b.until;
    }
};

}  // namespace

// ---- Waits ------------------------------------------------------------------------------------------------

void RoutineWaker::Wake() const {
    // The list is held weakly, so a waker may outlive the scheduler and then does nothing. The
    // routine is not resumed here but in a later Step.
    if (auto list = _list.lock()) list->entries.push_back(_entry);
}

void RoutineWait::Seconds(double seconds) {
    // A zero or negative wait still suspends until the next Step instead of running on at once.
    if (seconds <= 0) {
        NextFrame();
        return;
    }
    const auto id = _scheduler->BeginWait(*_task, detail::WaitKind::Time);
    // Counted from the clock of the current frame, not from the moment of the call: with _now at
    // 10, a wait of 0.5 ends at 10.5.
    _task->until = _scheduler->_now + seconds;
    RoutineScheduler::PushTimed(_scheduler->_timed, {_task->until, _task->order, id});
}

void RoutineWait::RealtimeSeconds(double seconds) {
    if (seconds <= 0) {
        NextFrame();
        return;
    }
    const auto id = _scheduler->BeginWait(*_task, detail::WaitKind::Realtime);
    _task->until = _scheduler->_unscaledNow + seconds;
    RoutineScheduler::PushTimed(_scheduler->_realtime, {_task->until, _task->order, id});
}

void RoutineWait::NextFrame() {
    // A routine that waits here while Step is resuming it lands in the list for the following
    // Step, so it cannot run twice in one.
    _scheduler->_nextFrame.push_back(_scheduler->BeginWait(*_task, detail::WaitKind::Frame));
}

void RoutineWait::Until(const std::function<bool()>* predicate) {
    const auto id = _scheduler->BeginWait(*_task, detail::WaitKind::Predicate);
    // Only the pointer is kept, so the function must stay alive until the wait ends.
    _task->predicate = predicate;
    _scheduler->_predicates.push_back(id);
}

RoutineWaker RoutineWait::Waker() {
    RoutineWaker waker;
    waker._list = _scheduler->_wakes;
    // The entry carries the serial of this one wait, so a late Wake cannot end a later wait of the
    // same routine.
    waker._entry = _scheduler->BeginWait(*_task, detail::WaitKind::External);
    return waker;
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown error";
    try {
        // Rethrows the exception being handled, the only way to get at its type and message here.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    const std::string name = task && !task->name.empty() ? task->name : std::string("(unnamed)");
    Log::Error("Routine " + name + " ended by an exception: " + what);
    // Makes Resume release the task once control returns to it.
    if (task) task->abandoned = true;
}

// ---- Scheduler --------------------------------------------------------------------------------------------

RoutineScheduler::RoutineScheduler() : _wakes(std::make_shared<detail::WakeList>()) {}

RoutineScheduler::~RoutineScheduler() {
    for (auto& slot : _slots)
        if (slot->active && slot->root) {
            // The slot is emptied and marked inactive before the frame goes, so a Stop called by
            // the frame's locals finds nothing to destroy again.
            auto root = std::exchange(slot->root, {});
            slot->active = false;
            root.destroy();
        }
}

// Reuses the slot freed last, or adds one. Slots sit behind unique_ptr, so the task pointers held
// by owners and promises survive growth of the vector. Generation and serial are deliberately left
// as they are, since resetting them could make old tickets match again.
detail::RoutineTask& RoutineScheduler::Allocate() {
    detail::RoutineTask* task;
    if (!_free.empty()) {
        task = _slots[_free.back()].get();
        _free.pop_back();
    } else {
        _slots.push_back(std::make_unique<detail::RoutineTask>());
        task = _slots.back().get();
        task->index = static_cast<uint32_t>(_slots.size() - 1);
    }
    task->active = true;
    task->running = task->abandoned = task->done = false;
    task->wait = detail::WaitKind::None;
    task->predicate = nullptr;
    // Start order comes from a running count, not from the slot, so a routine in a reused slot 0
    // still runs after older ones.
    task->order = _nextOrder++;
    ++_activeCount;
    return *task;
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine, std::string name) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    detail::RoutineTask& task = Allocate();
    task.owner = &owner;
    task.name = std::move(name);
    task.root = handle;
    task.leaf = handle;
    handle.promise().task = &task;
    handle.promise().scheduler = this;
    owner._routines.push_back(&task);
    // Taken before the first run: a routine that ends right away is released in Resume, which
    // raises the generation. The caller then gets a handle that no longer matches.
    const RoutineHandle result{task.index, task.generation};
    Resume(task);
    return result;
}

// A slot matches only while it is active and has the same generation; slot 3 released at
// generation 1 rejects old tickets because it is now at 2. The serial ties a ticket to one wait,
// whereas handles stand for the whole routine and skip that check.
detail::RoutineTask* RoutineScheduler::Lookup(const detail::WakeEntry& id, bool checkSerial) const {
    if (id.index >= _slots.size()) return nullptr;
    detail::RoutineTask* task = _slots[id.index].get();
    if (!task->active || task->generation != id.generation) return nullptr;
    if (checkSerial && task->serial != id.serial) return nullptr;
    return task;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (auto* task = Lookup({handle.index, handle.generation, 0}, false)) Abandon(*task);
}

void RoutineScheduler::StopAll(Component& owner) {
    // A copy, because Release erases from the owner's list. Destroying one frame may also end
    // other tasks or reuse their slots, hence the test of activity and owner for each.
    const auto tasks = owner._routines;
    for (detail::RoutineTask* task : tasks)
        if (task->active && task->owner == &owner) Abandon(*task);
}

void RoutineScheduler::StopNamed(Component& owner, std::string_view name) {
    const auto tasks = owner._routines;
    for (detail::RoutineTask* task : tasks)
        if (task->active && task->owner == &owner && task->name == name) Abandon(*task);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    const auto* task = Lookup({handle.index, handle.generation, 0}, false);
    // A routine stopped from within its own run counts as ended, though its frame lives until it
    // suspends.
    return task && !task->abandoned;
}

void RoutineScheduler::Abandon(detail::RoutineTask& task) {
    if (!task.active) return;
    if (task.running) {
        task.abandoned = true;  // its frame is on the stack: destroyed when it next suspends
        return;
    }
    Release(task);
}

void RoutineScheduler::Release(detail::RoutineTask& task) {
    auto root = std::exchange(task.root, {});
    task.leaf = {};
    if (task.owner) {
        auto& list = task.owner->_routines;
        list.erase(std::remove(list.begin(), list.end(), &task), list.end());
    }
    task.owner = nullptr;
    task.name.clear();
    task.predicate = nullptr;
    task.wait = detail::WaitKind::None;
    task.active = false;
    // Makes all handles and tickets of the ended routine stale. A count that wraps to 0 moves on
    // to 1.
    if (++task.generation == 0) task.generation = 1;
    --_activeCount;
    _free.push_back(task.index);
    // Last: the frame's locals may run code that starts or stops routines.
    if (root) root.destroy();
}

void RoutineScheduler::Resume(detail::RoutineTask& task) {
    // Cleared before the resume, since the routine may set its next wait while it runs.
    task.wait = detail::WaitKind::None;
    task.predicate = nullptr;
    task.running = true;
    task.leaf.resume();
    task.running = false;
    if (task.done || task.abandoned) Release(task);
}

detail::WakeEntry RoutineScheduler::BeginWait(detail::RoutineTask& task, detail::WaitKind kind) {
    task.wait = kind;
    // Every new wait gets a new serial, which voids the tickets of earlier waits.
    ++task.serial;
    return {task.index, task.generation, task.serial};
}

void RoutineScheduler::PushTimed(std::vector<TimedEntry>& heap, TimedEntry entry) {
    heap.push_back(entry);
    std::push_heap(heap.begin(), heap.end(), LaterFirst{});
}

void RoutineScheduler::Collect(const detail::WakeEntry& id, detail::WaitKind kind) {
    if (auto* task = Lookup(id, true); task && task->wait == kind) _due.push_back({task->order, id});
}

void RoutineScheduler::CollectTimed(std::vector<TimedEntry>& heap, double now) {
    // The heap is told apart by its address, so only the two member heaps may be passed.
    const auto kind = &heap == &_timed ? detail::WaitKind::Time : detail::WaitKind::Realtime;
    // With the slack of 1e-6, a wait ending at 1.0 is already due at 0.9999995.
    while (!heap.empty() && heap.front().until <= now + TIME_SLACK) {
        std::pop_heap(heap.begin(), heap.end(), LaterFirst{});
        const TimedEntry entry = heap.back();
        heap.pop_back();
        Collect(entry.id, kind);
    }
}

double RoutineScheduler::SecondsUntilDue(float timeScale) const {
    // Tickets of stopped routines count too until they are collected, so the result may be sooner
    // than any real resume.
    if (!_nextFrame.empty() || !_thisFrame.empty() || !_predicates.empty() || !_wakes->entries.empty()) return 0;
    double soonest = std::numeric_limits<double>::infinity();
    // Scaled time left is turned into real time: 3 seconds at scale 2 take 1.5. At scale 0 these
    // waits cannot come due and are left out.
    if (!_timed.empty() && timeScale > 0) soonest = std::max(0.0, (_timed.front().until - _now) / timeScale);
    if (!_realtime.empty()) soonest = std::min(soonest, std::max(0.0, _realtime.front().until - _unscaledNow));
    return soonest;
}

void RoutineScheduler::Step(double now, double unscaledNow) {
    SetTime(now, unscaledNow);
    _due.clear();

    _thisFrame.swap(_nextFrame);
    for (const auto& id : _thisFrame) Collect(id, detail::WaitKind::Frame);
    _thisFrame.clear();

    CollectTimed(_timed, now);
    CollectTimed(_realtime, unscaledNow);

    // Swapped out first, so a Wake called by a predicate or a resumed routine waits for the next
    // Step.
    _wakeBuffer.swap(_wakes->entries);
    for (const auto& id : _wakeBuffer) Collect(id, detail::WaitKind::External);
    _wakeBuffer.clear();

    if (!_predicates.empty()) {
        // Predicates that are still false go back into the emptied list, as do new ones added
        // while these run. Stale tickets drop out by not being put back.
        _predicateBuffer.swap(_predicates);
        for (const auto& id : _predicateBuffer) {
            auto* task = Lookup(id, true);
            if (!task || task->wait != detail::WaitKind::Predicate || !task->predicate) continue;
            if ((*task->predicate)())
                _due.push_back({task->order, id});
            else
                _predicates.push_back(id);
        }
        _predicateBuffer.clear();
    }

    if (_due.empty()) return;
    std::sort(_due.begin(), _due.end(), [](const DueEntry& a, const DueEntry& b) { return a.order < b.order; });
    // Entries stay valid only while the task waits on the same wait; anything else changed meanwhile.
    for (size_t i = 0; i < _due.size(); ++i) {
        const DueEntry entry = _due[i];
        auto* task = Lookup(entry.id, true);
        // A waker fired twice yields two entries; after the first resume the serial, generation or
        // wait has changed, so the second is skipped.
        if (!task || task->wait == detail::WaitKind::None || task->abandoned || task->running) continue;
        Resume(*task);
    }
    _due.clear();
}

}  // namespace velto

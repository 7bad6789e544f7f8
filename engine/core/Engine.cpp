/*
 * Owns the clock, the scenes and the component lists, and runs one frame in Step: posted work and
 * scene loads, delayed destroys, timers, routines, Start, fixed steps, Update, tweens and fades,
 * LateUpdate, then the systems' layout and render. Reconcile turns the active and enabled state
 * into Awake, OnEnable and OnDisable, and adds components to the lists those passes walk.
 * Callbacks may enable, disable or destroy components during a walk, so a leaving component only
 * nulls its slot and the lists are compacted afterwards. Destroyed objects are held by Bury until
 * FreeDestroyed.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <limits>
#include <new>
#include <string>

#include "engine/core/ColorFade.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/TweenRunner.h"

namespace velto {
namespace {

// Live engines, newest last; the newest is current.
std::vector<Engine*>& LiveEngines() {
    static std::vector<Engine*> engines;
    return engines;
}
Engine* g_current = nullptr;

// Shorter steps would let one frame run millions of them.
constexpr double kMinFixedDeltaTime = 1e-4;

}  // namespace

Engine::Engine() : _tweens(std::make_unique<TweenRunner>()) {
    LiveEngines().push_back(this);
    g_current = this;
}

Engine::~Engine() {
    _shuttingDown = true;
    g_current = this;  // the objects being destroyed belong to this engine
    // Events still fire (OnDisable, OnDestroy) so services can clear their instances.
    for (int pass = 0; pass < 4; ++pass) {
        // Repeated because OnDisable or OnDestroy may create new roots; after four passes it goes
        // on regardless.
        _scenes.DestroyAll();
        if (_scenes.ActiveScene().RootCount() == 0 && _scenes.KeptScene().RootCount() == 0) break;
    }
    FreeDestroyed();
    // A fade can outlive the engine; with its pointer cleared, its destructor's Stop returns at
    // once.
    for (ColorFade* fade : _fades)
        if (fade) fade->_engine = nullptr;
    _fades.clear();
    _systems.clear();
    auto& live = LiveEngines();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    g_current = live.empty() ? nullptr : live.back();
}

Engine* Engine::Current() { return g_current; }

void Engine::MarkChangedIfRunning() {
    if (g_current) g_current->_changed = true;
}

// Callable from other threads; the work runs on the thread that calls Step, near the start of a
// later frame.
void Engine::Post(std::function<void()> work) {
    std::lock_guard lock(_postMutex);
    _posted.push_back(std::move(work));
}

void Engine::StepRealtime() {
    const auto now = std::chrono::steady_clock::now();
    double seconds = 0;
    // The first call has no earlier time to measure from and steps by 0.
    if (_hasRealtime) seconds = std::chrono::duration<double>(now - _lastRealtime).count();
    _lastRealtime = now;
    _hasRealtime = true;
    // After a 10 s pause the clock moves on by a third of a second only.
    Step(std::min(seconds, 1.0 / 3.0));
}

void Engine::Step(double seconds) {
    if (!(seconds > 0)) seconds = 0;
    _clock.unscaledDeltaTime = static_cast<float>(seconds);
    _clock.deltaTime = static_cast<float>(seconds * _clock.timeScale);
    _clock.now += seconds * _clock.timeScale;
    _clock.unscaledNow += seconds;
    ++_clock.frameCount;
    _routines.SetTime(_clock.now, _clock.unscaledNow);
    // Cleared before any callback runs, so requests made during this frame count for the next
    // wait.
    _frameRequest = std::numeric_limits<double>::infinity();

    {
        std::lock_guard lock(_postMutex);
        // Work runs outside the lock, so it may call Post itself; what it posts waits for the next
        // frame.
        _draining.swap(_posted);
    }
    for (auto& work : _draining) {
        // Answers arrive here: one that cannot get its memory fails alone instead of ending the app.
        try {
            work();
        } catch (const std::bad_alloc&) {
            Log::Error("Engine: out of memory while applying an answer; it is dropped");
        }
    }
    _draining.clear();
    _scenes.RunPendingLoads();
    for (auto& system : _systems) system->OnFrameStart();

    RunDelayedDestroys();
    _timers.Step(_clock.now);

    _routines.Step(_clock.now, _clock.unscaledNow);

    // Comes before the fixed steps and Update, which both skip components not yet started.
    RunStarts();
    RunFixedSteps(seconds * _clock.timeScale);
    RunUpdates(false);

    if (_tweens->Count()) _tweens->Step(_clock.deltaTime, _clock.frameCount);
    RunFades(_clock.unscaledDeltaTime);

    RunUpdates(true);

    for (auto& system : _systems) system->OnLayout();
    for (auto& system : _systems) system->OnRender();
    for (auto& system : _systems) system->OnFrameEnd();
    // Last, so raw pointers to objects buried during the frame stay valid through its callbacks.
    FreeDestroyed();
}

void Engine::SetFixedDeltaTime(double seconds) {
    if (!(seconds >= kMinFixedDeltaTime)) {
        Log::Warning("Engine: a fixed step of " + std::to_string(seconds) + " s was refused; it stays " +
                     std::to_string(_fixedDeltaTime) + " s");
        return;
    }
    _fixedDeltaTime = seconds;
    _clock.fixedDeltaTime = static_cast<float>(seconds);
}

void Engine::SetMaxFixedTimePerFrame(double seconds) {
    if (!(seconds > 0)) {
        Log::Warning("Engine: a fixed-step budget of " + std::to_string(seconds) + " s a frame was refused");
        return;
    }
    _maxFixedTimePerFrame = seconds;
}

void Engine::RunFixedSteps(double scaledSeconds) {
    // Time beyond the budget is dropped, not caught up later. With a 0.02 s step and an empty
    // accumulator, a 0.05 s frame within the budget runs two steps and leaves 0.01 s.
    _fixedAccumulator += std::min(scaledSeconds, _maxFixedTimePerFrame);
    int steps = 0;
    // The slack lets fifty 1/50 s frames make exactly fifty steps despite rounding.
    while (_fixedAccumulator + TIME_SLACK >= _fixedDeltaTime) {
        _fixedAccumulator -= _fixedDeltaTime;
        ++steps;
    }
    // The slack can take a step slightly early and leave a tiny negative rest.
    if (_fixedAccumulator < 0) _fixedAccumulator = 0;
    if (steps == 0) return;
    _fixedStepCount += static_cast<uint64_t>(steps);

    const float frameDelta = _clock.deltaTime;
    // FixedUpdate reads the fixed step as the delta time; the frame's own value returns after the
    // loop.
    _clock.deltaTime = static_cast<float>(_fixedDeltaTime);
    for (int step = 0; step < steps; ++step) {
        if (!_fixed.empty()) {
            _fixedUpdating = true;
            // Components added during the walk wait for the next step; indexes stay valid even if
            // the vector grows.
            const size_t n = _fixed.size();
            for (size_t i = 0; i < n; ++i) {
                Component* c = _fixed[i];
                if (c && c->_started) c->FixedUpdate();
            }
            _fixedUpdating = false;
            CompactFixed();
        }
        for (auto& system : _systems) system->OnFixedUpdate(static_cast<float>(_fixedDeltaTime));
    }
    _clock.deltaTime = frameDelta;
}

void Engine::SetApplicationFocus(bool focused) {
    const size_t n = _running.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = _running[i]) c->OnApplicationFocus(focused);
    CompactRunning();
}

size_t Engine::RunningComponentCount() const {
    return static_cast<size_t>(std::count_if(_running.begin(), _running.end(), [](Component* c) { return c; }));
}

size_t Engine::FixedComponentCount() const {
    return static_cast<size_t>(std::count_if(_fixed.begin(), _fixed.end(), [](Component* c) { return c; }));
}

// ---- Component lifecycle ----------------------------------------------------------------------------------

void Engine::Reconcile(Component& c) {
    Node* node = c._node;
    if (!node) return;
    // Asked again after Awake, which may deactivate or destroy the object.
    auto isActive = [&] { return !c.IsDestroyed() && node->IsLive() && node->ActiveInHierarchy(); };
    if (!c._awoken && isActive()) {
        c._awoken = true;
        c.Awake();
    }
    const bool want = isActive() && c._enabled;
    if (want && !c._running) {
        // The flag and lists are updated before OnEnable, so a component that disables itself
        // there takes the other branch and gets OnDisable.
        c._running = true;
        AddRunning(c);
        if (!c._started) QueueStart(c);
        c.OnEnable();
    } else if (!want && c._running) {
        c._running = false;
        RemoveRunning(c);
        if (!c._routines.empty()) _routines.StopAll(c);
        c.OnDisable();
    } else if (!want && !c._routines.empty()) {
        _routines.StopAll(c);  // started in Awake, then deactivated before OnEnable
    }
}

void Engine::AddRunning(Component& c) {
    c._runSlot = _running.size();
    _running.push_back(&c);
    if (c.ReceivesFixedUpdate()) {
        c._fixedSlot = _fixed.size();
        _fixed.push_back(&c);
    }
}

void Engine::RemoveRunning(Component& c) {
    if (c._fixedSlot != Component::kNoSlot) {
        // Only nulled: erasing would shift the entries under a running walk. The check keeps a
        // stale slot from clearing another component's entry.
        if (c._fixedSlot < _fixed.size() && _fixed[c._fixedSlot] == &c) _fixed[c._fixedSlot] = nullptr;
        c._fixedSlot = Component::kNoSlot;
        _fixedDirty = true;
    }
    if (c._runSlot == Component::kNoSlot) return;
    if (c._runSlot < _running.size() && _running[c._runSlot] == &c) _running[c._runSlot] = nullptr;
    c._runSlot = Component::kNoSlot;
    _runningDirty = true;
}

void Engine::QueueStart(Component& c) {
    // Disabling and enabling again before Start leaves the single entry in place.
    if (c._startQueued) return;
    c._startQueued = true;
    c._startSlot = _startQueue.size();
    _startQueue.push_back(&c);
}

void Engine::Forget(Component& c) {
    if (c._startQueued) {
        if (c._startSlot < _startQueue.size() && _startQueue[c._startSlot] == &c) _startQueue[c._startSlot] = nullptr;
        c._startQueued = false;
        c._startSlot = Component::kNoSlot;
    }
    RemoveRunning(c);
    if (!c._routines.empty()) _routines.StopAll(c);
    if (c._timerCount) _timers.Cancel(c);
}

void Engine::Bury(std::unique_ptr<Node> node) { _deadNodes.push_back(std::move(node)); }

void Engine::Bury(std::unique_ptr<Component> component) { _deadComponents.push_back(std::move(component)); }

void Engine::NotifyRectChanged(Node& node) {
    for (auto& system : _systems) system->OnRectChanged(node);
}

void Engine::NotifyHierarchyChanged(Node& node) {
    for (auto& system : _systems) system->OnHierarchyChanged(node);
}

void Engine::RunStarts() {
    // The size is read each time, so components enabled by a Start get theirs in the same frame.
    for (size_t i = 0; i < _startQueue.size(); ++i) {
        Component* c = _startQueue[i];
        if (!c) continue;
        _startQueue[i] = nullptr;
        c->_startQueued = false;
        c->_startSlot = Component::kNoSlot;
        // One disabled while queued is passed over with _started still false, and Reconcile queues
        // it again when it is next enabled.
        if (c->_running && !c->_started) {
            c->_started = true;
            c->Start();
        }
    }
    _startQueue.clear();
}

void Engine::RunUpdates(bool late) {
    _updating = true;
    const size_t n = _running.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = _running[i];
        if (!c || !c->_started) continue;
        if (late)
            c->LateUpdate();
        else
            c->Update();
    }
    _updating = false;
    CompactRunning();
    CompactFixed();
}

// Drops the null slots of a list of components, telling each its new place.
void Engine::Compact(std::vector<Component*>& list, size_t Component::*slot) {
    // [A, null, B] becomes [A, B] and B's slot goes from 2 to 1.
    size_t w = 0;
    for (Component* c : list) {
        if (!c) continue;
        c->*slot = w;
        list[w++] = c;
    }
    list.resize(w);
}

void Engine::CompactRunning() {
    // A walk in progress depends on its indexes; the dirty flag stays set and the walk compacts at
    // its end.
    if (!_runningDirty || _updating) return;
    Compact(_running, &Component::_runSlot);
    _runningDirty = false;
}

void Engine::CompactFixed() {
    if (!_fixedDirty || _fixedUpdating) return;
    Compact(_fixed, &Component::_fixedSlot);
    _fixedDirty = false;
}

void Engine::RunDelayedDestroys() {
    if (_delayedDestroys.empty()) return;
    // Entries are reached by index, as Destroy may add more; those wait for the next frame.
    const size_t n = _delayedDestroys.size();
    for (size_t i = 0; i < n; ++i) {
        if (!_delayedDestroys[i].node || _delayedDestroys[i].due > _clock.now + 1e-6) continue;
        Node* node = _delayedDestroys[i].node.get();
        _delayedDestroys[i].node.Reset();
        Destroy(node);
    }
    std::erase_if(_delayedDestroys, [](const DelayedDestroy& d) { return !d.node; });
}

bool Engine::Animating() const { return _tweens->Count() > 0 || _fadeCount > 0; }

// Gives 0 when a frame is needed now and infinity when nothing is due.
double Engine::SecondsUntilNextFrame() {
    if (_changed || Animating()) return 0;
    for (Component* c : _startQueue)
        if (c) return 0;
    {
        std::lock_guard lock(_postMutex);
        if (!_posted.empty()) return 0;
    }
    const float scale = _clock.timeScale;
    double soonest = _routines.SecondsUntilDue(scale);
    const auto untilScaled = [&](double due) {
        // At scale 0.5 a time 2 scaled seconds ahead is 4 real seconds away; at scale 0 it cannot
        // arrive.
        return scale > 0 ? std::max(0.0, (due - _clock.now) / scale) : std::numeric_limits<double>::infinity();
    };
    soonest = std::min(soonest, untilScaled(_timers.NextDue()));
    for (const DelayedDestroy& d : _delayedDestroys)
        if (d.node) soonest = std::min(soonest, untilScaled(d.due));
    for (const auto& system : _systems) soonest = std::min(soonest, system->SecondsUntilNeeded());
    return std::min(soonest, std::max(0.0, _frameRequest - _clock.unscaledNow));
}

void Engine::RequestFrameAt(double unscaledNow) { _frameRequest = std::min(_frameRequest, unscaledNow); }

void Engine::RequestFrameAtIfRunning(double unscaledNow) {
    if (Engine* e = Current()) e->RequestFrameAt(unscaledNow);
}

void Engine::RunFades(float unscaledDelta) {
    if (_fadeCount == 0) return;
    const size_t n = _fades.size();
    for (size_t i = 0; i < n; ++i) {
        ColorFade* fade = _fades[i];
        // A fade started this frame waits, so it is not charged for time before its start.
        if (!fade || fade->_startFrame == _clock.frameCount) continue;
        // The setter may stop or restart the fade. A restart puts it in a new slot and nulls this
        // one, so the second test keeps this loop from stopping the new run.
        if (!fade->Advance(unscaledDelta) && _fades[i] == fade) fade->Stop();
    }
    _changed = true;
    if (_fades.size() > _fadeCount) std::erase(_fades, nullptr);  // keeps the capacity: no allocation
}

void Engine::FreeDestroyed() {
    // Destructors may bury more objects, so this repeats until both lists stay empty; moving them
    // to locals keeps those additions out of the vectors being cleared.
    while (!_deadNodes.empty() || !_deadComponents.empty()) {
        auto nodes = std::move(_deadNodes);
        auto components = std::move(_deadComponents);
        _deadNodes.clear();
        _deadComponents.clear();
        // Components go first, while the nodes buried with them still exist.
        components.clear();
        nodes.clear();
    }
}

}  // namespace velto

#pragma once
// Owns the scenes and runs the frame. One engine is current at a time (the newest one still alive);
// engines can be created and destroyed one after another (tests do). Destroying an engine destroys every
// object with its OnDisable / OnDestroy events, so services can clear their static instances there.
//
// Frame: main-thread queue, pending scene loads, OnFrameStart (input) -> delayed destroys and timers ->
// routines -> Start of new components -> fixed steps -> Update -> tweens and colour fades -> LateUpdate ->
// OnLayout -> OnRender -> OnFrameEnd -> destroyed objects freed.
//
// Fixed steps: scaled time collects in an accumulator and is spent in steps of FixedDeltaTime (1/50 s unless
// set), 0..n per frame; each step runs FixedUpdate of the components that have one, then every system's
// OnFixedUpdate (physics). A frame counts at most MaxFixedTimePerFrame of time, so one long frame cannot make
// the next ones slower and slower.

#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/TimerQueue.h"

namespace velto {

class Node;
class Component;
class ColorFade;
class TweenRunner;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    // One frame with the virtual clock: `seconds` of unscaled time.
    void Step(double seconds);
    // One frame with the real clock (time since the previous call, at most 1/3 s).
    void StepRealtime();

    // Thread-safe: runs `work` on the main thread at the start of the next frame.
    void Post(std::function<void()> work);

    SceneManager& Scenes() { return _scenes; }
    Scene& ActiveScene() { return _scenes.ActiveScene(); }
    Clock& GetClock() { return _clock; }
    RoutineScheduler& Routines() { return _routines; }
    TimerQueue& Timers() { return _timers; }

    // The fixed step in scaled seconds (refused, with a log line, below 0.1 ms).
    void SetFixedDeltaTime(double seconds);
    double FixedDeltaTime() const { return _fixedDeltaTime; }
    // At most this much of a frame's scaled time is spent in fixed steps (default 1/3 s); the rest is dropped.
    // Refused (logged) unless above 0.
    void SetMaxFixedTimePerFrame(double seconds);
    double MaxFixedTimePerFrame() const { return _maxFixedTimePerFrame; }
    // Fixed steps run since the engine started.
    uint64_t FixedStepCount() const { return _fixedStepCount; }

    // Systems of other layers, stepped in the order added. The engine owns them.
    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        static_assert(std::is_base_of_v<EngineSystem, T>);
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        _systems.push_back(std::move(system));
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        for (const auto& s : _systems)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // "Something changed": set by tree, rectangle, field and tween changes; the renderer reads and clears it.
    bool Changed() const { return _changed; }
    // A tween or a colour fade is running: the screen is still moving even in a frame that drew nothing new.
    bool Animating() const;
    // Real seconds until the next frame has something to do, read after a frame: 0 when it has work now (a
    // change not drawn yet, a tween or fade, a component to start, a routine waiting for a frame, work posted
    // from another thread); else the earliest timer, routine wait or delayed destroy, or what a system asks
    // for; infinity when nothing is due (only input or a posted answer can then change anything).
    double SecondsUntilNextFrame();
    // A component that watches the clock in Update (a toast's time on screen, a caret's blink) asks here for the
    // frame at which it has something to do, on the unscaled clock; asked again each frame while it waits.
    void RequestFrameAt(double unscaledNow);
    static void RequestFrameAtIfRunning(double unscaledNow);
    void ClearChanged() { _changed = false; }
    void MarkChanged() { _changed = true; }
    // For code that may run without an engine.
    static void MarkChangedIfRunning();

    // Raises OnApplicationFocus on every active and enabled component.
    void SetApplicationFocus(bool focused);
    void Quit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

    // Number of components receiving Update (for diagnostics and benchmarks).
    size_t RunningComponentCount() const;
    // Number of components receiving FixedUpdate.
    size_t FixedComponentCount() const;

private:
    friend class Node;
    friend class Component;
    friend class ColorFade;
    friend class Tween;
    friend class Scene;
    friend class SceneManager;
    friend void Destroy(Node* node);
    friend void Destroy(Node* node, float delay);
    friend void Destroy(Component* component);

    static void DestroyNode(Node* node);
    static void DestroyComponent(Component* component);

    // Component lifecycle bookkeeping.
    void Reconcile(Component& component);
    void AddRunning(Component& component);
    void RemoveRunning(Component& component);
    void QueueStart(Component& component);
    void Forget(Component& component);  // destroyed: drop every reference the engine holds
    void Bury(std::unique_ptr<Node> node);
    void Bury(std::unique_ptr<Component> component);
    void NotifyRectChanged(Node& node);
    void NotifyHierarchyChanged(Node& node);

    void RunStarts();
    void RunFixedSteps(double scaledSeconds);
    void RunUpdates(bool late);
    static void Compact(std::vector<Component*>& list, size_t Component::*slot);
    void CompactRunning();
    void CompactFixed();
    void RunDelayedDestroys();
    void RunFades(float unscaledDelta);
    void FreeDestroyed();

    struct DelayedDestroy {
        Ref<Node> node;
        double due;
    };

    Clock _clock;
    std::chrono::steady_clock::time_point _lastRealtime{};
    bool _hasRealtime = false;
    bool _changed = true;
    bool _quitRequested = false;

    double _frameRequest = std::numeric_limits<double>::infinity();  // RequestFrameAt since the frame began
    std::mutex _postMutex;
    std::vector<std::function<void()>> _posted;
    std::vector<std::function<void()>> _draining;

    std::vector<std::unique_ptr<EngineSystem>> _systems;
    RoutineScheduler _routines;
    TimerQueue _timers;
    std::unique_ptr<TweenRunner> _tweens;
    std::vector<ColorFade*> _fades;
    size_t _fadeCount = 0;

    std::vector<Component*> _running;  // receive Update / LateUpdate; null slots are compacted
    bool _runningDirty = false;
    bool _updating = false;
    std::vector<Component*> _fixed;  // the running ones that override FixedUpdate; null slots are compacted
    bool _fixedDirty = false;
    bool _fixedUpdating = false;
    double _fixedDeltaTime = 1.0 / 50;
    double _maxFixedTimePerFrame = 1.0 / 3;
    double _fixedAccumulator = 0;
    uint64_t _fixedStepCount = 0;
    std::vector<Component*> _startQueue;
    std::vector<DelayedDestroy> _delayedDestroys;
    std::vector<std::unique_ptr<Node>> _deadNodes;
    std::vector<std::unique_ptr<Component>> _deadComponents;
    bool _shuttingDown = false;

    SceneManager _scenes;  // last: destroyed first, while the rest is still in place
};

}  // namespace velto

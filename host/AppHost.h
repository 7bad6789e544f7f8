#pragma once
// One run of the app as the window and the flow runner share it: the embedded demo backend (unless a backend
// was named), the whole-system settings with the command line's overrides, the platform services, the engine
// with the interface system and the renderer, and the scene. Relaunch tears all but the backend and the
// renderer down and builds them again, optionally from an empty data folder.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/render/Renderer.h"
#include "host/CommandLine.h"
#include "host/Flow.h"
#include "host/HostInput.h"

struct SDL_Window;

namespace velto {

class UiSystem;
class TrackedHttp;
class DesktopPush;
namespace devserver {
class DevServer;
}

class AppHost {
public:
    // Seconds of real time a headless frame waits for answers already on the network.
    static constexpr double NETWORK_WAIT_SECONDS = 10;
    static constexpr const char* DATA_MARKER = ".velto-data";
    // The setting with the base address of the demo sign-in providers (Facebook, Apple).
    static constexpr const char* SOCIAL_DEMO_URL = "SocialDemoUrl";
    // The setting with the push service's address, and the topic a flow's `push: {via: backend}` goes to.
    static constexpr const char* PUSH_SERVICE_URL = "PushServiceUrl";
    static constexpr const char* FLOW_PUSH_TOPIC = "mivoAll";

    explicit AppHost(HostOptions options);
    ~AppHost();
    AppHost(const AppHost&) = delete;
    AppHost& operator=(const AppHost&) = delete;

    // Headless when `window` is null. False (with a log line) when the run cannot start.
    bool Start(SDL_Window* window = nullptr);
    // launchApp: the app stops and starts again; with `clearState` its preferences and files are gone first.
    bool Relaunch(bool clearState);
    // stopApp: the app's objects go (what it saved stays) until Relaunch; frames do nothing meanwhile.
    void Stop();
    bool Running() const { return _engine != nullptr; }

    // The window (or the headless screen) takes a new size at once: the renderer, the interface's screen, the
    // device's screen size and the input's coordinates follow, and every canvas is laid out again.
    void Resize(int width, int height);
    // Turns to landscape (the portrait size turned on its side) where the current page allows auto-rotation,
    // or back to portrait; false when the page does not allow landscape.
    bool SetLandscape(bool landscape);
    bool Landscape() const { return _landscape; }

    // One frame of `seconds` on the virtual clock. Headless, it first waits (in real time, bounded) for
    // answers that are still on the network, so flows see the same answers in the same frames every run.
    void Step(double seconds);
    // One frame on the real clock (the window, --realtime).
    void StepRealtime();
    // Real-clock runs: sleeps until `until` or until an answer arrived for the next frame to apply, so answers
    // are applied at once instead of a frame later. True when woken by an answer.
    bool WaitForWork(std::chrono::steady_clock::time_point until);

    // A flow's `push` step: handed to the push client as if it came from the network, or with `viaBackend`
    // sent through the backend's push service to the topic FLOW_PUSH_TOPIC and waited for (real time, bounded)
    // until the client has it. False with `error` saying why.
    bool DeliverPush(const FlowPush& push, std::string& error);

    Engine& GetEngine() { return *_engine; }
    Renderer& GetRenderer() { return *_renderer; }
    UiSystem& Ui() { return *_ui; }
    HostInput& Input() { return *_input; }
    TrackedHttp* Http() { return _http; }
    DesktopPush* Push() { return _push; }
    const HostOptions& Options() const { return _options; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::string& BackendUrl() const { return _backendUrl; }
    const std::string& DataFolder() const { return _dataFolder; }
    const std::string& StateFolder() const { return _stateFolder; }
    const std::string& AssetFolder() const { return _assetFolder; }
    const std::string& SceneName() const { return _sceneName; }
    // Frames drawn since the process started, across relaunches.
    uint64_t FramesDrawn() const;
    bool QuitRequested() const { return _engine && _engine->QuitRequested(); }

    // The assets folder: ./assets when it exists, else the source tree's.
    static std::string FindAssetFolder();
    static std::string SourceFolder();

private:
    static void RegisterTypes();
    bool StartBackend();
    void ApplySettings();
    bool PrepareDataFolder(bool clearState);
    bool BuildApp();
    void TearDownApp();
    void WaitForNetwork();
    int OpenRequests() const;
    void Wake();  // network thread: an answer is queued for the main thread
    // A portrait-only page turns a landscape window back to portrait.
    void FollowOrientationRule();

    HostOptions _options;
    SDL_Window* _window = nullptr;
    int _width = 0, _height = 0;  // the screen now (the options' size turned when in landscape)
    bool _landscape = false;
    std::string _assetFolder;
    std::string _stateFolder;  // the app's private area (--data-dir)
    std::string _dataFolder;   // its persistent data folder, "files" inside it
    std::string _backendUrl;
    std::string _sceneName;
    std::unique_ptr<devserver::DevServer> _backend;
    std::unique_ptr<Renderer> _renderer;
    std::unique_ptr<Engine> _engine;
    std::optional<PlatformScope> _platform;
    std::unique_ptr<HostInput> _input;
    UiSystem* _ui = nullptr;
    TrackedHttp* _http = nullptr;
    DesktopPush* _push = nullptr;
    int _pushesDelivered = 0;
    uint64_t _framesBefore = 0;  // frames drawn by engines of earlier launches
    int _givenUpAt = -1;         // the open-request count a headless frame stopped waiting for
    bool _presetsPending = true; // the command line's platform presets go into the data folder at the next build
    std::mutex _wakeMutex;
    std::condition_variable _wakeSignal;
    uint64_t _wakes = 0;           // answers queued so far
    uint64_t _wakesAtFrame = 0;    // ... when the last frame started (it applied those)
};

}  // namespace velto

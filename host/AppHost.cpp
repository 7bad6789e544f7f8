#include "host/AppHost.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <thread>

#include "app/AppTypes.h"
#include "app/league/NumberFormat.h"
#include "app/shell/AppSettings.h"
#include "devserver/DevServer.h"
#include "devserver/PushSender.h"
#include "engine/core/Log.h"
#include "engine/platform/DesktopBrowser.h"
#include "engine/platform/DesktopBundleCache.h"
#include "engine/platform/DesktopFiles.h"
#include "engine/platform/DesktopPackages.h"
#include "engine/platform/DesktopPush.h"
#include "engine/platform/Device.h"
#include "engine/platform/Memory.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screenshots.h"
#include "engine/platform/SdlImages.h"
#include "engine/platform/CurlHttp.h"
#include "engine/platform/TestBrowser.h"
#include "engine/platform/desktop/MixerAudio.h"
#include "engine/platform/desktop/OverlayPermissions.h"
#include "engine/platform/desktop/OverlayShareSheet.h"
#include "engine/platform/desktop/OverlayToast.h"
#include "engine/platform/desktop/DesktopAppleSignIn.h"
#include "engine/platform/desktop/DesktopFacebook.h"
#include "engine/platform/desktop/PushBanner.h"
#include "engine/platform/desktop/WebEngineViews.h"
#include "engine/platform/desktop/PanelWebViews.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/UiSystem.h"
#include "host/PlatformPresets.h"
#include "host/demo/SheetsDemo.h"
#include "host/TrackedHttp.h"
#include "host/demo/AudioDemo.h"
#include "host/demo/SocialDemo.h"
#include "host/demo/PushDemo.h"
#include "host/demo/CelebrationDemo.h"
#include "host/demo/CelebrationBall.h"
#include "host/demo/WebViewDemo.h"

#ifndef VELTO_SOURCE_DIR
#define VELTO_SOURCE_DIR "."
#endif

namespace velto {

namespace fs = std::filesystem;

namespace {

bool IsEmptyFolder(const fs::path& folder) {
    std::error_code ec;
    return fs::is_directory(folder, ec) && fs::directory_iterator(folder, ec) == fs::directory_iterator();
}

}  // namespace

AppHost::AppHost(HostOptions options) : _options(std::move(options)) {}

AppHost::~AppHost() {
    TearDownApp();
    _renderer.reset();
    _backend.reset();
}

std::string AppHost::SourceFolder() { return VELTO_SOURCE_DIR; }

std::string AppHost::FindAssetFolder() {
    std::error_code ec;
    if (fs::is_directory("assets", ec)) return fs::absolute("assets", ec).string();
    return (fs::path(VELTO_SOURCE_DIR) / "assets").string();
}

bool AppHost::Start(SDL_Window* window) {
    _window = window;
    _width = _options.width;
    _height = _options.height;
    _assetFolder = FindAssetFolder();

    _sceneName = _options.scene;
    if (!_options.sceneGiven && !fs::exists(fs::path(_assetFolder) / "scenes" / (_sceneName + ".json"))) {
        Log::Warning("velto: " + _assetFolder + "/scenes/" + _sceneName +
                     ".json does not exist yet; running the Showcase scene instead");
        _sceneName = "Showcase";
    }

    if (!StartBackend()) return false;

    _renderer = window ? Renderer::CreateForWindow(window) : Renderer::CreateHeadless(_options.width, _options.height);
    if (!_renderer) {
        Log::Error("velto: cannot create the renderer");
        return false;
    }
    if (!PrepareDataFolder(false)) return false;
    // A person at the window sees numbers and names in their own locale; headless runs stay invariant so
    // flows and screenshots read the same everywhere.
    if (window) NumberFormat::UseUserLocale();
    return BuildApp();
}

bool AppHost::StartBackend() {
    for (const auto& [key, value] : _options.settings)
        if (key == AppSettings::BACKEND_BASE_URL && !value.empty()) _backendUrl = value;
    if (!_options.backendUrl.empty()) _backendUrl = _options.backendUrl;
    if (!_backendUrl.empty()) {
        if (!_options.backendOverride.empty())
            Log::Warning("velto: --backend-override applies to the embedded backend only; ignored");
        Log::Info("velto: backend " + _backendUrl);
        return true;
    }
    _backend = std::make_unique<devserver::DevServer>();
    devserver::DevServerOptions options;
    options.overrideDir = _options.backendOverride;
    options.live = _options.live == "on" ? devserver::LiveMode::On
                 : _options.live == "off" ? devserver::LiveMode::Off
                                          : devserver::LiveMode::Auto;
    options.logSink = [](const std::string& line) { Log::Info("devserver: " + line); };
    if (_backend->Start(options) < 0) {
        Log::Error("velto: the embedded demo backend did not start: " + _backend->LastError());
        return false;
    }
    _backendUrl = _backend->BaseUrl();
    Log::Info("velto: embedded demo backend at " + _backendUrl);
    return true;
}

void AppHost::ApplySettings() {
    AppSettings::Clear();
    const std::string file = _assetFolder + "/settings.json";
    if (fs::exists(file)) AppSettings::LoadFile(file);
    else Log::Warning("velto: no " + file + "; whole-system settings start empty");
    AppSettings::Set(AppSettings::BACKEND_BASE_URL, _backendUrl);
    for (const auto& [key, value] : _options.settings) {
        if (key == AppSettings::BACKEND_BASE_URL) continue;  // already the backend above
        if (PlatformPresets::Handles(key)) continue;         // written into the data folder instead
        if (!AppSettings::Has(key)) Log::Warning("velto: --set " + key + ": not a setting of " + file + "; set anyway");
        AppSettings::Set(key, value);
    }
}

// The app's private area is the data folder named on the command line (or the per-user one); the persistent
// data folder the app sees is its "files" folder, as on Android, where caches live beside it. clearState
// empties the area only when the host made it (or found it empty) and marked it, so a --data-dir pointing at
// someone's own folder never loses a file.
bool AppHost::PrepareDataFolder(bool clearState) {
    if (_stateFolder.empty()) {
        if (!_options.dataDir.empty()) _stateFolder = _options.dataDir;
        else if (_options.headless) _stateFolder = (fs::path(_options.outDir) / "data").string();
        else _stateFolder = DesktopFiles::DefaultDataFolder();
        std::error_code ec;
        _stateFolder = fs::absolute(_stateFolder, ec).lexically_normal().string();
        while (_stateFolder.size() > 1 && _stateFolder.back() == '/') _stateFolder.pop_back();
        _dataFolder = _stateFolder + "/files";
    }
    const fs::path folder(_stateFolder);
    const fs::path marker = folder / DATA_MARKER;
    std::error_code ec;
    if (!fs::exists(folder, ec) || IsEmptyFolder(folder)) {
        fs::create_directories(folder, ec);
        if (ec) {
            Log::Error("velto: cannot create the data folder " + _stateFolder + ": " + ec.message());
            return false;
        }
        const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
    if (clearState) {
        if (!fs::exists(marker, ec)) {
            Log::Error("velto: launchApp clearState: " + _stateFolder + " was not made by velto (no " + DATA_MARKER +
                       "); its files stay");
            return false;
        }
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            if (entry.path().filename() == DATA_MARKER) continue;
            std::error_code removeError;
            fs::remove_all(entry.path(), removeError);
            if (removeError) {
                Log::Error("velto: launchApp clearState: cannot remove " + entry.path().string() + ": " +
                           removeError.message());
                return false;
            }
        }
    }
    fs::create_directories(_dataFolder, ec);
    if (ec) {
        Log::Error("velto: cannot create the data folder " + _dataFolder + ": " + ec.message());
        return false;
    }
    // The app's private area is its owner's alone, whoever made the folders.
    ::chmod(_stateFolder.c_str(), 0700);
    ::chmod(_dataFolder.c_str(), 0700);
    return true;
}

// Component types that only scene files name must be registered before a scene loads.
void AppHost::RegisterTypes() {
    AppTypes::Register();
    TypeRegistry::Add(AudioDemo::StaticType());
    TypeRegistry::Add(SheetsDemo::StaticType());
    TypeRegistry::Add(SocialDemo::StaticType());
    TypeRegistry::Add(PushDemo::StaticType());
    TypeRegistry::Add(CelebrationDemo::StaticType());
    TypeRegistry::Add(CelebrationBall::StaticType());
    TypeRegistry::Add(WebViewDemo::StaticType());
}

bool AppHost::BuildApp() {
    RegisterTypes();
    AppTypes::BeginProcess();
    ApplySettings();
    _engine = std::make_unique<Engine>();

    DesktopPlatformOptions platform;
    platform.dataFolder = _dataFolder;
    platform.streamingAssetsFolder = _assetFolder;
    _platform.emplace(DesktopPlatform::Install(*_engine, platform));
    Platform::SetKind(_options.platform);
    // The same client the platform installs, with its answers counted on their way to the main thread.
    auto tracked = std::make_unique<TrackedHttp>();
    Engine* engine = _engine.get();
    // Work finished in the background runs on the main thread, and wakes a window that sleeps between frames.
    const auto toMainThread = [this, engine](std::function<void()> work) {
        engine->Post(std::move(work));
        Wake();
    };
    Platform::Provide<BackgroundWork>(std::make_unique<BackgroundWork>(toMainThread));
    tracked->SetInner(
        std::make_unique<CurlHttp>(std::make_shared<SdlImages>(), CurlHttpOptions{}, tracked->Counting(toMainThread)));
    _http = tracked.get();
    Platform::Provide<velto::Http>(std::move(tracked));
    // Content packages: the disk work on the cache's own thread at the window; headless runs do it at once,
    // so their answers come in the same frames every run.
    Platform::Provide<BundleCache>(std::make_unique<DesktopBundleCache>(
        toMainThread,
        _window ? DesktopBundleCache::DiskWork::Background : DesktopBundleCache::DiskWork::Inline));
    // Push messages come on a connection of their own, which headless frames never wait for; what the app does
    // not show itself goes to the banner that stands in for the phone's tray.
    DesktopPushOptions pushOptions;
    pushOptions.serviceUrl = AppSettings::Get(PUSH_SERVICE_URL);
    auto push = std::make_unique<DesktopPush>(
        pushOptions, toMainThread,
        [](const PushMessage& message) { PushBanner::Show(message); });
    _push = push.get();
    Platform::Provide<velto::Push>(std::move(push));

    DeviceInfo info = DesktopDeviceInfo(_dataFolder);
    info.screenWidth = _width;
    info.screenHeight = _height;
    info.dpi = _options.dpi;
    if (_options.platform != PlatformKind::Desktop) info.type = "Handheld";
    Platform::Provide<Device>(std::make_unique<FixedDevice>(info));
    // Headless runs never start programs on the machine; they record what the app would open.
    if (_window) Platform::Provide<Browser>(std::make_unique<DesktopBrowser>());
    else Platform::Provide<Browser>(std::make_unique<TestBrowser>());
    // The window shows web pages in WebKit windows kept over the app (the web engine is loaded with the first
    // page); headless runs draw them in the app, and a flow's frame waits for a page being read as it waits
    // for answers on the network.
    if (_window) {
        GtkWebViewsOptions web;
        web.window = _window;
        web.dataFolder = _dataFolder;
        web.forwardKey = [this](Key key) {
            if (!_input) return;
            _input->KeyDown(key);
            _input->KeyUp(key);
        };
        Platform::Provide<WebViews>(std::make_unique<WebEngineViews>(std::move(web)));
    } else {
        Platform::Provide<WebViews>(std::make_unique<PanelWebViews>(_options.realtime ? 0 : NETWORK_WAIT_SECONDS));
    }
    Renderer* renderer = _renderer.get();
    // The app's "full collection" on page switches frees the GPU copies of pictures no longer drawn.
    Platform::Provide<Memory>(std::make_unique<CallbackMemory>([renderer] { renderer->Collect(); }));
    Platform::Provide<Screenshots>(std::make_unique<DesktopScreenshots>(
        [renderer] { return renderer->Screenshot(); }, _dataFolder + "/gallery"));
    // The window plays on the machine's sound card (silent, with a line, when none opens); headless runs play
    // the same mixer on SDL's dummy driver, so flows and CI need no sound card.
    MixerAudioOptions audio;
    audio.soundFolder = _assetFolder + "/sounds";
    if (!_window) audio.driver = "dummy";
    Platform::Provide<Audio>(MixerAudio::OpenOrSilent(audio));
    // The phone's own sheets, dialogs and toasts draw on the overlay above the app, in the window and headless.
    Platform::Provide<Toast>(std::make_unique<OverlayToast>());
    Platform::Provide<ShareSheet>(std::make_unique<OverlayShareSheet>());
    Platform::Provide<Packages>(std::make_unique<DesktopPackages>());
    Platform::Provide<Permissions>(
        std::make_unique<OverlayPermissions>([engine](std::function<void()> work) { engine->Post(std::move(work)); }));
    if (_presetsPending) PlatformPresets::Apply(_options.settings);
    _presetsPending = false;
    // Facebook and Apple sign in through consent sheets over the demo backend's users; Sign in with Apple
    // makes clients only where the platform kind has it (--platform ios).
    const std::string socialDemo = AppSettings::Get(SOCIAL_DEMO_URL);
    Platform::Provide<Facebook>(
        std::make_unique<DesktopFacebook>(socialDemo, toMainThread));
    Platform::Provide<AppleSignIn>(std::make_unique<DesktopAppleSignIn>(socialDemo));

    _ui = &UiSystem::Install(*_engine, _renderer.get());
    _ui->SetScreenSize(_width, _height);
    _input = std::make_unique<HostInput>(*_engine, _height);
    SceneFileLoader::Install(*_engine, _assetFolder);

    if (!_engine->Scenes().LoadScene(_sceneName)) {
        Log::Error("velto: the scene \"" + _sceneName + "\" did not load");
        return false;
    }
    Log::Info("velto: running the scene \"" + _sceneName + "\" as " + CommandLine::PlatformName(_options.platform));
    return true;
}

void AppHost::TearDownApp() {
    if (_ui) _framesBefore += _ui->FramesDrawn();
    // HTTP, the package cache and push go first: their threads end, so nothing more is posted into the engine
    // that is going.
    if (_platform) {
        Platform::Take<velto::Http>().reset();
        Platform::Take<BundleCache>().reset();
        Platform::Take<velto::Push>().reset();
    }
    _http = nullptr;
    _push = nullptr;
    _input.reset();
    _ui = nullptr;
    _engine.reset();
    _platform.reset();
}

void AppHost::Stop() { TearDownApp(); }

void AppHost::Resize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    _width = width;
    _height = height;
    if (_window) {
        int w = 0, h = 0;
        SDL_GetWindowSize(_window, &w, &h);
        if (w != width || h != height) SDL_SetWindowSize(_window, width, height);
    }
    if (_renderer) _renderer->Resize(width, height);
    if (!_engine) return;
    if (_ui) _ui->SetScreenSize(width, height);
    if (_input) _input->SetScreenHeight(height);
    if (auto* device = dynamic_cast<FixedDevice*>(Platform::Find<Device>())) device->SetScreenSize(width, height);
    _engine->MarkChanged();
    Log::Info("velto: screen " + std::to_string(width) + "x" + std::to_string(height));
}

bool AppHost::SetLandscape(bool landscape) {
    const Device* device = _engine ? Platform::Find<Device>() : nullptr;
    if (landscape && !(device && device->Orientation() == ScreenOrientation::AutoRotation)) return false;
    _landscape = landscape;
    const int shortSide = std::min(_options.width, _options.height), longSide = std::max(_options.width, _options.height);
    if (landscape) Resize(longSide, shortSide);
    else Resize(_options.width, _options.height);
    return true;
}

void AppHost::FollowOrientationRule() {
    if (!_landscape || !_engine) return;
    const Device* device = Platform::Find<Device>();
    if (!device || device->Orientation() != ScreenOrientation::AutoRotation) SetLandscape(false);
}

bool AppHost::Relaunch(bool clearState) {
    TearDownApp();
    const bool prepared = PrepareDataFolder(clearState);
    // An emptied data folder is a fresh install on the same device: the presets hold again.
    if (clearState && prepared) _presetsPending = true;
    // The app comes back even after a refused clear, so a flow can still report on the screen it left.
    const bool built = BuildApp();
    return prepared && built;
}

uint64_t AppHost::FramesDrawn() const { return _framesBefore + (_ui ? _ui->FramesDrawn() : 0); }

int AppHost::OpenRequests() const {
    int open = _http ? static_cast<int>(_http->OnNetwork()) : 0;
    if (auto* background = Platform::Find<BackgroundWork>()) open += background->Pending();
    if (_push) open += _push->PendingRequests();  // registration and topic requests, never the held poll
    return open;
}

void AppHost::WaitForNetwork() {
    if (!_http) return;
    auto open = OpenRequests();
    if (open == 0 || open == _givenUpAt) {
        if (open == 0) _givenUpAt = -1;
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(NETWORK_WAIT_SECONDS);
    while ((open = OpenRequests()) > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (open > 0) {
        _givenUpAt = open;
        Log::Warning("velto: " + std::to_string(open) + " request(s) still unanswered after " +
                     std::to_string(static_cast<int>(NETWORK_WAIT_SECONDS)) + " s; the virtual clock goes on");
    }
}

bool AppHost::DeliverPush(const FlowPush& push, std::string& error) {
    auto* client = Platform::Find<velto::Push>();
    if (!client) {
        error = "no push client is installed";
        return false;
    }
    if (!push.viaBackend) {
        PushMessage message;
        if (push.title || push.body) message.notification = PushNotification{push.title.value_or(""), push.body.value_or("")};
        message.data = push.data;
        message.messageId = "flow-" + std::to_string(++_pushesDelivered);
        client->Deliver(std::move(message));
        return true;
    }
    if (!_push || client != static_cast<velto::Push*>(_push)) {
        error = "push via backend needs the desktop push client";
        return false;
    }
    const devserver::PushOutgoing outgoing{FLOW_PUSH_TOPIC, push.title, push.body, push.data};
    const devserver::PushSendAnswer sent = devserver::PushSender::Send(AppSettings::Get(PUSH_SERVICE_URL), outgoing);
    if (!sent.Ok()) {
        error = "the backend's push service did not take the message: " + sent.error;
        return false;
    }
    if (sent.recipients == 0) {
        error = std::string("no installation is subscribed to ") + FLOW_PUSH_TOPIC + " at the backend (did the app subscribe?)";
        return false;
    }
    if (!_push->WaitUntilReceived(sent.messageId, NETWORK_WAIT_SECONDS)) {
        error = "the message did not come back from the backend within " +
                std::to_string(static_cast<int>(NETWORK_WAIT_SECONDS)) + " s";
        return false;
    }
    return true;
}

void AppHost::Wake() {
    {
        std::lock_guard lock(_wakeMutex);
        ++_wakes;
    }
    _wakeSignal.notify_all();
    // The window's loop sleeps in SDL_WaitEventTimeout; an event of our own wakes it.
    if (_window) {
        SDL_Event event{};
        event.type = SDL_USEREVENT;
        SDL_PushEvent(&event);
    }
}

bool AppHost::WaitForWork(std::chrono::steady_clock::time_point until) {
    std::unique_lock lock(_wakeMutex);
    return _wakeSignal.wait_until(lock, until, [this] { return _wakes != _wakesAtFrame; });
}

void AppHost::Step(double seconds) {
    if (!_engine) return;
    {
        std::lock_guard lock(_wakeMutex);
        _wakesAtFrame = _wakes;
    }
    if (!_window && !_options.realtime) WaitForNetwork();
    _engine->Step(seconds);
    FollowOrientationRule();
}

void AppHost::StepRealtime() {
    if (!_engine) return;
    {
        std::lock_guard lock(_wakeMutex);
        _wakesAtFrame = _wakes;
    }
    _engine->StepRealtime();
    FollowOrientationRule();
}

}  // namespace velto

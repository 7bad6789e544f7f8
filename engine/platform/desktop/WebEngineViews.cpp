/*
 * Chooses between the desktop's web engine and the in-app panel when the first view is created,
 * then passes every call to the choice. Load opens the module, looks up its factory and keeps the
 * views it makes; a failure at any of these steps logs a warning and leads to the panel.
 */
#include "engine/platform/desktop/WebEngineViews.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/desktop/PanelWebViews.h"

namespace velto {

namespace {

std::string ProgramFolder() {
    char path[PATH_MAX];
    // readlink does not end the path with a zero, so one byte of the buffer is held back for it.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    path[n] = '\0';
    return std::filesystem::path(path).parent_path().string();
}

}  // namespace

WebEngineViews::WebEngineViews(GtkWebViewsOptions options, std::string moduleFolder)
    : _options(std::move(options)), _moduleFolder(std::move(moduleFolder)) {}

WebEngineViews::~WebEngineViews() = default;

bool WebEngineViews::Load() {
    const std::string folder = _moduleFolder.empty() ? ProgramFolder() : _moduleFolder;
    // The module stays loaded for the rest of the process: GTK starts once per process and cannot be unloaded.
    void* module = nullptr;
    if (!folder.empty()) module = ::dlopen((folder + "/" + MODULE_NAME).c_str(), RTLD_NOW | RTLD_LOCAL);
    // The loader's own search is tried only when no folder was given; an explicit folder is never
    // widened to other places.
    if (!module && _moduleFolder.empty()) module = ::dlopen(MODULE_NAME, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* error = ::dlerror();
        Log::Warning(std::string("WebView: the desktop's web engine is not available (") + (error ? error : "no module") +
                     "); pages show inside the app");
        return false;
    }
    const auto make = reinterpret_cast<Factory>(::dlsym(module, FACTORY_NAME));
    WebViews* views = make ? make(&_options) : nullptr;
    if (!views) {
        Log::Warning("WebView: the desktop's web engine module does not make views; pages show inside the app");
        return false;
    }
    _engine.reset(views);
    return true;
}

std::unique_ptr<WebViewPage> WebEngineViews::Create(Node& owner) {
    if (!_tried) {
        // Set before loading, so a failed load is not repeated for each view. From here on exactly
        // one of _engine and _fallback is set, which the return below relies on.
        _tried = true;
        if (!Load()) _fallback = std::make_unique<PanelWebViews>();
    }
    return _engine ? _engine->Create(owner) : _fallback->Create(owner);
}

void WebEngineViews::Tick(double unscaledSeconds) {
    // Before the first Create both are null and a tick does nothing.
    if (_engine) _engine->Tick(unscaledSeconds);
    if (_fallback) _fallback->Tick(unscaledSeconds);
}

bool WebEngineViews::NeedsFrames() const {
    return (_engine && _engine->NeedsFrames()) || (_fallback && _fallback->NeedsFrames());
}

}  // namespace velto

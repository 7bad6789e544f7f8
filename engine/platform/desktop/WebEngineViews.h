#pragma once
// The window's web views with the web engine loaded when the first view is made. WebKitGTK and the libraries
// it brings (GTK, JavaScriptCore, GStreamer, speech voices) take about 35 MB of memory just by being loaded,
// so they live in a module of their own (libvelto_webkit_views.so, beside the program) that a run which
// never opens a web page never loads. Once loaded, everything is GtkWebViews; a module that cannot be loaded
// falls back to the in-app panel (PanelWebViews) with one log line, as GtkWebViews does without a display.

#include <memory>
#include <string>

#include "engine/platform/WebViews.h"
#include "engine/platform/desktop/GtkWebViews.h"

namespace velto {

class PanelWebViews;

class WebEngineViews final : public WebViews {
public:
    static constexpr const char* MODULE_NAME = "libvelto_webkit_views.so";
    // What the module exports: a GtkWebViews made with the given options.
    static constexpr const char* FACTORY_NAME = "velto_MakeGtkWebViews";
    using Factory = WebViews* (*)(const GtkWebViewsOptions* options);

    // `moduleFolder`: the only folder the module is looked for in; empty: the running program's folder, then
    // the loader's own search path.
    explicit WebEngineViews(GtkWebViewsOptions options, std::string moduleFolder = {});
    ~WebEngineViews() override;

    std::unique_ptr<WebViewPage> Create(Node& owner) override;
    void Tick(double unscaledSeconds) override;
    bool NeedsFrames() const override;

    // Whether the module was loaded (false before the first Create, or when it could not be).
    bool ModuleLoaded() const { return _engine != nullptr; }

private:
    bool Load();

    GtkWebViewsOptions _options;
    std::string _moduleFolder;
    bool _tried = false;
    std::unique_ptr<WebViews> _engine;
    std::unique_ptr<PanelWebViews> _fallback;
};

}  // namespace velto

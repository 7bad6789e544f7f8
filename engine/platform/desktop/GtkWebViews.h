#pragma once
// Web views of the desktop window: WebKitGTK in one borderless GTK window per view, kept exactly over the
// view's frame inside the app's SDL window (it follows the app window as it moves), so it is drawn above the
// app's own views as a phone's native web view is. GTK's main context is pumped from the frame (Tick: a
// bounded number of non-blocking iterations within a time budget), so nothing ever waits for the web engine.
//
// - Loading indicator: a spinner with the spinner text over the page while it loads; a page that does not
//   load (transport failure, HTTP status >= 400, an answer that is not a page) shows the failure state instead
//   of WebKit's own error page, with one log line (host and path only).
// - Only web addresses are opened, also from links and new windows inside pages; other schemes are refused.
// - Zoom: when enabled, Ctrl + wheel and Ctrl +/-/0 zoom the page; when not, the page stays at 100 %.
// - Escape (the device's Back) steps back in the page's history while back navigation is on and there is
//   history; otherwise it goes to the app as Back. F1 goes to the app as Menu.
// - Website data (cookies, cache) lives under the app's data folder; CleanCache clears the caches before the
//   next load starts.
//
// GTK starts on the first Create. When it cannot (no display), views fall back to the in-app panel
// (PanelWebViews) and one log line says so.

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/WebViews.h"
#include "engine/ui/Key.h"

struct SDL_Window;

namespace velto {

class PanelWebViews;

struct GtkWebViewsOptions {
    SDL_Window* window = nullptr;               // the app's window
    std::string dataFolder;                     // website data goes to <dataFolder>/webkit
    std::function<void(Key)> forwardKey;        // Back (Escape) and Menu pressed in a web view, for the app
    int pumpIterations = 16;                    // GTK events handled per frame at most...
    double pumpBudgetMs = 1;                    // ... and no new one after this much of the frame's time
};

class GtkWebViews final : public WebViews {
public:
    explicit GtkWebViews(GtkWebViewsOptions options);
    ~GtkWebViews() override;

    std::unique_ptr<WebViewPage> Create(Node& owner) override;
    void Tick(double unscaledSeconds) override;
    bool NeedsFrames() const override;

    // Whether views open in WebKit (false: in the in-app panel); decided by the first Create.
    bool UsesWebEngine() const { return _mode == Mode::WebEngine; }
    // Starts GTK once per process; false when it cannot (no display).
    static bool StartGtk();

    struct Shared;

private:
    enum class Mode { Undecided, WebEngine, Panel };

    GtkWebViewsOptions _options;
    Mode _mode = Mode::Undecided;
    std::shared_ptr<Shared> _shared;
    std::unique_ptr<PanelWebViews> _fallback;
};

}  // namespace velto

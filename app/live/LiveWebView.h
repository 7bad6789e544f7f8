#pragma once
// The web views of the live pages, made from a page's template inside its container and set up the same way:
// spinner with "Loading...", pinch zoom, a clean cache, the frame on the container. The live stream's view also
// shows its navigation bar at the top and keeps the device's Back key for the app.

#include <string>

#include "engine/core/Core.h"
#include "engine/ui/WebView.h"

namespace velto {

class LiveWebView {
public:
    enum class Kind { LiveStream, PlayByPlay };

    // A new web view placed in `parent`, or null (one log line) when the layout lacks the template or container.
    static WebView* Create(const Ref<Node>& webViewTemplate, const Ref<Node>& parent, Kind kind);
    // Loads `url` as written (blanks aside: they become %20) and slides the view in.
    static void Open(WebView& view, const std::string& url);
    // While the overlay menu is open no page may have a web view: it would draw over the menu. The menu's
    // closing opens the page's address again.
    static bool MenuIsOpen();
};

}  // namespace velto

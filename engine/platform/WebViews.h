#pragma once
// The embeddable web view: a web page drawn inside a rectangle of the app's window. `WebViews` makes one view
// per app object; the toolkit's `WebView` component (engine/ui/WebView.h) drives it and keeps its frame.
//
//     std::unique_ptr<WebViewPage> page = Platform::WebViews().Create(node);
//     page->SetFrame({0, 120, 540, 700});                 // window pixels from the top-left corner
//     page->Load("https://example.com/live.html");
//     page->Show({.fade = true, .edge = WebViewEdge::Right, .seconds = 0.5f});
//
// Addresses are untrusted: `Load` percent-encodes what the web does not allow in an address (blanks, controls,
// non-ASCII bytes) and loads http and https addresses only; anything else is refused with a log line and the
// view shows its failure state. Log lines name the host and path of an address, never its query.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/FieldTraits.h"

namespace velto {

class Node;

// Where a view slides in from and out to.
VELTO_ENUM(WebViewEdge, None, Top, Left, Bottom, Right)

struct WebViewTransition {
    bool fade = false;
    WebViewEdge edge = WebViewEdge::None;
    float seconds = 0;

    bool operator==(const WebViewTransition&) const = default;
};

// The view's own navigation bar (back, forward, reload).
struct WebViewToolbar {
    bool shown = false;
    bool atTop = true;
    bool animated = false;
    bool adjustsInset = false;  // the page starts below the bar instead of under it

    bool operator==(const WebViewToolbar&) const = default;
};

// Window pixels, top-left origin.
struct WebViewFrame {
    int x = 0, y = 0, width = 0, height = 0;

    bool operator==(const WebViewFrame&) const = default;
};

enum class WebViewLoadState { Idle, Loading, Loaded, Failed };

class WebViewPage {
public:
    static constexpr const char* SPINNER_TEXT = "Loading...";
    static constexpr const char* FAILURE_TEXT = "Could not load the page.";

    virtual ~WebViewPage() = default;

    // Loads an address; false (a log line and the failure state) when it is not a web address.
    bool Load(const std::string& url);
    virtual void Reload() = 0;
    // The address shown now: it moves on when the user follows a link. Empty before the first load.
    virtual std::string CurrentUrl() const = 0;
    virtual WebViewLoadState LoadState() const = 0;

    virtual void SetFrame(const WebViewFrame& frame) = 0;
    virtual void Show(const WebViewTransition& transition) = 0;
    virtual void Hide(const WebViewTransition& transition) = 0;

    // The loading indicator shown while a page loads.
    virtual void SetSpinner(bool shown, const std::string& text) = 0;
    virtual void SetZoomEnabled(bool enabled) = 0;
    // Whether the device's Back key steps back in the page's history; when off (or there is no history) Back
    // goes to the app.
    virtual void SetBackNavigation(bool enabled) = 0;
    virtual void SetToolbar(const WebViewToolbar& toolbar) = 0;
    virtual void CleanCache() = 0;

protected:
    // A web address, already encoded.
    virtual void Navigate(const std::string& url) = 0;
    // The address was refused: show the failure state.
    virtual void ShowRefused() = 0;
};

class WebViews {
public:
    virtual ~WebViews() = default;

    // A new, hidden view for the app object `owner` (an in-app stand-in draws as its children).
    virtual std::unique_ptr<WebViewPage> Create(Node& owner) = 0;
    // Once per frame on the main thread, with the frame's real time.
    virtual void Tick(double /*unscaledSeconds*/) {}
    // Needs its frame's turn even when the app is idle (a web engine pumped from the frame, a page being read).
    virtual bool NeedsFrames() const { return false; }

    // Percent-encodes the bytes an address may not hold as written; keeps reserved characters and existing
    // escapes, so an encoded address comes back unchanged.
    static std::string EncodeAddress(std::string_view url);
    // "host/path" of a web address for log lines (no scheme, user, query or fragment); "an address that is
    // not a web address" otherwise.
    static std::string AddressForLog(std::string_view url);
    // `link` read against the page at `base` (relative links, "../", "//host/..."); empty when the result is
    // not a web address.
    static std::string ResolveLink(const std::string& base, const std::string& link);
};

}  // namespace velto

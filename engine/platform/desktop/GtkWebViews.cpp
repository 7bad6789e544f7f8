/*
 * Shows web pages over the app by keeping a borderless GTK window per view lined up with a frame
 * inside the SDL window. The first Create either starts GTK and builds the WebKit context that the
 * views share, or settles for panel views when GTK cannot start. After that Tick drives the work:
 * it steps the views' transitions and places, then runs a bounded stretch of the GTK main loop, in
 * which WebKit's signals arrive and change a view's load state. Views enter a shared list when
 * built and leave it when destroyed, which is how Tick finds them and notices that one has gone.
 */
#include "engine/platform/desktop/GtkWebViews.h"

// Sections: shared state of the service · GtkWebViewPage (the WebViewPage calls; building the window and its
// overlays; WebKit's signals: loads, failures, navigation policy; keys and zoom; loading and failure states;
// transitions and the place over the app window) · GtkWebViews (starting GTK, making views, the frame's pump).

#include <SDL.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/core/Easing.h"
#include "engine/core/Log.h"
#include "engine/platform/Browser.h"
#include "engine/platform/desktop/GtkTransientFor.h"
#include "engine/platform/desktop/PanelWebViews.h"

namespace velto {

namespace {

// Serves both as the bar's requested height and as the page's inset, so that an inset page begins
// where the bar ends.
constexpr int GTK_TOOLBAR_HEIGHT = 48;
// Factors of the page's normal size: from 1.0, five steps out reach 0.5 and twenty steps in reach
// 3.0.
constexpr double MIN_ZOOM = 0.5, MAX_ZOOM = 3.0, ZOOM_STEP = 0.1;

constexpr const char* GTK_WEBVIEW_CSS = R"(
.velto-spinner { background-color: rgba(255, 255, 255, 0.94); border-radius: 10px; padding: 14px 22px;
                 color: #616161; font-size: 16px; }
.velto-failure { background-color: #ffffff; padding: 24px; }
.velto-failure-title { color: #212121; font-size: 18px; font-weight: bold; }
.velto-failure-detail { color: #616161; font-size: 13px; }
.velto-toolbar { background-color: #f1f3f4; padding: 6px; }
)";

// An error text from the web engine, for a log line: never one that repeats an address.
std::string ErrorForLog(const GError* error) {
    if (!error || !error->message) return "unknown error";
    const std::string message = error->message;
    // A message containing "://" is dropped whole rather than cut, so an error with code 4 is then
    // logged as "error 4".
    return message.find("://") == std::string::npos ? message : "error " + std::to_string(error->code);
}

}  // namespace

// What every view of the service shares; views keep it alive, so it may outlive the service.
struct GtkWebViews::Shared {
    // Borrowed from the app, not destroyed here; it may be null, in which case views stay hidden.
    SDL_Window* window = nullptr;
    std::function<void(Key)> forwardKey;
    WebKitWebContext* context = nullptr;
    std::vector<class GtkWebViewPage*> views;
    std::vector<class GtkWebViewPage*> ticking;  // the views of this frame; kept to keep its capacity

    ~Shared() {
        // Runs when the last holder, be it the service or a view, lets go, so the context outlasts
        // the web views built on it.
        if (context) g_object_unref(context);
    }
};

namespace {

// The app window's client area on the desktop: where frames are measured from.
bool AppWindowOrigin(SDL_Window* window, int& x, int& y) {
    if (!window) return false;
    SDL_GetWindowPosition(window, &x, &y);
    // A hidden or minimised window still has a position, so the flags and not the coordinates tell
    // whether views may be on screen.
    return (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
}

}  // namespace

// A top-level window whose overlay stacks, from bottom to top, the page, the spinner, the failure
// text and the toolbar. Two separate pieces of state drive it: _state says how loading stands and
// ShowState turns it into overlays, while _showing and _animating say whether the view is wanted
// and Place turns them into a window on screen. A hidden view therefore goes on loading.
class GtkWebViewPage final : public WebViewPage {
public:
    explicit GtkWebViewPage(std::shared_ptr<GtkWebViews::Shared> shared) : _shared(std::move(shared)) {
        Build();
        _shared->views.push_back(this);
    }

    ~GtkWebViewPage() override {
        auto& views = _shared->views;
        // Leaving the list is what keeps Tick from updating this view through its copied pointers.
        views.erase(std::remove(views.begin(), views.end(), this), views.end());
        // The handlers go before the widgets, because tearing widgets down can emit signals that
        // would reach an object already being destroyed.
        g_signal_handlers_disconnect_by_data(_view, this);
        g_signal_handlers_disconnect_by_data(_window, this);
        // The app window takes the keyboard back from a view that had it.
        const bool focused = gtk_window_has_toplevel_focus(GTK_WINDOW(_window));
        // Takes the child widgets with it, including _view; the focus had to be read before this,
        // as a destroyed window has none.
        gtk_widget_destroy(_window);
        if (focused && _shared->window) SDL_RaiseWindow(_shared->window);
    }

    void Reload() override {
        // A new address is already waiting for the cache to clear, and reloading the old page now
        // would only compete with it.
        if (_clearing > 0 && !_pendingUrl.empty()) return;
        const char* uri = webkit_web_view_get_uri(_view);
        if (uri && *uri) {
            // Takes a failure text off at once, without waiting for WebKit to report that the load
            // has started.
            BeginLoad();
            webkit_web_view_reload(_view);
        } else if (!_requested.empty()) {
            Navigate(_requested);
        }
    }

    std::string CurrentUrl() const override {
        const char* uri = webkit_web_view_get_uri(_view);
        // WebKit's address comes first because links and redirects move it away from the requested
        // one, which stands in until WebKit has an address at all.
        return uri && *uri ? std::string(uri) : _requested;
    }

    WebViewLoadState LoadState() const override { return _state; }

    void SetFrame(const WebViewFrame& frame) override {
        _frame = frame;
        Place();
    }

    void Show(const WebViewTransition& transition) override {
        // Set before the transition starts, because ApplyTransition reads it to tell appearing
        // from disappearing.
        _showing = true;
        StartTransition(transition);
    }

    void Hide(const WebViewTransition& transition) override {
        // A view already off screen has nothing to animate; without this, a timed Hide would set
        // _animating and bring the window back for the length of the transition.
        if (!_showing && !_animating) return;
        _showing = false;
        StartTransition(transition);
    }

    void SetSpinner(bool shown, const std::string& text) override {
        _spinnerShown = shown;
        gtk_label_set_text(GTK_LABEL(_spinnerLabel), text.c_str());
        // Applies the new setting to a load already under way, not just to the next one.
        ShowState();
    }

    void SetZoomEnabled(bool enabled) override {
        _zoom = enabled;
        // With zoom off the keys and the wheel no longer change the level, so a zoomed page would
        // otherwise be stuck at its size.
        if (!enabled) webkit_web_view_set_zoom_level(_view, 1.0);
    }

    void SetBackNavigation(bool enabled) override { _backNavigation = enabled; }

    void SetToolbar(const WebViewToolbar& toolbar) override {
        gtk_widget_set_valign(_toolbarRevealer, toolbar.atTop ? GTK_ALIGN_START : GTK_ALIGN_END);
        gtk_revealer_set_transition_type(GTK_REVEALER(_toolbarRevealer), toolbar.atTop
                                                                             ? GTK_REVEALER_TRANSITION_TYPE_SLIDE_DOWN
                                                                             : GTK_REVEALER_TRANSITION_TYPE_SLIDE_UP);
        gtk_revealer_set_transition_duration(GTK_REVEALER(_toolbarRevealer), toolbar.animated ? 250 : 0);
        gtk_revealer_set_reveal_child(GTK_REVEALER(_toolbarRevealer), toolbar.shown);
        // With an inset the page starts below the bar; without one the bar lies over its first lines.
        const int inset = toolbar.shown && toolbar.adjustsInset ? GTK_TOOLBAR_HEIGHT : 0;
        // Both margins are set, so a bar that changes sides leaves no gap behind. A shown bottom
        // bar with an inset gives 0 above the page and 48 below it.
        gtk_widget_set_margin_top(GTK_WIDGET(_view), toolbar.atTop ? inset : 0);
        gtk_widget_set_margin_bottom(GTK_WIDGET(_view), toolbar.atTop ? 0 : inset);
    }

    void CleanCache() override {
        auto* manager = webkit_web_context_get_website_data_manager(_shared->context);
        if (!manager) return;
        // A count rather than a flag, since a second clear can begin before the first has ended; a
        // waiting page loads when the count is back at zero.
        ++_clearing;
        // The clear may end after this view is gone. The callback gets a weak pointer on the heap
        // instead of `this`, locks it to learn whether the view still exists, and frees it by
        // taking it into a unique_ptr.
        auto* alive = new std::weak_ptr<GtkWebViewPage*>(_alive);
        // The time span of 0 covers entries of whatever age. Cookies and local storage are not
        // among the types named, so logins survive.
        webkit_website_data_manager_clear(
            manager, static_cast<WebKitWebsiteDataTypes>(WEBKIT_WEBSITE_DATA_MEMORY_CACHE | WEBKIT_WEBSITE_DATA_DISK_CACHE),
            0, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<std::weak_ptr<GtkWebViewPage*>> alive(static_cast<std::weak_ptr<GtkWebViewPage*>*>(data));
                // Finished even when the view has gone, to complete the operation. The error is
                // not asked for: a clear that fails still counts as ended, so the waiting page is
                // not held back for good.
                webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, nullptr);
                if (auto self = alive->lock()) (*self)->Cleared();
            },
            alive);
    }

    // Once per frame: transitions and the place over the app window.
    void Update(double seconds) {
        if (_animating) {
            _elapsed += seconds;
            // Progress runs from 0 to 1: 0.15 seconds into a transition of 0.3 seconds it is 0.5.
            // The lower bound keeps a tiny duration from blowing up the division.
            const double progress = std::min(1.0, _elapsed / std::max(0.001, static_cast<double>(_transition.seconds)));
            if (progress >= 1) FinishTransition();
            else ApplyTransition(static_cast<float>(progress));
        }
        // Done in each update, even with no transition running, because the app window can be
        // moved, minimised or restored without this view being told.
        Place();
    }

protected:
    void Navigate(const std::string& url) override {
        _requested = url;
        BeginLoad();
        // A cache being cleared is cleared before the page loads.
        if (_clearing > 0) {
            // Holds a single address: a further Navigate during the clear replaces it, so the
            // latest request is the one that loads.
            _pendingUrl = url;
            return;
        }
        webkit_web_view_load_uri(_view, url.c_str());
    }

    void ShowRefused() override {
        // Stopping a running load makes WebKit report it as cancelled, which OnLoadFailed passes
        // over, so the refusal text below stays up.
        webkit_web_view_stop_loading(_view);
        // Otherwise Cleared would later load the waiting page over the refusal.
        _pendingUrl.clear();
        Fail("This address cannot be opened here.");
    }

private:
    void Build() {
        _view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(_shared->context));
        WebKitSettings* settings = webkit_web_view_get_settings(_view);
        webkit_settings_set_enable_developer_extras(settings, FALSE);
        webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);

        _window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        GtkWindow* window = GTK_WINDOW(_window);
        gtk_window_set_title(window, "Velto web view");
        // Without a frame, a taskbar entry or a pager entry, the window looks like a part of the
        // app rather than a second program.
        gtk_window_set_decorated(window, FALSE);
        gtk_window_set_skip_taskbar_hint(window, TRUE);
        gtk_window_set_skip_pager_hint(window, TRUE);
        gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_UTILITY);
        // Keeps the keyboard with the app when a view appears; OnPress hands it over once the user
        // presses in the page.
        gtk_window_set_focus_on_map(window, FALSE);
        // A placeholder size; the first Place that shows the window gives it the size of its
        // frame.
        gtk_window_set_default_size(window, 1, 1);

        GtkWidget* overlay = gtk_overlay_new();
        gtk_container_add(GTK_CONTAINER(overlay), GTK_WIDGET(_view));

        _spinnerBox = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 10);
        gtk_style_context_add_class(gtk_widget_get_style_context(_spinnerBox), "velto-spinner");
        gtk_widget_set_halign(_spinnerBox, GTK_ALIGN_CENTER);
        gtk_widget_set_valign(_spinnerBox, GTK_ALIGN_CENTER);
        _spinner = gtk_spinner_new();
        _spinnerLabel = gtk_label_new(SPINNER_TEXT);
        gtk_box_pack_start(GTK_BOX(_spinnerBox), _spinner, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(_spinnerBox), _spinnerLabel, FALSE, FALSE, 0);
        gtk_overlay_add_overlay(GTK_OVERLAY(overlay), _spinnerBox);

        _failureBox = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
        gtk_style_context_add_class(gtk_widget_get_style_context(_failureBox), "velto-failure");
        GtkWidget* failureTitle = gtk_label_new(FAILURE_TEXT);
        gtk_style_context_add_class(gtk_widget_get_style_context(failureTitle), "velto-failure-title");
        _failureDetail = gtk_label_new("");
        gtk_label_set_line_wrap(GTK_LABEL(_failureDetail), TRUE);
        gtk_style_context_add_class(gtk_widget_get_style_context(_failureDetail), "velto-failure-detail");
        // Both labels take a share of the spare height, the title at the bottom of its share and
        // the detail at the top of its own, so the two meet near the middle.
        gtk_widget_set_valign(failureTitle, GTK_ALIGN_END);
        gtk_widget_set_vexpand(failureTitle, TRUE);
        gtk_widget_set_valign(_failureDetail, GTK_ALIGN_START);
        gtk_widget_set_vexpand(_failureDetail, TRUE);
        gtk_box_pack_start(GTK_BOX(_failureBox), failureTitle, TRUE, TRUE, 0);
        gtk_box_pack_start(GTK_BOX(_failureBox), _failureDetail, TRUE, TRUE, 0);
        gtk_overlay_add_overlay(GTK_OVERLAY(overlay), _failureBox);

        GtkWidget* bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
        gtk_style_context_add_class(gtk_widget_get_style_context(bar), "velto-toolbar");
        gtk_widget_set_size_request(bar, -1, GTK_TOOLBAR_HEIGHT);
        // Lambdas without captures convert to the plain function pointers that GTK's signals need;
        // the page comes in through the user data. Reload goes through the page's own method, so
        // it too respects a waiting address. Back and Forward do not look at _backNavigation.
        const struct {
            const char* label;
            void (*action)(GtkButton*, gpointer);
        } buttons[] = {
            {"Back", [](GtkButton*, gpointer self) { webkit_web_view_go_back(static_cast<GtkWebViewPage*>(self)->_view); }},
            {"Forward", [](GtkButton*, gpointer self) { webkit_web_view_go_forward(static_cast<GtkWebViewPage*>(self)->_view); }},
            {"Reload", [](GtkButton*, gpointer self) { static_cast<GtkWebViewPage*>(self)->Reload(); }},
        };
        for (const auto& b : buttons) {
            GtkWidget* button = gtk_button_new_with_label(b.label);
            g_signal_connect(button, "clicked", G_CALLBACK(b.action), this);
            gtk_box_pack_start(GTK_BOX(bar), button, TRUE, TRUE, 0);
        }
        _toolbarRevealer = gtk_revealer_new();
        gtk_container_add(GTK_CONTAINER(_toolbarRevealer), bar);
        gtk_widget_set_valign(_toolbarRevealer, GTK_ALIGN_START);
        gtk_overlay_add_overlay(GTK_OVERLAY(overlay), _toolbarRevealer);

        gtk_container_add(GTK_CONTAINER(_window), overlay);
        // Shows the boxes' contents while they can still be reached this way. The two flags set
        // afterwards keep a later show-all from revealing the spinner or failure box, whose
        // visibility ShowState decides. The window itself stays hidden until Place shows it.
        gtk_widget_show_all(overlay);
        gtk_widget_set_no_show_all(_spinnerBox, TRUE);
        gtk_widget_set_no_show_all(_failureBox, TRUE);

        g_signal_connect(_view, "notify::is-loading", G_CALLBACK(+[](GObject*, GParamSpec*, gpointer self) {
                             static_cast<GtkWebViewPage*>(self)->ShowState();
                         }),
                         this);
        g_signal_connect(_view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                             static_cast<GtkWebViewPage*>(self)->OnLoadChanged(event);
                         }),
                         this);
        g_signal_connect(_view, "load-failed",
                         G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self) -> gboolean {
                             return static_cast<GtkWebViewPage*>(self)->OnLoadFailed(uri, error);
                         }),
                         this);
        g_signal_connect(_view, "decide-policy",
                         G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                        gpointer self) -> gboolean {
                             return static_cast<GtkWebViewPage*>(self)->OnDecidePolicy(decision, type);
                         }),
                         this);
        g_signal_connect(_view, "scroll-event", G_CALLBACK(+[](GtkWidget*, GdkEventScroll* e, gpointer self) -> gboolean {
                             return static_cast<GtkWebViewPage*>(self)->OnScroll(e);
                         }),
                         this);
        g_signal_connect(_view, "button-press-event",
                         G_CALLBACK(+[](GtkWidget*, GdkEventButton* e, gpointer self) -> gboolean {
                             return static_cast<GtkWebViewPage*>(self)->OnPress(e);
                         }),
                         this);
        g_signal_connect(_window, "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey* e, gpointer self) -> gboolean {
                             return static_cast<GtkWebViewPage*>(self)->OnKey(e);
                         }),
                         this);
        g_signal_connect(_window, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) -> gboolean {
                             return TRUE;  // the app decides when its view goes
                         }),
                         nullptr);
        // A parent can be set only once the GTK window has its GdkWindow. GTK's own realize
        // handler creates that and runs before this one.
        g_signal_connect(_window, "realize", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                             static_cast<GtkWebViewPage*>(self)->KeepAboveAppWindow();
                         }),
                         this);
        ShowState();
    }

    void KeepAboveAppWindow() { SetTransientForAppWindow(_window, _shared->window); }

    void Cleared() {
        // With two clears running and an address waiting, the first answer takes the count from 2
        // to 1 and loads nothing; the second takes it to 0 and starts the load.
        if (_clearing > 0) --_clearing;
        if (_clearing == 0 && !_pendingUrl.empty()) {
            const std::string url = std::move(_pendingUrl);
            // A moved-from string has unspecified contents, and anything left in it would look
            // like an address still waiting.
            _pendingUrl.clear();
            webkit_web_view_load_uri(_view, url.c_str());
        }
    }

    void BeginLoad() {
        // Set by hand ahead of WebKit's own report, so the spinner also covers the time spent
        // waiting for a cache clear.
        _state = WebViewLoadState::Loading;
        ShowState();
    }

    void OnLoadChanged(WebKitLoadEvent event) {
        if (event == WEBKIT_LOAD_STARTED) {
            BeginLoad();
            return;
        }
        // WebKit also reports a failed load as finished; leaving Failed alone keeps the failure
        // text from being replaced by the Loaded state.
        if (event != WEBKIT_LOAD_FINISHED || _state == WebViewLoadState::Failed) return;
        WebKitWebResource* resource = webkit_web_view_get_main_resource(_view);
        WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
        // Zero stands for a page without an HTTP status, such as an "about:" page, and counts as
        // loaded.
        const guint status = response ? webkit_uri_response_get_status_code(response) : 0;
        // To WebKit an error answer is a page like others and its load succeeds. A 404 is turned
        // into a failure here, with "HTTP 404" as its detail.
        if (status >= 400) {
            const std::string detail = "HTTP " + std::to_string(status);
            Log::Warning("WebView: could not load " + WebViews::AddressForLog(CurrentUrl()) + ": " + detail);
            Fail(detail);
            return;
        }
        _state = WebViewLoadState::Loaded;
        ShowState();
    }

    gboolean OnLoadFailed(const gchar* uri, GError* error) {
        // A load replaced by the next one, or one turned away by the policy below, is no failure of its own.
        if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
            g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
            return TRUE;
        Log::Warning("WebView: could not load " + WebViews::AddressForLog(uri ? uri : "") + ": " + ErrorForLog(error));
        // The user sees the engine's full message; the filtering in ErrorForLog is for the log
        // line.
        Fail(error && error->message ? error->message : "");
        return TRUE;  // our failure state, not the engine's error page
    }

    // WebKit asks here before it follows an address and again when an answer's headers are in.
    // TRUE means the decision has been made here; FALSE leaves it to WebKit's default handling.
    gboolean OnDecidePolicy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
            auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
            // Limited to the page itself: an image or inner frame of an unsupported type is left
            // to WebKit and does not fail the whole page.
            if (webkit_response_policy_decision_is_main_frame_main_resource(response) &&
                !webkit_response_policy_decision_is_mime_type_supported(response)) {
                // A web view shows pages; it does not download files.
                webkit_policy_decision_ignore(decision);
                Log::Warning("WebView: " + WebViews::AddressForLog(CurrentUrl()) + " did not answer with a web page");
                // Reported here because the interruption that the ignored answer causes is passed
                // over by OnLoadFailed.
                Fail("The answer is not a web page.");
                return TRUE;
            }
            return FALSE;
        }
        // The two remaining kinds, a navigation in place and one meant for a new window, both
        // carry a navigation action.
        auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
        WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
        const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
        const std::string address = uri ? uri : "";
        // "about:" pages (blank frames, inline frames) hold nothing from outside the page.
        const bool inert = address.rfind("about:", 0) == 0;
        // A refused link leaves the current page as it is, since the failure text is not raised
        // here.
        if (!inert && !Browser::IsWebAddress(address)) {
            Log::Warning("WebView: refused to open an address that is not a web address");
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            // One view, no pop-ups: a link meant for a new window opens here.
            webkit_policy_decision_ignore(decision);
            // A blank pop-up is dropped, as opening it here would replace the current page with an
            // empty one.
            if (!inert) Navigate(address);
            return TRUE;
        }
        return FALSE;
    }

    // The press that brings the keyboard over still reaches the page, so one click both focuses
    // and acts. TRUE, which swallows the press, is returned just for buttons 8 and 9 while back
    // navigation is off.
    gboolean OnPress(GdkEventButton* e) {
        // A press in the page gives it the keyboard (fields, Escape), as a tap on a phone's web view does.
        if (!gtk_window_has_toplevel_focus(GTK_WINDOW(_window))) gtk_window_present_with_time(GTK_WINDOW(_window), e->time);
        // The mouse's back and forward buttons navigate only while back navigation is on.
        return (e->button == 8 || e->button == 9) && !_backNavigation;
    }

    gboolean OnScroll(GdkEventScroll* e) {
        // Without Ctrl, or with zoom off, the wheel scrolls the page as usual.
        if (!(e->state & GDK_CONTROL_MASK) || !_zoom) return FALSE;
        double dy = 0;
        if (e->direction == GDK_SCROLL_UP) dy = -1;
        else if (e->direction == GDK_SCROLL_DOWN) dy = 1;
        else if (e->direction == GDK_SCROLL_SMOOTH) gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(e), nullptr, &dy);
        // Scrolling up is negative in GTK, hence the sign: one wheel notch up gives +0.1, and a
        // smooth delta of -0.5 gives +0.05.
        Zoom(-dy * ZOOM_STEP);
        return TRUE;
    }

    void Zoom(double by) {
        // Zero is the request for normal size, as Ctrl+0 sends it. Other amounts are added and
        // kept within the limits: 2.95 plus 0.1 ends at 3.0.
        const double level = by == 0 ? 1.0 : std::clamp(webkit_web_view_get_zoom_level(_view) + by, MIN_ZOOM, MAX_ZOOM);
        webkit_web_view_set_zoom_level(_view, level);
    }

    // Connected to the window, this runs before GTK passes the key on to the focused widget, so
    // the page does not get the keys for which it returns TRUE.
    gboolean OnKey(GdkEventKey* e) {
        switch (e->keyval) {
            case GDK_KEY_Escape:
                // Escape steps back through the page's history first and reaches the app when
                // there is no earlier page or back navigation is off.
                if (_backNavigation && webkit_web_view_can_go_back(_view)) webkit_web_view_go_back(_view);
                else if (_shared->forwardKey) _shared->forwardKey(Key::Escape);
                return TRUE;
            case GDK_KEY_F1:
            case GDK_KEY_Menu:
                if (_shared->forwardKey) _shared->forwardKey(Key::Menu);
                return TRUE;
            default:
                break;
        }
        if (_zoom && (e->state & GDK_CONTROL_MASK)) {
            // The equals key counts as plus because on many keyboards plus is the same key with
            // Shift.
            if (e->keyval == GDK_KEY_plus || e->keyval == GDK_KEY_equal || e->keyval == GDK_KEY_KP_Add) Zoom(ZOOM_STEP);
            else if (e->keyval == GDK_KEY_minus || e->keyval == GDK_KEY_KP_Subtract) Zoom(-ZOOM_STEP);
            else if (e->keyval == GDK_KEY_0 || e->keyval == GDK_KEY_KP_0) Zoom(0);
            else return FALSE;
            return TRUE;
        }
        return FALSE;
    }

    void Fail(const std::string& detail) {
        // Stays until BeginLoad sets Loading again; a finished event for the same load does not
        // lift it.
        _state = WebViewLoadState::Failed;
        gtk_label_set_text(GTK_LABEL(_failureDetail), detail.c_str());
        ShowState();
    }

    void ShowState() {
        const bool failed = _state == WebViewLoadState::Failed;
        // Our own state covers the wait before WebKit starts, and WebKit's flag covers loading
        // that goes on outside it. A failure outranks both, so the spinner and the failure text
        // are not shown together.
        const bool loading = !failed && (_state == WebViewLoadState::Loading || webkit_web_view_is_loading(_view));
        gtk_widget_set_visible(_failureBox, failed);
        gtk_widget_set_visible(_spinnerBox, loading && _spinnerShown);
        // The spinner is stopped as well as hidden, so it does not keep animating with nothing to
        // show.
        if (loading && _spinnerShown) gtk_spinner_start(GTK_SPINNER(_spinner));
        else gtk_spinner_stop(GTK_SPINNER(_spinner));
    }

    void StartTransition(const WebViewTransition& transition) {
        _transition = transition;
        _elapsed = 0;
        _animating = transition.seconds > 0;
        // The starting position is applied at once; otherwise a view sliding in could appear at
        // its final place until the next update. Without a duration the end state is taken
        // directly.
        if (_animating) ApplyTransition(0);
        else FinishTransition();
    }

    void ApplyTransition(float progress) {
        // How far the view is in, from 0 for away to 1 for in place; hiding runs the same scale
        // downwards.
        const float shown = _showing ? Ease(Easing::easeOutCubic, progress) : 1 - Ease(Easing::easeInCubic, progress);
        _opacity = _transition.fade ? shown : 1;
        const float away = 1 - shown;
        // Slides are fractions of the frame's size, negative towards the left and the top. With
        // `shown` at 0.75 and the right edge, _slideX is 0.25, which puts a 400 wide view 100 to
        // the right of its place.
        switch (_transition.edge) {
            case WebViewEdge::Left: _slideX = -away, _slideY = 0; break;
            case WebViewEdge::Right: _slideX = away, _slideY = 0; break;
            case WebViewEdge::Top: _slideX = 0, _slideY = -away; break;
            case WebViewEdge::Bottom: _slideX = 0, _slideY = away; break;
            case WebViewEdge::None: _slideX = _slideY = 0; break;
        }
        Place();
    }

    void FinishTransition() {
        // Cleared before Place runs. After a Hide neither _showing nor _animating is then set and
        // Place takes the window off screen; after a Show the window rests exactly on its frame.
        _animating = false;
        _opacity = 1;
        _slideX = _slideY = 0;
        Place();
    }

    // Over the frame inside the app window, shown while the app shows it and its window is on screen.
    void Place() {
        int x = 0, y = 0;
        const bool appVisible = AppWindowOrigin(_shared->window, x, y);
        // _animating counts as visible so that a view being hidden stays on screen until its
        // transition ends. A frame with no width or height hides the view.
        const bool visible = (_showing || _animating) && appVisible && _frame.width > 0 && _frame.height > 0;
        if (!visible) {
            if (gtk_widget_get_visible(_window)) gtk_widget_hide(_window);
            return;
        }
        // With the app window at 100, the frame at 20 in it, a width of 400 and a slide of -0.25,
        // the window goes to 100 + 20 - 100 = 20.
        x += _frame.x + static_cast<int>(std::lround(_slideX * static_cast<float>(_frame.width)));
        y += _frame.y + static_cast<int>(std::lround(_slideY * static_cast<float>(_frame.height)));
        // A window about to be shown is moved even if its place is unchanged, because a window
        // manager may choose a position of its own for a newly mapped window.
        if (x != _placedX || y != _placedY || !gtk_widget_get_visible(_window)) gtk_window_move(GTK_WINDOW(_window), x, y);
        if (_frame.width != _placedWidth || _frame.height != _placedHeight) {
            // The request comes first because it is the window's minimum size: with the old one in
            // force, resizing to a smaller frame would have no effect.
            gtk_widget_set_size_request(_window, _frame.width, _frame.height);
            gtk_window_resize(GTK_WINDOW(_window), _frame.width, _frame.height);
        }
        _placedX = x, _placedY = y, _placedWidth = _frame.width, _placedHeight = _frame.height;
        // Compared with the value last handed to GTK, so a view at rest is not redrawn in each
        // frame.
        if (std::abs(_opacity - _shownOpacity) > 0.001f) {
            gtk_widget_set_opacity(_window, _opacity);
            _shownOpacity = _opacity;
        }
        // Shown last, so the window first appears with its place, size and opacity already set.
        if (!gtk_widget_get_visible(_window)) gtk_widget_show(_window);
    }

    std::shared_ptr<GtkWebViews::Shared> _shared;
    std::shared_ptr<GtkWebViewPage*> _alive = std::make_shared<GtkWebViewPage*>(this);  // for answers after the view

    // The root of the widget tree; the widget pointers below are borrowed from it and dangle once
    // it is destroyed.
    GtkWidget* _window = nullptr;
    WebKitWebView* _view = nullptr;
    GtkWidget* _spinnerBox = nullptr;
    GtkWidget* _spinner = nullptr;
    GtkWidget* _spinnerLabel = nullptr;
    GtkWidget* _failureBox = nullptr;
    GtkWidget* _failureDetail = nullptr;
    GtkWidget* _toolbarRevealer = nullptr;

    WebViewLoadState _state = WebViewLoadState::Idle;
    std::string _requested;   // the address last asked for
    std::string _pendingUrl;  // waits for a cache clear
    int _clearing = 0;

    // Whether the app wants a spinner at all; whether one is visible also depends on the load
    // state.
    bool _spinnerShown = true;
    bool _zoom = false;
    bool _backNavigation = true;

    WebViewFrame _frame;
    bool _showing = false;
    bool _animating = false;
    WebViewTransition _transition;
    double _elapsed = 0;
    float _opacity = 1, _shownOpacity = 1;
    float _slideX = 0, _slideY = 0;
    // What GTK was last given. The -1 sizes differ from those of a visible frame, so the first
    // visible Place sets the size.
    int _placedX = -1, _placedY = -1, _placedWidth = -1, _placedHeight = -1;
};

bool GtkWebViews::StartGtk() {
    // Runs once per process and keeps its answer, a failure included, so GTK is not tried again
    // later.
    static const bool started = [] {
        // Unlike gtk_init, this reports a missing display instead of ending the program, which is
        // what makes the fallback in Create possible.
        if (!gtk_init_check(nullptr, nullptr)) return false;
        GtkCssProvider* css = gtk_css_provider_new();
        gtk_css_provider_load_from_data(css, GTK_WEBVIEW_CSS, -1, nullptr);
        // Applies to the whole screen of this process, hence the prefixed class names in the style
        // sheet. The screen keeps its own reference, so ours can be dropped below.
        gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        g_object_unref(css);
        return true;
    }();
    return started;
}

GtkWebViews::GtkWebViews(GtkWebViewsOptions options) : _options(std::move(options)) {}

GtkWebViews::~GtkWebViews() = default;

std::unique_ptr<WebViewPage> GtkWebViews::Create(Node& owner) {
    // Settled by the first view and kept for the life of the service, so views of the two kinds
    // are not mixed and this service does not start GTK before a page is wanted.
    if (_mode == Mode::Undecided) {
        if (StartGtk()) {
            _mode = Mode::WebEngine;
            _shared = std::make_shared<Shared>();
            _shared->window = _options.window;
            _shared->forwardKey = _options.forwardKey;
            // Without a data folder nothing is kept on disk. With the folder "save", page data
            // goes to "save/webkit/data" and the cache to "save/webkit/cache".
            const std::string folder = _options.dataFolder.empty() ? std::string() : _options.dataFolder + "/webkit";
            WebKitWebsiteDataManager* data =
                folder.empty() ? webkit_website_data_manager_new_ephemeral()
                               : webkit_website_data_manager_new("base-data-directory", (folder + "/data").c_str(),
                                                                 "base-cache-directory", (folder + "/cache").c_str(), nullptr);
            _shared->context = webkit_web_context_new_with_website_data_manager(data);
            // The context holds its own reference to the data manager.
            g_object_unref(data);
        } else {
            _mode = Mode::Panel;
            _fallback = std::make_unique<PanelWebViews>();
            Log::Warning("WebView: the desktop's web engine cannot start (no display for GTK); pages show inside the app");
        }
    }
    // The owner node matters to panel views alone; a web engine page is a separate window and has
    // no place in the node tree.
    if (_mode == Mode::Panel) return _fallback->Create(owner);
    return std::make_unique<GtkWebViewPage>(_shared);
}

bool GtkWebViews::NeedsFrames() const {
    if (_fallback && _fallback->NeedsFrames()) return true;
    // The mode is tested first because _shared is created only for the web engine. Hidden views
    // count too, since their loading also depends on the pump.
    return _mode == Mode::WebEngine && !_shared->views.empty();  // GTK runs only inside Tick
}

void GtkWebViews::Tick(double unscaledSeconds) {
    if (_fallback) _fallback->Tick(unscaledSeconds);
    if (_mode != Mode::WebEngine) return;
    // Copied: a view may go while GTK runs its handlers.
    _shared->ticking.assign(_shared->views.begin(), _shared->views.end());
    // The pointer is looked up before it is used, so a view destroyed by an earlier one's update
    // is skipped without being touched; one created meanwhile waits for the next frame.
    for (GtkWebViewPage* view : _shared->ticking)
        if (std::find(_shared->views.begin(), _shared->views.end(), view) != _shared->views.end()) view->Update(unscaledSeconds);
    // Bounded in count and in time: a page being loaded and painted never takes a frame's time away from the
    // app; what is left over runs in the next frames. One handler (a paint) can still take longer on its own.
    const gint64 until = g_get_monotonic_time() + static_cast<gint64>(_options.pumpBudgetMs * 1000);
    // The limits are checked between iterations, as a running handler cannot be interrupted. FALSE
    // means not to wait for events, and an iteration that found nothing to do ends the loop early.
    // A count below 1 is raised to 1, so such a setting does not stop GTK altogether.
    for (int i = 0; i < std::max(1, _options.pumpIterations) && g_get_monotonic_time() < until; ++i)
        if (!g_main_context_iteration(nullptr, FALSE)) break;
}

}  // namespace velto

// The entry of the web engine module (WebEngineViews loads it on the first web view of a window).
extern "C" __attribute__((visibility("default"))) velto::WebViews* velto_MakeGtkWebViews(const velto::GtkWebViewsOptions* options) {
    // The options are copied, so they need to last only for the call; the new object is the
    // caller's to delete. Null options give null.
    return options ? new velto::GtkWebViews(*options) : nullptr;
}

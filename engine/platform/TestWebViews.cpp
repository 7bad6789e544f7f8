/*
 * The app drives a page object, which writes each call as text into a view record and updates that
 * record's state; tests read the same record through the service. Navigate and Reload look up a
 * scripted outcome and start a pending load, which the service's Tick counts down and FinishLoad
 * settles. The service and the page share ownership of the record, so it can still be read after
 * the page is destroyed.
 */
#include "engine/platform/TestWebViews.h"

#include <sstream>

#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace velto {

namespace {

std::string TransitionText(const char* verb, const WebViewTransition& t) {
    std::ostringstream out;
    out << verb << (t.fade ? " fade " : " ") << EnumName(t.edge) << " " << t.seconds;
    return out.str();
}

}  // namespace

class TestWebViewPage final : public WebViewPage {
public:
    TestWebViewPage(std::shared_ptr<TestWebView> view, std::shared_ptr<const TestWebViews::Scripts> script)
        : _view(std::move(view)), _script(std::move(script)) {}

    ~TestWebViewPage() override {
        // Clearing `_pending` matters because the service goes on ticking this record; without it,
        // a load could still be counted down after the page is gone.
        _view->_destroyed = true;
        _view->_shown = false;
        _view->_pending = false;
        _view->Record("destroy");
    }

    void Reload() override {
        ++_view->_reloads;
        _view->Record("reload");
        // The script is looked up by the address shown now. If "/a" was scripted to land at "/b",
        // a reload after that landing follows the outcome for "/b". With no address yet, the call
        // is recorded but nothing loads.
        if (!_view->_currentUrl.empty()) _view->Start(_view->_currentUrl, _script->For(_view->_currentUrl));
    }
    std::string CurrentUrl() const override { return _view->_currentUrl; }
    WebViewLoadState LoadState() const override { return _view->_state; }

    void SetFrame(const WebViewFrame& f) override {
        _view->_frames.push_back(f);
        _view->Record("frame " + std::to_string(f.x) + "," + std::to_string(f.y) + " " + std::to_string(f.width) +
                      "x" + std::to_string(f.height));
    }
    void Show(const WebViewTransition& transition) override {
        _view->_shown = true;
        _view->_shows.push_back(transition);
        _view->Record(TransitionText("show", transition));
    }
    void Hide(const WebViewTransition& transition) override {
        _view->_shown = false;
        _view->_hides.push_back(transition);
        _view->Record(TransitionText("hide", transition));
    }
    void SetSpinner(bool shown, const std::string& text) override {
        _view->_spinnerShown = shown;
        _view->_spinnerText = text;
        _view->Record(std::string("spinner ") + (shown ? "on " : "off ") + text);
    }
    void SetZoomEnabled(bool enabled) override {
        _view->_zoom = enabled;
        _view->Record(std::string("zoom ") + (enabled ? "on" : "off"));
    }
    void SetBackNavigation(bool enabled) override {
        _view->_backNavigation = enabled;
        _view->Record(std::string("back navigation ") + (enabled ? "on" : "off"));
    }
    void SetToolbar(const WebViewToolbar& toolbar) override {
        _view->_toolbar = toolbar;
        std::string call = "toolbar ";
        if (!toolbar.shown) call += "off";
        else call += std::string(toolbar.atTop ? "top" : "bottom") + (toolbar.animated ? " animated" : "") +
                     (toolbar.adjustsInset ? " inset" : "");
        _view->Record(call);
    }
    void CleanCache() override {
        ++_view->_cacheCleans;
        _view->Record("clean cache");
    }

protected:
    void Navigate(const std::string& url) override {
        _view->_loads.push_back(url);
        _view->Record("load " + url);
        _view->Start(url, _script->For(url));
    }
    void ShowRefused() override {
        ++_view->_refusals;
        // Drops a load still under way, so that a later Tick cannot overwrite Failed. The current
        // address stays as it was.
        _view->_pending = false;
        _view->_state = WebViewLoadState::Failed;
        _view->Record("refused");
    }

private:
    std::shared_ptr<TestWebView> _view;
    std::shared_ptr<const TestWebViews::Scripts> _script;
};

bool TestWebView::Called(const std::string& kind) const {
    // The added space makes the match end at a word: "load" matches "load URL" but would not match
    // "loading x". A kind equal to the whole call, such as "reload", matches too.
    for (const auto& call : _calls)
        if (call == kind || call.rfind(kind + " ", 0) == 0) return true;
    return false;
}

void TestWebView::Start(const std::string& url, const TestWebViewOutcome& outcome) {
    _currentUrl = url;
    _state = WebViewLoadState::Loading;
    _pending = true;
    // The outcome is copied, so changing the script later does not affect a load already started.
    // A new load replaces one still pending.
    _outcome = outcome;
    _remaining = outcome.delaySeconds;
}

void TestWebView::Tick(double seconds) {
    // A held load returns before the countdown, so its delay does not run down either.
    if (!_pending || _outcome.hold) return;
    _remaining -= seconds;
    // Repeated subtraction leaves rounding errors: taking 0.1 from 1.0 ten times gives about
    // 1e-16, not 0. Comparing with a slack lets such a remainder count as finished. A delay of 0
    // ends on the first tick.
    if (_remaining <= TIME_SLACK) FinishLoad(!_outcome.fails);
}

void TestWebView::FinishLoad(bool ok) {
    if (_destroyed) return;
    _pending = false;
    _state = ok ? WebViewLoadState::Loaded : WebViewLoadState::Failed;
    // Only a successful load moves to the landing address; a failed one keeps the address that was
    // asked for.
    if (ok && !_outcome.landsAt.empty()) _currentUrl = _outcome.landsAt;
}

void TestWebView::FollowLink(const std::string& url) {
    if (_destroyed) return;
    _currentUrl = url;
    // Ends any pending load, whose finish would otherwise replace this address or state. Nothing
    // is added to the recorded calls or loads.
    _pending = false;
    _state = WebViewLoadState::Loaded;
}

TestWebViewOutcome TestWebViews::Scripts::For(const std::string& url) const {
    auto found = outcomes.find(url);
    // A scripted address follows its own `hold`, whatever HoldLoads says.
    if (found != outcomes.end()) return found->second;
    TestWebViewOutcome outcome;
    outcome.hold = holdUnscripted;
    return outcome;
}

std::unique_ptr<WebViewPage> TestWebViews::Create(Node& owner) {
    auto view = std::make_shared<TestWebView>();
    view->_owner = Ref<Node>(&owner);
    _views.push_back(view);
    return std::make_unique<TestWebViewPage>(std::move(view), _script);
}

void TestWebViews::Tick(double unscaledSeconds) {
    for (const auto& view : _views) view->Tick(unscaledSeconds);
}

}  // namespace velto

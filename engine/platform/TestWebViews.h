#pragma once
// Web views for tests: each view records every call made to it, in order, and keeps the state they left; tests
// script how loads end and move the current address as a user following links would.
//
//     TestWebViews& views = TestPlatform::WebViews();
//     views.Script("https://x.test/a", {.fails = true});
//     ... the app opens it ...
//     EXPECT_EQ(views.Last()->LoadState(), WebViewLoadState::Failed);
//     views.Last()->FollowLink("https://x.test/b");      // CurrentUrl() is now the inner page
//
// A load ends on the next frame (or after `delaySeconds` of the frames' real time), unless it is held.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/platform/WebViews.h"

namespace velto {

struct TestWebViewOutcome {
    bool fails = false;
    std::string landsAt;      // the address shown after loading (a redirect); empty: the one loaded
    double delaySeconds = 0;
    bool hold = false;        // stays loading until FinishLoad
};

// One view as the app left it.
class TestWebView {
public:
    // Every call in order: "frame 0,120 540x700", "load URL", "reload", "show fade Right 0.5", "hide None 0.4",
    // "spinner on Loading...", "zoom on", "back navigation off", "toolbar top", "clean cache", "refused",
    // "destroy".
    const std::vector<std::string>& Calls() const { return _calls; }
    // Addresses asked to load, encoded, in order (reloads not included).
    const std::vector<std::string>& Loads() const { return _loads; }
    const std::vector<WebViewFrame>& Frames() const { return _frames; }
    WebViewFrame Frame() const { return _frames.empty() ? WebViewFrame{} : _frames.back(); }
    const std::vector<WebViewTransition>& Shows() const { return _shows; }
    const std::vector<WebViewTransition>& Hides() const { return _hides; }
    bool Shown() const { return _shown; }
    bool Destroyed() const { return _destroyed; }
    bool SpinnerShown() const { return _spinnerShown; }
    const std::string& SpinnerText() const { return _spinnerText; }
    bool ZoomEnabled() const { return _zoom; }
    bool BackNavigation() const { return _backNavigation; }
    const WebViewToolbar& Toolbar() const { return _toolbar; }
    int CacheCleans() const { return _cacheCleans; }
    int Reloads() const { return _reloads; }
    int Refusals() const { return _refusals; }
    const std::string& CurrentUrl() const { return _currentUrl; }
    WebViewLoadState LoadState() const { return _state; }
    // The app object the view was made for (empty once it is gone).
    Node* Owner() const { return _owner.get(); }
    // Whether a call of this kind ("show", "load", ...) was made.
    bool Called(const std::string& kind) const;

    // The user followed a link inside the page: the address changes and the new page loads at once.
    void FollowLink(const std::string& url);
    // A held (or still pending) load ends now.
    void FinishLoad(bool ok);

private:
    friend class TestWebViews;
    friend class TestWebViewPage;

    void Record(std::string call) { _calls.push_back(std::move(call)); }
    void Start(const std::string& url, const TestWebViewOutcome& outcome);
    void Tick(double seconds);

    std::vector<std::string> _calls, _loads;
    std::vector<WebViewFrame> _frames;
    std::vector<WebViewTransition> _shows, _hides;
    bool _shown = false, _destroyed = false;
    bool _spinnerShown = false;
    std::string _spinnerText;
    bool _zoom = false, _backNavigation = true;
    WebViewToolbar _toolbar;
    int _cacheCleans = 0, _reloads = 0, _refusals = 0;
    std::string _currentUrl;
    WebViewLoadState _state = WebViewLoadState::Idle;
    Ref<Node> _owner;

    bool _pending = false;
    TestWebViewOutcome _outcome;
    double _remaining = 0;
};

class TestWebViews final : public WebViews {
public:
    std::unique_ptr<WebViewPage> Create(Node& owner) override;
    void Tick(double unscaledSeconds) override;

    // Every view made so far, destroyed ones included, oldest first.
    const std::vector<std::shared_ptr<TestWebView>>& Views() const { return _views; }
    TestWebView* Last() const { return _views.empty() ? nullptr : _views.back().get(); }

    // How loads of this (encoded) address end; unscripted ones load at the next frame where they were asked.
    void Script(const std::string& url, TestWebViewOutcome outcome) { _script->outcomes[url] = std::move(outcome); }
    // Unscripted loads stay loading until FinishLoad.
    void HoldLoads(bool hold) { _script->holdUnscripted = hold; }

    // Shared with the views, which may outlive the service (they go with their app objects).
    struct Scripts {
        std::map<std::string, TestWebViewOutcome> outcomes;
        bool holdUnscripted = false;
        TestWebViewOutcome For(const std::string& url) const;
    };

private:
    std::vector<std::shared_ptr<TestWebView>> _views;
    std::shared_ptr<Scripts> _script = std::make_shared<Scripts>();
};

}  // namespace velto

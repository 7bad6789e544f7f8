#pragma once
// The in-app stand-in for a web view (headless runs, and windows where the desktop's web engine cannot start):
// a white panel, a child of the app object that owns the view, drawn at the view's frame. It fetches the page
// through the app's HTTP client, reads it with gumbo and shows its title and text, wrapped, clipped to the
// frame and scrollable; tapping a link's text follows it. While a page loads it shows the spinner line; a page
// that does not load shows the failure state and writes one log line (host and path only). Show and hide
// animate the panel's alpha and position on the engine's clock.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/platform/WebViews.h"
#include "engine/platform/desktop/WebPageText.h"

namespace velto {

class Text;
class CanvasGroup;
class WebPageReader;

class WebPagePanel : public Component {
public:
    static constexpr const char* NODE_NAME = "WebPage";
    // Characters of page text laid out at most; the rest of a long page is cut (with an ellipsis).
    static constexpr size_t MAX_TEXT_CHARS = 6000;
    // A page that has not answered by then fails, whatever the network does.
    static constexpr double LOAD_TIMEOUT_SECONDS = 30;
    static constexpr float TOOLBAR_HEIGHT = 48;

    // Builds the panel (hidden) under `owner`; pages are read by `reader` (on the spot once it is gone).
    static WebPagePanel* Create(Node& owner, std::weak_ptr<WebPageReader> reader);

    void Navigate(const std::string& url);  // a web address, encoded
    void ShowRefused();
    void Reload();
    const std::string& CurrentUrl() const { return _url; }
    WebViewLoadState LoadState() const { return _state; }

    void SetFrame(const WebViewFrame& frame);
    void Show(const WebViewTransition& transition);
    void Hide(const WebViewTransition& transition);
    bool Animating() const { return _animating; }

    void SetSpinner(bool shown, const std::string& text);
    void SetToolbar(const WebViewToolbar& toolbar);

    // Follows the page's link `index` (WebPageText::links); links out of the web are not followed.
    void FollowLink(int index);
    void GoBack();
    void GoForward();
    const WebPageText& Page() const { return _page; }

protected:
    void Update() override;

private:
    void Build();
    void Start(const std::string& url);
    void OnAnswer(unsigned generation, bool ok, std::string body, const std::string& error);
    void OnRead(unsigned generation, WebPageText page);
    void Fail(const std::string& detail);
    void ShowPage();
    void ShowState();
    void Place();
    void StartTransition(const WebViewTransition& transition);
    void ApplyTransition(float progress);
    void FinishTransition();
    Text* AddBlock(const std::string& name, const std::string& text, int fontSize, bool bold);

    Node* _content = nullptr;  // the scroll view's content: title and blocks
    Node* _spinner = nullptr;
    Node* _spinnerIcon = nullptr;
    Text* _spinnerLabel = nullptr;
    Node* _failure = nullptr;
    Text* _failureDetail = nullptr;
    Node* _toolbarNode = nullptr;
    CanvasGroup* _group = nullptr;

    std::string _url;
    std::vector<std::string> _back, _forward;
    WebPageText _page;
    WebViewLoadState _state = WebViewLoadState::Idle;
    unsigned _generation = 0;  // answers for an earlier load are dropped
    std::weak_ptr<WebPageReader> _reader;
    std::shared_ptr<const int> _reading;  // the read this panel still wants; a new load drops it
    double _loadingSeconds = 0;

    bool _spinnerShown = true;
    std::string _spinnerText = WebViewPage::SPINNER_TEXT;
    WebViewToolbar _toolbar;

    WebViewFrame _frame;
    Vector2 _slide;  // offset of the transition, layout units
    bool _showing = false;
    bool _animating = false;
    WebViewTransition _transition;
    double _transitionSeconds = 0;

    VELTO_COMPONENT(WebPagePanel, Component);
};

}  // namespace velto

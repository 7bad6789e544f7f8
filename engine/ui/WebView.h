#pragma once
// A web page inside the interface: the platform's web view (Platform::WebViews()), made on first use and kept
// over a rectangle of the layout. The frame follows `_referenceRect` when the layout names one (a page's web
// view fills its container), else the object's own rectangle; it is sent again whenever it changes. The view
// hides while the object is inactive and goes with the object.
//
//     WebView* view = Instantiate(_webViewTemplate, _parent);   // a template holding a WebView
//     view->SetReferenceRect(_parent);
//     view->SetZoomEnabled(true);
//     view->CleanCache();
//     view->Load(url);
//     view->Show();                 // fade, sliding in from the right over 0.5 s (the layout's transition)
//     ...
//     view->Hide();                 // no fade, no edge, 0.4 s
//     Destroy(view->GetNode());
//
// A native web view draws above the app's own views; pages destroy it while something of theirs must show
// over it (the overlay menu) and open it again afterwards.

#include <memory>
#include <string>

#include "engine/core/Reflection.h"
#include "engine/platform/WebViews.h"

namespace velto {

class WebView : public Component {
public:
    ~WebView() override;

    // Loads an address (encoded as the web expects); refused with a log line when it is not http or https.
    void Load(std::string url);
    void Reload();
    // The address shown now; empty before the first load (or without a web view service).
    std::string CurrentUrl() const;
    WebViewLoadState LoadState() const;
    bool IsLoading() const { return LoadState() == WebViewLoadState::Loading; }

    // The layout's show and hide transitions, or any other.
    void Show();
    void Hide();
    void ShowWith(const WebViewTransition& transition);
    void HideWith(const WebViewTransition& transition);
    bool IsShown() const { return _shown; }

    // The frame follows this rectangle from now on (null: the object's own).
    void SetReferenceRect(Node* rect);
    // The frame last sent to the platform's view (window pixels, top-left origin).
    WebViewFrame Frame() const { return _frame; }

    void SetShowSpinner(bool shown);
    void SetSpinnerText(std::string text);
    void SetZoomEnabled(bool enabled);
    // When off, the device's Back key never steps back inside the page: it always goes to the app.
    void SetBackNavigation(bool enabled);
    void SetToolbar(const WebViewToolbar& toolbar);
    // The navigation bar where the layout puts it (by default at the top, not animated, laid over the page).
    void ShowToolbar();
    void HideToolbar();
    void CleanCache();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // The platform's view, made on first use; null (logged once) when no web view service is installed.
    WebViewPage* Page();
    void SendFrame();
    WebViewFrame FrameNow() const;
    WebViewToolbar Toolbar() const;
    WebViewTransition ShowTransition() const { return {_showFade, _showEdge, _showSeconds}; }
    WebViewTransition HideTransition() const { return {_hideFade, _hideEdge, _hideSeconds}; }

    Ref<Node> _referenceRect;  // layout: the rectangle the frame follows (empty: this object's)
    bool _showSpinner = true;
    std::string _spinnerText = WebViewPage::SPINNER_TEXT;
    bool _zoomEnabled = false;
    bool _backNavigation = true;
    bool _toolbarShown = false;
    bool _toolbarAtTop = true;
    bool _toolbarAnimated = false;
    bool _toolbarAdjustsInset = false;
    bool _showFade = true;
    WebViewEdge _showEdge = WebViewEdge::Right;
    float _showSeconds = 0.5f;
    bool _hideFade = false;
    WebViewEdge _hideEdge = WebViewEdge::None;
    float _hideSeconds = 0.4f;

    std::unique_ptr<WebViewPage> _page;
    bool _unavailable = false;   // no service: logged once
    bool _shown = false;         // what the app asked for
    bool _hiddenByDisable = false;
    bool _frameSent = false;
    WebViewFrame _frame;

    VELTO_COMPONENT(WebView, Component,
                    FIELDS(_referenceRect, _showSpinner, _spinnerText, _zoomEnabled, _backNavigation,
                           _toolbarShown, _toolbarAtTop, _toolbarAnimated, _toolbarAdjustsInset, _showFade, _showEdge,
                           _showSeconds, _hideFade, _hideEdge, _hideSeconds),
                    METHODS(Load, Reload, Show, Hide, SetReferenceRect, SetShowSpinner, SetSpinnerText,
                            SetZoomEnabled, SetBackNavigation, ShowToolbar, HideToolbar, CleanCache));
};

}  // namespace velto

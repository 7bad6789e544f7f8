/*
 * Keeps a platform web page placed over a rectangle of the layout. The first load, reload, show or
 * cache cleaning makes the page; until then settings wait in fields, which Page() copies into the
 * new view. LateUpdate recomputes the rectangle and passes it on only when it differs from the
 * last one sent. Visibility rests on two flags: _shown holds what the app asked for, and
 * _hiddenByDisable marks a view held back by an inactive object, so that OnEnable can bring it
 * back.
 */
#include "engine/ui/WebView.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTransform.h"

namespace velto {

WebView::~WebView() = default;

WebViewPage* WebView::Page() {
    if (_page || _unavailable) return _page.get();
    auto* service = Platform::Find<WebViews>();
    if (!service || !GetNode()) {
        // Remembered for good: later calls return null at once, without another search or log
        // line.
        _unavailable = true;
        Log::Warning("WebView: no web view service is installed; the page stays empty");
        return nullptr;
    }
    _page = service->Create(*GetNode());
    // Setters called before this point only stored their values, so each one is handed over here.
    _page->SetSpinner(_showSpinner, _spinnerText);
    _page->SetZoomEnabled(_zoomEnabled);
    _page->SetBackNavigation(_backNavigation);
    _page->SetToolbar(Toolbar());
    SendFrame();
    return _page.get();
}

WebViewToolbar WebView::Toolbar() const { return {_toolbarShown, _toolbarAtTop, _toolbarAnimated, _toolbarAdjustsInset}; }

// Flips y from the bottom edge to the top: on a screen 1000 high, a rectangle with y 100 and
// height 300 has YMax 400, so its top is 600. Without a UiSystem the top comes out as 0.
WebViewFrame WebView::FrameNow() const {
    const Node* rect = _referenceRect ? _referenceRect.get() : GetNode();
    if (!rect) return {};
    const Rect bounds = UiTransform::ScreenBounds(*rect);
    const Engine* engine = Engine::Current();
    const auto* ui = engine ? engine->GetSystem<UiSystem>() : nullptr;
    // Screen space has its origin at the lower-left corner; windows count from the top.
    const float screenHeight = ui ? static_cast<float>(ui->ScreenHeight()) : bounds.YMax();
    // Rounding NaN or infinity to an integer has no defined result, so these become 0.
    const auto px = [](float v) { return std::isfinite(v) ? static_cast<int>(std::lround(v)) : 0; };
    return {px(bounds.x), px(screenHeight - bounds.YMax()), px(bounds.width), px(bounds.height)};
}

void WebView::SendFrame() {
    if (!_page) return;
    const WebViewFrame frame = FrameNow();
    // _frameSent lets the first frame through even when it equals the default _frame.
    if (_frameSent && frame == _frame) return;
    _frame = frame;
    _frameSent = true;
    _page->SetFrame(frame);
}

void WebView::LateUpdate() { SendFrame(); }

void WebView::Load(std::string url) {
    if (WebViewPage* page = Page()) page->Load(url);
}

void WebView::Reload() {
    if (WebViewPage* page = Page()) page->Reload();
}

// Reads _page directly, so asking never creates the view.
std::string WebView::CurrentUrl() const { return _page ? _page->CurrentUrl() : std::string(); }

WebViewLoadState WebView::LoadState() const { return _page ? _page->LoadState() : WebViewLoadState::Idle; }

void WebView::Show() { ShowWith(ShowTransition()); }
void WebView::Hide() { HideWith(HideTransition()); }

void WebView::ShowWith(const WebViewTransition& transition) {
    _shown = true;
    WebViewPage* page = Page();
    if (!page) return;
    SendFrame();
    // An inactive object's view stays hidden; it appears when the object does.
    if (GetNode() && GetNode()->ActiveInHierarchy()) page->Show(transition);
    else _hiddenByDisable = true;
}

void WebView::HideWith(const WebViewTransition& transition) {
    _shown = false;
    // Without this, the next OnEnable could show a page the app has hidden.
    _hiddenByDisable = false;
    if (_page) _page->Hide(transition);
}

void WebView::SetReferenceRect(Node* rect) {
    _referenceRect = Ref<Node>(rect);
    SendFrame();
}

void WebView::SetShowSpinner(bool shown) {
    _showSpinner = shown;
    if (_page) _page->SetSpinner(_showSpinner, _spinnerText);
}

void WebView::SetSpinnerText(std::string text) {
    _spinnerText = std::move(text);
    if (_page) _page->SetSpinner(_showSpinner, _spinnerText);
}

void WebView::SetZoomEnabled(bool enabled) {
    _zoomEnabled = enabled;
    if (_page) _page->SetZoomEnabled(enabled);
}

void WebView::SetBackNavigation(bool enabled) {
    _backNavigation = enabled;
    if (_page) _page->SetBackNavigation(enabled);
}

void WebView::SetToolbar(const WebViewToolbar& toolbar) {
    _toolbarShown = toolbar.shown;
    _toolbarAtTop = toolbar.atTop;
    _toolbarAnimated = toolbar.animated;
    _toolbarAdjustsInset = toolbar.adjustsInset;
    if (_page) _page->SetToolbar(toolbar);
}

void WebView::ShowToolbar() {
    WebViewToolbar toolbar = Toolbar();
    toolbar.shown = true;
    SetToolbar(toolbar);
}

void WebView::HideToolbar() {
    WebViewToolbar toolbar = Toolbar();
    toolbar.shown = false;
    SetToolbar(toolbar);
}

void WebView::CleanCache() {
    if (WebViewPage* page = Page()) page->CleanCache();
}

// Returns with a default transition, not the one last given to ShowWith.
void WebView::OnEnable() {
    if (!_hiddenByDisable || !_shown) return;
    _hiddenByDisable = false;
    if (_page) {
        SendFrame();
        _page->Show({});
    }
}

// _shown stays true, since the app's request outlives the inactive spell.
void WebView::OnDisable() {
    if (!_shown || !_page) return;
    _hiddenByDisable = true;
    _page->Hide({});
}

void WebView::OnDestroy() {
    _shown = false;
    _page.reset();
}

}  // namespace velto

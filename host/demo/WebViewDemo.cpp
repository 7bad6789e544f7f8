/*
 * Creates a web view from a template, loads a page into it and reports its state each frame. The
 * Open methods differ only in where the address comes from and all end in Open, which removes the
 * previous view first, so at most one exists. _webView is the shared handle: when it is empty, the
 * show, hide and reload actions do nothing.
 */
#include "host/demo/WebViewDemo.h"

#include "app/shell/AppSettings.h"
#include "engine/core/Log.h"
#include "engine/platform/Json.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/WebView.h"

namespace velto {

namespace {

const char* StateName(WebViewLoadState state) {
    switch (state) {
        case WebViewLoadState::Idle: return "Idle";
        case WebViewLoadState::Loading: return "Loading";
        case WebViewLoadState::Loaded: return "Loaded";
        case WebViewLoadState::Failed: return "Failed";
    }
    return "";
}

// The path of an address: the host and port of the embedded backend change from run to run.
std::string PathOf(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    // The search starts past "://" so that its slashes are not taken for the path: with a
    // four-letter scheme the marker is at 4 and the search begins at 7. An address that ends at
    // the host gives "/".
    const size_t path = url.find('/', scheme + 3);
    return path == std::string::npos ? "/" : url.substr(path);
}

}  // namespace

void WebViewDemo::Open(const std::string& url) {
    DestroyWebView();
    if (!_webViewTemplate || !_webViewArea) return;
    Node* node = Instantiate(_webViewTemplate.get(), _webViewArea.get());
    // Switches the copy on, as the template itself may be kept inactive in the scene.
    node->SetActive(true);
    WebView* web = node->GetComponent<WebView>();
    if (!web) {
        Log::Warning("WebViewDemo: the web view template holds no WebView");
        // The copy is already in the scene by now, so it must be removed before giving up.
        Destroy(node);
        return;
    }
    _webView = Ref<WebView>(web);
    web->SetReferenceRect(_webViewArea.get());
    web->SetShowSpinner(true);
    web->SetSpinnerText("Loading...");
    web->SetZoomEnabled(true);
    // Cleaned before Load so that the page is not served from an earlier visit's cache.
    web->CleanCache();
    web->Load(url);
    web->Show();
}

void WebViewDemo::OpenLiveStream() { Open(AppSettings::Expand(_liveStreamPage)); }

// The game's page comes from the live-game document, as the app's live check finds it.
void WebViewDemo::OpenPlayByPlay() {
    Ref<WebViewDemo> self(this);
    Platform::Http().GetText(AppSettings::Expand(_playByPlayDocument), [self](HttpResponse response) {
        if (!self) return;
        const JsonNode doc = Json::Parse(response.body);
        // A failed response or an unreadable document gives an empty link, which the check below
        // turns into a warning; the current view then stays open.
        const std::string link = response.Ok() && doc ? doc["Play_by_Play"][0]["link"].Value() : std::string();
        if (link.empty()) {
            Log::Warning("WebViewDemo: the live-game document names no game");
            return;
        }
        self->Open(link);
    });
}

void WebViewDemo::OpenMissingPage() { Open(AppSettings::Expand(_missingPage)); }

void WebViewDemo::OpenRefusedAddress() { Open(_refusedAddress); }

void WebViewDemo::ShowWebView() {
    if (_webView) _webView->Show();
}

void WebViewDemo::HideWebView() {
    if (_webView) _webView->Hide();
}

void WebViewDemo::ReloadWebView() {
    if (_webView) _webView->Reload();
}

void WebViewDemo::DestroyWebView() {
    if (!_webView) return;
    _webView->Hide();
    Destroy(_webView->GetNode());
    // Cleared at once, so a status written later in the same frame already says "No web view".
    _webView = Ref<WebView>();
}

void WebViewDemo::Update() {
    // Back closes the view, as it does on the app's live page; inside a web view it first steps back in the
    // page's history.
    if (Input::GetKeyDown(Key::Escape)) DestroyWebView();
    ShowStatus();
}

void WebViewDemo::ShowStatus() {
    std::string status = "No web view";
    if (_webView) {
        status = std::string(StateName(_webView->LoadState())) + (_webView->IsShown() ? ", shown" : ", hidden");
        const std::string url = _webView->CurrentUrl();
        if (!url.empty()) status += "\n" + PathOf(url);
    }
    // Runs each frame but sets the text only when it differs; _shownStatus is updated only
    // together with the text.
    if (status == _shownStatus || !_status) return;
    _shownStatus = status;
    _status->SetText(status);
}

}  // namespace velto

#include "app/live/VeltoLive.h"

#include "app/live/LiveDocument.h"
#include "app/live/LiveWebView.h"
#include "app/net/VeltoWebRequest.h"
#include "app/shell/AppSettings.h"
#include "app/ui/DeviceOrientationChecker.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"

namespace velto {

namespace {

void SetLivePageOrientation(ScreenOrientation orientation) {
    if (auto* device = Platform::Find<Device>()) device->SetOrientation(orientation);
}

}  // namespace

void VeltoLive::OnEnable() {
    DeviceOrientationChecker::startChecking = true;
    // Each showing starts over: an earlier visit's stream, caption or notice says nothing about now.
    if (_title && !_layoutTitle) _layoutTitle = _title->GetText();
    if (_title && _layoutTitle) _title->SetText(*_layoutTitle);
    if (_noLiveGameObj) _noLiveGameObj->SetActive(false);
    _currentURLOpen.clear();
    const std::string url = AppSettings::Expand(_url);
    if (!url.empty()) StartRoutine(_RequestLiveStream(url), "_RequestLiveStream");
    OpenWebviewUrl(AppSettings::Get(AppSettings::VIDEO_SITE_HOME_URL));
}

void VeltoLive::OnDisable() {
    DeviceOrientationChecker::startChecking = false;
    DestroyWebview();
}

Routine VeltoLive::_RequestLiveStream(std::string url) {
    VeltoWebRequest* web = VeltoWebRequest::Instance();
    if (!web) {
        Log::Warning("Velto Live: no web request service in the scene");
        co_return;
    }
    // Owned by the page: an answer that comes after the page was hidden is dropped with the routine.
    const std::string text = co_await web->Request(url);
    OnTextDownloaded(text);
}

void VeltoLive::OnTextDownloaded(const std::string& text) {
    if (VeltoWebRequest::IsFailure(text)) {
        ShowNoLiveGame();
        return;
    }
    const JsonNode streams = LiveDocument::Entries(Json::Parse(text), "Live Stream");
    if (!streams) return;  // no stream: the video site's home page stays
    const std::string link = LiveDocument::WebAddress(JsonValue::Text(streams[0]["link"]));
    if (link.empty()) {
        Log::Warning("Velto Live: the stream has no web address; the video site's home page stays");
        ShowNoLiveGame();
        return;
    }
    if (_noLiveGameObj) _noLiveGameObj->SetActive(false);
    if (_title) _title->SetText(JsonValue::Text(streams[0]["title"]));
    _currentURLOpen = link;
    ShowCurrentlyOpenURL();
}

void VeltoLive::ShowNoLiveGame() {
    if (_noLiveGameObj) _noLiveGameObj->SetActive(true);
    if (_title) _title->SetText(NO_LIVE_GAME_TEXT);
}

void VeltoLive::OpenWebviewUrl(const std::string& url) {
    if (LiveWebView::MenuIsOpen()) return;  // the menu's closing shows the page's address
    SetLivePageOrientation(ScreenOrientation::AutoRotation);
    if (_webViewObject) Destroy(_webViewObject.get());
    _webViewObject = {};
    _currentWebView = {};
    _isWebViewOpen = true;
    WebView* view = LiveWebView::Create(_webViewTemplate, _parent, LiveWebView::Kind::LiveStream);
    if (!view) return;
    _webViewObject = Ref<Node>(view->GetNode());
    _currentWebView = Ref<WebView>(view);
    LiveWebView::Open(*view, url);
}

void VeltoLive::DestroyWebview() {
    SetLivePageOrientation(ScreenOrientation::Portrait);
    if (!_webViewObject) return;
    _isWebViewOpen = false;
    if (_currentWebView) _currentWebView->Hide();
    Destroy(_webViewObject.get());
    _webViewObject = {};
    _currentWebView = {};
}

void VeltoLive::ShowCurrentlyOpenURL() {
    // Without a stream the page showed the video site's home page; closing the menu brings that back rather
    // than leaving the page empty.
    OpenWebviewUrl(_currentURLOpen.empty() ? AppSettings::Get(AppSettings::VIDEO_SITE_HOME_URL) : _currentURLOpen);
}

void VeltoLive::ShowWebView(const std::string& url) {
    _currentURLOpen = url;
    OpenWebviewUrl(url);
}

}  // namespace velto

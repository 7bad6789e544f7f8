#include "app/live/PlayByPlay.h"

#include "app/live/LiveDocument.h"
#include "app/live/LiveWebView.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/Memory.h"
#include "engine/platform/Platform.h"

namespace velto {

void PlayByPlay::OnEnable() {
    if (auto* device = Platform::Find<Device>()) {
        _systemSleepTimeout = device->SleepTimeout();
        device->SetSleepTimeout(Device::NEVER_SLEEP);
    }
}

void PlayByPlay::OnDisable() {
    DestroyWebview();
    if (auto* device = Platform::Find<Device>()) device->SetSleepTimeout(_systemSleepTimeout);
}

void PlayByPlay::OpenWebviewUrl(const std::string& url) {
    DestroyWebview();
    // Before any game was opened (the page reached through Back) the page's own hint shows, not a failed view.
    if (url.empty()) return;
    WebView* view = LiveWebView::Create(_webViewTemplate, _parent, LiveWebView::Kind::PlayByPlay);
    if (!view) return;
    _webViewObject = Ref<Node>(view->GetNode());
    _currentWebView = Ref<WebView>(view);
    LiveWebView::Open(*view, url);
}

void PlayByPlay::DestroyWebview() {
    if (!_webViewObject) return;
    if (_currentWebView) _currentWebView->Hide();
    Destroy(_webViewObject.get());
    _webViewObject = {};
    _currentWebView = {};
}

void PlayByPlay::ShowCurrentlyOpenURL() { OpenWebviewUrl(_currentURLOpen); }

void PlayByPlay::ShowWebView(const std::string& url) {
    _currentURLOpen = url;
    OpenWebviewUrl(url);
}

void PlayByPlay::Refresh() {
    if (!IsActiveAndEnabled() || !_currentWebView) return;
    if (auto* memory = Platform::Find<Memory>()) memory->Collect();
    const std::string current = _currentWebView->CurrentUrl();
    Log::Info("CurrentURL: " + WebViews::AddressForLog(current));
    if (current.empty()) return;
    _currentURLOpen = current;
    OpenWebviewUrl(current);
}

}  // namespace velto

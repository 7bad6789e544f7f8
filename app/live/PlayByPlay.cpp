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
    // Reached again (Back, the menu) the page shows the game it showed last, not an empty frame.
    if (!_currentURLOpen.empty()) StartRoutine(_ShowLastOpened(), "_ShowLastOpened");
}

Routine PlayByPlay::_ShowLastOpened() {
    // A frame later, so a caller that switches to the page and opens a game at once makes one web view.
    co_await NextFrame{};
    if (!_webViewObject && IsActiveAndEnabled()) ShowCurrentlyOpenURL();
}

void PlayByPlay::OnDisable() {
    DestroyWebview();
    if (auto* device = Platform::Find<Device>()) device->SetSleepTimeout(_systemSleepTimeout);
}

void PlayByPlay::OpenWebviewUrl(const std::string& url) {
    DestroyWebview();
    if (LiveWebView::MenuIsOpen()) return;  // the menu's closing opens `_currentURLOpen` again
    // Before any game was opened the page's own hint shows, not a failed view.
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

#pragma once
// The web view service on its own: buttons open pages of the demo backend (the live stream, a game's
// play-by-play, a page that does not exist) and an address that is refused, and show, hide, reload and
// destroy the view; Back closes it. It opens pages the way the app's pages do: a web view made from a template
// inside a container whose rectangle is its frame, spinner, zoom, cache cleaned, then the fade-and-slide show.

#include <string>

#include "engine/core/Reflection.h"

namespace velto {

class Text;
class WebView;

class WebViewDemo final : public Component {
public:
    void OpenLiveStream();
    void OpenPlayByPlay();
    void OpenMissingPage();
    void OpenRefusedAddress();
    void ShowWebView();
    void HideWebView();
    void ReloadWebView();
    void DestroyWebView();

protected:
    void Update() override;

private:
    void Open(const std::string& url);
    void ShowStatus();

    Ref<Node> _webViewTemplate;  // layout: a template holding a WebView
    Ref<Node> _webViewArea;      // layout: where the view goes; its rectangle is the frame
    Ref<Text> _status;           // layout: what the view does
    std::string _liveStreamPage;     // layout: addresses, "${BackendBaseUrl}..." expanded here
    std::string _playByPlayDocument;
    std::string _missingPage;
    std::string _refusedAddress;

    Ref<WebView> _webView;
    std::string _shownStatus;

    VELTO_COMPONENT(WebViewDemo, Component,
                    FIELDS(_webViewTemplate, _webViewArea, _status, _liveStreamPage, _playByPlayDocument, _missingPage,
                           _refusedAddress),
                    METHODS(OpenLiveStream, OpenPlayByPlay, OpenMissingPage, OpenRefusedAddress, ShowWebView,
                            HideWebView, ReloadWebView, DestroyWebView));
};

}  // namespace velto

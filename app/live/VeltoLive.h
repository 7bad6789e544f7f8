#pragma once
// The "Velto Live" page: the league's live video stream in a web view. Each showing opens the video site's
// home page at once and asks the backend for the current stream; when the answer names one, its caption shows
// and its page replaces the home page. The web view exists only while the page is shown and the menu closed.

#include <optional>
#include <string>

#include "app/shell/Page.h"
#include "app/shell/PageHooks.h"
#include "engine/core/Core.h"
#include "engine/ui/Text.h"
#include "engine/ui/WebView.h"

namespace velto {

class VeltoLive final : public Page, public LivePageHooks {
public:
    static constexpr const char* DEFAULT_URL = "${LiveStreamUrl}";
    static constexpr const char* NO_LIVE_GAME_TEXT = "Currently no live game available.";

    bool IsWebViewOpen() const override { return _isWebViewOpen; }
    void DestroyWebview() override;
    void ShowCurrentlyOpenURL() override;
    void OpenWebviewUrl(const std::string& url);
    void ShowWebView(const std::string& url);
    void HideWebView() { DestroyWebview(); }
    void OnTextDownloaded(const std::string& text);

    const std::string& CurrentUrlOpen() const { return _currentURLOpen; }
    WebView* CurrentWebView() const { return _currentWebView.get(); }

    Routine _RequestLiveStream(std::string url);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowNoLiveGame();

    std::string _url = DEFAULT_URL;  // layout: the live-stream document
    Ref<Node> _webViewTemplate;
    Ref<Node> _parent;
    Ref<Text> _title;
    Ref<Node> _noLiveGameObj;

    Ref<Node> _webViewObject;
    Ref<WebView> _currentWebView;
    std::string _currentURLOpen;
    bool _isWebViewOpen = false;
    std::optional<std::string> _layoutTitle;  // the caption the layout gives, shown at each showing

    VELTO_COMPONENT(VeltoLive, Page, FIELDS(_url, _webViewTemplate, _parent, _title, _noLiveGameObj),
                    METHODS(DestroyWebview, ShowCurrentlyOpenURL, OpenWebviewUrl, ShowWebView, HideWebView));
};

}  // namespace velto

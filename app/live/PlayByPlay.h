#pragma once
// The "Play By Play" page: the play-by-play page of a game (the game in progress or a recap's) in a web view
// made from a template inside `_parent`. The web view exists only while the page is shown and the menu is
// closed; the address survives so the menu's closing can open it again. The screen never sleeps while the
// page is shown.

#include <string>

#include "app/shell/Page.h"
#include "app/shell/PageHooks.h"
#include "engine/core/Core.h"
#include "engine/ui/WebView.h"

namespace velto {

class PlayByPlay final : public Page, public PlayByPlayPageHooks {
public:
    std::string CurrentUrlOpen() const override { return _currentURLOpen; }
    void OpenWebviewUrl(const std::string& url) override;
    void DestroyWebview() override;
    void ShowCurrentlyOpenURL();
    void ShowWebView(const std::string& url);
    void HideWebView() { DestroyWebview(); }
    // Opens again what the web view shows now, so a user who followed links stays on the page reached.
    void Refresh();

    WebView* CurrentWebView() const { return _currentWebView.get(); }

    Routine _ShowLastOpened();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<Node> _webViewTemplate;  // layout: holds a WebView
    Ref<Node> _parent;           // layout: the web view's frame
    Ref<Node> _webViewObject;
    Ref<WebView> _currentWebView;
    std::string _currentURLOpen;
    int _systemSleepTimeout = 0;

    VELTO_COMPONENT(PlayByPlay, Page, FIELDS(_webViewTemplate, _parent),
                    METHODS(OpenWebviewUrl, DestroyWebview, ShowCurrentlyOpenURL, ShowWebView, HideWebView, Refresh));
};

}  // namespace velto

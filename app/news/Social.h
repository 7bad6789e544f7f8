#pragma once
// The Social tab: the league's Facebook, Twitter and Instagram pages in a web view over the panel. Each
// showing opens Facebook; the web view lives only while the tab is shown. A native web view draws above the
// app, so it goes while the menu is open and the page it showed comes back when the menu closes.

#include <string>

#include "app/news/SocialTabButton.h"
#include "engine/core/Core.h"
#include "engine/ui/WebView.h"

namespace velto {

class Social final : public Component {
public:
    void GoToFacebook();
    void GoToTwitter();
    void GoToInstagram();
    void OpenWebviewUrl(const std::string& url);
    void DestroyWebview();
    void HideWebView() { DestroyWebview(); }
    void ShowWebView() { OpenWebviewUrl(_currentUrlInUse); }

    WebView* CurrentWebView() const { return _webViewObject.get(); }
    const std::string& CurrentUrlInUse() const { return _currentUrlInUse; }

protected:
    void OnEnable() override;
    void OnDisable() override { DestroyWebview(); }
    void Update() override;

private:
    void SetTabs(const SocialTabButton* active);

    Ref<SocialTabButton> _facebook, _twitter, _instagram;
    std::string _facebookUrl = "${FacebookPageUrl}";
    std::string _twitterUrl = "${TwitterPageUrl}";
    std::string _instagramUrl = "${InstagramPageUrl}";
    Ref<Node> _webViewTemplate;
    Ref<Node> _parent;

    Ref<WebView> _webViewObject;
    std::string _currentUrlInUse;
    bool _menuWasOpen = false;

    VELTO_COMPONENT(Social, Component,
                    FIELDS(_facebook, _twitter, _instagram, _facebookUrl, _twitterUrl, _instagramUrl, _webViewTemplate,
                           _parent),
                    METHODS(GoToFacebook, GoToTwitter, GoToInstagram, DestroyWebview, HideWebView, ShowWebView));
};

}  // namespace velto

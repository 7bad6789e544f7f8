/*
 * Keeps at most one web view, copied from a template, and rebuilds it whenever the address changes
 * or the menu closes. The GoTo methods mark a tab and pass an expanded address to OpenWebviewUrl,
 * which remembers it. Update watches the menu and removes or reopens the view from that remembered
 * address.
 */
#include "app/news/Social.h"

#include "app/shell/AppSettings.h"
#include "app/shell/PageManager.h"

namespace velto {

namespace {

// The menu and the quit question draw in the app; a native web view would cover them.
bool SocialMenuOpen() {
    const PageManager* pages = PageManager::Instance();
    return pages && (pages->IsMenuOpen() || pages->IsExitPromptShown());
}

}  // namespace

void Social::OnEnable() {
    // Read afresh on each showing, so the first Update does not react to a state left from an
    // earlier one.
    _menuWasOpen = SocialMenuOpen();
    GoToFacebook();
}

void Social::Update() {
    const bool menuOpen = SocialMenuOpen();
    // Only a change acts; otherwise the page would be reloaded on every frame.
    if (menuOpen == _menuWasOpen) return;
    _menuWasOpen = menuOpen;
    if (menuOpen)
        DestroyWebview();
    else
        ShowWebView();
}

void Social::SetTabs(const SocialTabButton* active) {
    // Tabs missing from the layout are skipped, and those other than `active` are set inactive.
    for (const Ref<SocialTabButton>& tab : {_facebook, _twitter, _instagram})
        if (tab) tab->SetState(tab.get() == active);
}

void Social::GoToFacebook() {
    SetTabs(_facebook.get());
    OpenWebviewUrl(AppSettings::Expand(_facebookUrl));
}

void Social::GoToTwitter() {
    SetTabs(_twitter.get());
    OpenWebviewUrl(AppSettings::Expand(_twitterUrl));
}

void Social::GoToInstagram() {
    SetTabs(_instagram.get());
    OpenWebviewUrl(AppSettings::Expand(_instagramUrl));
}

void Social::OpenWebviewUrl(const std::string& url) {
    // Stored before the template check, so ShowWebView can retry it. ShowWebView passes this same
    // string, which makes the assignment one to itself and leaves it unchanged.
    _currentUrlInUse = url;
    if (_webViewObject) Destroy(_webViewObject->GetNode());
    _webViewObject.Reset();
    if (!_webViewTemplate || !_parent) {
        Log::Warning("Social: the layout has no web view template or container");
        return;
    }
    Node* node = Instantiate(_webViewTemplate.get(), _parent.get());
    node->SetActive(true);
    WebView* view = node->GetComponent<WebView>();
    if (!view) {
        Log::Warning("Social: the web view template holds no web view");
        Destroy(node);
        return;
    }
    _webViewObject = view;
    view->SetReferenceRect(_parent.get());
    view->SetShowSpinner(true);
    view->SetSpinnerText("Loading...");
    view->SetZoomEnabled(true);
    view->CleanCache();
    view->Load(url);  // a configured address; the view itself takes only http and https
    view->Show();
}

void Social::DestroyWebview() {
    // Both the menu and OnDisable lead here, so a second call finds nothing to do. The address
    // stays for ShowWebView.
    if (!_webViewObject) return;
    _webViewObject->Hide();
    Destroy(_webViewObject->GetNode());
    _webViewObject.Reset();
}

}  // namespace velto

/*
 * Builds the web views of the live pages and loads addresses into them. A page first asks
 * MenuIsOpen, then calls Create, keeps the result and passes it to Open; hiding and destroying the
 * view stay with the page.
 */
#include "app/live/LiveWebView.h"

#include "app/live/LiveDocument.h"
#include "app/shell/PageManager.h"
#include "engine/core/Log.h"

namespace velto {

WebView* LiveWebView::Create(const Ref<Node>& webViewTemplate, const Ref<Node>& parent, Kind kind) {
    if (!webViewTemplate || !parent) {
        Log::Warning("Live pages: the layout has no web view template or container");
        return nullptr;
    }
    Node* node = Instantiate(webViewTemplate.get(), parent.get());
    // Activated explicitly, so the template itself may stay inactive in the layout.
    node->SetActive(true);
    WebView* view = node->GetComponent<WebView>();
    if (!view) {
        Log::Warning("Live pages: the web view template holds no WebView");
        // The copy is already in the container, so it is removed before reporting failure.
        Destroy(node);
        return nullptr;
    }
    view->SetShowSpinner(true);
    view->SetSpinnerText("Loading...");
    view->SetZoomEnabled(true);
    view->CleanCache();
    if (kind == Kind::LiveStream) view->SetBackNavigation(false);
    view->SetReferenceRect(parent.get());
    if (kind == Kind::LiveStream)
        view->SetToolbar({.shown = true, .atTop = true, .animated = false, .adjustsInset = false});
    return view;
}

bool LiveWebView::MenuIsOpen() {
    const PageManager* pages = PageManager::Instance();
    return pages && pages->IsMenuOpen();
}

void LiveWebView::Open(WebView& view, const std::string& url) {
    // Only blanks change: "a b" becomes "a%20b", while an existing "%20" is kept.
    view.Load(LiveDocument::EscapeBlanks(url));
    view.Show();
}

}  // namespace velto

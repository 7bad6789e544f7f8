/*
 * Switches between three panels so that at most one stays active, and sets every tab button to
 * match. Whether an article is open is asked of the two article controllers rather than read from
 * _isInPage2, and closing one goes through the controller that reports it open.
 */
#include "app/news/Latest.h"

namespace velto {

void Latest::Start() {
    // A Social or Baseline panel that is already active is left alone; otherwise News opens.
    if (!_socialPage || !_socialPage->ActiveSelf()) {
        if (!_baselinePage || !_baselinePage->ActiveSelf()) GoToNewsPage();
    }
}

void Latest::ShowTab(Node* panel, LatestTabButton* button) {
    _isInPage2 = false;
    // Hide first, so a tab's hide handlers (the web view going) run before the next one starts.
    for (const Ref<Node>& page : {_newsPage, _socialPage, _baselinePage})
        if (page && page.get() != panel) page->SetActive(false);
    if (panel) panel->SetActive(true);
    for (const Ref<LatestTabButton>& tab : {_newsTab, _socialTab, _baselineTab})
        if (tab) tab->SetState(tab.get() == button);
}

void Latest::GoToNewsPage() { ShowTab(_newsPage.get(), _newsTab.get()); }
void Latest::GoToSocialPage() { ShowTab(_socialPage.get(), _socialTab.get()); }
void Latest::GoToBaseLine() { ShowTab(_baselinePage.get(), _baselineTab.get()); }

bool Latest::InPage2() const {
    return (_newsManager && _newsManager->InPage2()) || (_baseLineManager && _baseLineManager->InPage2());
}

void Latest::GoToNewsList() {
    _isInPage2 = false;
    if (_newsManager && _newsManager->InPage2()) _newsManager->GoToNewsList();
    if (_baseLineManager && _baseLineManager->InPage2()) _baseLineManager->GoToNewsList();
}

}  // namespace velto

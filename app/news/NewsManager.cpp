/*
 * Fills the article page from a row's model and moves between list and article. Both directions
 * set _inPage2 and tell the enclosing Latest page, if there is one, before the panels switch, so
 * the state is already right while they change.
 */
#include "app/news/NewsManager.h"

#include "app/news/Latest.h"

#include "app/news/NewsPanels.h"
#include "engine/platform/Platform.h"

namespace velto {

void NewsManager::SetNewsFullInfo(const NewsItemViewsModel& model, const SpritePtr& sprite) {
    // Kept for ShareNews, which shares these and not the label's text.
    _currentNewsTitle = model.title;
    _currentNewsUrl = model.mainUrl;
    if (_title) _title->SetText(model.title);
    if (_image && sprite) _image->SetSprite(sprite);
    if (_date) _date->SetText(model.date);
    if (_description) _description->SetText(model.content);
    GoToNewsInfo();
}

void NewsManager::GoToNewsInfo() {
    _inPage2 = true;
    if (auto* page = GetComponentInParent<Latest>()) page->LoadNewsInfo();
    // Scrolled up before the switch, so the article doesn't open where the previous one was left.
    NewsPanels::ToTop(_newsInfoContentParent.get());
    NewsPanels::Switch(_newsInfo.get(), _newsList.get(), PANEL_SECONDS, "easeInBack", IsActiveAndEnabled());
}

void NewsManager::GoToNewsList() {
    _inPage2 = false;
    if (auto* page = GetComponentInParent<Latest>()) page->LoadNewsList();
    NewsPanels::Switch(_newsList.get(), _newsInfo.get(), PANEL_SECONDS, "easeInBack", IsActiveAndEnabled());
}

void NewsManager::OnDisable() { GoToNewsList(); }

void NewsManager::ShareNews() {
    if (auto* share = Platform::Find<ShareSheet>())
        share->Share(_currentNewsTitle, _currentNewsUrl, SHARE_CHOOSER_TITLE);
    else
        Log::Warning("News: no share sheet on this platform");
}

}  // namespace velto

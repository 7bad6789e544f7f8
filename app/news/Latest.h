#pragma once
// The "Latest News" page: the News, Social and Baseline tabs. Only the chosen tab's panel is shown, so each
// tab starts and stops its own work as it appears and goes. For the navigator's Back it answers for the
// article pages of both news tabs.

#include "app/news/BaseLineManager.h"
#include "app/news/LatestTabButton.h"
#include "app/news/NewsManager.h"
#include "app/shell/Page.h"
#include "app/shell/PageHooks.h"

namespace velto {

class Latest final : public Page, public NewsListHooks {
public:
    void GoToNewsPage();
    void GoToSocialPage();
    void GoToBaseLine();
    // The article controllers of both tabs tell the page when their article opens and when the list is back.
    void LoadNewsInfo() { _isInPage2 = true; }
    void LoadNewsList() { _isInPage2 = false; }

    bool IsInPage2() const { return _isInPage2; }
    // An article is open in the News or the Baseline tab.
    bool InPage2() const override;
    // Closes whichever article is open.
    void GoToNewsList() override;

protected:
    void Start() override;

private:
    void ShowTab(Node* panel, LatestTabButton* button);

    Ref<Node> _newsPage, _socialPage, _baselinePage;
    Ref<LatestTabButton> _newsTab, _socialTab, _baselineTab;
    Ref<NewsManager> _newsManager;
    Ref<BaseLineManager> _baseLineManager;
    bool _isInPage2 = false;

    VELTO_COMPONENT(Latest, Page,
                    FIELDS(_newsPage, _socialPage, _baselinePage, _newsTab, _socialTab, _baselineTab, _newsManager,
                           _baseLineManager),
                    METHODS(GoToNewsPage, GoToSocialPage, GoToBaseLine, LoadNewsInfo, GoToNewsList));
};

}  // namespace velto

// Back on the "Latest News" page in the real Main scene against the demo backend: an open article (News or
// Baseline tab) closes first; on the home page with a single history entry Back raises the quit prompt.

#include "app/news/BaseLineManager.h"
#include "app/news/Latest.h"
#include "app/news/NewsIncrementalItemFetch.h"
#include "app/news/NewsManager.h"
#include "app/news/Social.h"
#include "app/shell/AppSceneManager.h"
#include "tests/unit/app/league/LiveMainFixture.h"

namespace velto::testing {
namespace {

class NewsBackTest : public LiveMainFixture {
protected:
    Node* Page() const { return _pages->Pages()[0]->GetNode(); }
    Node* ExitPrompt() const { return FindCanvas() ? FindCanvas()->Find("ExitAppPrompt") : nullptr; }
    Node* FindCanvas() const {
        Scene& scene = _engine->ActiveScene();
        for (size_t i = 0; i < scene.RootCount(); ++i)
            if (scene.Root(i)->Name() == "Canvas") return scene.Root(i);
        return nullptr;
    }
    NewsIncrementalItemFetch* List() const {
        return Page()->Find("NewsPage/NewsPage/NewsManager/NewsList")->GetComponent<NewsIncrementalItemFetch>();
    }
};

TEST_F(NewsBackTest, BackClosesTheArticleThenRaisesTheQuitPromptOnTheHomePage) {
    ASSERT_EQ(_pages->CurrentPage(), 0);
    ASSERT_EQ(_pages->PageHistory().size(), 1u);
    ASSERT_TRUE(RunUntil([&] { return List()->GetItemViewsHolder(0) != nullptr; }, 10));
    Node* prompt = ExitPrompt();
    ASSERT_NE(prompt, nullptr);
    ASSERT_FALSE(prompt->ActiveSelf());

    Tap(List()->GetItemViewsHolder(0)->root.get());
    Run(0.5);
    auto* articles = Page()->Find("NewsPage/NewsPage/NewsManager")->GetComponent<NewsManager>();
    ASSERT_TRUE(articles->InPage2());
    _pages->Back();
    Run(0.5);
    EXPECT_FALSE(articles->InPage2());
    EXPECT_FALSE(prompt->ActiveSelf());
    EXPECT_EQ(_pages->CurrentPage(), 0);

    _pages->Back();
    Run(0.1);
    EXPECT_TRUE(prompt->ActiveSelf());
    Shot("news_back_quit_prompt");
}

TEST_F(NewsBackTest, BackClosesABaselineArticleBeforeAnythingElse) {
    Tap(Page()->Find("NewsPage/Tabs/BaselineTab"));
    auto* baseline = Page()->Find("NewsPage/BaselinePage/BaseLineManager")->GetComponent<BaseLineManager>();
    ASSERT_TRUE(RunUntil([&] { return !baseline->NewsObjects().empty(); }, 10));
    Tap(baseline->NewsObjects()[0]->GetNode());
    Run(0.5);
    ASSERT_TRUE(baseline->InPage2());
    _pages->Back();
    Run(0.5);
    EXPECT_FALSE(baseline->InPage2());
    EXPECT_FALSE(ExitPrompt()->ActiveSelf());
    EXPECT_TRUE(Page()->Find("NewsPage/BaselinePage")->ActiveInHierarchy());
}

// Back twice while the Baseline tab's loading screen fills: away from the page and back to it. The tab shows
// itself again under the first screen; a second screen would leave the first one covering the app for good.
TEST_F(NewsBackTest, ReturningToTheBaselineWhileItsLoadingScreenFillsLeavesNoScreenBehind) {
    _pages->GoToPage(2);
    Run(0.5);
    _pages->GoToPage(0);
    Run(0.5);
    Tap(Page()->Find("NewsPage/Tabs/BaselineTab"));
    Run(0.3);
    _pages->Back();
    Run(0.3);
    ASSERT_NE(_pages->CurrentPage(), 0);
    _pages->Back();
    Run(0.3);
    ASSERT_EQ(_pages->CurrentPage(), 0);
    auto* baseline = Page()->Find("NewsPage/BaselinePage/BaseLineManager")->GetComponent<BaseLineManager>();
    ASSERT_TRUE(RunUntil([&] { return !baseline->NewsObjects().empty(); }, 10));
    Run(AppSceneManager::Instance()->WaitTime() + 1);
    size_t screens = 0;
    for (size_t i = 0; i < FindCanvas()->ChildCount(); ++i)
        screens += FindCanvas()->Child(i)->Name() == "LoadingScreen";
    EXPECT_EQ(screens, 0u);
}

TEST_F(NewsBackTest, TheSocialWebViewGoesWhileTheMenuIsOpenAndComesBackAfter) {
    Tap(Page()->Find("NewsPage/Tabs/SocialTab"));
    Run(0.2);
    auto* social = Page()->Find("NewsPage/SocialPage")->GetComponent<Social>();
    Tap(Page()->Find("NewsPage/SocialPage/Twitter"));
    Run(0.2);
    ASSERT_NE(social->CurrentWebView(), nullptr);
    const std::string twitter = social->CurrentUrlInUse();
    _pages->OnTapMenu(true);
    Run(0.3);
    EXPECT_EQ(social->CurrentWebView(), nullptr);  // the menu is not covered
    _pages->OnTapMenu(true);
    Run(0.3);
    ASSERT_NE(social->CurrentWebView(), nullptr);
    EXPECT_EQ(social->CurrentUrlInUse(), twitter);
}

TEST_F(NewsBackTest, TheSocialWebViewGoesWhileTheQuitQuestionIsUpAndComesBackOnStay) {
    Tap(Page()->Find("NewsPage/Tabs/SocialTab"));
    Run(0.2);
    auto* social = Page()->Find("NewsPage/SocialPage")->GetComponent<Social>();
    ASSERT_NE(social->CurrentWebView(), nullptr);
    const std::string facebook = social->CurrentUrlInUse();
    _pages->Back();
    Run(0.2);
    ASSERT_TRUE(ExitPrompt()->ActiveSelf());
    EXPECT_EQ(social->CurrentWebView(), nullptr);  // a native view would hide the question
    ExitPrompt()->SetActive(false);                // STAY
    Run(0.2);
    ASSERT_NE(social->CurrentWebView(), nullptr);
    EXPECT_EQ(social->CurrentUrlInUse(), facebook);
}

}  // namespace
}  // namespace velto::testing

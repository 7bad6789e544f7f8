// The News tab on the shipped layout against scripted documents: the list and its batches, the stored copy,
// failures, thumbnails on disk, the article page and share.

#include <algorithm>
#include <fstream>

#include "app/news/NewsText.h"
#include "app/platform/Util.h"
#include "engine/platform/TestShareSheet.h"
#include "engine/ui/ScrollRect.h"
#include "tests/unit/app/news/NewsFixture.h"

namespace velto::testing {
namespace {

// Drives the news page through frames stepped by hand and checks what the user sees against what
// was requested and stored. A test first scripts the answers and, where needed, seeds the stored
// copy, then loads the hidden page, shows it and steps until the answer has been taken in. An
// answer scripted with hold stays out until the test releases it, which leaves room to scroll or
// switch tabs in between. Counting the requests for an address tells a new download from reused
// data. Scripts and stored data come before Show, because showing the tab is what asks for the
// news.
class NewsFeedTest : public NewsFixture {};

// Expected row text comes from RowTitle itself, so these tests follow its wording; the exact cut
// and suffix are pinned in NewsRecordsTest.
std::string Row(const std::string& title) { return NewsText::RowTitle(title); }

TEST_F(NewsFeedTest, TheFirstRowsShowInTheFrameTheAnswerArrivesAndOnlyRowsOnScreenLive) {
    // Held back so that the frame before the answer can be checked too: one request out, no rows
    // yet.
    Http().Script(NEWS_URL, {.body = NumberedNews(2000), .hold = true});
    Load();
    Show();
    EXPECT_EQ(RequestsOf(NEWS_URL), 1);
    EXPECT_TRUE(List()->ShownHolders().empty());
    Http().Release(NEWS_URL);
    Step();  // the answer comes in at the start of this frame
    const std::vector<std::string> titles = ShownTitles();
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.front(), Row("Story 1"));
    EXPECT_EQ(List()->TotalCapacity(), 2000);
    // Models only for a batch ahead of the screen, views only for the rows on screen and the margin.
    EXPECT_LE(List()->Data().size(), 20u);
    EXPECT_LE(List()->ShownHolderCount(), 5u);

    ScrollRect* scroll = List()->Scroll();
    // Each pass moves the content 900 further so that the list has to add batches. The limit of
    // 4000 passes ends the loop if the list stops growing, and the size check below then reports
    // it.
    for (int i = 0; i < 4000 && List()->Data().size() < 2000; ++i) {
        scroll->SetContentPosition({0, scroll->ContentPosition().y + 900});
        Step();
    }
    // A few more frames at the end of the list, so that a batch added past the last article would
    // show in the counts.
    Step(3);
    ASSERT_EQ(List()->Data().size(), 2000u);  // every article, none past the end
    EXPECT_EQ(List()->ItemsCount(), 2000);
    List()->ScrollTo(1999);
    Step();
    EXPECT_EQ(ShownTitles().back(), Row("Story 2000"));
    // Live and spare views together stay at 8 or fewer after 2000 rows went by, which holds only
    // if views are recycled rather than created per article.
    EXPECT_LE(List()->ShownHolderCount() + List()->PooledHolderCount(), 8u);
    EXPECT_EQ(RequestsOf(NEWS_URL), 1);
}

TEST_F(NewsFeedTest, AnUpperCaseErrorInsideAnArticleIsNewsAndBecomesTheStoredCopy) {
    // Both headlines and one body contain the letters ERROR in upper case. A check that searches
    // the raw answer for that word would take this valid document for a failure and leave the
    // stored copy as it was.
    const std::string doc = NewsDocument({{.title = "ERRORS cost the Sharks", .content = "An ERROR: late"},
                                          {.title = "TERROR on the boards"}});
    Http().Script(NEWS_URL, {.body = doc});
    Load();
    Show();
    Step(2);
    EXPECT_EQ(ShownTitles(), (std::vector<std::string>{Row("ERRORS cost the Sharks"), Row("TERROR on the boards")}));
    EXPECT_FALSE(List()->ShowingStoredCopy());
    // Compared with the whole document text, so the copy has to be stored as received, not written
    // anew from the parsed articles.
    EXPECT_EQ(Util::GetLastNewsData(), doc);
}

TEST_F(NewsFeedTest, AFailedDownloadShowsTheStoredCopyAndTheNextShowingAsksAgain) {
    // Seeded before Load, so the list finds it when the request fails.
    Util::SetLastNewsData(NewsDocument({{.title = "Stored one"}, {.title = "Stored two"}}));
    Http().Script(NEWS_URL, {.status = 503});
    Load();
    Show();
    Step(2);
    EXPECT_EQ(ShownTitles(), (std::vector<std::string>{Row("Stored one"), Row("Stored two")}));
    EXPECT_TRUE(List()->ShowingStoredCopy());
    // With stored articles to show, the failure line stays off; it is for the case where there is
    // nothing at all.
    EXPECT_FALSE(_page->Find("NewsPage/NewsPage/NewsManager/NewsList/FailureLine")->ActiveSelf());

    // Back online: showing the tab again replaces the stored articles with the fresh ones.
    const std::string fresh = NumberedNews(3, "Fresh ");
    Http().Script(NEWS_URL, {.body = fresh});
    Hide();
    Show();
    Step(2);
    // Two requests: the one answered with 503 and the one made when the tab was shown again.
    EXPECT_EQ(RequestsOf(NEWS_URL), 2);
    EXPECT_EQ(ShownTitles().front(), Row("Fresh 1"));
    EXPECT_EQ(Util::GetLastNewsData(), fresh);

    // Read once in this run: later showings keep the list without asking.
    Hide();
    Show();
    EXPECT_EQ(RequestsOf(NEWS_URL), 2);
}

TEST_F(NewsFeedTest, OnlyADocumentThatParsedWholeReplacesTheStoredCopy) {
    const std::string stored = NewsDocument({{.title = "Kept"}});
    const std::string good = NumberedNews(4);
    // Each case is an answer that must count as a failure, whether the transport reports it or the
    // text merely fails to be a news document.
    const struct {
        const char* name;
        ScriptedHttp::Answer answer;
    } cases[] = {
        {"cut-off JSON", {.body = good.substr(0, good.size() / 2)}},
        {"HTML error page", {.body = "<html><title>502 Bad Gateway</title></html>"}},
        {"transport error", {.error = "Transferred a partial file"}},
        {"no News array", {.body = R"({"Articles": []})"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so each case first tears that down and builds
        // its own engine, preferences and scripted answers. The framework's closing TearDown then
        // pairs with the last SetUp. The stored copy and the script have to come after SetUp, as
        // they live in the platform it installs.
        TearDown();
        SetUp();
        Util::SetLastNewsData(stored);
        Http().Script(NEWS_URL, c.answer);
        Load();
        Show();
        Step(2);
        EXPECT_EQ(ShownTitles(), std::vector<std::string>{Row("Kept")});
        EXPECT_EQ(Util::GetLastNewsData(), stored);
    }
}

// The answer lands after the user moved to another tab: it is kept at once, not only once the tab shows again.
TEST_F(NewsFeedTest, AGoodAnswerThatLandsWhileTheTabIsHiddenIsKeptAtOnce) {
    const std::string doc = NumberedNews(30);
    Http().Script(NEWS_URL, {.body = doc, .hold = true});
    Load();
    Show();
    // The switch happens while the request is still out, so the news list is hidden when the
    // answer is released below.
    Tap(_page->Find("NewsPage/Tabs/SocialTab"));
    Step();
    Http().Release(NEWS_URL);
    Step(2);
    // Checked before going back to the news tab; a copy written only on the next showing would
    // fail here.
    EXPECT_EQ(Util::GetLastNewsData(), doc);
    Tap(_page->Find("NewsPage/Tabs/NewsTab"));
    Step(2);
    EXPECT_EQ(ShownTitles().front(), Row("Story 1"));
    // Coming back uses the answer that landed meanwhile, so the count stays at one.
    EXPECT_EQ(RequestsOf(NEWS_URL), 1);
}

TEST_F(NewsFeedTest, AnEmptyNewsListKeepsTheStoredCopy) {
    const std::string stored = NewsDocument({{.title = "Kept"}});
    Util::SetLastNewsData(stored);
    // A valid document with an empty array, unlike the "no News array" case above: the download
    // succeeded, so the old articles are not shown, yet the empty answer does not overwrite them
    // in storage.
    Http().Script(NEWS_URL, {.body = R"({"News": []})"});
    Load();
    Show();
    Step(2);
    EXPECT_TRUE(ShownTitles().empty());
    EXPECT_TRUE(List()->Data().empty());
    EXPECT_EQ(Util::GetLastNewsData(), stored);
    EXPECT_FALSE(_page->Find("NewsPage/NewsPage/NewsManager/NewsList/FailureLine")->ActiveSelf());  // nothing, not a failure
}

TEST_F(NewsFeedTest, WithoutNetworkOrStoredCopyTheFailureLineRetries) {
    Http().Script(NEWS_URL, {.error = "Could not connect"});
    Load();
    Show();
    Step(2);
    // The line is also the retry button: the same node is tapped further down.
    Node* line = _page->Find("NewsPage/NewsPage/NewsManager/NewsList/FailureLine");
    ASSERT_TRUE(line->ActiveSelf());
    EXPECT_EQ(TextAt("NewsPage/NewsPage/NewsManager/NewsList/FailureLine/Panel/Message"), NewsIncrementalItemFetch::FAILURE_TEXT);
    EXPECT_TRUE(ShownTitles().empty());

    Http().Script(NEWS_URL, {.body = NumberedNews(2)});
    Tap(line);
    Step(2);
    EXPECT_FALSE(line->ActiveSelf());
    EXPECT_EQ(ShownTitles().size(), 2u);
    // One failed request and one from the tap, with no retries in between.
    EXPECT_EQ(RequestsOf(NEWS_URL), 2);
}

TEST_F(NewsFeedTest, ArticlesShowWhatTheyHave) {
    const std::string longBody(100 * 1024, 'x');
    // Four shapes of entry: explicit nulls, markup with quotes and a line break, a body of 102400
    // characters, and an object with no fields. The backslashes belong to the JSON, since the C++
    // string is raw; the parser turns them into the quotes and line break expected below.
    Http().Script(NEWS_URL, {.body = R"({"News": [
        {"title": null, "date_posted": null, "content": null},
        {"title": "<b>Bold</b> <script>x</script> \"Q\"", "content": "Line 1\nLine 2 <i>it</i>"},
        {"title": "Long", "content": ")" + longBody + R"("},
        {}]})"});
    Load();
    Show();
    Step(2);
    // Entries without usable text still count as articles, so the row numbers match the positions
    // in the document.
    ASSERT_EQ(List()->Data().size(), 4u);
    // A null title reads as empty, which leaves just the "read more" part in the row.
    EXPECT_EQ(ShownTitles()[0], Row(""));
    TapRow(1);
    Step();
    EXPECT_TRUE(Articles()->InPage2());
    const std::string article = "NewsPage/NewsPage/NewsManager/NewsInfo/ArticleScroll/NewsInfoContentParent/";
    EXPECT_EQ(TextAt(article + "Title"), "<b>Bold</b> <script>x</script> \"Q\"");
    EXPECT_EQ(TextAt(article + "Description"), "Line 1\nLine 2 <i>it</i>");
    // The article's own views show document text as written, never as markup.
    EXPECT_FALSE(_page->Find(article + "Title")->GetComponent<Text>()->RichText());
    EXPECT_FALSE(_page->Find(article + "Description")->GetComponent<Text>()->RichText());

    Articles()->GoToNewsList();
    Run(0.5);
    // TapRow needs a row with a live view, and views exist only near the screen, so the list is
    // moved before the third article is tapped.
    List()->Scroll()->SetContentPosition({0, 700});
    Step(2);
    TapRow(2);
    Run(0.5);
    // Comparing lengths shows that nothing was cut off and keeps 100 KB of text out of a failure
    // message.
    EXPECT_EQ(TextAt(article + "Description").size(), longBody.size());
    EXPECT_EQ(TextAt(article + "Title"), "Long");
}

TEST_F(NewsFeedTest, ARowOpensItsArticleAndShareSendsTitleAndLink) {
    Http().Script(NEWS_URL, {.body = NumberedNews(3)});
    Http().Script(std::string(NEWS_BASE) + "images/news/1.jpg", {.picture = Picture(250, 100, 200)});
    Load();
    Show();
    Step(3);
    const SpritePtr shown = List()->RowPicture(0);
    ASSERT_TRUE(shown && shown->texture);
    TapRow(0);
    Run(0.5);
    EXPECT_TRUE(Articles()->InPage2());
    EXPECT_TRUE(Page()->InPage2());
    const std::string article = "NewsPage/NewsPage/NewsManager/NewsInfo/ArticleScroll/NewsInfoContentParent/";
    EXPECT_EQ(TextAt(article + "Title"), "Story 1");
    EXPECT_EQ(TextAt(article + "Date"), "May 1");
    EXPECT_EQ(TextAt(article + "Description"), "Body 1");
    // The article takes over the very sprite the row was showing, so opening it needs no second
    // picture.
    EXPECT_EQ(_page->Find(article + "Image")->GetComponent<Image>()->GetSprite(), shown);
    // List and article are switched by scale: 0 hides one while 1 shows the other.
    EXPECT_EQ(_page->Find("NewsPage/NewsPage/NewsManager/NewsList")->Transform().LocalScale().x, 0);
    EXPECT_EQ(_page->Find("NewsPage/NewsPage/NewsManager/NewsInfo")->Transform().LocalScale().x, 1);

    Tap(_page->Find("NewsPage/NewsPage/NewsManager/NewsInfo/ArticleBar/ShareButton"));
    // Exactly one request, checked first because the next lines read element 0.
    ASSERT_EQ(TestPlatform::ShareSheet().Requests().size(), 1u);
    EXPECT_EQ(TestPlatform::ShareSheet().Requests()[0].subject, "Story 1");
    EXPECT_EQ(TestPlatform::ShareSheet().Requests()[0].text, std::string(NEWS_BASE) + "pages/news/1.html");
    EXPECT_EQ(TestPlatform::ShareSheet().Requests()[0].chooserTitle, "Share via...");

    // Leaving the tab returns to the list.
    Tap(_page->Find("NewsPage/Tabs/SocialTab"));
    Step();
    // Leaving with the article open has to close it as well, or the tab would come back on the
    // article.
    EXPECT_FALSE(Articles()->InPage2());
    EXPECT_EQ(_page->Find("NewsPage/NewsPage/NewsManager/NewsList")->Transform().LocalScale().x, 1);
}

// The page's IsInPage2 follows the article of either tab however it opens and closes: the article's own list
// button, the navigator's Back, a tab switch, the page going.
TEST_F(NewsFeedTest, ThePageKnowsWhileAnArticleIsOpen) {
    Http().Script(NEWS_URL, {.body = NumberedNews(3)});
    // The Baseline tab asks for its own articles and ads; an empty ad list leaves the single
    // article "Base 1" to tap.
    Http().Script(BASELINE_ADS_URL, {.body = R"({"Baseline Ads": []})"});
    Http().Script(BASELINE_URL, {.body = R"({"Baseline": [{"title": "Base 1"}]})"});
    Load();
    Show();
    Step(3);
    const std::string listButton = "NewsPage/NewsPage/NewsManager/NewsInfo/ArticleBar/ListButton";
    TapRow(0);
    // There is no Step between the tap and the check, so the flag has to change within the press,
    // not a frame later.
    EXPECT_TRUE(Page()->IsInPage2());
    Tap(_page->Find(listButton));
    EXPECT_FALSE(Page()->IsInPage2());
    TapRow(1);
    EXPECT_TRUE(Page()->IsInPage2());
    // Closes the article through the page instead of its button; both ways must clear the same
    // flag.
    Page()->GoToNewsList();
    EXPECT_FALSE(Page()->IsInPage2());
    // The page is hidden with the article still open, so hiding alone has to reset the flag.
    TapRow(1);
    Hide();
    EXPECT_FALSE(Page()->IsInPage2());
    Show();
    Step(2);

    Tap(_page->Find("NewsPage/Tabs/BaselineTab"));
    Step(3);
    // The list must have an entry before element 0 is used.
    ASSERT_FALSE(Baseline()->NewsObjects().empty());
    Tap(Baseline()->NewsObjects()[0]->GetNode());
    EXPECT_TRUE(Page()->IsInPage2());
    Tap(_page->Find("NewsPage/BaselinePage/BaseLineManager/NewsInfo/ArticleBar/ListButton"));
    EXPECT_FALSE(Page()->IsInPage2());
    Tap(Baseline()->NewsObjects()[0]->GetNode());
    // Here the article is left open and the tab switch has to clear the flag.
    Tap(_page->Find("NewsPage/Tabs/NewsTab"));
    EXPECT_FALSE(Page()->IsInPage2());
}

TEST_F(NewsFeedTest, ThumbnailsAreDownloadedOncePerInstallationAndKeptShrunk) {
    const std::string thumb = std::string(NEWS_BASE) + "images/news/1.jpg";
    Http().Script(NEWS_URL, {.body = NumberedNews(1)});
    Http().Script(thumb, {.picture = Picture(250, 100, 200)});
    Load();
    Show();
    Step(3);
    EXPECT_EQ(RequestsOf(thumb), 1);
    const SpritePtr shown = List()->RowPicture(0);
    ASSERT_TRUE(shown && shown->texture);
    EXPECT_EQ(shown->texture->width, 100);  // 40 %
    EXPECT_EQ(shown->texture->height, 40);
    EXPECT_TRUE(std::filesystem::exists(NewsThumbnailCache::PathFor(thumb)));

    // A new run on the same device reads the file.
    _page = nullptr;
    // Only the scene is emptied. Engine, platform and data folder stay, so the new page starts
    // with the files of the first run. The loop relies on each Destroy lowering the root count.
    Scene& scene = _engine->ActiveScene();
    while (scene.RootCount() > 0) Destroy(scene.Root(scene.RootCount() - 1));
    Step();
    Load();
    Show();
    Step(3);
    // The count covers both runs, so still one means the second run fetched no picture.
    EXPECT_EQ(RequestsOf(thumb), 1);
    const SpritePtr kept = List()->RowPicture(0);
    ASSERT_TRUE(kept && kept->texture);
    // The kept file is already the small one: shrinking it again on reading would give 40 % of
    // 100, a width of 40.
    EXPECT_EQ(kept->texture->width, 100);
}

// Articles that share a picture (a section's stock image): one download while it is on its way, and every row
// bound to it shows it when it lands.
TEST_F(NewsFeedTest, ASharedThumbnailIsDownloadedOnceForAllItsRows) {
    const std::string thumb = std::string(NEWS_BASE) + "images/news/stock.jpg";
    std::vector<Article> articles;
    // Six articles with one address, so several rows on screen wait for the same picture.
    for (int i = 1; i <= 6; ++i) articles.push_back({.title = "Story " + std::to_string(i), .image = thumb});
    Http().Script(NEWS_URL, {.body = NewsDocument(articles)});
    Http().Script(thumb, {.picture = Picture(100, 50, 60), .hold = true});
    Load();
    Show();
    Step(3);
    ASSERT_GE(List()->ShownHolders().size(), 3u);
    ScrollRect* scroll = List()->Scroll();
    scroll->SetContentPosition({0, 900});  // rows rebound while the picture is still coming
    Step(2);
    scroll->SetContentPosition({0, 0});
    Step(2);
    // Neither the other rows nor the rebinding may start another download while the first is under
    // way.
    EXPECT_EQ(RequestsOf(thumb), 1);
    Http().Release(thumb);
    Step(2);
    for (ViewsHolder* holder : List()->ShownHolders()) {
        const SpritePtr shown = List()->RowPicture(holder->itemIndex);
        ASSERT_TRUE(shown && shown->texture) << holder->itemIndex;
        // 40 % of the scripted width of 100.
        EXPECT_EQ(shown->texture->width, 40) << holder->itemIndex;
    }
}

TEST_F(NewsFeedTest, AThumbnailThatDoesNotDecodeIsAskedForAgainOnlyAfterAPause) {
    const std::string thumb = std::string(NEWS_BASE) + "images/news/1.jpg";
    Http().Script(NEWS_URL, {.body = NumberedNews(12)});
    // The request itself succeeds; it is the decoding that fails, and that must count as a failure
    // too.
    Http().Script(thumb, {.body = "<html>not a picture</html>"});
    Load();
    Show();
    // One second is 60 frames, enough to expose a request repeated every frame.
    Run(1);
    EXPECT_EQ(RequestsOf(thumb), 1);  // never once a frame
    EXPECT_FALSE(std::filesystem::exists(NewsThumbnailCache::PathFor(thumb)));

    ScrollRect* scroll = List()->Scroll();
    auto rebind = [&] {  // away and back: the first row is bound afresh
        // Far enough down that the first row's view is given up, so coming back has to bind it
        // again and look for its picture.
        scroll->SetContentPosition({0, 2500});
        Step(2);
        scroll->SetContentPosition({0, 0});
        Step(2);
    };
    rebind();
    EXPECT_EQ(RequestsOf(thumb), 1);  // bound again within the pause
    // The pause passes in stepped frames, so the test does not wait in real time.
    Run(NewsThumbnailCache::RETRY_SECONDS);
    Http().Script(thumb, {.picture = Picture(50, 50, 90)});
    rebind();
    Step(2);
    EXPECT_EQ(RequestsOf(thumb), 2);
    EXPECT_TRUE(std::filesystem::exists(NewsThumbnailCache::PathFor(thumb)));
    // A damaged kept file is dropped and the picture downloaded again.
    std::ofstream(NewsThumbnailCache::PathFor(thumb), std::ios::trunc) << "cut";
    rebind();
    Step(2);
    // The undecodable answer, the good one after the pause and the replacement for the damaged
    // file. The third comes within a few frames, so a damaged file starts no pause.
    EXPECT_EQ(RequestsOf(thumb), 3);
}

TEST_F(NewsFeedTest, ALateThumbnailLandsOnlyOnTheRowStillShowingItsArticle) {
    Http().Script(NEWS_URL, {.body = NumberedNews(30)});
    // The red value is the article's number, so a picture tells whose it is. Only the first one is
    // held back.
    for (int i = 1; i <= 30; ++i)
        Http().Script(std::string(NEWS_BASE) + "images/news/" + std::to_string(i) + ".jpg",
                      {.picture = Picture(25, 25, static_cast<uint8_t>(i)), .hold = i == 1});
    Load();
    Show();
    Step(2);
    // Scroll far down: the first row's view is recycled for a later article before its picture comes.
    for (int i = 0; i < 30 && List()->Data().size() < 30; ++i) {
        // Jumping to the last loaded row makes the list load its next batch, until all 30 articles
        // are there.
        List()->ScrollTo(static_cast<int>(List()->Data().size()) - 1);
        Step();
    }
    List()->ScrollTo(20);
    Step(2);
    const int shownIndex = List()->FirstVisibleItemIndex();
    // Proves that the first article is well off screen before its picture is released.
    ASSERT_GT(shownIndex, 5);
    Http().Release(std::string(NEWS_BASE) + "images/news/1.jpg");
    Step(2);
    for (ViewsHolder* holder : List()->ShownHolders()) {
        const SpritePtr picture = List()->RowPicture(holder->itemIndex);
        ASSERT_TRUE(picture && picture->texture) << holder->itemIndex;
        // 25 shrunk to 40 % is 10, which marks a scripted thumbnail; a row showing a picture of
        // another width is passed over. Item 20 is article 21, so its red must be 21, and a 1
        // would be the late picture on the wrong row.
        if (picture->texture->width == 10) {
            EXPECT_EQ(picture->texture->pixels[0], holder->itemIndex + 1);
        }
    }
    // The late picture was still kept for the article it belongs to.
    EXPECT_TRUE(std::filesystem::exists(NewsThumbnailCache::PathFor(std::string(NEWS_BASE) + "images/news/1.jpg")));
}

}  // namespace
}  // namespace velto::testing

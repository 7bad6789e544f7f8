// The Baseline tab on the shipped layout: groups of ten with the more-news button, the in-line ad's place in
// each group, pull to refresh, failed refreshes, the article page and the ad card's turns.

#include "app/news/InLineAdItem.h"
#include "engine/platform/TestBrowser.h"
#include "engine/platform/TestShareSheet.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "tests/unit/app/news/NewsFixture.h"

namespace velto::testing {
namespace {

// Entries are numbered from 1, and the number appears in each field that a test reads: entry 2 has
// the title "Base 2" and a link ending in 2.html.
std::string BaselineDocument(int count) {
    std::string doc = R"({"Baseline": [)";
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        doc += (i > 1 ? "," : "") + std::string(R"({"title": "Base )") + n + R"(", "date_posted": "April )" + n +
               R"(", "short_desc": "s", "content": "Baseline body )" + n + R"(", "link": "http://backend.test/pages/baseline/)" +
               n + R"(.html"})";
    }
    return doc + "]}";
}

// The argument is raw JSON put before the ad list, so it must carry its own trailing comma. An
// empty string leaves the Placing key out altogether. The ad has two text blocks, which sets the
// length of the card's cycle.
std::string AdDocument(const std::string& placing) {
    return R"({)" + placing + R"("Baseline Ads": [{"image": "", "button_name": "SHOP NOW", "url": "https://shop.test/",
        "text1_line1": "Jerseys", "text1_line2": "Finals 2026", "text2_line1": "Caps", "text2_line2": "All teams"}]})";
}

class BaselineTest : public NewsFixture {
protected:
    // Scripts the news, ad and list answers before anything loads, then opens the page and taps
    // the Baseline tab. With the default ad, Placing 1, the card takes second place in a group.
    void Open(int entries, const std::string& ad = AdDocument(R"("Placing": 1, )")) {
        Http().Script(NEWS_URL, {.body = NumberedNews(1)});
        Http().Script(BASELINE_ADS_URL, {.body = ad});
        Http().Script(BASELINE_URL, {.body = BaselineDocument(entries)});
        Load();
        Show();
        Tap(_page->Find("NewsPage/Tabs/BaselineTab"));
        Step(3);
    }

    Node* Parent() const { return _page->Find("NewsPage/BaselinePage/BaseLineManager/NewsList/ScrollRect/NewsItemParent"); }

    // The list top to bottom: R a row, A an ad card, M the more-news button.
    std::string Kinds() const {
        std::string kinds;
        for (size_t i = 0; i < Parent()->ChildCount(); ++i) {
            const std::string& name = Parent()->Child(i)->Name();
            // An unexpected child becomes a question mark, so it breaks the comparison instead of
            // passing unnoticed.
            kinds += name == "NewsItem" ? 'R' : name == "InLineAdItem" ? 'A' : name == "MoreNewsButton" ? 'M' : '?';
        }
        return kinds;
    }
    // Reads the manager's list of rows, which holds no ad cards or button: two full groups give 20
    // titles, though the parent has more children.
    std::vector<std::string> RowTitles() const {
        std::vector<std::string> titles;
        for (const Ref<NewsItem>& item : Baseline()->NewsObjects()) titles.push_back(item->ItemInfo()._title);
        return titles;
    }
    void PressMore() {
        // A fatal assertion returns from this helper only; the calling test carries on and has to
        // check the result itself.
        ASSERT_NE(Baseline()->MoreNewsButton(), nullptr);
        Tap(Baseline()->MoreNewsButton());
        Run(1.5);
    }
};

TEST_F(BaselineTest, GroupsOfTenWithTheMoreButtonAfterEveryGroupButTheLast) {
    Open(25);
    // Ten rows, the card in second place and the button make twelve children for the first of
    // three groups.
    EXPECT_EQ(Kinds(), "RARRRRRRRRRM");
    EXPECT_EQ(RowTitles().front(), "Base 1");
    PressMore();
    // The button has moved to the end, and the second group has a card of its own.
    EXPECT_EQ(Kinds(), "RARRRRRRRRR" "RARRRRRRRRRM");
    PressMore();
    // 25 entries leave 5 rows for the third group. It still gets its card, but no button, as
    // nothing follows.
    EXPECT_EQ(Kinds(), "RARRRRRRRRR" "RARRRRRRRRR" "RARRRR");
    EXPECT_EQ(RowTitles().back(), "Base 25");
    EXPECT_EQ(Baseline()->MoreNewsButton(), nullptr);

    // Exactly two groups: no button into an empty third.
    TearDown();
    // Rebuilds the fixture by hand so that the 20-entry case starts without rows or requests of
    // the 25-entry one.
    SetUp();
    Open(20, AdDocument(R"("Placing": 2, )"));
    EXPECT_EQ(Kinds(), "RRRRRRRRRRM");
    PressMore();
    EXPECT_EQ(Kinds(), "RRRRRRRRRRRRRRRRRRRR");
}

TEST_F(BaselineTest, TheAdTakesItsPlaceByThePlacingMode) {
    const struct {
        const char* name;
        std::string ad;
        int entries;
        std::string kinds;
    } cases[] = {
        {"second row", AdDocument(R"("Placing": 1, )"), 7, "RARRRRRR"},
        {"no card", AdDocument(R"("Placing": 2, )"), 7, "RRRRRRR"},
        {"no text blocks", R"({"Placing": 1, "Baseline Ads": [{"button_name": "SHOP", "text1_line2": "only a line 2"}]})", 3,
         "RRR"},
        {"ad document fails", "<html>503</html>", 3, "RRR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp has already run once for this test, so each case first tears that state down and
        // then builds its own.
        TearDown();
        SetUp();
        Open(c.entries, c.ad);
        EXPECT_EQ(Kinds(), c.kinds);
    }
    // Random placing (also when the key is missing): at most one card in the group, all rows there.
    for (int run = 0; run < 5; ++run) {
        TearDown();
        SetUp();
        Open(10, AdDocument(""));
        const std::string kinds = Kinds();
        // The place is random, so the check holds for each possible outcome: a card may be absent
        // but never doubled, and must not push a row out.
        EXPECT_LE(std::count(kinds.begin(), kinds.end(), 'A'), 1) << kinds;
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 'R'), 10) << kinds;
    }
}

TEST_F(BaselineTest, AFailedReloadKeepsTheRowsAndAGoodOneStartsAtTheFirstGroup) {
    Open(25);
    PressMore();
    ASSERT_EQ(RowTitles().size(), 20u);
    // Not a Baseline document either: an object without the list (a backend's error answer).
    for (const std::string& failed : {std::string("ERROR: HTTP/1.1 503"), std::string("{\"Baseline\": [{\"tit"),
                                      std::string("{\"Baseline\": null}"), std::string("{\"error\": \"db down\"}")}) {
        // The answer is handed straight to the manager, with no request, and the rows are checked
        // at once: a failure must not clear the two groups already shown.
        Baseline()->OnTextDownloaded(failed);
        EXPECT_EQ(RowTitles().size(), 20u) << failed;
    }
    // Twelve entries make one group of 10 and a rest of 2, so the list falls back from 20 rows to
    // 10 and has its button again.
    Baseline()->OnTextDownloaded(BaselineDocument(12));
    Step();
    EXPECT_EQ(RowTitles().front(), "Base 1");
    EXPECT_EQ(RowTitles().size(), 10u);
    EXPECT_EQ(Kinds(), "RARRRRRRRRRM");
}

TEST_F(BaselineTest, APullPastTheLimitRefreshesOncePerRelease) {
    auto& events = EventSystem::Install(*_engine);
    Open(12);
    ASSERT_EQ(RequestsOf(BASELINE_URL), 1);
    Node* icons = _page->Find("NewsPage/BaselinePage/BaseLineManager/NewsList/RefreshIconsParent");
    // Pull down from high on the screen (y up from the bottom), hold, then let go.
    events.PointerDown(0, {270, 760});
    Step();
    // Thirty moves of 20 units drag the pointer from 760 to 160, with a frame after each so the
    // list can follow.
    for (float y = 740; y >= 160; y -= 20) {
        events.PointerMove(0, {270, y});
        Step();
    }
    // The list's y falls as it is pulled down, so being at or below the limit means that letting
    // go now should refresh.
    EXPECT_LE(Baseline()->GetNode()->Find("NewsList/ScrollRect/NewsItemParent")->Transform().AnchoredPosition().y,
              Baseline()->RefreshLimit());
    EXPECT_TRUE(icons->ActiveSelf());
    Run(0.5);  // held pulled down: nothing yet
    EXPECT_EQ(RequestsOf(BASELINE_URL), 1);
    events.PointerUp(0, {270, 160});
    Run(2);
    EXPECT_FALSE(icons->ActiveSelf());
    EXPECT_EQ(RequestsOf(BASELINE_URL), 2);
    // A refresh fetches the ad document again together with the list.
    EXPECT_EQ(RequestsOf(BASELINE_ADS_URL), 2);
    EXPECT_EQ(RowTitles().size(), 10u);

    // A short pull does nothing.
    events.PointerDown(0, {270, 760});
    Step();
    // This pull covers 30 units instead of 600 and stays short of the limit, so the count remains
    // at 2.
    events.PointerMove(0, {270, 730});
    Step();
    events.PointerUp(0, {270, 730});
    Run(2);
    EXPECT_EQ(RequestsOf(BASELINE_URL), 2);
}

TEST_F(BaselineTest, ARowOpensItsArticleWithShareAndHidingTheTabReturnsToTheList) {
    Open(3);
    // Index 1 is the second article, "Base 2", because the ad card between the rows isn't in
    // NewsObjects.
    Tap(Baseline()->NewsObjects()[1]->GetNode());
    Run(0.5);
    EXPECT_TRUE(Baseline()->InPage2());
    EXPECT_TRUE(Page()->InPage2());  // what the navigator's Back asks
    const std::string article = "NewsPage/BaselinePage/BaseLineManager/NewsInfo/ArticleScroll/NewsInfoContentParent/";
    EXPECT_EQ(TextAt(article + "Title"), "Base 2");
    EXPECT_EQ(TextAt(article + "Description"), "Baseline body 2");
    Node* share = _page->Find("NewsPage/BaselinePage/BaseLineManager/NewsInfo/ArticleBar/ShareButton");
    ASSERT_TRUE(share->ActiveInHierarchy());
    Tap(share);
    ASSERT_EQ(TestPlatform::ShareSheet().Requests().size(), 1u);
    EXPECT_EQ(TestPlatform::ShareSheet().Requests()[0].subject, "Base 2");
    EXPECT_EQ(TestPlatform::ShareSheet().Requests()[0].text, "http://backend.test/pages/baseline/2.html");

    Page()->GoToNewsList();  // the navigator's Back
    EXPECT_FALSE(Baseline()->InPage2());
    EXPECT_FALSE(share->ActiveSelf());

    // An article is open again when the tab changes, so hiding the tab, not Back, has to close it
    // this time.
    Tap(Baseline()->NewsObjects()[0]->GetNode());
    Tap(_page->Find("NewsPage/Tabs/NewsTab"));
    Step();
    EXPECT_FALSE(Baseline()->InPage2());
    // Back on the tab: the rows of this run stay, nothing is fetched again.
    Tap(_page->Find("NewsPage/Tabs/BaselineTab"));
    Step(2);
    EXPECT_EQ(RequestsOf(BASELINE_URL), 1);
    EXPECT_EQ(RowTitles().size(), 3u);
}

TEST_F(BaselineTest, TheAdCardTakesTurnsAndOpensOnlyWebAddresses) {
    // The test browser must be in place before the card is tapped, so the address is recorded
    // instead of opened. It also makes the later cast to TestBrowser valid.
    Platform::Provide<Browser>(std::make_unique<TestBrowser>());
    Open(3);
    auto* card = Parent()->Child(1)->GetComponent<InLineAdItem>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->CurrentTextContent(), -1);
    // A turn comes every 3 seconds; the extra 0.1 puts the check just after the first one.
    Run(3.1);
    EXPECT_EQ(card->CurrentTextContent(), 0);  // block 1 shows
    Run(3);
    EXPECT_EQ(card->CurrentTextContent(), -1);  // block 2, end of the cycle of two
    // The swap of blocks is animated by scale, so a second passes before the end values 1 and 0
    // are compared.
    Run(1);
    EXPECT_EQ(card->GetNode()->Find("Content2")->Transform().LocalScale().y, 1);
    EXPECT_EQ(card->GetNode()->Find("Content1")->Transform().LocalScale().y, 0);

    // Hidden and shown again: the turns go on from where they were.
    Tap(_page->Find("NewsPage/Tabs/NewsTab"));
    Run(10);
    Tap(_page->Find("NewsPage/Tabs/BaselineTab"));
    // The card was at -1 when hidden, so one turn after its return gives 0. Had turns gone on
    // during the 10 hidden seconds, about four would have passed by now and left it at -1.
    Run(3.1);
    EXPECT_EQ(card->CurrentTextContent(), 0);

    Tap(card->GetNode()->Find("AdButton"));
    auto& browser = static_cast<TestBrowser&>(*Platform::Find<Browser>());
    ASSERT_EQ(browser.Opened().size(), 1u);
    EXPECT_EQ(browser.Opened()[0], "https://shop.test/");
}

// Calls AnimateText directly, without page or clock, to check the counting alone. The index rises
// from -1 and falls back to -1 in place of the last block: with 3 blocks it goes 0, 1, -1. With no
// block or just one there is nothing to change to, so it stays at -1.
TEST(InLineAdTurns, CycleThroughTheBlocksThereAre) {
    const struct {
        int blocks;
        std::vector<int> after;  // _currentTextContent after each turn
    } cases[] = {
        {0, {-1, -1, -1}},
        {1, {-1, -1, -1}},
        {2, {0, -1, 0, -1}},
        {3, {0, 1, -1, 0, 1, -1}},
    };
    for (const auto& c : cases) {
        Engine engine;
        Node* node = engine.ActiveScene().AddRoot(std::make_unique<Node>("Card"));
        auto* card = node->AddComponent<InLineAdItem>();
        InLineAdInfo info;
        for (int i = 0; i < c.blocks; ++i) info._textContents.push_back({"T" + std::to_string(i), "D"});
        card->SetInfo(info);
        for (size_t turn = 0; turn < c.after.size(); ++turn) {
            card->AnimateText();
            EXPECT_EQ(card->CurrentTextContent(), c.after[turn]) << c.blocks << " blocks, turn " << turn;
        }
    }
}

}  // namespace
}  // namespace velto::testing

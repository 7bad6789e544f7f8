// Game recaps in the shipped scene: rows as the document gives them, the winner's highlight, logos and photos,
// one load per run however the page is shown, failures, and a row opening its game.

#include "LiveSceneFixture.h"
#include "app/live/GameRecap.h"
#include "app/live/GameRecapItem.h"
#include "app/live/PlayByPlay.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velto::testing {
namespace {

// One entry of the recaps list as raw JSON text. The arguments are pasted in unescaped, so a link
// or code holding a quote or backslash would break the document. Player names and photo addresses
// are the same in all entries, which matters where photo requests are counted.
std::string Game(const std::string& link, int home, int away, const std::string& homeCode = "LAG",
                 const std::string& extra = "") {
    return R"({"link": ")" + link + R"(", "date": "May 6, 2026", "time": "7:30 PM", "homeTeam": "Laguna Heat",
      "hometeamCode": ")" + homeCode + R"(", "homeScore": )" + std::to_string(home) + R"(, "homefamilyName": "Reyes",
      "homeFirstName": "Jordan", "homesPoints": 31, "homesPhoto": "http://backend.test/images/players/1001.jpg",
      "awayTeam": "Zamboanga Sharks", "awayteamCode": "ZAM", "awayScore": )" + std::to_string(away) + R"(,
      "awayfamilyName": "Wright", "awayFirstName": "Jürgen", "awaysPoints": 24,
      "awaysPhoto": "http://backend.test/images/players/1002.jpg")" + extra + "}";
}

// The comma goes in front of an entry once the list holds something: one game gives [a], two give
// [a,b], and an empty vector still gives a valid document with an empty list.
std::string Recaps(const std::vector<std::string>& games) {
    std::string list;
    for (const std::string& g : games) list += (list.empty() ? "" : ",") + g;
    return R"({"Play_by_Play": [)" + list + "]}";
}

class GameRecapTest : public LiveSceneFixture {
protected:
    // Looked up by name, so the tests don't depend on the page's place in the list. The name has
    // to exist: PageIndex gives -1 otherwise, and Page() would use that as an index.
    int RecapPage() const { return PageIndex("Game Recaps"); }
    GameRecap* Page() const { return PageAt<GameRecap>(RecapPage()); }
    // The child must exist below the row and carry a Text, as neither lookup is checked here.
    std::string TextOf(const GameRecapItem* row, const std::string& child) const {
        return row->GetNode()->Find(child)->GetComponent<Text>()->GetText();
    }
    // Switches the page without running a frame, so a test decides with Run how far the loading
    // gets before it looks.
    void Show() { _pages->GoToPage(RecapPage()); }
};

// The second entry is written by hand because Game gives complete entries: this one leaves keys
// out and gives others an unexpected type. A name is the family name, a blank and the first name,
// so two missing parts leave the single blank expected below.
TEST(GameRecapItemInfo, ReadsTheKeysAsTheBackendSpellsThem) {
    const auto list = GameRecapItemInfo::ListFromDocument(Json::Parse(Recaps({Game("http://x/1.html", 80, 80),
        R"({"homeScore": "12", "homesPoints": 3.5, "homefamilyName": null})"})));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]._gameID, "http://x/1.html");
    EXPECT_EQ(list[0]._homeTeamCode, "LAG");
    EXPECT_EQ(list[0]._awayTeamCode, "ZAM");
    EXPECT_EQ(list[0]._homeTeamPlayerName, "Reyes Jordan");
    EXPECT_EQ(list[0]._awayTeamPlayerName, "Wright Jürgen");
    EXPECT_EQ(list[0]._homeTeamPlayerScore, 31);
    EXPECT_EQ(list[1]._homeTeamScore, 12) << "a quoted whole number reads as one";
    EXPECT_EQ(list[1]._homeTeamPlayerScore, 0) << "3.5 is no integer";
    EXPECT_EQ(list[1]._homeTeamPlayerName, " ") << "missing names read as empty, never \"null\"";
    EXPECT_TRUE(GameRecapItemInfo::ListFromDocument(Json::Parse("ERROR: timed out")).empty());
}

// Here the flag alone decides whether the number gets the colour tag. Which team is passed as the
// winner, also on a tie, shows in the 80 : 80 row of the next test.
TEST(GameRecapItemScore, TheWinnerIsHighlightedAndTheHomeTeamOnATie) {
    EXPECT_EQ(GameRecapItem::Score(80, true), "<color=#009DFBFF>80</color>");
    EXPECT_EQ(GameRecapItem::Score(7, false), "7");
}

// At 106 : 108 the away score carries the colour tag, at 80 : 80 the home score does. The second
// game's home code QQQ leads to a logo address scripted to fail.
TEST_F(GameRecapTest, RowsShowTheFinalScoresTopPlayersAndLogos) {
    Http().Script(RECAP_URL, {.body = Recaps({Game(BASE + "pages/play_by_play/1.html", 106, 108),
                                              Game(BASE + "pages/play_by_play/2.html", 80, 80, "QQQ")})});
    Http().Script(BASE + "images/logo/QQQ.png", {.error = "HTTP/1.1 404 Not Found"});
    Show();
    // After one second the loading bar is still filling. The two seconds that follow cover the
    // rest of the bar, the request and its undelayed answer.
    Run(1);
    EXPECT_EQ(RequestsOf(RECAP_URL), 0) << "the request waits for the loading bar";
    Run(2);
    ASSERT_EQ(Page()->Items().size(), 2u);
    const GameRecapItem* first = Page()->Items()[0].get();
    const GameRecapItem* tie = Page()->Items()[1].get();
    EXPECT_EQ(TextOf(first, "ItemTitle"), "FINAL - May 6, 2026 | 7:30 PM");
    EXPECT_EQ(TextOf(first, "HomeTeamScore"), "106");
    EXPECT_EQ(TextOf(first, "AwayTeamScore"), "<color=#009DFBFF>108</color>");
    EXPECT_EQ(TextOf(tie, "HomeTeamScore"), "<color=#009DFBFF>80</color>");
    EXPECT_EQ(TextOf(tie, "AwayTeamScore"), "80");
    EXPECT_EQ(TextOf(first, "HomeTeamTopPlayerName"), "Reyes Jordan");
    EXPECT_EQ(TextOf(first, "AwayTeamTopPlayerScore"), "24");
    EXPECT_TRUE(Find("Canvas/Pages/Game Recaps/YesGameResultsPanel")->ActiveSelf());
    EXPECT_FALSE(Find("Canvas/Pages/Game Recaps/NoGameResultsPanel")->ActiveSelf());
    // Only the code the navigator's logo list lacks is fetched, once; its failure leaves the default logo.
    EXPECT_EQ(RequestsOf(BASE + "images/logo/QQQ.png"), 1);
    // Both rows name the same photo address and the count is two, so one request per row is
    // expected.
    EXPECT_EQ(RequestsOf(BASE + "images/players/1001.jpg"), 2);
    const Image* defaultLogo = tie->GetNode()->Find("HomeTeamLogoFrame/HomeTeamLogo")->GetComponent<Image>();
    EXPECT_EQ(defaultLogo->GetSprite()->texture, _loader->Picture("team_badge"));
}

// The first showing is left after 0.5 s and the page shown again, so two showings overlap. 2.6 s
// after the first one the single request is out, its answer held back by one second, and GetRecap
// must not add another.
TEST_F(GameRecapTest, ShowingThePageAgainWhileItLoadsBuildsOneList) {
    const std::string document = Recaps({Game(BASE + "a.html", 1, 2)});
    Http().Script(RECAP_URL, {.body = document, .delaySeconds = 1});
    Show();
    Run(0.5);
    _pages->GoToPage(PageManager::HOME_PAGE);
    Show();  // while the first showing's loading bar still fills
    Run(2.1);
    Page()->GetRecap();  // a retry while the document is on its way
    EXPECT_EQ(RequestsOf(RECAP_URL), 1);
    Run(3);
    EXPECT_EQ(Page()->Items().size(), 1u);
    // The nodes are counted as well as Items(), because rows built twice could leave extra
    // children in the scene that the page's own list doesn't show.
    EXPECT_EQ(Find("Canvas/Pages/Game Recaps/YesGameResultsPanel/ItemParent")->ChildCount(), 1u);
    ASSERT_TRUE(Page()->IsLoaded());
    Page()->OnTextDownloaded(document);  // a late second answer
    _pages->GoToPage(PageManager::HOME_PAGE);
    Show();
    Run(3);
    EXPECT_EQ(Find("Canvas/Pages/Game Recaps/YesGameResultsPanel/ItemParent")->ChildCount(), 1u);
    EXPECT_EQ(RequestsOf(RECAP_URL), 1) << "loaded once per run";
}

// A failure leaves IsLoaded false, which lets the next showing ask again. An empty list counts as
// a successful load: it shows the no-results panel, and the third showing sends nothing, so the
// total is two requests.
TEST_F(GameRecapTest, AFailedLoadShowsTheFailureLineAndTheNextShowingLoadsAgain) {
    Http().Script(RECAP_URL, {.status = 500});
    Show();
    Run(3);
    EXPECT_FALSE(Page()->IsLoaded());
    EXPECT_TRUE(Find("Canvas/Pages/Game Recaps/FailureLine")->ActiveSelf());
    EXPECT_TRUE(Page()->Items().empty());
    Http().Script(RECAP_URL, {.body = R"({"Play_by_Play": []})"});
    _pages->GoToPage(PageManager::HOME_PAGE);
    Show();
    Run(3);
    EXPECT_TRUE(Page()->IsLoaded());
    EXPECT_FALSE(Find("Canvas/Pages/Game Recaps/FailureLine")->ActiveSelf());
    EXPECT_TRUE(Find("Canvas/Pages/Game Recaps/NoGameResultsPanel")->ActiveSelf());
    EXPECT_FALSE(Find("Canvas/Pages/Game Recaps/YesGameResultsPanel")->ActiveSelf());
    _pages->GoToPage(PageManager::HOME_PAGE);
    Show();
    Run(3);
    EXPECT_EQ(RequestsOf(RECAP_URL), 2) << "loaded once per run";
}

// The row with the script address is tapped first, while the recaps page is still open; tapping
// the good row leaves that page.
TEST_F(GameRecapTest, ARowOpensItsGameOnThePlayByPlayPageUnlessItsAddressIsNoWebAddress) {
    Http().Script(RECAP_URL, {.body = Recaps({Game(BASE + "pages/play_by_play/9.html", 1, 2),
                                              Game("javascript:alert(1)", 3, 4)})});
    Show();
    Run(3);
    ASSERT_EQ(Page()->Items().size(), 2u);
    Node* bad = Page()->Items()[1]->GetNode();
    Tap(bad);
    EXPECT_EQ(CurrentPageName(), "Game Recaps");
    Tap(Page()->Items()[0]->GetNode());
    EXPECT_EQ(CurrentPageName(), "Play By Play");
    Run(0.2);
    EXPECT_EQ(Views().Last()->Loads().back(), BASE + "pages/play_by_play/9.html");
    EXPECT_EQ(PageAt<PlayByPlay>(PageManager::PLAY_BY_PLAY_PAGE)->CurrentUrlOpen(), BASE + "pages/play_by_play/9.html");
}

// The row is made straight from its template and filled without the page. Its photo nodes are
// removed and frames run before SetInfo, so the row meets an info that names photos it has no
// place for.
TEST_F(GameRecapTest, ARowWithoutPlayerPicturesFetchesNoPhotos) {
    GameRecapItem* row = Instantiate(_loader->Template("live/GameRecapItem")->GetComponent<GameRecapItem>(),
                                     Find("Canvas"));
    Destroy(row->GetNode()->Find("HomeTeamTopPlayerImage"));
    Destroy(row->GetNode()->Find("AwayTeamTopPlayerImage"));
    Run(0.1);
    row->SetInfo(GameRecapItemInfo::ListFromDocument(Json::Parse(Recaps({Game("http://x/1.html", 1, 2)})))[0]);
    // Gives a wrongly started request time to show up before zero is expected.
    Run(0.5);
    EXPECT_EQ(RequestsOf(BASE + "images/players/1001.jpg"), 0);
    EXPECT_EQ(RequestsOf(BASE + "images/players/1002.jpg"), 0);
}

}  // namespace
}  // namespace velto::testing

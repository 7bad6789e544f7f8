// The "Teams & Players" page: the grid, the team panel, the roster fetched once the panel is open, replies
// that arrive after the panel moved on, and the failure lines of the grid and the roster.

#include "PlayersFixture.h"

#include "app/ui/RefreshIcon.h"
#include "engine/ui/GridLayoutGroup.h"

namespace velto::testing {
namespace {

// Drives the Teams page through a scripted HTTP double and simulated time. A test scripts an
// answer for a URL, loads the main scene, shows the page, advances the clock with Run, then checks
// node contents, busy icons, failure lines and request counts. The script has to be in place
// before the step that sends the request. Delayed or held answers let a test look at the page
// between request and reply, or hide the page or panel in that gap. Most tests start from Open;
// those that need a failing, held or late grid set the page up themselves.
constexpr int TEAMS_PAGE = 1;

// The two ids differ on purpose, 7 against 70, so a check for 7 also shows which field is read.
// The second team has no coach fields, which covers missing values.
std::string TeamsDocument() {
    return R"({"Teams": [
      {"id": 7, "teamId": 70, "teamName": "Aces", "teamCode": "AAA", "head_coach": "Ann Cole", "ast_coach": "Bo Diaz"},
      {"id": 8, "teamId": 80, "teamName": "Bears", "teamCode": "BBB"}]})";
}

// The first family name is a parameter so that rosters of two teams can be told apart. The second
// player is Able, which would sort before Zane or Yates, so any sorting of the roster would break
// the expected order.
std::string RosterDocument(const std::string& family) {
    return R"({"Players": [{"personId": 1, "lastName": ")" + family + R"(", "firstName": "One", "teamCode": "AAA"},
                           {"personId": 2, "lastName": "Able", "firstName": "Two", "teamCode": "AAA"}]})";
}

class TeamsPageTest : public LeagueFixture {
protected:
    // Scripts the teams before the page is shown, because showing it starts the fetch. The answer
    // has no delay, so 0.1 seconds is enough for both cells to exist.
    void Open() {
        Http().Script(TEAMS_URL, {.body = TeamsDocument()});
        LoadMain();
        _pages->GoToPage(TEAMS_PAGE);
        Run(0.1);
        _page = PageAt<Teams>(TEAMS_PAGE);
        ASSERT_NE(_page, nullptr);
        ASSERT_EQ(_page->TeamObjects().size(), 2u);
    }
    Node* Roster() const { return _page->GetNode()->Find("TeamInfo/RosterPage/TeamRosterParent"); }
    Node* Icons() const { return _page->GetNode()->Find("TeamInfo/RefreshIconsParent"); }
    Node* Grid() const { return _page->GetNode()->Find("TeamsList/Parent"); }
    FailureLine* GridLine() const { return LineAt(_page->GetNode(), "TeamsList/FailureLine"); }
    FailureLine* RosterLine() const { return LineAt(_page->GetNode(), "TeamInfo/RosterPage/RosterFailureLine"); }
    // The names the roster's rows show, top to bottom.
    std::vector<std::string> RosterNames() const {
        // Only rows that currently have a view are listed, so for a long roster this is the
        // visible part and not the whole list. RosterRecords holds the full set.
        std::vector<std::string> names;
        for (const PlayerItem* row : _page->RosterView()->ShownRows()) names.push_back(TextOf(row->GetNode(), "PlayerName"));
        return names;
    }

    // Null until Open or the test itself assigns it. The helpers above dereference it, so they may
    // be called only after that.
    Teams* _page = nullptr;
};

TEST_F(TeamsPageTest, TheGridHasOneCellPerTeamWithTheCoachesAsItsDescription) {
    Open();
    const Node* grid = _page->GetNode()->Find("TeamsList/Parent");
    EXPECT_EQ(ShownChildren(grid), (std::vector<std::string>{"Aces", "Bears"}));
    EXPECT_EQ(_page->TeamObjects()[0]->TeamInfo()._description, "HEAD COACH: Ann Cole\nASST. COACH: Bo Diaz");
    // Missing coaches leave the labels in place with nothing after them, rather than dropping the
    // lines.
    EXPECT_EQ(_page->TeamObjects()[1]->TeamInfo()._description, "HEAD COACH: \nASST. COACH: ");
    // The team's id comes from "id", which is 7, and not from "teamId", which is 70. The same
    // number ends the roster URL.
    EXPECT_EQ(_page->TeamObjects()[0]->TeamID(), 7);
    EXPECT_EQ(TextOf(_page->GetNode(), "CupText"), "Velto League");
    // Two columns of half the screen width; six rows to the container's height.
    const auto* layout = grid->GetComponent<GridLayoutGroup>();
    EXPECT_FLOAT_EQ(layout->CellSize().x, 270);
    EXPECT_FLOAT_EQ(layout->CellSize().y, grid->Transform().GetRect().height / 6);
}

TEST_F(TeamsPageTest, CellsAreHalfTheScreenWidthInWholePixels) {
    Open();
    // An odd width makes the rounding visible: 1081 / 2 is 540.5, and the cell must come out as
    // 540. Rounding up would make two columns 1082 wide, more than the screen.
    _engine->GetSystem<UiSystem>()->SetScreenSize(1081, 1920);
    _page->RefreshCellSize();
    EXPECT_FLOAT_EQ(_page->GetNode()->Find("TeamsList/Parent")->GetComponent<GridLayoutGroup>()->CellSize().x, 540);
}

TEST_F(TeamsPageTest, OpeningATeamFetchesItsRosterOnceThePanelIsOpenInDocumentOrder) {
    Open();
    Http().Script(PLAYERS_URL + std::string("7"), {.body = RosterDocument("Zane")});
    _page->LoadTeamInfo(_page->TeamObjects()[0].get());
    // No time has passed since the call, so the panel state, the busy icons and the texts must be
    // set by LoadTeamInfo itself. Only the request waits.
    EXPECT_TRUE(_page->InPage2());
    EXPECT_TRUE(Icons()->ActiveSelf());
    EXPECT_EQ(TextOf(_page->GetNode(), "TeamInfo/TeamName"), "Aces");
    EXPECT_EQ(TextOf(_page->GetNode(), "TeamInfo/TeamDescription"), "HEAD COACH: Ann Cole\nASST. COACH: Bo Diaz");
    EXPECT_FALSE(_page->GetNode()->Find("CupText")->ActiveSelf());
    EXPECT_EQ(RequestsOf(PLAYERS_URL + std::string("7")), 0);  // not before the panel is open
    // Covers the opening of the panel and the undelayed reply together, so both the request and
    // the finished rows can be checked afterwards.
    Run(0.3);
    EXPECT_EQ(RequestsOf(PLAYERS_URL + std::string("7")), 1);
    EXPECT_EQ(RosterNames(), (std::vector<std::string>{"ZANE\nONE\n", "ABLE\nTWO\n"}));  // not sorted
    EXPECT_FALSE(Icons()->ActiveSelf());

    // Back on the panel: the grid again, roster emptied; the next team shows only its own players.
    _page->LoadTeamsList();
    EXPECT_FALSE(_page->InPage2());
    // Checked without a Run in between: the rows must be gone as soon as LoadTeamsList returns,
    // not on a later frame.
    EXPECT_EQ(Roster()->ChildCount(), 0u);
    Http().Script(PLAYERS_URL + std::string("8"), {.body = RosterDocument("Yates")});
    _page->LoadTeamInfo(_page->TeamObjects()[1].get());
    Run(0.3);
    // Exactly two rows are expected. Rows left over from the first team would show up here as
    // extra entries or as ZANE.
    EXPECT_EQ(RosterNames(), (std::vector<std::string>{"YATES\nONE\n", "ABLE\nTWO\n"}));
}

TEST_F(TeamsPageTest, ALongRosterHasViewsOnlyForTheRowsOnScreen) {
    Open();
    std::string doc = R"({"Players": [)";
    // Builds 300 players named P0 to P299; the comma goes before each entry but the first.
    // Unpadded numbers make sorting detectable, since by text P10 would come before P2.
    for (int i = 0; i < 300; ++i)
        doc += (i ? "," : "") + std::string(R"({"personId": )") + std::to_string(i) + R"(, "lastName": "P)" +
               std::to_string(i) + R"(", "firstName": "X", "teamCode": "AAA"})";
    Http().Script(PLAYERS_URL + std::string("7"), {.body = doc + "]}"});
    _page->LoadTeamInfo(_page->TeamObjects()[0].get());
    Run(0.5);
    // All records are kept even though few have a view, so the small row count below cannot come
    // from a shortened list.
    ASSERT_EQ(_page->RosterRecords().size(), 300u);
    const std::vector<std::string> names = RosterNames();
    ASSERT_FALSE(names.empty());
    // The limit of 20 is looser than the five rows that fit, which leaves room for some rows kept
    // ready beyond the edges.
    EXPECT_LT(names.size(), 20u);  // a viewport of 300 holds five rows of 60
    EXPECT_EQ(names[0], "P0\nX\n");
    EXPECT_EQ(names[1], "P1\nX\n");  // document order, not sorted
    // Takes a record index, so 299 is the last of the 300.
    _page->RosterView()->ScrollTo(299);
    Run(0.1);
    EXPECT_EQ(RosterNames().back(), "P299\nX\n");
    // Counts nodes rather than shown rows, so old rows left in the parent after the jump would be
    // caught.
    EXPECT_LT(Roster()->ChildCount(), 20u);
}

TEST_F(TeamsPageTest, ALateRosterOfAnEarlierTeamIsNotMixedIntoTheOneShown) {
    Open();
    const std::string aces = PLAYERS_URL + std::string("7"), bears = PLAYERS_URL + std::string("8");
    // The first reply is held until Release, which fixes the order whatever the panel's opening
    // time. The second is delayed by 0.5 seconds and is therefore still pending after the 0.3
    // seconds run below.
    Http().Script(aces, {.body = RosterDocument("Zane"), .hold = true});
    Http().Script(bears, {.body = RosterDocument("Yates"), .delaySeconds = 0.5});
    _page->LoadTeamInfo(_page->TeamObjects()[0].get());
    Run(0.3);
    _page->LoadTeamsList();
    _page->LoadTeamInfo(_page->TeamObjects()[1].get());
    Run(0.3);
    // The reply for team 7 now lands while team 8 is on the panel and still waiting for its own.
    // If it were accepted, Zane's rows would appear alone or mixed with the later ones.
    Http().Release(aces);
    Run(1);
    EXPECT_EQ(RosterNames(), (std::vector<std::string>{"YATES\nONE\n", "ABLE\nTWO\n"}));
    EXPECT_EQ(_page->CurrentTeamID(), 8);

    // And a reply that lands after the panel closed leaves the roster empty.
    Http().Script(aces, {.body = RosterDocument("Zane"), .delaySeconds = 1});
    _page->LoadTeamInfo(_page->TeamObjects()[0].get());
    Run(0.3);
    // The panel closes while the reply, delayed by one second, is still out. The two seconds that
    // follow let it arrive, so an empty roster means it was ignored and not merely late.
    _page->LoadTeamsList();
    Run(2);
    EXPECT_EQ(Roster()->ChildCount(), 0u);
}

TEST_F(TeamsPageTest, AFailedRosterStopsTheBusyIconsAndShowsItsLineWhoseTapFetchesItAgain) {
    Open();
    const std::string aces = PLAYERS_URL + std::string("7");
    // Goes through the fixture's kinds of failed answer, all of which must look the same to the
    // user. The trace names the kind when a check fails.
    for (const auto& [name, answer] : FailedAnswers(RosterDocument("Zane"))) {
        SCOPED_TRACE(name);
        Http().Script(aces, answer);
        _page->LoadTeamInfo(_page->TeamObjects()[0].get());
        Run(0.5);
        EXPECT_EQ(Roster()->ChildCount(), 0u);
        EXPECT_FALSE(Icons()->ActiveSelf());
        ASSERT_TRUE(RosterLine()->IsShown());
        EXPECT_EQ(RosterLine()->Message(), "Couldn't load the roster. Tap to try again.");

        // Requests add up over the loop, so the retry is measured against the count just before
        // the tap.
        const int asked = RequestsOf(aces);
        // Replaces the failing answer before the tap. The 0.5 second delay makes the loading state
        // observable: at 0.2 seconds the reply is out, at 0.7 it has landed.
        Http().Script(aces, {.body = RosterDocument("Zane"), .delaySeconds = 0.5});
        TapLine(RosterLine());
        Run(0.2);
        EXPECT_FALSE(RosterLine()->IsShown());  // the busy icons instead while it loads
        EXPECT_TRUE(Icons()->ActiveSelf());
        Run(0.5);
        EXPECT_EQ(RequestsOf(aces), asked + 1);
        EXPECT_EQ(RosterNames(), (std::vector<std::string>{"ZANE\nONE\n", "ABLE\nTWO\n"}));
        EXPECT_FALSE(Icons()->ActiveSelf());
        EXPECT_FALSE(RosterLine()->IsShown());
        // Returns to the grid so that the next kind of failure starts from a closed panel with an
        // empty roster.
        _page->LoadTeamsList();
    }

    // A team without players is no failure; neither is another team opened after a failure.
    Http().Script(aces, {.status = 500});
    _page->LoadTeamInfo(_page->TeamObjects()[0].get());
    Run(0.5);
    ASSERT_TRUE(RosterLine()->IsShown());
    // Closing the panel has to clear the line at once; otherwise the next team would open under
    // the failure of the previous one.
    _page->LoadTeamsList();
    EXPECT_FALSE(RosterLine()->IsShown());
    Http().Script(PLAYERS_URL + std::string("8"), {.body = R"({"Players": []})"});
    _page->LoadTeamInfo(_page->TeamObjects()[1].get());
    Run(0.5);
    EXPECT_EQ(Roster()->ChildCount(), 0u);
    EXPECT_FALSE(Icons()->ActiveSelf());
    EXPECT_FALSE(RosterLine()->IsShown());
}

TEST_F(TeamsPageTest, AGridThatDoesNotLoadShowsItsLineAndATapFetchesItAgain) {
    // Open is not used here because it requires a grid that loads. The page object is available
    // before it is first shown, so its pointer can be taken once for the whole loop.
    LoadMain();
    _page = PageAt<Teams>(TEAMS_PAGE);
    for (const auto& [name, answer] : FailedAnswers(TeamsDocument())) {
        SCOPED_TRACE(name);
        Http().Script(TEAMS_URL, answer);
        _pages->GoToPage(TEAMS_PAGE);
        Run(0.1);
        EXPECT_TRUE(_page->TeamObjects().empty());
        ASSERT_TRUE(GridLine()->IsShown());
        EXPECT_EQ(GridLine()->Message(), "Couldn't load the teams. Tap to try again.");

        const int asked = RequestsOf(TEAMS_URL);
        Http().Script(TEAMS_URL, {.body = TeamsDocument(), .delaySeconds = 0.5});
        TapLine(GridLine());
        Run(0.2);
        EXPECT_FALSE(GridLine()->IsShown());
        Run(0.5);
        EXPECT_EQ(RequestsOf(TEAMS_URL), asked + 1);
        EXPECT_EQ(ShownChildren(Grid()), (std::vector<std::string>{"Aces", "Bears"}));
        EXPECT_FALSE(GridLine()->IsShown());
        // Leaving the page makes the next GoToPage a new showing, which fetches again with the
        // next failing answer.
        _pages->GoToPage(0);
    }
}

TEST_F(TeamsPageTest, ShowingThePageAgainWhileTheGridIsOnItsWayBuildsItOnce) {
    // Holding the answer keeps the first fetch unfinished through a second showing and a direct
    // GetTeamsList call. If each of the three built its own cells, the grid would have six
    // children instead of two.
    Http().Script(TEAMS_URL, {.body = TeamsDocument(), .hold = true});
    LoadMain();
    _pages->GoToPage(TEAMS_PAGE);
    _pages->GoToPage(0);
    _pages->GoToPage(TEAMS_PAGE);
    Run(0.1);
    _page = PageAt<Teams>(TEAMS_PAGE);
    _page->GetTeamsList();
    Http().Release(TEAMS_URL);
    Run(0.1);
    EXPECT_EQ(_page->GetNode()->Find("TeamsList/Parent")->ChildCount(), 2u);
    // Hiding drops the grid; the next showing fetches it again.
    _pages->GoToPage(0);
    Run(0.1);
    EXPECT_EQ(_page->GetNode()->Find("TeamsList/Parent")->ChildCount(), 0u);
    EXPECT_FALSE(_page->IsTeamListLoaded());
}

TEST_F(TeamsPageTest, AFailedTeamsListLeavesTheGridEmptyUntilTheNextShowingWhichFollowsItsOwnAnswer) {
    // A reply whose body is plain text rather than a JSON document counts as a failure, even
    // though the request itself went through.
    Http().Script(TEAMS_URL, {.body = "ERROR: could not connect"});
    LoadMain();
    _pages->GoToPage(TEAMS_PAGE);
    Run(0.1);
    _page = PageAt<Teams>(TEAMS_PAGE);
    EXPECT_EQ(Grid()->ChildCount(), 0u);
    EXPECT_TRUE(GridLine()->IsShown());
    Http().Script(TEAMS_URL, {.body = TeamsDocument()});
    _pages->GoToPage(0);
    _pages->GoToPage(TEAMS_PAGE);
    Run(0.1);
    EXPECT_EQ(Grid()->ChildCount(), 2u);
    EXPECT_FALSE(GridLine()->IsShown());

    // A league without teams is an empty grid, not a failure.
    Http().Script(TEAMS_URL, {.body = R"({"Teams": []})"});
    _pages->GoToPage(0);
    _pages->GoToPage(TEAMS_PAGE);
    Run(0.1);
    EXPECT_EQ(Grid()->ChildCount(), 0u);
    EXPECT_FALSE(GridLine()->IsShown());

    // A failure that lands after the page was hidden is dropped with the page's fetch.
    Http().Script(TEAMS_URL, {.status = 500, .delaySeconds = 1});
    _pages->GoToPage(0);
    _pages->GoToPage(TEAMS_PAGE);
    Run(0.2);
    _pages->GoToPage(0);
    Run(2);
    EXPECT_FALSE(GridLine()->IsShown());
    EXPECT_FALSE(LogHas("Teams: the teams did not load: ERROR: HTTP"));
}

TEST_F(TeamsPageTest, CellsUseTheSharedLogoOrDownloadTheirOwnAndThePanelFollowsALateLogo) {
    // Two distinct pictures, so the checks can tell whether a cell took its logo from the shared
    // list or from its own download.
    const TexturePtr listed = Pixel(10), downloaded = Pixel(20);
    ScriptLogoList({{"AAA", listed}});
    // The cells exist after about 0.5 seconds, and only then can this download start, so it ends
    // at about 1.5. The check at 0.6 falls before that and the one at 1.8 after it.
    Http().Script(LOGO_BASE + std::string("BBB.png"), {.delaySeconds = 1, .picture = downloaded});
    Http().Script(TEAMS_URL, {.body = TeamsDocument(), .delaySeconds = 0.5});
    LoadMain();
    _pages->GoToPage(TEAMS_PAGE);
    Run(0.6);
    _page = PageAt<Teams>(TEAMS_PAGE);
    ASSERT_EQ(_page->TeamObjects().size(), 2u);
    EXPECT_EQ(_page->TeamObjects()[0]->TeamLogo()->texture, listed);
    // A logo found in the shared list must not be downloaded a second time.
    EXPECT_EQ(RequestsOf(LOGO_BASE + std::string("AAA.png")), 0);
    EXPECT_EQ(_page->TeamObjects()[1]->TeamLogo(), nullptr);
    _page->LoadTeamInfo(_page->TeamObjects()[1].get());
    const Image* panelLogo = _page->GetNode()->Find("TeamInfo/TeamLogo")->GetComponent<Image>();
    // While the team has no logo, the panel's image is switched off, so no blank or earlier
    // picture is shown.
    EXPECT_FALSE(panelLogo->Enabled());
    Run(1.2);
    ASSERT_NE(_page->TeamObjects()[1]->TeamLogo(), nullptr);
    EXPECT_EQ(_page->TeamObjects()[1]->TeamLogo()->texture, downloaded);
    EXPECT_TRUE(panelLogo->Enabled());
    // The panel was opened before the download ended and is not reopened, so the arriving logo
    // must be passed on to it as well as to the cell.
    EXPECT_EQ(panelLogo->GetSprite()->texture, downloaded);
}

}  // namespace
}  // namespace velto::testing

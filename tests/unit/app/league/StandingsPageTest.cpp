// The standings page: the table's figures and formats, the playoff rounds and their bracket slots, replies
// for a round no longer shown, the failure lines of the table and of a round, and the road to a team and back.

#include "PlayersFixture.h"

#include "app/league/StandingsItem.h"
#include "app/league/StandingsTeamItem.h"

namespace velto::testing {
namespace {

// Position of the page in _pages. The tests go to 0 to leave the standings, and a team opened from
// the table lands on 1.
constexpr int STANDINGS_PAGE = 2;

// Figures are passed as text and pasted in unquoted, so the document carries exactly the digits
// the test wrote, such as 1.45. An empty standings leaves the whole key out, which is not the same
// as sending 0.
std::string Entry(int id, const std::string& code, const std::string& won, const std::string& lost,
                  const std::string& standings, const std::string& streak) {
    return R"({"id": )" + std::to_string(id) + R"(, "teamName": "Team )" + code + R"(", "teamCode": ")" + code +
           R"(", "won": )" + won + R"(, "lost": )" + lost + (standings.empty() ? "" : R"(, "standings": )" + standings) +
           R"(, "streak": )" + streak + R"(, "description": "Coach of )" + code + R"("})";
}

std::string PlayoffGame(const std::string& home, const std::string& away, int homeScore, int awayScore) {
    return R"({"homeTeam": "Team )" + home + R"(", "awayTeam": "Team )" + away + R"(", "homeCode": ")" + home +
           R"(", "awayCode": ")" + away + R"(", "homeScore": )" + std::to_string(homeScore) + R"(, "awayScore": )" +
           std::to_string(awayScore) + R"(, "status": "FINAL"})";
}

class StandingsPageTest : public LeagueFixture {
protected:
    // The table's reply has to be scripted before GoToPage, because showing the page sends the
    // request; Run then lets the answer arrive. qSlots and sSlots set how many quarterfinal and
    // semifinal slots the bracket is built with.
    void Open(const std::string& standings, int qSlots = 4, int sSlots = 2) {
        Http().Script(STANDINGS_URL, {.body = standings});
        LoadMain({"AAA"}, qSlots, sSlots);
        _pages->GoToPage(STANDINGS_PAGE);
        Run(0.1);
        _page = PageAt<Standings>(STANDINGS_PAGE);
        ASSERT_NE(_page, nullptr);
    }
    Node* Table() const { return _page->GetNode()->Find("RegularSeasonPage/WithDataPanel/Parent"); }
    velto::Node* At(const std::string& path) const { return _page->GetNode()->Find(path); }
    FailureLine* TableLine() const { return LineAt(_page->GetNode(), "RegularSeasonPage/FailureLine"); }
    FailureLine* RoundLine() const { return LineAt(_page->GetNode(), "RoundFailureLine"); }
    // Null means the slot has no sprite, which is how an untouched slot looks in this fixture's
    // layout.
    TexturePtr SlotLogo(const std::string& path) const {
        const SpritePtr& sprite = At("Bracket/" + path)->GetComponent<Image>()->GetSprite();
        return sprite ? sprite->texture : nullptr;
    }

    Standings* _page = nullptr;
};

TEST_F(StandingsPageTest, RowsShowWholeNumbersGroupedAndThePercentageWithOneDecimal) {
    Open(R"({"Standings": [)" + Entry(1, "AAA", "12", "4", "75", "-2") + "," + Entry(2, "BBB", "1234", "0", "66.666", "3") +
         "," + Entry(3, "CCC", "0", "12", "1.45", "0") + "," + Entry(4, "DDD", "0", "0", "", "0") + "]}");
    ASSERT_TRUE(_page->IsTeamListLoaded());
    EXPECT_EQ(ShownChildren(Table()), (std::vector<std::string>{"Team AAA", "Team BBB", "Team CCC", "Team DDD"}));
    // The rows aim at different rules: 1234 gains a group separator, 66.666 rounds to 66.7, 1.45
    // rounds up to 1.5, and a missing percentage reads 0.0% instead of staying blank.
    const struct {
        const char* row;
        const char* wins;
        const char* loses;
        const char* percentage;
        const char* streak;
    } rows[] = {{"Team AAA", "12", "4", "75.0%", "-2"},
                {"Team BBB", "1,234", "0", "66.7%", "3"},
                {"Team CCC", "0", "12", "1.5%", "0"},  // rounded as sent, not as the float 1.4499...
                {"Team DDD", "0", "0", "0.0%", "0"}};  // no "standings" at all
    for (const auto& r : rows) {
        const velto::Node* row = Table()->Find(r.row);
        EXPECT_EQ(TextOf(row, "Wins"), r.wins) << r.row;
        EXPECT_EQ(TextOf(row, "Loses"), r.loses) << r.row;
        EXPECT_EQ(TextOf(row, "Percentage"), r.percentage) << r.row;
        EXPECT_EQ(TextOf(row, "Streaks"), r.streak) << r.row;
    }
    EXPECT_EQ(TextOf(_page->GetNode(), "RegularSeasonPage/RegSeasonLeague"), "Velto League\nREGULAR SEASON");
    // This title ends with a line break, while the heading on the semifinals page, checked in a
    // later test, has the same words without one.
    EXPECT_EQ(TextOf(_page->GetNode(), "SemiFinalsTitle"), "Velto League\nSEMI FINALS\n");
    EXPECT_TRUE(At("RegularSeasonPage/WithDataPanel")->ActiveSelf());
    EXPECT_FALSE(At("RegularSeasonPage/NoDataPanel")->ActiveSelf());
    // The row's team carries the entry, description included, for the team panel.
    const TeamItem* team = Table()->Find("Team AAA")->GetComponent<TeamItem>();
    EXPECT_EQ(team->TeamID(), 1);
    EXPECT_EQ(team->TeamInfo()._description, "Coach of AAA");
}

TEST_F(StandingsPageTest, TheCulturesGroupingShowsInTheTable) {
    // Set before Open, so that it is in force when the rows are built. It changes the display
    // alone: the document still writes 66.666 with a point, and the table shows 66,7%.
    NumberFormat::SetCulture({.decimalSeparator = ",", .groupSeparator = ".", .groupSize = 3});
    Open(R"({"Standings": [)" + Entry(1, "AAA", "1234", "4", "66.666", "-1500") + "]}");
    const velto::Node* row = Table()->Find("Team AAA");
    EXPECT_EQ(TextOf(row, "Wins"), "1.234");
    EXPECT_EQ(TextOf(row, "Percentage"), "66,7%");
    EXPECT_EQ(TextOf(row, "Streaks"), "-1.500");
}

TEST_F(StandingsPageTest, NoEntriesShowTheNoDataPanelAndAFailureShowsTheFailureLineInstead) {
    Open(R"({"Standings": []})");
    EXPECT_TRUE(At("RegularSeasonPage/NoDataPanel")->ActiveSelf());
    EXPECT_FALSE(At("RegularSeasonPage/WithDataPanel")->ActiveSelf());
    EXPECT_FALSE(TableLine()->IsShown());

    // No error status is scripted here, just a body that is not a document. It must count as a
    // failure and not as a list without entries.
    Http().Script(STANDINGS_URL, {.body = "ERROR: timed out"});
    // Leaving and returning brings a new fetch, since a hidden page gives up its table.
    _pages->GoToPage(0);
    _pages->GoToPage(STANDINGS_PAGE);
    Run(0.1);
    EXPECT_EQ(TextOf(_page->GetNode(), "RegularSeasonPage/RegSeasonLeague"), "Velto League\nREGULAR SEASON");
    EXPECT_FALSE(_page->IsTeamListLoaded());
    // Not "no standings yet": that is not known.
    EXPECT_FALSE(At("RegularSeasonPage/NoDataPanel")->ActiveSelf());
    EXPECT_TRUE(TableLine()->IsShown());
    // The next regular-season choice fetches again.
    Http().Script(STANDINGS_URL, {.body = R"({"Standings": [)" + Entry(1, "AAA", "1", "1", "50", "1") + "]}"});
    // Going to a round and back is enough here because the last load failed. Once a table has
    // loaded, the same trip sends nothing, as TheTableIsFetchedOncePerShowingAndBuiltOnce shows.
    _page->GoToQuarterFinals();
    _page->GoToRegularSeason();
    Run(0.1);
    EXPECT_EQ(RequestsOf(STANDINGS_URL), 3);
    EXPECT_EQ(ShownChildren(Table()), (std::vector<std::string>{"Team AAA"}));
    EXPECT_FALSE(TableLine()->IsShown());
}

TEST_F(StandingsPageTest, ATableThatDoesNotLoadShowsItsLineAndATapFetchesItAgain) {
    const std::string table = R"({"Standings": [)" + Entry(1, "AAA", "1", "1", "50", "1") + "]}";
    Open(R"({"Standings": []})");
    for (const auto& [name, answer] : FailedAnswers(table)) {
        SCOPED_TRACE(name);
        Http().Script(STANDINGS_URL, answer);
        // From the second pass on, a loaded table precedes the failure, so this also checks that
        // the line comes up after a good showing.
        _pages->GoToPage(0);
        _pages->GoToPage(STANDINGS_PAGE);
        Run(0.1);
        ASSERT_TRUE(TableLine()->IsShown());
        EXPECT_EQ(TableLine()->Message(), "Couldn't load the standings. Tap to try again.");

        // The count runs on through the passes, so the tap is measured against the number just
        // before it.
        const int asked = RequestsOf(STANDINGS_URL);
        Http().Script(STANDINGS_URL, {.body = table});
        TapLine(TableLine());
        Run(0.1);
        EXPECT_EQ(RequestsOf(STANDINGS_URL), asked + 1);
        EXPECT_EQ(ShownChildren(Table()), (std::vector<std::string>{"Team AAA"}));
        EXPECT_TRUE(At("RegularSeasonPage/WithDataPanel")->ActiveSelf());
        EXPECT_FALSE(TableLine()->IsShown());
    }
}

TEST_F(StandingsPageTest, ARoundThatDoesNotLoadShowsItsLineInsteadOfTheNoGamesPromptAndATapFetchesItAgain) {
    const std::string quarters = PLAYOFFS_URL + std::string("Quarterfinals");
    const std::string games = "[" + PlayoffGame("AAA", "BBB", 2, 0) + "," + PlayoffGame("CCC", "DDD", 1, 2) + "]";
    Open(R"({"Standings": []})");
    for (const auto& [name, answer] : FailedAnswers(games)) {
        SCOPED_TRACE(name);
        // Each pass starts from an empty round, which puts the prompt on screen. The failure that
        // follows must take it down, or the page would claim there are no games when it doesn't
        // know.
        Http().Script(quarters, {.body = "[]"});
        _page->GoToQuarterFinals();
        Run(0.1);
        EXPECT_TRUE(At("Prompt")->ActiveSelf());  // a round without games is no failure
        EXPECT_FALSE(RoundLine()->IsShown());

        Http().Script(quarters, answer);
        _page->GoToQuarterFinals();
        Run(0.1);
        EXPECT_FALSE(At("Prompt")->ActiveSelf());
        ASSERT_TRUE(RoundLine()->IsShown());
        EXPECT_EQ(RoundLine()->Message(), "Couldn't load this round. Tap to try again.");

        const int asked = RequestsOf(quarters);
        Http().Script(quarters, {.body = games});
        TapLine(RoundLine());
        Run(0.1);
        EXPECT_EQ(RequestsOf(quarters), asked + 1);
        EXPECT_EQ(At("QuarterFinalsPage/QuarterFinalsParent")->ChildCount(), 2u);
        EXPECT_FALSE(RoundLine()->IsShown());
        EXPECT_FALSE(At("Prompt")->ActiveSelf());

        // The round's line belongs to the rounds: the regular season does not show it.
        Http().Script(quarters, answer);
        _page->GoToQuarterFinals();
        Run(0.1);
        ASSERT_TRUE(RoundLine()->IsShown());
        // No frame is run after this, so the line has to go in the call itself.
        _page->GoToRegularSeason();
        EXPECT_FALSE(RoundLine()->IsShown());
    }
}

TEST_F(StandingsPageTest, TheTableIsFetchedOncePerShowingAndBuiltOnce) {
    // hold keeps the answer back until Release, so the trip to the quarterfinals and back happens
    // while the request is still open. That is the moment when a second request could slip out,
    // because no table has loaded yet.
    Http().Script(STANDINGS_URL, {.body = R"({"Standings": [)" + Entry(1, "AAA", "1", "1", "50", "1") + "]}", .hold = true});
    LoadMain({"AAA"});
    _pages->GoToPage(STANDINGS_PAGE);
    Run(0.1);
    _page = PageAt<Standings>(STANDINGS_PAGE);
    // Regular season, a round and back before the answer: still one request, one row.
    Http().Script(PLAYOFFS_URL + std::string("Quarterfinals"), {.body = "[]"});
    _page->GoToQuarterFinals();
    _page->GoToRegularSeason();
    Http().Release(STANDINGS_URL);
    Run(0.1);
    EXPECT_EQ(RequestsOf(STANDINGS_URL), 1);
    EXPECT_EQ(Table()->ChildCount(), 1u);
    // With the table loaded, coming back must reuse it: a second build would show as two rows, a
    // second fetch as a count of 2.
    _page->GoToSemiFinals();
    _page->GoToRegularSeason();
    Run(0.1);
    EXPECT_EQ(RequestsOf(STANDINGS_URL), 1);
    EXPECT_EQ(Table()->ChildCount(), 1u);
    // Hiding drops the table.
    _pages->GoToPage(0);
    Run(0.1);
    EXPECT_EQ(Table()->ChildCount(), 0u);
}

TEST_F(StandingsPageTest, PlayoffGamesFillTheirRoundAndTheBracketSlotsInOrder) {
    // Four separate textures, so comparing pointers tells which team's logo a slot holds.
    const TexturePtr a = Pixel(1), b = Pixel(2), c = Pixel(3), d = Pixel(4);
    ScriptLogoList({{"AAA", a}, {"BBB", b}, {"CCC", c}, {"DDD", d}});
    Http().Script(PLAYOFFS_URL + std::string("Semifinals"), {.body = "[" + PlayoffGame("AAA", "BBB", 4, 2) + "," + PlayoffGame("CCC", "DDD", 1, 3) + "]"});
    // The two games swap home and away, so the single finals slot ends differently depending on
    // which was written last: AAA at home after the first, DDD after the second.
    Http().Script(PLAYOFFS_URL + std::string("Finals"), {.body = "[" + PlayoffGame("AAA", "DDD", 2, 2) + "," + PlayoffGame("DDD", "AAA", 0, 1) + "]"});
    Open(R"({"Standings": []})");
    _page->GoToSemiFinals();
    Run(0.1);
    const velto::Node* games = At("SemiFinalsPage/SemiFinalsParent");
    ASSERT_EQ(games->ChildCount(), 2u);
    // A series score is plain text: the winner's figure is not coloured as in the schedule.
    EXPECT_EQ(TextOf(games->Child(0), "Score"), "4-2");
    EXPECT_EQ(TextOf(games->Child(1), "Score"), "1-3");
    EXPECT_EQ(TextOf(games->Child(0), "Status"), "FINAL");
    EXPECT_EQ(games->Child(0)->Find("HomeTeamImage")->GetComponent<Image>()->GetSprite()->texture, a);
    EXPECT_EQ(TextOf(_page->GetNode(), "SemiFinalsPage/SFinalsLeague"), "Velto League\nSEMI FINALS");
    EXPECT_EQ(SlotLogo("S0/HomeTeam"), a);
    EXPECT_EQ(SlotLogo("S0/AwayTeam"), b);
    EXPECT_EQ(SlotLogo("S1/HomeTeam"), c);
    EXPECT_EQ(SlotLogo("S1/AwayTeam"), d);
    EXPECT_FALSE(At("Prompt")->ActiveSelf());

    // The finals have one slot: the last game's logos stay.
    _page->GoToFinals();
    Run(0.1);
    EXPECT_EQ(At("SemiFinalsPage/SemiFinalsParent")->ChildCount(), 0u);
    // The list keeps the first game in first place although its logos in the slot were
    // overwritten.
    EXPECT_EQ(TextOf(At("FinalsPage/FinalsParent")->Child(0), "Score"), "2-2");
    EXPECT_EQ(SlotLogo("F/HomeTeam"), d);
    EXPECT_EQ(SlotLogo("F/AwayTeam"), a);
}

TEST_F(StandingsPageTest, MoreGamesThanSlotsAreListedAndSlotsNotWrittenGoBackToTheLayoutPicture) {
    const TexturePtr a = Pixel(1), b = Pixel(2);
    ScriptLogoList({{"AAA", a}, {"BBB", b}});
    const std::string quarterfinals = PLAYOFFS_URL + std::string("Quarterfinals");
    Http().Script(quarterfinals, {.body = "[" + PlayoffGame("AAA", "BBB", 1, 0) + "," + PlayoffGame("BBB", "AAA", 1, 0) + "," + PlayoffGame("AAA", "BBB", 1, 0) + "]"});
    // Two quarterfinal slots for three games: the third has no slot and must be listed all the
    // same. Slot 1 takes the second game, with BBB at home.
    Open(R"({"Standings": []})", 2, 2);
    _page->GoToQuarterFinals();
    Run(0.1);
    EXPECT_EQ(At("QuarterFinalsPage/QuarterFinalsParent")->ChildCount(), 3u);
    EXPECT_EQ(SlotLogo("Q1/HomeTeam"), b);
    // A later document with one game leaves slot 1 as the layout drew it, not with the old logos.
    Http().Script(quarterfinals, {.body = "[" + PlayoffGame("AAA", "BBB", 1, 0) + "]"});
    _page->GoToQuarterFinals();
    Run(0.1);
    EXPECT_EQ(SlotLogo("Q0/HomeTeam"), a);
    // The layout's slots carry no sprite, so null is the layout's picture. Logo b here would mean
    // that the second game of the first document was still showing.
    EXPECT_EQ(SlotLogo("Q1/HomeTeam"), nullptr);
}

TEST_F(StandingsPageTest, ARoundChosenTwiceIsFetchedTwiceAndShownOnce) {
    const std::string quarterfinals = PLAYOFFS_URL + std::string("Quarterfinals");
    Http().Script(quarterfinals, {.body = "[" + PlayoffGame("AAA", "BBB", 1, 0) + "]"});
    Open(R"({"Standings": []})");
    // The second call goes out before the first is answered. Both requests are sent, yet one row
    // must remain, so the two replies may not add up.
    _page->GoToQuarterFinals();
    _page->GoToQuarterFinals();
    Run(0.1);
    EXPECT_EQ(RequestsOf(quarterfinals), 2);
    EXPECT_EQ(At("QuarterFinalsPage/QuarterFinalsParent")->ChildCount(), 1u);
}

TEST_F(StandingsPageTest, AReplyForARoundNoLongerShownDecidesNothing) {
    const std::string quarterfinals = PLAYOFFS_URL + std::string("Quarterfinals");
    const std::string semifinals = PLAYOFFS_URL + std::string("Semifinals");
    // The quarterfinals answer at 0.5 seconds, well after the semifinals at 0.1, so the stale
    // reply comes last and would have the final word if it were not ignored. Run(1) covers both.
    Http().Script(quarterfinals, {.body = "[]", .delaySeconds = 0.5});
    Http().Script(semifinals, {.body = "[" + PlayoffGame("AAA", "BBB", 1, 0) + "]", .delaySeconds = 0.1});
    Open(R"({"Standings": []})");
    _page->GoToQuarterFinals();
    _page->GoToSemiFinals();
    Run(1);
    // The empty quarterfinals would show "no games" over a round that has one.
    EXPECT_FALSE(At("Prompt")->ActiveSelf());
    EXPECT_EQ(At("SemiFinalsPage/SemiFinalsParent")->ChildCount(), 1u);
    EXPECT_EQ(At("QuarterFinalsPage/QuarterFinalsParent")->ChildCount(), 0u);

    // An empty round shows the prompt; the regular season hides it.
    Http().Script(semifinals, {.body = "[]"});
    // Choosing the round already shown fetches it again, and this time the script has no delay, so
    // 0.1 seconds is enough.
    _page->GoToSemiFinals();
    Run(0.1);
    EXPECT_TRUE(At("Prompt")->ActiveSelf());
    _page->GoToRegularSeason();
    EXPECT_FALSE(At("Prompt")->ActiveSelf());
}

TEST_F(StandingsPageTest, OddDocumentShapesBuildNoRows) {
    // An object stands where the page expects an array. Its fields must not be taken for entries,
    // so the result is the same as for an empty list.
    Open(R"({"Standings": {"id": 1, "teamName": "Object"}})");
    EXPECT_TRUE(At("RegularSeasonPage/NoDataPanel")->ActiveSelf());
    EXPECT_EQ(Table()->ChildCount(), 0u);
    const std::string semifinals = PLAYOFFS_URL + std::string("Semifinals");
    Http().Script(semifinals, {.body = R"({"homeTeam": "Not a list"})"});
    _page->GoToSemiFinals();
    Run(0.1);
    EXPECT_TRUE(At("Prompt")->ActiveSelf());
    EXPECT_EQ(At("SemiFinalsPage/SemiFinalsParent")->ChildCount(), 0u);
    // The number 7 takes index 0 and the real game index 1, so the game belongs to slot S1.
    // Dropping the 7 would move it to S0.
    Http().Script(semifinals, {.body = "[7, " + PlayoffGame("AAA", "BBB", 1, 0) + "]"});
    _page->GoToSemiFinals();
    Run(0.1);
    // The bare value is listed as an empty game rather than shifting the bracket slots.
    EXPECT_EQ(At("SemiFinalsPage/SemiFinalsParent")->ChildCount(), 2u);
    EXPECT_FALSE(At("Prompt")->ActiveSelf());
}

TEST_F(StandingsPageTest, TabsShowOnePanelAndOneActiveTab) {
    Open(R"({"Standings": []})");
    // The finals are the last entry in both arrays below, so index 3 has to be active and the
    // other three not. The state is read at once, without running a frame.
    _page->GoToFinals();
    const char* tabs[] = {"RegularSeasonTab", "QuarterFinalsTab", "SemiFinalsTab", "FinalsTab"};
    const char* panels[] = {"RegularSeasonPage", "QuarterFinalsPage", "SemiFinalsPage", "FinalsPage"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(At(tabs[i])->GetComponent<StandingsTabButton>()->IsActive(), i == 3) << tabs[i];
        EXPECT_EQ(At(panels[i])->ActiveSelf(), i == 3) << panels[i];
    }
}

TEST_F(StandingsPageTest, ATeamOpenedFromTheTableShowsItsEntryAndBackReturnsToTheStandings) {
    // With an empty team list, the description seen on the team page has to come from the
    // standings entry that the row carried along.
    Http().Script(TEAMS_URL, {.body = R"({"Teams": []})"});
    Open(R"({"Standings": [)" + Entry(5, "AAA", "1", "1", "50", "1") + "]}");
    // The roster is fetched by the entry's id, 5, which ends the address.
    Http().Script(PLAYERS_URL + std::string("5"), {.body = R"({"Players": [{"personId": 1, "lastName": "Ace"}]})"});
    Table()->Find("Team AAA")->GetComponent<TeamItem>()->OpenTeamFromStandings();
    Run(0.5);
    EXPECT_EQ(_pages->CurrentPage(), 1);
    Teams* teams = PageAt<Teams>(1);
    EXPECT_TRUE(teams->InPage2());
    EXPECT_EQ(TextOf(teams->GetNode(), "TeamInfo/TeamDescription"), "Coach of AAA");
    EXPECT_EQ(RequestsOf(PLAYERS_URL + std::string("5")), 1);
    EXPECT_EQ(teams->RosterRecords().size(), 1u);
    // Back shows the standings page again. Hiding had dropped the rows, so the one counted below
    // was fetched and built anew.
    _pages->Back();
    Run(0.1);
    EXPECT_EQ(_pages->CurrentPage(), STANDINGS_PAGE);
    EXPECT_EQ(Table()->ChildCount(), 1u);  // shown afresh
}

}  // namespace
}  // namespace velto::testing

// The schedule page against scripted documents: months, dates and games, score colours, the accordion, the
// automatic scroll, failures with their line, and late replies.

#include <algorithm>

#include "ScheduleFixture.h"
#include "app/league/Schedule.h"
#include "app/league/ScheduleItem.h"
#include "app/league/ScheduleItemInfo.h"
#include "app/league/ScheduleMatchItem.h"

namespace velto::testing {
namespace {

// The tests append a two-digit month to DATES and GAMES, so January ends in "month=01". The
// results must equal the datesURL and schedulesURL that Open() puts in the page once the base URL
// is filled in, because answers are scripted and requests counted by the whole address.
const std::string DATES = "http://backend.test/scripts/post_schedule_dates.php?month=";
const std::string GAMES = "http://backend.test/scripts/post_schedules.php?month=";
// A logo's address is this prefix, the team code and ".png", so code MNL asks for "MNL.png". It
// has to agree with manualTeamLogoURL in the match item prefab that SetUp() writes.
const std::string LOGOS = "http://backend.test/images/logo/";

// Builds one game from two team codes. The names and the venue derive from them: "MNL" gives the
// home team "MNL Team" and the location "Arena MNL", which is how a test can tell whose data a row
// shows. Several games are joined with commas by the caller.
std::string ScheduledGame(const std::string& home, const std::string& away, int homeScore, int awayScore) {
    return R"({"time": "7:00 PM", "homeTeam": ")" + home + R"( Team", "awayTeam": ")" + away +
           R"( Team", "homeCode": ")" + home + R"(", "awayCode": ")" + away + R"(", "homeScore": )" +
           std::to_string(homeScore) + R"(, "awayScore": )" + std::to_string(awayScore) +
           R"(, "location": "Arena )" + home + R"("})";
}

// The comma goes in front of each entry but the first, so an empty list still gives valid JSON,
// {"Days": []}. The order of the dates is kept, and it is the order in which the page lists them.
std::string DatesDocument(const std::vector<std::string>& dates) {
    std::string doc = R"({"Days": [)";
    for (size_t i = 0; i < dates.size(); ++i) doc += (i ? "," : "") + std::string(R"({"date": ")") + dates[i] + "\"}";
    return doc + "]}";
}

// Every date gets the given games.
std::string GamesDocument(const std::vector<std::string>& dates, const std::string& games) {
    // The dates are the keys of the "Date" object and must match the texts of the dates document
    // exactly, since the page finds a date's games by that key. "Location" is a list of venue
    // groups, each a list of games; here there is a single group, hence the double brackets.
    std::string doc = R"({"Date": {)";
    for (size_t i = 0; i < dates.size(); ++i)
        doc += (i ? "," : "") + std::string("\"") + dates[i] + R"(": {"Location": [[)" + games + "]]}";
    return doc + "}}";
}

// The dates differ only in the day number, counted from 1, and the weekday is "Sunday" throughout.
// That is enough for distinct keys; they are not meant to agree with a calendar.
std::vector<std::string> Dates(int count) {
    std::vector<std::string> dates;
    for (int i = 1; i <= count; ++i) dates.push_back("Sunday, October " + std::to_string(i) + ", 2025");
    return dates;
}

// The colour marks the higher score wherever it stands, and the order stays home, then away: 98
// and 101 colour the second number, 101 and 98 the first. A tie, including the 0 - 0 of a game
// without points, has no colour tag.
TEST(ScheduleText, ScoresColourOnlyTheHigherOneAndKeepTheHomeScoreFirst) {
    const struct {
        int home, away;
        const char* shown;
    } cases[] = {
        {0, 0, "0 - 0"},
        {98, 101, "98 - <color=#E00024FF>101</color>"},
        {101, 98, "<color=#E00024FF>101</color> - 98"},
        {77, 77, "77 - 77"},
    };
    for (const auto& c : cases) EXPECT_EQ(ScheduleMatchItem::ScoreText(c.home, c.away), c.shown) << c.home << "-" << c.away;
}

// The part before the first comma becomes the coloured, upper-case day; the comma is dropped, and
// the rest stays as it is, with its leading space and any later commas. The "mié" case needs
// upper-casing that handles letters beyond ASCII. A lone comma still yields the colour tags around
// nothing, whereas a key without a comma yields an empty day.
TEST(ScheduleText, DateKeysSplitAtTheFirstComma) {
    const struct {
        const char* key;
        const char* day;
        const char* date;
    } cases[] = {
        {"Sunday, October 19, 2025", "<color=#E00024FF>SUNDAY</color>", " October 19, 2025"},
        {"mié, 5 nov", "<color=#E00024FF>MIÉ</color>", " 5 nov"},
        {"October 19 2025", "", "October 19 2025"},  // no comma: all of it is the date
        {",", "<color=#E00024FF></color>", ""},
    };
    for (const auto& c : cases) {
        const auto [day, date] = ScheduleItem::DayAndDate(c.key);
        EXPECT_EQ(day, c.day) << c.key;
        EXPECT_EQ(date, c.date) << c.key;
    }
}

// Months count from 1 to 12 and wrap at both ends. The request needs the leading zero, and a
// number outside the range has an empty name, so 0 and 13 check both sides of the table.
TEST(ScheduleText, MonthsWrapAndShowAsTwoDigitsAndUpperCaseNames) {
    EXPECT_EQ(Schedule::NextMonth(12), 1);
    EXPECT_EQ(Schedule::PreviousMonth(1), 12);
    EXPECT_EQ(Schedule::NextMonth(5), 6);
    EXPECT_EQ(Schedule::PreviousMonth(5), 4);
    EXPECT_EQ(Schedule::MonthParameter(1), "01");
    EXPECT_EQ(Schedule::MonthParameter(12), "12");
    EXPECT_EQ(Schedule::MonthName(1), "JANUARY");
    EXPECT_EQ(Schedule::MonthName(12), "DECEMBER");
    EXPECT_EQ(Schedule::MonthName(0), "");
    EXPECT_EQ(Schedule::MonthName(13), "");
}

TEST(ScheduleDocuments, AMissingDateOrEmptyVenueGroupIsSkippedAndLaterDatesStay) {
    // Four dates go in and two come out: "Tue, 2" has no entry among the games and "Wed, 3" has an
    // empty venue group. "Thu, 4" proves that a skipped date doesn't end the walk through the
    // list.
    const JsonNode dates = Json::Parse(DatesDocument({"Mon, 1", "Tue, 2", "Wed, 3", "Thu, 4"}));
    const JsonNode games = Json::Parse(R"({"Date": {
        "Mon, 1": {"Location": [[{"homeTeam": "A", "awayTeam": "B", "homeCode": "AAA", "location": "Hall"},
                                 {"homeTeam": "C", "awayTeam": "D", "homeScore": 90, "awayScore": 80}]]},
        "Wed, 3": {"Location": [[]]},
        "Thu, 4": {"Location": [[{"homeTeam": "E", "location": "Dome", "homeScore": "x"}]]}}})");
    const std::vector<ScheduleItemInfo> list =
        ScheduleItemInfo::ListFromDocument(games, ScheduleItemInfo::DatesFromDocument(dates));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]._date, "Mon, 1");
    // The date takes its venue from its first game; the second game of "Mon, 1" names none.
    EXPECT_EQ(list[0]._location, "Hall");
    ASSERT_EQ(list[0]._matches.size(), 2u);
    EXPECT_EQ(list[0]._matches[0]._homeTeamCode, "AAA");
    EXPECT_EQ(list[0]._matches[0]._awayTeamCode, "");  // missing texts read as empty ...
    EXPECT_EQ(list[0]._matches[0]._homeScore, 0);       // ... and missing numbers as 0
    EXPECT_EQ(list[0]._matches[1]._homeScore, 90);
    EXPECT_EQ(list[1]._date, "Thu, 4");
    EXPECT_EQ(list[1]._matches[0]._homeScore, 0);  // not an integer
    // Documents of the wrong shape give empty lists instead of errors: an empty node, an array
    // where an object belongs, and an object where the "Days" array belongs.
    EXPECT_TRUE(ScheduleItemInfo::ListFromDocument(JsonNode(), {"Mon, 1"}).empty());
    EXPECT_TRUE(ScheduleItemInfo::DatesFromDocument(Json::Parse("[1, 2]")).empty());
    EXPECT_TRUE(ScheduleItemInfo::DatesFromDocument(Json::Parse(R"({"Days": {"a": {"date": "Mon, 1"}}})")).empty());
    // A venue group that is an object is no list of games.
    EXPECT_TRUE(ScheduleItemInfo::ListFromDocument(Json::Parse(R"({"Date": {"Mon, 1": {"Location": [{"a": {"homeTeam": "A"}}]}}})"),
                                                   {"Mon, 1"}).empty());
}

// Runs the page against small prefabs and scripted answers. A test scripts the month, calls Open()
// to load the page hidden, then Show() to activate it, which starts the fetch. An answer therefore
// has to be scripted before the step that makes the page ask for it, and scripting the same
// address again replaces the answer for later requests.
class SchedulePageTest : public SeasonPageFixture {
protected:
    // Writes the two prefabs the page builds its list from. The page names the date's prefab, and
    // that one names the game's prefab, so both files must exist before a list is built.
    void SetUp() override {
        SeasonPageFixture::SetUp();
        // The "@./" references point to children by name and component type, so a child renamed
        // here has to be renamed in the reference too. The tests look up the same names through
        // TextOf() and PictureOf().
        WriteFile("prefabs/league/ScheduleMatchItem.json", R"({"name": "ScheduleMatchItem", "components": [
            {"type": "ScheduleMatchItem", "manualTeamLogoURL": "${BackendBaseUrl}images/logo/",
             "defaultTeamsLogo": "builtin:circle", "homeTeamLogo": "@./HomeTeamLogo:Image",
             "awayTeamLogo": "@./AwayTeamLogo:Image", "homeTeamName": "@./HomeTeamName:Text",
             "awayTeamName": "@./AwayTeamName:Text", "time": "@./Time:Text", "scores": "@./Scores:Text"}],
          "children": [{"name": "HomeTeamLogo", "components": [{"type": "Image"}]},
            {"name": "AwayTeamLogo", "components": [{"type": "Image"}]},
            {"name": "HomeTeamName", "components": [{"type": "Text"}]},
            {"name": "AwayTeamName", "components": [{"type": "Text"}]},
            {"name": "Time", "components": [{"type": "Text"}]}, {"name": "Scores", "components": [{"type": "Text"}]}]})");
        // Both layout groups control their children's height and don't stretch them, so a game's
        // row gets its height from its layout element. That lets the accordion open and close a
        // date by changing the rows' minimum heights, with the fitter on MatchesParent following.
        WriteFile("prefabs/league/ScheduleItem.json", R"({"name": "ScheduleItem", "components": [
            {"type": "ScheduleItem", "titlePanel": "@./TitlePanel", "location": "@./TitlePanel/Location:Text",
             "date": "@./TitlePanel/Date:Text", "day": "@./TitlePanel/Day:Text", "matchesParent": "@./MatchesParent",
             "scheduleMatchItemTemplate": "prefab:league/ScheduleMatchItem"},
            {"type": "VerticalLayoutGroup", "childControlHeight": true, "childForceExpandHeight": false}],
          "children": [
            {"name": "TitlePanel", "components": [{"type": "LayoutElement"}], "children": [
              {"name": "Location", "components": [{"type": "Text"}]}, {"name": "Date", "components": [{"type": "Text"}]},
              {"name": "Day", "components": [{"type": "Text"}]}]},
            {"name": "MatchesParent", "components": [{"type": "VerticalLayoutGroup", "childControlHeight": true,
               "childForceExpandHeight": false}, {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}]}]})");
    }

    // Loads the page inactive, so that nothing is fetched until Show(). Each call sets _node and
    // _page anew; pointers to items taken from an earlier page must not be used after it.
    void Open() {
        // The failure line finds its page by the path "@Canvas/Schedule:Schedule", so the root
        // must keep the name "Schedule". A tap on the line calls GetDatesByMonth, which fetches
        // the month the page is on.
        _node = LoadPage(R"({"name": "Schedule", "active": false, "rect": {"stretch": true}, "components": [
            {"type": "Schedule", "datesURL": "${BackendBaseUrl}scripts/post_schedule_dates.php?month=",
             "schedulesURL": "${BackendBaseUrl}scripts/post_schedules.php?month=",
             "scheduleItemTemplate": "prefab:league/ScheduleItem", "scheduleItemParent": "@./ScrollRect/ScheduleItemParent",
             "scrollRect": "@./ScrollRect", "monthText": "@./MonthText:Text", "leagueName": "@./LeagueName:Text",
             "previous": "@./Previous", "next": "@./Next", "loading": "@./Loading", "prompt": "@./Prompt",
             "failureLine": "@./FailureLine:FailureLine"}],
          "children": [
            {"name": "ScrollRect", "rect": {"stretch": true}, "children": [
              {"name": "ScheduleItemParent", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 0]},
               "components": [{"type": "VerticalLayoutGroup", "childControlHeight": true, "childForceExpandHeight": false},
                              {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}]}]},
            {"name": "MonthText", "components": [{"type": "Text"}]}, {"name": "LeagueName", "components": [{"type": "Text"}]},
            {"name": "Previous"}, {"name": "Next"}, {"name": "Loading", "active": false}, {"name": "Prompt", "active": false},
            )" + FailureLineObject("FailureLine", "@Canvas/Schedule:Schedule", "GetDatesByMonth") + "]}");
        ASSERT_NE(_node, nullptr);
        _page = _node->GetComponent<Schedule>();
        ASSERT_NE(_page, nullptr);
    }

    // Activating the page starts the fetch of the dates, and the games follow once the dates are
    // in. 0.2 seconds is enough for answers scripted without a delay, but the list is still
    // unfolding then, and answers that are delayed longer or held are still on their way.
    void Show() {
        _node->SetActive(true);
        Run(0.2);
    }

    // Scripts both documents of a month.
    void ScriptMonth(int month, const std::vector<std::string>& dates, const std::string& games) {
        Http().Script(DATES + Schedule::MonthParameter(month), {.body = DatesDocument(dates)});
        // The games are keyed by the same dates as the document above; a date missing here would
        // be left out of the list.
        Http().Script(GAMES + Schedule::MonthParameter(month), {.body = GamesDocument(dates, games)});
    }

    Node* List() const { return _node->Find("ScrollRect/ScheduleItemParent"); }
    bool Shown(const std::string& path) const { return _node->Find(path)->ActiveSelf(); }
    FailureLine* Line() const { return LineAt(_node, "FailureLine"); }
    // Reads the minimum heights that the accordion animates, not the laid-out rectangles, so the
    // values are exact pixel steps of the animation: 0 for a collapsed row and at least the target
    // height for an open one.
    std::vector<float> RowHeights(const ScheduleItem* item) const {
        std::vector<float> heights;
        for (const auto& m : item->Matches()) heights.push_back(m->GetNode()->GetComponent<LayoutElement>()->MinHeight());
        return heights;
    }

    Node* _node = nullptr;
    Schedule* _page = nullptr;
    // The page starts at the current month, so the tests derive their addresses and expected names
    // from it and don't depend on the month in which they run.
    const int _month = Schedule::GetCurrentMonth();
};

TEST_F(SchedulePageTest, ShowingFetchesTheCurrentMonthAndBuildsOneItemPerDateWithItsGames) {
    const std::vector<std::string> dates = {"Sunday, October 19, 2025", "Monday, October 20, 2025"};
    ScriptMonth(_month, dates, ScheduledGame("MNL", "CEB", 98, 101) + "," + ScheduledGame("DVO", "ILO", 0, 0));
    Open();
    Show();

    EXPECT_EQ(RequestsOf(DATES + Schedule::MonthParameter(_month)), 1);
    EXPECT_EQ(RequestsOf(GAMES + Schedule::MonthParameter(_month)), 1);
    EXPECT_EQ(TextOf(_node, "MonthText"), Schedule::MonthName(_month));
    ASSERT_EQ(_page->Items().size(), 2u);
    const Node* first = _page->Items()[0]->GetNode();
    EXPECT_EQ(TextOf(first, "TitlePanel/Day"), "<color=#E00024FF>SUNDAY</color>");
    EXPECT_EQ(TextOf(first, "TitlePanel/Date"), " October 19, 2025");
    EXPECT_EQ(TextOf(first, "TitlePanel/Location"), "Arena MNL");
    // The division is between integers: 960 / 17 gives 56, not 56.47, so the title's height is a
    // whole number of pixels.
    EXPECT_FLOAT_EQ(first->Find("TitlePanel")->GetComponent<LayoutElement>()->MinHeight(), static_cast<float>(960 / 17));
    ASSERT_EQ(_page->Items()[0]->Matches().size(), 2u);
    const Node* game = _page->Items()[0]->Matches()[0]->GetNode();
    EXPECT_EQ(TextOf(game, "HomeTeamName"), "MNL Team");
    EXPECT_EQ(TextOf(game, "Time"), "7:00 PM");
    EXPECT_EQ(TextOf(game, "Scores"), "98 - <color=#E00024FF>101</color>");
    EXPECT_FALSE(game->ActiveSelf());  // collapsed
    EXPECT_TRUE(_page->CanPressNow());
    EXPECT_FALSE(Shown("Loading"));
    EXPECT_FALSE(Shown("Prompt"));
    // The page logs each document as it arrives, and the log is matched on the beginning of the
    // text.
    EXPECT_TRUE(LogHas("onDatesDownloaded {\"Days\""));
    EXPECT_TRUE(LogHas("onSchedulesDownloaded {\"Date\""));
    // Collapsed rows cost no logo traffic.
    EXPECT_EQ(RequestsOf(LOGOS + "MNL.png"), 0);
}

// A readable document without dates means a month without games and shows the prompt, even if the
// "Days" key is missing. A failed request or a body that isn't JSON shows the failure line
// instead. In both cases the page must unlock its buttons and must not go on to ask for the games.
TEST_F(SchedulePageTest, AMonthWithoutDatesOrAFailedFetchReleasesTheButtonsAndTheBusyIndicator) {
    const struct {
        const char* name;
        ScriptedHttp::Answer dates;
        bool prompt;  // and otherwise the failure line
    } cases[] = {
        {"no dates", {.body = R"({"Days": []})"}, true},
        {"no key", {.body = R"({"Other": 1})"}, true},
        {"failed", {.status = 500}, false},
        {"not JSON", {.body = "<html>busy</html>"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Http().Script(DATES + Schedule::MonthParameter(_month), c.dates);
        Open();
        Show();
        EXPECT_TRUE(_page->CanPressNow());
        EXPECT_FALSE(Shown("Loading"));
        EXPECT_EQ(Shown("Prompt"), c.prompt);
        EXPECT_EQ(Line()->IsShown(), !c.prompt);
        EXPECT_TRUE(_page->Items().empty());
        EXPECT_EQ(RequestsOf(GAMES + Schedule::MonthParameter(_month)), 0);
    }
}

// Here the dates arrive and the games don't. The dates alone must not appear as items, and the
// buttons and the busy indicator, held since the first request, have to be released on this second
// path as well.
TEST_F(SchedulePageTest, AFailedGamesFetchLeavesAnEmptyListReleasesTheButtonsAndShowsTheLine) {
    Http().Script(DATES + Schedule::MonthParameter(_month), {.body = DatesDocument({"Mon, 1"})});
    Http().Script(GAMES + Schedule::MonthParameter(_month), {.error = "timed out"});
    Open();
    Show();
    EXPECT_TRUE(_page->Items().empty());
    EXPECT_TRUE(_page->CanPressNow());
    EXPECT_FALSE(Shown("Loading"));
    EXPECT_TRUE(Line()->IsShown());
    EXPECT_EQ(Line()->Message(), "Couldn't load the schedule. Tap to try again.");
}

TEST_F(SchedulePageTest, AMonthThatDoesNotLoadShowsTheLineAndATapFetchesTheSameMonthAgain) {
    const std::vector<std::string> dates = {"Mon, 1", "Tue, 2"};
    const std::string month = Schedule::MonthParameter(_month);
    const std::string next = Schedule::MonthParameter(Schedule::NextMonth(_month));
    // The neighbouring month loads properly but has no games, so stepping there must replace the
    // failure line with the prompt.
    Http().Script(DATES + next, {.body = R"({"Days": []})"});
    Open();
    for (const auto& [name, answer] : FailedAnswers(DatesDocument(dates))) {
        SCOPED_TRACE(name);
        Http().Script(DATES + month, answer);
        Show();
        EXPECT_TRUE(Line()->IsShown());
        EXPECT_TRUE(_page->Items().empty());

        // Away to a month without games and back: the "no games" panel and the line take turns.
        _page->GoToNextMonth();
        Run(0.2);
        EXPECT_FALSE(Line()->IsShown());
        EXPECT_TRUE(Shown("Prompt"));
        // Coming back asks for the month again, and the failing answer is still scripted, so the
        // line returns.
        _page->GoToPreviousMonth();
        Run(0.2);
        EXPECT_FALSE(Shown("Prompt"));
        ASSERT_TRUE(Line()->IsShown());

        // The month has been requested several times by now, and more with each pass of the loop,
        // so the check below compares with this count instead of a fixed number.
        const int asked = RequestsOf(DATES + month);
        ScriptMonth(_month, dates, ScheduledGame("MNL", "CEB", 1, 0));
        // The line has to vanish and the busy indicator appear at once, before time advances. The
        // new answer must already be scripted at this point, because the tap sends the request.
        TapLine(Line());
        EXPECT_FALSE(Line()->IsShown());
        EXPECT_TRUE(Shown("Loading"));  // busy while it fetches
        Run(0.2);
        EXPECT_EQ(RequestsOf(DATES + month), asked + 1);
        EXPECT_EQ(_page->CurrentMonth(), _month);
        EXPECT_EQ(_page->Items().size(), 2u);
        EXPECT_FALSE(Line()->IsShown());
        EXPECT_FALSE(Shown("Loading"));
        // Hiding clears the list, so that the next pass can show the same page again and start
        // from an empty one.
        _node->SetActive(false);
    }
}

TEST_F(SchedulePageTest, MonthButtonsWrapAndLockUntilTheMonthArrives) {
    const int next = Schedule::NextMonth(_month);
    ScriptMonth(_month, {"Mon, 1"}, ScheduledGame("MNL", "CEB", 1, 0));
    // The half second of delay keeps the month loading long enough to check the lock before the
    // answer arrives.
    Http().Script(DATES + Schedule::MonthParameter(next), {.body = DatesDocument({"Tue, 2"}), .delaySeconds = 0.5});
    Http().Script(GAMES + Schedule::MonthParameter(next), {.body = GamesDocument({"Tue, 2"}, ScheduledGame("BAC", "BAG", 0, 0))});
    Open();
    Show();

    _page->GoToNextMonth();
    _page->GoToNextMonth();  // a second press while the month loads does nothing
    EXPECT_EQ(_page->CurrentMonth(), next);
    EXPECT_FALSE(_page->CanPressNow());
    EXPECT_TRUE(Shown("Loading"));
    EXPECT_EQ(TextOf(_node, "MonthText"), Schedule::MonthName(next));
    // The pivot is the edge that stays in place while the list unfolds: x = 1, the right edge,
    // when going forward, and x = 0, the left edge, when going back.
    EXPECT_EQ(List()->Transform().Pivot(), Vector2(1, 1));
    Run(0.6);
    EXPECT_EQ(RequestsOf(DATES + Schedule::MonthParameter(next)), 1);
    // Had the second press counted, the page would have asked for the month after next.
    EXPECT_EQ(RequestsOf(DATES + Schedule::MonthParameter(Schedule::NextMonth(next))), 0);
    ASSERT_EQ(_page->Items().size(), 1u);
    EXPECT_EQ(TextOf(_page->Items()[0]->GetNode(), "TitlePanel/Date"), " 2");
    EXPECT_TRUE(_page->CanPressNow());

    _page->GoToPreviousMonth();
    EXPECT_EQ(_page->CurrentMonth(), _month);
    EXPECT_EQ(List()->Transform().Pivot(), Vector2(0, 1));
}

TEST_F(SchedulePageTest, AHostileMonthIsBuiltOverFramesAndANewMonthStopsIt) {
    // Far more dates than a month has, two games each: a frame builds at most its share of rows.
    std::vector<std::string> many;
    for (int d = 1; d <= 400; ++d) many.push_back("Mon, " + std::to_string(d));
    const std::string games = ScheduledGame("MNL", "CEB", 1, 0) + "," + ScheduledGame("DVO", "ILO", 0, 0);
    const auto scriptLong = [&](int month) {
        Http().Script(DATES + Schedule::MonthParameter(month), {.body = DatesDocument(many)});
        // The games are held back until Release(), so the test decides in which frame the long
        // month starts to build.
        Http().Script(GAMES + Schedule::MonthParameter(month), {.body = GamesDocument(many, games), .hold = true});
    };
    // Steps one frame at a time and stops as soon as the first items exist. A longer run would
    // build more of the list and miss the state in between.
    const auto landed = [&](int month) {
        Http().Release(GAMES + Schedule::MonthParameter(month));
        for (int frame = 0; frame < 10 && _page->Items().empty(); ++frame) Run(1.0 / 60);
    };
    scriptLong(_month);
    Open();
    Show();
    landed(_month);
    // A date with two games costs three rows, its own and one for each game, so a frame's share of
    // dates is a third of its share of rows.
    const size_t perFrame = Schedule::ROWS_PER_FRAME / 3;
    ASSERT_GE(_page->Items().size(), perFrame);
    ASSERT_LT(_page->Items().size(), many.size());
    EXPECT_EQ(TextOf(_page->Items()[0]->GetNode(), "TitlePanel/Date"), " 1");
    EXPECT_TRUE(_page->CanPressNow());  // the month is there; the rest follows
    const size_t before = _page->Items().size();
    Run(1.0 / 60);
    EXPECT_GT(_page->Items().size(), before);
    // The division above rounds down, so one more date is allowed for the rows left over.
    EXPECT_LE(_page->Items().size(), before + perFrame + 1);
    Run(0.5);
    ASSERT_EQ(_page->Items().size(), many.size());
    EXPECT_EQ(TextOf(_page->Items()[399]->GetNode(), "TitlePanel/Date"), " 400");  // in the dates' order

    // The next month is the long one now, and the user turns back while it is still being built.
    const int next = Schedule::NextMonth(_month);
    scriptLong(next);
    ScriptMonth(_month, {"Tue, 2"}, ScheduledGame("BAC", "BAG", 0, 0));
    _page->GoToNextMonth();
    // Lets the dates arrive and the request for the games go out, so that there is a held answer
    // to release.
    Run(0.1);
    landed(next);
    ASSERT_FALSE(_page->Items().empty());
    ASSERT_LT(_page->Items().size(), many.size());
    _page->GoToPreviousMonth();
    Run(0.5);
    ASSERT_EQ(_page->Items().size(), 1u);
    EXPECT_EQ(TextOf(_page->Items()[0]->GetNode(), "TitlePanel/Date"), " 2");
    // The child count shows that the rows of the abandoned month are gone from the scene too, and
    // that its build adds none after the new month is in.
    EXPECT_EQ(List()->ChildCount(), 1u);
}

TEST_F(SchedulePageTest, TheListUnfoldsSidewaysWhenTheMonthArrives) {
    ScriptMonth(_month, {"Mon, 1"}, ScheduledGame("MNL", "CEB", 1, 0));
    Open();
    Show();
    // Show() has run for 0.2 seconds, so the month has arrived but its horizontal scale is still
    // growing towards 1.
    EXPECT_LT(List()->Transform().LocalScale().x, 1.f);
    Run(0.5);
    EXPECT_FLOAT_EQ(List()->Transform().LocalScale().x, 1.f);
}

TEST_F(SchedulePageTest, OneItemOpensAtATimeAndASecondTapCollapsesIt) {
    ScriptMonth(_month, Dates(2), ScheduledGame("MNL", "CEB", 1, 0) + "," + ScheduledGame("DVO", "ILO", 2, 3));
    Open();
    Show();
    ScheduleItem* first = _page->Items()[0].get();
    ScheduleItem* second = _page->Items()[1].get();
    // An open row is a fifth of the 960 pixel screen height, 192 pixels.
    const float target = 960 * 0.2f;
    EXPECT_FLOAT_EQ(first->TargetElementHeight(), target);

    first->OnTapTitle();
    Run(0.5);  // about a quarter of a second opens it
    EXPECT_TRUE(first->IsOpen());
    EXPECT_FALSE(first->IsClose());
    for (float h : RowHeights(first)) {
        EXPECT_GE(h, target);
        // Rows grow by four target heights a second, 768 pixels, which is 12.8 pixels in a frame
        // of 1/60 second. The last step may pass 192 by up to that much; the 1 leaves room for
        // rounding.
        EXPECT_LT(h, target + target * 4 / 60 + 1);  // at most one step over
    }
    EXPECT_TRUE(first->Matches()[1]->GetNode()->ActiveSelf());

    second->OnTapTitle();
    Run(0.5);
    EXPECT_FALSE(first->IsOpen());
    EXPECT_TRUE(first->IsClose());
    // Closing may not overshoot as opening does: the heights end at exactly 0, and the rows are
    // then deactivated.
    EXPECT_EQ(RowHeights(first), (std::vector<float>{0, 0}));
    EXPECT_FALSE(first->Matches()[0]->GetNode()->ActiveSelf());
    EXPECT_FALSE(second->IsClose());

    second->OnTapTitle();
    Run(0.5);
    EXPECT_TRUE(second->IsClose());
    EXPECT_FALSE(second->Matches()[0]->GetNode()->ActiveSelf());
}

// The second tap marks the date closed, which ends the opening, but the rows don't shrink: they
// keep the height they had reached. At 768 pixels a second, 0.1 seconds is about 77 of the 192
// pixels. The third tap opens the date the rest of the way.
TEST_F(SchedulePageTest, ATapDuringTheOpeningStopsItPartWayUntilTheNextTap) {
    ScriptMonth(_month, Dates(1), ScheduledGame("MNL", "CEB", 1, 0));
    Open();
    Show();
    ScheduleItem* item = _page->Items()[0].get();
    item->OnTapTitle();
    Run(0.1);
    item->OnTapTitle();  // marked closed while still opening
    const float partWay = RowHeights(item)[0];
    EXPECT_GT(partWay, 0);
    Run(0.5);
    EXPECT_FLOAT_EQ(RowHeights(item)[0], partWay);
    EXPECT_TRUE(item->IsClose());
    item->OnTapTitle();
    Run(0.5);
    EXPECT_GE(RowHeights(item)[0], item->TargetElementHeight());
}

TEST_F(SchedulePageTest, ShortFramesThatTruncateToNoPixelMoveNothing) {
    ScriptMonth(_month, Dates(1), ScheduledGame("MNL", "CEB", 1, 0));
    Open();
    Show();
    ScheduleItem* item = _page->Items()[0].get();
    item->OnTapTitle();
    // Each step is cut to whole pixels and the fraction isn't carried over: ten frames of 0.768
    // pixels would add up to 7.68, yet the height stays 0. The row also stays inactive, because it
    // is switched on only once it has some height.
    for (int i = 0; i < 10; ++i) _engine->Step(0.001);  // 768 px/s × 1 ms < 1 px
    EXPECT_FLOAT_EQ(RowHeights(item)[0], 0);
    EXPECT_FALSE(item->Matches()[0]->GetNode()->ActiveSelf());
}

TEST_F(SchedulePageTest, OpeningARowDownloadsOnlyTheLogosItStillLacks) {
    ScriptMonth(_month, Dates(1), ScheduledGame("MNL", "CEB", 1, 0));
    Http().Script(LOGOS + "MNL.png", {.picture = Pixel(200)});
    // A logo that isn't found leaves the default picture in place and counts as still missing, so
    // the next opening asks for it again, while the one that arrived is kept.
    Http().Script(LOGOS + "CEB.png", {.status = 404});
    Open();
    Show();
    ScheduleItem* item = _page->Items()[0].get();
    item->OnTapTitle();
    Run(0.5);
    EXPECT_EQ(RequestsOf(LOGOS + "MNL.png"), 1);
    EXPECT_EQ(RequestsOf(LOGOS + "CEB.png"), 1);
    const Node* game = item->Matches()[0]->GetNode();
    ASSERT_NE(PictureOf(game, "HomeTeamLogo"), nullptr);
    EXPECT_EQ(PictureOf(game, "HomeTeamLogo")->pixels[0], 200);
    EXPECT_EQ(PictureOf(game, "AwayTeamLogo"), _loader->Picture("builtin:circle").get());  // the default stays

    // Collapsing and opening again asks only for the one still missing.
    item->OnTapTitle();
    Run(0.5);
    item->OnTapTitle();
    Run(0.5);
    EXPECT_EQ(RequestsOf(LOGOS + "MNL.png"), 1);
    EXPECT_EQ(RequestsOf(LOGOS + "CEB.png"), 2);
}

TEST_F(SchedulePageTest, CollapsingADateEndsItsLogoDownloadsAndOpeningItAgainAsksAnew) {
    ScriptMonth(_month, Dates(1), ScheduledGame("MNL", "CEB", 1, 0));
    Http().Script(LOGOS + "MNL.png", {.picture = Pixel(200), .hold = true});
    Http().Script(LOGOS + "CEB.png", {.picture = Pixel(90), .hold = true});
    Open();
    Show();
    ScheduleItem* item = _page->Items()[0].get();
    item->OnTapTitle();
    Run(0.5);
    ASSERT_EQ(RequestsOf(LOGOS + "MNL.png"), 1);
    ASSERT_EQ(RequestsOf(LOGOS + "CEB.png"), 1);
    item->OnTapTitle();  // collapsed while both logos are on their way
    Run(0.5);
    // This is a reference, so it also sees the cancellations that the last part of this test
    // causes.
    const auto& cancelled = Http().CancelledRequests();
    EXPECT_EQ(std::count(cancelled.begin(), cancelled.end(), LOGOS + "MNL.png"), 1);
    EXPECT_EQ(std::count(cancelled.begin(), cancelled.end(), LOGOS + "CEB.png"), 1);

    Http().Script(LOGOS + "MNL.png", {.picture = Pixel(200)});
    Http().Script(LOGOS + "CEB.png", {.picture = Pixel(90)});
    item->OnTapTitle();
    Run(0.5);
    // Two requests in total: the cancelled one and the one made on opening again.
    EXPECT_EQ(RequestsOf(LOGOS + "MNL.png"), 2);
    EXPECT_EQ(RequestsOf(LOGOS + "CEB.png"), 2);
    const Node* game = item->Matches()[0]->GetNode();
    ASSERT_NE(PictureOf(game, "HomeTeamLogo"), nullptr);
    EXPECT_EQ(PictureOf(game, "HomeTeamLogo")->pixels[0], 200);
    EXPECT_EQ(PictureOf(game, "AwayTeamLogo")->pixels[0], 90);

    // Hiding the page with a date open ends what its rows still wait for.
    ScriptMonth(_month, Dates(1), ScheduledGame("BAC", "BAG", 1, 0));
    Http().Script(LOGOS + "BAC.png", {.picture = Pixel(50), .hold = true});
    // Hiding and showing fetches the month anew, which replaces the old rows with those of the
    // game scripted just above.
    _node->SetActive(false);
    _node->SetActive(true);
    Run(0.2);
    _page->Items()[0]->OnTapTitle();
    Run(0.5);
    ASSERT_EQ(RequestsOf(LOGOS + "BAC.png"), 1);
    _node->SetActive(false);
    Run(0.1);
    EXPECT_EQ(std::count(cancelled.begin(), cancelled.end(), LOGOS + "BAC.png"), 1);
}

TEST_F(SchedulePageTest, AutomaticScrollStartsOnlyForTheTwelfthItemOrLaterOfALongList) {
    const struct {
        int items, tapped;
        bool scrolls;
    } cases[] = {{12, 11, true}, {12, 10, false}, {11, 10, false}, {20, 19, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " items, tap " + std::to_string(c.tapped));
        ScriptMonth(_month, Dates(c.items), ScheduledGame("MNL", "CEB", 1, 0));
        Open();
        Show();
        ASSERT_EQ(static_cast<int>(_page->Items().size()), c.items);
        _page->Items()[static_cast<size_t>(c.tapped)]->OnTapTitle();
        // Checked straight after the tap with no frame in between, since the flag is cleared again
        // when the scroll reaches its end.
        EXPECT_EQ(_page->ShouldStartScrolling(), c.scrolls);
    }
}

TEST_F(SchedulePageTest, AutomaticScrollRunsToTheEndOfTheListAndStops) {
    ScriptMonth(_month, Dates(20), ScheduledGame("MNL", "CEB", 1, 0));
    Open();
    Show();
    _page->Items()[19]->OnTapTitle();
    ASSERT_TRUE(_page->ShouldStartScrolling());
    Run(3);
    EXPECT_FALSE(_page->ShouldStartScrolling());  // ends although a clamped list never passes its own height
    const float viewport = _node->Find("ScrollRect")->Transform().GetRect().height;
    const float content = List()->Transform().GetRect().height;
    ASSERT_GT(content, viewport);
    // The list hangs from its top edge, so a positive y moves it up, and the end is reached when
    // it has moved by the part that doesn't fit the viewport. The content height is read after the
    // run, so it includes the row that was opened.
    EXPECT_NEAR(List()->Transform().AnchoredPosition().y, content - viewport, 1.f);
}

TEST_F(SchedulePageTest, RepliesForAShowingThatEndedAreDropped) {
    Http().Script(DATES + Schedule::MonthParameter(_month), {.body = DatesDocument({"Mon, 1"})});
    Http().Script(GAMES + Schedule::MonthParameter(_month),
                  {.body = GamesDocument({"Mon, 1"}, ScheduledGame("MNL", "CEB", 1, 0)), .delaySeconds = 1});
    Open();
    Show();
    _node->SetActive(false);  // hidden while the games are on their way
    _node->SetActive(true);
    // No time has passed since the page was shown again, so it hasn't asked for the games yet and
    // will get this answer. It comes later than the old one and has other teams and two games
    // instead of one, so a late reply that got through would show in the checks below.
    Http().Script(GAMES + Schedule::MonthParameter(_month),
                  {.body = GamesDocument({"Mon, 1"}, ScheduledGame("BAC", "BAG", 1, 0) + "," + ScheduledGame("ZAM", "PAM", 1, 0)),
                   .delaySeconds = 2});
    Run(3);
    ASSERT_EQ(_page->Items().size(), 1u);
    ASSERT_EQ(_page->Items()[0]->Matches().size(), 2u);
    EXPECT_EQ(TextOf(_page->Items()[0]->Matches()[0]->GetNode(), "HomeTeamName"), "BAC Team");
    EXPECT_EQ(List()->ChildCount(), 1u);

    // Hiding empties the list and the stored dates at once, without another frame.
    _node->SetActive(false);
    EXPECT_EQ(List()->ChildCount(), 0u);
    EXPECT_TRUE(_page->DatesList().empty());
}

}  // namespace
}  // namespace velto::testing

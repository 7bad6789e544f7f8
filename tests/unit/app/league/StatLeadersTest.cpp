// The stat leaders page against scripted documents: values per statistic and period, ranks and colours,
// periods and tabs, the strip arrows, failures and their line, and replies for a tab no longer chosen.

#include <algorithm>

#include "ScheduleFixture.h"
#include "app/league/PlayerItem.h"
#include "app/league/StatLeaders.h"

namespace velto::testing {
namespace {

// Requests are counted by exact address, and these are what the page's three url fields come to
// once the backend address is filled in. The name of the statistic goes on the end, as in DAILY +
// "PTS". A change to the addresses in Open has to be made here too.
const std::string DAILY = "http://backend.test/scripts/post_stat_leaders.php?period=daily&stat=";
const std::string WEEKLY = "http://backend.test/scripts/post_stat_leaders.php?period=weekly&stat=";
const std::string SEASON = "http://backend.test/scripts/post_stat_leaders.php?period=season&stat=";
using Type = StatLeaders::StatType;
using Period = StatLeaders::Period;

// The key is left to the caller because what is read depends on the statistic and the period, such
// as sPoints or sPointsAverage. The value is pasted in unquoted, so its digits reach the page as
// written. Ids count up from 1001, last names from Player0, and the rows share one logo address.
std::string Leaders(int count, const std::string& key, const std::string& value) {
    std::string doc = R"({"Top_10": [)";
    for (int i = 0; i < count; ++i)
        doc += (i ? "," : "") + std::string(R"({"personId": )") + std::to_string(1001 + i) +
               R"(, "firstName": "P", "lastName": "Player)" + std::to_string(i) + R"(", "teamCode": "MNL", "jersey_number": "4",
                  "position": "F", "t1": "http://backend.test/images/logo/MNL.png", ")" + key + R"(": )" + value + "}";
    return doc + "]}";
}

TEST(StatLeadersValues, EachPeriodReadsItsOwnKeyWithOneDecimal) {
    // No fixture sets the culture here, and it is state shared beyond this test, so the test
    // chooses one before it compares decimal points.
    NumberFormat::SetCulture(NumberCulture::Invariant());
    const JsonNode entry = Json::Parse(R"({"FGP": 45.25, "sPoints": 31, "sSteals": 3, "sStealsAverage": 2.45,
        "sPointsAverage": 1.45, "sBlocks": 2, "sTurnovers": 4})");
    // An empty text and a zero mean different things. PTS has no key for the season, so it shows
    // nothing; FTP has one, but the entry lacks it, so it shows 0.0%. STLS reads sSteals for the
    // day, 3.0, and sStealsAverage for the week and season, where 2.45 rounds to 2.5.
    const struct {
        Type type;
        Period period;
        const char* shown;
    } cases[] = {
        {Type::FGP, Period::Season, "45.3%"},  {Type::PTS, Period::Daily, "31.0"},
        {Type::STLS, Period::Daily, "3.0"},    {Type::STLS, Period::Weekly, "2.5"},
        {Type::STLS, Period::Season, "2.5"},   {Type::PPG, Period::Weekly, "1.5"},  // the written digits round
        {Type::FGP, Period::Daily, ""},        {Type::PTS, Period::Season, ""},
        {Type::FTP, Period::Season, "0.0%"},   // a missing key shows 0.0
        {Type::BLKS, Period::Daily, "2.0"},    {Type::TO, Period::Weekly, "4.0"},
        {Type::NONE, Period::Daily, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatLeaders::StatText(entry, c.type, c.period), c.shown)
            << EnumName(c.type) << " in period " << static_cast<int>(c.period);
}

TEST(StatLeadersValues, ArrowsStayWithinOpacityBoundsAndSkipAnEmptyStrip) {
    // Within bounds the left value is -x / w and the right value 1 + x / w: at x = -200 and w =
    // 400 both are 0.5. The -1 lies outside the range of an alpha and stands for leaving that
    // arrow as it is.
    const struct {
        float x, w, left, right;
    } cases[] = {
        {0, 400, 0, 1},       // at the start: no left arrow, full right arrow
        {-400, 400, 1, 0},    // scrolled by one strip width
        {-200, 400, 0.5f, 0.5f},
        {-800, 400, 1, -1},   // past the end: the right arrow keeps its value
        {100, 400, 0, 1},     // pulled right: clamped instead of a negative alpha
        {400, 400, -1, 1},
        {0, 0, -1, -1},       // no width: nothing changes
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(StatLeaders::LeftArrowAlpha(c.x, c.w), c.left) << c.x << "/" << c.w;
        EXPECT_FLOAT_EQ(StatLeaders::RightArrowAlpha(c.x, c.w), c.right) << c.x << "/" << c.w;
    }
}

// The page is built from JSON in two steps. SetUp writes the row prefab, and Open loads the page
// that refers to it but leaves it inactive, so a test can script replies at any point before Show,
// which activates the page and starts the first fetch.
class StatLeadersPageTest : public SeasonPageFixture {
protected:
    void SetUp() override {
        SeasonPageFixture::SetUp();
        // The preferred height of 70 matters for the long-list test: 60 such rows come to 4200
        // units, far more than the list keeps alive at one time.
        WriteFile("prefabs/league/StatLeaderItem.json", R"({"name": "StatLeaderItem", "components": [{"type": "PlayerItem",
            "manualTeamLogoURL": "${BackendBaseUrl}images/logo/", "playerName": "@./PlayerName:Text",
            "playerPositionAndNumber": "@./PlayerPositionAndNumber:Text", "stat": "@./Stat:Text",
            "rankText": "@./RankText:Text", "rankBG": "@./RankBG:Image", "playerImage": "@./PlayerImage:Image",
            "teamLogo": "@./TeamLogo:Image"}, {"type": "LayoutElement", "preferredHeight": 70}],
          "children": [{"name": "RankBG", "components": [{"type": "Image"}]},
            {"name": "RankText", "components": [{"type": "Text"}]},
            {"name": "PlayerImage", "components": [{"type": "Image"}]},
            {"name": "PlayerName", "components": [{"type": "Text"}]},
            {"name": "PlayerPositionAndNumber", "components": [{"type": "Text"}]},
            {"name": "Stat", "components": [{"type": "Text"}]}, {"name": "TeamLogo", "components": [{"type": "Image"}]}]})");
    }

    // In this layout a tab's statistic is written in its node name and nowhere else. The first
    // name is the tab a period opens on. The width of 400 is the distance the arrow test moves the
    // strip.
    static std::string Strip(const std::string& name, const std::vector<std::string>& tabs) {
        std::string children;
        for (size_t i = 0; i < tabs.size(); ++i)
            children += (i ? "," : "") + std::string(R"({"name": ")") + tabs[i] +
                        R"(", "components": [{"type": "Image"}, {"type": "StatLeadersTab", "images": ["@.:Image"],
                           "activeColor": "#E00024FF", "notActiveColor": "#FFFFFFFF"}]})";
        return R"({"name": ")" + name + R"(", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5],
                   "sizeDelta": [400, 0]}, "children": [)" + children + "]}";
    }

    void Open() {
        // The strips start with different statistics, PTS, REB and FGP, so the address of the
        // first request tells which strip a period opened. Both arrows begin at half opacity, so a
        // 0 or a 1 read later must have been written by the page.
        _node = LoadPage(R"({"name": "StatLeaders", "active": false, "rect": {"stretch": true}, "components": [
            {"type": "StatLeaders", "url": "${BackendBaseUrl}scripts/post_stat_leaders.php?period=season&stat=",
             "dailyURL": "${BackendBaseUrl}scripts/post_stat_leaders.php?period=daily&stat=",
             "weeklyURL": "${BackendBaseUrl}scripts/post_stat_leaders.php?period=weekly&stat=",
             "dailyButton": "@./Modes/DailyButton:StatLeadersButton", "weeklyButton": "@./Modes/WeeklyButton:StatLeadersButton",
             "seasonButton": "@./Modes/SeasonButton:StatLeadersButton",
             "dailyWeeklyButtonsParent": "@./ButtonsScrollView/DailyWeeklyButtonsParent",
             "rookiesButtonsParent": "@./ButtonsScrollView/RookiesButtonsParent",
             "seasonButtonsParent": "@./ButtonsScrollView/SeasonButtonsParent", "buttonsScrollView": "@./ButtonsScrollView",
             "leftArrow": "@./LeftArrow:Image", "rightArrow": "@./RightArrow:Image", "list": "@./List",
             "playerItemTemplate": "prefab:league/StatLeaderItem", "noDataPanel": "@./NoDataPanel",
             "currentLeagueCup": "@./CurrentLeagueCup:Text", "failureLine": "@./List/FailureLine:FailureLine"}],
          "children": [
            {"name": "Modes", "children": [
              {"name": "DailyButton", "components": [{"type": "Image"}, {"type": "StatLeadersButton", "activeSprite": "builtin:white", "inactiveSprite": "builtin:checker"}]},
              {"name": "WeeklyButton", "components": [{"type": "Image"}, {"type": "StatLeadersButton", "activeSprite": "builtin:white", "inactiveSprite": "builtin:checker"}]},
              {"name": "SeasonButton", "components": [{"type": "Image"}, {"type": "StatLeadersButton", "activeSprite": "builtin:white", "inactiveSprite": "builtin:checker"}]}]},
            {"name": "ButtonsScrollView", "rect": {"stretch": true}, "children": [)" +
                         Strip("DailyWeeklyButtonsParent", {"PTS", "STLS", "FGP"}) + "," +
                         Strip("RookiesButtonsParent", {"REB", "STLS"}) + "," +
                         Strip("SeasonButtonsParent", {"FGP", "PPG"}) + R"(]},
            {"name": "LeftArrow", "components": [{"type": "Image", "color": "#FFFFFF80"}]},
            {"name": "RightArrow", "components": [{"type": "Image", "color": "#FFFFFF80"}]},
            {"name": "List", "rect": {"stretch": true}, "components": [
               {"type": "ScrollRect", "content": "@./Parent", "horizontal": false, "vertical": true},
               {"type": "PlayersListView", "margin": 400}],
             "children": [{"name": "Parent", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1]}},
              )" + FailureLineObject("FailureLine", "@Canvas/StatLeaders:StatLeaders", "GetCurrentStatLeaders") + R"(]},
            {"name": "NoDataPanel", "active": false}, {"name": "CurrentLeagueCup", "components": [{"type": "Text"}]}]})");
        ASSERT_NE(_node, nullptr);
        _page = _node->GetComponent<StatLeaders>();
    }

    void Show() {
        _node->SetActive(true);
        Run(0.2);
    }
    // The strip is needed as well as the name, because STLS stands in two of them.
    StatLeadersTab* Tab(const std::string& strip, const std::string& name) const {
        return _node->Find("ButtonsScrollView/" + strip + "/" + name)->GetComponent<StatLeadersTab>();
    }
    bool Shown(const std::string& path) const { return _node->Find(path)->ActiveSelf(); }
    FailureLine* Line() const { return LineAt(_node, "List/FailureLine"); }

    Node* _node = nullptr;
    StatLeaders* _page = nullptr;
};

TEST_F(StatLeadersPageTest, ShowingStartsOnTheFirstDailyTabAndRanksTheRowsInOrder) {
    // Twelve entries under a key called Top_10: the page lists what it is sent and does not cut
    // the list at ten.
    Http().Script(DAILY + "PTS", {.body = Leaders(12, "sPoints", "31")});
    Open();
    Show();
    EXPECT_EQ(RequestsOf(DAILY + "PTS"), 1);
    EXPECT_EQ(_page->CurrentStatType(), Type::PTS);
    EXPECT_TRUE(Tab("DailyWeeklyButtonsParent", "PTS")->IsActive());
    EXPECT_FALSE(Tab("DailyWeeklyButtonsParent", "STLS")->IsActive());
    EXPECT_TRUE(_node->Find("Modes/DailyButton")->GetComponent<StatLeadersButton>()->IsActive());
    EXPECT_TRUE(Shown("ButtonsScrollView/DailyWeeklyButtonsParent"));
    EXPECT_FALSE(Shown("ButtonsScrollView/SeasonButtonsParent"));

    ASSERT_EQ(_page->Rows().size(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        const Node* row = _page->Rows()[i]->GetNode();
        EXPECT_EQ(TextOf(row, "RankText"), std::to_string(i + 1));
        // Ranks 1 to 3 have one colour and those from 4 on another; i counts from 0, hence i < 3.
        // The colour is part of the text, as a tag.
        EXPECT_EQ(TextOf(row, "Stat"), std::string(i < 3 ? "<color=#FFB314FF>" : "<color=#CD0001FF>") + "31.0</color>");
    }
    EXPECT_FALSE(Shown("NoDataPanel"));
    EXPECT_GE(RequestsOf("http://backend.test/images/logo/MNL.png"), 1);  // rows load their "t1" logo
}

// A list longer than the screen: only the rows near it exist, each with its own rank and logo; scrolling
// rebinds them further down and lets the logos of the rows that left go.
TEST_F(StatLeadersPageTest, ALongListKeepsOnlyTheRowsNearTheScreen) {
    std::string document = Leaders(60, "sPoints", "31");
    for (int i = 0; i < 60; ++i) {  // each row its own logo address
        // This must repeat the text of Leaders character for character, line break and indent
        // included, or find gives npos. The closing quote after the number keeps "Player1" from
        // matching Player10.
        const std::string from = R"("Player)" + std::to_string(i) + R"(", "teamCode": "MNL", "jersey_number": "4",
                  "position": "F", "t1": "http://backend.test/images/logo/MNL.png")";
        const size_t at = document.find(from);
        ASSERT_NE(at, std::string::npos);
        document.replace(at, from.size(), R"("Player)" + std::to_string(i) + R"(", "teamCode": "", "jersey_number": "4",
                  "position": "F", "t1": "http://backend.test/logo/)" + std::to_string(i) + R"(.png")");
    }
    Http().Script(DAILY + "PTS", {.body = document});
    // The logos have no scripted answer, and holding them leaves their requests open. That is what
    // lets the end of the test see one cancelled instead of already finished.
    Http().HoldUnscripted(true);
    Open();
    Show();
    const std::string logo0 = "http://backend.test/logo/0.png", logo59 = "http://backend.test/logo/59.png";
    ASSERT_EQ(_page->Leaders().size(), 60u);
    const std::vector<PlayerItem*> rows = _page->Rows();
    ASSERT_FALSE(rows.empty());
    // Fewer than 40 rows for 60 leaders shows that rows are made for a window and not for the
    // whole list. The exact number depends on sizes, so the test leaves it open.
    EXPECT_LT(rows.size(), 40u);
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(TextOf(rows[i]->GetNode(), "RankText"), std::to_string(i + 1));
    EXPECT_EQ(RequestsOf(logo0), 1);
    EXPECT_EQ(RequestsOf(logo59), 0);

    // Entries count from 0 and ranks from 1: entry 59 is the last, with rank 60. Its logo had not
    // been asked for until now.
    _page->ListView()->ScrollTo(59);
    Run(0.2);
    ASSERT_FALSE(_page->Rows().empty());
    EXPECT_EQ(TextOf(_page->Rows().back()->GetNode(), "RankText"), "60");
    EXPECT_EQ(_page->Rows().back()->PlayerInfo()._familyName, "Player59");
    EXPECT_EQ(RequestsOf(logo59), 1);
    // The first leader has left the window, so the request for that logo has to be given up; a
    // late answer would otherwise be meant for a row that now shows another player.
    const auto& cancelled = Http().CancelledRequests();
    EXPECT_NE(std::find(cancelled.begin(), cancelled.end(), logo0), cancelled.end());
}

TEST_F(StatLeadersPageTest, PeriodsSwitchStripAndAddressAndShowingAgainStartsDaily) {
    Http().Script(SEASON + "FGP", {.body = Leaders(2, "FGP", "45.25")});
    Http().Script(WEEKLY + "REB", {.body = Leaders(1, "sReboundsTotal", "10")});
    Open();
    Show();
    _page->GoToSeason();
    Run(0.2);
    EXPECT_EQ(RequestsOf(SEASON + "FGP"), 1);
    EXPECT_TRUE(Shown("ButtonsScrollView/SeasonButtonsParent"));
    EXPECT_FALSE(Shown("ButtonsScrollView/DailyWeeklyButtonsParent"));
    ASSERT_EQ(_page->Rows().size(), 2u);
    EXPECT_EQ(TextOf(_page->Rows()[0]->GetNode(), "Stat"), "<color=#FFB314FF>45.3%</color>");

    _page->GoToStatPage(Tab("SeasonButtonsParent", "PPG"));
    EXPECT_EQ(RequestsOf(SEASON + "PPG"), 1);
    EXPECT_TRUE(Tab("SeasonButtonsParent", "PPG")->IsActive());
    EXPECT_FALSE(Tab("SeasonButtonsParent", "FGP")->IsActive());

    _page->GoToWeekly();
    Run(0.2);
    // The week opens on REB, the first tab of the rookies strip, not on the PTS tab of the daily
    // one.
    EXPECT_EQ(RequestsOf(WEEKLY + "REB"), 1);
    EXPECT_EQ(TextOf(_page->Rows()[0]->GetNode(), "Stat"), "<color=#FFB314FF>10.0</color>");

    _node->SetActive(false);
    EXPECT_TRUE(_page->Rows().empty());
    _node->SetActive(true);
    EXPECT_EQ(_page->CurrentPeriod(), Period::Daily);
    // One request from the first Show and one from here. The page had been left on the week, so
    // the count also shows that neither the period nor the tab outlived the hiding.
    EXPECT_EQ(RequestsOf(DAILY + "PTS"), 2);
}

TEST_F(StatLeadersPageTest, AnEmptyListShowsTheNoDataPanelAndANonDocumentTheFailureLine) {
    Http().Script(DAILY + "PTS", {.body = R"({"Top_10": []})"});
    Http().Script(DAILY + "STLS", {.body = Leaders(3, "sSteals", "2")});
    Http().Script(DAILY + "FGP", {.body = "ERROR: HTTP/1.1 500"});
    Open();
    Show();
    EXPECT_TRUE(Shown("NoDataPanel"));
    EXPECT_TRUE(_page->Rows().empty());
    EXPECT_FALSE(Line()->IsShown());

    _page->GoToStatPage(Tab("DailyWeeklyButtonsParent", "STLS"));
    Run(0.2);
    EXPECT_EQ(_page->Rows().size(), 3u);
    EXPECT_FALSE(Shown("NoDataPanel"));

    // A statistic the period has no key for lists the players without values.
    Http().Script(DAILY + "FGP", {.body = Leaders(2, "FGP", "50")});
    _page->GoToStatPage(Tab("DailyWeeklyButtonsParent", "FGP"));
    Run(0.2);
    ASSERT_EQ(_page->Rows().size(), 2u);
    // Unlike a failure or an empty list, this leaves rows in place: the colour tag is there with
    // nothing inside it.
    EXPECT_EQ(TextOf(_page->Rows()[0]->GetNode(), "Stat"), "<color=#FFB314FF></color>");

    // The failure comes after a list with rows, so those must go too. Both the row list and the
    // nodes under List/Parent are checked, since emptying one would not prove that the other was.
    Http().Script(DAILY + "PTS", {.status = 500});
    _page->GoToStatPage(Tab("DailyWeeklyButtonsParent", "PTS"));
    Run(0.2);
    EXPECT_TRUE(_page->Rows().empty());
    EXPECT_EQ(_node->Find("List/Parent")->ChildCount(), 0u);
    EXPECT_TRUE(Line()->IsShown());

    // Empty after the failure: the line gives way to the panel again.
    Http().Script(DAILY + "PTS", {.body = R"({"Top_10": []})"});
    _page->GoToStatPage(Tab("DailyWeeklyButtonsParent", "PTS"));
    Run(0.2);
    EXPECT_FALSE(Line()->IsShown());
    EXPECT_TRUE(Shown("NoDataPanel"));
}

TEST_F(StatLeadersPageTest, AListThatDoesNotLoadShowsTheLineAndATapFetchesTheSameStatisticAgain) {
    Http().Script(DAILY + "PTS", {.body = Leaders(1, "sPoints", "1")});
    Open();
    Show();
    _page->GoToSeason();
    // PPG is the second tab of the season strip. A retry that went back to the opening tab would
    // ask for FGP, and the count on PPG below would not rise.
    _page->GoToStatPage(Tab("SeasonButtonsParent", "PPG"));
    for (const auto& [name, answer] : FailedAnswers(Leaders(4, "sPointsAverage", "20.5"))) {
        SCOPED_TRACE(name);
        // A failure after an empty list: the "no leaders" panel must not stay beside the line.
        Http().Script(SEASON + "PPG", {.body = R"({"Top_10": []})"});
        // This is the method the failure line is bound to in the layout, so calling it and tapping
        // the line take the same road, with the period and the tab left as they are.
        _page->GetCurrentStatLeaders();
        Run(0.2);
        ASSERT_TRUE(Shown("NoDataPanel"));
        Http().Script(SEASON + "PPG", answer);
        _page->GetCurrentStatLeaders();
        Run(0.2);
        EXPECT_FALSE(Shown("NoDataPanel"));
        ASSERT_TRUE(Line()->IsShown());
        EXPECT_EQ(Line()->Message(), "Couldn't load the stat leaders. Tap to try again.");

        const int asked = RequestsOf(SEASON + "PPG");
        Http().Script(SEASON + "PPG", {.body = Leaders(4, "sPointsAverage", "20.5")});
        TapLine(Line());
        Run(0.2);
        EXPECT_EQ(RequestsOf(SEASON + "PPG"), asked + 1);
        ASSERT_EQ(_page->Rows().size(), 4u);
        EXPECT_EQ(TextOf(_page->Rows()[0]->GetNode(), "Stat"), "<color=#FFB314FF>20.5</color>");
        EXPECT_TRUE(Tab("SeasonButtonsParent", "PPG")->IsActive());
        EXPECT_FALSE(Line()->IsShown());
    }
}

TEST_F(StatLeadersPageTest, AReplyForATabNoLongerChosenIsDropped) {
    // Show runs for 0.2 seconds, so this reply is still due when STLS is chosen, and Run(2) goes
    // past its arrival. The lists differ in length and value: 5 rows of 30.0 would mean the late
    // one had won.
    Http().Script(DAILY + "PTS", {.body = Leaders(5, "sPoints", "30"), .delaySeconds = 1});
    Http().Script(DAILY + "STLS", {.body = Leaders(2, "sSteals", "4")});
    Open();
    Show();
    _page->GoToStatPage(Tab("DailyWeeklyButtonsParent", "STLS"));
    Run(2);
    ASSERT_EQ(_page->Rows().size(), 2u);
    EXPECT_EQ(TextOf(_page->Rows()[0]->GetNode(), "Stat"), "<color=#FFB314FF>4.0</color>");
}

TEST_F(StatLeadersPageTest, ArrowsFollowTheStripPosition) {
    Http().Script(DAILY + "PTS", {.body = Leaders(1, "sPoints", "1")});
    Open();
    Show();
    EXPECT_FLOAT_EQ(_node->Find("LeftArrow")->GetComponent<Image>()->GetColor().a, 0);
    EXPECT_FLOAT_EQ(_node->Find("RightArrow")->GetComponent<Image>()->GetColor().a, 1);
    // Moved left by its full width of 400: -x / w is 1 and 1 + x / w is 0, so the arrows swap. The
    // position is set directly on the transform, and the time run next lets the page bring the
    // arrows into line.
    _node->Find("ButtonsScrollView/DailyWeeklyButtonsParent")->Transform().SetAnchoredPosition({-400, 0});
    Run(0.05);
    EXPECT_FLOAT_EQ(_node->Find("LeftArrow")->GetComponent<Image>()->GetColor().a, 1);
    EXPECT_FLOAT_EQ(_node->Find("RightArrow")->GetComponent<Image>()->GetColor().a, 0);
}

}  // namespace
}  // namespace velto::testing

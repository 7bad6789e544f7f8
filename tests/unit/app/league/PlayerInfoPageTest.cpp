// The player profile overlay against scripted documents: the player's texts, statistics per competition and
// mode, stepping, failures and their line, and replies that arrive for a player or mode no longer shown.

#include "ScheduleFixture.h"
#include "app/league/PlayerInfoPage.h"

namespace velto::testing {
namespace {

// The player's id is appended to these prefixes and the whole address picks the scripted answer.
// They have to match the three addresses in the layout of Open once ${BackendBaseUrl} is filled
// in, or the page would ask for something that was not scripted.
const std::string PROFILE = "http://backend.test/scripts/post_player_profile.php?id=";
const std::string TOTALS = "http://backend.test/scripts/post_player_stats.php?mode=totals&id=";
const std::string PER_GAME = "http://backend.test/scripts/post_player_stats.php?mode=per_game&id=";

// Builds a statistics document with one entry per competition, in the given order. GP is "1"
// followed by the entry's index, so entry 0 reads "10" and entry 1 reads "11", which tells entries
// apart, while PTS is the same throughout and tells documents apart. Other figures are left out,
// so a test can see how a missing one is shown. The names go in unescaped and must not contain
// quotes.
std::string Stats(const std::vector<std::string>& competitions, const std::string& points) {
    std::string doc = R"({"Player": [)";
    for (size_t i = 0; i < competitions.size(); ++i)
        doc += (i ? "," : "") + std::string(R"({"competitionName": ")") + competitions[i] + R"(", "GP": "1)" +
               std::to_string(i) + R"(", "PTS": ")" + points + R"(", "FTP": "80.5"})";
    return doc + "]}";
}

// The space between the two parts stays even when a part is left out: the text "null" with
// "Ateneo" gives " Ateneo", and two empty values give a single space. That differs from the empty
// text which the tests below expect while no player is shown.
TEST(PlayerInfoText, HeightAndSchoolLeaveOutEmptyAndNullValues) {
    const struct {
        const char* height;
        const char* school;
        const char* shown;
    } cases[] = {{"6'5\"", "Ateneo", "6'5\" Ateneo"}, {"null", "Ateneo", " Ateneo"}, {"", "", " "},
                 {"6'1\"", "null", "6'1\" "}};
    for (const auto& c : cases) EXPECT_EQ(PlayerInfoPage::HeightAndSchool(c.height, c.school), c.shown) << c.height;
}

// A float has to come out in its shortest form: 20 without a decimal part, and 0.1f as 0.1 rather
// than the longer value it holds in binary.
TEST(PlayerInfoText, AveragesUseTheShortestFormAndTheCulturesSeparator) {
    NumberFormat::SetCulture(NumberCulture::Invariant());
    EXPECT_EQ(PlayerInfoPage::Average(12.5f, "PPG"), "12.5\n<color=#FFB310FF>PPG</color>\n");
    EXPECT_EQ(PlayerInfoPage::Average(20.f, "APG"), "20\n<color=#FFB310FF>APG</color>\n");
    // The culture is set through a static call and outlives this test, so the last line puts the
    // invariant one back. The check in between is an EXPECT, which lets the test reach that line
    // even when it fails.
    NumberFormat::SetCulture({.decimalSeparator = ","});
    EXPECT_EQ(PlayerInfoPage::Average(0.1f, "RPG"), "0,1\n<color=#FFB310FF>RPG</color>\n");
    NumberFormat::SetCulture(NumberCulture::Invariant());
}

// Tests script the answers through Http(), call Open, choose a player and then run virtual time
// until the replies are in. An answer has to be scripted before the request that needs it, and
// scripting an address again changes what later requests to it receive.
class PlayerInfoPageTest : public SeasonPageFixture {
protected:
    // Loads the overlay switched off, takes its component and then switches it on, so that
    // activation happens with the whole layout in place. Afterwards no player is chosen yet; that
    // is left to the test.
    void Open() {
        std::string figures, figureObjects;
        // One pass over the page's own keys writes both the binding and the object it points to,
        // so the two cannot drift apart. The key PTS gives the field "pts", bound to the Text of
        // an object named PTS under Figures.
        for (int i = 0; i < PlayerInfoPage::FIGURE_COUNT; ++i) {
            std::string key = PlayerInfoPage::FIGURE_KEYS[i], field = key;
            // The cast to unsigned char is needed because tolower is undefined for negative
            // values, which a plain char may hold.
            for (char& ch : field) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            figures += (i ? "," : "") + std::string("\"") + field + R"(": "@./StatsPanel/Figures/)" + key + R"(:Text")";
            figureObjects += (i ? "," : "") + std::string(R"({"name": ")") + key + R"(", "components": [{"type": "Text"}]})";
        }
        // Some starting values are there to be changed: PlayerHeightSchool holds "old" to show
        // whether the page clears it, and the list starts at a lower anchor of 0.1 to show whether
        // the page moves it. The two default pictures differ, so a mix-up of player and team would
        // be noticed. A tap on the failure line calls ReloadFailed on the page.
        _node = LoadPage(R"({"name": "PlayerInfoPage", "active": false, "rect": {"stretch": true}, "components": [
            {"type": "PlayerInfoPage", "url": "${BackendBaseUrl}scripts/post_player_profile.php?id=",
             "playerStatTotalsURL": "${BackendBaseUrl}scripts/post_player_stats.php?mode=totals&id=",
             "playerStatPerGameURL": "${BackendBaseUrl}scripts/post_player_stats.php?mode=per_game&id=",
             "manualTeamLogoURL": "${BackendBaseUrl}images/logo/",
             "playerFullName": "@./PlayerFullName:Text", "playerHeightSchool": "@./PlayerHeightSchool:Text",
             "playerGameInfo": "@./PlayerGameInfo:Text", "pointsPerGame": "@./PointsPerGame:Text",
             "assistsPerGame": "@./AssistsPerGame:Text", "reboundsPerGame": "@./ReboundsPerGame:Text",
             "playerBio": "@./BiographyPanel/PlayerBio:Text", "leagueName": "@./LeagueName:Text",
             "competitionTitle": "@./StatsPanel/CompetitionTitle:Text", "playerImage": "@./PlayerImage:Image",
             "playerDefaultSprite": "builtin:circle", "teamLogo": "@./TeamLogo:Image", "teamLogoDefaultSprite": "builtin:checker",
             "statsButton": "@./StatsButton:Image", "biographyButton": "@./BiographyButton:Image",
             "activeColorMainTab": "#E00024FF", "inactiveColorMainTab": "#FFFFFFFF",
             "statsPanel": "@./StatsPanel", "biographyPanel": "@./BiographyPanel",
             "totalsButton": "@./StatsPanel/TotalsButton:Image", "perGameButton": "@./StatsPanel/PerGameButton:Image",
             "activeColor": "#E00024FF", "inactiveColor": "#FFFFFFFF",
             "previousButton": "@./StatsPanel/PreviousButton", "nextButton": "@./StatsPanel/NextButton",
             "playerStats": {)" + figures + R"(}, "list": "@./List", "contentParent": "@./List/ContentParent",
             "failureLine": "@./List/FailureLine:FailureLine"}],
          "children": [
            {"name": "PlayerFullName", "components": [{"type": "Text"}]},
            {"name": "PlayerHeightSchool", "components": [{"type": "Text", "text": "old"}]},
            {"name": "PlayerGameInfo", "components": [{"type": "Text"}]},
            {"name": "PointsPerGame", "components": [{"type": "Text"}]},
            {"name": "AssistsPerGame", "components": [{"type": "Text"}]},
            {"name": "ReboundsPerGame", "components": [{"type": "Text"}]},
            {"name": "LeagueName", "components": [{"type": "Text"}]},
            {"name": "PlayerImage", "components": [{"type": "Image"}]},
            {"name": "TeamLogo", "components": [{"type": "Image"}]},
            {"name": "StatsButton", "components": [{"type": "Image"}], "children": [{"name": "Label", "components": [{"type": "Text"}]}]},
            {"name": "BiographyButton", "components": [{"type": "Image"}], "children": [{"name": "Label", "components": [{"type": "Text"}]}]},
            {"name": "BiographyPanel", "children": [{"name": "PlayerBio", "components": [{"type": "Text"}]}]},
            {"name": "StatsPanel", "children": [
              {"name": "CompetitionTitle", "components": [{"type": "Text"}]},
              {"name": "TotalsButton", "components": [{"type": "Image"}], "children": [{"name": "Label", "components": [{"type": "Text"}]}]},
              {"name": "PerGameButton", "components": [{"type": "Image"}], "children": [{"name": "Label", "components": [{"type": "Text"}]}]},
              {"name": "PreviousButton"}, {"name": "NextButton"},
              {"name": "Figures", "children": [)" + figureObjects + R"(]}]},
            {"name": "List", "rect": {"anchorMin": [0, 0.1], "anchorMax": [1, 1]}, "children": [{"name": "ContentParent"},
              )" + FailureLineObject("FailureLine", "@Canvas/PlayerInfoPage:PlayerInfoPage", "ReloadFailed") + "]}]}");
        ASSERT_NE(_node, nullptr);
        _page = _node->GetComponent<PlayerInfoPage>();
        _node->SetActive(true);
    }

    // Takes the key in capitals, as the objects under Figures are named, not the lower-case field
    // name.
    std::string Figure(const char* key) const { return TextOf(_node, std::string("StatsPanel/Figures/") + key); }
    // The path must exist in the layout, since the result of Find is used unchecked.
    bool Shown(const std::string& path) const { return _node->Find(path)->ActiveSelf(); }
    FailureLine* Line() const { return LineAt(_node, "List/FailureLine"); }

    Node* _node = nullptr;
    PlayerInfoPage* _page = nullptr;
};

TEST_F(PlayerInfoPageTest, FillsThePlayerAndHisTotalsAndStepsThroughCompetitions) {
    // The height is the text "null" whereas the biography is a real JSON null; both have to show
    // as nothing.
    Http().Script(PROFILE + "1001", {.body = R"({"Player": [{"firstName": "Juan", "lastName": "Dela Cruz",
        "height": "null", "school": "Ateneo", "jersey_number": "7", "position": "G", "teamName": "Manila",
        "sPointsAverage": 12.5, "sAssistsAverage": 20, "sReboundsTotalAverage": 3.25, "bio": null,
        "teamCode": "MNL", "photo": "http://backend.test/images/players/1001.jpg"}]})"});
    Http().Script("http://backend.test/images/players/1001.jpg", {.picture = Pixel(33)});
    // The logo's address does not come from the document: it is the layout's manualTeamLogoURL,
    // then the team code MNL, then ".png". The photo's address is taken from the document as it
    // stands.
    Http().Script("http://backend.test/images/logo/MNL.png", {.picture = Pixel(44)});
    // Three competitions give a first, a middle and a last entry, the three cases that decide
    // which step buttons are shown.
    Http().Script(TOTALS + "1001", {.body = Stats({"Finals", "Semifinals", "Regular"}, "120")});
    Http().Script(PER_GAME + "1001", {.body = Stats({"Finals", "Semifinals", "Regular"}, "12.0")});
    Open();
    _page->SetPlayerInfo(1001);
    Run(0.3);

    EXPECT_EQ(TextOf(_node, "PlayerFullName"), "Juan Dela Cruz");
    EXPECT_EQ(TextOf(_node, "PlayerHeightSchool"), " Ateneo");
    EXPECT_EQ(TextOf(_node, "PlayerGameInfo"), "#7    G     Manila");
    EXPECT_EQ(TextOf(_node, "PointsPerGame"), "12.5\n<color=#FFB310FF>PPG</color>\n");
    EXPECT_EQ(TextOf(_node, "AssistsPerGame"), "20\n<color=#FFB310FF>APG</color>\n");
    EXPECT_EQ(TextOf(_node, "BiographyPanel/PlayerBio"), "");  // a JSON null shows as nothing
    EXPECT_EQ(PictureOf(_node, "PlayerImage")->pixels[0], 33);
    EXPECT_EQ(PictureOf(_node, "TeamLogo")->pixels[0], 44);
    EXPECT_TRUE(LogHas("PlayerStatUrl: " + TOTALS + "1001"));

    EXPECT_EQ(TextOf(_node, "StatsPanel/CompetitionTitle"), "Finals");
    // "10" is what Stats writes for index 0, so the page starts at the document's first entry.
    EXPECT_EQ(Figure("GP"), "10");
    EXPECT_EQ(Figure("PTS"), "120");
    EXPECT_EQ(Figure("MIN"), "");  // missing in the document
    // Previous means an older competition, which stands later in the document, so it raises the
    // index. At index 0 there is something previous and nothing next, hence one button shown and
    // the other hidden.
    EXPECT_TRUE(Shown("StatsPanel/PreviousButton"));
    EXPECT_FALSE(Shown("StatsPanel/NextButton"));

    _page->GoToPreviousCompetition();
    _page->GoToPreviousCompetition();
    // Two steps lead from 0 over 1 to 2, the last of three entries, where the buttons swap roles.
    EXPECT_EQ(_page->CurrentCompetitionPage(), 2);
    EXPECT_EQ(TextOf(_node, "StatsPanel/CompetitionTitle"), "Regular");
    EXPECT_FALSE(Shown("StatsPanel/PreviousButton"));
    EXPECT_TRUE(Shown("StatsPanel/NextButton"));
    _page->GoToPreviousCompetition();  // already the last one
    EXPECT_EQ(_page->CurrentCompetitionPage(), 2);
    _page->GoToNextCompetition();
    EXPECT_EQ(_page->CurrentCompetitionPage(), 1);
    EXPECT_TRUE(Shown("StatsPanel/PreviousButton"));

    _page->LoadPlayerStatsPerGame();  // back to the newest competition, per game
    // Read before another frame runs: the placeholder is set by the call itself, so totals do not
    // linger under the per-game tab while the reply is awaited.
    EXPECT_EQ(Figure("GP"), "-");
    Run(0.3);
    EXPECT_EQ(_page->CurrentCompetitionPage(), 0);
    // A figure is shown as the document spells it, so "12.0" keeps its zero, unlike the average of
    // 20 further up.
    EXPECT_EQ(Figure("PTS"), "12.0");
    EXPECT_FALSE(Shown("StatsPanel/NextButton"));
    const RectTransform& perGame = _node->Find("StatsPanel/PerGameButton")->Transform();
    const RectTransform& totals = _node->Find("StatsPanel/TotalsButton")->Transform();
    // The chosen tab reaches the full height and the other stops at 0.8; the colour checked below
    // is the layout's activeColor.
    EXPECT_FLOAT_EQ(perGame.AnchorMax().y, 1.0f);
    EXPECT_FLOAT_EQ(totals.AnchorMax().y, 0.8f);
    EXPECT_EQ(_node->Find("StatsPanel/PerGameButton")->GetComponent<Image>()->GetColor(), Color::FromRGBA8(0xE0, 0x00, 0x24));

    _page->OpenBiographyPanel();
    EXPECT_TRUE(Shown("BiographyPanel"));
    EXPECT_FALSE(Shown("StatsPanel"));
    // The layout set this anchor to 0.1, so a zero can only come from the page.
    EXPECT_FLOAT_EQ(_node->Find("List")->Transform().AnchorMin().y, 0.f);  // no banner: the list reaches the bottom
}

// With a single entry index 0 is both first and last, so neither step button has anywhere to go.
// No profile is scripted for these players, as the test is about their statistics.
TEST_F(PlayerInfoPageTest, OneCompetitionShowsNoButtonsAndAnEmptyDocumentEmptiesTheFigures) {
    Http().Script(TOTALS + "5", {.body = Stats({"Regular"}, "9")});
    Http().Script(TOTALS + "6", {.body = R"({"Player": []})"});
    Open();
    _page->SetPlayerInfo(5);
    Run(0.3);
    EXPECT_FALSE(Shown("StatsPanel/PreviousButton"));
    EXPECT_FALSE(Shown("StatsPanel/NextButton"));
    EXPECT_EQ(Figure("PTS"), "9");

    _page->SetPlayerInfo(6);
    Run(0.3);
    EXPECT_FALSE(Shown("StatsPanel/PreviousButton"));
    // Empty, not "-": the dash stands for figures that have not arrived, while here a valid
    // document arrived and held no entry.
    EXPECT_EQ(Figure("PTS"), "");
    EXPECT_EQ(TextOf(_node, "PlayerHeightSchool"), "");  // another player: nothing of the layout's text stays
}

TEST_F(PlayerInfoPageTest, AnotherPlayerStartsFromAnEmptyOverlayAndHisFailedRepliesLeaveItEmpty) {
    Http().Script(PROFILE + "1", {.body = R"({"Player": [{"firstName": "Juan", "lastName": "Cruz", "height": "6'5\"",
        "school": "Ateneo", "jersey_number": "7", "sPointsAverage": 12.5, "bio": "Guard.", "teamCode": "MNL",
        "photo": "http://backend.test/images/players/1.jpg"}]})"});
    Http().Script("http://backend.test/images/players/1.jpg", {.picture = Pixel(33)});
    Http().Script("http://backend.test/images/logo/MNL.png", {.picture = Pixel(44)});
    Http().Script(TOTALS + "1", {.body = Stats({"Finals", "Regular"}, "120")});
    Http().Script(PROFILE + "2", {.status = 503});
    Http().Script(TOTALS + "2", {.status = 503});
    Open();
    _page->SetPlayerInfo(1);
    Run(0.3);
    // These three checks are preconditions. Unless the first player really filled the overlay,
    // finding it empty later would prove nothing.
    ASSERT_EQ(TextOf(_node, "PlayerHeightSchool"), "6'5\" Ateneo");
    ASSERT_EQ(TextOf(_node, "StatsPanel/CompetitionTitle"), "Finals");
    ASSERT_EQ(PictureOf(_node, "PlayerImage")->pixels[0], 33);

    // Closed, then a player whose documents both fail: no text or picture of the first one remains.
    _node->SetActive(false);
    _node->SetActive(true);
    _page->SetPlayerInfo(2);
    Run(0.3);
    for (const char* path : {"PlayerFullName", "PlayerHeightSchool", "PlayerGameInfo", "PointsPerGame", "AssistsPerGame",
                             "ReboundsPerGame", "BiographyPanel/PlayerBio", "LeagueName", "StatsPanel/CompetitionTitle"})
        EXPECT_EQ(TextOf(_node, path), "") << path;
    // The failed reply leaves the dash that was set when the player changed.
    EXPECT_EQ(Figure("PTS"), "-");
    EXPECT_FALSE(Shown("StatsPanel/PreviousButton"));
    // Compares addresses, not pixels: the page has to be showing the very picture the loader holds
    // for the layout's default sprite.
    EXPECT_EQ(PictureOf(_node, "PlayerImage"), _loader->Picture("builtin:circle").get());
    EXPECT_EQ(PictureOf(_node, "TeamLogo"), _loader->Picture("builtin:checker").get());

    // The same player again keeps his texts while his replies are on their way.
    Http().Script(PROFILE + "2", {.body = R"({"Player": [{"firstName": "Ben", "school": "Mapua"}]})"});
    // Player 2 is asked for again, this time with answers that succeed, to give him texts that the
    // refresh below could lose.
    Http().Script(TOTALS + "2", {.body = Stats({"Cup"}, "5")});
    _page->SetPlayerInfo(2);
    Run(0.3);
    ASSERT_EQ(TextOf(_node, "PlayerHeightSchool"), " Mapua");
    // The one-second delay keeps both replies under way when the texts are read 0.1 s after the
    // refresh. What is seen then is what the refresh itself left standing, not a freshly filled
    // overlay.
    Http().Script(PROFILE + "2", {.body = R"({"Player": [{"firstName": "Ben", "school": "Mapua"}]})", .delaySeconds = 1});
    Http().Script(TOTALS + "2", {.body = Stats({"Cup"}, "5"), .delaySeconds = 1});
    _page->RefreshPlayerInfo();
    Run(0.1);
    EXPECT_EQ(TextOf(_node, "PlayerHeightSchool"), " Mapua");
    EXPECT_EQ(TextOf(_node, "StatsPanel/CompetitionTitle"), "Cup");
}

TEST_F(PlayerInfoPageTest, APlayerDocumentWithoutAPlayerLeavesEveryTextEmpty) {
    // Five shapes that parse as JSON but hold no player: an empty list, an entry that is no
    // object, an object in place of the list, no "Player" at all, and a list at the top. They must
    // be told apart from a usable document by their content, since parsing succeeds.
    const char* documents[] = {R"({"Player": []})", R"({"Player": [3]})", R"({"Player": {"firstName": "X"}})", R"({})",
                               R"([{"firstName": "X"}])"};
    Open();
    int id = 10;
    for (const char* document : documents) {
        Http().Script(PROFILE + std::to_string(id), {.body = document});
        // The id is raised after use, so the call asks for the address scripted just above, and
        // each document belongs to a different player, 10 to 14.
        _page->SetPlayerInfo(id++);
        Run(0.3);
        for (const char* path : {"PlayerFullName", "PlayerHeightSchool", "PlayerGameInfo", "PointsPerGame",
                                 "AssistsPerGame", "ReboundsPerGame", "BiographyPanel/PlayerBio", "LeagueName"})
            EXPECT_EQ(TextOf(_node, path), "") << document << " " << path;
        EXPECT_EQ(PictureOf(_node, "TeamLogo"), _loader->Picture("builtin:checker").get()) << document;
    }
    // Without a team code the logo's address would shrink to the folder plus ".png"; the page must
    // not ask for it.
    EXPECT_EQ(RequestsOf("http://backend.test/images/logo/.png"), 0);
}

// Leaves player 1 at index 1 of three before changing to a player whose statistics fail. An index
// or a list carried over would then be visible, either in the title and figures or in the page
// number.
TEST_F(PlayerInfoPageTest, AFailedStatisticsFetchKeepsThePlaceholdersAndTheButtonsDoNothing) {
    Http().Script(TOTALS + "1", {.body = Stats({"A", "B", "C"}, "1")});
    Http().Script(TOTALS + "2", {.status = 503});
    Open();
    _page->SetPlayerInfo(1);
    Run(0.3);
    _page->GoToPreviousCompetition();
    ASSERT_EQ(TextOf(_node, "StatsPanel/CompetitionTitle"), "B");

    _page->SetPlayerInfo(2);
    Run(0.3);
    EXPECT_EQ(Figure("GP"), "-");
    EXPECT_FALSE(Shown("StatsPanel/PreviousButton"));
    EXPECT_FALSE(Shown("StatsPanel/NextButton"));
    // With no entries to step through, neither call may move the index or write figures; had the
    // old list survived, the first call would bring back a competition of player 1.
    _page->GoToPreviousCompetition();
    _page->GoToNextCompetition();
    EXPECT_EQ(Figure("GP"), "-");  // nothing of the previous player comes back
    EXPECT_EQ(_page->CurrentCompetitionPage(), 0);
}

// Player 1 is asked for at 0 s and answers at 1 s. At 0.1 s player 2 replaces him and the mode
// changes at once, so the totals of player 2, due near 0.6 s, are outdated as well. The per-game
// reply comes in before both, and neither late reply may overwrite it.
TEST_F(PlayerInfoPageTest, RepliesForAnEarlierPlayerOrModeAreDropped) {
    Http().Script(PROFILE + "1", {.body = R"({"Player": [{"firstName": "Old", "photo": "http://backend.test/old.jpg"}]})",
                                  .delaySeconds = 1});
    Http().Script("http://backend.test/old.jpg", {.picture = Pixel(1)});
    Http().Script(TOTALS + "1", {.body = Stats({"Old"}, "1"), .delaySeconds = 1});
    Http().Script(PROFILE + "2", {.body = R"({"Player": [{"firstName": "New"}]})"});
    // Later than the per-game reply but for the right player, so comparing players alone would not
    // be enough to drop it; the mode has to be compared too.
    Http().Script(TOTALS + "2", {.body = Stats({"New totals"}, "2"), .delaySeconds = 0.5});
    Http().Script(PER_GAME + "2", {.body = Stats({"New per game"}, "3")});
    Open();
    _page->SetPlayerInfo(1);
    Run(0.1);
    _page->SetPlayerInfo(2);
    _page->LoadPlayerStatsPerGame();  // before the totals arrived
    // Runs to about 2.1 s, past the last delayed reply, so that a wrongly accepted one would have
    // done its damage by now.
    Run(2);
    // The trailing space is the separator before the last name, which this document lacks.
    EXPECT_EQ(TextOf(_node, "PlayerFullName"), "New ");
    EXPECT_EQ(TextOf(_node, "StatsPanel/CompetitionTitle"), "New per game");
    EXPECT_EQ(Figure("PTS"), "3");
    // Player 2 has no photo, so the default picture also shows that the photo of player 1 was not
    // put in its place.
    EXPECT_EQ(PictureOf(_node, "PlayerImage"), _loader->Picture("builtin:circle").get());
}

// Goes through the kinds of failed answer twice per round, first for the profile and then for the
// per-game figures. After each failure the address is scripted to succeed, the line is tapped, and
// request counts show what was fetched again.
TEST_F(PlayerInfoPageTest, WhatDoesNotLoadShowsTheLineAndATapFetchesOnlyThat) {
    const std::string player = R"({"Player": [{"firstName": "Juan", "lastName": "Cruz", "jersey_number": "7"}]})";
    const std::string totals = Stats({"Finals", "Regular"}, "120"), perGame = Stats({"Finals", "Regular"}, "12.0");
    Http().Script(TOTALS + "1", {.body = totals});
    Open();
    for (const auto& [name, answer] : FailedAnswers(player)) {
        SCOPED_TRACE(name);
        Http().Script(PROFILE + "1", answer);
        _page->SetPlayerInfo(1);
        Run(0.3);
        // From the second round on, the same player is opened with the name from the round before
        // still on show, so a failed profile has to empty texts that were already filled.
        EXPECT_EQ(TextOf(_node, "PlayerFullName"), "");
        EXPECT_EQ(TextOf(_node, "StatsPanel/CompetitionTitle"), "Finals");  // the statistics came
        ASSERT_TRUE(Line()->IsShown());
        // The message speaks of the profile because the statistics did arrive.
        EXPECT_EQ(Line()->Message(), "Couldn't load the profile. Tap to try again.");

        // Requests add up over the rounds, so the counts are taken just before the tap and
        // compared as differences: one more profile, no more totals.
        int profiles = RequestsOf(PROFILE + "1"), totalsAsked = RequestsOf(TOTALS + "1");
        Http().Script(PROFILE + "1", {.body = player});
        TapLine(Line());
        Run(0.3);
        EXPECT_EQ(RequestsOf(PROFILE + "1"), profiles + 1);
        EXPECT_EQ(RequestsOf(TOTALS + "1"), totalsAsked);
        EXPECT_EQ(TextOf(_node, "PlayerFullName"), "Juan Cruz");
        EXPECT_FALSE(Line()->IsShown());

        // The per-game figures fail: a tap fetches them again, in that mode.
        Http().Script(PER_GAME + "1", answer);
        _page->LoadPlayerStatsPerGame();
        Run(0.3);
        EXPECT_EQ(Figure("PTS"), "-");
        ASSERT_TRUE(Line()->IsShown());
        // Counted anew, since the steps above have sent requests of their own. This time neither
        // the profile nor the totals may be asked for again.
        profiles = RequestsOf(PROFILE + "1");
        totalsAsked = RequestsOf(TOTALS + "1");
        Http().Script(PER_GAME + "1", {.body = perGame});
        TapLine(Line());
        Run(0.3);
        EXPECT_EQ(RequestsOf(PROFILE + "1"), profiles);
        EXPECT_EQ(RequestsOf(TOTALS + "1"), totalsAsked);
        EXPECT_EQ(Figure("PTS"), "12.0");
        // The per-game tab is still the chosen one, so the retry kept the mode instead of falling
        // back to totals.
        EXPECT_FLOAT_EQ(_node->Find("StatsPanel/PerGameButton")->Transform().AnchorMax().y, 1.0f);
        EXPECT_FALSE(Line()->IsShown());
    }

    // Both fail, then the overlay closes: the next player starts without the line, and documents without
    // entries are no failure.
    Http().Script(PROFILE + "2", {.status = 500});
    Http().Script(TOTALS + "2", {.status = 500});
    _page->SetPlayerInfo(2);
    Run(0.3);
    ASSERT_TRUE(Line()->IsShown());
    _node->SetActive(false);
    _node->SetActive(true);
    // Checked before another player is chosen: switching the overlay off and on is enough to clear
    // the line.
    EXPECT_FALSE(Line()->IsShown());
    // An empty list is a valid answer that holds nobody, so there is nothing to try again and the
    // line stays hidden.
    Http().Script(PROFILE + "3", {.body = R"({"Player": []})"});
    Http().Script(TOTALS + "3", {.body = R"({"Player": []})"});
    _page->SetPlayerInfo(3);
    Run(0.3);
    EXPECT_FALSE(Line()->IsShown());
}

}  // namespace
}  // namespace velto::testing

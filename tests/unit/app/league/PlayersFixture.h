/*
 * Builds page layouts as JSON text, loads them as one scene and lets the real page components run
 * against scripted replies. Set-up writes the row prefabs, then a test scripts its replies and
 * loads the scene, which joins the page texts and stores the page manager. From then on the test
 * switches pages, advances simulated frames and reads nodes, texts and the request log through the
 * helpers. The helper that fetches a page goes through the stored manager, so the scene must be
 * loaded first. Node names, paths and method names inside the JSON are bindings, and a rename has
 * to be made at both ends.
 */
#pragma once
// A headless app core for the league pages: the test platform with scripted HTTP, the interface system at
// 540 × 960, layout text written to a temporary asset folder, and a small navigator scene holding the
// "Teams & Players" (1), standings (2) and players (3) pages with the rows they build.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/league/LeagueTypes.h"
#include "app/league/NumberFormat.h"
#include "app/league/PlayerItem.h"
#include "app/league/Players.h"
#include "app/league/Standings.h"
#include "app/league/Teams.h"
#include "app/shell/AppSettings.h"
#include "app/shell/PageManager.h"
#include "app/shell/ShellTypes.h"
#include "engine/core/Core.h"
#include "tests/unit/app/league/LeagueTestBase.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

namespace velto::testing {

// The layouts write `${BackendBaseUrl}` where these constants spell the address out. Both must
// give the same text, or a scripted reply no longer belongs to the request a page sends.
inline constexpr const char* BASE = "http://backend.test/";
// Ends at the equals sign because the players page asks for the whole league with an empty id.
// RequestsOf compares whole addresses, so a request with an id behind the sign is not counted
// under this constant.
inline constexpr const char* PLAYERS_URL = "http://backend.test/scripts/post_players.php?id=";
inline constexpr const char* TEAMS_URL = "http://backend.test/scripts/post_teams.php";
inline constexpr const char* STANDINGS_URL = "http://backend.test/scripts/post_standings.php";
// Same text as `matchResultsUrl` in the standings layout. A request that carries a round after the
// equals sign is a different address to RequestsOf.
inline constexpr const char* PLAYOFFS_URL = "http://backend.test/scripts/post_playoffs.php?round=";
inline constexpr const char* LOGOS_URL = "http://backend.test/scripts/post_team_logos.php";
// The folder that the `url` and `manualTeamLogoURL` values of the row prefabs point to.
// ScriptLogoList uses pictures under `list/` instead, so the request log shows which of the two
// sources a logo came from.
inline constexpr const char* LOGO_BASE = "http://backend.test/images/logo/";

class LeagueFixture : public LeagueTestBase {
protected:
    LeagueFixture() : LeagueTestBase("velto-league-", BASE) {}

    void SetUp() override {
        LeagueTestBase::SetUp();
        // Written before the test body runs, because the pages name these files as
        // `prefab:league/...` templates and LoadMain relies on them being there.
        WriteRowPrefabs();
    }

    // The rows the pages build, with every part a row may have.
    void WriteRowPrefabs() {
        // Each "@./Child:Type" value needs a child of that name carrying that component further
        // down in the same text. At a height of 60 plus the lists' spacing of 2, a row takes 62,
        // so about 15 fit into 960; the long-list test allows fewer than 30 views. The raw literal
        // ends at the first closing parenthesis followed by a quote, so the JSON must not contain
        // that pair.
        WriteFile("prefabs/league/PlayerItem.json", R"({"name": "PlayerItem", "components": [{"type": "PlayerItem",
            "manualTeamLogoURL": "${BackendBaseUrl}images/logo/", "playerName": "@./PlayerName:Text",
            "playerPositionAndNumber": "@./PlayerPositionAndNumber:Text", "stat": "@./Stat:Text",
            "rankText": "@./RankText:Text", "rankBG": "@./RankBG:Image", "playerImage": "@./PlayerImage:Image",
            "teamLogo": "@./TeamLogo:Image"}, {"type": "LayoutElement", "preferredHeight": 60}],
          "children": [
            {"name": "RankBG", "components": [{"type": "Image"}]},
            {"name": "RankText", "components": [{"type": "Text"}]},
            {"name": "PlayerImage", "components": [{"type": "Image"}]},
            {"name": "PlayerName", "components": [{"type": "Text"}]},
            {"name": "PlayerPositionAndNumber", "components": [{"type": "Text"}]},
            {"name": "Stat", "components": [{"type": "Text"}]},
            {"name": "TeamLogo", "components": [{"type": "Image"}]}]})");
        // Has no LayoutElement, yet the players test reads a minimum height of 960 / 30 = 32 from
        // a header. That height is therefore set in code and not by this prefab.
        WriteFile("prefabs/league/PlayerSort.json", R"({"name": "PlayerSort", "components": [
            {"type": "PlayerSort", "letter": "@./Letter:Text"}],
          "children": [{"name": "Letter", "components": [{"type": "Text"}]}]})");
        WriteFile("prefabs/league/TeamItem.json", R"({"name": "TeamItem", "components": [{"type": "TeamItem",
            "url": "${BackendBaseUrl}images/logo/", "teamLogo": "@./TeamLogo:Image"}],
          "children": [{"name": "TeamLogo", "components": [{"type": "Image"}]}]})");
        // The second component, TeamItem, is bare: its `url` and `teamLogo` stay unset here,
        // unlike in TeamItem.json, and the picture is bound through StandingsTeamItem.
        WriteFile("prefabs/league/StandingsTeamItem.json", R"({"name": "StandingsTeamItem", "components": [
            {"type": "StandingsTeamItem", "url": "${BackendBaseUrl}images/logo/", "teamLogo": "@./TeamLogo:Image",
             "wins": "@./Wins:Text", "loses": "@./Loses:Text", "percentage": "@./Percentage:Text",
             "streaks": "@./Streaks:Text"}, {"type": "TeamItem"}],
          "children": [{"name": "TeamLogo", "components": [{"type": "Image"}]},
            {"name": "Wins", "components": [{"type": "Text"}]}, {"name": "Loses", "components": [{"type": "Text"}]},
            {"name": "Percentage", "components": [{"type": "Text"}]},
            {"name": "Streaks", "components": [{"type": "Text"}]}]})");
        // One row holds both sides of a game, so the names and pictures come in home and away
        // pairs. Unlike the team rows it has no `url` value.
        WriteFile("prefabs/league/StandingsItem.json", R"({"name": "StandingsItem", "components": [
            {"type": "StandingsItem", "homeTeamName": "@./HomeTeamName:Text", "awayTeamName": "@./AwayTeamName:Text",
             "homeTeamImage": "@./HomeTeamImage:Image", "awayTeamImage": "@./AwayTeamImage:Image",
             "status": "@./Status:Text", "score": "@./Score:Text"}],
          "children": [{"name": "HomeTeamName", "components": [{"type": "Text"}]},
            {"name": "AwayTeamName", "components": [{"type": "Text"}]},
            {"name": "HomeTeamImage", "components": [{"type": "Image"}]},
            {"name": "AwayTeamImage", "components": [{"type": "Image"}]},
            {"name": "Status", "components": [{"type": "Text"}]}, {"name": "Score", "components": [{"type": "Text"}]}]})");
    }

    // The players page; `tabs` are the team codes of its team tabs, in order.
    static std::string PlayersPage(const std::vector<std::string>& tabs) {
        // Stays empty for an empty `tabs`, which leaves `"children": []` below: the layout without
        // team tabs, where the page lists everyone.
        std::string tabObjects;
        // The code becomes the tab's object name, and that name is what the page filters by and
        // what tests look up under TeamsTabParent. Codes are pasted in unescaped, so they must not
        // contain quotes or backslashes. A comma precedes each tab but the first, and the explicit
        // std::string is needed because two character pointers cannot be added.
        for (size_t i = 0; i < tabs.size(); ++i)
            tabObjects += (i ? "," : "") + std::string(R"({"name": ")") + tabs[i] +
                          R"(", "components": [{"type": "Image"}, {"type": "TeamsTab", "images": ["@.:Image"],
                             "activeColor": "#E00024FF", "notActiveColor": "#FFFFFFFF", "text": "@./Text:Text",
                             "textActiveColor": "#FFFFFFFF", "textInActiveColor": "#333333FF"}],
                             "children": [{"name": "Text", "components": [{"type": "Text"}]}]})";
        // Starts inactive, so the request goes out when a test shows the page, and replies can
        // still be scripted after LoadMain. Content is anchored and pivoted at its top edge, so
        // the list grows downwards. The failure line is a sibling of Content, not a child: tests
        // expect Content to have no children while the line is shown. Typing in the search field
        // reaches the page only through the `onValueChanged` binding here.
        return R"({"name": "Players", "active": false, "rect": {"stretch": true}, "components": [{"type": "Players",
            "playersUrl": "${BackendBaseUrl}scripts/post_players.php?id=",
            "playerSortTemplate": "prefab:league/PlayerSort", "playerItemTemplate": "prefab:league/PlayerItem",
            "teamsTabParent": "@./TeamsTabParent", "searchButton": "@./SearchButton", "backButton": "@./BackButton",
            "playersList": "@./PlayersList", "searchInputField": "@./SearchInputField",
            "bioTab": "@./BioTab:PlayersTabButton", "videosTab": "@./VideosTab:PlayersTabButton",
            "galleryTab": "@./GalleryTab:PlayersTabButton", "bioPage": "@./BioPage", "videosPage": "@./VideosPage",
            "galleryPage": "@./GalleryPage", "failureLine": "@./PlayersList/FailureLine:FailureLine"}],
          "children": [
            {"name": "TeamsTabParent", "children": [)" + tabObjects + R"(]},
            {"name": "PlayersList", "rect": {"stretch": true}, "components": [
               {"type": "ScrollRect", "content": "@./Content", "horizontal": false, "vertical": true},
               {"type": "PlayersListView", "spacing": 2}], "children": [
              {"name": "Content", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1]}},
              )" + FailureLineObject("FailureLine", "@Canvas/Pages/Players:Players", "GetAllPlayers") + R"(]},
            {"name": "SearchButton"}, {"name": "BackButton"},
            {"name": "SearchInputField", "components": [{"type": "InputField",
              "onValueChanged": [{"target": "@Canvas/Pages/Players:Players", "method": "SearchPlayerByName"}]}]},
            {"name": "BioTab", "components": [{"type": "PlayersTabButton"}]},
            {"name": "VideosTab", "components": [{"type": "PlayersTabButton"}]},
            {"name": "GalleryTab", "components": [{"type": "PlayersTabButton"}]},
            {"name": "BioPage"}, {"name": "VideosPage"}, {"name": "GalleryPage"}]})";
    }

    static std::string TeamsPage() {
        // TeamInfo is active but scaled to zero width, so the team view starts closed without
        // being switched off. RosterPage gets a fixed 400 × 300 to give its list a viewport; at 62
        // per row just under five rows fill it. The two failure lines differ in the method they
        // call: one fetches the team list again, the other the roster.
        return R"({"name": "Teams & Players", "active": false, "rect": {"stretch": true}, "components": [{"type": "Teams",
            "url": "${BackendBaseUrl}scripts/post_teams.php", "teamsList": "@./TeamsList",
            "parent": "@./TeamsList/Parent", "teamItemTemplate": "prefab:league/TeamItem", "teamInfo": "@./TeamInfo",
            "teamLogo": "@./TeamInfo/TeamLogo:Image", "teamName": "@./TeamInfo/TeamName:Text",
            "teamDescription": "@./TeamInfo/TeamDescription:Text", "rosterTab": "@./TeamInfo/RosterTab:TeamsTabButton",
            "videosTab": "@./TeamInfo/VideosTab:TeamsTabButton", "galleryTab": "@./TeamInfo/GalleryTab:TeamsTabButton",
            "rosterPage": "@./TeamInfo/RosterPage", "videosPage": "@./TeamInfo/VideosPage",
            "galleryPage": "@./TeamInfo/GalleryPage", "teamRosterParent": "@./TeamInfo/RosterPage/TeamRosterParent",
            "playerItemTemplate": "prefab:league/PlayerItem", "cupText": "@./CupText:Text",
            "refreshIconsParent": "@./TeamInfo/RefreshIconsParent", "failureLine": "@./TeamsList/FailureLine:FailureLine",
            "rosterFailureLine": "@./TeamInfo/RosterPage/RosterFailureLine:FailureLine"}],
          "children": [
            {"name": "CupText", "components": [{"type": "Text"}]},
            {"name": "TeamsList", "rect": {"stretch": true}, "children": [
              {"name": "Parent", "rect": {"stretch": true}, "components": [{"type": "GridLayoutGroup"}]},
              )" + FailureLineObject("FailureLine", "@Canvas/Pages/Teams & Players:Teams", "GetTeamsList") + R"(]},
            {"name": "TeamInfo", "rect": {"stretch": true, "scale": [0, 1, 1]}, "children": [
              {"name": "TeamLogo", "components": [{"type": "Image"}]},
              {"name": "TeamName", "components": [{"type": "Text"}]},
              {"name": "TeamDescription", "components": [{"type": "Text"}]},
              {"name": "RosterTab", "components": [{"type": "TeamsTabButton"}]},
              {"name": "VideosTab", "components": [{"type": "TeamsTabButton"}]},
              {"name": "GalleryTab", "components": [{"type": "TeamsTabButton"}]},
              {"name": "RosterPage", "rect": {"sizeDelta": [400, 300]}, "components": [
                 {"type": "ScrollRect", "content": "@./TeamRosterParent", "horizontal": false, "vertical": true},
                 {"type": "PlayersListView", "spacing": 2}], "children": [
                {"name": "TeamRosterParent", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1]}},
                )" + FailureLineObject("RosterFailureLine", "@Canvas/Pages/Teams & Players:Teams", "GetTeamRoster") + R"(]},
              {"name": "VideosPage"}, {"name": "GalleryPage"},
              {"name": "RefreshIconsParent", "active": false, "children": [
                {"name": "Icon", "rect": {"scale": [0, 0, 1]}, "components": [{"type": "RefreshIcon"}]}]}]}]})";
    }

    // The standings page; `qSlots` and `sSlots` bracket slots for the quarterfinals and semifinals.
    static std::string StandingsPage(int qSlots, int sSlots) {
        // Extends two texts in step: the bracket nodes and the references to them. For prefix "Q"
        // and count 2 it makes nodes Q0 and Q1, and references such as
        // "@./Bracket/Q0/HomeTeam:Image". A count of 0 adds nothing to either, giving an empty
        // participants array.
        auto slots = [](const char* prefix, int count, std::string& objects, std::string& refs) {
            for (int i = 0; i < count; ++i) {
                const std::string name = std::string(prefix) + std::to_string(i);
                objects += (i ? "," : "") + std::string(R"({"name": ")") + name +
                           R"(", "children": [{"name": "HomeTeam", "components": [{"type": "Image"}]},
                              {"name": "AwayTeam", "components": [{"type": "Image"}]}]})";
                // The path starts at the page's own node, so its "Bracket" part must match the
                // node of that name at the end of the page text.
                refs += (i ? "," : "") + std::string(R"({"homeTeam": "@./Bracket/)") + name +
                        R"(/HomeTeam:Image", "awayTeam": "@./Bracket/)" + name + R"(/AwayTeam:Image"})";
            }
        };
        std::string qObjects, qRefs, sObjects, sRefs;
        slots("Q", qSlots, qObjects, qRefs);
        slots("S", sSlots, sObjects, sRefs);
        // Joins the two rounds only when both have slots. The final's node F follows in every case
        // and needs its own comma if either round has slots: counts 4 and 0 give "Q0,Q1,Q2,Q3"
        // then ",F", while 0 and 0 give F alone. A stray comma would make the scene text invalid
        // JSON.
        const std::string sep = qObjects.empty() || sObjects.empty() ? "" : ",";
        // Of the four season and round pages only RegularSeasonPage starts active, and both of its
        // data panels start hidden, so a panel seen in a test was switched on by the page.
        // RoundFailureLine hangs directly under the page node, not inside a round's page, so
        // hiding one of those does not hide the line. The final has a single pairing, hence
        // `fParticipants` is an object where the other rounds have arrays.
        return R"({"name": "Standings", "active": false, "rect": {"stretch": true}, "components": [{"type": "Standings",
            "teamsStandingsUrl": "${BackendBaseUrl}scripts/post_standings.php",
            "matchResultsUrl": "${BackendBaseUrl}scripts/post_playoffs.php?round=",
            "regularSeasonTab": "@./RegularSeasonTab:StandingsTabButton",
            "quarterFinalsTab": "@./QuarterFinalsTab:StandingsTabButton",
            "semiFinalsTab": "@./SemiFinalsTab:StandingsTabButton", "finalsTab": "@./FinalsTab:StandingsTabButton",
            "regularSeasonPage": "@./RegularSeasonPage", "quarterFinalsPage": "@./QuarterFinalsPage",
            "semiFinalsPage": "@./SemiFinalsPage", "finalsPage": "@./FinalsPage",
            "quarterFinalsTitle": "@./QuarterFinalsTitle:Text", "semiFinalsTitle": "@./SemiFinalsTitle:Text",
            "finalsTitle": "@./FinalsTitle:Text", "regSeasonLeague": "@./RegularSeasonPage/RegSeasonLeague:Text",
            "qFinalsLeague": "@./QuarterFinalsPage/QFinalsLeague:Text",
            "sFinalsLeague": "@./SemiFinalsPage/SFinalsLeague:Text", "finalsLeague": "@./FinalsPage/FinalsLeague:Text",
            "parent": "@./RegularSeasonPage/WithDataPanel/Parent",
            "standingsTeamItemTemplate": "prefab:league/StandingsTeamItem",
            "quarterFinalsParent": "@./QuarterFinalsPage/QuarterFinalsParent",
            "semiFinalsParent": "@./SemiFinalsPage/SemiFinalsParent", "finalsParent": "@./FinalsPage/FinalsParent",
            "standingsItemTemplate": "prefab:league/StandingsItem",
            "noDataPanel": "@./RegularSeasonPage/NoDataPanel", "withDataPanel": "@./RegularSeasonPage/WithDataPanel",
            "prompt": "@./Prompt", "failureLine": "@./RegularSeasonPage/FailureLine:FailureLine",
            "roundFailureLine": "@./RoundFailureLine:FailureLine", "qParticipants": [)" + qRefs + R"(], "sParticipants": [)" + sRefs + R"(],
            "fParticipants": {"homeTeam": "@./Bracket/F/HomeTeam:Image", "awayTeam": "@./Bracket/F/AwayTeam:Image"}}],
          "children": [
            {"name": "RegularSeasonTab", "components": [{"type": "StandingsTabButton"}]},
            {"name": "QuarterFinalsTab", "components": [{"type": "StandingsTabButton"}]},
            {"name": "SemiFinalsTab", "components": [{"type": "StandingsTabButton"}]},
            {"name": "FinalsTab", "components": [{"type": "StandingsTabButton"}]},
            {"name": "QuarterFinalsTitle", "components": [{"type": "Text"}]},
            {"name": "SemiFinalsTitle", "components": [{"type": "Text"}]},
            {"name": "FinalsTitle", "components": [{"type": "Text"}]},
            {"name": "RegularSeasonPage", "children": [
              {"name": "RegSeasonLeague", "components": [{"type": "Text"}]},
              {"name": "NoDataPanel", "active": false},
              {"name": "WithDataPanel", "active": false, "children": [{"name": "Parent", "components": [{"type": "VerticalLayoutGroup"}]}]},
              )" + FailureLineObject("FailureLine", "@Canvas/Pages/Standings:Standings", "GetTeamsStandings") + R"(]},
            {"name": "QuarterFinalsPage", "active": false, "children": [
              {"name": "QFinalsLeague", "components": [{"type": "Text"}]}, {"name": "QuarterFinalsParent"}]},
            {"name": "SemiFinalsPage", "active": false, "children": [
              {"name": "SFinalsLeague", "components": [{"type": "Text"}]}, {"name": "SemiFinalsParent"}]},
            {"name": "FinalsPage", "active": false, "children": [
              {"name": "FinalsLeague", "components": [{"type": "Text"}]}, {"name": "FinalsParent"}]},
            {"name": "Prompt", "active": false},
            )" + FailureLineObject("RoundFailureLine", "@Canvas/Pages/Standings:Standings", "GetCurrentRound") + R"(,
            {"name": "Bracket", "children": [)" + qObjects + sep + sObjects + (qObjects.empty() && sObjects.empty() ? "" : ",") +
               R"({"name": "F", "children": [{"name": "HomeTeam", "components": [{"type": "Image"}]},
                  {"name": "AwayTeam", "components": [{"type": "Image"}]}]}]}]})";
    }

    // Loads the navigator with the home page (0) and the three league pages; page 0 shows first.
    void LoadMain(const std::vector<std::string>& tabs = {"AAA", "BBB"}, int qSlots = 4, int sSlots = 2) {
        std::string entries, entryRefs;
        // One menu entry for each of the four pages in the PageManager's list below; a page added
        // there needs this count raised too.
        for (int i = 0; i < 4; ++i) {
            const std::string name = "E" + std::to_string(i), sep = i ? "," : "";
            entries += sep + R"({"name": ")" + name + R"(", "components": [{"type": "OverlayMenuButton", "barImage": "@./Bar:Image"}],
                "children": [{"name": "Bar", "components": [{"type": "Image"}]}]})";
            // Produces a quoted absolute path such as "@Canvas/OverlayMenu/E0:OverlayMenuButton",
            // so the entries must stay direct children of OverlayMenu.
            entryRefs += sep + R"("@Canvas/OverlayMenu/)" + name + R"(:OverlayMenuButton")";
        }
        // The order of the `pages` array, not that of the nodes, gives the indexes tests use: 0
        // home, 1 teams, 2 standings, 3 players. Its references ask for a Page, which the three
        // league nodes satisfy through their own Teams, Standings and Players components. The
        // absolute targets in the page texts depend on the Canvas/Pages nesting here.
        const std::string scene = R"({"roots": [
          {"name": "Services", "components": [{"type": "VeltoWebRequest"}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Pages", "rect": {"stretch": true}, "children": [
              {"name": "Home", "rect": {"stretch": true}, "components": [{"type": "Page"}]},)" +
                                  TeamsPage() + "," + StandingsPage(qSlots, sSlots) + "," + PlayersPage(tabs) + R"(]},
            {"name": "MainPageTitle", "components": [{"type": "Text"}]},
            {"name": "BackButton"}, {"name": "MenuButton"},
            {"name": "OverlayMenu", "rect": {"scale": [0, 1, 1]}, "children": [)" + entries + R"(]},
            {"name": "OverlayCover", "active": false}, {"name": "ExitAppPrompt", "active": false},
            {"name": "PlayerInfoPage", "active": false, "rect": {"scale": [0, 1, 1]}},
            {"name": "PageManager", "components": [{"type": "PageManager",
              "pages": ["@Canvas/Pages/Home:Page", "@Canvas/Pages/Teams & Players:Page", "@Canvas/Pages/Standings:Page",
                        "@Canvas/Pages/Players:Page"],
              "startingPage": 0, "overlayMenuButtons": [)" + entryRefs + R"(],
              "mainPageTitle": "@Canvas/MainPageTitle:Text", "overlayMenu": "@Canvas/OverlayMenu",
              "overlayCover": "@Canvas/OverlayCover", "menuButton": "@Canvas/MenuButton",
              "backButton": "@Canvas/BackButton", "exitAppPrompt": "@Canvas/ExitAppPrompt",
              "playerInfoPage": "@Canvas/PlayerInfoPage", "currentLeague": "Velto League",
              "teamLogosURL": "${BackendBaseUrl}scripts/post_team_logos.php"}]}]}]})";
        WriteFile("scenes/Main.json", scene);
        // A failed ASSERT leaves only this function, not the calling test, which then goes on with
        // `_pages` still null. The loader's first error is printed to show which reference or file
        // was at fault.
        ASSERT_TRUE(_engine->Scenes().LoadScene("Main")) << (_loader->Errors().empty() ? "" : _loader->Errors()[0]);
        // Six frames at 1/60 s, so the work of the scene's first frames is done before the test
        // body continues.
        Run(0.1);
        _pages = PageManager::Instance();
        ASSERT_NE(_pages, nullptr);
    }

    // Logos in the shared list: one picture per code, scripted before LoadMain.
    void ScriptLogoList(const std::vector<std::pair<std::string, TexturePtr>>& logos) {
        std::string doc = R"({"Logos": [)";
        for (size_t i = 0; i < logos.size(); ++i) {
            // The same text goes into the document and into the scripted picture reply, so the two
            // cannot drift apart.
            const std::string url = std::string("http://backend.test/list/") + logos[i].first + ".png";
            doc += (i ? "," : "") + std::string(R"({"teamCode": ")") + logos[i].first + R"(", "t1": ")" + url + R"("})";
            Http().Script(url, {.picture = logos[i].second});
        }
        Http().Script(LOGOS_URL, {.body = doc + "]}"});
    }

    // Advances simulated time in frames of at most 1/60 s: Run(0.02) makes one full step and one
    // of about 0.0033, and zero or less makes none. Work that is sliced by wall-clock time, such
    // as applying a players reply, may need more frames than a given span holds, so tests wait for
    // it in a loop.
    void Run(double seconds) {
        const double frame = 1.0 / 60;
        // The tolerance swallows the rounding left by repeated subtraction; comparing with 0 could
        // add a tiny extra frame after the last real one.
        while (seconds > 1e-9) {
            const double step = seconds < frame ? seconds : frame;
            _engine->Step(step);
            seconds -= step;
        }
    }

    // Counts over the whole request log, so tests that repeat a fetch compare with a count taken
    // before. It asks TestPlatform directly because the Http() helper is not const and this method
    // is.
    int RequestsOf(const std::string& url) const {
        int count = 0;
        for (const std::string& u : TestPlatform::Http().Requests()) count += u == url;
        return count;
    }

    // Needs a successful LoadMain and an index from 0 to 3, neither of which is checked. The
    // result is null when the page at that index has no component of type T, so tests assert on it
    // first.
    template <class T>
    T* PageAt(int index) const {
        return _pages->Pages()[static_cast<size_t>(index)]->GetNode()->GetComponent<T>();
    }

    // Names of the active children of a container, in order.
    static std::vector<std::string> ShownChildren(const Node* container) {
        std::vector<std::string> names;
        // Looks at direct children only: a page's result names PlayersList but not the Content
        // inside it.
        for (size_t i = 0; i < container->ChildCount(); ++i)
            if (container->Child(i)->ActiveSelf()) names.push_back(container->Child(i)->Name());
        return names;
    }

    // A missing node and a node without a Text both give a marker holding the path, so a
    // comparison fails with a readable message instead of dereferencing null. `node` itself must
    // not be null.
    static std::string TextOf(const Node* node, const std::string& path) {
        const Node* n = node->Find(path);
        const Text* text = n ? n->GetComponent<Text>() : nullptr;
        return text ? text->GetText() : std::string("<no text at ") + path + ">";
    }

    ScriptedHttp& Http() { return TestPlatform::Http(); }

    // Borrowed from PageManager::Instance() and never deleted here. It stays null until LoadMain
    // has loaded the scene.
    PageManager* _pages = nullptr;
};

}  // namespace velto::testing

// The shipped layouts of the players, teams and standings pages, loaded in the real "Main" scene against the
// demo backend on loopback and rendered off screen: every reference resolves, the sample league fills the
// pages, and the taps the layout binds reach the pages. Set VELTO_LEAGUE_SHOTS to a folder to keep the
// screenshots.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/league/Players.h"
#include "app/league/Standings.h"
#include "app/league/Teams.h"
#include "app/shell/AppSettings.h"
#include "app/shell/PageManager.h"
#include "app/shell/ShellTypes.h"
#include "devserver/DevServer.h"
#include "engine/core/Core.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TestBrowser.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/UiSystem.h"
#include "tests/unit/app/league/LiveMainFixture.h"
#include "engine/ui/UiTypes.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

constexpr int TEAMS_PAGE = 1, STANDINGS_PAGE = 2, PLAYERS_PAGE = 4;

class PlayersLayoutTest : public testing::LiveMainFixture {};

TEST_F(PlayersLayoutTest, ThePlayersPageListsTheLeagueByTeamAndSearch) {
    _pages->GoToPage(PLAYERS_PAGE);
    auto* players = PageAt<Players>(PLAYERS_PAGE);
    ASSERT_NE(players, nullptr);
    ASSERT_TRUE(RunUntil([&] { return players->PlayersInitialized(); }, 10));
    ASSERT_EQ(players->TeamTabs().size(), 12u);
    EXPECT_TRUE(players->TeamTabs()[0]->IsActive());
    const std::vector<PlayerItem*> rows = players->ListView()->ShownRows();
    for (const PlayerItem* row : rows) EXPECT_EQ(row->PlayerInfo()._teamCode, players->TeamTabs()[0]->TeamCode());
    EXPECT_GT(rows.size(), 0u);
    Run(3);  // photos, and the loading screen gone
    Shot("players");

    // A team tab from the layout filters by its code.
    Tap(players->TeamTabs()[3]->GetNode());
    EXPECT_TRUE(players->TeamTabs()[3]->IsActive());
    EXPECT_FALSE(players->TeamTabs()[0]->IsActive());
    Run(0.6);
    Shot("players_team_tab");

    // A row's tap opens the profile overlay with that player.
    ASSERT_FALSE(players->ListView()->ShownRows().empty());
    Tap(players->ListView()->ShownRows()[0]->GetNode());
    EXPECT_TRUE(_pages->IsPlayerInfoOpen());
}

TEST_F(PlayersLayoutTest, TheTeamsGridOpensATeamWithItsRoster) {
    _pages->GoToPage(TEAMS_PAGE);
    auto* teams = PageAt<Teams>(TEAMS_PAGE);
    ASSERT_NE(teams, nullptr);
    ASSERT_TRUE(RunUntil([&] { return teams->IsTeamListLoaded(); }, 10));
    EXPECT_EQ(teams->TeamObjects().size(), 12u);
    Run(3);
    Shot("teams");
    Tap(teams->TeamObjects()[2]->GetNode());
    EXPECT_TRUE(teams->InPage2());
    ASSERT_TRUE(RunUntil([&] { return !teams->RosterView()->ShownRows().empty(); }, 10));
    Run(1);
    Shot("teams_roster");
}

TEST_F(PlayersLayoutTest, TheStandingsTableAndTheBracketFill) {
    _pages->GoToPage(STANDINGS_PAGE);
    auto* standings = PageAt<Standings>(STANDINGS_PAGE);
    ASSERT_NE(standings, nullptr);
    ASSERT_TRUE(RunUntil([&] { return standings->IsTeamListLoaded(); }, 10));
    Run(3);
    Shot("standings");
    Node* page = standings->GetNode();
    Tap(page->Find("Tabs/QuarterFinalsTab"));
    Node* games = page->Find("QuarterFinalsPage/Games/Content/QuarterFinalsParent");
    ASSERT_NE(games, nullptr);
    ASSERT_TRUE(RunUntil([&] { return games->ChildCount() > 0; }, 10));
    Run(3);
    Shot("standings_quarterfinals");
    Tap(page->Find("Tabs/FinalsTab"));
    Run(3);
    Shot("standings_finals");
    // A team of the table opens on "Teams & Players"; Back comes back to the standings.
    Tap(page->Find("Tabs/RegularSeasonTab"));
    Run(0.2);
    Node* table = page->Find("RegularSeasonPage/WithDataPanel/Table/Content/Parent");
    ASSERT_NE(table, nullptr);
    ASSERT_GT(table->ChildCount(), 0u);
    Tap(table->Child(0));
    Run(0.3);
    EXPECT_EQ(_pages->CurrentPage(), TEAMS_PAGE);
    EXPECT_TRUE(PageAt<Teams>(TEAMS_PAGE)->InPage2());
    ASSERT_TRUE(RunUntil([&] { return !PageAt<Teams>(TEAMS_PAGE)->RosterView()->ShownRows().empty(); }, 10));
    Run(3);
    Shot("standings_team");
    _pages->Back();
    EXPECT_EQ(_pages->CurrentPage(), STANDINGS_PAGE);
}

}  // namespace
}  // namespace velto

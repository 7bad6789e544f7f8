// The shipped layouts of the schedule, stat leaders and transactions pages and of the player profile overlay,
// loaded in the real "Main" scene against the demo backend on loopback and rendered off screen: every
// reference resolves, the sample league fills the pages, and the taps the layout binds reach the pages. Set
// VELTO_LEAGUE_SHOTS to a folder to keep the screenshots.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/league/LeagueTypes.h"
#include "app/league/PlayerInfoPage.h"
#include "app/league/Schedule.h"
#include "app/league/SeasonPageTypes.h"
#include "app/league/StatLeaders.h"
#include "app/league/Transactions.h"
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
#include "engine/ui/UiTypes.h"
#include "tests/unit/app/league/LiveMainFixture.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

constexpr int SCHEDULE_PAGE = 3, STAT_LEADERS_PAGE = 5, TRANSACTIONS_PAGE = 11;

class SeasonLayoutTest : public testing::LiveMainFixture {
protected:
    void SetUp() override {
        LiveMainFixture::SetUp();
        if (HasFatalFailure()) return;
        // The overlay the navigator opens holds the profile's layout, unless the scene already embeds it.
        Node* overlay = nullptr;
        for (size_t i = 0; i < _engine->ActiveScene().RootCount(); ++i)
            if (Node* found = _engine->ActiveScene().Root(i)->Find("PlayerInfoPage")) overlay = found;
        ASSERT_NE(overlay, nullptr);
        if (!overlay->GetComponentInChildren<PlayerInfoPage>(true)) {
            Node* templ = _loader->Template("league/PlayerInfoPage");
            ASSERT_NE(templ, nullptr) << (_loader->Errors().empty() ? "" : _loader->Errors()[0]);
            Instantiate(templ, overlay);
        }
    }
};

TEST_F(SeasonLayoutTest, TheScheduleListsAMonthAndOpensADate) {
    _pages->GoToPage(SCHEDULE_PAGE);
    auto* schedule = PageAt<Schedule>(SCHEDULE_PAGE);
    ASSERT_NE(schedule, nullptr);
    Node* page = schedule->GetNode();
    // The sample season has no games from June to September; step to a month that has some.
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(RunUntil([&] { return schedule->CanPressNow(); }, 10));
        const int month = schedule->CurrentMonth();
        if (month >= 10 || month <= 3) break;
        Tap(page->Find("MonthBar/Next"));
    }
    ASSERT_TRUE(RunUntil([&] { return schedule->CanPressNow() && !schedule->Items().empty(); }, 10));
    Run(3);
    Shot("schedule");
    Tap(schedule->Items()[0]->GetNode()->Find("TitlePanel"));
    Run(1);
    EXPECT_FALSE(schedule->Items()[0]->IsClose());
    Shot("schedule_open");
    Tap(page->Find("MonthBar/Previous"));
    EXPECT_FALSE(schedule->CanPressNow());
    ASSERT_TRUE(RunUntil([&] { return schedule->CanPressNow(); }, 10));
    Run(1);
    Shot("schedule_previous_month");
}

TEST_F(SeasonLayoutTest, StatLeadersRankAndOpenAProfile) {
    _pages->GoToPage(STAT_LEADERS_PAGE);
    auto* leaders = PageAt<StatLeaders>(STAT_LEADERS_PAGE);
    ASSERT_NE(leaders, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !leaders->Rows().empty(); }, 10));
    EXPECT_EQ(leaders->CurrentStatType(), StatLeaders::StatType::PTS);
    Run(3);
    Shot("leaders_daily");
    Node* page = leaders->GetNode();
    Tap(page->Find("Modes/SeasonButton"));
    Tap(page->Find("ButtonsScrollView/SeasonButtonsParent/FGP"));
    ASSERT_TRUE(RunUntil([&] { return !leaders->Rows().empty(); }, 10));
    EXPECT_EQ(leaders->CurrentStatType(), StatLeaders::StatType::FGP);
    Run(3);
    Shot("leaders_season_fgp");

    Tap(leaders->Rows()[0]->GetNode());
    EXPECT_TRUE(_pages->IsPlayerInfoOpen());
    auto* profile = _engine->Scenes().FindObjectOfType<PlayerInfoPage>();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->CurrentPlayerId(), leaders->Rows()[0]->PlayerInfo()._id);
    Node* overlay = profile->GetNode();
    ASSERT_TRUE(RunUntil([&] {
        const Node* title = overlay->Find("List/ContentParent/StatsPanel/CompetitionBar/CompetitionTitle");
        return title && !title->GetComponent<Text>()->GetText().empty();
    }, 10));
    Run(2);
    Shot("profile");
    Tap(overlay->Find("List/ContentParent/StatsPanel/ModeRow/PerGameButton"));
    Run(1);
    Tap(overlay->Find("Tabs/BiographyButton"));
    Run(1);
    Shot("profile_biography");
    _pages->Back();
    EXPECT_FALSE(_pages->IsPlayerInfoOpen());
    EXPECT_EQ(_pages->CurrentPage(), STAT_LEADERS_PAGE);
}

TEST_F(SeasonLayoutTest, TransactionsListTheLeaguesMoves) {
    _pages->GoToPage(TRANSACTIONS_PAGE);
    auto* transactions = PageAt<Transactions>(TRANSACTIONS_PAGE);
    ASSERT_NE(transactions, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !transactions->Items().empty(); }, 10));
    EXPECT_EQ(transactions->Records().size(), 40u);
    EXPECT_LT(transactions->Items().size(), 12u);  // only the rows on and near the screen have views
    Run(2);
    Shot("transactions");
}

}  // namespace
}  // namespace velto

// The game starting and ending while the app runs, against the demo backend on loopback: the home page's panel
// follows the scheduled checks, and Velto Live shown again after the game names no stream of the game before.

#include "../league/LiveMainFixture.h"
#include "app/live/LiveGameLayout.h"
#include "app/live/LiveGameManager.h"
#include "app/live/VeltoLive.h"
#include "app/shell/SceneQueries.h"
#include "engine/ui/Text.h"

namespace velto::testing {
namespace {

class LiveSwitchTest : public LiveMainFixture {
protected:
    int LivePage() const {
        for (size_t i = 0; i < _pages->Pages().size(); ++i)
            if (_pages->Pages()[i]->Name() == "Velto Live") return static_cast<int>(i);
        return -1;
    }
    bool PanelShown() const {
        const LiveGameLayout* layout = FindInScene<LiveGameLayout>();
        return layout && layout->PlayByPlayPanel() && layout->PlayByPlayPanel()->ActiveSelf();
    }
    std::string Caption(VeltoLive* page) const {
        return page->GetNode()->Find("Title")->GetComponent<Text>()->GetText();
    }
};

TEST_F(LiveSwitchTest, TheGameStartingAndEndingWhileTheAppRunsShowsAndHidesItEverywhere) {
    LiveGameManager* live = LiveGameManager::Instance();
    ASSERT_NE(live, nullptr);
    _server.SetLive(devserver::LiveMode::On);
    live->CheckIfTheresAGame();
    ASSERT_TRUE(RunUntil([&] { return live->IsThereAGame(); }, 10));
    EXPECT_TRUE(PanelShown());

    VeltoLive* page = PageAt<VeltoLive>(LivePage());
    ASSERT_NE(page, nullptr);
    _pages->GoToPage(LivePage());
    ASSERT_TRUE(RunUntil([&] { return !page->CurrentUrlOpen().empty(); }, 10));
    EXPECT_NE(Caption(page).find(" vs "), std::string::npos) << Caption(page);

    // The game ends: the next scheduled check, a minute on, hides the panel.
    _pages->GoToPage(PageManager::HOME_PAGE);
    _server.SetLive(devserver::LiveMode::Off);
    ASSERT_TRUE(RunUntil([&] { return !live->IsThereAGame(); }, 30));
    EXPECT_FALSE(PanelShown());

    _pages->GoToPage(LivePage());
    Run(1);
    EXPECT_EQ(page->CurrentUrlOpen(), "") << "the ended game's stream must not come back";
    EXPECT_EQ(Caption(page), "VELTO LIVE");

    // And starts again.
    _pages->GoToPage(PageManager::HOME_PAGE);
    _server.SetLive(devserver::LiveMode::On);
    ASSERT_TRUE(RunUntil([&] { return live->IsThereAGame(); }, 30));
    EXPECT_TRUE(PanelShown());
}

}  // namespace
}  // namespace velto::testing

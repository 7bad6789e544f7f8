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

namespace velto {
namespace {

namespace fs = std::filesystem;

constexpr int SCHEDULE_PAGE = 3, STAT_LEADERS_PAGE = 5, TRANSACTIONS_PAGE = 11;

class SeasonLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = fs::temp_directory_path() / ("velto-season-layout-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        devserver::DevServerOptions server;
        server.logSink = [](const std::string&) {};
        server.passwordHashIterations = 1000;
        ASSERT_GT(_server.Start(server), 0) << _server.LastError();

        _engine = std::make_unique<Engine>();
        DesktopPlatformOptions platform;
        platform.dataFolder = (_folder / "data").string();
        _scope.emplace(DesktopPlatform::Install(*_engine, platform));
        Platform::Provide<Device>(std::make_unique<FixedDevice>());
        Platform::Provide<Browser>(std::make_unique<TestBrowser>());
        _renderer = Renderer::CreateHeadless(540, 960);
        UiSystem::Install(*_engine, _renderer.get()).SetScreenSize(540, 960);
        UiTypes::Register();
        ShellTypes::Register();
        LeagueTypes::Register();
        SeasonPageTypes::Register();
        AppSettings::Clear();
        ASSERT_TRUE(AppSettings::LoadFile("assets/settings.json"));
        AppSettings::Set(AppSettings::BACKEND_BASE_URL, _server.BaseUrl());
        _loader = SceneFileLoader::Install(*_engine, "assets");
        ASSERT_TRUE(_engine->Scenes().LoadScene("Main")) << (_loader->Errors().empty() ? "" : _loader->Errors()[0]);
        _pages = PageManager::Instance();
        ASSERT_NE(_pages, nullptr);
        ASSERT_TRUE(RunUntil([&] { return _pages->TeamLogos().size() == 12 && !_pages->CurrentLeague().empty(); }, 10));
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

    void TearDown() override {
        if (_scope) Platform::Take<Http>().reset();
        _loader.reset();
        _engine.reset();
        _scope.reset();
        _renderer.reset();
        _server.Stop();
        AppSettings::Clear();
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }

    bool RunUntil(const std::function<bool()>& done, double realSeconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (std::chrono::steady_clock::now() < deadline) {
            _engine->Step(1.0 / 60);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    void Run(double virtualSeconds) {
        for (double t = 0; t < virtualSeconds; t += 1.0 / 60) {
            _engine->Step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }

    void Shot(const std::string& name) {
        _engine->GetSystem<UiSystem>()->RenderNow();
        if (const char* dir = std::getenv("VELTO_LEAGUE_SHOTS")) {
            fs::create_directories(dir);
            EXPECT_TRUE(_renderer->SaveScreenshot((fs::path(dir) / (name + ".png")).string()));
        }
    }

    template <class T>
    T* PageAt(int index) const {
        return _pages->Pages()[static_cast<size_t>(index)]->GetNode()->GetComponent<T>();
    }

    static void Tap(Node* node) {
        ASSERT_NE(node, nullptr);
        Button* button = node->GetComponent<Button>();
        ASSERT_NE(button, nullptr) << node->Name();
        button->Press();
    }

    fs::path _folder;
    devserver::DevServer _server;
    std::unique_ptr<Engine> _engine;
    std::optional<PlatformScope> _scope;
    std::unique_ptr<Renderer> _renderer;
    std::shared_ptr<SceneFileLoader> _loader;
    PageManager* _pages = nullptr;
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
    EXPECT_EQ(transactions->Items().size(), 40u);
    Run(2);
    Shot("transactions");
}

}  // namespace
}  // namespace velto

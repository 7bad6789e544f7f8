/*
 * Drives the navigator through its public calls on the small generated scene and checks what it
 * leaves behind: history, visible page, titles, menu, orientation and requests. Fakes added to
 * page nodes stand for the real page contents; the navigator finds them through hooks, and they
 * record what it asked of them. Page switches take effect at once, while bars, menu and overlay
 * animate, so tests run some time before checking those. Back tries whatever is open on the
 * current page before it touches the history, and many tests trace that order.
 */
#include "app/shell/PageManager.h"

#include "FakePages.h"
#include "NavigatorScene.h"
#include "ShellFixture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace velto::testing {

namespace {

class PageManagerTest : public ShellFixture {
protected:
    // Loads the navigator scene; the first frame runs the start-up.
    void Start(const std::map<int, std::string>& extra = {}, int startingPage = 0) {
        WriteScene("Nav", NavigatorScene(extra, startingPage));
        LoadScene("Nav");
        // The instance is already set when the load returns, before any frame has run. The scene
        // owns it, so this pointer is good only until the next scene load.
        _nav = PageManager::Instance();
        ASSERT_NE(_nav, nullptr);
    }

    // A missing node counts as not visible, and so does an active node under an inactive parent.
    bool Visible(const std::string& path) const {
        Node* node = Find(path);
        return node && node->ActiveInHierarchy();
    }
    // Returns the whole list instead of one index, so that a page left showing beside the current
    // one makes the comparison fail.
    std::vector<int> VisiblePages() const {
        std::vector<int> out;
        for (size_t i = 0; i < _nav->Pages().size(); ++i)
            if (_nav->Pages()[i]->GetNode()->ActiveSelf()) out.push_back(static_cast<int>(i));
        return out;
    }
    std::string Title() const { return Find("Canvas/MainPageTitle")->GetComponent<Text>()->GetText(); }
    std::string MenuTitle() const {
        return Find("Canvas/OverlayMenu/OverlayPageTitle")->GetComponent<Text>()->GetText();
    }
    // The highlight is carried by the alpha of the bar: 1 for the entry of the current page and 0
    // for the others, with a fade in between.
    float BarAlpha(int entry) const {
        return Find("Canvas/OverlayMenu/Entries/Entry" + std::to_string(entry) + "/Bar")->GetComponent<Image>()->GetColor().a;
    }
    // Adds a fake to the node of the page at that index. The node owns it, so it lives as long as
    // the scene.
    template <class T>
    T* OnPage(int index) {
        return _nav->Pages()[static_cast<size_t>(index)]->GetNode()->AddComponent<T>();
    }

    PageManager* _nav = nullptr;
};

using History = std::vector<int>;

TEST_F(PageManagerTest, StartUpShowsTheStartingPageAloneWithOneHistoryEntry) {
    Start({}, 3);
    // Long enough for the bar of the starting page to finish fading in.
    Run(0.6);
    EXPECT_EQ(_nav->PageHistory(), History{3});
    EXPECT_EQ(VisiblePages(), std::vector<int>{3});
    EXPECT_FALSE(Visible("Canvas/BackButton"));
    EXPECT_EQ(Title(), "Schedule");
    EXPECT_EQ(MenuTitle(), "Schedule");
    EXPECT_EQ(_nav->CurrentPage(), 3);
    EXPECT_EQ(_nav->CurrentPageObject(), _nav->Pages()[3].get());
    EXPECT_FLOAT_EQ(BarAlpha(3), 1.f);
    EXPECT_FLOAT_EQ(BarAlpha(0), 0.f);
    // The league context is asked for in this order, each once.
    const std::vector<std::string> expected = {"http://backend.test/version.php", "http://backend.test/league.php",
                                               "http://backend.test/logos.php"};
    std::vector<std::string> asked;
    // Other requests are left out, and the order of the remaining ones is kept for the comparison.
    for (const auto& url : Http().Requests())
        if (url.find("backend.test") != std::string::npos) asked.push_back(url);
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(_device->Orientation(), ScreenOrientation::Portrait);
}

TEST_F(PageManagerTest, LiveGameCheckRunsAtOnceAndEveryMinute) {
    WriteScene("Nav", NavigatorScene());
    LoadScene("Nav");
    // Added before the first frame, so the check made at time 0 is caught as well.
    auto* check = Find("Services")->AddComponent<FakeLiveGameCheck>();
    // Covers the checks at 0, 60 and 120 seconds; the next would be due at 180.
    Run(125);
    ASSERT_EQ(check->checks.size(), 3u);
    EXPECT_NEAR(check->checks[0], 0, 0.05);
    EXPECT_NEAR(check->checks[1], 60, 0.05);
    EXPECT_NEAR(check->checks[2], 120, 0.05);
}

TEST_F(PageManagerTest, SwitchAndBackWalkTheHistory) {
    Start();
    Run(0.1);
    // Taken as a base because start-up may collect too; the switch must add exactly one
    // collection.
    const int collectsBefore = _memory->Collections();
    _nav->GoToPage(2);
    EXPECT_EQ(_memory->Collections(), collectsBefore + 1);
    EXPECT_EQ(_nav->PageHistory(), (History{0, 2}));
    EXPECT_TRUE(Visible("Canvas/BackButton"));
    EXPECT_EQ(VisiblePages(), std::vector<int>{2});
    EXPECT_EQ(Title(), "Standings");
    Run(0.6);
    EXPECT_FLOAT_EQ(BarAlpha(2), 1.f);
    EXPECT_FLOAT_EQ(BarAlpha(0), 0.f);

    // Switching to the page on show records it again; the next Back stays on it.
    _nav->GoToPage(2);
    EXPECT_EQ(_nav->PageHistory(), (History{0, 2, 2}));
    _nav->Back();
    EXPECT_EQ(_nav->PageHistory(), (History{0, 2}));
    EXPECT_EQ(_nav->CurrentPage(), 2);

    // The history {0, 2} shrinks to {0}, and with nothing left to return to the Back button goes.
    _nav->Back();
    EXPECT_EQ(_nav->PageHistory(), History{0});
    EXPECT_EQ(VisiblePages(), std::vector<int>{0});
    EXPECT_FALSE(Visible("Canvas/BackButton"));
    EXPECT_EQ(Title(), "Latest News");
}

TEST_F(PageManagerTest, BackWithOneEntryOrNoneFollowsTheHomeAndHistoryRules) {
    Start();
    auto* news = OnPage<FakeNews>(0);
    Run(0.1);

    // Home page, no article open, own entry only: ask before quitting, stay.
    _nav->Back();
    EXPECT_TRUE(Visible("Canvas/ExitAppPrompt"));
    EXPECT_EQ(_nav->PageHistory(), History{0});
    Find("Canvas/ExitAppPrompt")->SetActive(false);

    // An open article closes first, without a prompt.
    news->inPage2 = true;
    _nav->Back();
    EXPECT_EQ(news->listShown, 1);
    EXPECT_FALSE(Visible("Canvas/ExitAppPrompt"));

    // Another page with a single entry: nothing changes.
    _nav->ClearHistory();
    _nav->GoToPage(3);
    _nav->Back();
    EXPECT_EQ(_nav->PageHistory(), History{3});
    EXPECT_EQ(_nav->CurrentPage(), 3);
    EXPECT_FALSE(Visible("Canvas/ExitAppPrompt"));

    // An empty history asks before quitting.
    _nav->ClearHistory();
    _nav->Back();
    EXPECT_TRUE(Visible("Canvas/ExitAppPrompt"));
}

TEST_F(PageManagerTest, HomePageWithoutNewsManagerFallsThroughToTheHistoryStep) {
    Start();
    Run(0.1);
    // With no news component on page 0 there is nobody to ask about an open article, so the quit
    // question is skipped and the single history entry stays.
    _nav->Back();
    EXPECT_FALSE(Visible("Canvas/ExitAppPrompt"));
    EXPECT_EQ(_nav->PageHistory(), History{0});
}

TEST_F(PageManagerTest, TeamFromStandingsReturnsToStandingsThenFollowsTheTeamsRules) {
    Start();
    auto* teams = OnPage<FakeTeams>(1);
    Run(0.1);
    _nav->GoToPage(2);
    auto* row = reinterpret_cast<TeamItem*>(0x1234);  // only passed through
    // Switches to page 1, hands the row to the teams page and remembers where it came from. The
    // history is {0, 2, 1} at this point.
    _nav->GoToTeamsAndPlayersViaStandings(row);
    EXPECT_EQ(_nav->CurrentPage(), 1);
    ASSERT_EQ(teams->teamsOpened.size(), 1u);
    EXPECT_EQ(teams->teamsOpened[0], row);
    EXPECT_TRUE(_nav->IsPageLoadedByStandings());

    _nav->Back();  // a recorded switch back to the standings
    // The first Back adds an entry instead of removing one and drops the flag, so the next Back is
    // an ordinary step.
    EXPECT_EQ(_nav->PageHistory(), (History{0, 2, 1, 2}));
    EXPECT_EQ(_nav->CurrentPage(), 2);
    EXPECT_FALSE(_nav->IsPageLoadedByStandings());

    _nav->Back();  // history step back to the teams page
    EXPECT_EQ(_nav->PageHistory(), (History{0, 2, 1}));
    EXPECT_EQ(_nav->CurrentPage(), 1);

    _nav->Back();  // now the team panel closes first
    EXPECT_EQ(teams->listsLoaded, 1);
    EXPECT_EQ(_nav->CurrentPage(), 1);
    // The team list is showing now, so this one takes {0, 2, 1} back to {0, 2}.
    _nav->Back();
    EXPECT_EQ(_nav->CurrentPage(), 2);
}

TEST_F(PageManagerTest, BackOnLiveClosesTheWebViewAndStepsBack) {
    Start();
    auto* live = OnPage<FakeLive>(6);
    Run(0.1);
    _nav->GoToPage(6);
    live->webViewOpen = true;
    // One press does two things here: the web view closes and {0, 6} becomes {0}. That differs
    // from pages with open levels, where closing uses up the press.
    _nav->Back();
    EXPECT_EQ(live->calls, std::vector<std::string>{"destroy"});
    EXPECT_EQ(_nav->CurrentPage(), 0);

    // With a single entry only the web view closes.
    _nav->ClearHistory();
    _nav->GoToPage(6);
    live->webViewOpen = true;
    _nav->Back();
    EXPECT_FALSE(live->webViewOpen);
    EXPECT_EQ(_nav->CurrentPage(), 6);
}

TEST_F(PageManagerTest, APageWithSomethingOpenClosesItBeforeTheHistoryStep) {
    Start();
    Node* page = _nav->Pages()[3]->GetNode();
    auto* levels = page->CreateChild("Panel")->AddComponent<FakeLevels>();  // found on a child of the page
    Run(0.1);
    _nav->GoToPage(3);
    // Two levels take two presses, 2 to 1 to 0, and the history stays {0, 3} throughout. The third
    // press asks once more, is told that nothing is open and steps back, so the fake counts three
    // questions.
    levels->levels = 2;
    _nav->Back();
    _nav->Back();
    EXPECT_EQ(levels->levels, 0);
    EXPECT_EQ(_nav->CurrentPage(), 3);
    EXPECT_EQ(_nav->PageHistory(), (History{0, 3}));
    _nav->Back();  // nothing left open: the history step
    EXPECT_EQ(levels->asked, 3);
    EXPECT_EQ(_nav->CurrentPage(), 0);

    // Another page's open view is not asked.
    levels->levels = 1;
    // Now on page 0, so the fake under page 3 must not be asked although it has a level open.
    _nav->Back();
    EXPECT_EQ(levels->asked, 3);
}

TEST_F(PageManagerTest, OnlyPlayByPlayMayRotateAndLeavingLiveForItKeepsRotation) {
    Start();
    auto* live = OnPage<FakeLive>(6);
    Run(0.1);
    // Entering page 7 frees the rotation, and leaving it for another page locks portrait again.
    _nav->GoToPage(7);
    EXPECT_EQ(_device->Orientation(), ScreenOrientation::AutoRotation);
    _nav->GoToPage(2);
    EXPECT_EQ(_device->Orientation(), ScreenOrientation::Portrait);
    _nav->GoToPage(6);
    live->webViewOpen = true;
    _nav->GoToPage(7);  // the live page's hide handler runs first
    // The page being entered has the last word; whatever the live page did on hiding must not
    // leave the device locked to portrait.
    EXPECT_EQ(_device->Orientation(), ScreenOrientation::AutoRotation);
}

TEST_F(PageManagerTest, MenuOpensAndClosesWithItsAnimationGuard) {
    Start();
    Run(0.1);
    // The state flips at once and the buttons follow, while the scale animation goes on and blocks
    // further taps.
    _nav->OnTapMenu(false);
    EXPECT_TRUE(_nav->IsMenuOpen());
    EXPECT_FALSE(Visible("Canvas/MenuButton"));
    EXPECT_TRUE(Visible("Canvas/OverlayCover"));
    // A tap during the animation is ignored.
    _nav->OnTapMenu(false);
    EXPECT_TRUE(_nav->IsMenuOpen());
    // A page switch during the opening animation leaves the menu open.
    _nav->GoToPage(2);
    EXPECT_TRUE(_nav->IsMenuOpen());
    Run(0.3);
    EXPECT_TRUE(_nav->CanTapMenu());
    EXPECT_EQ(Find("Canvas/OverlayMenu")->Transform().LocalScale(), Vector3(1, 1, 1));

    _nav->GoToPage(3);  // closes the menu
    EXPECT_FALSE(_nav->IsMenuOpen());
    EXPECT_TRUE(Visible("Canvas/MenuButton"));
    EXPECT_TRUE(Visible("Canvas/OverlayCover"));  // until the closing animation ends
    // After the animation the menu is back at the zero width it has in the scene, and only then is
    // the cover taken away.
    Run(0.3);
    EXPECT_FALSE(Visible("Canvas/OverlayCover"));
    EXPECT_EQ(Find("Canvas/OverlayMenu")->Transform().LocalScale(), Vector3(0, 1, 1));
}

TEST_F(PageManagerTest, MenuRedisplayHidesAndRestoresThePlayByPlayWebView) {
    Start();
    auto* pbp = OnPage<FakePlayByPlay>(7);
    Run(0.1);
    _nav->GoToPage(7);
    // Opening the menu destroys the web view, which would otherwise lie over it, and closing the
    // menu opens the address again. The waits let each animation finish, as a tap during one is
    // ignored.
    _nav->OnTapMenu(true);
    Run(0.3);
    _nav->OnTapMenu(true);
    Run(0.3);
    EXPECT_EQ(pbp->calls, (std::vector<std::string>{"destroy", "open https://live.test/pbp"}));
}

TEST_F(PageManagerTest, ProfileOverlayFlagDropsAtOnceSoASecondBackGoesOn) {
    Start();
    auto* profile = Find("Canvas/PlayerInfoPage")->AddComponent<FakeProfile>();
    Run(0.1);
    _nav->GoToPage(4);
    // Not a real object: the address is only handed on and compared, so nothing may read through
    // it.
    auto* row = reinterpret_cast<PlayerItem*>(0x42);
    _nav->OpenPlayerInfoPage(row);
    EXPECT_TRUE(Visible("Canvas/PlayerInfoPage"));
    ASSERT_EQ(profile->shown.size(), 1u);
    EXPECT_EQ(profile->shown[0], row);
    Run(0.3);

    _nav->Back();  // closes the overlay
    // The open flag follows the request and not the animation. If it fell only at the end, the
    // second Back would be spent on closing the overlay again.
    EXPECT_FALSE(_nav->IsPlayerInfoOpen());
    EXPECT_EQ(_nav->CurrentPage(), 4);
    EXPECT_TRUE(Visible("Canvas/PlayerInfoPage"));  // still animating
    _nav->Back();  // during the animation: the history step
    EXPECT_EQ(_nav->CurrentPage(), 0);
    Run(0.5);
    EXPECT_FALSE(Visible("Canvas/PlayerInfoPage"));
}

TEST_F(PageManagerTest, HardwareKeysStepBackOnlyOnAndroid) {
    // Installed before the scene starts, so that the test has the event system to send keys to.
    auto& events = EventSystem::Install(*_engine);
    Start();
    Run(0.1);
    _nav->GoToPage(2);
    _nav->GoToPage(3);
    Platform::SetKind(PlatformKind::Desktop);
    events.KeyDown(Key::Escape);
    // A key press is handled in the next frame, so each one is followed by a run of one frame.
    Run(1.0 / 60);
    EXPECT_EQ(_nav->CurrentPage(), 3);
    Platform::SetKind(PlatformKind::Android);
    events.KeyDown(Key::Escape);
    Run(1.0 / 60);
    EXPECT_EQ(_nav->CurrentPage(), 2);
    // The menu key steps back just like Escape: the history goes from {0, 2, 3} over {0, 2} to
    // {0}.
    events.KeyDown(Key::Menu);
    Run(1.0 / 60);
    EXPECT_EQ(_nav->CurrentPage(), 0);
}

TEST_F(PageManagerTest, LinksAndStorePageGoThroughTheOpenerPolicy) {
    // The package identifier is appended to this address, so it ends with the open id parameter.
    AppSettings::Set(AppSettings::STORE_LISTING_URL, "https://play.google.com/store/apps/details?id=");
    _device->MutableInfo().packageIdentifier = "com.velto.fans";
    Start();
    Run(0.1);
    _nav->OpenUrl("https://league.test/tickets");
    // Script and file addresses must be dropped silently; the list below holds just the two web
    // addresses, in order.
    _nav->OpenUrl("javascript:alert(1)");
    _nav->OpenUrl("file:///etc/passwd");
    _nav->GoToStorePage();
    EXPECT_EQ(_browser->Opened(), (std::vector<std::string>{"https://league.test/tickets",
                                                            "https://play.google.com/store/apps/details?id=com.velto.fans"}));
}

TEST_F(PageManagerTest, ASecondNavigatorLeavesTheInstanceAndANewSceneReplacesIt) {
    Start();
    Run(0.1);
    PageManager* first = _nav;
    // A second navigator in the same scene must not take over the instance. It is destroyed again
    // so that the scene change starts from the first one alone.
    auto* second = Find("Services")->AddComponent<PageManager>();
    EXPECT_EQ(PageManager::Instance(), first);
    Destroy(second);
    WriteScene("Nav2", NavigatorScene());
    LoadScene("Nav2");
    ASSERT_NE(PageManager::Instance(), nullptr);
    // The old pointer is only compared here, never followed, because its scene has been replaced.
    EXPECT_NE(PageManager::Instance(), first);
    Run(0.1);
    EXPECT_EQ(PageManager::Instance()->PageHistory(), History{0});
}

}  // namespace

}  // namespace velto::testing

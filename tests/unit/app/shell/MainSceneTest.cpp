/*
 * Loads the real scene files from the assets folder and checks that their contents fit the code:
 * page order, node names, starting state, and the way through the menu to the scanner scene and
 * back. The set-up registers the component types and installs the loader and settings before a
 * test loads a scene. After that the tests act like a user, pressing buttons found by path and
 * letting time run for scene changes.
 */
#include "app/AppTypes.h"
#include "app/platform/Util.h"
#include "app/shell/AppSceneManager.h"
#include "app/shell/AppSettings.h"
#include "app/shell/PageManager.h"

#include "ShellFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace velto::testing {

namespace {

// The shipped layout: the real scene files under assets/.
class MainSceneTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        AppTypes::Register();  // the shipped scene holds components of every app folder
        _loader = SceneFileLoader::Install(*_engine, "assets");
        ASSERT_TRUE(AppSettings::LoadFile("assets/settings.json"));
        // Replaces the address just read from the file, so it has to come after the load.
        AppSettings::Set(AppSettings::BACKEND_BASE_URL, "http://backend.test/");
    }
};

TEST_F(MainSceneTest, LoadsWithThePageSetInIndexOrderAndNamesFollowTheRule) {
    LoadScene("Main");
    // Each warning becomes a failure of its own, so one run lists all the badly named nodes.
    for (const auto& warning : _loader->NamingWarnings()) ADD_FAILURE() << warning;
    PageManager* nav = PageManager::Instance();
    ASSERT_NE(nav, nullptr);
    // The position in this list is the page index used for navigation, for example 2 for
    // Standings, so reordering pages in the scene breaks callers that pass numbers.
    const std::vector<std::string> titles = {
        "Latest News", "Teams & Players", "Standings", "Schedule", "Players", "Stat Leaders",
        "Velto Live", "Play By Play", "Game Recaps", "Gallery", "Videos", "Transactions",
        "Notifications", "Events & Promos", "Contact Us", "Velto Games", "About Velto"};
    // Fatal on a mismatch, because the loop below indexes the page list by the length of the
    // titles.
    ASSERT_EQ(nav->Pages().size(), titles.size());
    for (size_t i = 0; i < titles.size(); ++i) {
        ASSERT_TRUE(nav->Pages()[i]) << i;
        EXPECT_EQ(nav->Pages()[i]->Name(), titles[i]) << i;
    }
    Run(0.2);
    EXPECT_EQ(nav->PageHistory(), std::vector<int>{0});
    EXPECT_EQ(Find("Canvas/TopBar/MainPageTitle")->GetComponent<Text>()->GetText(), "Latest News");
    EXPECT_FALSE(Find("Canvas/TopBar/BackButton")->ActiveSelf());
    // The update prompt is held active and collapsed; the splash covers the start.
    EXPECT_TRUE(Find("Canvas/UpdateVersionPrompt")->ActiveSelf());
    EXPECT_TRUE(Find("SplashCanvas/Window")->ActiveSelf());
    ASSERT_NE(AppSceneManager::Instance(), nullptr);
}

TEST_F(MainSceneTest, MenuEntriesSwitchPagesAndTheScannerRoundTripStartsAFreshNavigator) {
    LoadScene("Main");
    Run(0.2);
    PageManager* first = PageManager::Instance();
    Find("Canvas/OverlayMenu/Entries/Standings")->GetComponent<Button>()->Press();
    EXPECT_EQ(first->CurrentPage(), 2);
    EXPECT_EQ(first->PageHistory(), (std::vector<int>{0, 2}));

    // The scanner takes signed-in users with a whole profile only.
    Util::SetCurrentTokenId("flowtoken");
    Util::SetAccountLogState(1);
    // The key must equal the requested address exactly, so it is built from the same setting as
    // the app uses, with the token set above appended.
    Http().Script(AppSettings::Expand("${AccountDetailsUrl}") + "token=flowtoken",
                  {R"({"User":[{"username":"u","firstname":"Rita","lastname":"Reyes","mobile":"0917","gender":2}]})"});
    Find("Canvas/OverlayMenu/Entries/Scanner")->GetComponent<Button>()->Press();
    Run(2.2);
    // The scanner scene has no navigator, and the old one must have cleared the instance when its
    // scene went away.
    EXPECT_EQ(PageManager::Instance(), nullptr);
    ASSERT_NE(Find("Canvas/TopBar/BackButton"), nullptr);
    Find("Canvas/TopBar/BackButton")->GetComponent<Button>()->Press();
    Run(2.2);
    PageManager* second = PageManager::Instance();
    ASSERT_NE(second, nullptr);
    // A history of {0} instead of {0, 2} shows that nothing was carried over from the first
    // navigator.
    EXPECT_EQ(second->PageHistory(), std::vector<int>{0});
    EXPECT_EQ(second->CurrentPage(), 0);
}

}  // namespace

}  // namespace velto::testing

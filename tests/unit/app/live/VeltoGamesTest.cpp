// The league's apps in the shipped scene: rows, the tap that launches an installed app or opens the store,
// one load per run, failures, and an empty address.

#include "LiveSceneFixture.h"
#include "app/live/VeltoGames.h"
#include "engine/ui/Text.h"

namespace velto::testing {
namespace {

// The second app leaves out image and description, and its bundleId holds & and =, which would
// split a store link's query if they went in unencoded.
const std::string APPS = R"({"Velto Games": [
    {"bundleId": "com.velto.fantasy", "appleId": "1600000001", "title": "Velto Fantasy",
     "image": "http://backend.test/images/apps/1.png", "publisher": "Velto Digital", "description": "Draft a team."},
    {"bundleId": "com.velto.dunk&id=evil", "title": "Dunk Master", "publisher": "Velto Digital"}]})";

class VeltoGamesTest : public LiveSceneFixture {
protected:
    int GamesPage() const { return PageIndex("Velto Games"); }
    VeltoGames* Page() const { return PageAt<VeltoGames>(GamesPage()); }
    void Show() {
        _pages->GoToPage(GamesPage());
        // Half a second lets answers scripted without a delay arrive, yet is shorter than the
        // one-second delay in the once-per-run test, so there the list is still pending when this
        // returns.
        Run(0.5);
    }
};

TEST_F(VeltoGamesTest, RowsShowTheAppsAndATapLaunchesAnInstalledOneOrOpensTheStore) {
    Http().Script(APPS_URL, {.body = APPS});
    Http().Script(BASE + "images/apps/1.png", {.picture = Picture()});
    TestPlatform::Packages().SetInstalled("com.velto.fantasy");
    Show();
    ASSERT_EQ(Page()->Items().size(), 2u);
    Node* fantasy = Page()->Items()[0]->GetNode();
    EXPECT_EQ(fantasy->Find("AppName")->GetComponent<Text>()->GetText(), "Velto Fantasy");
    EXPECT_EQ(fantasy->Find("PublisherName")->GetComponent<Text>()->GetText(), "Velto Digital");
    EXPECT_EQ(fantasy->Find("AppDescription")->GetComponent<Text>()->GetText(), "Draft a team.");
    // The second row has no image, so one request to this address is the whole picture traffic.
    EXPECT_EQ(RequestsOf(BASE + "images/apps/1.png"), 1);

    Tap(fantasy);
    EXPECT_EQ(TestPlatform::Packages().Launched(), std::vector<std::string>{"com.velto.fantasy"});
    EXPECT_TRUE(_browser->Opened().empty());

    Tap(Page()->Items()[1]->GetNode());
    EXPECT_EQ(TestPlatform::Packages().Launched().size(), 1u) << "a name the platform refuses is never launched";
    ASSERT_EQ(_browser->Opened().size(), 1u);
    // In the id, & becomes %26 and = becomes %3D, so the whole bundleId stays the value of one
    // parameter.
    EXPECT_EQ(_browser->Opened()[0], "https://play.google.com/store/apps/details?id=com.velto.dunk%26id%3Devil");
}

TEST_F(VeltoGamesTest, ARowWithoutALogoAddressAsksForNoPicture) {
    Http().Script(APPS_URL, {.body = APPS});
    Show();
    int pictures = 0;
    // Each comparison adds 0 or 1, so this counts requests for any app picture, not only the
    // scripted address.
    for (const std::string& r : Http().Requests()) pictures += r.find("images/apps/") != std::string::npos;
    EXPECT_EQ(pictures, 1) << "only the row with an image";
}

TEST_F(VeltoGamesTest, TheListLoadsOncePerRunAndOnceWhileItIsOnItsWay) {
    Http().Script(APPS_URL, {.body = APPS, .delaySeconds = 1});
    Show();
    _pages->GoToPage(PageManager::HOME_PAGE);  // the hidden page's request ends with it
    Show();
    Page()->LoadGames();  // a retry while the list is on its way
    // The first Show sent one request, which ended when the page was hidden, and the second Show
    // sent another. LoadGames found that one pending and added none.
    EXPECT_EQ(RequestsOf(APPS_URL), 2);
    Run(2);
    _pages->GoToPage(PageManager::HOME_PAGE);
    Show();
    Run(1);
    EXPECT_EQ(Page()->Items().size(), 2u);
    // The nodes in the scene are counted besides Items, so rows built twice would show here as
    // four.
    EXPECT_EQ(Find("Canvas/Pages/Velto Games/List/Parent")->ChildCount(), 2u);
    EXPECT_TRUE(Page()->IsInitialized());
    EXPECT_EQ(RequestsOf(APPS_URL), 2) << "loaded once per run";
}

TEST_F(VeltoGamesTest, AFailedLoadShowsTheFailureLineAndATapLoadsAgain) {
    // The body stops inside a string, so the request is answered but the text can't be parsed.
    Http().Script(APPS_URL, {.body = R"({"Velto Games": [{"title": "cut)"});
    Show();
    EXPECT_FALSE(Page()->IsInitialized());
    Node* line = Find("Canvas/Pages/Velto Games/FailureLine");
    ASSERT_TRUE(line->ActiveSelf());
    // The retry asks the same address, so the good answer must be scripted before the tap.
    Http().Script(APPS_URL, {.body = APPS});
    Tap(line);
    Run(0.5);
    EXPECT_TRUE(Page()->IsInitialized());
    EXPECT_EQ(Page()->Items().size(), 2u);
    EXPECT_FALSE(line->ActiveSelf());
}

TEST_F(VeltoGamesTest, AnEmptyAddressLoadsNothing) {
    // The address must be emptied before Show, because showing the page starts the load.
    AppSettings::Set("LeagueAppsUrl", "");
    Show();
    EXPECT_EQ(RequestsOf(APPS_URL), 0);
    EXPECT_FALSE(AppSceneManager::Instance()->IsLoadingScreenActive());
    EXPECT_TRUE(Page()->Items().empty());
}

}  // namespace
}  // namespace velto::testing

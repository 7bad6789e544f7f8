// The live-game check in the shipped scene: what its answers show on the home page, their order, the
// check-again prompt and its loading screen, the play-by-play entry and the blinking button.

#include <set>

#include "LiveSceneFixture.h"
#include "app/live/PlayByPlay.h"
#include "app/live/PlayByPlayButton.h"
#include "engine/ui/Image.h"

namespace velto::testing {
namespace {

const std::string PANEL = "Canvas/Pages/Latest News/LiveGameLayout/PlayByPlayPanel";
const std::string NEWS_PAGE = "Canvas/Pages/Latest News/NewsPage";

// Adds short ways to read the three places where an answer shows (panel, news page, prompt) and a
// way to hand the manager an answer directly, past the HTTP layer and its timing.
class LiveGameCheckTest : public LiveSceneFixture {
protected:
    // Asks for the whole chain of parents, so it is true only while the home page is showing too.
    // A test that has moved to another page has to ask the panel's own ActiveSelf.
    bool PanelShown() const { return Find(PANEL)->ActiveInHierarchy(); }
    // The upper anchor of the news page: 1 when it fills the height, TOP_WITH_GAME when it makes
    // room for the panel.
    float NewsTop() const { return Find(NEWS_PAGE)->Transform().AnchorMax().y; }
    Node* Prompt() const { return Find("Canvas/LiveGame/PbpPrompt"); }
    // An answer newer than every check so far.
    void Answer(const std::string& text) { _live->OnTextDownloaded(++_sequence, text); }

    // Starts far above the numbers that the manager's own checks reach during a test. It is raised
    // before use, so the first answer goes in as 1001.
    uint64_t _sequence = 1000;
};

// SetUp scripts this answer before it loads the scene, so the first check already finds a game and
// the tests begin with the panel shown.
class LiveGameOnAtStartTest : public LiveGameCheckTest {
protected:
    std::string FirstLiveAnswer() const override { return LiveGame(); }
};

// SetUp has already run 0.2 s. After 59 s more the clock stands at 59.2 s with one request;
// another 1.5 s brings it to 60.7 s, past the minute, and the second check has run.
TEST_F(LiveGameOnAtStartTest, TheFirstCheckRunsAtStartAndTheNextAMinuteLater) {
    EXPECT_EQ(RequestsOf(LIVE_URL), 1);
    EXPECT_TRUE(_live->IsThereAGame());
    EXPECT_EQ(_live->PlayByPlayGameUrl(), GAME_LINK);
    EXPECT_TRUE(PanelShown());
    EXPECT_FLOAT_EQ(NewsTop(), LiveGameLayout::TOP_WITH_GAME);
    EXPECT_EQ(RequestsOf(BASE + "images/logo/LAG.png"), 1);
    EXPECT_EQ(RequestsOf(BASE + "images/logo/ZAM.png"), 1);
    EXPECT_NE(Find(PANEL + "/PbpHomeTeamLogoFrame/PbpHomeTeamLogo")->GetComponent<Image>()->GetSprite()->texture, nullptr);

    Http().Script(LIVE_URL, {.body = NO_GAME});
    Run(59);
    EXPECT_EQ(RequestsOf(LIVE_URL), 1);
    Run(1.5);
    EXPECT_EQ(RequestsOf(LIVE_URL), 2);
    EXPECT_FALSE(_live->IsThereAGame());
    EXPECT_FALSE(PanelShown());
    EXPECT_FLOAT_EQ(NewsTop(), 1.0f);
    EXPECT_EQ(_live->PlayByPlayGameUrl(), GAME_LINK) << "the last game's link is kept";
    EXPECT_TRUE(Toasts().History().empty()) << "nobody asked";
}

// The second answer keeps the home logo and changes the away logo to BAT, whose download fails.
// Repeating that answer must ask for BAT again, while LAG stays at the one request made at start.
TEST_F(LiveGameOnAtStartTest, LogosAreFetchedAgainOnlyWhenTheirAddressChangesOrTheirDownloadFailed) {
    const std::string other = R"({"Play_by_Play": [{"link": ")" + GAME_LINK + R"(",
        "homeLogo": "http://backend.test/images/logo/LAG.png", "awayLogo": "http://backend.test/images/logo/BAT.png"}]})";
    Http().Script(BASE + "images/logo/BAT.png", {.error = "Could not connect"});
    Answer(LiveGame());
    Run(0.2);
    EXPECT_EQ(RequestsOf(BASE + "images/logo/LAG.png"), 1) << "the same game again";
    EXPECT_EQ(RequestsOf(BASE + "images/logo/ZAM.png"), 1);
    Answer(other);
    Run(0.2);
    EXPECT_EQ(RequestsOf(BASE + "images/logo/BAT.png"), 1);
    Answer(other);
    Run(0.2);
    EXPECT_EQ(RequestsOf(BASE + "images/logo/BAT.png"), 2) << "a failed logo is asked for again";
    EXPECT_EQ(RequestsOf(BASE + "images/logo/LAG.png"), 1);
}

// An ERROR text counts as no game only when it is the answer itself; the same letters inside a
// valid link don't matter. A link that is no web address is treated like a missing one.
TEST_F(LiveGameCheckTest, AnswersDecideWhetherThereIsAGame) {
    const struct {
        const char* what;
        std::string text;
        bool game;
    } cases[] = {
        {"a game", LiveGame(), true},
        {"no game", NO_GAME, false},
        {"no list", "{}", false},
        {"a list that is an object", R"({"Play_by_Play": {"link": "http://backend.test/x.html"}})", false},
        {"our failure text", "ERROR: Could not connect to server", false},
        {"upper-case ERROR inside a valid answer", LiveGame(BASE + "pages/ERRORS_AND_TERROR.html"), true},
        {"a script address", LiveGame("javascript:alert(1)"), false},
        {"a local file", LiveGame("file:///etc/passwd"), false},
        {"no link", R"({"Play_by_Play": [{"homeLogo": "x"}]})", false},
    };
    for (const auto& c : cases) {
        // Without this step a case could pass merely because the state was already the expected
        // one and the answer was ignored.
        Answer(c.game ? NO_GAME : LiveGame());  // start from the other state
        Answer(c.text);
        EXPECT_EQ(_live->IsThereAGame(), c.game) << c.what;
        EXPECT_EQ(PanelShown(), c.game) << c.what;
        EXPECT_FLOAT_EQ(NewsTop(), c.game ? LiveGameLayout::TOP_WITH_GAME : 1.0f) << c.what;
    }
}

// Text that can't be parsed, whether an HTML page or JSON cut off in the middle, says nothing
// about the game, so the known state stays. This differs from a valid document without a list,
// which ends the game.
TEST_F(LiveGameCheckTest, AnAnswerThatIsNoDocumentChangesNothingAndOnlyTheFirstGameCounts) {
    Answer(R"({"Play_by_Play": [{"link": "http://backend.test/first.html"}, {"link": "http://backend.test/second.html"}]})");
    EXPECT_EQ(_live->PlayByPlayGameUrl(), BASE + "first.html");
    Answer("<html><body>502 Bad Gateway</body></html>");
    EXPECT_TRUE(_live->IsThereAGame());
    EXPECT_TRUE(PanelShown());
    Answer(R"({"Play_by_Play": [{"link": "http://backend.test/cut)");
    EXPECT_TRUE(_live->IsThereAGame());
}

// The test relies on a request keeping the answer scripted when it was sent. The first check's "no
// game" arrives after 3 s, the second check's game at once; at 3.5 s both are in and the
// later-sent one must still stand.
TEST_F(LiveGameCheckTest, AnOlderAnswerThatArrivesLateIsDropped) {
    // A scheduled check is slow to answer "no game"; a tap-started one answers "game" first.
    Http().Script(LIVE_URL, {.body = NO_GAME, .delaySeconds = 3});
    _live->CheckIfTheresAGame();
    Http().Script(LIVE_URL, {.body = LiveGame()});
    _live->CheckIfTheresAGame();
    Run(0.5);
    ASSERT_TRUE(_live->IsThereAGame());
    Run(3);
    EXPECT_TRUE(_live->IsThereAGame()) << "the older answer must not overwrite the newer one";
    EXPECT_TRUE(PanelShown());
}

// With no game known, GoToPlayByPlay opens the prompt. The prompt is shown and hidden by its
// scale, 1 or 0, so the test reads LocalScale and not the active flag.
TEST_F(LiveGameCheckTest, CheckAgainWithoutAGameEndsItsLoadingScreenAndSaysSoOnce) {
    _live->GoToPlayByPlay();
    Run(0.5);
    EXPECT_EQ(Prompt()->Transform().LocalScale(), Vector3(1, 1, 1));
    Tap(Find("Canvas/LiveGame/PbpPrompt/Card/CheckAgainButton"));
    Run(0.1);
    AppSceneManager* scenes = AppSceneManager::Instance();
    EXPECT_TRUE(scenes->IsLoadingScreenActive());
    Run(3);
    EXPECT_FALSE(scenes->IsLoadingScreenActive()) << "the loading screen must go once the check was sent";
    EXPECT_EQ(scenes->LoadingScreen(), nullptr);
    EXPECT_EQ(Prompt()->Transform().LocalScale(), Vector3(0, 0, 0));
    ASSERT_EQ(Toasts().History().size(), 1u);
    EXPECT_EQ(Toasts().Last(), LiveGameManager::NO_GAME_TOAST);
    EXPECT_EQ(Toasts().History()[0].duration, ToastDuration::Long);
    EXPECT_FALSE(_live->IsRefreshPending());
    // Long enough for a scheduled check to run; with no request pending it must add no second
    // toast.
    Run(61);
    EXPECT_EQ(Toasts().History().size(), 1u) << "a scheduled check reports nothing";
}

// RefreshToCheck is called directly, without the prompt, and a found game takes the place of the
// toast.
TEST_F(LiveGameCheckTest, CheckAgainWithAGameOpensItsPlayByPlayPage) {
    Http().Script(LIVE_URL, {.body = LiveGame()});
    _live->RefreshToCheck();
    Run(3);
    EXPECT_EQ(CurrentPageName(), "Play By Play");
    ASSERT_NE(Views().Last(), nullptr);
    EXPECT_EQ(Views().Last()->Loads().back(), GAME_LINK);
    EXPECT_TRUE(Toasts().History().empty());
    EXPECT_FALSE(AppSceneManager::Instance()->IsLoadingScreenActive());
}

// A failed check doesn't use up the user's request. It stays pending after the loading screen is
// gone, and the scheduled check within the next 61 s fulfils it and clears it.
TEST_F(LiveGameCheckTest, CheckAgainOfflineIsAnsweredByTheNextCheckThatGetsThrough) {
    Http().Script(LIVE_URL, {.error = "Could not resolve host"});
    _live->RefreshToCheck();
    Run(3);
    EXPECT_TRUE(Toasts().History().empty()) << "a failed check says nothing";
    EXPECT_TRUE(_live->IsRefreshPending());
    EXPECT_FALSE(AppSceneManager::Instance()->IsLoadingScreenActive());
    EXPECT_EQ(CurrentPageName(), "Latest News");
    Http().Script(LIVE_URL, {.body = LiveGame()});
    Run(61);
    EXPECT_EQ(CurrentPageName(), "Play By Play") << "the pending request opens the game when one is found";
    EXPECT_FALSE(_live->IsRefreshPending());
}

TEST_F(LiveGameOnAtStartTest, TheButtonOpensTheKnownGameEvenWhenItsOwnCheckFindsNone) {
    Http().Script(LIVE_URL, {.body = NO_GAME});
    Tap(Find(PANEL + "/PlayByPlayButton"));
    // Read before any frame runs: the page opens from the link already known and doesn't wait for
    // the check that the tap sends.
    EXPECT_EQ(CurrentPageName(), "Play By Play");
    Run(0.5);
    ASSERT_NE(Views().Last(), nullptr);
    EXPECT_EQ(Views().Last()->Loads().back(), GAME_LINK);
    EXPECT_EQ(RequestsOf(LIVE_URL), 2) << "the tap asks again";
    EXPECT_FALSE(_live->IsThereAGame());
    // ActiveSelf and not PanelShown(), which would be false on this page whatever the panel's own
    // state is.
    EXPECT_FALSE(Find(PANEL)->ActiveSelf());
    EXPECT_EQ(Find("Canvas/LiveGame/PbpPrompt")->Transform().LocalScale(), Vector3(0, 0, 0));
}

TEST_F(LiveGameOnAtStartTest, TheButtonBlinksOnTheHomePageOnly) {
    Image* picture = Find(PANEL + "/PlayByPlayButton")->GetComponent<Image>();
    std::set<const Sprite*> seen;
    // Thirty single frames make half a second. Collecting the sprite pointers in a set counts the
    // different pictures, however often they alternate.
    for (int i = 0; i < 30; ++i) {
        Run(1.0 / 60);
        seen.insert(picture->GetSprite().get());
    }
    EXPECT_EQ(seen.size(), 2u) << "two pictures in half a second";

    // Away from the home page both picture and timer must stand still, even when a new answer with
    // a game comes in. The picture alone proves little, since it could have blinked back to the
    // same sprite after a second.
    _pages->GoToPage(PageManager::STANDINGS_PAGE);
    const Sprite* kept = picture->GetSprite().get();
    const float timer = Find(PANEL + "/PlayByPlayButton")->GetComponent<PlayByPlayButton>()->Timer();
    _live->OnTextDownloaded(5000, LiveGame());
    Run(1);
    EXPECT_EQ(picture->GetSprite().get(), kept);
    EXPECT_FLOAT_EQ(Find(PANEL + "/PlayByPlayButton")->GetComponent<PlayByPlayButton>()->Timer(), timer);
}

}  // namespace
}  // namespace velto::testing

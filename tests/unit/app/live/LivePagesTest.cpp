// The two web pages of the live games in the shipped scene: the live stream with the video site's home page
// as fallback, and the play-by-play page; the menu removing and restoring their web views; Back; the screen's
// sleep and rotation; refresh; addresses as documents give them.

#include "LiveSceneFixture.h"
#include "app/live/PlayByPlay.h"
#include "app/live/VeltoLive.h"

namespace velto::testing {
namespace {

const std::string STREAM_LINK = BASE + "pages/live/stream.html";

// Helpers for the two web pages. Live() and Pbp() look the page component up anew on each call,
// and the menu helpers run frames after the tap so the pages can react before a test looks.
class LivePagesTest : public LiveSceneFixture {
protected:
    int LivePage() const { return PageIndex("Velto Live"); }
    VeltoLive* Live() const { return PageAt<VeltoLive>(LivePage()); }
    PlayByPlay* Pbp() const { return PageAt<PlayByPlay>(PageManager::PLAY_BY_PLAY_PAGE); }
    Node* Notice() const { return Find("Canvas/Pages/Velto Live/NoLiveGameObj"); }
    std::string Caption() const { return Find("Canvas/Pages/Velto Live/Title")->GetComponent<Text>()->GetText(); }

    // The answer is scripted before the page is shown, because showing it is what sends the
    // request. Half a second is enough for an answer without delay.
    void OpenLive(const ScriptedHttp::Answer& stream) {
        Http().Script(STREAM_URL, stream);
        _pages->GoToPage(LivePage());
        Run(0.5);
    }
    void OpenMenu() {
        Tap(Find("Canvas/TopBar/MenuButton"));
        Run(0.3);
    }
    void CloseMenu() {  // a tap on the cover beside it
        Tap(Find("Canvas/OverlayCover"));
        Run(0.3);
    }
    // Every address loaded by any web view, in order.
    std::vector<std::string> AllLoads() const {
        std::vector<std::string> loads;
        // Destroyed views stay in Views(), so addresses loaded by a view that has since been
        // removed are still counted.
        for (const auto& view : Views().Views()) loads.insert(loads.end(), view->Loads().begin(), view->Loads().end());
        return loads;
    }
};

// The video site opens first, so there is something to see while the stream's document is fetched.
// The document's first entry then gives the address and the caption; the second entry must leave
// no trace.
TEST_F(LivePagesTest, TheLivePageOpensTheVideoSiteThenTheStreamItsDocumentNames) {
    OpenLive({.body = R"({"Live Stream": [{"title": "LIVE: Finals game 5", "link": ")" + STREAM_LINK + R"("},
                                        {"title": "second", "link": "http://backend.test/other.html"}]})"});
    EXPECT_EQ(AllLoads(), (std::vector<std::string>{VIDEO_HOME, STREAM_LINK}));
    EXPECT_TRUE(Views().Views()[0]->Destroyed()) << "the home page's view makes way for the stream's";
    TestWebView* view = Views().Last();
    EXPECT_TRUE(view->Shown());
    EXPECT_FALSE(view->BackNavigation());
    EXPECT_TRUE(view->Toolbar().shown);
    EXPECT_TRUE(view->ZoomEnabled());
    EXPECT_EQ(view->SpinnerText(), "Loading...");
    EXPECT_GE(view->CacheCleans(), 1);
    EXPECT_EQ(Caption(), "LIVE: Finals game 5");
    EXPECT_FALSE(Notice()->ActiveSelf());
    EXPECT_TRUE(Live()->IsWebViewOpen());
    EXPECT_EQ(_device->Orientation(), ScreenOrientation::AutoRotation);
}

// Three answers merely mean that nothing is on, and the video site stays without a notice; HTML in
// place of a document is one of them. A failed request and an unusable address do show the notice,
// with the video site still open behind it.
TEST_F(LivePagesTest, WithoutAStreamTheVideoSiteStaysAndFailuresSaySoWithoutABlankView) {
    // The last case uses the delimiter J because its text contains a closing parenthesis followed
    // by a quote, which would end a plain raw string too early.
    const struct {
        const char* what;
        ScriptedHttp::Answer answer;
        bool notice;
    } cases[] = {
        {"an empty list", {.body = R"({"Live Stream": []})"}, false},
        {"no list", {.body = "{}"}, false},
        {"not a document", {.body = "<html>oops</html>"}, false},
        {"a failed request", {.status = 503}, true},
        {"a script address", {.body = R"J({"Live Stream": [{"title": "x", "link": "javascript:alert(1)"}]})J"}, true},
    };
    for (const auto& c : cases) {
        OpenLive(c.answer);
        ASSERT_NE(Views().Last(), nullptr) << c.what;
        // Compares the whole list, not just its last entry: the view must have loaded the video
        // site once and nothing else.
        EXPECT_EQ(Views().Last()->Loads(), std::vector<std::string>{VIDEO_HOME}) << c.what;
        EXPECT_FALSE(Views().Last()->Destroyed()) << c.what;
        EXPECT_EQ(Notice()->ActiveSelf(), c.notice) << c.what;
        if (c.notice) {
            EXPECT_EQ(Caption(), VeltoLive::NO_LIVE_GAME_TEXT) << c.what;
        }
        // Leaving the page makes the next case a new showing with a request of its own.
        _pages->GoToPage(PageManager::HOME_PAGE);
        Run(0.1);
    }
}

// Opening the menu destroys the view, and closing it makes a new one from the address the page has
// kept. That is why CurrentWebView is null in between while CurrentUrlOpen still gives the game
// afterwards.
TEST_F(LivePagesTest, TheMenuRemovesEachPagesWebViewAndClosingItBringsTheSameAddressBack) {
    OpenLive({.body = R"({"Live Stream": [{"title": "t", "link": ")" + STREAM_LINK + R"("}]})"});
    OpenMenu();
    EXPECT_TRUE(Views().Last()->Destroyed());
    EXPECT_FALSE(Live()->IsWebViewOpen());
    CloseMenu();
    EXPECT_EQ(Views().Last()->Loads().back(), STREAM_LINK);
    EXPECT_FALSE(Views().Last()->Destroyed());

    _pages->GoToPage(PageManager::PLAY_BY_PLAY_PAGE);
    Pbp()->ShowWebView(GAME_LINK);
    Run(0.2);
    OpenMenu();
    EXPECT_TRUE(Views().Last()->Destroyed());
    EXPECT_EQ(Pbp()->CurrentWebView(), nullptr);
    CloseMenu();
    EXPECT_EQ(Views().Last()->Loads().back(), GAME_LINK);
    EXPECT_EQ(Pbp()->CurrentUrlOpen(), GAME_LINK);
}

// With no stream address to restore, the page has to fall back to the video site, or closing the
// menu would leave it empty.
TEST_F(LivePagesTest, WithoutAStreamClosingTheMenuBringsTheVideoSiteBack) {
    OpenLive({.body = R"({"Live Stream": []})"});
    OpenMenu();
    EXPECT_TRUE(Views().Last()->Destroyed());
    CloseMenu();
    EXPECT_FALSE(Views().Last()->Destroyed());
    EXPECT_EQ(Views().Last()->Loads(), std::vector<std::string>{VIDEO_HOME});
    EXPECT_TRUE(Live()->IsWebViewOpen());
}

// The menu opens about 0.1 s after the page, the answer is held back for one second, and the check
// comes at about 1.9 s, with the menu still open.
TEST_F(LivePagesTest, AStreamThatArrivesWhileTheMenuIsOpenWaitsUntilTheMenuCloses) {
    // The web view draws above the menu: the answer may name the stream, not put a view over the menu.
    Http().Script(STREAM_URL, {.body = R"({"Live Stream": [{"title": "t", "link": ")" + STREAM_LINK + R"("}]})",
                               .delaySeconds = 1});
    _pages->GoToPage(LivePage());
    Run(0.1);
    OpenMenu();
    Run(1.5);
    // Shows that the answer was really handled. Without it the checks below would also pass if
    // nothing had arrived yet.
    ASSERT_EQ(Live()->CurrentUrlOpen(), STREAM_LINK) << "the answer has come";
    for (const auto& view : Views().Views()) EXPECT_TRUE(view->Destroyed()) << view->Loads().back();
    EXPECT_FALSE(Live()->IsWebViewOpen());
    CloseMenu();
    EXPECT_EQ(Views().Last()->Loads().back(), STREAM_LINK);
    EXPECT_FALSE(Views().Last()->Destroyed());
}

// Goes through a visit with a stream, one without, a failed one and again one without. After each
// change the caption and notice must come from the latest visit alone.
TEST_F(LivePagesTest, EachShowingOfTheLivePageStartsOver) {
    // The game ended between two visits: neither its caption nor its stream may come back.
    OpenLive({.body = R"({"Live Stream": [{"title": "LIVE: Finals game 5", "link": ")" + STREAM_LINK + R"("}]})"});
    _pages->GoToPage(PageManager::HOME_PAGE);
    Run(0.1);
    OpenLive({.body = R"({"Live Stream": []})"});
    EXPECT_EQ(Caption(), "VELTO LIVE");
    EXPECT_FALSE(Notice()->ActiveSelf());
    // Closing the menu restores the address the page remembers, so this would bring up the first
    // visit's stream if it had been kept.
    OpenMenu();
    CloseMenu();
    EXPECT_EQ(Views().Last()->Loads(), std::vector<std::string>{VIDEO_HOME});

    // A failed visit's notice does not outlast it either.
    _pages->GoToPage(PageManager::HOME_PAGE);
    OpenLive({.status = 503});
    ASSERT_TRUE(Notice()->ActiveSelf());
    _pages->GoToPage(PageManager::HOME_PAGE);
    OpenLive({.body = R"({"Live Stream": []})"});
    EXPECT_FALSE(Notice()->ActiveSelf());
    EXPECT_EQ(Caption(), "VELTO LIVE");
}

// Back returns from the live page to play by play, where the page must reopen its last game by
// itself, with no caller passing an address.
TEST_F(LivePagesTest, ThePlayByPlayPageShownAgainShowsTheGameItLastOpened) {
    _pages->GoToPage(PageManager::PLAY_BY_PLAY_PAGE);
    Pbp()->ShowWebView(GAME_LINK);
    Run(0.2);
    OpenLive({.body = R"({"Live Stream": []})"});
    _pages->Back();
    Run(0.2);
    ASSERT_EQ(CurrentPageName(), "Play By Play");
    ASSERT_NE(Pbp()->CurrentWebView(), nullptr) << "Back must not land on an empty page";
    EXPECT_EQ(Views().Last()->Loads().back(), GAME_LINK);
    EXPECT_FALSE(Views().Last()->Destroyed());

    // A caller that switches to the page and opens another game right away makes one web view, not two.
    _pages->GoToPage(PageManager::HOME_PAGE);
    Run(0.1);
    // Counted over all views ever made, destroyed ones included, so a view that was made and
    // dropped at once would also raise the number.
    const size_t before = Views().Views().size();
    const std::string other = BASE + "pages/play_by_play/78.html";
    _pages->GoToPage(PageManager::PLAY_BY_PLAY_PAGE);
    // Called in the same frame as the page switch. The page still remembers GAME_LINK from before,
    // and that address must not get a view of its own.
    Pbp()->ShowWebView(other);
    Run(0.2);
    EXPECT_EQ(Views().Views().size(), before + 1);
    EXPECT_EQ(Views().Last()->Loads(), std::vector<std::string>{other});
}

// On the turned 960 x 540 screen the frame takes the full width but not the full height, so room
// stays above it. Since y + height comes to 540, the lower edge of the screen, y counts from the
// top.
TEST_F(LivePagesTest, ThePlayByPlayWebViewKeepsToItsFrameWhenTheScreenTurnsAndBack) {
    _pages->GoToPage(PageManager::PLAY_BY_PLAY_PAGE);
    Pbp()->ShowWebView(GAME_LINK);
    Run(0.2);
    TestWebView* view = Views().Last();
    const WebViewFrame upright = view->Frame();
    ASSERT_EQ(upright.width, 540);
    _ui->SetScreenSize(960, 540);
    Run(0.1);
    const WebViewFrame sideways = view->Frame();
    EXPECT_EQ(sideways.width, 960);
    EXPECT_GT(sideways.height, 0);
    EXPECT_LT(sideways.height, 540);
    EXPECT_EQ(sideways.y + sideways.height, 540) << "the frame keeps to the bottom of the page";
    EXPECT_EQ(Views().Last(), view) << "turning needs no new web view";
    _ui->SetScreenSize(540, 960);
    Run(0.1);
    EXPECT_EQ(view->Frame(), upright);
}

// Leaving through Back must undo what the showing set up: the view is destroyed and the rotation
// that the live page allows is taken back to portrait.
TEST_F(LivePagesTest, BackOnTheLivePageRemovesItsWebViewAndTurnsTheScreenUpright) {
    OpenLive({.body = R"({"Live Stream": []})"});
    ASSERT_TRUE(Live()->IsWebViewOpen());
    _pages->Back();
    Run(0.1);
    EXPECT_EQ(CurrentPageName(), "Latest News");
    EXPECT_TRUE(Views().Last()->Destroyed());
    EXPECT_FALSE(Live()->IsWebViewOpen());
    EXPECT_EQ(_device->Orientation(), ScreenOrientation::Portrait);
}

TEST_F(LivePagesTest, ThePlayByPlayPageKeepsTheScreenOnMayRotateAndGivesTheSleepTimeBack) {
    // Set before the page is shown, so that the page finds 30 as the value to keep and give back.
    // Any other value afterwards would mean it was lost.
    _device->SetSleepTimeout(30);
    _pages->GoToPage(PageManager::PLAY_BY_PLAY_PAGE);
    Pbp()->ShowWebView(GAME_LINK);
    Run(0.2);
    EXPECT_EQ(_device->SleepTimeout(), Device::NEVER_SLEEP);
    EXPECT_EQ(_device->Orientation(), ScreenOrientation::AutoRotation);
    _pages->GoToPage(PageManager::HOME_PAGE);
    Run(0.1);
    EXPECT_EQ(_device->SleepTimeout(), 30);
    EXPECT_EQ(_device->Orientation(), ScreenOrientation::Portrait);
    EXPECT_TRUE(Views().Last()->Destroyed());
    EXPECT_EQ(Pbp()->CurrentUrlOpen(), GAME_LINK) << "kept for the next opening";
}

// Closing the menu normally restores a page's view. Here there is no address to restore, and since
// destroyed views stay in the list, an empty list proves that none was made at any time.
TEST_F(LivePagesTest, ThePlayByPlayPageWithoutAGameOpensNoWebView) {
    _pages->GoToPage(PageManager::PLAY_BY_PLAY_PAGE);
    Tap(Find("Canvas/TopBar/MenuButton"));
    Run(0.3);
    Tap(Find("Canvas/OverlayCover"));
    Run(0.3);
    EXPECT_TRUE(Views().Views().empty());
    EXPECT_TRUE(Find("Canvas/Pages/Play By Play/Placeholder")->ActiveInHierarchy());
}

TEST_F(LivePagesTest, RefreshReopensThePageTheUserNavigatedTo) {
    _pages->GoToPage(PageManager::PLAY_BY_PLAY_PAGE);
    Pbp()->ShowWebView(GAME_LINK);
    Run(0.2);
    const std::string inner = BASE + "pages/play_by_play/77.html?quarter=4";
    // Stands for the user following a link inside the view. Refresh must take the address the view
    // is at now, not GAME_LINK, with which it was opened.
    Views().Last()->FollowLink(inner);
    Tap(Find("Canvas/Pages/Play By Play/RefreshButton"));
    Run(0.2);
    EXPECT_EQ(Views().Last()->Loads().back(), inner);
    EXPECT_EQ(Pbp()->CurrentUrlOpen(), inner);
    for (const std::string& line : _log) EXPECT_EQ(line.find("quarter=4"), std::string::npos) << "no query in the log";
}

// The blank in "b c" becomes %20, while %2F and %C3%A3 stay as they are. Decoding first would turn
// %2F into a path separator, and encoding the whole address again would turn it into %252F.
TEST_F(LivePagesTest, DocumentAddressesAreLoadedAsWrittenButForBlanks) {
    _pages->GoToPage(PageManager::PLAY_BY_PLAY_PAGE);
    Pbp()->ShowWebView(BASE + "pages/a%2Fb c.html?team=S%C3%A3o%20Paulo");
    Run(0.2);
    EXPECT_EQ(Views().Last()->Loads().back(), BASE + "pages/a%2Fb%20c.html?team=S%C3%A3o%20Paulo");
}

}  // namespace
}  // namespace velto::testing

/*
 * Drives a WebView component whose pages are drawn as nodes inside the app, from the load through
 * the scripted HTTP client to the texts a reader sees. The fixture installs the platform, then the
 * panel views, then the screen and the component, and collects log lines from that point on. Tests
 * script an answer for an address first, open it, and step the engine by a known number of frames.
 * Results are read from the load state, the panel's nodes, the log and the list of requests.
 * Answers can be held back, so late and overtaken ones are tested without real waiting.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Platform.h"
#include "engine/platform/desktop/PanelWebViews.h"
#include "engine/platform/desktop/WebPagePanel.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTransform.h"
#include "engine/ui/WebView.h"

namespace velto::test {
namespace {

constexpr const char* kBase = "http://league.test/pages/";

// Title and body go in unescaped, so a test can pass markup in either.
std::string Page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html><html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

// The in-app web view in a page container 500 x 600 whose upper-left corner is 20 px from the left and 100 px
// from the top of a 540 x 960 screen, answered by the scripted HTTP client.
class WebPagePanelTest : public ::testing::Test {
protected:
    WebPagePanelTest() {
        LayoutRebuilder::Clear();
        _folder = std::filesystem::temp_directory_path() / ("velto-webpage-" + std::to_string(::getpid()));
        platform.emplace(TestPlatform::Install(engine, _folder.string()));
        // Provided after the platform is installed and before the WebView component is added
        // below.
        Platform::Provide<WebViews>(std::make_unique<PanelWebViews>(5.0));
        UiSystem::Install(engine).SetScreenSize(540, 960);
        events = &EventSystem::Install(engine);
        Node* canvas = engine.ActiveScene().CreateRoot("Canvas");
        canvas->AddComponent<Canvas>()->FitScreen(540, 960);
        parent = canvas->CreateChild("Parent");
        RectTransform& p = parent->Transform();
        // Anchor and pivot are both the upper-left corner and y counts up. On the 540 x 960 screen
        // the container therefore spans x from 20 to 520 and y from 260 to 860.
        p.SetAnchorMin({0, 1});
        p.SetAnchorMax({0, 1});
        p.SetPivot({0, 1});
        p.SetAnchoredPosition({20, -100});
        p.SetSizeDelta({500, 600});
        Node* node = parent->CreateChild("WebView");
        node->Transform().SetSizeDelta({10, 10});  // its own rectangle is not the frame: the container's is
        web = node->AddComponent<WebView>();
        web->SetReferenceRect(parent);
        // Set last, so lines written during the setup are not counted by the tests.
        _previous = Log::SetSink([this](LogLevel, std::string_view line) { log.emplace_back(line); });
    }
    // The sink goes first because it writes to a member of this fixture. The platform is reset by
    // hand, since its own destruction as a member would come only after its folder had been
    // deleted.
    ~WebPagePanelTest() override {
        Log::SetSink(_previous);
        platform.reset();
        LayoutRebuilder::Clear();
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }

    ScriptedHttp& Http() { return TestPlatform::Http(); }
    // Sixty frames are one second on the engine's clock.
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Step(1 / 60.0);
    }
    void Open(const std::string& url) {
        web->Load(url);
        web->Show();
    }
    // Looked up anew on each call, so it gives null while there is no panel. It goes through the
    // view's node and must not be called once that node is destroyed.
    Node* Panel() const { return web->GetNode()->Find(WebPagePanel::NODE_NAME); }
    Node* Part(const std::string& path) const { return Panel() ? Panel()->Find(path) : nullptr; }
    // Being in the tree is not enough: a part that exists but is switched off, itself or through a
    // parent, does not count as shown.
    bool Shows(const std::string& path) const {
        Node* node = Part(path);
        return node && node->ActiveInHierarchy();
    }
    // The texts a reader sees in the panel, in order.
    std::vector<std::string> Texts() const {
        // Inactive and empty texts are skipped, and PlainText leaves the markup out, so tests
        // compare with the words alone.
        std::vector<std::string> texts;
        if (Panel())
            for (Text* text : Panel()->GetComponentsInChildren<Text>())
                if (text->GetNode()->ActiveInHierarchy() && !text->GetText().empty()) texts.push_back(text->PlainText());
        return texts;
    }
    bool ShowsText(const std::string& wanted) const {
        for (const auto& text : Texts())
            if (text.find(wanted) != std::string::npos) return true;
        return false;
    }

    // Declared first and so destroyed last, after the platform scope and the log.
    Engine engine;
    // Optional, so that it can be installed in the constructor's body, once the folder name is
    // known, and dropped before the fixture ends.
    std::optional<PlatformScope> platform;
    EventSystem* events = nullptr;
    Node* parent = nullptr;
    WebView* web = nullptr;
    std::vector<std::string> log;

private:
    std::filesystem::path _folder;
    Log::Sink _previous;
};

TEST_F(WebPagePanelTest, TheSpinnerShowsWhileThePageLoadsThenItsTitleAndTextAtTheViewsFrame) {
    const std::string url = std::string(kBase) + "live/stream.html";
    Http().Script(url, {.body = Page("Velto Live", "<h1>Lions vs Tigers</h1><p>In progress, Q3 54 - 51</p>"),
                        .delaySeconds = 0.5});
    Open(url);
    // Two frames are about 0.03 s of the 0.5 s delay; with the 40 below it makes 0.7 s, past the
    // answer.
    Frames(2);
    EXPECT_EQ(web->LoadState(), WebViewLoadState::Loading);
    EXPECT_TRUE(Shows("Spinner"));
    EXPECT_EQ(Texts(), std::vector<std::string>{"Loading..."});

    Frames(40);
    EXPECT_EQ(web->LoadState(), WebViewLoadState::Loaded);
    EXPECT_FALSE(Shows("Spinner"));
    // The page's title comes first, then one text for each block of the body.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Velto Live", "Lions vs Tigers", "In progress, Q3 54 - 51"}));
    EXPECT_EQ(web->CurrentUrl(), url);
    EXPECT_TRUE(log.empty());
    // Where a native view would be: the container's rectangle, whatever the web view's own.
    const Rect panel = UiTransform::ScreenBounds(*Panel()), container = UiTransform::ScreenBounds(*parent);
    EXPECT_EQ(panel, container);
    // The texts sit inside the frame and are clipped to it.
    const Rect title = UiTransform::ScreenBounds(*Part("Content/Block1"));
    EXPECT_GE(title.x, container.x);
    EXPECT_LE(title.YMax(), container.YMax());
}

TEST_F(WebPagePanelTest, PagesThatDoNotLoadShowTheFailureStateAndOneLineWithoutTheQuery) {
    // A page can fail by its status, by the connection or by its content. The last two answers
    // arrive without an error and are refused for not being markup. The picture's length is given
    // because its bytes contain NULs, at which a plain literal would end.
    const struct {
        const char* name;
        ScriptedHttp::Answer answer;
        const char* detail;
    } cases[] = {
        {"missing", {.status = 404}, "HTTP/1.1 404 Not Found"},
        {"broken", {.error = "Couldn't connect to server"}, "Couldn't connect to server"},
        {"document", {.body = R"({"Live Stream":[]})"}, "The answer is not a web page."},
        {"picture", {.body = std::string("\x89PNG\r\n\x1A\n\0\0", 10)}, "The answer is not a web page."},
    };
    for (const auto& c : cases) {
        // The query carries a made-up secret, so the log check below can tell that the address is
        // logged without it.
        const std::string url = std::string(kBase) + c.name + ".html?token=secret123";
        Http().Script(url, c.answer);
        // The same view and log serve all the cases, so the log is emptied for the count of one
        // line to hold for each.
        log.clear();
        Open(url);
        Frames(3);
        EXPECT_EQ(web->LoadState(), WebViewLoadState::Failed) << c.name;
        EXPECT_TRUE(Shows("Failure")) << c.name;
        EXPECT_FALSE(Shows("Spinner")) << c.name;
        EXPECT_TRUE(ShowsText(WebViewPage::FAILURE_TEXT)) << c.name;
        EXPECT_TRUE(ShowsText(c.detail)) << c.name;
        ASSERT_EQ(log.size(), 1u) << c.name;
        EXPECT_NE(log[0].find(std::string("league.test/pages/") + c.name + ".html"), std::string::npos) << log[0];
        EXPECT_EQ(log[0].find("secret123"), std::string::npos) << log[0];
    }
}

TEST_F(WebPagePanelTest, AnAddressOffTheWebIsRefusedWithoutARequest) {
    for (const char* url : {"javascript:alert(document.cookie)", "file:///etc/passwd"}) {
        log.clear();
        Open(url);
        Frames(2);
        EXPECT_EQ(web->LoadState(), WebViewLoadState::Failed) << url;
        EXPECT_TRUE(ShowsText(WebViewPage::FAILURE_TEXT)) << url;
        EXPECT_EQ(log.size(), 1u) << url;
    }
    // The client saw no request at all, so the refusal comes before the network and not from a
    // failed answer.
    EXPECT_TRUE(Http().Requests().empty());
}

TEST_F(WebPagePanelTest, ShowSlidesInFromTheRightWhileFadingAndHideWaitsItsTimeOnTheEnginesClock) {
    const std::string url = std::string(kBase) + "a.html";
    Http().Script(url, {.body = Page("A", "<p>a</p>")});
    Open(url);
    const Rect container = UiTransform::ScreenBounds(*parent);
    // Both are read afresh from the panel at each call, as they change with every frame of the
    // transition.
    auto alpha = [this] { return Panel()->GetComponent<CanvasGroup>()->Alpha(); };
    auto left = [this] { return UiTransform::ScreenBounds(*Panel()).x; };

    Frames(1);
    const float earlyAlpha = alpha(), earlyLeft = left();
    EXPECT_LT(earlyAlpha, 0.5f);
    // The container starts at x = 20 and is 500 wide, so after one frame the panel's left edge is
    // still right of 270.
    EXPECT_GT(earlyLeft, container.x + container.width * 0.5f);
    // Fifteen frames in all are 0.25 s, the middle of the transition: both values must have moved
    // and neither may have arrived.
    Frames(14);  // a quarter second
    EXPECT_GT(alpha(), earlyAlpha);
    EXPECT_LT(alpha(), 1.f);
    EXPECT_LT(left(), earlyLeft);
    EXPECT_GT(left(), container.x);
    // Now 31 frames, about 0.52 s, so the end values are reached and held.
    Frames(16);  // past half a second
    EXPECT_FLOAT_EQ(alpha(), 1.f);
    EXPECT_FLOAT_EQ(left(), container.x);
    EXPECT_FALSE(Panel()->GetComponent<WebPagePanel>()->Animating());

    web->Hide();  // no fade, no edge, 0.4 s
    // Twenty frames are 0.33 s, within the 0.4 s, and the panel stays whole and in place. The six
    // below make 0.43 s, after which it is switched off.
    Frames(20);
    EXPECT_TRUE(Panel()->ActiveSelf());
    EXPECT_FLOAT_EQ(alpha(), 1.f);
    EXPECT_FLOAT_EQ(left(), container.x);
    Frames(6);
    EXPECT_FALSE(Panel()->ActiveSelf());
    EXPECT_TRUE(Texts().empty());
}

TEST_F(WebPagePanelTest, TappingALinkFollowsItAndTheCurrentAddressMoves) {
    const std::string first = std::string(kBase) + "play_by_play/12.html";
    // What "12/q2.html" means on the first page: the link replaces the last part of the address,
    // "12.html", and keeps the folder.
    const std::string second = std::string(kBase) + "play_by_play/12/q2.html";
    Http().Script(first, {.body = Page("Game 12", "<p><a href=\"12/q2.html\">Second quarter</a></p>"
                                                  "<p><a href=\"javascript:steal()\">Prize</a></p>")});
    Http().Script(second, {.body = Page("Game 12, Q2", "<p>Q2 plays</p>")});
    Open(first);
    // About 0.67 s, longer than the half second of the slide, so the blocks are at rest when their
    // places are read for the taps.
    Frames(40);
    ASSERT_TRUE(ShowsText("Second quarter"));

    // Taps near the left end of the block, where its text begins; a block can be wider than its
    // words, so its centre might miss the link.
    auto tapStartOf = [this](const std::string& block) {
        const Rect r = UiTransform::ScreenBounds(*Part("Content/" + block));
        events->Tap({r.x + 20, r.y + r.height / 2});
        Frames(2);
    };
    tapStartOf("Block2");  // "Prize": not a web address, not followed
    EXPECT_EQ(web->CurrentUrl(), first);
    // The refused link leaves one log line, and the page stays as it was.
    EXPECT_EQ(log.size(), 1u);

    tapStartOf("Block1");
    EXPECT_EQ(web->CurrentUrl(), second);
    Frames(2);
    EXPECT_TRUE(ShowsText("Q2 plays"));
    // Two requests in this order show that the refused link asked for nothing.
    EXPECT_EQ(Http().Requests(), (std::vector<std::string>{first, second}));

    // A reload reloads the inner page; the toolbar's Back returns to the first.
    web->Reload();
    // Checked without a frame in between: the reload sends its request at once, and for the inner
    // page, not the one first opened.
    EXPECT_EQ(Http().Requests().back(), second);
    web->ShowToolbar();
    Frames(2);
    ASSERT_TRUE(Shows("Toolbar"));
    const Rect bar = UiTransform::ScreenBounds(*Part("Toolbar"));
    // The toolbar's upper edge is that of the container, so it lies inside the frame.
    EXPECT_FLOAT_EQ(bar.YMax(), UiTransform::ScreenBounds(*parent).YMax());
    events->Tap(UiTransform::ScreenBounds(*Part("Toolbar/BackButton")).Center());
    Frames(2);
    EXPECT_EQ(web->CurrentUrl(), first);
    EXPECT_TRUE(ShowsText("Second quarter"));
}

TEST_F(WebPagePanelTest, OnlyTheLatestLoadIsShown) {
    const std::string slow = std::string(kBase) + "slow.html", fast = std::string(kBase) + "fast.html";
    // A held answer waits for Release, which lets the older load be answered after the newer one.
    Http().Script(slow, {.body = Page("Slow", "<p>old page</p>"), .hold = true});
    Http().Script(fast, {.body = Page("Fast", "<p>new page</p>")});
    Open(slow);
    Frames(2);
    web->Load(fast);
    Frames(2);
    // The old answer arrives when the new page is already up and must change neither the texts nor
    // the address.
    Http().Release(slow);
    Frames(2);
    EXPECT_TRUE(ShowsText("new page"));
    EXPECT_FALSE(ShowsText("old page"));
    EXPECT_EQ(web->CurrentUrl(), fast);
}

TEST_F(WebPagePanelTest, AHugePageShowsItsBeginningWithoutLayingOutItAll) {
    std::string body = "<h1>Box score</h1>";
    // The current size serves as the player's number, so the rows differ; the loop stops at the
    // first row that reaches 100 KiB.
    while (body.size() < 100 * 1024)
        body += "<div class=\"row\"><span><b>Player " + std::to_string(body.size()) + "</b></span> <i>12 pts</i></div>";
    const std::string url = std::string(kBase) + "huge.html";
    Http().Script(url, {.body = Page("Huge", body)});
    Open(url);
    Frames(3);
    ASSERT_EQ(web->LoadState(), WebViewLoadState::Loaded);
    size_t laidOut = 0;
    for (const auto& text : Texts()) laidOut += text.size();
    // Sizes are in bytes. The margin is small beside the page, so laying out the whole body would
    // go far over it.
    EXPECT_LE(laidOut, WebPagePanel::MAX_TEXT_CHARS + 300);  // the title line and the ellipsis besides
    EXPECT_TRUE(ShowsText("Box score"));
    EXPECT_TRUE(ShowsText("\xE2\x80\xA6"));
}

TEST_F(WebPagePanelTest, APageThatNeverAnswersFailsAfterTheTimeOut) {
    const std::string url = std::string(kBase) + "stuck.html";
    Http().Script(url, {.hold = true});
    Open(url);
    // Runs to one second before the limit, in rounds of 60 frames. The 70 frames below are about
    // 1.17 s, which ends just past it.
    for (int i = 0; i < static_cast<int>(WebPagePanel::LOAD_TIMEOUT_SECONDS) - 1; ++i) Frames(60);
    EXPECT_EQ(web->LoadState(), WebViewLoadState::Loading);
    Frames(70);
    EXPECT_EQ(web->LoadState(), WebViewLoadState::Failed);
    EXPECT_TRUE(ShowsText(WebViewPage::FAILURE_TEXT));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("league.test/pages/stuck.html"), std::string::npos);
    // The answer that comes at last changes nothing.
    Http().Release(url, ScriptedHttp::Answer{.body = Page("Late", "<p>late</p>")});
    Frames(2);
    EXPECT_EQ(web->LoadState(), WebViewLoadState::Failed);
}

TEST_F(WebPagePanelTest, ThePanelGoesWithItsObjectAndALateAnswerFindsNothing) {
    const std::string url = std::string(kBase) + "late.html";
    Http().Script(url, {.body = Page("Late", "<p>late</p>"), .hold = true});
    Open(url);
    Frames(2);
    ASSERT_NE(Panel(), nullptr);
    // From here on the view's pointer is not to be used, nor Panel(), which goes through it; the
    // test looks at the parent instead.
    Destroy(web->GetNode());
    Frames(1);
    EXPECT_EQ(parent->ChildCount(), 0u);
    // The answer arrives for a page that is gone. It must neither reach it nor log a failure.
    Http().Release(url);
    Frames(2);
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace velto::test

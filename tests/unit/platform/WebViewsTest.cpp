#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/TestWebViews.h"

namespace velto {
namespace {

TEST(WebViewAddresses, EncodingEscapesWhatAnAddressCannotHoldAndKeepsTheRest) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"https://x.test/a b?q=1 2#top", "https://x.test/a%20b?q=1%202#top"},
        {"https://x.test/caf\xC3\xA9", "https://x.test/caf%C3%A9"},
        {"https://x.test/%7Euser/100%25", "https://x.test/%7Euser/100%25"},  // escapes already made stay
        {"https://x.test/50%off", "https://x.test/50%25off"},                // a lone % is escaped itself
        {"https://x.test/a\"<b>{c}|^`\\", "https://x.test/a%22%3Cb%3E%7Bc%7D%7C%5E%60%5C"},
        {"https://u@x.test:8080/p;a=1,b=2?x=[1]&y=$!'()*+", "https://u@x.test:8080/p;a=1,b=2?x=[1]&y=$!'()*+"},
        {"http://x.test/line\nbreak", "http://x.test/line%0Abreak"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WebViews::EncodeAddress(c.in), c.out) << c.in;
        EXPECT_EQ(WebViews::EncodeAddress(c.out), c.out) << "encoding twice changes " << c.out;
    }
}

TEST(WebViewAddresses, LogFormKeepsHostAndPathOnly) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"https://x.test/pages/a.html?token=secret#frag", "x.test/pages/a.html"},
        {"http://user:password@127.0.0.1:8080/p?password=1", "127.0.0.1:8080/p"},
        {"https://x.test", "x.test/"},
        {"javascript:alert(document.cookie)", "an address that is not a web address"},
        {"file:///etc/passwd", "an address that is not a web address"},
    };
    for (const auto& c : cases) EXPECT_EQ(WebViews::AddressForLog(c.in), c.out) << c.in;
}

TEST(WebViewAddresses, LinksResolveAgainstThePageAndStayOnTheWeb) {
    const std::string base = "http://x.test/pages/live/stream.html?game=5";
    const struct {
        const char* link;
        const char* out;
    } cases[] = {
        {"other.html", "http://x.test/pages/live/other.html"},
        {"../play_by_play/7.html", "http://x.test/pages/play_by_play/7.html"},
        {"/top.html", "http://x.test/top.html"},
        {"//cdn.test/a b.html", "http://cdn.test/a%20b.html"},
        {"https://y.test/", "https://y.test/"},
        {"?game=6", "http://x.test/pages/live/stream.html?game=6"},
        {"javascript:alert(1)", ""},
        {"mailto:fan@x.test", ""},
        {"file:///etc/passwd", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(WebViews::ResolveLink(base, c.link), c.out) << c.link;
    EXPECT_EQ(WebViews::ResolveLink("not an address", "a.html"), "");
}

class TestWebViewsTest : public ::testing::Test {
protected:
    TestWebViewsTest() {
        _previous = Log::SetSink([this](LogLevel, std::string_view line) { log.emplace_back(line); });
        owner = engine.ActiveScene().CreateRoot("Owner");
        page = views.Create(*owner);
    }
    ~TestWebViewsTest() override { Log::SetSink(_previous); }

    void Frame() {
        views.Tick(1 / 60.0);
        engine.Step(1 / 60.0);
    }

    Engine engine;
    TestWebViews views;
    Node* owner = nullptr;
    std::unique_ptr<WebViewPage> page;
    std::vector<std::string> log;

private:
    Log::Sink _previous;
};

TEST_F(TestWebViewsTest, AddressesThatAreNotOnTheWebAreRefusedWithOneLineThatNamesNone) {
    for (const char* url : {"javascript:alert(document.cookie)", "file:///etc/passwd", "market://details?id=x",
                            "http://", "https:///path", "", "data:text/html,<p>hi</p>"}) {
        log.clear();
        EXPECT_FALSE(page->Load(url)) << url;
        ASSERT_EQ(log.size(), 1u) << url;
        if (*url) {
            EXPECT_EQ(log[0].find(url), std::string::npos) << log[0];
        }
        EXPECT_EQ(page->LoadState(), WebViewLoadState::Failed) << url;
    }
    TestWebView& view = *views.Last();
    EXPECT_TRUE(view.Loads().empty());
    EXPECT_EQ(view.Refusals(), 7);
}

TEST_F(TestWebViewsTest, LoadsEndOnTheNextFrameAsScripted) {
    views.Script("https://x.test/missing", {.fails = true});
    views.Script("https://x.test/short", {.landsAt = "https://x.test/long/target"});
    views.Script("https://x.test/slow", {.delaySeconds = 0.5});
    TestWebView& view = *views.Last();

    ASSERT_TRUE(page->Load("https://x.test/a page"));
    EXPECT_EQ(view.Loads().back(), "https://x.test/a%20page");
    EXPECT_EQ(page->LoadState(), WebViewLoadState::Loading);
    Frame();
    EXPECT_EQ(page->LoadState(), WebViewLoadState::Loaded);

    page->Load("https://x.test/missing");
    Frame();
    EXPECT_EQ(page->LoadState(), WebViewLoadState::Failed);

    page->Load("https://x.test/short");
    Frame();
    EXPECT_EQ(page->CurrentUrl(), "https://x.test/long/target");

    page->Load("https://x.test/slow");
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(page->LoadState(), WebViewLoadState::Loading);
    for (int i = 0; i < 12; ++i) Frame();
    EXPECT_EQ(page->LoadState(), WebViewLoadState::Loaded);
}

TEST_F(TestWebViewsTest, HeldLoadsWaitForTheTestAndLinksMoveTheCurrentAddress) {
    views.HoldLoads(true);
    TestWebView& view = *views.Last();
    page->Load("https://x.test/pbp/7.html");
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(page->LoadState(), WebViewLoadState::Loading);
    view.FinishLoad(true);
    EXPECT_EQ(page->LoadState(), WebViewLoadState::Loaded);

    view.FollowLink("https://x.test/pbp/7/quarter2.html");
    EXPECT_EQ(page->CurrentUrl(), "https://x.test/pbp/7/quarter2.html");
    page->Reload();
    EXPECT_EQ(view.Reloads(), 1);
    EXPECT_EQ(page->CurrentUrl(), "https://x.test/pbp/7/quarter2.html");
    EXPECT_EQ(view.Loads(), std::vector<std::string>{"https://x.test/pbp/7.html"});
}

TEST_F(TestWebViewsTest, EveryCallIsRecordedInOrderAndTheViewOutlivesItsPage) {
    page->SetFrame({0, 120, 540, 700});
    page->SetSpinner(true, "Loading...");
    page->SetZoomEnabled(true);
    page->CleanCache();
    page->SetBackNavigation(false);
    page->SetToolbar({.shown = true});
    page->Load("https://x.test/");
    page->Show({.fade = true, .edge = WebViewEdge::Right, .seconds = 0.5f});
    page->Hide({.seconds = 0.4f});
    std::shared_ptr<TestWebView> view = views.Views().back();
    page.reset();
    EXPECT_EQ(view->Calls(), (std::vector<std::string>{"frame 0,120 540x700", "spinner on Loading...", "zoom on",
                                                      "clean cache", "back navigation off", "toolbar top",
                                                      "load https://x.test/", "show fade Right 0.5",
                                                      "hide None 0.4", "destroy"}));
    EXPECT_TRUE(view->Destroyed());
    EXPECT_FALSE(view->Shown());
    EXPECT_EQ(view->Owner(), owner);
    Frame();  // a load still pending when the view went ends without a trace
    EXPECT_EQ(view->Calls().back(), "destroy");
    EXPECT_EQ(view->LoadState(), WebViewLoadState::Loading);
}

}  // namespace
}  // namespace velto

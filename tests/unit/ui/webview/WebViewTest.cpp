/*
 * Checks the web view component against a test platform that records each call made to its native
 * view. The fixture keeps a template node outside the scene; Open() copies it into the page
 * container, the test drives the copy, and View() gives the recorded platform side to compare.
 * Frame() steps the engine once, which is when moved rectangles are sent on and destroyed nodes
 * disappear. Frames are in screen pixels from the upper-left corner with y down, unlike the y-up
 * layout coordinates.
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
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WebView.h"

namespace velto::test {
namespace {

// A 540 x 960 screen with a page container ("Parent") 500 x 600 whose upper-left corner sits 20 px from the left
// and 100 px from the top; the template's own rectangle is a 200 x 100 box at the container's centre.
class WebViewTest : public ::testing::Test {
protected:
    WebViewTest() {
        // Clear() acts on the class and not on this engine, so the fixture clears at both ends to
        // keep one test's layout work out of the next.
        LayoutRebuilder::Clear();
        // The process id keeps test processes running at the same time out of each other's folder.
        _folder = std::filesystem::temp_directory_path() / ("velto-webview-" + std::to_string(::getpid()));
        platform.emplace(TestPlatform::Install(engine, _folder.string()));
        ui = &UiSystem::Install(engine);
        ui->SetScreenSize(540, 960);
        canvas = engine.ActiveScene().CreateRoot("Canvas");
        canvas->AddComponent<Canvas>()->FitScreen(540, 960);
        parent = canvas->CreateChild("Parent");
        RectTransform& p = parent->Transform();
        p.SetAnchorMin({0, 1});
        p.SetAnchorMax({0, 1});
        p.SetPivot({0, 1});
        p.SetAnchoredPosition({20, -100});
        p.SetSizeDelta({500, 600});
        _template = std::make_unique<Node>("WebViewTemplate");
        _template->Transform().SetSizeDelta({200, 100});
        _template->AddComponent<WebView>();
        // Installed last, so lines logged during the setup above are not collected and a test can
        // count its own.
        _previous = Log::SetSink([this](LogLevel, std::string_view line) { log.emplace_back(line); });
    }
    ~WebViewTest() override {
        // The sink captures this, so it must be taken out before the log vector is destroyed; a
        // later line would write to a dead object.
        Log::SetSink(_previous);
        // Ends the platform explicitly, while the engine it was installed on still exists and
        // before its folder is deleted.
        platform.reset();
        LayoutRebuilder::Clear();
        std::error_code ec;
        // The error_code overload does not throw on file system errors; an exception leaving a
        // destructor would end the whole test run.
        std::filesystem::remove_all(_folder, ec);
    }

    WebView* Open() { return Instantiate(_template->GetComponent<WebView>(), parent); }
    void Frame() { engine.Step(1 / 60.0); }
    // The most recently made view, or null while none exists. The record stays readable after the
    // view is destroyed, so tests can still check its last calls.
    TestWebView* View() { return TestPlatform::WebViews().Last(); }

    Engine engine;
    // Optional, so that it can be filled once the folder path is known and reset before the other
    // members go.
    std::optional<PlatformScope> platform;
    UiSystem* ui = nullptr;
    Node* canvas = nullptr;
    Node* parent = nullptr;
    std::vector<std::string> log;

private:
    std::filesystem::path _folder;
    std::unique_ptr<Node> _template;
    Log::Sink _previous;
};

TEST_F(WebViewTest, ThePlatformViewIsMadeOnFirstUseWithTheLayoutsSettingsBeforeTheLoad) {
    WebView* web = Open();
    Frame();
    EXPECT_EQ(View(), nullptr);  // nothing asked of it yet

    web->SetZoomEnabled(true);
    web->CleanCache();
    ASSERT_NE(View(), nullptr);
    web->Load("https://x.test/live");
    web->Show();
    EXPECT_EQ(View()->Owner(), web->GetNode());
    // Settings and frame come before the first operation, so the page never loads into an
    // unconfigured view. Zoom appears once, among the settings. The container spans 20 to 520
    // across and 100 to 700 down, so its centre is (270, 400) and the 200 x 100 box starts at
    // (170, 350).
    EXPECT_EQ(View()->Calls(),
              (std::vector<std::string>{"spinner on Loading...", "zoom on", "back navigation on", "toolbar off",
                                        "frame 170,350 200x100", "clean cache", "load https://x.test/live",
                                        "show fade Right 0.5"}));
    web->Hide();
    EXPECT_EQ(View()->Calls().back(), "hide None 0.4");
    EXPECT_EQ(TestPlatform::WebViews().Views().size(), 1u);
}

TEST_F(WebViewTest, TheFrameFollowsTheReferenceRectangleWheneverItChanges) {
    WebView* web = Open();
    web->SetReferenceRect(parent);
    web->Load("https://x.test/");
    // The container's anchor and pivot are both its upper-left corner, so an anchored position of
    // (20, -100) with y up reads as (20, 100) with y down.
    EXPECT_EQ(web->Frame(), (WebViewFrame{20, 100, 500, 600}));
    const size_t framesSent = View()->Frames().size();
    Frame();
    Frame();
    EXPECT_EQ(View()->Frames().size(), framesSent);  // unchanged: nothing sent again

    parent->Transform().SetAnchoredPosition({0, -40});
    Frame();
    EXPECT_EQ(View()->Frame(), (WebViewFrame{0, 40, 500, 600}));

    // A larger window: the canvas grows and the container, anchored to its upper-left corner, moves down.
    ui->SetScreenSize(720, 1280);
    canvas->GetComponent<Canvas>()->FitScreen(720, 1280);
    parent->Transform().SetSizeDelta({720, 900});
    Frame();
    // The offset from the top stays 40: with y up the container's upper edge moves from 920 to
    // 1240 as the screen grows from 960 to 1280.
    EXPECT_EQ(View()->Frame(), (WebViewFrame{0, 40, 720, 900}));

    Destroy(parent);  // the container goes, and the view with it
    Frame();
    EXPECT_TRUE(View()->Destroyed());
}

TEST_F(WebViewTest, WithoutAReferenceTheViewKeepsTheTemplatesOwnFrame) {
    WebView* web = Open();
    web->Show();
    EXPECT_EQ(View()->Frame(), (WebViewFrame{170, 350, 200, 100}));
    // A reference that goes away leaves the view on its own rectangle.
    Node* other = canvas->CreateChild("Other");
    web->SetReferenceRect(other);
    Frame();
    // A new child is 100 x 100 at the centre of the canvas: 270 - 50 = 220 and 480 - 50 = 430.
    EXPECT_EQ(View()->Frame(), (WebViewFrame{220, 430, 100, 100}));
    Destroy(other);
    Frame();
    EXPECT_EQ(View()->Frame(), (WebViewFrame{170, 350, 200, 100}));
}

TEST_F(WebViewTest, AnInactiveObjectHidesItsViewAndShowsItAgainWhenActive) {
    WebView* web = Open();
    web->Load("https://x.test/");
    web->Show();
    // The view is visible only while the app wants it shown and the object is active through all
    // its parents. The change arrives at once, with no engine step in between.
    parent->SetActive(false);
    EXPECT_FALSE(View()->Shown());
    parent->SetActive(true);
    EXPECT_TRUE(View()->Shown());

    // Shown while inactive: it appears with the object.
    web->Hide();
    parent->SetActive(false);
    // Show() on an inactive object only records the wish; the view must stay hidden until the
    // parent is active again.
    web->Show();
    EXPECT_FALSE(View()->Shown());
    parent->SetActive(true);
    EXPECT_TRUE(View()->Shown());

    // Hidden by the app: reactivation keeps it hidden.
    web->Hide();
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_FALSE(View()->Shown());
}

TEST_F(WebViewTest, DestroyingTheObjectDestroysTheView) {
    WebView* web = Open();
    web->Load("https://x.test/");
    web->Show();
    web->Hide();
    Destroy(web->GetNode());
    // The destruction is checked after a step; from then on web is dangling, and only the recorded
    // view may be used.
    Frame();
    ASSERT_TRUE(View()->Destroyed());
    const auto& calls = View()->Calls();
    EXPECT_EQ(calls[calls.size() - 2], "hide None 0.4");  // no second hide for the deactivation
    EXPECT_EQ(calls.back(), "destroy");
}

TEST_F(WebViewTest, LayoutsAndButtonsReachItsOperationsByName) {
    WebView* web = Open();
    EXPECT_TRUE(web->CallMethod("SetSpinnerText", Argument("Please wait")));
    EXPECT_TRUE(web->CallMethod("SetBackNavigation", Argument(false)));
    EXPECT_TRUE(web->CallMethod("ShowToolbar"));
    // Arguments carry text, flags and nodes alike; here the container's node becomes the
    // reference, which gives the frame 20, 100, 500 x 600 below.
    EXPECT_TRUE(web->CallMethod("SetReferenceRect", Argument(parent)));
    EXPECT_TRUE(web->CallMethod("Load", Argument("https://x.test/p b")));
    EXPECT_TRUE(web->CallMethod("Show"));
    Frame();
    EXPECT_TRUE(web->CallMethod("Reload"));
    EXPECT_EQ(View()->SpinnerText(), "Please wait");
    EXPECT_FALSE(View()->BackNavigation());
    EXPECT_EQ(View()->Toolbar(), (WebViewToolbar{.shown = true, .atTop = true}));
    EXPECT_EQ(View()->Frame(), (WebViewFrame{20, 100, 500, 600}));
    // The space in the address is percent-encoded before it reaches the platform view.
    EXPECT_EQ(View()->Loads().back(), "https://x.test/p%20b");
    EXPECT_EQ(View()->Reloads(), 1);
    EXPECT_TRUE(View()->Shown());
}

TEST_F(WebViewTest, TheCurrentAddressIsThePlatformViewsAndFollowsItsLinks) {
    WebView* web = Open();
    EXPECT_EQ(web->CurrentUrl(), "");
    web->Load("https://x.test/pbp/7.html");
    Frame();
    EXPECT_EQ(web->LoadState(), WebViewLoadState::Loaded);
    // The page moves on by itself, without a Load() from the component. CurrentUrl() must
    // therefore ask the platform view and not repeat the last address loaded.
    View()->FollowLink("https://x.test/pbp/7/q2.html");
    EXPECT_EQ(web->CurrentUrl(), "https://x.test/pbp/7/q2.html");
}

TEST_F(WebViewTest, WithoutAServiceNothingShowsAndOneLineSaysWhy) {
    // Takes the service out of the platform and owns it for the rest of the test.
    auto service = Platform::Take<WebViews>();
    WebView* web = Open();
    web->Load("https://x.test/");
    web->Show();
    web->Reload();
    Frame();
    // Load, Show and Reload all find no service, yet only the first may log. The sink collects
    // every line, so an unrelated message would also break this count.
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(web->CurrentUrl(), "");
    EXPECT_FALSE(web->IsLoading());
    // Put back before the fixture ends the platform. The checks above are EXPECTs, which carry on
    // after a failure; a failing ASSERT would return early and skip this line.
    Platform::Provide<WebViews>(std::move(service));
}

}  // namespace
}  // namespace velto::test

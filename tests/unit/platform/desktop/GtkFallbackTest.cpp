/*
 * Runs the GTK web view service with both display variables unset and checks that its pages open
 * in a panel node inside the app. Two views are created on one owner; the first then loads a
 * scripted HTTP page while the loop steps the engine and ticks the service.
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
#include "engine/platform/desktop/GtkWebViews.h"
#include "engine/platform/desktop/WebPagePanel.h"
#include "engine/ui/UiSystem.h"

namespace velto::test {
namespace {

// No display for GTK (the window's web engine): views open in the in-app panel, and one line says so.
TEST(GtkWebViewsFallback, WithoutADisplayPagesShowInsideTheAppAndOneLineSaysSo) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    std::vector<std::string> log;
    const Log::Sink previous = Log::SetSink([&](LogLevel, std::string_view line) { log.emplace_back(line); });
    // The process id keeps test processes running at the same time out of one another's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("velto-gtkfallback-" + std::to_string(::getpid()));
    {
        // Views, platform and engine are destroyed at the end of this block, before the old sink
        // returns and the folder is removed.
        Engine engine;
        auto platform = TestPlatform::Install(engine, folder.string());
        UiSystem::Install(engine).SetScreenSize(540, 960);
        const std::string url = "http://league.test/pages/live/stream.html";
        TestPlatform::Http().Script(url, {.body = "<title>Velto Live</title><p>In progress</p>"});
        Node* owner = engine.ActiveScene().CreateRoot("Owner");

        GtkWebViews views({});
        std::unique_ptr<WebViewPage> first = views.Create(*owner);
        std::unique_ptr<WebViewPage> second = views.Create(*owner);
        EXPECT_FALSE(views.UsesWebEngine());
        // Two views but one line: the notice is given once per service, not per view.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("inside the app"), std::string::npos) << log[0];
        EXPECT_NE(owner->Find(WebPagePanel::NODE_NAME), nullptr);

        first->Load(url);
        // The window's panel does not wait for the page reader's thread; give it a few real milliseconds.
        for (int i = 0; i < 500 && first->LoadState() != WebViewLoadState::Loaded; ++i) {
            engine.Step(1 / 60.0);
            views.Tick(1 / 60.0);
            ::usleep(1000);
        }
        EXPECT_EQ(first->LoadState(), WebViewLoadState::Loaded);
        EXPECT_EQ(first->CurrentUrl(), url);
    }
    Log::SetSink(previous);
    // With an error code, a failed removal is ignored instead of throwing.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace
}  // namespace velto::test

/*
 * Checks when the web engine module is loaded and what takes over when it cannot be used. Both
 * cases run with no display set, so each ends with the panel inside the app; they differ in the
 * folder the module is sought in. Two views are created per case to show that the fallback is
 * reported once, not once per view.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/desktop/WebEngineViews.h"
#include "engine/platform/desktop/WebPagePanel.h"
#include "engine/ui/UiSystem.h"

namespace velto::test {
namespace {

// Without a display the web engine cannot start either way: what differs is whether the module was loaded
// and what the one log line says.
struct WebEngineViewsCase {
    const char* name;
    bool realModule;
    bool loaded;
    // A part of the expected log line, enough to tell a module that loaded but found no display
    // from one that did not load.
    const char* logged;
};

TEST(WebEngineViews, TheModuleLoadsOnTheFirstViewAndAMissingOrBrokenOneFallsBackToThePanel) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    // The process id keeps test runs at the same time out of each other's folder.
    const auto root = std::filesystem::temp_directory_path() / ("velto-webengine-" + std::to_string(::getpid()));
    const std::filesystem::path broken = root / "broken";
    std::filesystem::create_directories(broken);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // anything tries to load it.
    std::ofstream(broken / WebEngineViews::MODULE_NAME) << "not a shared library";

    const WebEngineViewsCase cases[] = {
        {"the module beside the program", true, true, "no display for GTK"},
        {"a file that is not a module", false, false, "not available"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> log;
        // The sink writes to a vector that lives for one round of the loop, so the previous sink
        // is put back before the round ends.
        const Log::Sink previous = Log::SetSink([&](LogLevel, std::string_view line) { log.emplace_back(line); });
        {
            Engine engine;
            auto platform = TestPlatform::Install(engine, (root / "data").string());
            UiSystem::Install(engine).SetScreenSize(540, 960);
            Node* owner = engine.ActiveScene().CreateRoot("Owner");

            // Declared after the engine and before the pages, so destruction runs pages, views,
            // platform and engine last.
            WebEngineViews views({}, c.realModule ? VELTO_WEBKIT_MODULE_DIR : broken.string());
            EXPECT_FALSE(views.ModuleLoaded()) << c.name;  // nothing loaded before a page is asked for
            std::unique_ptr<WebViewPage> first = views.Create(*owner);
            std::unique_ptr<WebViewPage> second = views.Create(*owner);
            ASSERT_TRUE(first && second) << c.name;
            EXPECT_EQ(views.ModuleLoaded(), c.loaded) << c.name;
            EXPECT_NE(owner->Find(WebPagePanel::NODE_NAME), nullptr) << c.name;
            // Two views were asked for, yet one line is logged: the second does not repeat the
            // reason.
            ASSERT_EQ(log.size(), 1u) << c.name;
            EXPECT_NE(log[0].find(c.logged), std::string::npos) << c.name << ": " << log[0];
            EXPECT_NE(log[0].find("inside the app"), std::string::npos) << c.name << ": " << log[0];
        }
        Log::SetSink(previous);
    }
    std::error_code ec;
    // With an error code the removal does not throw, so a leftover folder does not fail the test.
    std::filesystem::remove_all(root, ec);
}

}  // namespace
}  // namespace velto::test

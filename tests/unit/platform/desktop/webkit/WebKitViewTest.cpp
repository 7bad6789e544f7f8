/*
 * Runs the GTK web views against a real X server, a real SDL window and the development server, in
 * one long test. The display has to be up before SDL starts, and the SDL window has to exist
 * before the views that follow it. The test ticks the views by hand and waits on conditions with a
 * deadline, because the web engine works in its own time. It follows one page through loading,
 * placing, moving with the app, keys, failures, hiding and removal.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "devserver/DevServer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/desktop/GtkWebViews.h"

extern char** environ;

// GTK, fontconfig, D-Bus and WebKit keep caches for the life of the process, which LeakSanitizer reports at exit
// with stacks inside those libraries only. The sanitizer build checks our own code in the other suites.
extern "C" const char* __lsan_default_suppressions() {
    // The leak sanitizer finds this function by its exact name, hence the C linkage. The two
    // literals form one list, with a pattern on each line.
    return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\n"
           "leak:libjavascriptcoregtk-4.1.so\nleak:libwebkit2gtk-4.1.so\nleak:libgtk-3.so\nleak:libgdk-3.so\n";
}

namespace velto::test {
namespace {

// An X display of the test's own: Xvfb on a free display number, stopped with the object.
class OwnDisplay {
public:
    OwnDisplay() {
        // The first number depends on the process id, so that parallel runs seldom try the same
        // one: id 1234 gives 334, then 341, 348 and on below 900. The loop also ends as soon as a
        // server is running.
        for (int n = 300 + ::getpid() % 200; n < 900 && _pid <= 0; n += 7) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            // A socket file means the number is taken, or was left behind by a server that is
            // gone; either way the next one is tried.
            if (std::filesystem::exists(socket)) continue;
            const std::string display = ":" + std::to_string(n);
            std::vector<std::string> args = {"Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
            // The pointers lead into the strings of args, which must stay unchanged until the
            // spawn. The list ends with a null pointer, as the call requires.
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            // If the program cannot be started, another display number would not help, so the
            // search ends and Started() stays false.
            if (posix_spawn(&_pid, "/usr/bin/Xvfb", nullptr, nullptr, argv.data(), environ) != 0) {
                _pid = -1;
                return;
            }
            // Waits up to 100 x 50 ms, five seconds, for the socket that shows the server is
            // listening.
            for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!std::filesystem::exists(socket)) {
                // Stop also resets the process id, which lets the loop go on to the next number.
                Stop();
                continue;
            }
            ::setenv("DISPLAY", display.c_str(), 1);
            ::unsetenv("WAYLAND_DISPLAY");
        }
    }
    ~OwnDisplay() { Stop(); }
    bool Started() const { return _pid > 0; }

private:
    // Waiting for the process after the signal keeps it from staying behind as a zombie. The id is
    // reset, so a second call does nothing.
    void Stop() {
        if (_pid <= 0) return;
        ::kill(_pid, SIGTERM);
        ::waitpid(_pid, nullptr, 0);
        _pid = -1;
    }
    pid_t _pid = -1;
};

// Finds the view's window by its title among the process's top-level windows, or gives null. The
// list is freed but not the windows, which belong to GTK; the comparison also copes with a window
// that has no title.
GtkWindow* ViewWindow() {
    GList* windows = gtk_window_list_toplevels();
    GtkWindow* found = nullptr;
    for (GList* w = windows; w; w = w->next)
        if (g_strcmp0(gtk_window_get_title(GTK_WINDOW(w->data)), "Velto web view") == 0) found = GTK_WINDOW(w->data);
    g_list_free(windows);
    return found;
}

TEST(WebKitViews, APageOfTheBackendLoadsInAWindowKeptOverTheFrame) {
    if (!std::filesystem::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "no Xvfb on this machine";
    // Made before SDL is started, because it sets the DISPLAY variable that SDL and GTK then read.
    OwnDisplay display;
    ASSERT_TRUE(display.Started());
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("Velto", 100, 40, 540, 960, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr);
    devserver::DevServer server;
    ASSERT_GT(server.Start({}), 0);
    std::vector<std::string> log;
    const Log::Sink previous = Log::SetSink([&](LogLevel, std::string_view line) { log.emplace_back(line); });
    const auto data = std::filesystem::temp_directory_path() / ("velto-webkit-" + std::to_string(::getpid()));
    {
        Engine engine;
        Node* owner = engine.ActiveScene().CreateRoot("Owner");
        std::vector<Key> keys;
        GtkWebViewsOptions options;
        options.window = window;
        options.dataFolder = data.string();
        // The keys are declared before the views, so the callback's target outlives them.
        options.forwardKey = [&](Key key) { keys.push_back(key); };
        GtkWebViews views(options);
        std::unique_ptr<WebViewPage> page = views.Create(*owner);
        ASSERT_TRUE(views.UsesWebEngine());
        // Ticks the views until the condition holds or 30 s of real time have passed. The short
        // sleep leaves time for the web engine's own processes. The condition is asked once more
        // at the end, so success on the last tick still counts.
        auto pumpUntil = [&](const std::function<bool()>& done) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!done() && std::chrono::steady_clock::now() < deadline) {
                views.Tick(1 / 60.0);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return done();
        };

        const std::string stream = server.BaseUrl() + "pages/live/stream.html";
        // Measured from the app window's upper-left corner with y downwards: with the window at
        // (100, 40), the view belongs at (116, 180).
        page->SetFrame({16, 140, 508, 560});
        page->CleanCache();
        page->Load(stream);
        page->Show({.fade = true, .edge = WebViewEdge::Right, .seconds = 0.5f});
        ASSERT_TRUE(pumpUntil([&] { return page->LoadState() == WebViewLoadState::Loaded; }));
        EXPECT_EQ(page->CurrentUrl(), stream);
        // 40 ticks are about 0.67 s, more than the 0.5 s of the transition, so the window has
        // reached its final place when it is measured.
        for (int i = 0; i < 40; ++i) views.Tick(1 / 60.0);  // past the show transition
        GtkWindow* gtkWindow = ViewWindow();
        ASSERT_NE(gtkWindow, nullptr);
        int x = 0, y = 0, width = 0, height = 0;
        gtk_window_get_position(gtkWindow, &x, &y);
        gtk_window_get_size(gtkWindow, &width, &height);
        EXPECT_EQ(x, 100 + 16);
        EXPECT_EQ(y, 40 + 140);
        EXPECT_EQ(width, 508);
        EXPECT_EQ(height, 560);
        EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(gtkWindow)));

        // The app window moves: the view follows it.
        SDL_SetWindowPosition(window, 20, 10);
        // The move passes through the X server and arrives some ticks later, so the place is
        // polled and not read once. It ends at 20 + 16 = 36 and 10 + 140 = 150.
        ASSERT_TRUE(pumpUntil([&] {
            gtk_window_get_position(gtkWindow, &x, &y);
            return x == 20 + 16 && y == 10 + 140;
        }));

        // Escape with no history behind the page is the app's Back.
        GdkEvent* key = gdk_event_new(GDK_KEY_PRESS);
        // Freeing the event releases its window, so the event is given a reference of its own;
        // without it the view would lose one.
        key->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(gtkWindow))));
        key->key.keyval = GDK_KEY_Escape;
        // The event is delivered during this call, so the forwarded key can be checked without a
        // tick.
        gtk_widget_event(GTK_WIDGET(gtkWindow), key);
        gdk_event_free(key);
        EXPECT_EQ(keys, std::vector<Key>{Key::Escape});

        // A page the backend does not have: the failure state and one line, without the query.
        log.clear();
        page->Load(server.BaseUrl() + "pages/no_such_page.html?token=secret123");
        ASSERT_TRUE(pumpUntil([&] { return page->LoadState() == WebViewLoadState::Failed; }));
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("pages/no_such_page.html"), std::string::npos) << log[0];
        EXPECT_EQ(log[0].find("secret123"), std::string::npos) << log[0];

        // An address off the web is refused: nothing is asked of the engine.
        log.clear();
        // The refusal is immediate: the call returns false and the state is already Failed, with
        // no tick in between.
        EXPECT_FALSE(page->Load("file:///etc/passwd"));
        EXPECT_EQ(page->LoadState(), WebViewLoadState::Failed);
        EXPECT_EQ(log.size(), 1u);

        // Default options mean no transition to wait for, and one tick is enough for the window to
        // disappear.
        page->Hide({});
        views.Tick(1 / 60.0);
        EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(gtkWindow)));
        // Dropping the page takes its window with it within a few ticks. The window pointer from
        // above is no longer valid then, so the window is looked up again.
        page.reset();
        for (int i = 0; i < 10; ++i) views.Tick(1 / 60.0);
        EXPECT_EQ(ViewWindow(), nullptr);
    }
    // The views and the engine ended with the block above, so nothing still uses the log or the
    // SDL window when they are let go.
    Log::SetSink(previous);
    SDL_DestroyWindow(window);
    SDL_Quit();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}

}  // namespace
}  // namespace velto::test

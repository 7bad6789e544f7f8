/*
 * Builds a complete running app for each test and takes it down again. SetUp installs the test
 * platform, points the settings at the scripted backend, loads the scene and runs a few frames, so
 * a test begins with the first live check already sent. From there time moves only when Run steps
 * the engine, and tests script answers, press buttons and read back requests, web views and
 * toasts. A new answer has to be scripted before the step or call that sends its request.
 */
#pragma once
// The shipped "Main" scene with scripted backend answers and the test platform's web views, toast and
// installed apps: what the live-game tests play in. Addresses live under http://backend.test/.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "app/live/LiveGameLayout.h"
#include "app/live/LiveGameManager.h"
#include "app/shell/AppSceneManager.h"
#include "app/shell/AppSettings.h"
#include "app/shell/PageManager.h"
#include "app/shell/SceneQueries.h"
#include "engine/core/Core.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Device.h"
#include "engine/platform/Memory.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedHttp.h"
#include "engine/platform/TestBrowser.h"
#include "engine/platform/TestPackages.h"
#include "engine/platform/TestToast.h"
#include "engine/platform/TestWebViews.h"
#include "engine/ui/Button.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/UiSystem.h"

namespace velto::testing {

inline const std::string BASE = "http://backend.test/";
// Scripting and counting go by the whole address, so these have to equal what the app builds from
// the base address that SetUp puts into the settings.
inline const std::string LIVE_URL = BASE + "scripts/post_play_by_play.php";
inline const std::string STREAM_URL = BASE + "scripts/post_live_stream.php";
inline const std::string RECAP_URL = BASE + "scripts/post_play_by_play_recap.php";
inline const std::string APPS_URL = BASE + "scripts/post_league_apps.php";
inline const std::string VIDEO_HOME = BASE + "pages/video_site/index.html";
inline const std::string GAME_LINK = BASE + "pages/play_by_play/77.html";

// A live-game answer with one game, or none.
inline std::string LiveGame(const std::string& link = GAME_LINK) {
    // The link is pasted in unescaped. The two logos are the ones for which SetUp scripts
    // pictures.
    return R"({"Play_by_Play": [{"link": ")" + link + R"(", "homeLogo": ")" + BASE + R"(images/logo/LAG.png",
              "awayLogo": ")" + BASE + R"(images/logo/ZAM.png"}]})";
}
inline const std::string NO_GAME = R"({"Play_by_Play": []})";

class LiveSceneFixture : public ::testing::Test {
protected:
    // Before the scene: what the first live check finds.
    virtual std::string FirstLiveAnswer() const { return NO_GAME; }

    void SetUp() override {
        // Process id and test name keep test processes that run side by side out of each other's
        // data; leftovers under the same name are removed first.
        _folder = std::filesystem::temp_directory_path() /
                  ("velto-live-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_folder);
        _engine = std::make_unique<Engine>();
        _scope = std::make_unique<PlatformScope>(TestPlatform::Install(*_engine, (_folder / "data").string()));
        auto device = std::make_unique<FixedDevice>();
        // The plain pointer is taken before ownership moves to the platform, so tests can still
        // read and set the device.
        _device = device.get();
        Platform::Provide<Device>(std::move(device));
        auto browser = std::make_unique<TestBrowser>();
        _browser = browser.get();
        Platform::Provide<Browser>(std::move(browser));
        AppTypes::Register();
        // The sink captures this fixture, so TearDown has to put the previous one back before the
        // fixture goes away.
        _previousSink = Log::SetSink([this](LogLevel, std::string_view line) { _log.emplace_back(line); });
        _ui = &UiSystem::Install(*_engine);
        _ui->SetScreenSize(540, 960);
        AppSettings::Clear();
        ASSERT_TRUE(AppSettings::LoadFile("assets/settings.json")) << "run from the source tree";
        // Must follow LoadFile, so that the value from the settings file doesn't replace it.
        AppSettings::Set(AppSettings::BACKEND_BASE_URL, BASE);
        // Scripted before the scene loads, because the first check runs at start. FirstLiveAnswer
        // is called here and not in a constructor, so a derived fixture's override takes effect.
        Http().Script(LIVE_URL, {.body = FirstLiveAnswer()});
        Http().Script(BASE + "images/logo/LAG.png", {.picture = Picture()});
        Http().Script(BASE + "images/logo/ZAM.png", {.picture = Picture()});
        _loader = SceneFileLoader::Install(*_engine, "assets");
        ASSERT_TRUE(_engine->Scenes().LoadScene("Main")) << (_loader->Errors().empty() ? "" : _loader->Errors()[0]);
        Run(0.2);
        _pages = PageManager::Instance();
        _live = LiveGameManager::Instance();
        _layout = FindInScene<LiveGameLayout>();
        ASSERT_NE(_pages, nullptr);
        ASSERT_NE(_live, nullptr);
        ASSERT_NE(_layout, nullptr);
    }

    void TearDown() override {
        Log::SetSink(_previousSink);
        // Explicit because the members' own order would destroy the platform scope before the
        // engine. This way the platform still stands while the engine and its scene are taken
        // down.
        _loader.reset();
        _engine.reset();
        _scope.reset();
        AppSettings::Clear();
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }

    static ScriptedHttp& Http() { return TestPlatform::Http(); }
    static TestWebViews& Views() { return TestPlatform::WebViews(); }
    static TestToast& Toasts() { return TestPlatform::Toast(); }

    static TexturePtr Picture() {
        return std::make_shared<Texture>(4, 4);
    }

    void Run(double seconds) {
        // Steps whole frames of 1/60 s, so Run(0.2) makes 12. The small tolerance keeps rounding
        // in the summed time from adding a thirteenth.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) _engine->Step(1.0 / 60);
    }

    int RequestsOf(const std::string& url) const {
        int n = 0;
        // Counts exact matches since the platform was installed, including requests made during
        // SetUp.
        for (const std::string& r : Http().Requests()) n += r == url;
        return n;
    }

    template <class T>
    T* PageAt(int index) const {
        // The index must be valid: the -1 that PageIndex gives for an unknown name would become a
        // huge number here.
        return _pages->Pages()[static_cast<size_t>(index)]->GetNode()->GetComponent<T>();
    }
    int PageIndex(const std::string& name) const {
        for (size_t i = 0; i < _pages->Pages().size(); ++i)
            if (_pages->Pages()[i]->Name() == name) return static_cast<int>(i);
        return -1;
    }
    std::string CurrentPageName() const {
        return _pages->CurrentPageObject() ? _pages->CurrentPageObject()->Name() : std::string();
    }

    // An object by its whole path, "Canvas/Pages/...".
    Node* Find(const std::string& path) const {
        Scene& scene = _engine->Scenes().ActiveScene();
        for (size_t i = 0; i < scene.RootCount(); ++i) {
            Node* root = scene.Root(i);
            const std::string prefix = root->Name() + "/";
            // "Canvas/Pages/X" matches the root Canvas and searches it for "Pages/X". The path has
            // to lead below a root: a root's name alone has no slash and gives null.
            if (path.rfind(prefix, 0) == 0) return root->Find(path.substr(prefix.size()));
        }
        return nullptr;
    }

    // A failed ASSERT leaves this helper but not the calling test, which goes on. Press acts on
    // the button itself, with no screen position involved.
    static void Tap(Node* node) {
        ASSERT_NE(node, nullptr);
        Button* button = node->GetComponent<Button>();
        ASSERT_NE(button, nullptr) << node->Name();
        button->Press();
    }

    std::filesystem::path _folder;
    std::vector<std::string> _log;
    Log::Sink _previousSink;
    std::unique_ptr<Engine> _engine;
    std::unique_ptr<PlatformScope> _scope;
    std::shared_ptr<SceneFileLoader> _loader;
    UiSystem* _ui = nullptr;
    // This and the pointers below own nothing: the platform or the scene does, so they are valid
    // until TearDown.
    FixedDevice* _device = nullptr;
    TestBrowser* _browser = nullptr;
    PageManager* _pages = nullptr;
    LiveGameManager* _live = nullptr;
    LiveGameLayout* _layout = nullptr;
};

}  // namespace velto::testing

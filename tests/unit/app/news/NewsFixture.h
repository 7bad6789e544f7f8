/*
 * Builds a complete engine around the news page for each test and offers the helpers to feed and
 * read it. SetUp installs the platform, settings and loader; the test then scripts answers through
 * Http(), calls Load to place the hidden page and Show to start it. Time moves only through Step
 * and Run, so a test decides in which frame something happens. The accessors look up parts by path
 * below _page and therefore need Load first. The free functions write the documents and pictures
 * that the scripted server returns.
 */
#pragma once
// The "Latest News" page with its shipped layout alone under a canvas, with the web request service, on the
// test platform (scripted HTTP, memory preferences, the share sheet and web views that record), at 540 × 960.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "app/news/BaseLineManager.h"
#include "app/news/Latest.h"
#include "app/news/NewsIncrementalItemFetch.h"
#include "app/news/NewsManager.h"
#include "app/news/Social.h"
#include "app/shell/AppSettings.h"
#include "engine/core/Core.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedHttp.h"
#include "engine/ui/Button.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/UiSystem.h"

namespace velto::testing {

// SetUp makes this the backend address, and RequestsOf compares whole addresses, so the ones below
// must match what the page asks for. The closing slash is needed because paths are appended as
// they are.
inline constexpr const char* NEWS_BASE = "http://backend.test/";
inline const std::string NEWS_URL = std::string(NEWS_BASE) + "scripts/post_news.php";
inline const std::string BASELINE_URL = std::string(NEWS_BASE) + "scripts/post_baseline.php";
inline const std::string BASELINE_ADS_URL = std::string(NEWS_BASE) + "scripts/post_baseline_ads.php";

// One article of a news document; fields left empty are left out.
struct Article {
    // NumberedNews fills these by position. All are strings, so a changed order would still
    // compile and put values under the wrong keys.
    std::string title, date, image, content, link;
};

inline std::string Quoted(const std::string& text) {
    std::string out;
    Json::AppendQuoted(out, text);
    return out;
}

// No articles give an empty News array, and an article without fields gives an empty object. Tests
// that need null or a malformed value write the JSON themselves.
inline std::string NewsDocument(const std::vector<Article>& articles) {
    std::string doc = R"({"News": [)";
    for (size_t i = 0; i < articles.size(); ++i) {
        const Article& a = articles[i];
        std::string entry;
        auto add = [&](const char* key, const std::string& value) {
            if (value.empty()) return;
            // The separator goes in front of every field but the first, so skipped fields leave no
            // stray comma.
            entry += (entry.empty() ? "" : ", ") + Quoted(key) + ": " + Quoted(value);
        };
        add("title", a.title);
        add("date_posted", a.date);
        add("image", a.image);
        add("content", a.content);
        add("link", a.link);
        doc += (i ? ", {" : "{") + entry + "}";
    }
    return doc + "]}";
}

// `count` articles "Story 1", "Story 2", ... with thumbnails under images/news/.
inline std::string NumberedNews(int count, const std::string& prefix = "Story ") {
    std::vector<Article> articles;
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        // Numbers start at 1 but list items at 0: item 0 is "Story 1", dated "May 1", with 1.jpg
        // and 1.html. The prefix changes the title alone.
        articles.push_back({prefix + n, "May " + n, std::string(NEWS_BASE) + "images/news/" + n + ".jpg",
                            "Body " + n, std::string(NEWS_BASE) + "pages/news/" + n + ".html"});
    }
    return NewsDocument(articles);
}

inline TexturePtr Picture(int width, int height, uint8_t red) {
    auto texture = std::make_shared<Texture>(width, height);
    // Four bytes per pixel: red comes first and the fourth is alpha, set to opaque. One even
    // colour survives shrinking, so tests can still read the red value afterwards.
    for (size_t i = 0; i < texture->pixels.size(); i += 4) {
        texture->pixels[i] = red;
        texture->pixels[i + 3] = 255;
    }
    return texture;
}

class NewsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests that run side by side out of each other's files.
        _folder = std::filesystem::temp_directory_path() /
                  ("velto-news-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Starts from an empty folder, so no thumbnail of an earlier run can pass for a download.
        std::filesystem::remove_all(_folder);
        _engine = std::make_unique<Engine>();
        _scope = std::make_unique<PlatformScope>(TestPlatform::Install(*_engine, (_folder / "data").string()));
        Platform::Provide<Device>(std::make_unique<FixedDevice>());
        AppTypes::Register();
        UiSystem::Install(*_engine).SetScreenSize(540, 960);
        AppSettings::Clear();
        ASSERT_TRUE(AppSettings::LoadFile("assets/settings.json")) << "run from the source tree";
        // Set after the file is loaded, so the test address replaces whatever the settings hold
        // for this key.
        AppSettings::Set(AppSettings::BACKEND_BASE_URL, NEWS_BASE);
        _loader = SceneFileLoader::Install(*_engine, "assets");
        // The sink captures this fixture, so TearDown has to put the previous one back before the
        // fixture is gone.
        _previousSink = Log::SetSink([this](LogLevel, std::string_view line) { _log.emplace_back(line); });
    }

    void TearDown() override {
        // Taken down in reverse order of SetUp: the sink first, then loader and platform, and last
        // the engine they were installed on.
        Log::SetSink(_previousSink);
        _loader.reset();
        _scope.reset();
        _engine.reset();
        AppSettings::Clear();
        // With an error code, a folder that cannot be deleted does not throw out of the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }

    // Loads the page (hidden); Show() shows it.
    void Load() {
        std::vector<std::unique_ptr<Node>> roots;
        ASSERT_TRUE(_loader->LoadSceneText(R"({"roots": [
            {"name": "Services", "components": [{"type": "VeltoWebRequest"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
              {"name": "Pages", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0.92]}, "children": [
                {"prefab": "pages/LatestNews", "active": false}]}]}]})",
                                           "news-test", roots))
            << (_loader->Errors().empty() ? "" : _loader->Errors()[0]);
        // The scene takes ownership of the nodes; _page below is just a pointer into it.
        for (auto& root : roots) _engine->ActiveScene().AddRoot(std::move(root));
        Step();
        Scene& scene = _engine->ActiveScene();
        for (size_t i = 0; i < scene.RootCount(); ++i)
            if (scene.Root(i)->Name() == "Canvas") _page = scene.Root(i)->Find("Pages/Latest News");
        ASSERT_NE(_page, nullptr);
    }

    void Show() {
        _page->SetActive(true);
        // One frame runs at once, so a request caused by showing is already counted when this
        // returns.
        Step();
    }
    void Hide() {
        _page->SetActive(false);
        Step();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) _engine->Step(1.0 / 60);
    }
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number loses none:
    // 0.5 s gives 30 frames.
    void Run(double seconds) { Step(static_cast<int>(seconds * 60 + 0.5)); }

    Latest* Page() const { return _page->GetComponent<Latest>(); }
    NewsIncrementalItemFetch* List() const {
        return _page->Find("NewsPage/NewsPage/NewsManager/NewsList")->GetComponent<NewsIncrementalItemFetch>();
    }
    NewsManager* Articles() const { return _page->Find("NewsPage/NewsPage/NewsManager")->GetComponent<NewsManager>(); }
    BaseLineManager* Baseline() const {
        return _page->Find("NewsPage/BaselinePage/BaseLineManager")->GetComponent<BaseLineManager>();
    }
    Social* SocialTab() const { return _page->Find("NewsPage/SocialPage")->GetComponent<Social>(); }

    static ScriptedHttp& Http() { return TestPlatform::Http(); }
    int RequestsOf(const std::string& url) const {
        int count = 0;
        // Counts exact matches since the platform was installed; the comparison adds 1 or 0.
        for (const std::string& u : Http().Requests()) count += u == url;
        return count;
    }
    std::string TextAt(const std::string& path) const {
        const Node* node = _page->Find(path);
        const Text* text = node ? node->GetComponent<Text>() : nullptr;
        // A wrong path yields a text that names it, so the failed comparison explains itself
        // instead of crashing.
        return text ? text->GetText() : "(no text at " + path + ")";
    }
    // The titles the list's rows show now, in item order.
    std::vector<std::string> ShownTitles() const {
        std::vector<std::string> titles;
        for (ViewsHolder* holder : List()->ShownHolders())
            if (const Node* t = holder->root->Find("TextsPanel/TitleText")) titles.push_back(t->GetComponent<Text>()->GetText());
        return titles;
    }
    // Works for items that have a live view; scroll others into range first. The press goes
    // straight to the button, with no pointer position involved.
    void TapRow(int itemIndex) {
        ViewsHolder* holder = List()->GetItemViewsHolder(itemIndex);
        ASSERT_NE(holder, nullptr) << "no row for item " << itemIndex;
        holder->root->GetComponent<Button>()->Press();
    }
    static void Tap(Node* node) {
        ASSERT_NE(node, nullptr);
        node->GetComponent<Button>()->Press();
    }
    bool LogHas(const std::string& part) const {
        for (const auto& line : _log)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path _folder;
    std::unique_ptr<Engine> _engine;
    std::unique_ptr<PlatformScope> _scope;
    std::shared_ptr<SceneFileLoader> _loader;
    // Not owned. A test that destroys the scene clears it first, and Load sets it again.
    Node* _page = nullptr;
    std::vector<std::string> _log;
    Log::Sink _previousSink;
};

}  // namespace velto::testing

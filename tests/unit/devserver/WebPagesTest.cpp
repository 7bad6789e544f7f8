/*
 * Fetches the web view pages from a running dev server and checks their status, type, title and
 * links. One server in live mode is shared by the whole suite, so the tests only read from it, and
 * each first asserts that it started. Links found in a page are turned into server paths and
 * requested in turn, so a page with a dead link fails.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/unit/devserver/DevServerFixture.h"
#include "tests/unit/devserver/JsonShape.h"

namespace velto::devserver::testing {
namespace {

// The pages the app's web views open, served with a game in progress.
class DevServerWebPages : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The stream test needs a game in progress, so live mode is set before the server is made.
        DevServerOptions options;
        options.live = LiveMode::On;
        _server = new ServerUnderTest(options);
    }
    static void TearDownTestSuite() {
        delete _server;
        _server = nullptr;
    }

    // The links of a page at `path`, made absolute paths the way a browser resolves them.
    static std::vector<std::string> Links(const std::string& path, const std::string& html) {
        std::vector<std::string> links;
        // Keeps the closing slash: "/pages/live/stream.html" gives "/pages/live/".
        const std::string folder = path.substr(0, path.rfind('/') + 1);
        const std::regex href("href=\"([^\"]+)\"");
        for (auto it = std::sregex_iterator(html.begin(), html.end(), href); it != std::sregex_iterator(); ++it) {
            std::string link = (*it)[1];
            std::string base = folder;
            while (link.starts_with("../")) {
                link = link.substr(3);
                // The search starts before the closing slash, so "/pages/social/" becomes
                // "/pages/". At "/" the unsigned size - 2 wraps round to npos, the search finds
                // the root slash again and the base stays "/", as in a browser.
                base = base.substr(0, base.rfind('/', base.size() - 2) + 1);
            }
            links.push_back(base + link);
        }
        return links;
    }

    static ServerUnderTest* _server;
};
ServerUnderTest* DevServerWebPages::_server = nullptr;

TEST_F(DevServerWebPages, EachWebViewPageIsAnHtmlDocumentWithItsTitleAndLinksThatAreServed) {
    ASSERT_TRUE(_server->Started());
    const struct {
        const char* path;
        const char* title;
        size_t links;
    } cases[] = {
        {"/pages/social/facebook.html", "Velto League on Facebook", 3},
        {"/pages/social/twitter.html", "Velto League on Twitter", 3},
        {"/pages/social/instagram.html", "Velto League on Instagram", 0},
        {"/pages/video_site/index.html", "Velto Video", 7},
        {"/pages/live/stream.html", "Velto Live", 1},
    };
    for (const auto& c : cases) {
        auto res = _server->Client().Get(c.path);
        // The result is empty when no answer came, so it must be checked before it is
        // dereferenced.
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, 200) << c.path;
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8") << c.path;
        EXPECT_NE(res->body.find(std::string("<title>") + c.title + "</title>"), std::string::npos) << c.path;
        const auto links = Links(c.path, res->body);
        EXPECT_EQ(links.size(), c.links) << c.path;
        for (const auto& link : links) EXPECT_EQ(_server->Status(link), 200) << c.path << " links " << link;
    }
}

TEST_F(DevServerWebPages, TheStreamPageShowsTheGameInProgressAndLinksItsPlayByPlay) {
    ASSERT_TRUE(_server->Started());
    const Doc stream(_server->Get("/scripts/post_live_stream.php"));
    ASSERT_TRUE(stream.Ok());
    const std::string title = Str(stream.List("Live Stream").at(0), "title");  // "LIVE: Finals - A vs B"
    // Cuts after the last " - ", leaving "A vs B". Taking the teams from the script avoids fixed
    // names and proves that page and script show the same game.
    const std::string teams = title.substr(title.rfind(" - ") + 3);
    ASSERT_NE(teams.find(" vs "), std::string::npos) << title;

    const std::string page = _server->Get("/pages/live/stream.html");
    EXPECT_NE(page.find(teams), std::string::npos) << page;
    EXPECT_NE(page.find("In progress"), std::string::npos) << page;
    const auto links = Links("/pages/live/stream.html", page);
    ASSERT_EQ(links.size(), 1u);
    const std::string playByPlay = _server->Get(links[0]);
    EXPECT_NE(playByPlay.find("<title>" + teams + "</title>"), std::string::npos) << playByPlay;
    EXPECT_NE(playByPlay.find("In progress"), std::string::npos);
}

TEST_F(DevServerWebPages, OtherSocialPagesAreNotFound) {
    ASSERT_TRUE(_server->Started());
    // An unknown name, an empty name, an unknown file in a served folder, and an extension one
    // letter short.
    for (const char* path : {"/pages/social/tiktok.html", "/pages/social/.html", "/pages/video_site/other.html",
                             "/pages/social/facebook.htm"})
        EXPECT_EQ(_server->Status(path), 404) << path;
}

}  // namespace
}  // namespace velto::devserver::testing

/*
 * Runs the development server inside the test process and checks what a client gets back when
 * faults are injected, answers come from an override folder, or a start is refused. Tests about
 * answers pass their options to ServerUnderTest and send HTTP requests to it, while most tests
 * about starting call DevServer directly and look at its return value and state. Options and
 * override files are prepared before the server is built, and a failed start ends a test before
 * its first request.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "tests/unit/devserver/DevServerFixture.h"
#include "tests/unit/devserver/JsonShape.h"

namespace velto::devserver::testing {
namespace {

// The parent folders are made first because opening a file for writing does not create them.
// Binary mode keeps the bytes the same on all platforms, and the temporary stream closes at the
// end of the statement, so the text is on disk before a server starts.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(DevServerFaults, FailRateOneFailsEveryKindOfRouteInBothWays) {
    DevServerOptions options;
    options.failRate = 1;
    ServerUnderTest server(options);
    ASSERT_TRUE(server.Started());
    int errors = 0, dropped = 0;
    // The fault has to win over whatever the route would have said, so the list mixes documents, a
    // sign-in with a query and a picture. Ten rounds of four targets give 40 requests, enough for
    // both kinds of failure to turn up.
    const char* targets[] = {"/scripts/post_news.php", "/scripts/user_services/sign_in.php?uname=a&password=b&uid=c",
                             "/images/logo/MNL.png", "/scripts/post_nothing.php"};
    for (int round = 0; round < 10; ++round) {
        for (const char* target : targets) {
            auto res = server.Client().Get(target);
            // An empty result means that httplib got no usable response, which counts here as a
            // dropped connection. Anything that does come back must be a 500.
            if (!res) {
                ++dropped;
            } else {
                EXPECT_EQ(res->status, 500) << target;
                ++errors;
            }
        }
    }
    EXPECT_GT(errors, 0);
    EXPECT_GT(dropped, 0);
}

TEST(DevServerFaults, PartialFailRateLetsSomeRequestsThrough) {
    DevServerOptions options;
    // At a rate of 0.3, about 42 of the 60 requests should pass and 18 fail. The bounds below,
    // more than 25 and more than 5, leave wide room around those figures.
    options.failRate = 0.3;
    options.seed = 11;
    ServerUnderTest server(options);
    ASSERT_TRUE(server.Started());
    int ok = 0, failed = 0;
    for (int k = 0; k < 60; ++k) {
        auto res = server.Client().Get("/scripts/post_league.php");
        (res && res->status == 200 ? ok : failed)++;
    }
    EXPECT_GT(ok, 25);
    EXPECT_GT(failed, 5);
}

TEST(DevServerFaults, LatencyHoldsBackEveryAnswer) {
    DevServerOptions options;
    options.latencyMs = 150;
    options.latencyJitterMs = 50;
    ServerUnderTest server(options);
    ASSERT_TRUE(server.Started());
    for (const char* target : {"/scripts/post_league.php", "/images/logo/CEB.png", "/missing"}) {
        // The steady clock does not jump when the system time is adjusted, so the measured wait
        // can be trusted. There is no upper bound, since a busy machine may add any delay; 150 ms
        // is the floor and jitter may only add to it.
        const auto start = std::chrono::steady_clock::now();
        auto res = server.Client().Get(target);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        // Any answer will do, whatever its status, because the unknown path has to be held back as
        // well.
        ASSERT_TRUE(res);
        EXPECT_GE(elapsed, std::chrono::milliseconds(150)) << target;
    }
}

TEST(DevServerOverride, FilesReplaceGeneratedAnswers) {
    TempFolder folder;
    WriteFile(folder.Path() / "scripts/post_news.php", R"({"News":[]})");
    // The '@' stands where the request has '?', so this file answers id=7 and leaves id=8 to the
    // generator. The sign-in file below has no query in its name and is expected to answer
    // whatever query comes with that path.
    WriteFile(folder.Path() / "scripts/post_players.php@id=7", R"({"Players":[{"personId":1}]})");
    WriteFile(folder.Path() / "scripts/user_services/sign_in.php", "0");
    WriteFile(folder.Path() / "images/logo/MNL.png", "not really a picture");
    DevServerOptions options;
    options.overrideDir = folder.Path().string();
    ServerUnderTest server(options);
    ASSERT_TRUE(server.Started());

    EXPECT_EQ(server.Get("/scripts/post_news.php"), R"({"News":[]})");
    EXPECT_EQ(server.Get("/scripts/post_players.php?id=7"), R"({"Players":[{"personId":1}]})");
    EXPECT_NE(server.Get("/scripts/post_players.php?id=8"), R"({"Players":[{"personId":1}]})") << "that query only";
    EXPECT_EQ(server.Get("/scripts/user_services/sign_in.php?uname=a&password=b&uid=c"), "0");
    auto logo = server.Client().Get("/images/logo/MNL.png");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->body, "not really a picture");
    // The body is plain text, so the type cannot have come from the bytes; it has to follow the
    // requested .png name.
    EXPECT_EQ(logo->get_header_value("Content-Type"), "image/png");
    // Everything else is still generated.
    Doc league(server.Get("/scripts/post_league.php"));
    EXPECT_TRUE(league.Ok());
}

TEST(DevServerOverride, PathsThatLeaveTheFolderAreRefused) {
    TempFolder folder;
    // The file lies one level above the override folder, just where a single ".." from that folder
    // would lead.
    WriteFile(folder.Path() / "secret.txt", "outside");
    WriteFile(folder.Path() / "overrides/scripts/post_news.php", R"({"News":[]})");
    // This path contains no "..", so checking the text of the request is not enough to refuse it;
    // the link has to be resolved to see that it points outside.
    std::filesystem::create_symlink(folder.Path() / "secret.txt", folder.Path() / "overrides/scripts/linked.php");
    DevServerOptions options;
    options.overrideDir = (folder.Path() / "overrides").string();
    ServerUnderTest server(options);
    ASSERT_TRUE(server.Started());
    // The same climb in several spellings: %2e is a dot, %2F a slash and %5C a backslash. For
    // example, "/scripts/%2E%2E/%2E%2E/secret.txt" decodes to "/scripts/../../secret.txt", which
    // goes up from scripts to the override folder and then out of it.
    for (const char* target : {"/../secret.txt", "/scripts/../../secret.txt", "/%2e%2e/secret.txt",
                               "/scripts/%2E%2E/%2E%2E/secret.txt", "/scripts/..%2F..%2Fsecret.txt",
                               "/scripts/linked.php", "/scripts%5C..%5C..%5Csecret.txt"}) {
        auto res = server.Client().Get(target);
        ASSERT_TRUE(res) << target;
        EXPECT_EQ(res->status, 403) << target;
        EXPECT_EQ(res->body.find("outside"), std::string::npos) << target;
    }
    // An ordinary override still has to be served, so refusing every path would not pass this
    // test.
    EXPECT_EQ(server.Get("/scripts/post_news.php"), R"({"News":[]})");
}

TEST(DevServerStart, RefusesNonLoopbackAddressesAndBadOptions) {
    const struct {
        const char* host;
        double failRate;
        const char* overrideDir;
    } cases[] = {
        {"0.0.0.0", 0, ""},
        {"192.168.1.10", 0, ""},
        {"127.0.0.1.example.com", 0, ""},  // a name that merely starts like loopback
        {"127.evil", 0, ""},
        {"::ffff:10.0.0.1", 0, ""},
        {"127.0.0.1", 1.5, ""},
        {"127.0.0.1", 0, "/definitely/not/here"},
    };
    for (const auto& c : cases) {
        DevServerOptions options;
        options.host = c.host;
        options.failRate = c.failRate;
        options.overrideDir = c.overrideDir;
        options.logSink = [](const std::string&) {};
        // A new object for each row keeps one refused start from influencing the next.
        DevServer server;
        EXPECT_EQ(server.Start(options), -1) << c.host;
        EXPECT_FALSE(server.LastError().empty());
        EXPECT_FALSE(server.Running());
    }
}

TEST(DevServerStart, LoopbackIsDecidedByTheAddressValue) {
    const struct {
        const char* host;
        bool loopback;
    } cases[] = {
        {"127.0.0.1", true},          {"127.1.2.3", true},        {"localhost", true},
        {"::1", true},                {"::ffff:127.0.0.1", true}, {"127.0.0.1.example.com", false},
        {"128.0.0.1", false},         {"0.0.0.0", false},         {"::", false},
        {"", false},                  {"127.0.0.1 ", false},      {"localhost.example.com", false},
    };
    for (const auto& c : cases) EXPECT_EQ(DevServer::IsLoopback(c.host), c.loopback) << c.host;
    EXPECT_EQ(DevServer::NumericHost("localhost"), std::optional<std::string>("127.0.0.1"));
    EXPECT_EQ(DevServer::NumericHost("127.0.0.1.example.com"), std::nullopt);

    DevServerOptions options;
    options.host = "localhost";
    options.logSink = [](const std::string&) {};
    DevServer server;
    ASSERT_GT(server.Start(options), 0) << server.LastError();
    // Calling rfind with position 0 tests for a prefix. The URL must carry the numeric address
    // although the options said "localhost"; the port is left out of the comparison because it is
    // known only after the start.
    EXPECT_EQ(server.BaseUrl().rfind("http://127.0.0.1:", 0), 0u) << server.BaseUrl();
}

TEST(DevServerStart, StopsRightAfterStartAndStartsAgainOnTheSamePort) {
    DevServerOptions options;
    options.logSink = [](const std::string&) {};
    DevServer server;
    const int port = server.Start(options);
    ASSERT_GT(port, 0);
    EXPECT_EQ(server.Start(options), -1) << "one server per object";
    server.Stop();  // must not hang even though no request came in
    EXPECT_FALSE(server.Running());
    // Asking for the port just used works only if Stop has really released it, and Start must then
    // return that same number.
    options.port = port;
    ASSERT_EQ(server.Start(options), port);
    httplib::Client client("127.0.0.1", port);
    auto res = client.Get("/scripts/post_league.php");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

TEST(DevServerStart, IdleKeptAliveConnectionsDoNotStarveANewClient) {
    ServerUnderTest server;
    ASSERT_TRUE(server.Started());
    // Like the app's picture downloads: many connections, each kept open after its answer.
    std::vector<std::unique_ptr<httplib::Client>> idle;
    // The vector keeps the clients alive to the end of the test. Letting one go out of scope would
    // close its connection and free its worker, and nothing would be left to compete with the new
    // client.
    for (int k = 0; k < 24; ++k) {
        idle.push_back(std::make_unique<httplib::Client>("127.0.0.1", server.Port()));
        idle.back()->set_keep_alive(true);
        // One second bounds the wait, so a connection that finds no worker shows up as an empty
        // result instead of stalling the test.
        idle.back()->set_read_timeout(1, 0);
        auto res = idle.back()->Get("/images/logo/MNL.png");
        ASSERT_TRUE(res) << "connection " << k << " found no free worker";
    }
    httplib::Client fresh("127.0.0.1", server.Port());
    fresh.set_read_timeout(1, 0);
    auto res = fresh.Get("/scripts/post_league.php");
    ASSERT_TRUE(res) << "a new connection must find a free worker";
    EXPECT_EQ(res->status, 200);
}

TEST(DevServerStart, RequestsOverTheSizeLimitAreTurnedAway) {
    ServerUnderTest server;
    ASSERT_TRUE(server.Started());
    // The query alone is 20,000 characters long. The refusal may arrive as 414, URI Too Long, or
    // as -1, and both are accepted.
    const int status = server.Status("/scripts/post_news.php?x=" + std::string(20000, 'a'));
    EXPECT_TRUE(status == 414 || status == -1) << status;
    // A body of 204,800 bytes may be cut off before an answer is sent, so an empty result passes
    // as well as any status but 200.
    auto post = server.Client().Post("/scripts/post_news.php", std::string(200 * 1024, 'b'), "text/plain");
    EXPECT_TRUE(!post || post->status != 200);
    EXPECT_EQ(server.Status("/scripts/post_league.php"), 200) << "the server carries on";
}

TEST(DevServerLive, TheLiveSwitchDrivesBothLiveDocuments) {
    DevServerOptions options;
    options.live = LiveMode::Off;
    ServerUnderTest server(options);
    ASSERT_TRUE(server.Started());
    EXPECT_EQ(server.Get("/scripts/post_play_by_play.php"), R"({"Play_by_Play":[]})");
    EXPECT_EQ(server.Get("/scripts/post_live_stream.php"), R"({"Live Stream":[]})");
    EXPECT_EQ(Doc(server.Get("/scripts/post_play_by_play_test.php")).List("Play_by_Play").size(), 1u)
        << "the test address always has a game";

    // The switch is thrown on the running server, so the next requests must see it without a
    // restart.
    server.Server().SetLive(LiveMode::On);
    Doc game(server.Get("/scripts/post_play_by_play.php"));
    ASSERT_EQ(game.List("Play_by_Play").size(), 1u);
    // The link is copied into a string and is a full URL, while the client wants a path, so the
    // base is cut off below. With port 8080 the base is 21 characters long and the path starts at
    // index 21. A missing link reads as "<missing>", which is shorter than the base, so substr
    // throws and the test fails.
    const std::string link = Str(game.List("Play_by_Play").at(0).value(), "link");
    const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());
    auto page = server.Client().Get(link.substr(base.size()).c_str());
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("In progress"), std::string::npos) << "the live game is the next unplayed one";
    EXPECT_EQ(Doc(server.Get("/scripts/post_live_stream.php")).List("Live Stream").size(), 1u);
}

}  // namespace
}  // namespace velto::devserver::testing

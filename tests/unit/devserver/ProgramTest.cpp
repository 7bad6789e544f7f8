/*
 * Runs the server program with real arguments and judges it from outside: by its first output
 * line, its exit status, its HTTP answers and the files it leaves. A server is started on port 0,
 * so a test must read the first line to learn the port before it can connect. The last test runs
 * the program twice over, once as the backend and once as a `push` sender that delivers to it.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <simdjson.h>

#include <string>
#include <vector>

#include "tests/unit/devserver/DevServerFixture.h"
#include "tests/unit/devserver/DevServerProgram.h"

namespace velto::devserver::testing {
namespace {

TEST(DevServerProgram, PortZeroPrintsTheBoundPortAndServesUntilTerminated) {
    TempFolder folder;
    Program program({"--port", "0", "--data", folder.Path().string(), "--seed", "3", "--live", "on",
                     "--hash-iterations", "1000"});
    const std::string line = program.FirstLine();
    // An empty line becomes port 0, because std::stoi throws on empty text. The assertion below
    // then fails with the line shown.
    const int port = line.empty() ? 0 : std::stoi(line);
    ASSERT_GT(port, 0) << line;
    httplib::Client client("127.0.0.1", port);
    auto res = client.Get("/scripts/post_play_by_play.php");
    ASSERT_TRUE(res);
    EXPECT_NE(res->body.find("\"link\""), std::string::npos) << "--live on";
    // The picture is fetched for its side effect too: the check at the end looks for the file this
    // request leaves in the data folder.
    auto logo = client.Get("/images/logo/MNL.png");
    ASSERT_TRUE(logo);
    // Exit status 0 after SIGTERM means that the program handles the signal and shuts down, since
    // an unhandled one would end it without an exit status.
    EXPECT_EQ(program.Finish(SIGTERM), 0);
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "accounts.sqlite3"));
    // The folder name carries the seed from the flag and scale 1, which holds here because no
    // --scale was given.
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "pictures/seed-3-scale-1/images/logo/MNL.png"));
}

TEST(DevServerProgram, BadFlagsAndRefusedAddressesEndWithAnError) {
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"--port"}, 2},
        {{"--port", "70000"}, 2},
        {{"--latency", "10+x"}, 2},
        {{"--fail-rate", "2"}, 2},
        {{"--live", "maybe"}, 2},
        {{"--scale", "0"}, 2},
        {{"--unknown"}, 2},
        {{"--port", "0", "--host", "0.0.0.0", "--data", "/tmp"}, 1},
        {{"--port", "0", "--override", "/definitely/not/here", "--data", "/tmp"}, 1},
    };
    for (const auto& c : cases) {
        Program program(c.args);
        // Nothing may appear where a caller expects the port number, so an error leaves the first
        // line empty.
        EXPECT_EQ(program.FirstLine(), "") << c.args[0];
        EXPECT_EQ(program.Finish(), c.status) << c.args[0];
    }
}

TEST(DevServerProgram, PushSendsOneMessageThroughARunningBackend) {
    TempFolder folder;
    Program server({"--port", "0", "--data", folder.Path().string(), "--hash-iterations", "1000"});
    const std::string line = server.FirstLine();
    const int port = line.empty() ? 0 : std::stoi(line);
    ASSERT_GT(port, 0) << line;
    httplib::Client client("127.0.0.1", port);
    auto registered = client.Post("/push/register");
    ASSERT_TRUE(registered);
    simdjson::dom::parser parser;
    std::string_view token;
    ASSERT_EQ(parser.parse(registered->body)["token"].get(token), simdjson::SUCCESS) << registered->body;
    // The view points into the parser's memory, so the token is copied into a string of its own.
    const std::string fan(token);
    ASSERT_EQ(client.Post("/push/subscribe", httplib::Params{{"token", fan}, {"topic", "mivoAll"}})->status, 200);

    // For `push`, --data is a KEY=VALUE entry and may repeat, whereas for the server it names a
    // folder. Giving zeta before alpha shows that the order is kept, and alpha=x=y is split at its
    // first equals sign, into alpha and x=y.
    Program push({"push", "--port", std::to_string(port), "--host", "127.0.0.1", "--topic", "mivoAll", "--title",
                  "Tip-off", "--body", "Game 5", "--data", "zeta=1", "--data", "alpha=x=y"});
    EXPECT_EQ(push.FirstLine(), "sent msg-1 to 1 installation(s) on mivoAll");
    EXPECT_EQ(push.Finish(), 0);
    auto polled = client.Get(("/push/poll?wait=0&token=" + fan).c_str());
    ASSERT_TRUE(polled);
    EXPECT_EQ(polled->body,
              R"({"messages":[{"seq":1,"id":"msg-1","topic":"mivoAll","notification":{"title":"Tip-off","body":"Game 5"},)"
              R"("data":[{"key":"zeta","value":"1"},{"key":"alpha","value":"x=y"}]}],"busy":false})");

    // As with the server, 2 means a faulty command line and 1 means that the command was
    // understood but the message could not be delivered.
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"push", "--topic", "mivoAll", "--title", "x"}, 2},                         // no port
        {{"push", "--port", std::to_string(port), "--title", "x"}, 2},               // no topic
        {{"push", "--port", std::to_string(port), "--topic", "mivoAll", "--data", "novalue"}, 2},
        {{"push", "--port", std::to_string(port), "--topic", "mivoAll", "--title"}, 2},
        {{"push", "--port", std::to_string(port), "--topic", "mivoAll"}, 1},          // the service refuses it
        {{"push", "--port", "1", "--topic", "mivoAll", "--title", "x"}, 1},           // nobody listens
    };
    for (const auto& c : cases) {
        Program bad(c.args);
        EXPECT_EQ(bad.FirstLine(), "") << c.args[1] << " " << c.args.back();
        EXPECT_EQ(bad.Finish(), c.status) << c.args[1] << " " << c.args.back();
    }
    // The backend must still be running after the refused messages and end normally.
    EXPECT_EQ(server.Finish(SIGTERM), 0);
}

}  // namespace
}  // namespace velto::devserver::testing

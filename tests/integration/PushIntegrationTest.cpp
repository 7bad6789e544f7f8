// A real desktop push client and the real velto-devserver program: the client registers and subscribes, the
// program's own `push` command sends, and the message arrives over the long poll. When the backend goes and
// another one comes on the same port, the client registers again, is given a new token and hears again.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/platform/CompletionQueue.h"
#include "engine/platform/DesktopPush.h"
#include "tests/unit/devserver/DevServerProgram.h"

namespace velto {
namespace {

using namespace std::chrono_literals;
using devserver::testing::Program;

class PushIntegrationTest : public ::testing::Test {
protected:
    PushIntegrationTest() {
        _data = std::filesystem::temp_directory_path() / ("velto-push-integration-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_data);
    }
    ~PushIntegrationTest() override { std::filesystem::remove_all(_data); }

    std::unique_ptr<Program> StartBackend(int port) {
        auto program = std::make_unique<Program>(std::vector<std::string>{
            "--port", std::to_string(port), "--data", _data.string(), "--hash-iterations", "1000"});
        const std::string line = program->FirstLine();
        _port = line.empty() ? 0 : std::stoi(line);
        return program;
    }

    int Send(const std::string& title, const std::string& data) {
        Program push({"push", "--port", std::to_string(_port), "--topic", "mivoAll", "--title", title, "--body",
                      "from the command line", "--data", data, "--data", "second=2"});
        push.FirstLine();
        return push.Finish();
    }

    // Runs what the client handed to the main thread until `done` holds; false after fifteen seconds.
    template <class Done>
    bool Pump(Done done) {
        const auto end = std::chrono::steady_clock::now() + 15s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            main.RunPending();
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    CompletionQueue main;
    int _port = 0;

private:
    std::filesystem::path _data;
};

TEST_F(PushIntegrationTest, AMessageSentWithTheCommandArrivesAndTheClientComesBackAfterABackendRestart) {
    auto backend = StartBackend(0);
    ASSERT_GT(_port, 0);
    const int port = _port;

    DesktopPushOptions options;
    options.serviceUrl = "http://127.0.0.1:" + std::to_string(port) + "/push/";
    options.retryMinSeconds = 0.05;
    options.retryMaxSeconds = 0.2;
    DesktopPush push(options, [this](std::function<void()> work) { main.Post(std::move(work)); }, nullptr);

    std::vector<std::string> tokens;
    int subscribed = 0;
    std::vector<PushMessage> messages;
    // As the app does: every token is followed by the subscriptions.
    PushListener tokenListener = push.OnTokenReceived([&](const std::string& token) {
        tokens.push_back(token);
        push.SubscribeAsync("mivoAll").Then([&](const PushResult& r) { subscribed += r.Ok(); });
    });
    PushListener messageListener = push.OnMessageReceived([&](const PushMessage& m) { messages.push_back(m); });
    ASSERT_TRUE(Pump([&] { return subscribed == 1; }));

    ASSERT_EQ(Send("Tip-off", "zeta=1"), 0);
    ASSERT_TRUE(Pump([&] { return messages.size() == 1; }));
    ASSERT_TRUE(messages[0].notification);
    EXPECT_EQ(messages[0].notification->title, "Tip-off");
    EXPECT_EQ(messages[0].notification->body, "from the command line");
    EXPECT_EQ(messages[0].data, (std::vector<std::pair<std::string, std::string>>{{"zeta", "1"}, {"second", "2"}}));
    EXPECT_EQ(messages[0].topic, "mivoAll");

    // The backend goes with the poll held (it ends it at once) and a new one, which knows no one, comes.
    EXPECT_EQ(backend->Finish(SIGTERM), 0);
    backend = StartBackend(port);
    ASSERT_EQ(_port, port);
    ASSERT_TRUE(Pump([&] { return subscribed == 2; }));
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_NE(tokens[0], tokens[1]);

    ASSERT_EQ(Send("Again", "round=Finals"), 0);
    ASSERT_TRUE(Pump([&] { return messages.size() == 2; }));
    EXPECT_EQ(messages[1].notification->title, "Again");
}

}  // namespace
}  // namespace velto

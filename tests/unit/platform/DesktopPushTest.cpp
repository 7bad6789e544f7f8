// The desktop push client against a push service of the test's own on loopback: registration, topics, the
// long poll with its answers in order, odd answers, a service that is away or forgot the installation, and a
// prompt stop while a poll is held. The poll-answer reader is checked on its own with a table of odd documents.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/CompletionQueue.h"
#include "engine/platform/DesktopPush.h"
#include "tests/unit/platform/LoopbackServer.h"

namespace velto {
namespace {

using namespace std::chrono_literals;

// A push service whose answers the test scripts. Polls without a scripted answer are held until the test
// scripts one, releases the service, or 20 s pass.
class FakePushService {
public:
    struct Scripted {
        int status = 200;
        std::string body;
    };

    FakePushService() {
        auto& s = _server.server;
        s.Post("/push/register", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(_mutex);
            if (registerFailures > 0) {
                --registerFailures;
                res.status = 503;
                res.set_content("{\"error\":\"warming up\"}", "application/json");
                return;
            }
            ++registrations;
            _token = "secret-token-" + std::to_string(registrations) + "-x9";
            res.set_content("{\"token\":\"" + _token + "\"}", "application/json");
        });
        s.Post("/push/subscribe", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(_mutex);
            topics.push_back(req.get_param_value("topic"));
            if (req.get_param_value("token") != _token) {
                res.status = 404;
                res.set_content("{\"error\":\"unknown token\"}", "application/json");
            } else if (req.get_param_value("topic") == "refused") {
                res.status = 400;
                res.set_content("{\"error\":\"not allowed\\nhere\"}", "application/json");
            } else {
                res.set_content("{}", "application/json");
            }
        });
        s.Get("/push/poll", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(_mutex);
            polls.push_back(req.get_param_value("token") + " after " + req.get_param_value("after"));
            if (_answers.empty()) {
                holding = true;
                _changed.wait_for(lock, 20s, [this] { return _release || !_answers.empty(); });
                holding = false;
            }
            if (_answers.empty()) {
                res.set_content("{\"messages\":[]}", "application/json");
                return;
            }
            const Scripted answer = _answers.front();
            _answers.pop_front();
            res.status = answer.status;
            res.set_content(answer.body, "application/json");
        });
        _server.Start();
    }
    ~FakePushService() { Release(); }

    std::string Url() const { return _server.Url("/push/"); }
    void Answer(Scripted answer) {
        {
            std::lock_guard lock(_mutex);
            _answers.push_back(std::move(answer));
        }
        _changed.notify_all();
    }
    void Release() {
        {
            std::lock_guard lock(_mutex);
            _release = true;
        }
        _changed.notify_all();
    }
    template <class T>
    T Read(const T& field) {
        std::lock_guard lock(_mutex);
        return field;
    }

    int registerFailures = 0;  // guarded by _mutex, like the records below
    int registrations = 0;
    std::vector<std::string> topics;
    std::vector<std::string> polls;
    std::atomic<bool> holding{false};

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<Scripted> _answers;
    std::string _token;
    bool _release = false;
    test::LoopbackServer _server;  // last: its threads stop before the rest goes
};

class DesktopPushTest : public ::testing::Test {
protected:
    DesktopPushTest() {
        _oldSink = Log::SetSink([this](LogLevel, std::string_view line) {
            std::lock_guard lock(_logMutex);
            _log.emplace_back(line);
        });
    }
    ~DesktopPushTest() override { Log::SetSink(_oldSink); }

    std::unique_ptr<DesktopPush> MakeClient(std::string url) {
        DesktopPushOptions options;
        options.serviceUrl = std::move(url);
        options.retryMinSeconds = 0.02;
        options.retryMaxSeconds = 0.1;
        options.emptyPollPauseSeconds = 0.02;
        return std::make_unique<DesktopPush>(
            options, [this](std::function<void()> work) { _main.Post(std::move(work)); },
            [this](const PushMessage& m) { tray.push_back(m); });
    }

    // Runs what the client handed to the main thread until `done` holds; false after ten seconds.
    template <class Done>
    bool Pump(Done done) {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            _main.RunPending();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    std::vector<std::string> Log() {
        std::lock_guard lock(_logMutex);
        return _log;
    }
    bool Logged(const std::string& part) {
        for (const std::string& line : Log())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    FakePushService service;
    std::vector<PushMessage> tray;

private:
    CompletionQueue _main;
    Log::Sink _oldSink;
    std::mutex _logMutex;
    std::vector<std::string> _log;
};

TEST_F(DesktopPushTest, RegistersSubscribesAndHandsOverMessagesInOrder) {
    auto push = MakeClient(service.Url());
    std::vector<std::string> tokens;
    std::vector<PushMessage> messages;
    PushListener tokenListener = push->OnTokenReceived([&](const std::string& t) { tokens.push_back(t); });
    PushListener messageListener = push->OnMessageReceived([&](const PushMessage& m) { messages.push_back(m); });
    ASSERT_TRUE(Pump([&] { return !tokens.empty(); }));
    EXPECT_EQ(tokens[0], "secret-token-1-x9");

    std::vector<std::string> results;
    for (const char* topic : {"mivoAll", "refused"})
        push->SubscribeAsync(topic).Then([&results](const PushResult& r) { results.push_back(r.Ok() ? "ok" : r.error); });
    ASSERT_TRUE(Pump([&] { return results.size() == 2; }));
    EXPECT_EQ(results[0], "ok");
    EXPECT_EQ(results[1], "subscribing to refused failed (HTTP 400: not allowed here)") << "kept to one printable line";
    EXPECT_EQ(service.Read(service.topics), (std::vector<std::string>{"mivoAll", "refused"}));

    service.Answer({200, R"({"messages":[
        {"seq":1,"id":"m-1","topic":"mivoAll","notification":{"title":"Tip-off","body":"Game 5"},
         "data":[{"key":"zeta","value":"1"},{"key":"alpha","value":"2"}]},
        {"seq":2,"id":"m-2","topic":"mivoAll","data":[{"key":"only","value":"data"}]}]})"});
    ASSERT_TRUE(Pump([&] { return messages.size() == 2; }));
    EXPECT_TRUE(push->WaitUntilReceived("m-2", 1));
    EXPECT_FALSE(push->WaitUntilReceived("never-sent", 0.05));
    ASSERT_TRUE(messages[0].notification);
    EXPECT_EQ(messages[0].notification->title, "Tip-off");
    EXPECT_EQ(messages[0].data, (std::vector<std::pair<std::string, std::string>>{{"zeta", "1"}, {"alpha", "2"}}));
    EXPECT_EQ(messages[0].topic, "mivoAll");
    EXPECT_FALSE(messages[1].notification);
    // The next poll says what was seen, so the service can drop it.
    ASSERT_TRUE(Pump([&] { return service.Read(service.polls).size() >= 2; }));
    EXPECT_EQ(service.Read(service.polls)[1], "secret-token-1-x9 after 2");
    EXPECT_TRUE(tray.empty());

    push.reset();
    for (const std::string& line : Log()) EXPECT_EQ(line.find("secret-token"), std::string::npos) << line;
}

TEST_F(DesktopPushTest, AnAnswerThatIsNotAMessageListIsLoggedAndPollingGoesOn) {
    auto push = MakeClient(service.Url());
    std::vector<PushMessage> messages;
    PushListener listener = push->OnMessageReceived([&](const PushMessage& m) { messages.push_back(m); });
    service.Answer({200, "<html>gateway error</html>"});
    service.Answer({200, "null"});
    service.Answer({500, "oops"});
    service.Answer({200, R"({"messages":[{"seq":9,"id":"m-9","notification":{"title":null,"body":null}}]})"});
    ASSERT_TRUE(Pump([&] { return !messages.empty(); }));
    ASSERT_TRUE(messages[0].notification);
    EXPECT_EQ(messages[0].notification->title, "");
    EXPECT_EQ(messages[0].notification->body, "");
    int notAList = 0;
    for (const std::string& line : Log()) notAList += line.find("the answer is not a message list") != std::string::npos;
    EXPECT_EQ(notAList, 2);
    EXPECT_TRUE(Logged("polling the push service failed (HTTP 500: oops); trying again in"));
    EXPECT_TRUE(Logged("push: the push service answers again"));
}

TEST_F(DesktopPushTest, AServiceThatIsAwayIsTriedAgainAndRequestsMadeMeanwhileFail) {
    service.registerFailures = 2;  // set before any request can come
    auto push = MakeClient(service.Url());
    std::string early;
    push->SubscribeAsync("mivoAll").Then([&](const PushResult& r) { early = r.Ok() ? "ok" : r.error; });
    std::vector<std::string> tokens;
    PushListener listener = push->OnTokenReceived([&](const std::string& t) { tokens.push_back(t); });
    ASSERT_TRUE(Pump([&] { return !tokens.empty(); }));
    EXPECT_EQ(early, "the push service is not reachable (HTTP 503: warming up)");
    int failures = 0;
    for (const std::string& line : Log()) failures += line.find("registering with the push service failed") != std::string::npos;
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(service.Read(service.registrations), 1);
}

TEST_F(DesktopPushTest, AForgottenInstallationRegistersAgainAndTheAppGetsTheNewToken) {
    auto push = MakeClient(service.Url());
    std::vector<std::string> tokens;
    PushListener listener = push->OnTokenReceived([&](const std::string& t) { tokens.push_back(t); });
    service.Answer({404, R"({"error":"unknown token"})"});
    ASSERT_TRUE(Pump([&] { return tokens.size() == 2; }));
    EXPECT_EQ(tokens[1], "secret-token-2-x9");
    ASSERT_TRUE(Pump([&] { return service.Read(service.polls).size() >= 2; }));
    EXPECT_EQ(service.Read(service.polls)[1], "secret-token-2-x9 after 0");
}

TEST_F(DesktopPushTest, OnlyRegistrationAndTopicRequestsCountAsPendingNeverTheHeldPoll) {
    auto push = MakeClient(service.Url());
    EXPECT_EQ(push->PendingRequests(), 0) << "nothing starts before the app asks";
    std::vector<std::string> tokens;
    PushListener listener = push->OnTokenReceived([&](const std::string& t) { tokens.push_back(t); });
    EXPECT_EQ(push->PendingRequests(), 1);
    ASSERT_TRUE(Pump([&] { return !tokens.empty() && service.holding; }));
    EXPECT_EQ(push->PendingRequests(), 0);
    bool done = false;
    push->SubscribeAsync("mivoAll").Then([&](const PushResult&) { done = true; });
    EXPECT_EQ(push->PendingRequests(), 1);
    ASSERT_TRUE(Pump([&] { return done; }));
    EXPECT_EQ(push->PendingRequests(), 0);
}

TEST_F(DesktopPushTest, GoingAwayWhileAPollIsHeldDoesNotWaitForItsAnswer) {
    auto push = MakeClient(service.Url());
    std::vector<std::string> tokens;
    PushListener listener = push->OnTokenReceived([&](const std::string& t) { tokens.push_back(t); });
    ASSERT_TRUE(Pump([&] { return service.holding.load(); }));
    push.reset();
    EXPECT_TRUE(service.holding) << "the client went while the service still held its poll";
    listener.Disconnect();
}

TEST_F(DesktopPushTest, WithoutAUsableAddressNothingStartsAndRequestsFail) {
    const struct {
        const char* url;
        PushDependencyStatus status;
    } cases[] = {
        {"", PushDependencyStatus::UnavailableMissing},
        {"ftp://127.0.0.1/push/", PushDependencyStatus::UnavailableInvalid},
        {"not an address", PushDependencyStatus::UnavailableInvalid},
    };
    for (const auto& c : cases) {
        auto push = MakeClient(c.url);
        std::optional<PushDependencyStatus> status;
        push->CheckAndFixDependencies([&](PushDependencyStatus s) { status = s; });
        std::string result;
        push->SubscribeAsync("mivoAll").Then([&](const PushResult& r) { result = r.error; });
        PushListener listener = push->OnTokenReceived([](const std::string&) { ADD_FAILURE() << "no token can come"; });
        ASSERT_TRUE(Pump([&] { return status && !result.empty(); })) << c.url;
        EXPECT_EQ(*status, c.status) << c.url;
        EXPECT_EQ(result, "no usable push service address") << c.url;
        EXPECT_EQ(push->PendingRequests(), 0) << c.url;
    }
    EXPECT_EQ(service.Read(service.registrations), 0);
}

// ---- poll answers on their own

std::string DescribePushAnswer(std::string_view text, int64_t after) {
    std::vector<DesktopPush::Numbered> messages;
    if (!DesktopPush::ParsePollAnswer(text, after, messages)) return "not a list";
    std::string out;
    for (const auto& [seq, m] : messages) {
        if (!out.empty()) out += " ; ";
        out += std::to_string(seq) + " " + m.messageId + " ";
        out += m.notification ? "[" + m.notification->title + "|" + m.notification->body + "]" : "data";
        for (const auto& [key, value] : m.data) out += " " + key + "=" + value;
    }
    return out;
}

TEST(DesktopPushAnswers, OddAnswersReadAsTheyAreOrAsNoList) {
    const struct {
        const char* json;
        int64_t after;
        const char* read;
    } cases[] = {
        {R"({"messages":[]})", 0, ""},
        {"not json", 0, "not a list"},
        {"null", 0, "not a list"},
        {"[]", 0, "not a list"},
        {R"({"messages":null})", 0, "not a list"},
        {R"({"messages":{"seq":1}})", 0, "not a list"},
        {R"({"messages":[{"seq":1,"id":"a"}]})", 0, "1 a data"},
        {R"({"messages":[{"seq":1,"notification":null}]})", 0, "1  data"},
        {R"({"messages":[{"seq":2,"notification":{}}]})", 0, "2  [|]"},
        {R"({"messages":[{"seq":3,"id":7,"notification":{"title":null,"body":5}}]})", 0, "3 7 [|5]"},
        {R"({"messages":[{"seq":4,"notification":"text","data":[{"key":"z","value":"1"},{"key":"a","value":null},
            {"value":"no key"},7,{"key":null,"value":"x"},{"key":"o","value":{"x":[1]}}]}]})", 0, "4  data z=1 a= o={\"x\":[1]}"},
        {R"({"messages":[{"seq":5,"data":{"b":"1","a":"2"}}]})", 0, "5  data b=1 a=2"},
        // Seen, unnumbered, negative, fractional or non-object entries are left out; a quoted number counts.
        {R"({"messages":[{"seq":5},{"seq":6},{"id":"x"},{"seq":-1},{"seq":1.5},"m",{"seq":"7"}]})", 5, "6  data ; 7  data"},
        {R"({"messages":[{"seq":9223372036854775807}]})", 0, "9223372036854775807  data"},
    };
    for (const auto& c : cases) EXPECT_EQ(DescribePushAnswer(c.json, c.after), c.read) << c.json;

    const std::string huge(200000, 'x');
    std::vector<DesktopPush::Numbered> messages;
    ASSERT_TRUE(DesktopPush::ParsePollAnswer(R"({"messages":[{"seq":1,"notification":{"title":")" + huge + R"("}}]})",
                                             0, messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].second.notification->title, huge);
}

}  // namespace
}  // namespace velto

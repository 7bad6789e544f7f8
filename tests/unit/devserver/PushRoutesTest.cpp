// The backend's push service over HTTP: register, subscribe, the long poll and the send route, with their
// refusals, the cap on held polls, the loopback-only send route and what reaches the log.

#include <gtest/gtest.h>
#include <httplib.h>
#include <simdjson.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <chrono>
#include <future>
#include <thread>

#include "devserver/PushSender.h"
#include "tests/unit/devserver/DevServerFixture.h"

namespace velto::devserver::testing {
namespace {

using namespace std::chrono_literals;

// The defaults stand for a request that got no answer: -1 equals no HTTP status, so a lost
// connection fails a comparison instead of dereferencing an empty result.
struct Reply {
    int status = -1;
    std::string body;
};

// Params is a multimap, so a form may hold the same name several times, as the send route's data
// entries do.
Reply PushPost(httplib::Client& client, const std::string& path, const httplib::Params& form) {
    auto res = client.Post(path.c_str(), form);
    return res ? Reply{res->status, res->body} : Reply{};
}

Reply PushGet(httplib::Client& client, const std::string& target) {
    auto res = client.Get(target.c_str());
    return res ? Reply{res->status, res->body} : Reply{};
}

std::string PushJsonText(simdjson::dom::element e, const char* key) {
    std::string_view text;
    return e[key].get(text) == simdjson::SUCCESS ? std::string(text) : std::string("<none>");
}

// "seq id topic [title|body] key=value..." per message, "; " between them, "busy" when the answer says so.
std::string DescribePoll(const std::string& body) {
    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    // simdjson hands back an error code that is zero on success, so a true condition here means
    // failure. The odd body goes into the result to show up in the failed comparison.
    if (parser.parse(body).get(doc)) return "not JSON: " + body;
    std::string out;
    bool busy = false;
    if (doc["busy"].get(busy) == simdjson::SUCCESS && busy) out = "busy";
    simdjson::dom::array messages;
    // An answer without the array must not come out as "", because that is how a valid poll with
    // no messages is described.
    if (doc["messages"].get(messages)) return "no messages: " + body;
    for (simdjson::dom::element m : messages) {
        if (!out.empty()) out += "; ";
        int64_t seq = 0;
        // A missing number becomes -1, which no expected text contains.
        if (m["seq"].get(seq)) seq = -1;
        out += std::to_string(seq) + " " + PushJsonText(m, "id") + " " + PushJsonText(m, "topic");
        simdjson::dom::element n;
        // The brackets appear only if the message has a notification, so a message of data alone
        // reads "2 msg-2 mivoAll only=data".
        if (m["notification"].get(n) == simdjson::SUCCESS)
            out += " [" + PushJsonText(n, "title") + "|" + PushJsonText(n, "body") + "]";
        simdjson::dom::array data;
        if (m["data"].get(data) == simdjson::SUCCESS)
            for (simdjson::dom::element entry : data) out += " " + PushJsonText(entry, "key") + "=" + PushJsonText(entry, "value");
    }
    return out;
}

// Waits (up to ten seconds) until the service holds `count` polls.
bool WaitForHeldPolls(DevServer& server, int count) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    // The else belongs to the inner if: each turn either gives up after the deadline or sleeps for
    // a millisecond before it asks again.
    while (server.Push()->HeldPolls() < count)
        if (std::chrono::steady_clock::now() > end) return false;
        else std::this_thread::sleep_for(1ms);
    return true;
}

// Google Test builds a new fixture for each test, so each one has its own server and can expect
// its first message to be msg-1 with seq 1.
class PushRoutesTest : public ::testing::Test {
protected:
    // The default argument lets plain tests use the standard options, while a derived fixture
    // passes its own before the server is built.
    explicit PushRoutesTest(DevServerOptions options = {}) : server(options) {}

    std::string Register() {
        const Reply r = PushPost(server.Client(), "/push/register", {});
        simdjson::dom::parser parser;
        simdjson::dom::element doc;
        std::string_view token;
        // A failure returns a text that can't pass for a token but carries the server's answer, so
        // the test that uses it fails with the reason visible. The checks run from left to right:
        // doc is read only after parsing has succeeded.
        if (r.status != 200 || parser.parse(r.body).get(doc) || doc["token"].get(token)) return "<no token: " + r.body + ">";
        return std::string(token);
    }
    int Subscribe(const std::string& token, const std::string& topic) {
        return PushPost(server.Client(), "/push/subscribe", {{"token", token}, {"topic", topic}}).status;
    }
    // With wait 0 the service answers at once with what is queued. `after` is the last sequence
    // number already seen, so 0 asks for everything.
    Reply Poll(const std::string& token, int64_t after, int wait = 0) {
        return PushGet(server.Client(), "/push/poll?token=" + token + "&after=" + std::to_string(after) +
                                            "&wait=" + std::to_string(wait));
    }
    Reply Send(const httplib::Params& form) { return PushPost(server.Client(), "/push/send", form); }

    ServerUnderTest server;
};

TEST_F(PushRoutesTest, AMessageReachesTheTopicsSubscribersWholeAndInOrder) {
    ASSERT_TRUE(server.Started());
    const std::string fan = Register(), other = Register();
    // A token is 32 lowercase hexadecimal digits; the search two lines down finds any other
    // character.
    ASSERT_EQ(fan.size(), 32u) << fan;
    EXPECT_NE(fan, other);
    EXPECT_EQ(fan.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(Subscribe(fan, "mivoAll"), 200);
    EXPECT_EQ(Subscribe(fan, "mivoAll"), 200) << "twice is harmless";
    EXPECT_EQ(Subscribe(other, "mivoInternal"), 200);

    // Quotes and a line break test the escaping on the way out, the keys are out of alphabetical
    // order to show that order is kept, and alpha=a=b must be split at its first equals sign only.
    const Reply sent = Send({{"topic", "mivoAll"}, {"title", "Tip-off"}, {"body", "Game 5 \"tonight\"\n7:30"},
                             {"data", "zeta=1"}, {"data", "alpha=a=b"}, {"data", "image_url=https://x.example/p.png"}});
    ASSERT_EQ(sent.status, 200) << sent.body;
    // One recipient: the double subscription counts once, and the other installation follows a
    // different topic.
    EXPECT_EQ(sent.body, R"({"id":"msg-1","recipients":1})");
    EXPECT_EQ(Send({{"topic", "mivoAll"}, {"data", "only=data"}}).status, 200);
    // An empty title is still a title, so this is accepted, unlike a message that has no title,
    // body or data.
    EXPECT_EQ(Send({{"topic", "mivoAll"}, {"title", ""}}).status, 200);

    EXPECT_EQ(DescribePoll(Poll(fan, 0).body),
              "1 msg-1 mivoAll [Tip-off|Game 5 \"tonight\"\n7:30] zeta=1 alpha=a=b image_url=https://x.example/p.png; "
              "2 msg-2 mivoAll only=data; 3 msg-3 mivoAll [|<none>]");
    // Asking for messages after 2 also confirms 1 and 2, and the service drops them from the
    // queue. The next poll therefore gets only message 3 although it goes back to after=1.
    EXPECT_EQ(DescribePoll(Poll(fan, 2).body), "3 msg-3 mivoAll [|<none>]") << "what was seen is not sent again";
    EXPECT_EQ(DescribePoll(Poll(fan, 1).body), "3 msg-3 mivoAll [|<none>]") << "... and is gone";
    EXPECT_EQ(DescribePoll(Poll(other, 0).body), "") << "not subscribed to mivoAll";

    EXPECT_EQ(PushPost(server.Client(), "/push/unsubscribe", {{"token", fan}, {"topic", "mivoAll"}}).status, 200);
    // A message without subscribers is still accepted and uses up an id, so this one is msg-4 with
    // 0 recipients.
    EXPECT_EQ(Send({{"topic", "mivoAll"}, {"body", "after"}}).body, R"({"id":"msg-4","recipients":0})");
}

TEST_F(PushRoutesTest, RefusalsSayWhy) {
    const std::string token = Register();
    auto& c = server.Client();
    // 5000 bytes of body alone exceed the limit of 4096.
    const std::string big(5000, 'x');
    // The requests are sent while this table is being built, in the order of its rows; the loop
    // below only compares the stored replies. In the UTF-8 case, the byte E9 would have to open a
    // three-byte sequence, but the text ends there.
    const struct {
        const char* what;
        Reply reply;
        int status;
        const char* body;
    } cases[] = {
        {"unknown token", PushPost(c, "/push/subscribe", {{"token", "nope"}, {"topic", "mivoAll"}}), 404,
         R"({"error":"unknown token"})"},
        {"bad topic", PushPost(c, "/push/subscribe", {{"token", token}, {"topic", "mivo All"}}), 400,
         R"({"error":"not a valid topic name"})"},
        {"poll, unknown token", Poll("nope", 0), 404, R"({"error":"unknown token"})"},
        {"poll, negative after", PushGet(c, "/push/poll?token=" + token + "&after=-1"), 400,
         R"({"error":"after wants a whole number from 0"})"},
        {"poll, bad wait", PushGet(c, "/push/poll?token=" + token + "&wait=soon"), 400,
         R"({"error":"wait wants whole seconds from 0"})"},
        {"send, no topic", Send({{"title", "x"}}), 400, R"({"error":"not a valid topic name"})"},
        {"send, nothing to say", Send({{"topic", "mivoAll"}}), 400, R"({"error":"a message needs a title, a body or data"})"},
        {"send, data without =", Send({{"topic", "mivoAll"}, {"data", "key"}}), 400, R"({"error":"data entries are KEY=VALUE"})"},
        {"send, data without key", Send({{"topic", "mivoAll"}, {"data", "=v"}}), 400, R"({"error":"a data entry needs a key"})"},
        {"send, too large", Send({{"topic", "mivoAll"}, {"body", big}}), 400,
         R"({"error":"the message is larger than 4096 bytes"})"},
        {"send, not UTF-8", Send({{"topic", "mivoAll"}, {"title", "caf\xE9"}}), 400, R"({"error":"texts must be UTF-8"})"},
        {"register by GET", PushGet(c, "/push/register"), 405, "Method Not Allowed"},
        {"send by GET", PushGet(c, "/push/send?topic=mivoAll&title=x"), 405, "Method Not Allowed"},
        {"a document by POST", PushPost(c, "/scripts/post_news.php", {}), 405, "Method Not Allowed"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(k.reply.status, k.status) << k.what;
        EXPECT_EQ(k.reply.body, k.body) << k.what;
    }
}

TEST_F(PushRoutesTest, AHeldPollAnswersOnceAMessageIsQueuedAndANewerPollEndsAnOlderOne) {
    const std::string token = Register();
    ASSERT_EQ(Subscribe(token, "mivoAll"), 200);
    // Each held poll needs a client of its own, since one client carries out its requests one
    // after another.
    httplib::Client first("127.0.0.1", server.Port()), second("127.0.0.1", server.Port());
    // The client must wait longer than the poll is held, or its own time-out would end the request
    // before the service answers.
    first.set_read_timeout(30, 0);
    second.set_read_timeout(30, 0);
    // The futures are declared after the clients and the token, so they are destroyed first. Their
    // destructors wait for the threads, which use those objects by reference.
    auto older = std::async(std::launch::async, [&] { return PushGet(first, "/push/poll?token=" + token + "&after=0"); });
    // Without this wait the second request might arrive first, and the roles of older and newer
    // would be swapped.
    ASSERT_TRUE(WaitForHeldPolls(server.Server(), 1));
    auto newer = std::async(std::launch::async, [&] { return PushGet(second, "/push/poll?token=" + token + "&after=0"); });
    EXPECT_EQ(DescribePoll(older.get().body), "") << "the newer poll of the installation took over";
    // The newer poll has to be held before the message is sent, otherwise it could simply find the
    // message in the queue and the wake-up would go untested.
    ASSERT_TRUE(WaitForHeldPolls(server.Server(), 1));
    EXPECT_EQ(Send({{"topic", "mivoAll"}, {"title", "Now"}}).status, 200);
    EXPECT_EQ(DescribePoll(newer.get().body), "1 msg-1 mivoAll [Now|<none>]");
}

// Lowers the limits to two held polls and three queued messages, so that a test can reach them
// with a few requests.
class PushRoutesCapTest : public PushRoutesTest {
protected:
    // Static because it runs to supply the base class's argument, before the fixture itself
    // exists.
    static DevServerOptions Capped() {
        DevServerOptions o;
        o.push.maxHeldPolls = 2;
        o.push.maxQueuedPerInstallation = 3;
        return o;
    }
    PushRoutesCapTest() : PushRoutesTest(Capped()) {}
};

TEST_F(PushRoutesCapTest, HeldPollsAreCappedSoTheRestOfTheBackendAnswersAndStopEndsThem) {
    std::vector<std::future<Reply>> held;
    std::vector<std::unique_ptr<httplib::Client>> clients;
    for (int i = 0; i < 2; ++i) {
        // Two polls with one token would not fill the cap, because the newer one would end the
        // older.
        const std::string token = Register();
        clients.push_back(std::make_unique<httplib::Client>("127.0.0.1", server.Port()));
        httplib::Client* client = clients.back().get();
        client->set_read_timeout(30, 0);
        // Client pointer and token are captured by value, as both variables end with each turn of
        // the loop. The client itself is on the heap and stays put when the vector grows.
        held.push_back(std::async(std::launch::async, [client, token] { return PushGet(*client, "/push/poll?token=" + token); }));
    }
    ASSERT_TRUE(WaitForHeldPolls(server.Server(), 2));

    // This third poll asks for 20 seconds, but with both places taken it is turned away with a
    // normal 200 and the busy mark instead of being held.
    const Reply extra = Poll(Register(), 0, 20);
    EXPECT_EQ(extra.status, 200);
    EXPECT_EQ(DescribePoll(extra.body), "busy") << "answered at once, empty";
    EXPECT_EQ(server.Status("/scripts/post_standings.php"), 200);
    // The refused poll must not have taken a place or pushed out one of the two held ones.
    EXPECT_EQ(server.Server().Push()->HeldPolls(), 2);

    server.Server().Stop();  // held polls end instead of keeping the workers until their time is up
    // An empty description needs a valid answer with an empty message list. A connection that was
    // just cut would read "not JSON: " instead.
    for (auto& f : held) EXPECT_EQ(DescribePoll(f.get().body), "");
}

TEST_F(PushRoutesCapTest, AnInstallationKeepsOnlyItsNewestUnreadMessages) {
    const std::string token = Register();
    ASSERT_EQ(Subscribe(token, "mivoAll"), 200);
    // With room for three, messages 4 and 5 push out 1 and 2. The numbering goes on regardless, so
    // the client is left with 3 to 5.
    for (int i = 1; i <= 5; ++i) ASSERT_EQ(Send({{"topic", "mivoAll"}, {"data", "n=" + std::to_string(i)}}).status, 200);
    EXPECT_EQ(DescribePoll(Poll(token, 0).body), "3 msg-3 mivoAll n=3; 4 msg-4 mivoAll n=4; 5 msg-5 mivoAll n=5");
}

TEST_F(PushRoutesTest, TheLogMasksTokensAndKeepsMessageTextsOut) {
    const std::string token = Register();
    ASSERT_EQ(Subscribe(token, "mivoAll"), 200);
    ASSERT_EQ(Send({{"topic", "mivoAll"}, {"title", "Secret title"}, {"data", "k=v"}}).status, 200);
    // The answer doesn't matter here; the poll is made for the log line it causes, which has the
    // token in its query.
    Poll(token, 0);
    // A request's line is written just after its answer went out.
    const auto logged = [&](const std::string& part) {
        // Looks again about every millisecond, up to 5000 times, so a line that never comes fails
        // the test after some five seconds.
        for (int i = 0; i < 5000; ++i, std::this_thread::sleep_for(1ms))
            for (const std::string& line : server.Log())
                if (line.find(part) != std::string::npos) return true;
        return false;
    };
    // Parameters are logged in order of name, not in the order sent: after, token, wait.
    EXPECT_TRUE(logged("GET /push/poll?after=0&token=***&wait=0 200"));
    EXPECT_TRUE(logged("POST /push/send 200"));
    // This runs after both awaited lines have been found, so the poll and the send are among the
    // lines searched.
    for (const std::string& line : server.Log()) {
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        EXPECT_EQ(line.find("Secret title"), std::string::npos) << line;
    }
}

TEST(PushSendRoute, OnlyPeersOnThisMachineMaySend) {
    const struct {
        const char* address;
        bool loopback;
    } cases[] = {
        {"127.0.0.1", true}, {"127.8.9.10", true}, {"::1", true}, {"::ffff:127.0.0.1", true},
        {"10.0.0.5", false}, {"192.168.1.127", false}, {"::ffff:10.0.0.1", false}, {"fe80::1", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(DevServer::IsLoopbackPeer(c.address), c.loopback) << c.address;
}

// A connection from this machine's own network address is not a loopback peer, whatever its headers say.
TEST(PushSendRoute, ASenderOnAnotherAddressIsRefusedWhateverItsHeadersSay) {
    std::string address;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) == 0) {
        for (ifaddrs* a = list; a && address.empty(); a = a->ifa_next) {
            // An interface without an address has a null pointer here, so that check must come
            // before the family is read.
            if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
            char text[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
            // rfind with position 0 can match only at the start, which makes it a prefix test.
            if (std::string(text).rfind("127.", 0) != 0) address = text;
        }
        freeifaddrs(list);
    }
    if (address.empty()) GTEST_SKIP() << "this machine has no network address besides loopback";
    DevServerOptions options;
    // Listening on all interfaces is what makes the network address reachable, and such a host
    // goes together with allowRemote.
    options.host = "0.0.0.0";
    options.allowRemote = true;
    ServerUnderTest server(options);
    ASSERT_TRUE(server.Started());
    // When a machine connects to its own network address, the system uses that address as the
    // source too, so the server sees a peer that isn't loopback.
    httplib::Client remote(address, server.Port());
    remote.set_read_timeout(10, 0);
    // Both headers claim loopback, yet the answer must be 403, because the address of the
    // connection decides.
    auto res = remote.Post("/push/send", {{"X-Forwarded-For", "127.0.0.1"}, {"X-Real-IP", "127.0.0.1"}},
                           httplib::Params{{"topic", "mivoAll"}, {"title", "x"}});
    ASSERT_TRUE(res) << address;
    EXPECT_EQ(res->status, 403);
    EXPECT_EQ(res->body, R"({"error":"messages are sent from this machine only"})");
    // The installations' routes stay open to other machines when the server is opened to them.
    EXPECT_EQ(remote.Post("/push/register")->status, 200);
    // And from this machine the sender gets through.
    const PushSendAnswer sent = PushSender::Send(PushSender::ServiceUrl("127.0.0.1", server.Port()), {"mivoAll", "x", {}, {}});
    EXPECT_TRUE(sent.Ok()) << sent.error;
}

TEST(PushSender, ReportsWhatWentWrong) {
    ServerUnderTest server;
    // The first address is rejected for its scheme, the next three reach the server and report its
    // HTTP status with a reason, and the last finds no listener on port 1.
    const struct {
        std::string url;
        PushOutgoing message;
        const char* error;
    } cases[] = {
        {"file:///tmp/push/", {"mivoAll", "x", {}, {}}, "the push service address is not an http address"},
        {PushSender::ServiceUrl("127.0.0.1", server.Port()), {"bad topic", "x", {}, {}}, "HTTP 400: not a valid topic name"},
        {"http://127.0.0.1:" + std::to_string(server.Port()) + "/elsewhere/", {"mivoAll", "x", {}, {}},
         "HTTP 404: Not Found"},
        {"http://127.0.0.1:" + std::to_string(server.Port()) + "/scripts/", {"mivoAll", "x", {}, {}},
         "HTTP 404: Not Found"},
        {PushSender::ServiceUrl("127.0.0.1", 1), {"mivoAll", "x", {}, {}}, "no answer from http://127.0.0.1:1 (Connection)"},
    };
    for (const auto& c : cases) EXPECT_EQ(PushSender::Send(c.url, c.message, 5).error, c.error) << c.url;
}

}  // namespace
}  // namespace velto::devserver::testing

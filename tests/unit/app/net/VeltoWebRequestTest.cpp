/*
 * Runs the web request service against a real HTTP server on loopback, so sockets and threads take
 * part. SetUp starts the server on its own thread, installs the desktop platform on a temporary
 * folder and loads a scene whose loader creates the service. Callbacks don't run inside the
 * request call, so the tests send requests, pump frames with RunUntil and then compare what the
 * callbacks stored. Text and document requests report failure as a text beginning with ERROR,
 * while picture requests use a separate callback and leave that prefix out.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>

#include <httplib.h>

#include "app/net/VeltoWebRequest.h"
#include "engine/core/Core.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/SdlImages.h"

namespace velto {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A page-like component that fetches through the awaitable form.
class AwaitingPage final : public Component {
public:
    // Stays empty until the answer arrives, so a test can tell waiting from an answer that is an
    // empty text.
    std::optional<std::string> text;

    // The url is taken by value because a coroutine keeps its own copy of such a parameter; a
    // reference could dangle once the routine is suspended.
    Routine Fetch(std::string url) {
        const std::string answer = co_await VeltoWebRequest::Instance()->Request(url);
        text = answer;
    }

    VELTO_COMPONENT(AwaitingPage, Component);
};

class VeltoWebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = _server;
        s.Get("/news", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"news\":[{\"title\":\"TERROR ERRORS\"}]}", "application/json");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        s.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // The delay holds only the thread serving this request, so /fast can be answered in
            // the meantime.
            std::this_thread::sleep_for(300ms);
            res.set_content("slow", "text/plain");
        });
        s.Get("/fast", [](const httplib::Request&, httplib::Response& res) { res.set_content("fast", "text/plain"); });
        s.Get("/logo.png", [](const httplib::Request&, httplib::Response& res) {
            // A real PNG of 6 by 4 is encoded here, so the picture test can recognise it by its
            // size after decoding.
            res.set_content(SdlImages().EncodePng(Texture(6, 4)), "image/png");
        });
        s.Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>not a picture</html>", "text/html");
        });
        // The system picks a free port, which avoids clashes between parallel runs. Binding
        // happens before the thread starts, so _port is known by the time Url needs it.
        _port = s.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until the server is stopped, so it needs a thread of its own,
        // which TearDown joins.
        _serving = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running()) std::this_thread::sleep_for(1ms);

        std::string pattern = (fs::temp_directory_path() / "velto-web-XXXXXX").string();
        _folder = ::mkdtemp(pattern.data());
        _scope.emplace(DesktopPlatform::Install(_engine, {.dataFolder = _folder}));
        // The loader runs for each LoadScene call, so loading Main again builds another service
        // beside the one already there. The second-service test relies on that.
        _engine.Scenes().SetLoader([](const std::string&, std::vector<std::unique_ptr<Node>>& roots) {
            auto root = std::make_unique<Node>("Services");
            root->AddComponent<VeltoWebRequest>();
            roots.push_back(std::move(root));
            return true;
        });
        ASSERT_TRUE(_engine.Scenes().LoadScene("Main"));
        _engine.Step(0.016);
        _service = VeltoWebRequest::Instance();
        ASSERT_NE(_service, nullptr);
    }

    void TearDown() override {
        // The client's kept-alive connections close first, so the server stops at once.
        _scope.reset();
        // stop must come before join, since the serving thread returns only once listening ends.
        _server.stop();
        _serving.join();
        fs::remove_all(_folder);
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

    // Steps frames, as the app's loop does, until `done` holds.
    template <class Done>
    bool RunUntil(Done done) {
        // The limit is in real time because the server answers in real time, however far the
        // engine's clock has been stepped.
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            _engine.Step(0.016);
            // The short sleep gives the network threads time to work instead of spinning through
            // frames.
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // Looks in both the active and the kept scene, because a service that outlives scene loads
    // need not sit in the active one.
    int ServiceCount() {
        int count = 0;
        for (Scene* scene : {&_engine.Scenes().ActiveScene(), &_engine.Scenes().KeptScene()}) {
            for (size_t i = 0; i < scene->RootCount(); ++i) {
                count += static_cast<int>(scene->Root(i)->GetComponentsInChildren<VeltoWebRequest>(true).size());
            }
        }
        return count;
    }

    Engine _engine;
    httplib::Server _server;
    std::thread _serving;
    int _port = 0;
    std::string _folder;
    // Optional, so that SetUp can fill it once the folder exists and TearDown can end the platform
    // before the server stops.
    std::optional<PlatformScope> _scope;
    VeltoWebRequest* _service = nullptr;
};

TEST_F(VeltoWebRequestTest, ATextAnswerArrivesOnceAndUnchanged) {
    std::vector<std::string> answers;
    _service->Request(Url("/news"), [&](const std::string& text) { answers.push_back(text); });
    EXPECT_TRUE(answers.empty());  // never inside the call
    ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }));
    // Ten further frames give a wrongly repeated callback the chance to show up before the count
    // is checked.
    for (int i = 0; i < 10; ++i) _engine.Step(0.016);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], "{\"news\":[{\"title\":\"TERROR ERRORS\"}]}");
    // Upper-case "ERROR" inside a good document is not a failure.
    EXPECT_FALSE(VeltoWebRequest::IsFailure(answers[0]));
}

TEST_F(VeltoWebRequestTest, ADocumentArrivesOnceAsATreeAndEveryFailureAsAFailureText) {
    struct Answer {
        bool document = false;
        std::string title, failure;
        int calls = 0;
    };
    // Keyed by path, so the order of arrival doesn't matter, and a repeated answer raises calls
    // rather than the size that RunUntil waits for.
    std::map<std::string, Answer> answers;
    for (const char* path : {"/news", "/missing", "/fast"}) {
        _service->RequestDocument(Url(path), [&answers, path](const JsonNode& doc, const std::string& failure) {
            Answer& a = answers[path];
            a.document = static_cast<bool>(doc);
            // This also runs for failed requests, so looking up a path in an empty document has to
            // be harmless.
            a.title = doc["news"][0]["title"].Value();
            a.failure = failure;
            ++a.calls;
        });
    }
    EXPECT_TRUE(answers.empty());  // never inside the call
    ASSERT_TRUE(RunUntil([&] { return answers.size() == 3; }));
    for (int i = 0; i < 10; ++i) _engine.Step(0.016);
    EXPECT_TRUE(answers["/news"].document);
    EXPECT_EQ(answers["/news"].title, "TERROR ERRORS");
    EXPECT_EQ(answers["/news"].failure, "");
    EXPECT_FALSE(answers["/missing"].document);
    EXPECT_EQ(answers["/missing"].failure, "ERROR: HTTP/1.1 404 Not Found");
    EXPECT_FALSE(answers["/fast"].document);  // a text that is no document
    EXPECT_EQ(answers["/fast"].failure, "ERROR: not a JSON document");
    for (auto& [path, a] : answers) EXPECT_EQ(a.calls, 1) << path;
}

TEST_F(VeltoWebRequestTest, A404AnswersTheFailureText) {
    std::vector<std::string> missing, refused;
    _service->Request(Url("/missing"), [&](const std::string& text) { missing.push_back(text); });
    // Port 1 on loopback is expected to have no listener, so this fails at the connection, with no
    // HTTP status line to report.
    _service->Request("http://127.0.0.1:1/refused", [&](const std::string& text) { refused.push_back(text); });
    ASSERT_TRUE(RunUntil([&] { return !missing.empty() && !refused.empty(); }));
    for (int i = 0; i < 10; ++i) _engine.Step(0.016);
    ASSERT_EQ(missing.size(), 1u);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(missing[0], "ERROR: HTTP/1.1 404 Not Found");
    EXPECT_TRUE(VeltoWebRequest::IsFailure(missing[0]));
    // rfind with position 0 can match only at the start, which makes this a starts-with check.
    EXPECT_EQ(refused[0].rfind("ERROR: ", 0), 0u);
    // The prefix "ERROR: " is 7 characters long, so a longer text proves that a description
    // follows it.
    EXPECT_GT(refused[0].size(), 7u);
}

TEST_F(VeltoWebRequestTest, TheSecondRequestAnsweredFirstCallsBackFirst) {
    std::vector<std::string> order;
    // The slow request goes first, so a service that answered in order of asking would give slow
    // before fast.
    _service->Request(Url("/slow"), [&](const std::string& text) { order.push_back(text); });
    _service->Request(Url("/fast"), [&](const std::string& text) { order.push_back(text); });
    ASSERT_TRUE(RunUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
}

TEST_F(VeltoWebRequestTest, PicturesGoToTheActionAndNonPicturesOnlyToTheErrorCallback) {
    TexturePtr logo;
    int logoErrors = 0, pageActions = 0, missingActions = 0;
    std::vector<std::string> errors;
    _service->RequestTexture(Url("/logo.png"), [&](TexturePtr t) { logo = std::move(t); }, [&](const std::string&) { ++logoErrors; });
    _service->RequestTexture(Url("/page.html"), [&](TexturePtr) { ++pageActions; }, [&](const std::string& e) { errors.push_back(e); });
    _service->RequestTexture(Url("/missing"), [&](TexturePtr) { ++missingActions; }, [&](const std::string& e) { errors.push_back(e); });
    // Both failures and the picture must be in before the counters are read, or a zero could just
    // mean too early.
    ASSERT_TRUE(RunUntil([&] { return logo && errors.size() == 2; }));
    EXPECT_EQ(logo->width, 6);
    EXPECT_EQ(logo->height, 4);
    EXPECT_EQ(logoErrors, 0);
    EXPECT_EQ(pageActions, 0);
    EXPECT_EQ(missingActions, 0);
    // The error callback gets the description without the text prefix.
    EXPECT_NE(std::find(errors.begin(), errors.end(), "HTTP/1.1 404 Not Found"), errors.end());
    for (const auto& e : errors) EXPECT_FALSE(VeltoWebRequest::IsFailure(e));
}

TEST_F(VeltoWebRequestTest, ASecondServiceRemovesItselfAndTheFirstOutlivesSceneLoads) {
    EXPECT_EQ(ServiceCount(), 1);
    Node* extra = _engine.ActiveScene().CreateRoot("AnotherService");
    extra->AddComponent<VeltoWebRequest>();
    _engine.Step(0.016);
    EXPECT_EQ(VeltoWebRequest::Instance(), _service);
    EXPECT_EQ(ServiceCount(), 1);

    // A request started before the scene is loaded again still answers, through the first service.
    std::optional<std::string> answer;
    _service->Request(Url("/slow"), [&](const std::string& text) { answer = text; });
    // The reload creates a second service while /slow is still pending. The newcomer has to go,
    // and the first must keep its request.
    ASSERT_TRUE(_engine.Scenes().LoadScene("Main"));
    _engine.Step(0.016);
    EXPECT_EQ(VeltoWebRequest::Instance(), _service);
    EXPECT_EQ(ServiceCount(), 1);
    ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, "slow");
}

TEST_F(VeltoWebRequestTest, RoutinesAwaitTheAnswerText) {
    Node* node = _engine.ActiveScene().CreateRoot("Page");
    auto* page = node->AddComponent<AwaitingPage>();
    _engine.Step(0.016);
    // The routine is started on the page component and suspends at the await, so later frames
    // carry it to the answer.
    page->StartRoutine(page->Fetch(Url("/missing")));
    ASSERT_TRUE(RunUntil([&] { return page->text.has_value(); }));
    EXPECT_EQ(*page->text, "ERROR: HTTP/1.1 404 Not Found");
}

}  // namespace
}  // namespace velto

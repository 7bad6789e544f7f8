/*
 * Drives the web request service over scripted answers instead of a network. SetUp installs the
 * test platform and creates the service in the active scene. A test then scripts addresses, sends
 * requests and steps the engine by hand, so the number of steps, not real waiting, decides which
 * callbacks have run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app/net/VeltoWebRequest.h"
#include "engine/core/Core.h"
#include "engine/platform/DesktopPlatform.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

// The service over the scripted transport: answers fall due on the engine's virtual clock.
class ScriptedWebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velto-scripted-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, which is why the pattern is a
        // modifiable string.
        _folder = ::mkdtemp(pattern.data());
        _scope.emplace(TestPlatform::Install(_engine, _folder));
        _service = _engine.ActiveScene().CreateRoot("VeltoWebRequest")->AddComponent<VeltoWebRequest>();
        _engine.Step(0.1);
    }
    void TearDown() override {
        _scope.reset();
        fs::remove_all(_folder);
    }

    Engine _engine;
    std::string _folder;
    std::optional<PlatformScope> _scope;
    VeltoWebRequest* _service = nullptr;
};

TEST_F(ScriptedWebRequestTest, AnswersArriveOnTheFrameTheirDelayEnds) {
    ScriptedHttp& http = TestPlatform::Http();
    http.Script("https://backend/first", {.body = "first", .delaySeconds = 1.0});
    http.Script("https://backend/second", {.body = "second", .delaySeconds = 0.5});
    std::vector<std::pair<std::string, double>> arrived;
    for (const char* url : {"https://backend/first", "https://backend/second"}) {
        _service->Request(url, [&](const std::string& text) { arrived.emplace_back(text, Time::UnscaledNow()); });
    }
    const double start = Time::UnscaledNow();
    // Fifteen steps of 0.1 make 1.5 seconds, past the longer delay of 1.0.
    for (int i = 0; i < 15; ++i) _engine.Step(0.1);
    ASSERT_EQ(arrived.size(), 2u);
    EXPECT_EQ(arrived[0].first, "second");
    EXPECT_EQ(arrived[1].first, "first");
    // An answer can only arrive on a frame, so it may be up to one 0.1 step late; the extra 0.01
    // absorbs rounding.
    EXPECT_NEAR(arrived[0].second - start, 0.5, 0.11);
    EXPECT_NEAR(arrived[1].second - start, 1.0, 0.11);
    EXPECT_EQ(http.Requests(), (std::vector<std::string>{"https://backend/first", "https://backend/second"}));
}

TEST_F(ScriptedWebRequestTest, AServiceSwitchedOffStillAnswersEveryRequestOnce) {
    TestPlatform::Http().Script("https://backend/doc", {.body = "{}"});
    _service->GetNode()->SetActive(false);
    int answers = 0;
    std::string text;
    _service->Request("https://backend/doc", [&](const std::string& t) {
        ++answers;
        text = t;
    });
    int pictureErrors = 0;
    // Nothing is scripted for this address, so the picture request has to end in its error
    // callback.
    _service->RequestTexture("https://backend/none.png", [](TexturePtr) {}, [&](const std::string&) { ++pictureErrors; });
    for (int i = 0; i < 5; ++i) _engine.Step(0.1);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(text, "{}");
    EXPECT_EQ(pictureErrors, 1);
}

}  // namespace
}  // namespace velto

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/FlowParser.h"

namespace velto {
namespace {

FlowParseResult Parse(const std::string& text, const std::string& folder = ".") {
    return FlowParser::ParseText(text, "test.yaml", folder);
}

TEST(FlowParser, ReadsConfigSectionAndEveryKindOfStep) {
    const FlowParseResult r = Parse(R"(appId: velto
name: everything
---
- launchApp: {clearState: true}
- tapOn: "Standings"
- tapOn: {id: "MenuButton", index: 1}
- tapOn: {point: "50%,10%"}
- assertVisible: ".*REGULAR SEASON.*"
- assertNotVisible: {id: Prompt}
- extendedWaitUntil: {visible: "Done", timeout: 5000}
- extendedWaitUntil: {notVisible: {id: Spinner}}
- inputText: "fan@example.com"
- eraseText: 3
- scroll
- scrollUntilVisible: {element: {text: "Row 40"}, direction: UP, timeout: 9000}
- back
- menu
- pressKey: Enter
- waitForAnimationToEnd
- takeScreenshot: standings
- dumpTree: {path: tree}
- runFlow: {commands: [back]}
- wait: 2.5
- setPref: {key: isCurrentlyLoggedIn, value: 1}
- setPref: {currentTokenId: "123", currentUsername: fan}
- push: {title: Tip-off, body: "Game on", data: {page: live}}
- focus: lost
- restart
)");
    ASSERT_TRUE(r.Ok()) << r.error;
    const Flow& f = *r.flow;
    EXPECT_EQ(f.appId, "velto");
    EXPECT_EQ(f.name, "everything");
    ASSERT_EQ(f.steps.size(), 25u);
    const auto& s = f.steps;
    EXPECT_EQ(s[0].kind, StepKind::LaunchApp);
    EXPECT_TRUE(s[0].flag);
    EXPECT_EQ(s[0].line, 4);
    EXPECT_EQ(s[1].selector.text, "Standings");
    EXPECT_EQ(s[2].selector.id, "MenuButton");
    EXPECT_EQ(s[2].selector.index, 1);
    ASSERT_TRUE(s[3].selector.point);
    EXPECT_TRUE(s[3].selector.point->percent);
    EXPECT_EQ(s[4].kind, StepKind::AssertVisible);
    EXPECT_DOUBLE_EQ(s[4].seconds, 7);
    EXPECT_EQ(s[5].kind, StepKind::AssertNotVisible);
    EXPECT_EQ(s[6].kind, StepKind::ExtendedWaitUntil);
    EXPECT_TRUE(s[6].flag);
    EXPECT_DOUBLE_EQ(s[6].seconds, 5);
    EXPECT_FALSE(s[7].flag);
    EXPECT_EQ(s[7].selector.id, "Spinner");
    EXPECT_EQ(s[8].text, "fan@example.com");
    EXPECT_EQ(s[9].count, 3);
    EXPECT_EQ(s[10].kind, StepKind::Scroll);
    EXPECT_EQ(s[10].text, "DOWN");
    EXPECT_EQ(s[11].text, "UP");
    EXPECT_DOUBLE_EQ(s[11].seconds, 9);
    EXPECT_EQ(s[11].selector.text, "Row 40");
    EXPECT_EQ(s[12].kind, StepKind::Back);
    EXPECT_EQ(s[13].kind, StepKind::PressKey);
    EXPECT_EQ(s[13].text, "Menu");
    EXPECT_EQ(s[14].text, "Enter");
    EXPECT_EQ(s[15].kind, StepKind::WaitForAnimationToEnd);
    EXPECT_EQ(s[16].text, "standings");
    EXPECT_EQ(s[17].kind, StepKind::DumpTree);
    EXPECT_EQ(s[17].text, "tree");
    ASSERT_TRUE(s[18].subflow);
    EXPECT_EQ(s[18].subflow->steps.size(), 1u);
    EXPECT_DOUBLE_EQ(s[19].seconds, 2.5);
    ASSERT_EQ(s[20].prefs.size(), 1u);
    EXPECT_EQ(s[20].prefs[0].number, 1);  // unquoted whole numbers are integer preferences
    ASSERT_EQ(s[21].prefs.size(), 2u);
    EXPECT_EQ(s[21].prefs[0].key, "currentTokenId");
    EXPECT_FALSE(s[21].prefs[0].number);  // quoted: a text, even though it reads as a number
    EXPECT_EQ(s[21].prefs[0].text, "123");
    EXPECT_EQ(s[22].push.title, "Tip-off");
    ASSERT_EQ(s[22].push.data.size(), 1u);
    EXPECT_EQ(s[22].push.data[0].first, "page");
    EXPECT_EQ(s[22].push.data[0].second, "live");
    EXPECT_FALSE(s[22].push.viaBackend);
    EXPECT_EQ(s[23].kind, StepKind::Focus);
    EXPECT_FALSE(s[23].flag);
    EXPECT_EQ(s[24].kind, StepKind::LaunchApp);
    EXPECT_FALSE(s[24].flag);
}

TEST(FlowParser, PushStepsKeepTheirDataInTheOrderWrittenAndSayHowTheyTravel) {
    const FlowParseResult r = Parse(R"(- push: "Body only"
- push: {data: {zeta: 1, alpha: "two", mid: x}, via: backend}
- push: {title: "", via: client}
)");
    ASSERT_TRUE(r.Ok()) << r.error;
    const auto& s = r.flow->steps;
    EXPECT_FALSE(s[0].push.title);
    EXPECT_EQ(s[0].push.body, "Body only");
    EXPECT_FALSE(s[1].push.title || s[1].push.body) << "a data message";
    EXPECT_EQ(s[1].push.data, (std::vector<std::pair<std::string, std::string>>{{"zeta", "1"}, {"alpha", "two"}, {"mid", "x"}}));
    EXPECT_TRUE(s[1].push.viaBackend);
    EXPECT_EQ(s[2].push.title, "");
    EXPECT_FALSE(s[2].push.viaBackend);
}

TEST(FlowParser, AFlowWithoutConfigIsJustItsSteps) {
    const FlowParseResult r = Parse("- back\n- wait: 1\n");
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.flow->steps.size(), 2u);
    EXPECT_TRUE(r.flow->appId.empty());
}

TEST(FlowParser, ErrorsNameTheFileTheLineAndTheProblem) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "test.yaml: the flow has no steps"},
        {"appId: velto\n", "config section but no steps"},
        {"- tapOnn: x\n", "test.yaml:1: unknown step 'tapOnn'"},
        {"- back\n- tapOn:\n", "test.yaml:2: tapOn needs a value"},
        {"- tapOn: {txt: a}\n", "tapOn has no option 'txt'"},
        {"- tapOn: {point: \"a,b\"}\n", "point wants"},
        {"- tapOn: {point: \"1,2\", text: a}\n", "not both"},
        {"- assertVisible: {point: \"1,2\"}\n", "has no option 'point'"},
        {"- extendedWaitUntil: {timeout: 5}\n", "exactly one of visible and notVisible"},
        {"- extendedWaitUntil: {visible: a, timeout: soon}\n", "timeout wants a number"},
        {"- wait: -1\n", "wait wants seconds"},
        {"- wait: forever\n", "wait wants a number"},
        {"- takeScreenshot: ../../etc/passwd\n", "plain file name"},
        {"- dumpTree: a/b\n", "plain file name"},
        {"- pressKey: Home\n", "knows Back, Menu and Enter"},
        {"- focus: maybe\n", "lost or gained"},
        {"- pinch: sideways\n", "open (zoom in) or close"},
        {"- pinch\n", "pinch"},
        {"- launchApp: {clearState: perhaps}\n", "true or false"},
        {"- {back: null, wait: 1}\n", "one command"},
        {"- scroll: {direction: SIDEWAYS}\n", "DOWN, UP, LEFT or RIGHT"},
        {"- runFlow: missing.yaml\n", "cannot read the flow file"},
        {"- tapOn: [unclosed\n", "test.yaml:"},
        {"a: 1\n---\n- back\n---\n- back\n", "optional config section"},
        {"- push: {}\n", "push wants a title, a body or data"},
        {"- push: {title: a, via: carrier}\n", "push via wants backend or client"},
        {"- push: {title: a, topic: mivoAll}\n", "push has no option 'topic'"},
        {"- push: {data: [a, b]}\n", "push data wants a map of texts"},
        {"- push: {data: {a: 1, a: 2}}\n", "push data names 'a' twice"},
        {"- push: {data: {a: {b: c}}}\n", "push data value wants a text"},
    };
    for (const auto& c : cases) {
        const FlowParseResult r = Parse(c.text);
        EXPECT_FALSE(r.Ok()) << c.text;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.text << " gave: " << r.error;
    }
}

class FlowFiles : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() /
               ("velto_flow_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir / "sub");
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }
    void Write(const std::string& name, const std::string& text) { std::ofstream(_dir / name) << text; }
    std::string Path(const std::string& name) const { return (_dir / name).string(); }

    std::filesystem::path _dir;
};

TEST_F(FlowFiles, IncludedFlowsAreReadRelativeToTheirIncluder) {
    Write("main.yaml", "- runFlow: sub/login.yaml\n- back\n");
    Write("sub/login.yaml", "- tapOn: Sign In\n- runFlow: common.yaml\n");
    Write("sub/common.yaml", "- wait: 1\n");
    const FlowParseResult r = FlowParser::ParseFile(Path("main.yaml"));
    ASSERT_TRUE(r.Ok()) << r.error;
    ASSERT_TRUE(r.flow->steps[0].subflow);
    const Flow& login = *r.flow->steps[0].subflow;
    ASSERT_EQ(login.steps.size(), 2u);
    ASSERT_TRUE(login.steps[1].subflow);
    EXPECT_EQ(login.steps[1].subflow->steps[0].kind, StepKind::Wait);
}

TEST_F(FlowFiles, AFlowThatIncludesItselfIsRefusedInsteadOfLoopingForever) {
    Write("loop.yaml", "- runFlow: loop.yaml\n");
    const FlowParseResult r = FlowParser::ParseFile(Path("loop.yaml"));
    EXPECT_FALSE(r.Ok());
    EXPECT_NE(r.error.find("nests deeper"), std::string::npos) << r.error;
}

TEST_F(FlowFiles, AnErrorInAnIncludedFlowNamesThatFile) {
    Write("main.yaml", "- back\n- runFlow: bad.yaml\n");
    Write("bad.yaml", "- back\n- jump\n");
    const FlowParseResult r = FlowParser::ParseFile(Path("main.yaml"));
    ASSERT_FALSE(r.Ok());
    EXPECT_NE(r.error.find("main.yaml:2: in runFlow:"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("bad.yaml:2: unknown step 'jump'"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace velto

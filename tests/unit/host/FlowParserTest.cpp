/*
 * Checks how flow files written in YAML become lists of steps, and how mistakes in them are
 * reported. Text goes through ParseText and files through ParseFile; both give a flow or an error
 * that names file and line. Values such as ${NAME} are filled in while parsing, and runFlow's
 * content is read at the same time and hangs below its step as a subflow. So a mistake in an
 * included file shows up before anything is played.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/FlowParser.h"

namespace velto {
namespace {

// Uses a fixed file name, which the expected errors start with. The folder is where the files
// named by runFlow are looked up.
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
    // Steps share one struct, and the meaning of a field depends on the kind. For example, flag
    // says "clear the state" for launchApp, "wait until visible" for extendedWaitUntil and "focus
    // gained" for focus.
    ASSERT_EQ(f.steps.size(), 25u);
    const auto& s = f.steps;
    EXPECT_EQ(s[0].kind, StepKind::LaunchApp);
    EXPECT_TRUE(s[0].flag);
    EXPECT_EQ(s[0].line, 4);
    EXPECT_EQ(s[1].selector.text, "Standings");
    EXPECT_EQ(s[2].selector.id, "MenuButton");
    EXPECT_EQ(s[2].selector.index, 1);
    // Points are optional, so presence is asserted before the value is read.
    ASSERT_TRUE(s[3].selector.point);
    EXPECT_TRUE(s[3].selector.point->percent);
    EXPECT_EQ(s[4].kind, StepKind::AssertVisible);
    // No timeout was written, so this is the default wait of 7 seconds.
    EXPECT_DOUBLE_EQ(s[4].seconds, 7);
    EXPECT_EQ(s[5].kind, StepKind::AssertNotVisible);
    EXPECT_EQ(s[6].kind, StepKind::ExtendedWaitUntil);
    EXPECT_TRUE(s[6].flag);
    // Timeouts are written in milliseconds and kept in seconds: 5000 becomes 5.
    EXPECT_DOUBLE_EQ(s[6].seconds, 5);
    EXPECT_FALSE(s[7].flag);
    EXPECT_EQ(s[7].selector.id, "Spinner");
    EXPECT_EQ(s[8].text, "fan@example.com");
    EXPECT_EQ(s[9].count, 3);
    EXPECT_EQ(s[10].kind, StepKind::Scroll);
    // The text field holds a scroll's direction, which is DOWN when the flow gives none.
    EXPECT_EQ(s[10].text, "DOWN");
    EXPECT_EQ(s[11].text, "UP");
    EXPECT_DOUBLE_EQ(s[11].seconds, 9);
    EXPECT_EQ(s[11].selector.text, "Row 40");
    EXPECT_EQ(s[12].kind, StepKind::Back);
    EXPECT_EQ(s[13].kind, StepKind::PressKey);
    // "menu" is a short form of pressKey, so the runner needs no step kind of its own for it.
    EXPECT_EQ(s[13].text, "Menu");
    EXPECT_EQ(s[14].text, "Enter");
    EXPECT_EQ(s[15].kind, StepKind::WaitForAnimationToEnd);
    EXPECT_EQ(s[16].text, "standings");
    EXPECT_EQ(s[17].kind, StepKind::DumpTree);
    EXPECT_EQ(s[17].text, "tree");
    ASSERT_TRUE(s[18].subflow);
    // Commands written in place become a subflow just as an included file does.
    EXPECT_EQ(s[18].subflow->steps.size(), 1u);
    // Unlike the timeouts, "wait" is written in seconds and is not divided by 1000.
    EXPECT_DOUBLE_EQ(s[19].seconds, 2.5);
    // Two forms are read: "key" with "value" sets one preference, while any other map sets one for
    // each of its entries.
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
    // False stands for "lost".
    EXPECT_FALSE(s[23].flag);
    // "restart" is a launchApp that keeps the state.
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
    // A push given as plain text has only a body. The title is absent here, which is not the same
    // as the empty title of the third step.
    EXPECT_FALSE(s[0].push.title);
    EXPECT_EQ(s[0].push.body, "Body only");
    EXPECT_FALSE(s[1].push.title || s[1].push.body) << "a data message";
    // The keys are written in neither rising nor falling order, so a sorted map would fail here.
    // The unquoted 1 arrives as the text "1".
    EXPECT_EQ(s[1].push.data, (std::vector<std::pair<std::string, std::string>>{{"zeta", "1"}, {"alpha", "two"}, {"mid", "x"}}));
    EXPECT_TRUE(s[1].push.viaBackend);
    // An empty title was written and is kept as such, so the push counts as having one.
    EXPECT_EQ(s[2].push.title, "");
    EXPECT_FALSE(s[2].push.viaBackend);
}

TEST(FlowParser, AFlowWithoutConfigIsJustItsSteps) {
    // There is no "---" here, so the single document is taken as the list of steps.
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
        {"- takeScreenshot: ../../etc/passwd\n", "inside the output folder"},
        {"- takeScreenshot: /tmp/shot\n", "inside the output folder"},
        {"- takeScreenshot: menu/../../shot\n", "inside the output folder"},
        {"- dumpTree: a//b\n", "inside the output folder"},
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
        // Nothing accepted and ignored: options the runner does not play are refused where they are written.
        {"- launchApp: {permissions: {all: allow}}\n", "test.yaml:1: launchApp has no option 'permissions'"},
        {"- scrollUntilVisible: {element: a, speed: 40}\n", "scrollUntilVisible has no option 'speed'"},
        {"- tapOn: {text: a, checked: true}\n", "tapOn has no option 'checked'"},
        {"- doubleTapOn: {text: a, repeat: 2}\n", "doubleTapOn has no option 'repeat'"},
        {"- tapOn: {text: a, repeat: 0}\n", "repeat wants a whole number from 1 to 100"},
        {"- back\n- assertVisible: {text: a, below: }\n", "test.yaml:2: assertVisible below names nothing"},
        {"- assertVisible: {text: a, childOf: {index: 1}}\n", "childOf wants text, id"},
        {"- assertVisible: {text: a, enabled: maybe}\n", "true or false"},
        {"- swipe: {direction: UP, start: \"1,1\"}\n", "not both"},
        {"- swipe: {start: \"1,1\"}\n", "both start and end"},
        {"- repeat: {commands: [back]}\n", "times, while or both"},
        {"- repeat: {times: 2, while: {true: \"${x}\"}, commands: [back]}\n", "JavaScript expressions are not supported"},
        {"- retry: {maxRetries: 9, commands: [back]}\n", "maxRetries wants a whole number from 0 to 3"},
        {"- runFlow: {when: {platform: Symbian}, commands: [back]}\n", "platform wants Android, iOS or Desktop"},
        {"- runFlow: {when: {visible: a, sunny: true}, commands: [back]}\n", "has no option 'sunny'"},
        {"- setOrientation: upside_down\n", "PORTRAIT or LANDSCAPE"},
        {"- runScript: check.js\n", "runScript: JavaScript commands are not supported"},
        {"- evalScript: ${1 + 1}\n", "evalScript: JavaScript commands are not supported"},
        {"- assertTrue: ${a == b}\n", "assertTrue: JavaScript commands are not supported"},
        {"- back\n- tapOn: ${BUTTON}\n", "test.yaml:2: ${BUTTON} has no value"},
        {"- inputText: ${output.user}\n", "JavaScript expressions are not supported"},
        {"- inputText: \"${OPEN\"\n", "without a closing"},
        {"jsEngine: graaljs\n---\n- back\n", "the config has no option 'jsEngine'"},
        {"appId: velto\n---\n- stopApp: com.other\n", "names the app 'com.other'"},
        {"onFlowStart: [tapOnn: x]\n---\n- back\n", "in onFlowStart: test.yaml:1: unknown step 'tapOnn'"},
        {"env: [a, b]\n---\n- back\n", "env wants a map"},
        {"- back: {label: x, extra: 1}\n", "back takes no value"},
    };
    for (const auto& c : cases) {
        const FlowParseResult r = Parse(c.text);
        EXPECT_FALSE(r.Ok()) << c.text;
        // Looks for a part of the message, so a case can check the place, the problem or both.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.text << " gave: " << r.error;
    }
}

TEST(FlowParser, ReadsTheNewCommandsTheirOptionsAndTheConfigsEnvTagsAndHooks) {
    const FlowParseResult r = Parse(R"(appId: velto
tags: [smoke, league]
env:
  TEAM: Laguna Heat
onFlowStart: [back]
onFlowComplete: [back, back]
---
- tapOn: {text: "${TEAM}", repeat: 2, delay: 250, retryTapIfNoChange: true, waitToSettleTimeoutMs: 1500, label: twice}
- doubleTapOn: {id: Pad}
- longPressOn: Pad
- swipe: {start: "10%,50%", end: "90%,50%", duration: 600}
- repeat: {times: 3, while: {visible: More}, commands: [back]}
- retry: {commands: [back]}
- runFlow: {when: {notVisible: Prompt, platform: iOS}, env: {TEAM: Other}, commands: [{tapOn: "${TEAM}"}]}
- assertVisible: {text: Row, below: {id: Header}, rightOf: Logo, enabled: false}
- copyTextFrom: {id: Score}
- pasteText
- inputRandomText
- hideKeyboard
- killApp
- clearState
- setOrientation: LANDSCAPE
- takeScreenshot: menu/open
)",
                                    ".");
    ASSERT_TRUE(r.Ok()) << r.error;
    const Flow& f = *r.flow;
    EXPECT_EQ(f.tags, (std::vector<std::string>{"smoke", "league"}));
    // The hooks are flows of their own and are not counted among the main steps.
    ASSERT_TRUE(f.onStart && f.onComplete);
    EXPECT_EQ(f.onComplete->steps.size(), 2u);
    const auto& s = f.steps;
    ASSERT_EQ(s.size(), 16u);
    // ${TEAM} was replaced by the config's value during parsing; the step no longer holds the
    // placeholder.
    EXPECT_EQ(s[0].selector.text, "Laguna Heat");
    EXPECT_EQ(s[0].tap.repeat, 2);
    // The delay is written in milliseconds: 250 becomes 0.25 seconds, and the settle timeout of
    // 1500 becomes 1.5.
    EXPECT_DOUBLE_EQ(s[0].tap.delaySeconds, 0.25);
    EXPECT_TRUE(s[0].tap.retryIfNoChange);
    EXPECT_DOUBLE_EQ(s[0].settleSeconds, 1.5);
    // The label takes the place of the selector's text in descriptions, followed by the line in
    // the file.
    EXPECT_EQ(s[0].Describe(), "tapOn \"twice\" (line 8)");
    EXPECT_EQ(s[1].kind, StepKind::DoubleTapOn);
    // A tap without its own settle timeout gets the parser's default.
    EXPECT_DOUBLE_EQ(s[1].settleSeconds, FlowParser::DEFAULT_SETTLE_SECONDS);
    EXPECT_EQ(s[2].kind, StepKind::LongPressOn);
    ASSERT_TRUE(s[3].swipe.start && s[3].swipe.end);
    EXPECT_DOUBLE_EQ(s[3].swipe.seconds, 0.6);
    EXPECT_EQ(s[4].kind, StepKind::Repeat);
    // With both "times" and "while" given, the count and the condition are both kept on the step.
    EXPECT_EQ(s[4].count, 3);
    ASSERT_TRUE(s[4].condition.visible);
    EXPECT_EQ(s[5].count, 1) << "retry tries once more unless told";
    // "iOS" in a flow stands for the same platform kind as "ios" on the command line.
    EXPECT_EQ(s[6].condition.platform, PlatformKind::IPhone);
    ASSERT_TRUE(s[6].subflow);
    EXPECT_EQ(s[6].subflow->steps[0].selector.text, "Other") << "runFlow's env wins inside it";
    // Relations stay in the order written. An anchor may be a map, like the header's id, or plain
    // text, like "Logo".
    ASSERT_EQ(s[7].selector.relations.size(), 2u);
    EXPECT_EQ(s[7].selector.relations[0].relation, Relation::Below);
    EXPECT_EQ(s[7].selector.relations[0].anchor->id, "Header");
    EXPECT_EQ(s[7].selector.enabled, false);
    // The default length, as the step names none.
    EXPECT_EQ(s[10].count, 8);
    // "killApp" is read as the same kind of step as "stopApp".
    EXPECT_EQ(s[12].kind, StepKind::StopApp);
    EXPECT_EQ(s[13].kind, StepKind::ClearState);
    // True stands for LANDSCAPE.
    EXPECT_TRUE(s[14].flag);
    // A subfolder is allowed in an output name as long as it stays inside the output folder.
    EXPECT_EQ(s[15].text, "menu/open");
}

TEST(FlowParser, SubstitutesEnvValuesWithTheGivenOnesWinning) {
    // "A" is listed twice and the later entry wins, so "${A}-${B}-$A-${B}" gives
    // "three-two-$A-two". A dollar sign without braces is left as it is.
    const FlowEnv env = {{"A", "one"}, {"B", "two"}, {"A", "three"}};
    std::string out, error;
    ASSERT_TRUE(FlowParser::Substitute("${A}-${B}-$A-${B}", env, out, error)) << error;
    EXPECT_EQ(out, "three-two-$A-two");
    // The file's own env says "config" and the caller's says "cli". The caller's wins, so a flow
    // can carry defaults that a run replaces.
    const FlowParseResult r = FlowParser::ParseText("env: {WHO: config}\n---\n- inputText: \"hi ${WHO}\"\n", "t.yaml",
                                                    ".", {{"WHO", "cli"}});
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.flow->steps[0].text, "hi cli");
}

// Gives each test a folder of real files for ParseFile. The folder carries the test's name, so
// tests of this fixture do not share files.
class FlowFiles : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() /
               ("velto_flow_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left, so the test reads only files it
        // wrote itself.
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir / "sub");
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }
    // The stream is a temporary that closes at the end of the statement, so the parser can read
    // the whole file right away. The folder must already exist; SetUp makes only "sub".
    void Write(const std::string& name, const std::string& text) { std::ofstream(_dir / name) << text; }
    std::string Path(const std::string& name) const { return (_dir / name).string(); }

    std::filesystem::path _dir;
};

TEST_F(FlowFiles, IncludedFlowsAreReadRelativeToTheirIncluder) {
    Write("main.yaml", "- runFlow: sub/login.yaml\n- back\n");
    // "common.yaml" exists only in "sub". The parse succeeds only if the name is looked up beside
    // login.yaml and not beside main.yaml.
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
    // The file names itself, so reading it without a limit would not end.
    Write("loop.yaml", "- runFlow: loop.yaml\n");
    const FlowParseResult r = FlowParser::ParseFile(Path("loop.yaml"));
    EXPECT_FALSE(r.Ok());
    // The refusal comes from a limit on how deep flows may nest, so it needs no record of files
    // already seen.
    EXPECT_NE(r.error.find("nests deeper"), std::string::npos) << r.error;
}

TEST_F(FlowFiles, AnErrorInAnIncludedFlowNamesThatFile) {
    Write("main.yaml", "- back\n- runFlow: bad.yaml\n");
    Write("bad.yaml", "- back\n- jump\n");
    const FlowParseResult r = FlowParser::ParseFile(Path("main.yaml"));
    ASSERT_FALSE(r.Ok());
    // The message is a chain from the outside in: first the step that includes, then the place in
    // the included file. Both parts are needed to find the mistake when several flows share one
    // file.
    EXPECT_NE(r.error.find("main.yaml:2: in runFlow:"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("bad.yaml:2: unknown step 'jump'"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace velto

/*
 * Checks how command line words become host options, and which lines are refused. Parse starts
 * from the defaults, while ParseOnto starts from given options and changes only what its words
 * name. Both return a result that holds either usable options or an error text, so a test looks at
 * Ok() before it reads the options. No host is started here.
 */
#include <gtest/gtest.h>

#include "host/CommandLine.h"

namespace velto {
namespace {

TEST(CommandLine, DefaultsAreAPhoneSizedAndroidWindowOnTheMainScene) {
    const CommandLineResult r = CommandLine::Parse(std::vector<std::string>{});
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_FALSE(r.options.headless);
    EXPECT_EQ(r.options.width, 540);
    EXPECT_EQ(r.options.height, 960);
    EXPECT_EQ(r.options.platform, PlatformKind::Android);
    EXPECT_EQ(r.options.scene, "Main");
    // Kept apart from the scene's name, so that an explicit "--scene Main" can be told from the
    // default.
    EXPECT_FALSE(r.options.sceneGiven);
    // Empty means that no backend was named; the host then runs its embedded one.
    EXPECT_TRUE(r.options.backendUrl.empty());
    EXPECT_EQ(r.options.live, "auto");
}

TEST(CommandLine, ReadsEveryFlagWithSpaceOrEqualsValues) {
    // Mixes the "--flag value" and "--flag=value" forms, since both must give the same result.
    const CommandLineResult r = CommandLine::Parse(std::vector<std::string>{
        "--headless", "--flow", "f.yaml", "--out=shots", "--size", "720x1280", "--dpi=320", "--platform", "ios",
        "--data-dir", "/tmp/d", "--backend", "http://127.0.0.1:9000", "--set", "A=1", "--set=B=x=y", "--log",
        "run.log", "--scene", "Showcase", "--stats", "s.json", "--realtime", "--backend-override", "docs",
        "--live", "off"});
    ASSERT_TRUE(r.Ok()) << r.error;
    const HostOptions& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.realtime);
    EXPECT_EQ(o.flowPath, "f.yaml");
    EXPECT_EQ(o.outDir, "shots");
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    EXPECT_FLOAT_EQ(o.dpi, 320);
    EXPECT_EQ(o.platform, PlatformKind::IPhone);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    // The closing slash is added by the parser: the argument above has none.
    EXPECT_EQ(o.backendUrl, "http://127.0.0.1:9000/");  // script paths follow the base address
    // "--set" may be repeated. Each use adds a pair, and the pairs keep the order of the line.
    ASSERT_EQ(o.settings.size(), 2u);
    EXPECT_EQ(o.settings[0], (std::pair<std::string, std::string>{"A", "1"}));
    EXPECT_EQ(o.settings[1], (std::pair<std::string, std::string>{"B", "x=y"}));  // only the first "=" splits
    EXPECT_EQ(o.logFile, "run.log");
    EXPECT_EQ(o.scene, "Showcase");
    EXPECT_TRUE(o.sceneGiven);
    EXPECT_EQ(o.statsFile, "s.json");
    EXPECT_EQ(o.backendOverride, "docs");
    EXPECT_EQ(o.live, "off");
}

TEST(CommandLine, FlowRunFlagsEnvTagsReportAndAFlowWithoutHeadless) {
    const CommandLineResult r = CommandLine::Parse(std::vector<std::string>{
        "--flow", "tests/flows", "-e", "USER=fan", "--env=PASS=a=b", "--include-tags", "smoke,league",
        "--exclude-tags=slow", "--format", "junit", "--report", "r.xml", "--verbose"});
    ASSERT_TRUE(r.Ok()) << r.error;
    const HostOptions& o = r.options;
    EXPECT_TRUE(o.headless) << "a flow run plays headless without --headless";
    // "PASS=a=b" splits at its first "=", so a value may contain the sign itself. "-e" and "--env"
    // fill the same list.
    EXPECT_EQ(o.env, (std::vector<std::pair<std::string, std::string>>{{"USER", "fan"}, {"PASS", "a=b"}}));
    // One argument holds several tags, split at the commas.
    EXPECT_EQ(o.includeTags, (std::vector<std::string>{"smoke", "league"}));
    EXPECT_EQ(o.excludeTags, (std::vector<std::string>{"slow"}));
    EXPECT_EQ(o.format, "junit");
    EXPECT_EQ(o.reportFile, "r.xml");
    EXPECT_TRUE(o.verbose);

    // A flow's "# velto:" words go over a folder run's options.
    const CommandLineResult more =
        CommandLine::ParseOnto(o, CommandLine::SplitWords("--scene SheetsDemo --set \"Greeting=Hello there\""));
    ASSERT_TRUE(more.Ok()) << more.error;
    // Replaces the scene in the copy that ParseOnto returns.
    EXPECT_EQ(more.options.scene, "SheetsDemo");
    // SplitWords keeps a quoted part together and drops the quotes, so the space in "Hello there"
    // does not start a new word. The new setting is added at the end of the list.
    EXPECT_EQ(more.options.settings.back(), (std::pair<std::string, std::string>{"Greeting", "Hello there"}));
    // Options that the extra words do not name carry over from the folder run.
    EXPECT_EQ(more.options.reportFile, "r.xml");
}

TEST(CommandLine, RefusesMalformedLinesWithAMessageNamingTheProblem) {
    // Each case needs at least one word, as args[0] labels its failure. The sizes cover a missing
    // half, zero, a negative, too large a number and letters after digits. The last group is about
    // flags that depend on others: "--format junit" needs a report file, and "--out" and
    // "--realtime" need a headless run.
    const struct {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--size"}, "--size needs a value"},
        {{"--size", "540"}, "--size wants"},
        {{"--size", "0x960"}, "--size wants"},
        {{"--size", "540x-1"}, "--size wants"},
        {{"--size", "99999x10"}, "--size wants"},
        {{"--size", "12ax10"}, "--size wants"},
        {{"--dpi", "abc"}, "--dpi wants"},
        {{"--live", "yes"}, "--live wants on, off or auto"},
        {{"--dpi", "-5"}, "--dpi wants"},
        {{"--platform", "windows"}, "android, ios or desktop"},
        {{"--backend", "ftp://x"}, "--backend wants"},
        {{"--backend", "http://"}, "--backend wants"},
        {{"--backend", "http://a b"}, "--backend wants"},
        {{"--set", "NOVALUE"}, "--set wants KEY=VALUE"},
        {{"--set", "=x"}, "--set wants KEY=VALUE"},
        {{"--headless=yes"}, "takes no value"},
        {{"--flow", "a.yaml", "--flow", "b.yaml"}, "--flow is given twice"},
        {{"-e", "NOVALUE"}, "-e wants NAME=VALUE"},
        {{"--format", "xml"}, "--format knows junit"},
        {{"--format", "junit"}, "wants --report FILE"},
        {{"--out", "dir"}, "headless"},
        {{"--realtime"}, "headless"},
        {{"--scene="}, "--scene needs a value"},
    };
    for (const auto& c : cases) {
        const CommandLineResult r = CommandLine::Parse(c.args);
        EXPECT_FALSE(r.Ok()) << c.args[0];
        // Compares a part of the message only, so the rest of its wording may change without
        // breaking the test.
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.args[0] << ": " << r.error;
    }
}

TEST(CommandLine, LaterValuesWinAndHelpNeedsNothingElse) {
    // For a plain value like the size the last one wins, here 300x400. "--flow" differs: giving it
    // twice is an error.
    const CommandLineResult r = CommandLine::Parse(std::vector<std::string>{"--size", "100x200", "--size", "300x400"});
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.options.width, 300);
    EXPECT_EQ(r.options.height, 400);

    // Help is reported as a successful parse with a flag set, so the caller has to look at
    // options.help before it acts on the other options.
    const CommandLineResult help = CommandLine::Parse(std::vector<std::string>{"--flow", "x.yaml", "--help"});
    EXPECT_TRUE(help.Ok()) << help.error;
    EXPECT_TRUE(help.options.help);
}

}  // namespace
}  // namespace velto

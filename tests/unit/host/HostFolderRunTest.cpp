// A folder of flows: each from a fresh app in its own output folder, in name order, chosen by tags, with one
// line each, and a JUnit report of the lot.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/HostRuns.h"
#include "tests/unit/host/HeadlessHostFixture.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

class HostFolderRun : public HeadlessHostFixture {
protected:
    HostFolderRun() : HeadlessHostFixture("velto_folder_") {}

    void Write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(HostFolderRun, PlaysEachFlowOfTheFolderInNameOrderAndReportsThemAsJunit) {
    const fs::path flows = _dir / "flows";
    Write(flows / "b_fails.yaml", "- assertVisible: {text: Not in the showcase, label: missing & <checked>}\n");
    Write(flows / "a_passes.yaml", "tags: [smoke]\n---\n- assertVisible: Velto toolkit\n- takeScreenshot: home\n");
    Write(flows / "c_slow.yaml", "tags: [slow]\n---\n- assertVisible: Velto toolkit\n");
    Write(flows / "d_broken.yaml", "- tapOnn: x\n");
    Write(flows / "notes.txt", "not a flow");
    Write(flows / "sub" / "e_nested.yaml", "- assertVisible: Velto toolkit\n");

    HostOptions o = Options();
    o.flowPath = flows.string();
    o.excludeTags = {"slow"};
    o.format = "junit";
    o.reportFile = (_dir / "report.xml").string();
    EXPECT_EQ(HostRuns::FlowsIn(flows.string()),
              (std::vector<std::string>{(flows / "a_passes.yaml").string(), (flows / "b_fails.yaml").string(),
                                        (flows / "c_slow.yaml").string(), (flows / "d_broken.yaml").string()}));
    EXPECT_EQ(HostRuns::Headless(o, std::chrono::steady_clock::now()), 1);

    EXPECT_TRUE(fs::exists(_dir / "out" / "a_passes" / "home.png")) << "each flow writes into its own folder";
    EXPECT_TRUE(fs::exists(_dir / "out" / "b_fails" / "failure.png"));
    EXPECT_FALSE(fs::exists(_dir / "out" / "c_slow"));
    EXPECT_FALSE(fs::exists(_dir / "out" / "e_nested")) << "sub-folders play only when named";

    const std::string xml = Read(_dir / "report.xml");
    EXPECT_NE(xml.find("<testsuite name=\"" + flows.string() + "\" tests=\"4\" failures=\"2\" skipped=\"1\""),
              std::string::npos) << xml;
    EXPECT_NE(xml.find("<testcase classname=\"velto.flows\" name=\"a_passes\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<skipped message=\"left out by its tags\"/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("missing &amp; &lt;checked&gt;"), std::string::npos) << "messages are escaped: " << xml;
    EXPECT_NE(xml.find("unknown step &apos;tapOnn&apos;"), std::string::npos) << xml;
    EXPECT_LT(xml.find("a_passes"), xml.find("b_fails"));

    // Only the smoke flows: one passes, nothing fails.
    o.excludeTags.clear();
    o.includeTags = {"smoke"};
    o.reportFile.clear();
    o.format.clear();
    EXPECT_EQ(HostRuns::Headless(o, std::chrono::steady_clock::now()), 1) << "the broken flow still fails to parse";
    fs::remove(flows / "d_broken.yaml");
    fs::remove(flows / "b_fails.yaml");
    EXPECT_EQ(HostRuns::Headless(o, std::chrono::steady_clock::now()), 0);
}

// `velto --flow FILE` plays a flow as the folder run and CTest do: with its "# velto:" line, and with the
// notification permission granted (the first start's question would cover every first tap) unless the line or
// the command line presets an answer or a demo scene runs.
TEST_F(HostFolderRun, AFlowPlaysWithItsOwnArgumentsAndTheNotificationPermissionGranted) {
    const fs::path flow = _dir / "flow.yaml";
    const struct {
        const char* line;
        std::vector<std::pair<std::string, std::string>> given;
        const char* permission;  // the first setting, or "" for none
        const char* live;
        const char* givenLive = nullptr;  // --live on the command line
    } cases[] = {
        // No live game unless named: "auto" would follow the clock, and a flow must see the same app at any hour.
        {"", {}, "granted", "off"},
        {"# velto: --live on\n", {}, "granted", "on"},
        {"", {}, "granted", "auto", "auto"},
        {"# velto: --set Permission.POST_NOTIFICATIONS=denied\n", {}, "denied", "off"},
        {"", {{"Permission.POST_NOTIFICATIONS", "never"}}, "never", "off"},
        {"# velto: --scene SheetsDemo\n", {}, "", "off"},
    };
    for (const auto& c : cases) {
        Write(flow, std::string(c.line) + "- assertVisible: x\n");
        HostOptions given;
        given.settings = c.given;
        if (c.givenLive) {
            given.live = c.givenLive;
            given.liveGiven = true;
        }
        const CommandLineResult r = HostRuns::ForFlow(given, flow.string());
        ASSERT_TRUE(r.Ok()) << r.error;
        std::string permission;
        for (const auto& [key, value] : r.options.settings)
            if (key.starts_with("Permission.") && permission.empty()) permission = value;
        EXPECT_EQ(permission, c.permission) << c.line;
        EXPECT_EQ(r.options.live, c.live) << c.line << (c.givenLive ? " (given)" : "");
    }
    Write(flow, "# velto: --live sometimes\n- assertVisible: x\n");
    EXPECT_FALSE(HostRuns::ForFlow({}, flow.string()).Ok()) << "a bad line is refused";
}

}  // namespace
}  // namespace velto

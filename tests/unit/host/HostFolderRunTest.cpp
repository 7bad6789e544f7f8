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

}  // namespace
}  // namespace velto

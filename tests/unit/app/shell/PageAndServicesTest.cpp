/*
 * Checks parts around the navigator one at a time: the room a page makes for a banner, the prompts
 * of the scene manager, the orientation checker and the desktop browser opener. The first three
 * load a tiny scene written inside the test, so that only the components concerned are present.
 * The opener test needs no scene and starts a real child process instead.
 */
#include "app/shell/AppSceneManager.h"
#include "app/shell/Page.h"
#include "app/shell/PageHooks.h"
#include "app/ui/DeviceOrientationChecker.h"

#include "ShellFixture.h"
#include "engine/platform/DesktopBrowser.h"

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace velto::testing {

namespace {

class PageAndServicesTest : public ShellFixture {};

TEST_F(PageAndServicesTest, BannerMovesTheChosenLowerEdgesAndPutsThemBack) {
    // The second banner entry names no object, so showing and removing the banner must cope with
    // an entry that has nothing to move.
    WriteScene("Page", R"({"roots": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Standings", "rect": {"stretch": true}, "components": [{"type": "Page", "adBroadcastInfo": [
            {"object": "@Canvas/Standings/List", "anchorYMin": 0.1}, {"anchorYMin": 0.5}]}],
         "children": [{"name": "List", "rect": {"anchorMin": [0.2, 0], "anchorMax": [1, 1], "sizeDelta": [0, 30]}}]}]}]})");
    for (const PlatformKind kind : {PlatformKind::Android, PlatformKind::IPhone}) {
        // Set before the load, so that the page lives its whole life on one platform.
        Platform::SetKind(kind);
        LoadScene("Page");
        auto* page = Find("Canvas/Standings")->GetComponent<Page>();
        RectTransform& list = Find("Canvas/Standings/List")->Transform();
        page->OnAdDisplayed();
        EXPECT_TRUE(page->IsBannerVisible());
        // Only the y of the anchor moves: the configured 0.1 is used as it is on Android and
        // becomes 0.08 on iPhone, while x stays 0.2. The height offset of 30 drops to 0, so that
        // the edge lies exactly on the anchor.
        EXPECT_EQ(list.AnchorMin(), Vector2(0.2f, kind == PlatformKind::IPhone ? 0.08f : 0.1f));
        EXPECT_FLOAT_EQ(list.SizeDelta().y, 0);
        page->OnAdDestroyed();
        EXPECT_FALSE(page->IsBannerVisible());
        EXPECT_EQ(list.AnchorMin(), Vector2(0.2f, 0));
    }
}

// Starts with the flag raised, as if a message were being shown, so that the test can see the
// scene manager lower it through the hook interface.
class FakePush final : public Component, public PushMessageHooks {
public:
    bool MessageReceived() const override { return received; }
    void SetMessageReceived(bool value) override { received = value; }
    bool received = true;

private:
    VELTO_COMPONENT(FakePush, Component);
};

TEST_F(PageAndServicesTest, ClosingPromptsLetsTheNextForegroundMessageThrough) {
    WritePrefab("test/Prompt", R"({"name": "Prompt", "tag": "Prompt", "children": [{"name": "Root", "children": [
        {"name": "Texts", "children": [{"name": "Title", "components": [{"type": "Text"}]}]}]}]})");
    WriteScene("Prompts", R"({"roots": [{"name": "Services", "components": [{"type": "AppSceneManager",
        "promptTemplate": "prefab:test/Prompt"}, {"type": "FakePush"}]}, {"name": "Canvas", "components": [{"type": "Canvas"}]}]})");
    LoadScene("Prompts");
    auto* push = Find("Services")->GetComponent<FakePush>();
    AppSceneManager::Instance()->DisplayPrompt("Final", "", "", false, false);
    AppSceneManager::Instance()->HidePrompt();
    EXPECT_FALSE(push->received);
    // A prompt that closes itself at once.
    AppSceneManager::Instance()->DisplayPrompt("Short", "", "", false, true);
    EXPECT_TRUE(LogHas("Destroying..."));
    EXPECT_TRUE(_engine->Scenes().FindNodesWithTag("Prompt", true).empty());
}

TEST_F(PageAndServicesTest, OrientationCheckerReportsTurnsButNotLyingFlat) {
    WriteScene("Turns", R"({"roots": [{"name": "Checker", "components": [{"type": "DeviceOrientationChecker"}]}]})");
    std::vector<DeviceOrientation> seen;
    // Added before the scene loads, so an unwanted report at start-up would end up in the list and
    // fail the comparison.
    DeviceOrientationChecker::OnOrientationChange().push_back([&](DeviceOrientation o) { seen.push_back(o); });
    LoadScene("Turns");
    Run(1.5);
    _device->SetPhysicalOrientation(DeviceOrientation::FaceUp);
    Run(1);
    _device->SetPhysicalOrientation(DeviceOrientation::LandscapeLeft);
    Run(1);
    // A second unchanged second: the checker must report a turn once, not on each poll.
    Run(1);
    _device->SetPhysicalOrientation(DeviceOrientation::Portrait);
    Run(1);
    // The listener list is static and the callback refers to a local vector, so it is emptied
    // before that vector goes out of scope.
    DeviceOrientationChecker::OnOrientationChange().clear();
    EXPECT_EQ(seen, (std::vector<DeviceOrientation>{DeviceOrientation::LandscapeLeft, DeviceOrientation::Portrait}));
}

TEST_F(PageAndServicesTest, DesktopOpenerHandsTheAddressOverAsOneArgumentWithoutAShell) {
    // A stand-in opener that writes down how many arguments it got and the first one.
    const std::string record = (_folder / "record.txt").string();
    const std::string script = (_folder / "opener.sh").string();
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before it is run.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record << "'\n";
    ::chmod(script.c_str(), 0755);
    // Holds characters that a shell would act on: ; $( ) & ` and |. Passed through a shell, the
    // address would be cut or partly executed, and the recorded argument would differ.
    const std::string url = "https://league.test/a;touch$(id)&id=`id`|b";
    ASSERT_TRUE(Browser::IsWebAddress(url));
    DesktopBrowser opener(script);
    ASSERT_TRUE(opener.OpenUrl(url));
    std::string count, first;
    // The opener does not wait for the script, so the record is polled for up to 200 * 10 ms,
    // about 2 seconds.
    for (int i = 0; i < 200 && count.empty(); ++i) {
        std::ifstream in(record);
        std::getline(in, count);
        std::getline(in, first);
        if (count.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(count, "1");
    EXPECT_EQ(first, url);
    // A program that cannot be started has to be reported as a failure, and so does an address
    // that is not a web address, even with a working opener.
    EXPECT_FALSE(DesktopBrowser("/nonexistent/opener").OpenUrl("https://league.test/"));
    EXPECT_FALSE(opener.OpenUrl("javascript:alert(1)"));
}

}  // namespace

}  // namespace velto::testing

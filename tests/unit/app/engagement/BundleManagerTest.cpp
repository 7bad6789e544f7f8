// Content packages at start: the list's address, loading in order through the versioned cache, what is
// skipped, and one list per process.

#include "PromoFixture.h"
#include "app/engagement/AssetBundleManager.h"
#include "engine/platform/AssetBundle.h"

namespace velto::testing {
namespace {

// Answers are scripted and requests counted under this exact string, so it has to equal what the
// manager builds from the address in Open: "?app=velto" with "&device=android" added behind it.
const std::string LIST_URL = "http://backend.test/scripts/post_asset_bundles.php?app=velto&device=android";

class BundleManagerTest : public PromoFixture {
protected:
    // The manager sits on its own node in the second argument, beside a page that does nothing. A
    // failed ASSERT ends only this helper, so the tests check Manager() again before they use it.
    void Open() {
        Node* last = LoadPage("{\"name\": \"Nothing\"}", R"({"name": "Bundles", "components": [{"type": "AssetBundleManager",
            "url": "${BackendBaseUrl}scripts/post_asset_bundles.php?app=velto"}]},)");
        ASSERT_NE(last, nullptr);
    }
    // Each package holds two entries named after it. The model text goes in unchanged, so a test
    // can compare what GetFBXModel returns with the string it packed.
    static std::string Package(const std::string& name, const std::string& model) {
        return AssetBundle::Pack(name, {{name + ".model.json", model}, {name + ".anim.json", "{}"}});
    }
    static AssetBundleManager* Manager() { return AssetBundleManager::Instance(); }
};

TEST(BundleListAddress, TheDeviceIsOneMoreQueryValue) {
    // The joining character depends on how the configured address ends: "?" if it has no query
    // yet, nothing after a trailing "?" or "&", and "&" otherwise. A doubled or missing separator
    // fails one of these rows.
    const struct {
        const char *configured, *requested;
    } cases[] = {
        {"https://b.test/list.php?app=velto", "https://b.test/list.php?app=velto&device=android"},
        {"https://b.test/list.php", "https://b.test/list.php?device=android"},
        {"https://b.test/list.php?", "https://b.test/list.php?device=android"},
        {"https://b.test/list.php?app=velto&", "https://b.test/list.php?app=velto&device=android"},
    };
    for (const auto& c : cases) EXPECT_EQ(AssetBundleManager::ListAddress(c.configured), c.requested) << c.configured;
}

TEST_F(BundleManagerTest, PackagesLoadInOrderAndTheFirstOfANameIsKept) {
    // Eight entries, of which two may load. The others are a 404, a body that is no package, a
    // file: address, a negative version, a repeated name and an entry of nulls. Each must be
    // passed over without stopping the ones behind it.
    Http().Script(LIST_URL, {.body = R"({"Asset Bundles": [
        {"name": "trophy", "file": "http://backend.test/bundles/trophy.bundle", "version": 3.9},
        {"name": "gone", "file": "http://backend.test/bundles/gone.bundle", "version": 1},
        {"name": "broken", "file": "http://backend.test/bundles/broken.bundle", "version": 1},
        {"name": "local", "file": "file:///etc/passwd", "version": 1},
        {"name": "old", "file": "http://backend.test/bundles/old.bundle", "version": -2},
        {"name": "trophy", "file": "http://backend.test/bundles/mascot.bundle", "version": 2},
        {"name": "mascot", "file": "http://backend.test/bundles/mascot.bundle", "version": 2},
        {"name": null, "file": null}]})"});
    // The 0.3 s delay outlasts the 0.2 s run below, so the first check sees this package still on
    // its way and the next one not yet requested.
    Http().Script("http://backend.test/bundles/trophy.bundle",
                  {.body = Package("trophy", R"({"name": "trophy"})"), .delaySeconds = 0.3});
    Http().Script("http://backend.test/bundles/gone.bundle", {.status = 404});
    Http().Script("http://backend.test/bundles/broken.bundle", {.body = "VELTOPKG but not really"});
    Http().Script("http://backend.test/bundles/mascot.bundle", {.body = Package("mascot", R"({"name": "mascot"})")});
    Open();
    Run(0.2);
    EXPECT_EQ(RequestsOf("http://backend.test/bundles/trophy.bundle"), 1);
    EXPECT_EQ(RequestsOf("http://backend.test/bundles/gone.bundle"), 0);  // waits for the first package
    Run(2);
    ASSERT_NE(Manager(), nullptr);
    EXPECT_TRUE(Manager()->IsDone());
    EXPECT_EQ(Manager()->LoadedCount(), 2u);
    ASSERT_NE(Manager()->GetAssetBundle("trophy"), nullptr);
    // The repeated entry points at the mascot file, whose packed name is "mascot". Had it replaced
    // the first one, Name() would give that away.
    EXPECT_EQ(Manager()->GetAssetBundle("trophy")->Name(), "trophy");  // not the later "trophy" entry's package
    EXPECT_EQ(Manager()->GetFBXModel("mascot").value_or(""), R"({"name": "mascot"})");
    EXPECT_FALSE(Manager()->GetFBXModel("gone").has_value());
    EXPECT_EQ(Manager()->GetAssetBundle("nothing"), nullptr);

    // In list order; nothing off the web was asked for.
    std::vector<std::string> packages;
    // The filter also takes addresses that begin with "file:", so a request for the "local" entry
    // would land in the list and fail the loop below.
    for (const std::string& url : TestPlatform::Http().Requests())
        if (url.find(".bundle") != std::string::npos || url.rfind("file:", 0) == 0) packages.push_back(url);
    ASSERT_GE(packages.size(), 3u);
    EXPECT_EQ(packages[0], "http://backend.test/bundles/trophy.bundle");
    EXPECT_EQ(packages[1], "http://backend.test/bundles/gone.bundle");
    EXPECT_EQ(packages[2], "http://backend.test/bundles/broken.bundle");
    for (const std::string& url : packages) {
        EXPECT_EQ(url.rfind("file:", 0), std::string::npos);
        EXPECT_EQ(url.find("old.bundle"), std::string::npos);  // a version below 0 is refused before any request
    }
}

TEST_F(BundleManagerTest, AFailedListLoadsNothingAndTheListIsFetchedOncePerProcess) {
    for (const auto& [name, answer] : FailedAnswers(R"({"Asset Bundles": []})")) {
        SCOPED_TRACE(name);
        Http().Script(LIST_URL, answer);
        // The manager outlives a page load, and one that is still there makes a newcomer remove
        // itself. Each round therefore destroys it first and runs briefly, so that the next Open
        // really fetches the list again.
        if (Manager()) Destroy(Manager()->GetNode());
        Run(0.05);
        Open();
        Run(1);
        ASSERT_NE(Manager(), nullptr);
        EXPECT_EQ(Manager()->LoadedCount(), 0u);
    }
    // A later scene brings its own manager, which removes itself: no second list.
    const int lists = RequestsOf(LIST_URL);
    // The pointer and the request count are both taken before the second Open. The same pointer
    // shows which manager stayed, and the same count shows that the other one asked for nothing
    // before it went.
    AssetBundleManager* kept = Manager();
    Open();
    Run(1);
    EXPECT_EQ(Manager(), kept);
    EXPECT_EQ(RequestsOf(LIST_URL), lists);
}

}  // namespace
}  // namespace velto::testing

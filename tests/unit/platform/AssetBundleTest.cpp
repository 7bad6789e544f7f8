/*
 * Round-trips packages through Pack and Parse and feeds both sides bad input. Each test builds its
 * bytes with Pack or takes them from the shared fixtures, hands them to Parse, and looks at the
 * bundle or at the error text. Refusal is signalled differently on the two sides: Pack returns an
 * empty string, Parse a null bundle with a reason.
 */
#include <gtest/gtest.h>

#include "engine/platform/AssetBundle.h"
#include "tests/unit/platform/BundleFixtures.h"

namespace velto {
namespace {

using bundletest::GoodPackage;
using bundletest::ThumbnailBytes;

TEST(AssetBundleTest, APackedPackageReadsBackNameOrderAndBytes) {
    const std::string model = R"({"name":"Trophy","meshes":[{"name":"Cup"}]})";
    const std::string bytes = AssetBundle::Pack(
        "trophy", {{"trophy.model.json", model}, {"trophy.png", ThumbnailBytes()}, {"empty.anim.json", ""}});
    const AssetBundleParse parsed = AssetBundle::Parse(bytes);
    ASSERT_TRUE(parsed.bundle) << parsed.error;
    const AssetBundle& bundle = *parsed.bundle;
    EXPECT_EQ(bundle.Name(), "trophy");
    EXPECT_EQ(bundle.AssetNames(), (std::vector<std::string>{"trophy.model.json", "trophy.png", "empty.anim.json"}));
    // The first asset is the package's model.
    EXPECT_EQ(bundle.MainAssetName(), "trophy.model.json");
    EXPECT_EQ(bundle.LoadAsset("trophy.model.json"), model);
    EXPECT_EQ(bundle.LoadAsset("trophy.png"), ThumbnailBytes());
    // An asset of no bytes is not a missing asset: the result must hold a value, and that value is
    // empty. The ASSERT keeps the next line from dereferencing an empty optional.
    ASSERT_TRUE(bundle.LoadAsset("empty.anim.json"));
    EXPECT_TRUE(bundle.LoadAsset("empty.anim.json")->empty());
    EXPECT_TRUE(bundle.Contains("empty.anim.json"));
    EXPECT_FALSE(bundle.Contains("trophy"));
    // Lookup is case-sensitive: trophy.png is present, TROPHY.PNG is not.
    EXPECT_FALSE(bundle.LoadAsset("TROPHY.PNG"));
    EXPECT_EQ(bundle.Bytes(), bytes);
}

TEST(AssetBundleTest, DamagedAndHostilePackagesAreRefusedWithTheirReason) {
    for (const auto& c : bundletest::HostilePackages()) {
        const AssetBundleParse parsed = AssetBundle::Parse(c.bytes);
        EXPECT_FALSE(parsed.bundle) << c.what;
        // The reason is matched as a part of the error, so the wording around it may change, but a
        // package refused for the wrong cause still fails here.
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << c.what << ": " << parsed.error;
    }
}

TEST(AssetBundleTest, NamesAtTheLimitsAndOversizedPackages) {
    const std::string longest(AssetBundle::NAME_BYTES, 'a');
    EXPECT_TRUE(AssetBundle::IsValidName(longest));
    EXPECT_FALSE(AssetBundle::IsValidName(longest + "a"));
    // A name that fills its whole field has no NUL after it and still reads.
    const AssetBundleParse full = AssetBundle::Parse(AssetBundle::Pack(longest, {{longest, "x"}}));
    ASSERT_TRUE(full.bundle) << full.error;
    EXPECT_EQ(full.bundle->LoadAsset(longest), "x");

    std::vector<std::pair<std::string, std::string>> most;
    // Names run a0, a1 and so on because Pack refuses repeats, and the loop stops at exactly
    // MAX_ENTRIES, the largest count that must still read.
    for (uint32_t i = 0; i < AssetBundle::MAX_ENTRIES; ++i) most.emplace_back("a" + std::to_string(i), "");
    EXPECT_TRUE(AssetBundle::Parse(AssetBundle::Pack("many", most)).bundle);

    std::string huge = GoodPackage();
    // One byte past the limit is enough. The check on the error text tells this refusal from one
    // caused by the trailing zeros that resize adds.
    huge.resize(AssetBundle::MAX_PACKAGE_BYTES + 1);
    EXPECT_NE(AssetBundle::Parse(std::move(huge)).error.find("over 64 MiB"), std::string::npos);
}

TEST(AssetBundleTest, PackRefusesWhatTheReaderWouldRefuse) {
    const struct {
        const char* what;
        std::string name;
        std::vector<std::pair<std::string, std::string>> assets;
    } cases[] = {
        {"no assets", "p", {}},
        {"a bad package name", "a/b", {{"x", ""}}},
        {"a bad asset name", "p", {{"../x", ""}}},
        {"a repeated asset", "p", {{"x", "1"}, {"x", "2"}}},
    };
    for (const auto& c : cases) EXPECT_TRUE(AssetBundle::Pack(c.name, c.assets).empty()) << c.what;
    std::vector<std::pair<std::string, std::string>> tooMany;
    // The <= makes MAX_ENTRIES + 1 assets, one more than the test above shows to be accepted.
    for (uint32_t i = 0; i <= AssetBundle::MAX_ENTRIES; ++i) tooMany.emplace_back("a" + std::to_string(i), "");
    EXPECT_TRUE(AssetBundle::Pack("many", tooMany).empty());
}

}  // namespace
}  // namespace velto

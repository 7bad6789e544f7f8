/*
 * Walks one process-wide service locator through its whole life in a single test: asks before
 * anything is provided, providing, replacing and shutting down. Services are keyed by interface
 * type, so a kind declared here works like the built-in ones. Two recording doubles write their
 * name into a vector owned by the test when they are destroyed, which shows that each was freed
 * and how often. The test needs an empty locator at its start and leaves an empty one through
 * Shutdown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/platform/MemoryPrefs.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedHttp.h"

namespace velto {
namespace {

// A service kind added later by someone else: nothing in the locator knows it.
class Banner {
public:
    virtual ~Banner() = default;
    virtual void Show(const std::string& text) = 0;
};

class RecordingBanner final : public Banner {
public:
    explicit RecordingBanner(std::vector<std::string>* gone) : _gone(gone) {}
    ~RecordingBanner() override { _gone->push_back("banner"); }
    void Show(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;

private:
    // Not owned. The destructor writes to it, so the vector must outlive the service, also when
    // the locator does the freeing.
    std::vector<std::string>* _gone;
};

class RecordingPrefs final : public Prefs {
public:
    explicit RecordingPrefs(std::vector<std::string>* gone) : _gone(gone) {}
    ~RecordingPrefs() override { _gone->push_back("prefs"); }
    std::string GetString(std::string_view, std::string_view fallback) const override { return std::string(fallback); }
    int GetInt(std::string_view, int fallback) const override { return fallback; }
    bool HasKey(std::string_view) const override { return false; }
    void SetString(std::string_view, std::string_view) override {}
    void SetInt(std::string_view, int) override {}
    bool Save() override { return true; }

private:
    std::vector<std::string>* _gone;
};

TEST(PlatformTest, ServicesAreFoundByInterfaceAndReplaceable) {
    // Find answers an absent service with null, while Get and the named accessors throw.
    EXPECT_EQ(Platform::Find<Banner>(), nullptr);
    EXPECT_THROW(Platform::Get<Banner>(), std::logic_error);
    EXPECT_THROW(Platform::Http(), std::logic_error);

    std::vector<std::string> gone;
    Platform::Provide<Banner>(std::make_unique<RecordingBanner>(&gone));
    Platform::Get<Banner>().Show("Saved");
    EXPECT_EQ(dynamic_cast<RecordingBanner&>(Platform::Get<Banner>()).shown, std::vector<std::string>{"Saved"});

    Platform::Provide<Prefs>(std::make_unique<MemoryPrefs>());
    Platform::Prefs().SetInt("Mute", 1);
    EXPECT_EQ(Platform::Prefs().GetInt("Mute"), 1);
    // Installing again replaces (and frees) the old implementation.
    Platform::Provide<Prefs>(std::make_unique<RecordingPrefs>(&gone));
    // MemoryPrefs held 1 for this key; the double answers with the fallback, so 0 proves that
    // calls now reach the new object.
    EXPECT_EQ(Platform::Prefs().GetInt("Mute"), 0);

    Platform::Provide<Http>(std::make_unique<ScriptedHttp>());
    EXPECT_TRUE(Platform::Has<Http>());

    Platform::Shutdown();
    EXPECT_FALSE(Platform::Has<Http>());
    EXPECT_EQ(Platform::Find<Banner>(), nullptr);
    EXPECT_EQ(Platform::Find<Prefs>(), nullptr);
    // Both went exactly once.
    std::sort(gone.begin(), gone.end());
    EXPECT_EQ(gone, (std::vector<std::string>{"banner", "prefs"}));
}

}  // namespace
}  // namespace velto

/*
 * Checks how settings text is loaded and its ${...} references are filled in, which addresses the
 * browser tests accept, and how a screenshot name is cut down to a plain file name. The settings
 * cases share one static store, so their fixture empties it before and after each test. The
 * browser and screenshot cases are table or value checks on static functions and need no set-up.
 */
#include <gtest/gtest.h>

#include "app/shell/AppSettings.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Screenshots.h"

namespace velto {

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { AppSettings::Clear(); }
    void TearDown() override { AppSettings::Clear(); }
};

TEST_F(SettingsTest, PageAddressesFollowTheBackendWhereverItPoints) {
    ASSERT_TRUE(AppSettings::LoadText(R"({"BackendBaseUrl": "https://api.velto.example/",
        "LeagueUrl": "${BackendBaseUrl}scripts/post_league.php", "Loop": "${Loop}x"})"));
    EXPECT_EQ(AppSettings::Get("LeagueUrl"), "https://api.velto.example/scripts/post_league.php");
    // References are filled in when a value is read, not when it is loaded, so changing the base
    // address also moves LeagueUrl, which was stored earlier.
    AppSettings::Set(AppSettings::BACKEND_BASE_URL, "http://127.0.0.1:4567/");
    EXPECT_EQ(AppSettings::Get("LeagueUrl"), "http://127.0.0.1:4567/scripts/post_league.php");
    // Expansion is nested: LeagueUrl brings in BackendBaseUrl, while an unknown name becomes empty
    // text.
    EXPECT_EQ(AppSettings::Expand("${LeagueUrl}?id=${Missing}"), "http://127.0.0.1:4567/scripts/post_league.php?id=");
    EXPECT_EQ(AppSettings::Expand("plain ${unclosed"), "plain ${unclosed");
    EXPECT_LT(AppSettings::Get("Loop").size(), 20u);  // a setting naming itself ends
}

TEST_F(SettingsTest, AFileThatIsNotAnObjectOfTextsChangesNothing) {
    AppSettings::Set("StoreListingUrl", "https://store.test/?id=");
    // An array, a number as a value, cut-off JSON and empty text are all refused, and the value
    // set above must survive each attempt.
    for (const char* text : {"[1, 2]", R"({"StoreListingUrl": 3})", "{", ""})
        EXPECT_FALSE(AppSettings::LoadText(text)) << text;
    EXPECT_FALSE(AppSettings::LoadFile("/nonexistent/settings.json"));
    EXPECT_EQ(AppSettings::Get("StoreListingUrl"), "https://store.test/?id=");
}

TEST(BrowserPolicy, OnlyWebAddressesAndTheStoreSchemeAreOpened) {
    // The store column is the expected result of either check passing, so an ordinary web address
    // has true in both columns.
    const struct {
        const char* url;
        bool web;
        bool store;
    } cases[] = {
        {"https://league.test/tickets", true, true},
        {"HTTP://league.test", true, true},
        {"market://details?id=com.velto.app", false, true},
        {"javascript:alert(1)", false, false},
        {"file:///etc/passwd", false, false},
        {"intent://scan#Intent;end", false, false},
        {"https://", false, false},
        {"http://-oProxyCommand=x", false, false},
        {"https://a.test/x y", false, false},
        {"https://a.test/\n--help", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Browser::IsWebAddress(c.url), c.web) << c.url;
        EXPECT_EQ(Browser::IsWebAddress(c.url) || Browser::IsStoreAddress(c.url), c.store) << c.url;
    }
}

TEST(ScreenshotNames, KeepLettersDigitsAndDashesUpToEightyCharacters) {
    EXPECT_EQ(Screenshots::SafeName("Velto_App_42"), "Velto_App_42");
    // Separators, dots and the colon are dropped rather than replaced; a name with nothing left
    // falls back to "screenshot".
    EXPECT_EQ(Screenshots::SafeName("a/../b\\c:d"), "abcd");
    EXPECT_EQ(Screenshots::SafeName("///"), "screenshot");
    EXPECT_EQ(Screenshots::SafeName(std::string(200, 'x')).size(), 80u);
}

}  // namespace

}  // namespace velto

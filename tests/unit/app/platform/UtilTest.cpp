/*
 * Checks the session values, news copy and pictures that Util stores, and the cache folders
 * PathHelper derives. The fixture registers an in-memory store, real files in a temporary folder
 * and a picture codec with Platform before each test, and Util reaches them from there, so they
 * must be in place before its first call. Log lines are collected on the way, which lets a test
 * inspect what was written. The last test does without the fixture, because it needs a store on
 * disk that outlives a killed process.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/platform/PathHelper.h"
#include "app/platform/Util.h"
#include "engine/core/Log.h"
#include "engine/platform/DesktopFiles.h"
#include "engine/platform/Json.h"
#include "engine/platform/MemoryPrefs.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SdlImages.h"
#include "engine/platform/SqlitePrefs.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

// Util over an in-memory store, real pictures and files in a fresh folder.
class UtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string that lives through the call.
        std::string pattern = (fs::temp_directory_path() / "velto-util-XXXXXX").string();
        _folder = ::mkdtemp(pattern.data());
        auto prefs = std::make_unique<MemoryPrefs>();
        // The raw pointer is taken before the move, since Platform owns the store afterwards; the
        // tests may use it only until Shutdown.
        _prefs = prefs.get();
        Platform::Provide<Prefs>(std::move(prefs));
        Platform::Provide<Files>(std::make_unique<DesktopFiles>(_folder + "/data", _folder + "/assets"));
        Platform::Provide<Images>(std::make_unique<SdlImages>());
        // The sink captures this fixture, so TearDown must put the old one back before the fixture
        // is destroyed, or a later log line would write into a dead object.
        _oldSink = Log::SetSink([this](LogLevel, std::string_view line) { _log.emplace_back(line); });
    }
    void TearDown() override {
        Log::SetSink(_oldSink);
        Platform::Shutdown();
        // The platform kind is shared by the whole process and one test changes it; without this
        // reset later tests would derive their folders by that test's last rule.
        Platform::SetKind(PlatformKind::Desktop);
        fs::remove_all(_folder);
    }

    static Texture Picture(int w, int h) {
        Texture t(w, h);
        // The cast keeps the low byte, so the pattern wraps: byte 19 is 247 and byte 20 is 260 -
        // 256 = 4. Neighbouring bytes differ, so shifted or swapped pixels would show up in a
        // comparison.
        for (size_t i = 0; i < t.pixels.size(); ++i) t.pixels[i] = static_cast<uint8_t>(i * 13);
        return t;
    }

    std::string _folder;
    MemoryPrefs* _prefs = nullptr;
    std::vector<std::string> _log;
    Log::Sink _oldSink;
};

TEST_F(UtilTest, AbsentKeysReadAsEmptyOrZero) {
    EXPECT_EQ(Util::CurrentTokenId(), "");
    EXPECT_EQ(Util::GetAccountLogState(), 0);
    EXPECT_EQ(Util::CurrentUsername(), "");
    EXPECT_EQ(Util::GetLastNewsData(), "");
    EXPECT_FALSE(Util::IsTherePendingCheckEntry());
    EXPECT_EQ(Util::GetSavedRaffleId(), "");
    // A fresh install's news copy parses to no document.
    EXPECT_FALSE(Json::Parse(Util::GetLastNewsData()));
}

// The keys are spelled out because they are the stored format: a renamed key would make an
// installed app lose the value it saved earlier.
TEST_F(UtilTest, EveryWriteIsSavedUnderItsKey) {
    Util::SetCurrentTokenId("tok-1");
    EXPECT_EQ(_prefs->SavedString("currentTokenId"), "tok-1");
    Util::SetAccountLogState(1);
    EXPECT_EQ(_prefs->SavedInt("isCurrentlyLoggedIn"), 1);
    Util::SetCurrentUsername("ana@example.com");
    EXPECT_EQ(_prefs->SavedString("currentUsername"), "ana@example.com");
    // One call fills two keys, the flag and the raffle id, and the flag 1 reads back as true.
    Util::SetPendingCheckEntry(1, "raffle-9");
    EXPECT_EQ(_prefs->SavedString("ppRaffleId"), "raffle-9");
    EXPECT_EQ(_prefs->SavedInt("ppCheckEntry"), 1);
    Util::SetLastNewsData("{\"news\":[]}");
    // Only presence is checked, because the stored text is the Base64 form and not the document
    // passed in.
    EXPECT_TRUE(_prefs->SavedString("lastNews").has_value());

    EXPECT_EQ(Util::CurrentTokenId(), "tok-1");
    EXPECT_EQ(Util::GetAccountLogState(), 1);
    EXPECT_EQ(Util::CurrentUsername(), "ana@example.com");
    EXPECT_TRUE(Util::IsTherePendingCheckEntry());
    EXPECT_EQ(Util::GetSavedRaffleId(), "raffle-9");

    // Sign-out writes the empty token and 0; nothing is deleted.
    Util::SetCurrentTokenId("");
    Util::SetAccountLogState(0);
    Util::SetPendingCheckEntry(0, "");
    EXPECT_EQ(_prefs->SavedString("currentTokenId"), "");
    EXPECT_EQ(_prefs->SavedInt("isCurrentlyLoggedIn"), 0);
    EXPECT_FALSE(Util::IsTherePendingCheckEntry());
    EXPECT_TRUE(_prefs->HasKey("currentTokenId"));
}

// The token setter compares with the stored value first. An equal token adds no write but still
// counts as a save, so values written earlier by other means also get saved by this call.
TEST_F(UtilTest, SettingTheStoredTokenWritesNothingButStillSaves) {
    Util::SetCurrentTokenId("same");
    const int writes = _prefs->Writes();
    const int saves = _prefs->Saves();
    Util::SetCurrentTokenId("same");
    EXPECT_EQ(_prefs->Writes(), writes);
    EXPECT_EQ(_prefs->Saves(), saves + 1);
    Util::SetCurrentTokenId("other");
    EXPECT_EQ(_prefs->Writes(), writes + 1);
}

TEST_F(UtilTest, LastNewsIsStoredAsBase64OfUtf8AndReadsBackTheSameText) {
    // The title mixes UTF-8 sequences of two, three and four bytes, so a conversion that handles
    // only some lengths would not return the same text.
    const std::string news = "{\"news\":[{\"title\":\"Jos\xC3\xA9 M\xC3\xBCller \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8F\x80\"}]}";
    Util::SetLastNewsData(news);
    EXPECT_EQ(Util::GetLastNewsData(), news);
    Util::SetLastNewsData("\xC3\xA9");
    // The two bytes C3 A9 split into the six-bit groups 48, 58 and 36, the last one padded with
    // two zero bits, which gives "w6k" and one padding sign.
    EXPECT_EQ(_prefs->GetString("lastNews"), "w6k=");
    // A damaged copy reads as no copy rather than as garbage.
    _prefs->SetString("lastNews", "not base64!");
    EXPECT_EQ(Util::GetLastNewsData(), "");
}

TEST_F(UtilTest, TheUsernameNeverReachesTheLog) {
    Util::SetCurrentUsername("1029384756");
    // An empty log would pass the loop below without checking a thing, so there must be at least
    // one line.
    ASSERT_FALSE(_log.empty());
    for (const auto& line : _log) EXPECT_EQ(line.find("1029384756"), std::string::npos) << line;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // line begins with the label: the save is logged, just without the name.
    EXPECT_EQ(_log.back().rfind("SavedUsername: ", 0), 0u);
}

TEST_F(UtilTest, PicturesSaveAsPngIntoNewFoldersAndLoadAsCentredSprites) {
    const std::string path = PathHelper::SplashScreensPath() + "splashscreen.jpg";
    ASSERT_TRUE(Util::SaveTextureToFile(Picture(20, 10), path));
    const auto bytes = Platform::Files().ReadAll(path);
    ASSERT_TRUE(bytes);
    // Byte 0 of a PNG file is not a letter; the three letters follow it at positions 1 to 3.
    EXPECT_EQ(bytes->substr(1, 3), "PNG");  // PNG whatever the extension
    const SpritePtr sprite = Util::GetTextureFromFile(path);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture->width, 20);
    EXPECT_EQ(sprite->texture->height, 10);
    // PNG loses nothing, so the pixels must come back byte for byte; a real JPEG encoding would
    // change them.
    EXPECT_EQ(sprite->texture->pixels, Picture(20, 10).pixels);
    EXPECT_EQ(sprite->rect, Rect(0, 0, 20, 10));
    EXPECT_EQ(sprite->pivot, Vector2(0.5f, 0.5f));

    // Saving to a path in use replaces the file, and the next load must show the new width 3 and
    // not the earlier 20.
    ASSERT_TRUE(Util::SaveTextureToFile(Picture(3, 3), path));
    EXPECT_EQ(Util::GetTextureFromFile(path)->texture->width, 3);
}

TEST_F(UtilTest, MissingOrDamagedPictureFilesGiveNone) {
    const std::string folder = Platform::Files().PersistentDataFolder() + "/veltonews";
    EXPECT_EQ(Util::GetTextureFromFile(folder + "/a.png"), nullptr);  // no folder
    ASSERT_TRUE(Platform::Files().CreateFolder(folder));
    EXPECT_EQ(Util::GetTextureFromFile(folder + "/a.png"), nullptr);  // folder, no file

    // A file cut short by a kill: none, and the file goes so the picture is fetched again.
    const std::string png = Platform::Images().EncodePng(Picture(16, 16));
    // Half of the encoded bytes still begin like a PNG, so the file is found and opened and the
    // failure comes from decoding it.
    ASSERT_TRUE(Platform::Files().WriteAll(folder + "/cut.png", png.substr(0, png.size() / 2)));
    EXPECT_EQ(Util::GetTextureFromFile(folder + "/cut.png"), nullptr);
    EXPECT_FALSE(Platform::Files().FileExists(folder + "/cut.png"));
}

TEST_F(UtilTest, CacheFoldersFollowThePlatformRule) {
    // The data folder ends in "/data", so for Android the base is the temporary folder above it,
    // while the other two kinds use the data folder itself.
    const std::string data = Platform::Files().PersistentDataFolder();
    const struct { PlatformKind kind; std::string base; } cases[] = {
        {PlatformKind::Desktop, data},
        {PlatformKind::IPhone, data},
        {PlatformKind::Android, fs::path(data).parent_path().string()},
    };
    for (const auto& c : cases) {
        Platform::SetKind(c.kind);
        EXPECT_EQ(PathHelper::Path(), c.base);
        // The folder paths end in a slash, so callers append a file name directly, as the splash
        // screen test does.
        EXPECT_EQ(PathHelper::SplashScreensPath(), c.base + "/SplashScreen/");
        EXPECT_EQ(PathHelper::TeamLogosPath(), c.base + "/TeamLogos/");
        EXPECT_EQ(PathHelper::PromoScreenshotPath(), c.base + "/PromoScreenshot/");
    }
}

// The child process writes a session and kills itself. SIGKILL runs no destructors and no exit
// handlers, so only what the setters had already put into the file can be read afterwards.
TEST(UtilDurabilityTest, ASessionWrittenRightBeforeAKillIsThereAfterARestart) {
    std::string pattern = (fs::temp_directory_path() / "velto-kill-XXXXXX").string();
    const std::string folder = ::mkdtemp(pattern.data());
    const std::string store = folder + "/prefs.sqlite";
    // The store is opened separately on each side after the fork, because a SQLite connection must
    // not be carried across one.
    const pid_t pid = ::fork();
    if (pid == 0) {
        Platform::Provide<Prefs>(std::make_unique<SqlitePrefs>(store));
        Util::SetCurrentTokenId("session-token");
        Util::SetAccountLogState(1);
        ::raise(SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that left in another way, such as through _exit, would not have tested a kill, so
    // the result counts only if a signal ended it.
    ASSERT_TRUE(WIFSIGNALED(status));
    Platform::Provide<Prefs>(std::make_unique<SqlitePrefs>(store));
    EXPECT_EQ(Util::CurrentTokenId(), "session-token");
    EXPECT_EQ(Util::GetAccountLogState(), 1);
    Platform::Shutdown();
    fs::remove_all(folder);
}

}  // namespace
}  // namespace velto

/*
 * Exercises what the app stores and how it encodes it: preferences in an SQLite file, whole files
 * on the desktop, Base64 and UTF-8. The storage tests work on real files in a fresh temporary
 * folder and reopen or reread them to see what reached the disk. Crashes and a full disk are
 * played out in forked children, so the test process survives them and can inspect what they left.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/Base64.h"
#include "engine/platform/DesktopFiles.h"
#include "engine/platform/SqlitePrefs.h"
#include "engine/platform/Utf8.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

// Owns a new folder and removes it with its content at the end. Declare it before the stores that
// use it, so that they close first.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "velto-test-XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, hence the writable data(), and
        // creates the folder under a name not yet taken.
        _path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        // With an error code remove_all reports a failure instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    std::string operator/(const std::string& name) const { return _path + "/" + name; }
    const std::string& Path() const { return _path; }

private:
    std::string _path;
};

// Swallows log lines while it lives and then puts the previous sink back, for tests that provoke
// failures on purpose.
class QuietLog {
public:
    QuietLog() : _old(Log::SetSink([](LogLevel, std::string_view) {})) {}
    ~QuietLog() { Log::SetSink(_old); }

private:
    Log::Sink _old;
};

int Permissions(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    // Keeps only the nine permission bits, so the result compares directly with values like 0600;
    // the file type bits would spoil that. A path that can't be examined gives -1.
    return static_cast<int>(st.st_mode & 0777);
}

// Runs `body` in a child process and returns how the child ended.
template <class Body>
int InChild(Body body) {
    const pid_t pid = ::fork();
    // The child leaves through _exit, so it never returns into the test and runs none of the
    // parent's destructors. Otherwise its copy of TempFolder would delete the folder the parent
    // still uses. A body that returns ends the child with 0.
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST(SqlitePrefsTest, ValuesKeepTheirKindAndSurviveReopening) {
    TempFolder dir;
    // The data folder does not exist yet; opening the store has to create it.
    const std::string path = dir / "data/prefs.sqlite";
    {
        SqlitePrefs prefs(path);
        ASSERT_TRUE(prefs.IsOpen());
        EXPECT_EQ(prefs.GetString("currentTokenId"), "");
        EXPECT_EQ(prefs.GetInt("isCurrentlyLoggedIn"), 0);
        EXPECT_EQ(prefs.GetInt("missing", 7), 7);
        // The length is given because the text holds a zero byte, at which a plain literal would
        // stop: t, the zero, k, two bytes for the accented letter, and n make 6.
        prefs.SetString("currentTokenId", std::string("t\0k\xC3\xA9n", 6));
        prefs.SetInt("isCurrentlyLoggedIn", 1);
        // The smallest int, written as a sum because 2147483648 does not fit an int.
        prefs.SetInt("negative", -2147483647 - 1);
        prefs.SetString("Mute", "1");  // text, so it does not read as an integer
        EXPECT_TRUE(prefs.Save());
    }
    SqlitePrefs again(path);
    EXPECT_EQ(again.GetString("currentTokenId"), std::string("t\0k\xC3\xA9n", 6));
    EXPECT_EQ(again.GetInt("isCurrentlyLoggedIn"), 1);
    EXPECT_EQ(again.GetInt("negative"), -2147483647 - 1);
    // Reading with the wrong kind gives the fallback and converts nothing: the text "1" is not an
    // integer, nor is the integer 1 a text.
    EXPECT_EQ(again.GetInt("Mute", 5), 5);
    EXPECT_EQ(again.GetString("isCurrentlyLoggedIn", "none"), "none");
    EXPECT_TRUE(again.HasKey("Mute"));
    EXPECT_FALSE(again.HasKey("mute"));  // keys are case-sensitive
}

TEST(SqlitePrefsTest, ChangesWithoutSaveAreNotStored) {
    TempFolder dir;
    const std::string path = dir / "prefs.sqlite";
    {
        SqlitePrefs prefs(path);
        prefs.SetString("a", "saved");
        ASSERT_TRUE(prefs.Save());
        prefs.SetString("a", "unsaved");
        prefs.SetString("b", "unsaved");
        // Reads see the store's own unsaved changes. Closing it below throws them away, since only
        // Save makes them last.
        EXPECT_EQ(prefs.GetString("a"), "unsaved");
    }
    SqlitePrefs again(path);
    EXPECT_EQ(again.GetString("a"), "saved");
    EXPECT_FALSE(again.HasKey("b"));
}

TEST(SqlitePrefsTest, AKilledProcessLosesNoSavedWrite) {
    TempFolder dir;
    const std::string path = dir / "prefs.sqlite";
    {
        SqlitePrefs prefs(path);
        prefs.SetString("currentTokenId", "old");
        ASSERT_TRUE(prefs.Save());
    }
    // One child leaves by _exit right after saving, one is killed by SIGKILL from the parent.
    int status = InChild([&] {
        // The child opens its own store after the parent has closed its one; an SQLite connection
        // must not be carried across a fork.
        SqlitePrefs prefs(path);
        prefs.SetString("currentTokenId", "after-exit");
        prefs.SetInt("isCurrentlyLoggedIn", 1);
        prefs.Save();
        ::_exit(3);
    });
    ASSERT_TRUE(WIFEXITED(status));
    // The 3 tells that the child got past Save; a body that merely returned would give 0. Leaving
    // this way also skips the store's destructor, so the values can owe nothing to an orderly
    // close.
    EXPECT_EQ(WEXITSTATUS(status), 3);
    {
        SqlitePrefs prefs(path);
        EXPECT_EQ(prefs.GetString("currentTokenId"), "after-exit");
        EXPECT_EQ(prefs.GetInt("isCurrentlyLoggedIn"), 1);
    }

    // The child sends one byte through the pipe after its first save, and the parent waits for it
    // before killing. That way the kill can't come before the value the test looks for was saved.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        SqlitePrefs prefs(path);
        prefs.SetString("currentTokenId", "after-kill");
        prefs.Save();
        const char saved = 's';
        if (::write(pipeFds[1], &saved, 1) != 1) ::_exit(1);
        // Keep writing unsaved and saved changes until killed: the store must still open cleanly.
        for (int i = 0;; ++i) {
            prefs.SetString("counter", std::to_string(i));
            // Pass 0 saves, so the counter key soon exists on disk. Odd passes leave a change
            // unsaved, so the kill may hit the store in either state.
            if (i % 2 == 0) prefs.Save();
        }
    }
    ::close(pipeFds[1]);
    char signal = 0;
    // The parent has closed its writing end, so a child that dies early makes this read return 0
    // and the test fail instead of hang.
    ASSERT_EQ(::read(pipeFds[0], &signal, 1), 1);
    ::usleep(20000);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    ::close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    SqlitePrefs prefs(path);
    ASSERT_TRUE(prefs.IsOpen());
    EXPECT_EQ(prefs.GetString("currentTokenId"), "after-kill");
    // Written by the first child and untouched since, so it also has to survive the kill.
    EXPECT_EQ(prefs.GetInt("isCurrentlyLoggedIn"), 1);
    EXPECT_TRUE(prefs.HasKey("counter"));
}

TEST(SqlitePrefsTest, TheStoreIsReadableByItsOwnerOnly) {
    TempFolder dir;
    const std::string path = dir / "prefs.sqlite";
    SqlitePrefs prefs(path);
    prefs.SetString("currentTokenId", "secret");
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(Permissions(path), 0600);
    // In write-ahead mode, SQLite puts new values in this side file first, so it needs the same
    // permissions. The store is still open here because closing normally removes the file.
    if (fs::exists(path + "-wal")) {
        EXPECT_EQ(Permissions(path + "-wal"), 0600);
    }
}

TEST(SqlitePrefsTest, AFileThatIsNotAStoreIsLeftAloneAndValuesLiveInMemory) {
    QuietLog quiet;
    TempFolder dir;
    const std::string path = dir / "prefs.sqlite";
    // 4096 bytes without the header of an SQLite database, so the store can't open the file.
    const std::string junk(4096, 'x');
    std::ofstream(path, std::ios::binary) << junk;
    SqlitePrefs prefs(path);
    EXPECT_FALSE(prefs.IsOpen());
    prefs.SetString("a", "b");
    EXPECT_EQ(prefs.GetString("a"), "b");
    // Values can be set and read for this run, but Save admits that nothing was stored.
    EXPECT_FALSE(prefs.Save());
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junk);
}

TEST(DesktopFilesTest, WholeFilesAndFoldersRoundTrip) {
    TempFolder dir;
    DesktopFiles files(dir / "data", dir / "assets");
    EXPECT_EQ(files.PersistentDataFolder(), dir / "data");
    // Constructing DesktopFiles was enough to create the data folder, open to its owner only.
    EXPECT_TRUE(files.FolderExists(dir / "data"));
    EXPECT_EQ(Permissions(dir / "data"), 0700);
    const std::string folder = dir / "data/veltonews/a/b";
    EXPECT_TRUE(files.CreateFolder(folder));
    // A folder that already exists counts as success.
    EXPECT_TRUE(files.CreateFolder(folder));
    // Seven bytes with a zero among them, so a read or write that treats content as a C string
    // would lose the end.
    const std::string bytes("\x89PNG\0\r\n", 7);
    ASSERT_TRUE(files.WriteAll(folder + "/x.png", bytes));
    EXPECT_TRUE(files.FileExists(folder + "/x.png"));
    EXPECT_EQ(files.ReadAll(folder + "/x.png"), bytes);
    EXPECT_FALSE(files.ReadAll(folder + "/none.png"));
    // A folder is not a file, although the path exists.
    EXPECT_FALSE(files.FileExists(folder));
    ASSERT_TRUE(files.WriteAll(folder + "/x.png", "new"));
    EXPECT_EQ(files.ReadAll(folder + "/x.png"), "new");
    // No temporary files are left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++entries;
    EXPECT_EQ(entries, 1);
    EXPECT_TRUE(files.Remove(folder + "/x.png"));
    EXPECT_FALSE(files.FileExists(folder + "/x.png"));
}

TEST(DesktopFilesTest, AWriteThatRunsOutOfSpaceLeavesTheOldFile) {
    TempFolder dir;
    const std::string path = dir / "splashscreen.jpg";
    DesktopFiles files(dir.Path(), dir.Path());
    ASSERT_TRUE(files.WriteAll(path, "old picture"));
    // A file size limit in a child stands in for a full disk.
    const int status = InChild([&] {
        QuietLog quiet;
        ::signal(SIGXFSZ, SIG_IGN);
        // The limit is 4096 bytes and the write below 1 << 20, or 1048576, so it must fail
        // partway. With SIGXFSZ ignored the write returns an error; by default the signal would
        // kill the child. The limit holds for the child alone and leaves the parent's later tests
        // unaffected.
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool ok = files.WriteAll(path, std::string(1 << 20, 'n'));
        ::_exit(ok ? 1 : 0);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the oversized write reported success";
    EXPECT_EQ(files.ReadAll(path), "old picture");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.Path())) ++entries;
    // The failed write has also cleaned up: the old picture is the only entry.
    EXPECT_EQ(entries, 1);
}

TEST(Base64Test, StandardPaddedAlphabetRoundTripsAnyBytes) {
    // Lengths 1, 2 and 3 give two, one and no padding signs. The bytes FB FF BF split into the
    // six-bit values 62, 63, 62, 63, which are the + and / of the standard alphabet.
    const struct { std::string bytes; const char* text; } cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"\xFB\xFF\xBF", "+/+/"}, {std::string("\0\x01", 2), "AAE="},
        {"Jos\xC3\xA9 \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8F\x80", "Sm9zw6kg4oCUIOaXpeacrCDwn4+A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64::Encode(c.bytes), c.text);
        EXPECT_EQ(Base64::Decode(c.text), c.bytes) << c.text;
    }
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    EXPECT_EQ(Base64::Decode(Base64::Encode(all)), all);
}

TEST(Base64Test, TextThatIsNotBase64DecodesToNothing) {
    // Decoding is strict. Missing or surplus padding, padding in the middle, a foreign character,
    // a space and the URL alphabet's - and _ each refuse the whole text; no part of it is
    // returned.
    for (const char* text : {"Zg=", "Zg", "Z===", "Zg==Zg==", "Zm9v!A==", "Zm 9v", "-_-_", "Zg=a"}) {
        EXPECT_FALSE(Base64::Decode(text)) << text;
    }
}

TEST(Utf8Test, ValidTextPassesAndBrokenSequencesBecomeReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD";
    // Each byte of these broken sequences becomes its own replacement character, so the three-byte
    // surrogate gives three. The literal "a\xFF" "b" is split because the hex escape would
    // otherwise take the b as another digit.
    const struct { std::string in, out; } cases[] = {
        {"plain", "plain"},
        {"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8F\x80", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8F\x80"},
        {"a\xFF" "b", "a" + r + "b"},
        {"\xC3", r},                          // cut sequence
        {"\xC0\xAF", r + r},                  // overlong
        {"\xED\xA0\x80", r + r + r},          // surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},  // beyond U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8::Decode(c.in), c.out);
        // Whatever came in, the decoded text is valid UTF-8, so code behind Decode need not check
        // again.
        EXPECT_TRUE(Utf8::IsValid(Utf8::Decode(c.in)));
    }
}

}  // namespace
}  // namespace velto

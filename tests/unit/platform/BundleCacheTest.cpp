// The content-package cache on the test platform (scripted HTTP, a temporary data folder):
//   kept downloads and versions; failed, damaged and hostile downloads; damaged kept copies; index writes
//   that die and index lines that are cut or point elsewhere; overlapping loads; refused addresses;
//   and at the end the window's set-up on the demo backend's own packages.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "devserver/DevServer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/DesktopBundleCache.h"
#include "engine/platform/DesktopFiles.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Json.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SdlImages.h"
#include "tests/unit/platform/BundleFixtures.h"

namespace velto {
namespace {

namespace fs = std::filesystem;
using bundletest::GoodPackage;

// Used whole, query included, for the request, the kept file's name and the index line. Its host
// is also the text that the log check searches for.
const std::string TROPHY_URL = "http://127.0.0.1:8080/bundles/trophy.bundle?app=velto";

// Every log line, kept for checks.
class BundleLogLines {
public:
    // The mutex and the line list are declared before _old, so both exist when the sink goes in.
    // The lock is there because lines can come from other threads, such as one doing disk work.
    BundleLogLines()
        : _old(Log::SetSink([this](LogLevel, std::string_view line) {
              std::lock_guard lock(_mutex);
              _lines.emplace_back(line);
          })) {}
    ~BundleLogLines() { Log::SetSink(_old); }
    // Returns a copy, so a caller can walk the lines without holding the lock while new ones
    // arrive.
    std::vector<std::string> Lines() const {
        std::lock_guard lock(_mutex);
        return _lines;
    }
    bool Has(std::string_view part) const {
        for (const std::string& line : Lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
    Log::Sink _old;
};

// The data folder's files, but index writes fail the way a process killed in the middle would leave them:
// a part-written temporary file beside the index, and the index itself untouched.
class TornIndexFiles final : public Files {
public:
    explicit TornIndexFiles(std::string folder) : _inner(folder, folder) {}
    std::string PersistentDataFolder() const override { return _inner.PersistentDataFolder(); }
    std::string StreamingAssetsFolder() const override { return _inner.StreamingAssetsFolder(); }
    bool FileExists(const std::string& path) const override { return _inner.FileExists(path); }
    bool FolderExists(const std::string& path) const override { return _inner.FolderExists(path); }
    bool CreateFolder(const std::string& path) override { return _inner.CreateFolder(path); }
    std::optional<std::string> ReadAll(const std::string& path) const override { return _inner.ReadAll(path); }
    bool WriteAll(const std::string& path, std::string_view bytes) override {
        // Only the index is made to fail; package files go through as normal, so a test sees the
        // state where the new package can be written and its index entry cannot.
        if (fs::path(path).filename() != DesktopBundleCache::INDEX_FILE) return _inner.WriteAll(path, bytes);
        std::FILE* torn = std::fopen((path + ".tmp-killed").c_str(), "wb");
        if (torn) {
            // Half the bytes, under another name: the old index is never opened, and the caller
            // learns of the failure through the false returned below.
            std::fwrite(bytes.data(), 1, bytes.size() / 2, torn);
            std::fclose(torn);
        }
        return false;
    }
    bool Remove(const std::string& path) override { return _inner.Remove(path); }

private:
    DesktopFiles _inner;
};

// Gives each test a data folder of its own and a platform that can be torn down and set up again
// on it. _scope is optional for that reason, and declared after _engine so that the platform goes
// before the engine it was installed on. Helpers that read the folder use a fresh DesktopFiles or
// std::filesystem, not the platform's Files, so they show what is on disk even while a test has
// replaced that service.
class BundleCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velto-bundles-XXXXXX").string();
        _folder = ::mkdtemp(pattern.data());
        _scope.emplace(TestPlatform::Install(_engine, _folder));
    }
    void TearDown() override {
        // The platform goes first, so it is no longer using the folder when that is deleted.
        _scope.reset();
        std::error_code ec;
        fs::remove_all(_folder, ec);
    }

    // A new start of the app on the same data folder: a new cache and a new HTTP client with no script.
    void Restart() {
        // emplace evaluates its argument before it destroys the old value, so without this reset
        // the new platform would be installed while the old one was still up, and the old scope
        // would end after the new one began.
        _scope.reset();
        _scope.emplace(TestPlatform::Install(_engine, _folder));
    }

    // Turns the asynchronous load into a plain call by stepping the engine until the answer is in.
    // 30 frames of 1/60 s are half a second of engine time; after that a made-up error is
    // returned, so a lost answer fails the test instead of hanging it.
    BundleResult Load(const std::string& url, int version) {
        Future<BundleResult> future = Platform::Bundles().LoadFromCacheOrDownload(url, version);
        for (int frame = 0; frame < 30 && !future.IsReady(); ++frame) _engine.Step(1.0 / 60);
        if (!future.IsReady()) return {nullptr, "never answered"};
        return future.Value();
    }

    std::string BundleFolder() const { return _folder + "/" + DesktopBundleCache::FOLDER; }
    std::string KeptPath(const std::string& url, int version) const {
        return BundleFolder() + "/" + DesktopBundleCache::FileNameFor(url, version);
    }
    std::string IndexText() const {
        // A missing index reads as an empty string, which differs from an index without entries:
        // that one still has its header line.
        return DesktopFiles(_folder, _folder).ReadAll(BundleFolder() + "/" + DesktopBundleCache::INDEX_FILE).value_or("");
    }
    std::set<std::string> BundleFiles() const {
        std::set<std::string> names;
        std::error_code ec;
        // With the error_code, a folder that does not exist yet gives an empty set instead of an
        // exception.
        for (const auto& entry : fs::directory_iterator(BundleFolder(), ec)) names.insert(entry.path().filename().string());
        return names;
    }
    // The on-disk form of one entry: version, file name and address, split by tabs and ended by a
    // newline. Tests compare it with the whole index text, so a change of format shows up in them.
    static std::string IndexLine(const std::string& url, int version) {
        return std::to_string(version) + "\t" + DesktopBundleCache::FileNameFor(url, version) + "\t" + url + "\n";
    }

    Engine _engine;
    std::string _folder;
    std::optional<PlatformScope> _scope;
};

TEST_F(BundleCacheTest, ADownloadIsKeptAndTheSameVersionNeverAsksAgain) {
    BundleLogLines log;
    TestPlatform::Http().Script(TROPHY_URL, {.body = GoodPackage()});
    const BundleResult first = Load(TROPHY_URL, 3);
    ASSERT_TRUE(first.Ok()) << first.error;
    EXPECT_EQ(first.bundle->Name(), "trophy");
    EXPECT_EQ(first.bundle->LoadAsset("trophy.png"), bundletest::ThumbnailBytes());
    EXPECT_EQ(TestPlatform::Http().Requests(), std::vector<std::string>{TROPHY_URL});

    // Kept under a hashed name beside an index, and nothing else (no temporary file is left).
    const std::string file = DesktopBundleCache::FileNameFor(TROPHY_URL, 3);
    // 64 hex digits and the 9 characters of "-3.bundle" make 73; the first character outside the
    // hex digits is the dash at index 64.
    EXPECT_EQ(file.size(), 64 + std::string("-3.bundle").size());
    EXPECT_EQ(file.find_first_not_of("0123456789abcdef"), 64u);
    EXPECT_EQ(BundleFiles(), (std::set<std::string>{file, DesktopBundleCache::INDEX_FILE}));
    EXPECT_EQ(IndexText(), "velto-bundles 1\n" + IndexLine(TROPHY_URL, 3));

    // Still in the same run; the unchanged request count shows that no second download was made.
    EXPECT_TRUE(Load(TROPHY_URL, 3).Ok());
    EXPECT_EQ(TestPlatform::Http().Requests().size(), 1u);
    // After a new start the device copy answers; this client has no script, so a request would fail.
    Restart();
    const BundleResult kept = Load(TROPHY_URL, 3);
    ASSERT_TRUE(kept.Ok()) << kept.error;
    EXPECT_EQ(kept.bundle->AssetNames(), first.bundle->AssetNames());
    EXPECT_TRUE(TestPlatform::Http().Requests().empty());

    // One line per load a person can read; no address in any of them.
    EXPECT_TRUE(log.Has("Bundles: \"trophy\" version 3 downloaded (2 assets)"));
    EXPECT_TRUE(log.Has("Bundles: \"trophy\" version 3 from the cache (2 assets)"));
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("127.0.0.1"), std::string::npos) << line;
}

TEST_F(BundleCacheTest, AnotherVersionIsDownloadedAndReplacesTheKeptCopy) {
    TestPlatform::Http().Script(TROPHY_URL, {.body = GoodPackage(R"({"name":"Old"})")});
    ASSERT_TRUE(Load(TROPHY_URL, 3).Ok());
    TestPlatform::Http().Script(TROPHY_URL, {.body = GoodPackage(R"({"name":"New"})")});
    const BundleResult newer = Load(TROPHY_URL, 4);
    ASSERT_TRUE(newer.Ok()) << newer.error;
    EXPECT_EQ(newer.bundle->LoadAsset("trophy.model.json"), R"({"name":"New"})");
    EXPECT_EQ(TestPlatform::Http().Requests().size(), 2u);
    // The older file must go as well as its index line; otherwise each new version would leave a
    // file behind.
    EXPECT_EQ(BundleFiles(), (std::set<std::string>{DesktopBundleCache::FileNameFor(TROPHY_URL, 4),
                                                     DesktopBundleCache::INDEX_FILE}));
    EXPECT_EQ(IndexText(), "velto-bundles 1\n" + IndexLine(TROPHY_URL, 4));

    // Any other version replaces it too, an older one included; other addresses are kept beside it.
    const std::string mascot = "https://cdn.example.com/bundles/mascot.bundle";
    TestPlatform::Http().Script(mascot, {.body = GoodPackage()});
    ASSERT_TRUE(Load(mascot, 1).Ok());
    // No new script is needed: the one set for version 4 still answers this address, as the
    // version is not part of it. That makes four requests: versions 3, 4 and 2 of trophy and one
    // for mascot.
    ASSERT_TRUE(Load(TROPHY_URL, 2).Ok());
    EXPECT_EQ(TestPlatform::Http().Requests().size(), 4u);
    Restart();
    EXPECT_TRUE(Load(TROPHY_URL, 2).Ok());
    EXPECT_TRUE(Load(mascot, 1).Ok());
    EXPECT_TRUE(TestPlatform::Http().Requests().empty());
    EXPECT_FALSE(fs::exists(KeptPath(TROPHY_URL, 4)));
}

// The kept version stays until a new one has been read whole; a failed load of another version does not fall
// back to it either, since the caller asked for that version.
TEST_F(BundleCacheTest, AFailedOrDamagedDownloadKeepsTheOldVersion) {
    TestPlatform::Http().Script(TROPHY_URL, {.body = GoodPackage()});
    ASSERT_TRUE(Load(TROPHY_URL, 3).Ok());
    const std::string index = IndexText();

    // Three ways to fail follow: an HTTP error, a broken connection and a body cut at 150 bytes.
    // The start of the error text tells a failed download from a bad package.
    TestPlatform::Http().Script(TROPHY_URL, {.status = 404});
    const BundleResult missing = Load(TROPHY_URL, 4);
    EXPECT_FALSE(missing.Ok());
    EXPECT_FALSE(missing.bundle);
    EXPECT_EQ(missing.error, "download failed: HTTP/1.1 404 Not Found");

    TestPlatform::Http().Script(TROPHY_URL, {.error = "Connection reset by peer"});
    EXPECT_EQ(Load(TROPHY_URL, 4).error, "download failed: Connection reset by peer");

    TestPlatform::Http().Script(TROPHY_URL, {.body = GoodPackage().substr(0, 150)});
    const BundleResult cut = Load(TROPHY_URL, 4);
    EXPECT_EQ(cut.error.rfind("not a package: ", 0), 0u) << cut.error;

    EXPECT_EQ(IndexText(), index);
    EXPECT_EQ(BundleFiles(), (std::set<std::string>{DesktopBundleCache::FileNameFor(TROPHY_URL, 3),
                                                     DesktopBundleCache::INDEX_FILE}));
    // Counts the failed tries too, so the check is that this number does not grow.
    const size_t asked = TestPlatform::Http().Requests().size();
    EXPECT_TRUE(Load(TROPHY_URL, 3).Ok());
    EXPECT_EQ(TestPlatform::Http().Requests().size(), asked);
}

TEST_F(BundleCacheTest, HostileDownloadsFailAndNothingIsKept) {
    BundleLogLines log;
    for (const auto& c : bundletest::HostilePackages()) {
        // A separate address for each case, so no answer can come from an earlier one. The hash
        // turns the case's description into digits, which fit in an address whatever the words
        // are.
        const std::string url = "https://cdn.example.com/" + std::to_string(std::hash<std::string>{}(c.what));
        TestPlatform::Http().Script(url, {.body = c.bytes});
        const BundleResult result = Load(url, 1);
        EXPECT_FALSE(result.bundle) << c.what;
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << c.what << ": " << result.error;
    }
    EXPECT_TRUE(BundleFiles().empty());
    EXPECT_TRUE(log.Has("Bundles: a package did not load: not a package: "));
}

TEST_F(BundleCacheTest, ADamagedKeptCopyIsDroppedAndDownloadedAgain) {
    // An empty string and nullopt are different cases: the first writes a file of no bytes, the
    // second deletes the file.
    const struct {
        const char* what;
        std::optional<std::string> bytes;  // nothing: the file is gone
    } cases[] = {
        {"a zero-length file", std::string()},
        {"a cut file", GoodPackage().substr(0, 200)},
        {"a file that is not a package", std::string("<html>gone</html>")},
        {"a missing file", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestPlatform::Http().Script(TROPHY_URL, {.body = GoodPackage()});
        // Downloads on the first pass only. Each pass ends with a good copy kept, so later ones
        // are answered from the disk and leave the script unused.
        ASSERT_TRUE(Load(TROPHY_URL, 3).Ok());
        if (c.bytes) ASSERT_TRUE(DesktopFiles(_folder, _folder).WriteAll(KeptPath(TROPHY_URL, 3), *c.bytes));
        else ASSERT_TRUE(fs::remove(KeptPath(TROPHY_URL, 3)));

        // The next start finds it damaged, drops it and its index line, and asks the network; this time the
        // network fails, so nothing is kept and the start after asks again.
        Restart();
        // With the network failing, the drop can be seen by itself; a successful download would
        // write the file and the index line again and hide it.
        TestPlatform::Http().Script(TROPHY_URL, {.status = 404});
        EXPECT_EQ(Load(TROPHY_URL, 3).error, "download failed: HTTP/1.1 404 Not Found");
        EXPECT_EQ(TestPlatform::Http().Requests().size(), 1u);
        EXPECT_FALSE(fs::exists(KeptPath(TROPHY_URL, 3)));
        // The header alone is left: the index stays a valid one with no entries.
        EXPECT_EQ(IndexText(), "velto-bundles 1\n");

        Restart();
        TestPlatform::Http().Script(TROPHY_URL, {.body = GoodPackage()});
        EXPECT_TRUE(Load(TROPHY_URL, 3).Ok());
        EXPECT_EQ(TestPlatform::Http().Requests().size(), 1u);
        Restart();
    }
}

TEST_F(BundleCacheTest, AnIndexWriteThatDiesLeavesTheOldIndexAndItsPackage) {
    TestPlatform::Http().Script(TROPHY_URL, {.body = GoodPackage(R"({"name":"Old"})")});
    ASSERT_TRUE(Load(TROPHY_URL, 3).Ok());
    const std::string index = IndexText();

    // Put in after version 3 is kept, so the first index is whole and only the update to version 4
    // is torn.
    Platform::Provide<Files>(std::make_unique<TornIndexFiles>(_folder));
    TestPlatform::Http().Script(TROPHY_URL, {.body = GoodPackage(R"({"name":"New"})")});
    BundleLogLines log;
    const BundleResult newer = Load(TROPHY_URL, 4);
    // The download is good, so it is used this time; it is just not kept.
    ASSERT_TRUE(newer.Ok()) << newer.error;
    EXPECT_EQ(newer.bundle->LoadAsset("trophy.model.json"), R"({"name":"New"})");
    EXPECT_TRUE(log.Has("Bundles: cannot keep \"trophy\" on the device"));
    // The new package file must not stay without an index line, and the old one must not go while
    // the old index still names it.
    EXPECT_EQ(IndexText(), index);
    EXPECT_TRUE(fs::exists(KeptPath(TROPHY_URL, 3)));
    EXPECT_FALSE(fs::exists(KeptPath(TROPHY_URL, 4)));

    // Restart installs a new platform, so the failing Files is out of use and the index is read as
    // a new start would find it.
    Restart();
    const BundleResult old = Load(TROPHY_URL, 3);
    ASSERT_TRUE(old.Ok()) << old.error;
    EXPECT_EQ(old.bundle->LoadAsset("trophy.model.json"), R"({"name":"Old"})");
    EXPECT_TRUE(TestPlatform::Http().Requests().empty());
}

TEST_F(BundleCacheTest, IndexLinesThatAreCutOrPointElsewhereAreSkipped) {
    const std::string mascot = "https://cdn.example.com/mascot.bundle";
    TestPlatform::Http().Script(TROPHY_URL, {.body = GoodPackage()});
    TestPlatform::Http().Script(mascot, {.body = GoodPackage()});
    ASSERT_TRUE(Load(TROPHY_URL, 3).Ok());
    ASSERT_TRUE(Load(mascot, 2).Ok());
    // Someone else's edits: a line naming a file outside the folder, a line of junk, a cut last line.
    const std::string other = "https://cdn.example.com/other.bundle";
    // The last entry is cut to 20 characters: the version, a tab and 18 digits of the file name,
    // with no address and no newline. With the outside path and the junk that makes the 3 lines
    // the log must count; the trophy line before them stays good.
    const std::string text = "velto-bundles 1\n" + IndexLine(TROPHY_URL, 3) + "1\t../../prefs.sqlite\t" + other + "\n" +
                             "junk\n" + IndexLine(mascot, 2).substr(0, 20);
    ASSERT_TRUE(DesktopFiles(_folder, _folder).WriteAll(BundleFolder() + "/" + DesktopBundleCache::INDEX_FILE, text));

    Restart();
    BundleLogLines log;
    EXPECT_TRUE(Load(TROPHY_URL, 3).Ok());
    EXPECT_TRUE(TestPlatform::Http().Requests().empty());
    EXPECT_TRUE(log.Has("3 unreadable line(s) in the package index skipped"));
    EXPECT_FALSE(Load(other, 1).Ok());
    // The mascot package was kept earlier, but without a readable line it is not found and the
    // network is asked. This client has no script, so the load fails.
    EXPECT_FALSE(Load(mascot, 2).Ok());
    EXPECT_EQ(TestPlatform::Http().Requests(), (std::vector<std::string>{other, mascot}));

    // An index of another kind is ignored whole.
    ASSERT_TRUE(DesktopFiles(_folder, _folder).WriteAll(BundleFolder() + "/" + DesktopBundleCache::INDEX_FILE,
                                                        IndexLine(TROPHY_URL, 3)));
    Restart();
    EXPECT_FALSE(Load(TROPHY_URL, 3).Ok());
    EXPECT_EQ(TestPlatform::Http().Requests(), std::vector<std::string>{TROPHY_URL});
}

TEST_F(BundleCacheTest, OverlappingLoadsOfOneVersionShareOneDownload) {
    // The hold keeps the answers back until Release, which gives the loads time to overlap.
    TestPlatform::Http().Script(TROPHY_URL, {.body = GoodPackage(), .hold = true});
    std::vector<BundleResult> answers;
    for (int k = 0; k < 3; ++k)
        Platform::Bundles().LoadFromCacheOrDownload(TROPHY_URL, 3, [&](BundleResult r) { answers.push_back(r); });
    Future<BundleResult> other = Platform::Bundles().LoadFromCacheOrDownload(TROPHY_URL, 4);
    for (int frame = 0; frame < 5; ++frame) _engine.Step(1.0 / 60);
    EXPECT_TRUE(answers.empty());
    // Four loads, two requests: the three for version 3 share one, and version 4 has its own
    // though the address is the same.
    EXPECT_EQ(TestPlatform::Http().Requests(), (std::vector<std::string>{TROPHY_URL, TROPHY_URL}));

    EXPECT_EQ(TestPlatform::Http().Release(TROPHY_URL), 2);
    for (int frame = 0; frame < 5; ++frame) _engine.Step(1.0 / 60);
    ASSERT_EQ(answers.size(), 3u);
    // Comparing the bundle pointers shows one parsed package shared by the callers, not several
    // equal ones.
    for (const BundleResult& r : answers) EXPECT_EQ(r.bundle, answers[0].bundle);
    ASSERT_TRUE(answers[0].Ok());
    ASSERT_TRUE(other.IsReady());
    EXPECT_TRUE(other.Value().Ok());
    // The load that finished last is the one kept.
    EXPECT_EQ(IndexText(), "velto-bundles 1\n" + IndexLine(TROPHY_URL, 4));
}

TEST_F(BundleCacheTest, AddressesThatAreNotWebAddressesAndNegativeVersionsAreRefused) {
    BundleLogLines log;
    // A space or a newline makes an address invalid. A newline would also split an index entry in
    // two, since each entry is one line there.
    const struct {
        std::string url;
        int version;
        const char* error;
    } cases[] = {
        {"file:///etc/passwd", 1, "not a web address"},
        {"ftp://example.com/a.bundle", 1, "not a web address"},
        {"", 1, "not a web address"},
        {"https://example.com/a bundle", 1, "not a web address"},
        {"https://example.com/a\n.bundle", 1, "not a web address"},
        {TROPHY_URL, -1, "a version below 0"},
    };
    for (const auto& c : cases) {
        bool answered = false;
        BundleResult result;
        // The callback form shows when the answer comes: not inside the call, but at the next
        // step, so a caller can finish its own set-up first. The captured locals live through that
        // step.
        Platform::Bundles().LoadFromCacheOrDownload(c.url, c.version, [&](BundleResult r) {
            answered = true;
            result = std::move(r);
        });
        EXPECT_FALSE(answered) << "answered inside the call: " << c.url;
        _engine.Step(1.0 / 60);
        EXPECT_TRUE(answered) << c.url;
        EXPECT_EQ(result.error, c.error) << c.url;
    }
    EXPECT_TRUE(TestPlatform::Http().Requests().empty());
    EXPECT_TRUE(log.Has("Bundles: refused a package: not a web address"));
    EXPECT_FALSE(log.Has("passwd"));
}

// The window's set-up: the real HTTP client against the demo backend, and the disk work on the cache's thread.
TEST(BundleCacheOnTheDemoBackend, ItsPackagesLoadAndAreKept) {
    std::string pattern = (fs::temp_directory_path() / "velto-bundles-XXXXXX").string();
    const std::string folder = ::mkdtemp(pattern.data());
    devserver::DevServer server;
    std::mutex requestsMutex;
    std::vector<std::string> requests;
    devserver::DevServerOptions options;
    options.logSink = [&](const std::string& line) {
        // The lock covers a server that logs from its own thread while the test reads the list.
        std::lock_guard lock(requestsMutex);
        if (line.find(" /bundles/") != std::string::npos) requests.push_back(line);
    };
    ASSERT_GE(server.Start(options), 0) << server.LastError();
    const auto requestCount = [&] {
        std::lock_guard lock(requestsMutex);
        return requests.size();
    };
    {
        // The enclosing block ends the platform and the engine before the folder is deleted below.
        Engine engine;
        DesktopPlatformOptions platformOptions;
        platformOptions.dataFolder = folder;
        PlatformScope scope = DesktopPlatform::Install(engine, platformOptions);
        const auto load = [&](const std::string& name, int version) {
            Future<BundleResult> future =
                Platform::Bundles().LoadFromCacheOrDownload(server.BaseUrl() + "bundles/" + name + ".bundle", version);
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // Real sockets and threads need real time, so the limit is 10 s of wall clock and each
            // turn sleeps 1 ms, however much engine time the steps add up to.
            while (!future.IsReady() && std::chrono::steady_clock::now() < end) {
                engine.Step(1.0 / 60);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return future.IsReady() ? future.Value() : BundleResult{nullptr, "never answered"};
        };
        // Only the first element names its type; the list takes std::pair from it, and the second
        // pair of braces converts to that.
        for (const auto& [name, title] : {std::pair{"trophy", "TROPHY"}, {"mascot", "MASCOT"}}) {
            const BundleResult result = load(name, 3);
            ASSERT_TRUE(result.Ok()) << name << ": " << result.error;
            const AssetBundle& bundle = *result.bundle;
            EXPECT_EQ(bundle.Name(), name);
            const std::string model = std::string(name) + ".model.json";
            EXPECT_EQ(bundle.MainAssetName(), model);
            const JsonNode doc = Json::Parse(*bundle.LoadAsset(model));
            EXPECT_EQ(doc["name"].Value(), title);
            EXPECT_GT(doc["meshes"].Count(), 0);
            ASSERT_EQ(doc["animations"].Count(), 1);
            // The model refers to its animation and thumbnail by asset name; each name must lead
            // to a readable asset of the same package.
            EXPECT_TRUE(bundle.Contains(doc["animations"][0].Value()));
            EXPECT_TRUE(Json::Parse(*bundle.LoadAsset(doc["animations"][0].Value())));
            const std::optional<std::string_view> thumbnail = bundle.LoadAsset(doc["thumbnail"].Value());
            ASSERT_TRUE(thumbnail);
            // LoadAsset returns a view that owns no bytes, so it is used while the result still
            // holds the bundle.
            const TexturePtr picture = SdlImages().Decode(*thumbnail);
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->width, 128);
        }
        const size_t asked = requestCount();
        // One request for each package; the repeated load below must not add a third.
        EXPECT_EQ(asked, 2u);
        EXPECT_TRUE(load("trophy", 3).Ok());
        EXPECT_EQ(requestCount(), asked);
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}

}  // namespace
}  // namespace velto

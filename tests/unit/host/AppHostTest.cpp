// The host's start-up and relaunch: settings with the command line's overrides, the platform kind, the embedded
// backend, and launchApp's clearState on the data folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "app/shell/AppSettings.h"
#include "engine/core/Log.h"
#include "engine/platform/Browser.h"
#include "engine/platform/DesktopBundleCache.h"
#include "engine/platform/DesktopPush.h"
#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/platform/Memory.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screenshots.h"
#include "host/AppHost.h"
#include "tests/unit/host/HeadlessHostFixture.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

// Runs real hosts without a window. The tests find the host's state folder at _dir / "state", with
// the app's own data in "files" below it.
class AppHostTest : public HeadlessHostFixture {
protected:
    AppHostTest() : HeadlessHostFixture("velto_host_") {}
    // Makes the parent folders first, because an ofstream does not create them. The temporary
    // stream closes at the end of its statement, so the file is on disk when the call returns.
    static void Touch(const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    }

};

TEST_F(AppHostTest, SettingsFollowTheBackendAndTheOverridesInOrder) {
    HostOptions o = Options();
    // One setting the app knows and one it does not: the first must replace the default, the
    // second must be kept and not refused.
    o.settings = {{"StoreListingUrl", "https://store.example/app"}, {"NotASetting", "kept"}};
    AppHost host(o);
    ASSERT_TRUE(host.Start());
    // This address comes from the fixture's options, as the test sets no backend of its own.
    EXPECT_EQ(AppSettings::Get(AppSettings::BACKEND_BASE_URL), "http://127.0.0.1:9/");
    EXPECT_EQ(AppSettings::Get("StandingsUrl"), "http://127.0.0.1:9/scripts/post_standings.php");  // derived ones follow
    EXPECT_EQ(AppSettings::Get(AppSettings::STORE_LISTING_URL), "https://store.example/app");
    EXPECT_EQ(AppSettings::Get("NotASetting"), "kept");
    EXPECT_EQ(Platform::Kind(), PlatformKind::Android);
    // The services the app asks for beyond the platform's own.
    EXPECT_TRUE(Platform::Has<Device>());
    EXPECT_EQ(Platform::Find<Device>()->ScreenWidth(), 540);
    EXPECT_TRUE(Platform::Has<Browser>());
    EXPECT_TRUE(Platform::Has<Screenshots>());
    EXPECT_TRUE(Platform::Has<Memory>());
}

// Everything the app keeps is its owner's alone: folders 0700, files 0600, whatever the process's umask.
TEST_F(AppHostTest, DataFolderAndEverythingWrittenInItAreOwnerOnly) {
    // A umask of 022 would leave new folders at 0755 and new files at 0644, so the checks below
    // pass only if the modes are set on purpose.
    const mode_t previous = ::umask(022);
    {
        // The host lives in its own scope so that it is destroyed before the folder is walked;
        // whatever it writes while closing is checked too.
        AppHost host(Options());
        ASSERT_TRUE(host.Start());
        Platform::Prefs().SetString("currentUsername", "ana");
        Platform::Prefs().Save();
        Files& files = Platform::Files();
        ASSERT_TRUE(files.CreateFolder(host.DataFolder() + "/veltonews/thumbs"));
        ASSERT_TRUE(files.WriteAll(host.DataFolder() + "/veltonews/thumbs/a.png", "png"));
        ASSERT_TRUE(files.WriteAll(host.DataFolder() + "/splashscreen.jpg", "jpg"));
        Platform::Find<Screenshots>()->SaveToAlbum("shot", "VeltoAppScreenshots", "png");
        host.Step(1 / 60.0);
    }
    ::umask(previous);
    // Counts the entries so that the loop cannot pass by finding next to nothing to check.
    int seen = 0;
    const fs::path state = _dir / "state";
    // The recursive walk lists what is inside the folder but not the folder itself, so its own
    // mode is checked here.
    EXPECT_EQ(fs::status(state).permissions() & fs::perms::all, fs::perms::owner_all);
    for (const auto& entry : fs::recursive_directory_iterator(state)) {
        ++seen;
        // symlink_status reads the entry itself and does not follow a link. Masking with
        // perms::all leaves the nine read, write and execute bits and drops set-id and sticky
        // bits.
        const fs::perms mode = entry.symlink_status().permissions() & fs::perms::all;
        if (entry.is_directory()) EXPECT_EQ(mode, fs::perms::owner_all) << entry.path();
        else EXPECT_EQ(mode, fs::perms::owner_read | fs::perms::owner_write) << entry.path();
    }
    // The test did not write this file; it shows that the host's own files went through the same
    // check.
    EXPECT_TRUE(fs::exists(state / "files" / "device-id"));
    EXPECT_TRUE(fs::exists(state / "files" / "veltonews" / "thumbs" / "a.png"));
    EXPECT_GT(seen, 5);
}

TEST_F(AppHostTest, SettingTheBackendBaseAddressNeedsNoEmbeddedBackend) {
    HostOptions o = Options();
    // With no backend option, the setting below is the only source of an address. Its port 7
    // differs from the fixture's 9, so a left-over default could not pass.
    o.backendUrl.clear();
    o.settings = {{"BackendBaseUrl", "http://127.0.0.1:7/"}};
    o.platform = PlatformKind::IPhone;
    AppHost host(o);
    ASSERT_TRUE(host.Start());
    EXPECT_EQ(host.BackendUrl(), "http://127.0.0.1:7/");
    EXPECT_EQ(AppSettings::Get(AppSettings::BACKEND_BASE_URL), "http://127.0.0.1:7/");
    EXPECT_EQ(Platform::Kind(), PlatformKind::IPhone);
}

TEST_F(AppHostTest, WithoutABackendTheDemoBackendRunsOnLoopback) {
    HostOptions o = Options();
    // An empty address is what asks for the embedded backend.
    o.backendUrl.clear();
    AppHost host(o);
    ASSERT_TRUE(host.Start());
    // Only the start is compared, because the test does not fix a port; the next check ties the
    // app's setting to the full address.
    EXPECT_TRUE(host.BackendUrl().starts_with("http://127.0.0.1:")) << host.BackendUrl();
    EXPECT_EQ(AppSettings::Get(AppSettings::BACKEND_BASE_URL), host.BackendUrl());
}

TEST_F(AppHostTest, ClearStateStartsWithEmptyPreferencesAndFiles) {
    AppHost host(Options());
    ASSERT_TRUE(host.Start());
    // The data folder is one level below the state folder, so clearing has to reach its siblings
    // as well.
    EXPECT_EQ(host.DataFolder(), host.StateFolder() + "/files");
    Platform::Prefs().SetString("currentTokenId", "abc");
    // Saved before the relaunch, so that the key's later absence is due to clearing and not to a
    // value that was never stored.
    ASSERT_TRUE(Platform::Prefs().Save());
    Touch(fs::path(host.DataFolder()) / "veltonews" / "1.jpg");
    Touch(fs::path(host.StateFolder()) / "SplashScreen" / "splashscreen.jpg");  // caches beside the files, as on Android

    // The control case: a plain relaunch keeps preferences and files, so the losses after the next
    // one come from the flag.
    ASSERT_TRUE(host.Relaunch(false));
    EXPECT_EQ(Platform::Prefs().GetString("currentTokenId"), "abc");
    EXPECT_TRUE(fs::exists(fs::path(host.DataFolder()) / "veltonews" / "1.jpg"));

    ASSERT_TRUE(host.Relaunch(true));
    EXPECT_FALSE(Platform::Prefs().HasKey("currentTokenId"));
    EXPECT_FALSE(fs::exists(fs::path(host.DataFolder()) / "veltonews"));
    EXPECT_FALSE(fs::exists(fs::path(host.StateFolder()) / "SplashScreen"));
    // Clearing must leave an empty data folder in place for the app to write to.
    EXPECT_TRUE(fs::is_directory(host.DataFolder()));
}

TEST_F(AppHostTest, ClearStateNeverEmptiesAFolderVeltoDidNotMake) {
    const fs::path mine = _dir / "state" / "my-thesis.txt";
    // Written before the host exists, so the state folder is already there with someone else's
    // file in it when the host starts.
    Touch(mine);
    AppHost host(Options());
    ASSERT_TRUE(host.Start());
    // Clearing is refused as a whole: the relaunch reports false and deletes nothing of the
    // user's.
    EXPECT_FALSE(host.Relaunch(true));
    EXPECT_TRUE(fs::exists(mine));
    // The app still runs, so the flow's failure report can show its screen.
    host.Step(1 / 60.0);
    EXPECT_GT(host.GetEngine().ActiveScene().RootCount(), 0u);
}

TEST_F(AppHostTest, TheDemoBackendsPackagesAreKeptInTheDataFolderAcrossARelaunch) {
    HostOptions o = Options();
    o.backendUrl.clear();
    AppHost host(o);
    ASSERT_TRUE(host.Start());
    std::vector<std::string> lines;
    // Collects only the bundle lines. The sink refers to the local list, and the earlier sink is
    // kept so that it can be put back.
    const Log::Sink old = Log::SetSink([&](LogLevel, std::string_view line) {
        if (line.starts_with("Bundles: ")) lines.emplace_back(line);
    });
    // The base address ends in a slash, so the path is simply appended. It is built once, so both
    // loads ask for the same address and version.
    const std::string url = host.BackendUrl() + "bundles/trophy.bundle";
    // Steps the host until the future is ready, for at most 10 frames. A load that stays
    // unanswered becomes a failed result with a message, so the test cannot hang.
    const auto load = [&] {
        Future<BundleResult> future = Platform::Bundles().LoadFromCacheOrDownload(url, 3);
        for (int frame = 0; frame < 10 && !future.IsReady(); ++frame) host.Step(1 / 60.0);
        return future.IsReady() ? future.Value() : BundleResult{nullptr, "never answered"};
    };
    const BundleResult downloaded = load();
    ASSERT_TRUE(host.Relaunch(false));
    const BundleResult kept = load();
    // Restored before the result checks, since a failing ASSERT leaves the test at once.
    Log::SetSink(old);
    ASSERT_TRUE(downloaded.Ok()) << downloaded.error;
    ASSERT_TRUE(kept.Ok()) << kept.error;
    EXPECT_EQ(kept.bundle->Bytes(), downloaded.bundle->Bytes());
    EXPECT_TRUE(fs::exists(fs::path(host.DataFolder()) / "bundles" / DesktopBundleCache::FileNameFor(url, 3)));
    // Equal bytes alone could come from a second download; the log lines show that the second load
    // was answered from the cache.
    EXPECT_EQ(lines, (std::vector<std::string>{"Bundles: \"trophy\" version 3 downloaded (3 assets)",
                                               "Bundles: \"trophy\" version 3 from the cache (3 assets)"}));
}

TEST_F(AppHostTest, AMissingSceneFailsTheStartInsteadOfRunningBlank) {
    HostOptions o = Options();
    o.scene = "NoSuchScene";
    AppHost host(o);
    EXPECT_FALSE(host.Start());
}

TEST_F(AppHostTest, PushStepsReachTheAppDirectlyOrThroughTheEmbeddedBackendsPushService) {
    HostOptions o = Options();
    // Uses the embedded backend, because the first kind of push below travels through its push
    // service.
    o.backendUrl.clear();
    AppHost host(o);
    ASSERT_TRUE(host.Start());
    ASSERT_NE(host.Push(), nullptr);
    // The cast brings both sides to the same base type, so the addresses can be compared: the app
    // and the host must hold one and the same client.
    EXPECT_EQ(&Platform::Push(), static_cast<Push*>(host.Push()));
    EXPECT_EQ(AppSettings::Get(AppHost::PUSH_SERVICE_URL), host.BackendUrl() + "push/");

    std::string error;
    FlowPush viaBackend{"Final", "MNL 101 - CEB 99", {{"game", "5"}, {"round", "Finals"}}, true};
    // Nothing is subscribed to the topic yet, so delivery fails with a reason that a flow's report
    // can show.
    EXPECT_FALSE(host.DeliverPush(viaBackend, error));
    EXPECT_EQ(error, "no installation is subscribed to mivoAll at the backend (did the app subscribe?)");

    std::vector<std::string> seen;
    bool subscribed = false;
    // The topic is asked for only once a token has arrived, and the flag is set when the backend's
    // answer comes back.
    PushListener tokens = Platform::Push().OnTokenReceived([&](const std::string&) {
        Platform::Push().SubscribeAsync(AppHost::FLOW_PUSH_TOPIC).Then([&](const PushResult& r) { subscribed = r.Ok(); });
    });
    // Folds each message into one line, so a single comparison covers the title, the data, the
    // order of the data and the order of the messages.
    PushListener messages = Platform::Push().OnMessageReceived([&](const PushMessage& m) {
        std::string line = m.notification ? m.notification->title : "(data)";
        for (const auto& [key, value] : m.data) line += " " + key + "=" + value;
        seen.push_back(line);
    });
    // Headless frames wait for the registration and the subscription as for the app's own requests; the app's
    // own topics are subscribed at the same token, so the answers may take a few frames.
    for (int frame = 0; frame < 30 && !subscribed; ++frame) host.Step(1 / 60.0);
    EXPECT_TRUE(subscribed);

    ASSERT_TRUE(host.DeliverPush(viaBackend, error)) << error;
    // No title and no body make a data message; the last field, false, sends it directly and not
    // through the backend.
    ASSERT_TRUE(host.DeliverPush(FlowPush{std::nullopt, std::nullopt, {{"only", "data"}}, false}, error)) << error;
    // Delivery only queues a message. Listeners run in the next Step, so app code is not called
    // from inside DeliverPush.
    EXPECT_TRUE(seen.empty()) << "handed over for the next frame";
    host.Step(1 / 60.0);
    EXPECT_EQ(seen, (std::vector<std::string>{"Final game=5 round=Finals", "(data) only=data"}));

    // A relaunch brings a new client: what the old one had registered is gone with it.
    ASSERT_TRUE(host.Relaunch(false));
    // Code that wants messages after a relaunch has to register its listener again.
    EXPECT_FALSE(messages.Connected());
}

}  // namespace
}  // namespace velto

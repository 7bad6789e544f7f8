// The command line's presets for the desktop's stand-ins: what each key writes into the data folder, what is
// refused, and when the host applies them (start, clearState) and when not (a plain restart).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/shell/AppSettings.h"
#include "engine/platform/DesktopPackages.h"
#include "engine/platform/PermissionStore.h"
#include "engine/platform/Platform.h"
#include "host/AppHost.h"
#include "tests/unit/host/HeadlessHostFixture.h"
#include "host/PlatformPresets.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

std::string PresetFileText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PlatformPresetsTest : public HeadlessHostFixture {
protected:
    PlatformPresetsTest() : HeadlessHostFixture("velto_presets_") {}
    fs::path DataFile(const char* name) const { return _dir / "state" / "files" / name; }

};

TEST_F(PlatformPresetsTest, KeysAreTheHostsAndNotSettingsOfTheApp) {
    EXPECT_TRUE(PlatformPresets::Handles("InstalledPackages"));
    EXPECT_TRUE(PlatformPresets::Handles("Permission.POST_NOTIFICATIONS"));
    EXPECT_FALSE(PlatformPresets::Handles("StoreListingUrl"));

    HostOptions o = Options();
    o.settings = {{"InstalledPackages", "com.velto.fantasy, com.velto.tickets,,bad name"},
                  {"Permission.POST_NOTIFICATIONS", "never"},
                  {"Permission.CAMERA", "granted"},
                  {"Permission.android.permission.POST_NOTIFICATIONS", "maybe"}};
    AppHost host(o);
    ASSERT_TRUE(host.Start());
    EXPECT_FALSE(AppSettings::Has("InstalledPackages"));
    EXPECT_FALSE(AppSettings::Has("Permission.POST_NOTIFICATIONS"));
    EXPECT_EQ(PresetFileText(DataFile(DesktopPackages::FILE_NAME)), "com.velto.fantasy\ncom.velto.tickets\n");
    EXPECT_TRUE(Platform::Packages().IsInstalled("com.velto.tickets"));
    // The refused presets changed nothing: the good one stands.
    EXPECT_EQ(PresetFileText(DataFile(PermissionStore::FILE_NAME)),
              std::string(Permissions::POST_NOTIFICATIONS) + "=never\n");
}

TEST_F(PlatformPresetsTest, PresetsHoldAtStartAndAfterClearStateButAnAnswerOutlivesARestart) {
    HostOptions o = Options();
    o.settings = {{"Permission.POST_NOTIFICATIONS", "granted"}, {"InstalledPackages", "com.velto.fantasy"}};
    AppHost host(o);
    ASSERT_TRUE(host.Start());
    EXPECT_TRUE(Platform::Permissions().HasUserAuthorized(Permissions::POST_NOTIFICATIONS));

    // The person changes it (as in the system settings); a restart keeps their choice.
    PermissionStore().Set(Permissions::POST_NOTIFICATIONS, PermissionState::Never);
    ASSERT_TRUE(host.Relaunch(false));
    EXPECT_FALSE(Platform::Permissions().HasUserAuthorized(Permissions::POST_NOTIFICATIONS));

    ASSERT_TRUE(host.Relaunch(true));
    EXPECT_TRUE(Platform::Permissions().HasUserAuthorized(Permissions::POST_NOTIFICATIONS));
    EXPECT_TRUE(Platform::Packages().IsInstalled("com.velto.fantasy"));
}

}  // namespace
}  // namespace velto

/*
 * Builds cache folder paths on top of one base folder; it creates no folders, and the three named
 * ones end in a slash so a file name can follow directly.
 */
#include "app/platform/PathHelper.h"

#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

namespace velto {

std::string PathHelper::Path() {
    const std::string persistent = Platform::Files().PersistentDataFolder();
    if (Platform::Kind() == PlatformKind::Android) {
        // "/data/app/files" becomes "/data/app"; a path without a slash stays whole.
        const auto slash = persistent.rfind('/');
        return slash == std::string::npos ? persistent : persistent.substr(0, slash);
    }
    return persistent;
}

std::string PathHelper::TeamLogosPath() { return Path() + TEAM_LOGOS + "/"; }

std::string PathHelper::SplashScreensPath() { return Path() + SPLASH_SCREENS + "/"; }

std::string PathHelper::PromoScreenshotPath() { return Path() + "/PromoScreenshot" + "/"; }

}  // namespace velto

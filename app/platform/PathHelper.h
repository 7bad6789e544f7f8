#pragma once
// Names the cache folders under the platform's base folder. Every property is computed on each read.

#include <string>

namespace velto {

class PathHelper {
public:
    static constexpr const char* TEAM_LOGOS = "/TeamLogos";
    static constexpr const char* SPLASH_SCREENS = "/SplashScreen";

    // Android: the persistent data folder without its last segment; iOS: the persistent data folder; the
    // desktop: the writable per-user data folder (the assets folder there is read-only).
    static std::string Path();
    static std::string TeamLogosPath();
    static std::string SplashScreensPath();
    static std::string PromoScreenshotPath();
};

}  // namespace velto

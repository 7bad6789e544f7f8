#pragma once
// What the command line presets on the desktop's stand-ins for the phone's system, written into the app's data
// folder before the app starts (and again after a clearState launch, which empties that folder):
//     --set InstalledPackages=com.a,com.b          names added to the "installed" apps
//     --set Permission.POST_NOTIFICATIONS=granted   granted, denied or never (denied, don't ask again)
// These keys are the host's, not whole-system settings of the app.

#include <string>
#include <utility>
#include <vector>

namespace velto {

class PlatformPresets {
public:
    static constexpr const char* INSTALLED_PACKAGES = "InstalledPackages";
    static constexpr const char* PERMISSION_PREFIX = "Permission.";

    static bool Handles(const std::string& key);
    // Applies every preset among `settings`, in order, through the platform's Files; a bad one is logged and
    // skipped. False when any was skipped.
    static bool Apply(const std::vector<std::pair<std::string, std::string>>& settings);
};

}  // namespace velto

/*
 * Turns command-line pairs into two kinds of preset: installed package names and permission
 * states. Handles decides which keys belong here, and Apply passes over the rest without counting
 * them as failures. Both kinds feed one result that stays false once a preset fails, while the
 * loop carries on with the remaining pairs.
 */
#include "host/PlatformPresets.h"

#include "engine/core/Log.h"
#include "engine/platform/DesktopPackages.h"
#include "engine/platform/PermissionStore.h"
#include "engine/platform/Platform.h"

namespace velto {

namespace {

std::vector<std::string> CommaSeparated(const std::string& value) {
    std::vector<std::string> names;
    size_t start = 0;
    // With <= a trailing comma yields one last empty piece, which is dropped like a blank one: "a,
    // ,b," gives a and b. After the last piece start is size() + 1, which ends the loop.
    while (start <= value.size()) {
        size_t end = value.find(',', start);
        if (end == std::string::npos) end = value.size();
        std::string name = value.substr(start, end - start);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        while (!name.empty() && name.front() == ' ') name.erase(name.begin());
        if (!name.empty()) names.push_back(std::move(name));
        start = end + 1;
    }
    return names;
}

// "POST_NOTIFICATIONS" or the whole name.
std::string PermissionName(const std::string& key) {
    const std::string name = key.substr(std::string(PlatformPresets::PERMISSION_PREFIX).size());
    return name.find('.') == std::string::npos ? "android.permission." + name : name;
}

}  // namespace

bool PlatformPresets::Handles(const std::string& key) {
    return key == INSTALLED_PACKAGES || key.starts_with(PERMISSION_PREFIX);
}

bool PlatformPresets::Apply(const std::vector<std::pair<std::string, std::string>>& settings) {
    bool ok = true;
    PermissionStore permissions;
    for (const auto& [key, value] : settings) {
        if (!Handles(key)) continue;
        if (key == INSTALLED_PACKAGES) {
            // The call stands left of && so that an earlier failure cannot short-circuit it away.
            ok = DesktopPackages::AddInstalled(Platform::Files(), CommaSeparated(value)) && ok;
            continue;
        }
        const std::string permission = PermissionName(key);
        const auto state = ParsePermissionState(value);
        if (!Permissions::IsKnown(permission) || !state) {
            Log::Warning("velto: --set " + key + "=" + value +
                         ": a permission preset names a known permission and granted, denied or never; ignored");
            ok = false;
            continue;
        }
        ok = permissions.Set(permission, *state) && ok;
    }
    return ok;
}

}  // namespace velto

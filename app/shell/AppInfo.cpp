/*
 * Reads the version and package identifier from the Device service on each call and falls back to
 * the defaults.
 */
#include "app/shell/AppInfo.h"

#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"

namespace velto {

std::string AppInfo::Version() {
    const Device* device = Platform::Find<Device>();
    // The default stands in both when there is no Device and when it reports an empty version.
    return device && !device->Info().applicationVersion.empty() ? device->Info().applicationVersion : DEFAULT_VERSION;
}

std::string AppInfo::PackageIdentifier() {
    const Device* device = Platform::Find<Device>();
    return device && !device->Info().packageIdentifier.empty() ? device->Info().packageIdentifier
                                                               : DEFAULT_PACKAGE_IDENTIFIER;
}

}  // namespace velto

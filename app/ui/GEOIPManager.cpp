/*
 * Logs one line with the device's identifier, model, name and type, taken from a default
 * DeviceInfo when no Device is found.
 */
#include "app/ui/GEOIPManager.h"

#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"

namespace velto {

void GEOIPManager::Start() {
    const Device* device = Platform::Find<Device>();
    const DeviceInfo info = device ? device->Info() : DeviceInfo{};
    Log::Info("SYSTEM DEVICE IDENTIFIER: " + info.uniqueIdentifier + " DEVICE MODEL: " + info.model +
              " DEVICE NAME: " + info.name + " DEVICE TYPE: " + info.type);
}

}  // namespace velto

/*
 * Polls the device and calls the listeners when it is held a new way. The last orientation, the
 * on/off switch and the listeners are static, so all instances share them.
 */
#include "app/ui/DeviceOrientationChecker.h"

#include "engine/platform/Platform.h"

namespace velto {

namespace {

DeviceOrientation Current() {
    const Device* device = Platform::Find<Device>();
    return device ? device->PhysicalOrientation() : DeviceOrientation::Unknown;
}

}  // namespace

void DeviceOrientationChecker::Start() {
    orientation = Current();
    InvokeRepeating("Check", CheckDelay, CheckDelay);
}

void DeviceOrientationChecker::Check() {
    if (!startChecking) return;
    const DeviceOrientation now = Current();
    switch (now) {
        case DeviceOrientation::Portrait:
        case DeviceOrientation::PortraitUpsideDown:
        case DeviceOrientation::LandscapeLeft:
        case DeviceOrientation::LandscapeRight: break;
        // Other readings keep the stored value: portrait, flat, portrait raises nothing.
        default: return;
    }
    if (now == orientation) return;
    // Stored before the calls, so listeners that read it see the new value.
    orientation = now;
    Log::Info(std::string("DeviceOrientationChecker: the device turned to ") + DeviceOrientationName(now));
    for (const Listener& listener : OnOrientationChange())
        if (listener) listener(now);
}

}  // namespace velto

#pragma once
// Reports turns of the device: checks every `CheckDelay` seconds and raises OnOrientationChange when the
// device is held another way up (lying flat or unknown does not count). Nothing subscribes yet.

#include <functional>
#include <vector>

#include "engine/core/Core.h"
#include "engine/platform/Device.h"

namespace velto {

class DeviceOrientationChecker final : public Component {
public:
    using Listener = std::function<void(DeviceOrientation)>;

    static std::vector<Listener>& OnOrientationChange() {
        static std::vector<Listener> listeners;
        return listeners;
    }
    static inline float CheckDelay = 1;
    static inline DeviceOrientation orientation = DeviceOrientation::Unknown;
    static inline bool startChecking = true;

    void Check();

protected:
    void Start() override;

private:
    VELTO_COMPONENT(DeviceOrientationChecker, Component, METHODS(Check));
};

}  // namespace velto

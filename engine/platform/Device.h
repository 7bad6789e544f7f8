#pragma once
// What the app may ask of the device: identity, screen, orientation control, sleep time-out, and the app's
// own version and package identifier as the platform reports them.

#include <string>
#include <utility>

namespace velto {

// What the app allows the screen to do.
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// How the device is physically held.
enum class DeviceOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown };

const char* DeviceOrientationName(DeviceOrientation orientation);

struct DeviceInfo {
    std::string uniqueIdentifier;
    std::string model;
    std::string name;
    std::string type;  // "Handheld", "Desktop", ...
    int screenWidth = 540;
    int screenHeight = 960;
    float dpi = 160;
    std::string applicationVersion = "0.1";
    std::string packageIdentifier = "com.velto.app";
};

class Device {
public:
    static constexpr int NEVER_SLEEP = -1;

    virtual ~Device() = default;

    virtual const DeviceInfo& Info() const = 0;
    int ScreenWidth() const { return Info().screenWidth; }
    int ScreenHeight() const { return Info().screenHeight; }

    virtual void SetOrientation(ScreenOrientation orientation) = 0;
    virtual ScreenOrientation Orientation() const = 0;
    virtual DeviceOrientation PhysicalOrientation() const = 0;

    // Seconds of idleness before the screen dims; NEVER_SLEEP keeps it on.
    virtual void SetSleepTimeout(int seconds) = 0;
    virtual int SleepTimeout() const = 0;
};

// A device whose values are set by its owner: the desktop host (window size, rotation) and tests.
class FixedDevice final : public Device {
public:
    explicit FixedDevice(DeviceInfo info = {}) : _info(std::move(info)) {}

    const DeviceInfo& Info() const override { return _info; }
    DeviceInfo& MutableInfo() { return _info; }
    void SetScreenSize(int width, int height) {
        _info.screenWidth = width;
        _info.screenHeight = height;
    }

    void SetOrientation(ScreenOrientation orientation) override {
        _orientation = orientation;
        ++_orientationRequests;
    }
    ScreenOrientation Orientation() const override { return _orientation; }
    int OrientationRequests() const { return _orientationRequests; }

    DeviceOrientation PhysicalOrientation() const override { return _physical; }
    void SetPhysicalOrientation(DeviceOrientation orientation) { _physical = orientation; }

    void SetSleepTimeout(int seconds) override { _sleepTimeout = seconds; }
    int SleepTimeout() const override { return _sleepTimeout; }

private:
    DeviceInfo _info;
    ScreenOrientation _orientation = ScreenOrientation::Portrait;
    DeviceOrientation _physical = DeviceOrientation::Portrait;
    int _orientationRequests = 0;
    int _sleepTimeout = 0;
};

// A desktop's identity: a random identifier kept in `dataFolder` (so it is stable across runs and says
// nothing about the machine), the host name as the device name, "Desktop" as the type.
DeviceInfo DesktopDeviceInfo(const std::string& dataFolder);

}  // namespace velto

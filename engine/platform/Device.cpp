#include "engine/platform/Device.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace velto {

const char* DeviceOrientationName(DeviceOrientation orientation) {
    switch (orientation) {
        case DeviceOrientation::Portrait: return "Portrait";
        case DeviceOrientation::PortraitUpsideDown: return "PortraitUpsideDown";
        case DeviceOrientation::LandscapeLeft: return "LandscapeLeft";
        case DeviceOrientation::LandscapeRight: return "LandscapeRight";
        case DeviceOrientation::FaceUp: return "FaceUp";
        case DeviceOrientation::FaceDown: return "FaceDown";
        case DeviceOrientation::Unknown: break;
    }
    return "Unknown";
}

namespace {

std::string RandomIdentifier() {
    std::random_device device;
    std::ostringstream out;
    out << std::hex;
    for (int i = 0; i < 4; ++i) out << device();
    return out.str();
}

std::string StoredIdentifier(const std::string& dataFolder) {
    if (dataFolder.empty()) return RandomIdentifier();
    const std::filesystem::path file = std::filesystem::path(dataFolder) / "device-id";
    {
        std::ifstream in(file);
        std::string id;
        if (in && std::getline(in, id) && !id.empty()) return id;
    }
    const std::string id = RandomIdentifier();
    std::error_code ignored;
    std::filesystem::create_directories(dataFolder, ignored);
    std::ofstream(file) << id << '\n';
    return id;
}

}  // namespace

DeviceInfo DesktopDeviceInfo(const std::string& dataFolder) {
    DeviceInfo info;
    info.uniqueIdentifier = StoredIdentifier(dataFolder);
    info.model = "Desktop";
    char host[256] = {};
    info.name = gethostname(host, sizeof(host) - 1) == 0 ? host : "desktop";
    info.type = "Desktop";
    return info;
}

}  // namespace velto

/*
 * Supplies the desktop's device identity and the printable names of physical orientations. The
 * identifier is read back from a file in the data folder when one is there; otherwise it is made
 * from random numbers and written for the next run.
 */
#include "engine/platform/Device.h"

#include <fcntl.h>
#include <sys/stat.h>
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
    // Reached by Unknown and by a value outside the enum; without a default case, compilers can
    // warn about an enumerator left out above.
    return "Unknown";
}

namespace {

std::string RandomIdentifier() {
    std::random_device device;
    std::ostringstream out;
    out << std::hex;
    // No leading zeros are written, so the length varies: 0x1f adds just "1f".
    for (int i = 0; i < 4; ++i) out << device();
    return out.str();
}

std::string StoredIdentifier(const std::string& dataFolder) {
    // With no folder to keep it in, every call yields a new identifier.
    if (dataFolder.empty()) return RandomIdentifier();
    const std::filesystem::path file = std::filesystem::path(dataFolder) / "device-id";
    {
        std::ifstream in(file);
        std::string id;
        // An empty first line counts as no identifier, and the file is then rewritten.
        if (in && std::getline(in, id) && !id.empty()) return id;
    }
    const std::string id = RandomIdentifier();
    std::error_code ignored;
    std::filesystem::create_directories(dataFolder, ignored);
    // The identifier is the installation's own: readable by its owner only.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        const std::string line = id + "\n";
        const ssize_t written = ::write(fd, line.data(), line.size());
        (void)written;  // an identifier that was not stored is simply made again next run
        ::close(fd);
    }
    return id;
}

}  // namespace

DeviceInfo DesktopDeviceInfo(const std::string& dataFolder) {
    DeviceInfo info;
    info.uniqueIdentifier = StoredIdentifier(dataFolder);
    info.model = "Desktop";
    // Zero-filled, with the last byte withheld from gethostname, so a cut-off name still ends in a
    // null.
    char host[256] = {};
    info.name = gethostname(host, sizeof(host) - 1) == 0 ? host : "desktop";
    info.type = "Desktop";
    return info;
}

}  // namespace velto

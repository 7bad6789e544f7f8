#pragma once
// The application's version string and package identifier, as the platform reports them.

#include <string>

namespace velto {

class AppInfo {
public:
    static constexpr const char* DEFAULT_VERSION = "0.1";
    static constexpr const char* DEFAULT_PACKAGE_IDENTIFIER = "com.velto.app";

    static std::string Version();
    static std::string PackageIdentifier();
};

}  // namespace velto

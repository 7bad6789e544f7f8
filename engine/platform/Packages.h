#pragma once
// Other apps on the device, by package name: whether one is installed, and launching it. Names come from
// documents, so only letters, digits, '.' and '_' pass; anything else is refused with a log line.

#include <string>
#include <string_view>

namespace velto {

class Packages {
public:
    static constexpr size_t MAX_NAME_LENGTH = 255;

    virtual ~Packages() = default;

    // False for a refused name.
    bool IsInstalled(const std::string& packageName);
    // Starts the installed app; false when the name is refused, the app is not installed or does not start.
    bool Launch(const std::string& packageName);

    // Non-empty, at most MAX_NAME_LENGTH characters, only ASCII letters, digits, '.' and '_'.
    static bool IsPackageName(std::string_view name);

protected:
    // Both get names that passed IsPackageName only.
    virtual bool Installed(const std::string& packageName) = 0;
    virtual bool Start(const std::string& packageName) = 0;
};

}  // namespace velto

#pragma once
// The desktop's stand-in for other installed apps: "installed-packages.txt" in the data folder lists the
// "installed" package names, one a line (blank lines and lines starting with '#' are skipped). The file is read
// at every question, so editing it while the app runs takes effect at once. Launching records and logs the
// name and never starts a program.

#include <string>
#include <vector>

#include "engine/platform/Packages.h"

namespace velto {

class Files;

class DesktopPackages final : public Packages {
public:
    static constexpr const char* FILE_NAME = "installed-packages.txt";

    // The names in the file of `files`' data folder; lines that are no package name are skipped (logged).
    static std::vector<std::string> ReadInstalled(const Files& files);
    static std::vector<std::string> ParseInstalled(std::string_view text);
    // Adds the names missing from the file, keeping its other lines. Refused names are logged and left out;
    // false when one was, or when the file could not be read or written.
    static bool AddInstalled(Files& files, const std::vector<std::string>& names);

    // What was launched, in order.
    const std::vector<std::string>& Launched() const { return _launched; }

protected:
    bool Installed(const std::string& packageName) override;
    bool Start(const std::string& packageName) override;

private:
    std::vector<std::string> _launched;
};

}  // namespace velto

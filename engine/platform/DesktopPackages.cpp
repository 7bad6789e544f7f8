/*
 * Keeps a plain text list of package names and answers from it whether an app counts as installed.
 * Questions go through ReadInstalled to ParseInstalled, which drops blanks, comments and malformed
 * names; AddInstalled uses the same parser to find what is new, then writes back the old text with
 * the new names appended. Nothing is cached between calls, and the only state held is the list of
 * launched names.
 */
#include "engine/platform/DesktopPackages.h"

#include <algorithm>
#include <optional>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

namespace velto {

namespace {

std::string PackagesPath(const Files& files) {
    return files.PersistentDataFolder() + "/" + DesktopPackages::FILE_NAME;
}

// Stripping '\r' lets a file with Windows line ends parse the same way; a line of blanks comes
// back empty and the caller skips it.
std::string_view TrimmedPackageLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    return line;
}

}  // namespace

std::vector<std::string> DesktopPackages::ReadInstalled(const Files& files) {
    const std::string path = PackagesPath(files);
    // A missing file is an ordinary empty list and stays silent; a file that exists but cannot be
    // read gets the warning below.
    if (!files.FileExists(path)) return {};
    const std::optional<std::string> text = files.ReadAll(path);
    if (!text) {
        Log::Warning(std::string("Packages: ") + FILE_NAME + " cannot be read; no other app counts as installed");
        return {};
    }
    return ParseInstalled(*text);
}

std::vector<std::string> DesktopPackages::ParseInstalled(std::string_view text) {
    std::vector<std::string> names;
    int skipped = 0;
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = TrimmedPackageLine(rest.substr(0, end));
        // A last line without '\n' gives npos, which empties the rest and ends the loop; otherwise
        // parsing resumes just past the line end.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        if (IsPackageName(line)) names.emplace_back(line);
        else ++skipped;
    }
    if (skipped > 0)
        Log::Warning("Packages: skipped " + std::to_string(skipped) + " line(s) of " + FILE_NAME +
                     " that are no package name (letters, digits, '.' and '_' only)");
    return names;
}

bool DesktopPackages::AddInstalled(Files& files, const std::vector<std::string>& names) {
    const std::string path = PackagesPath(files);
    const std::optional<std::string> old = files.ReadAll(path);
    // Going on with empty text here would overwrite the unreadable file and lose its lines.
    if (!old && files.FileExists(path)) {
        Log::Error(std::string("Packages: ") + FILE_NAME + " cannot be read; it stays as it is and nothing is added");
        return false;
    }
    std::string text = old.value_or(std::string());
    const std::vector<std::string> present = ParseInstalled(text);
    std::vector<std::string> added;
    bool refused = false;
    for (const std::string& name : names) {
        if (!IsPackageName(name)) {
            Log::Warning("Packages: refused to list a package name with characters other than letters, digits, '.' "
                         "and '_'");
            refused = true;
            continue;
        }
        // Checking `added` as well keeps a name given twice in one call from being written twice.
        if (std::find(present.begin(), present.end(), name) != present.end() ||
            std::find(added.begin(), added.end(), name) != added.end())
            continue;
        added.push_back(name);
    }
    // With nothing new the file is not touched, and an empty request succeeds.
    if (added.empty()) return !refused;
    // Without this, adding "c.d" after an unterminated "a.b" would give the single name "a.bc.d".
    if (!text.empty() && text.back() != '\n') text += '\n';
    for (const std::string& name : added) text += name + "\n";
    if (files.WriteAll(path, text)) return !refused;
    Log::Error(std::string("Packages: ") + FILE_NAME + " could not be written");
    return false;
}

bool DesktopPackages::Installed(const std::string& packageName) {
    const Files* files = Platform::Find<Files>();
    if (!files) return false;
    const std::vector<std::string> names = ReadInstalled(*files);
    return std::find(names.begin(), names.end(), packageName) != names.end();
}

bool DesktopPackages::Start(const std::string& packageName) {
    _launched.push_back(packageName);
    Log::Info("Packages: launched " + packageName + " (the desktop only records it)");
    return true;
}

}  // namespace velto

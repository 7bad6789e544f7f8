/*
 * Puts a name check in front of the platform's own app lookup and launch. A name reaches Installed
 * only after Passes accepts it, and Start only after Installed has also said yes.
 */
#include "engine/platform/Packages.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace velto {

namespace {

// Ranges are spelled out so the result does not depend on the locale; bytes of multi-byte UTF-8
// letters match none of them.
bool IsPackageNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
}

// The name itself is not logged: it came from a document and may hold anything.
bool Passes(const std::string& packageName) {
    if (Packages::IsPackageName(packageName)) return true;
    Log::Warning("Packages: refused a package name that is empty, too long or has characters other than letters, "
                 "digits, '.' and '_'");
    return false;
}

}  // namespace

bool Packages::IsPackageName(std::string_view name) {
    return !name.empty() && name.size() <= MAX_NAME_LENGTH && std::all_of(name.begin(), name.end(), IsPackageNameCharacter);
}

bool Packages::IsInstalled(const std::string& packageName) { return Passes(packageName) && Installed(packageName); }

bool Packages::Launch(const std::string& packageName) {
    if (!Passes(packageName)) return false;
    // The name can be logged here because Passes has already accepted it.
    if (!Installed(packageName)) {
        Log::Info("Packages: " + packageName + " is not installed; nothing launched");
        return false;
    }
    return Start(packageName);
}

}  // namespace velto

/*
 * Keeps permission answers in a map that is filled from a text file on first use and written back
 * whole on each change. Get and Set both load first, then work on the map; only Set writes.
 * Parsing drops lines it cannot use and counts them, so one bad line does not cost the others.
 */
#include "engine/platform/PermissionStore.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace velto {

namespace {

std::string_view TrimmedLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    return line;
}

// Any well-formed name is kept, so a line written for a permission this build does not know survives rewrites.
bool IsPermissionName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
    });
}

}  // namespace

void PermissionStore::Load() {
    // Set before any early return, so the file is tried once and a failed load leaves an empty map
    // instead of repeating the attempt and its warning on every Get.
    _loaded = true;
    _states.clear();
    Files* files = Platform::Find<Files>();
    if (!files) {
        Log::Warning("Permissions: no data folder; every permission counts as not asked");
        return;
    }
    const std::string path = files->PersistentDataFolder() + "/" + FILE_NAME;
    // No file is the normal state before the first answer is stored, hence no warning.
    if (!files->FileExists(path)) return;
    const std::optional<std::string> text = files->ReadAll(path);
    if (!text) {
        Log::Warning(std::string("Permissions: ") + FILE_NAME + " cannot be read; every permission counts as not asked");
        return;
    }
    int unreadable = 0;
    std::string_view rest = *text;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        // Without a final newline end is npos, and substr then takes all that remains, so the last
        // line is still read.
        const std::string_view line = TrimmedLine(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty()) continue;
        const size_t equals = line.find('=');
        const std::string_view name = equals == std::string_view::npos ? line : line.substr(0, equals);
        // Splits at the first '=' and trims both sides: "a.b = granted\r" gives a.b and Granted,
        // while "a=b=granted" leaves "b=granted", which is no state.
        const auto state = equals == std::string_view::npos ? std::nullopt
                                                            : ParsePermissionState(TrimmedLine(line.substr(equals + 1)));
        if (!state || !IsPermissionName(TrimmedLine(name))) {
            ++unreadable;
            continue;
        }
        // When a name appears twice, the later line wins.
        _states[std::string(TrimmedLine(name))] = *state;
    }
    if (unreadable > 0)
        Log::Warning("Permissions: " + std::to_string(unreadable) + " line(s) of " + FILE_NAME +
                     " could not be read; those permissions count as not asked");
}

PermissionState PermissionStore::Get(const std::string& permission) {
    if (!_loaded) Load();
    auto it = _states.find(permission);
    return it == _states.end() ? PermissionState::NotAsked : it->second;
}

bool PermissionStore::Set(const std::string& permission, PermissionState state) {
    // Loading first matters because the write below replaces the file with the map's contents;
    // entries not yet loaded would be lost.
    if (!_loaded) Load();
    // NotAsked is stored as absence, since ParsePermissionState does not accept "not-asked".
    if (state == PermissionState::NotAsked) _states.erase(permission);
    else _states[permission] = state;
    std::string text;
    for (const auto& [name, value] : _states) text += name + "=" + PermissionStateName(value) + "\n";
    Files* files = Platform::Find<Files>();
    if (files && files->WriteAll(files->PersistentDataFolder() + "/" + FILE_NAME, text)) return true;
    Log::Error(std::string("Permissions: ") + FILE_NAME + " could not be written; the answer holds for this run only");
    return false;
}

}  // namespace velto

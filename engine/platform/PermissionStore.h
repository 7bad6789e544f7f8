#pragma once
// The desktop's memory of permission answers: "permissions.txt" in the data folder, one "NAME=STATE" line per
// permission (STATE: granted, denied, never), replaced whole on every change. A line it cannot read counts as
// not asked, with a log line; an unreadable file counts as nothing asked.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/PermissionState.h"

namespace velto {

class PermissionStore {
public:
    static constexpr const char* FILE_NAME = "permissions.txt";

    // The file lives in the data folder of the platform's Files; it is read when first asked.
    PermissionState Get(const std::string& permission);
    // Keeps the state and writes the file; false (logged) when the write failed (the state is kept for this run).
    bool Set(const std::string& permission, PermissionState state);

private:
    void Load();

    bool _loaded = false;
    std::map<std::string, PermissionState> _states;
};

}  // namespace velto

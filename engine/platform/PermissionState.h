#pragma once
// What a device remembers of one runtime permission.

#include <optional>
#include <string_view>

namespace velto {

enum class PermissionState { NotAsked, Granted, Denied, Never };

// "granted", "denied", "never" (don't ask again); "not-asked" for NotAsked.
const char* PermissionStateName(PermissionState state);
// The names above but "not-asked"; nothing for anything else.
std::optional<PermissionState> ParsePermissionState(std::string_view text);

}  // namespace velto

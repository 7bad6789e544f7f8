#pragma once
// The content packages the asset-bundle list points at ("bundles/<name>.bundle"), in the app's package format:
// a model description first, then its animation and a thumbnail. The format is written out in README.md
// ("Content packages"); the backend shares no code with the app, so it packs them itself.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velto::devserver {

// The package bytes for these assets in this order (names as the format allows them, at most 256 assets).
std::string PackContent(const std::string& packageName, const std::vector<std::pair<std::string, std::string>>& assets);

// "trophy" or "mascot"; nothing for any other name. The same bytes for the same seed.
std::optional<std::string> ContentPackage(const std::string& name, uint64_t seed);

}  // namespace velto::devserver

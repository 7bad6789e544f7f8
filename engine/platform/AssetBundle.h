#pragma once
// A downloadable content package: named assets (a model description, its animations, a thumbnail) in one
// file. Packages come from the network, so they are data only: nothing in one is ever run, and the reader
// checks every length against the file before it touches a byte.
//
// The package format, version 1. All numbers are unsigned 32-bit little-endian.
//
//   offset  size        field
//   0       8           magic "VELTOPKG"
//   8       4           format version: 1
//   12      4           entry count: 1 to 256
//   16      64          package name, NUL-padded (name rules below)
//   80      72 * count  entry table, one per asset in file order:
//                         64  asset name, NUL-padded
//                          4  offset of the asset's bytes from the start of the file
//                          4  size of the asset's bytes (0 is allowed)
//   ...                 the assets' bytes, back to back in table order: the first starts right after the
//                       table, each next one where the one before ended, and the last ends at the end of the file
//
// Names are 1 to 64 bytes of A-Z a-z 0-9 . _ - that do not start with "." and hold no "..", so a name can
// never become a path; a name field has only NULs after its name. Asset names are unique. A whole package is
// at most 64 MiB. Anything else is refused with a reason. The first entry is the package's main asset (its
// model): `MainAssetName()`.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velto {

class AssetBundle;

struct AssetBundleParse {
    std::shared_ptr<const AssetBundle> bundle;  // null when the bytes are not a package
    std::string error;                          // why not; never quotes the bytes
};

class AssetBundle {
public:
    static constexpr std::string_view MAGIC = "VELTOPKG";
    static constexpr uint32_t FORMAT = 1;
    static constexpr size_t HEADER_BYTES = 80;
    static constexpr size_t ENTRY_BYTES = 72;
    static constexpr size_t NAME_BYTES = 64;
    static constexpr uint32_t MAX_ENTRIES = 256;
    static constexpr size_t MAX_PACKAGE_BYTES = size_t{64} << 20;

    // Reads a whole package; the bundle keeps `bytes` and hands out views into them.
    static AssetBundleParse Parse(std::string bytes);
    // The package bytes for these assets, in this order; empty when a name breaks the rules, a name repeats,
    // there are no assets or too many, or the result would be too large. Tests and tools make packages with it.
    static std::string Pack(std::string_view name, const std::vector<std::pair<std::string, std::string>>& assets);
    static bool IsValidName(std::string_view name);

    const std::string& Name() const { return _name; }
    std::vector<std::string> AssetNames() const;
    const std::string& MainAssetName() const { return _entries.front().name; }
    bool Contains(std::string_view assetName) const;
    // The asset's bytes, valid while the bundle lives; nothing for a name the package does not hold.
    std::optional<std::string_view> LoadAsset(std::string_view assetName) const;
    // The whole package as it was read (what the cache keeps on disk).
    const std::string& Bytes() const { return _bytes; }

private:
    struct Entry {
        std::string name;
        size_t offset = 0;
        size_t size = 0;
    };

    AssetBundle() = default;

    std::string _bytes;
    std::string _name;
    std::vector<Entry> _entries;
};

}  // namespace velto

/*
 * Builds one well-formed two-asset package and derives broken ones from it, so a test can check
 * that a reader accepts the first and refuses the rest for the expected reason. The good bytes
 * come from the packer itself; the damaged ones are copies of them, cut, extended or overwritten
 * at a fixed position, paired with a label and a piece of the expected message. The overwriting
 * helpers keep the total length, so the rest of the package stays as packed.
 */
#pragma once
// Packages for the package reader's and the cache's tests: a good one, and damaged or hostile ones, each with
// (part of) the reason the reader gives.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/AssetBundle.h"

namespace velto::bundletest {

// A PNG signature with NULs in it, so bytes that are not text travel too.
inline std::string ThumbnailBytes() { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); }

// The table positions used for the damaged packages count on exactly two assets here, the model
// first and the thumbnail last; a different model text only changes the lengths.
inline std::string GoodPackage(const std::string& model = R"({"name":"Trophy","meshes":[]})") {
    return AssetBundle::Pack("trophy", {{"trophy.model.json", model}, {"trophy.png", ThumbnailBytes()}});
}

// Takes the package by value, so the caller's copy stays intact. Nothing checks the position: all
// four bytes from `at` must lie inside the package.
inline std::string PutU32(std::string bytes, size_t at, uint32_t value) {
    // Lowest byte first: 257 (0x101) is written as 01 01 00 00.
    for (int k = 0; k < 4; ++k) bytes[at + static_cast<size_t>(k)] = static_cast<char>((value >> (8 * k)) & 0xFF);
    return bytes;
}

// Writes a whole 64-byte name field: `field` then NULs.
inline std::string PutNameField(std::string bytes, size_t at, std::string_view field) {
    std::string padded(field);
    // Padding to the full width overwrites what is left of the old name and keeps every later
    // offset in place; a longer field would be cut to fit.
    padded.resize(AssetBundle::NAME_BYTES, '\0');
    bytes.replace(at, AssetBundle::NAME_BYTES, padded);
    return bytes;
}

struct HostilePackage {
    const char* what;
    std::string bytes;
    const char* reason;
};

inline std::vector<HostilePackage> HostilePackages() {
    const std::string good = GoodPackage();
    const size_t first = AssetBundle::HEADER_BYTES;                // the model's table entry
    const size_t second = first + AssetBundle::ENTRY_BYTES;        // the thumbnail's
    const size_t firstBytes = second + AssetBundle::ENTRY_BYTES;   // where the model's bytes start
    std::string magic = good;
    magic[7] = 'X';
    // Expected reasons also pin the order of checks: 200 entries pass the count limit and fail on
    // the table's size, while 257 must be refused for the count itself.
    return {
        {"a zero-length file", "", "too short"},
        {"a file cut inside the header", good.substr(0, 40), "too short"},
        {"a file cut inside the entry table", good.substr(0, 100), "entry table runs past"},
        {"a file cut inside the last asset", good.substr(0, good.size() - 1), "runs past the end"},
        {"a byte after the last asset", good + "x", "1 bytes after the last entry"},
        {"another magic", magic, "wrong magic"},
        {"a later format", PutU32(good, 8, 2), "format 2 is not supported"},
        {"no entries", PutU32(good, 12, 0), "entry count 0"},
        {"a huge entry count", PutU32(good, 12, 0xFFFFFFFFu), "entry count 4294967295"},
        {"one entry too many", PutU32(good, 12, 257), "entry count 257"},
        {"more entries than the file holds", PutU32(good, 12, 200), "entry table runs past"},
        {"an offset past the end", PutU32(good, second + 64, 0xFFFFFFF0u), "starts at 4294967280"},
        {"a size past the end", PutU32(good, second + 68, 0x7FFFFFFFu), "runs past the end"},
        {"overlapping entries", PutU32(good, second + 64, static_cast<uint32_t>(firstBytes)), "not right after"},
        {"an entry inside the table", PutU32(good, first + 64, 10), "not right after the entry table"},
        {"a name with a slash", PutNameField(good, first, "models/trophy.json"), "entry 0: the name"},
        {"a name that climbs", PutNameField(good, first, "../trophy.json"), "entry 0: the name"},
        {"the name ..", PutNameField(good, second, ".."), "entry 1: the name"},
        {"a name with .. inside", PutNameField(good, first, "a..b"), "entry 0: the name"},
        {"a hidden name", PutNameField(good, first, ".trophy"), "entry 0: the name"},
        {"an empty name", PutNameField(good, first, ""), "entry 0: the name"},
        {"a backslash", PutNameField(good, first, "a\\b"), "entry 0: the name"},
        {"a name that is not ASCII", PutNameField(good, first, "tr\xC3\xB6phy"), "entry 0: the name"},
        {"bytes after a name's end", PutNameField(good, first, std::string_view("ok\0x", 4)), "entry 0: the name"},
        {"a package name that climbs", PutNameField(good, 16, "../trophy"), "package name"},
        {"a repeated name", PutNameField(good, second, "trophy.model.json"), "repeats"},
    };
}

}  // namespace velto::bundletest

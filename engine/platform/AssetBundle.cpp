/*
 * Reads and writes the package format. Parse checks the header, then walks the entry table while
 * tracking where the next asset has to start, and returns either a complete bundle or a reason,
 * never a partly filled one. Pack applies the same name, count and size limits and lays the bytes
 * out in the order Parse expects. A parsed bundle keeps the whole package in one string and
 * records offsets into it, so loading an asset copies nothing.
 */
#include "engine/platform/AssetBundle.h"

#include <algorithm>
#include <set>

namespace velto {

namespace {

uint32_t ReadU32(std::string_view bytes, size_t at) {
    // The cast to unsigned char has to come first: where char is signed, a byte 0xFF would
    // otherwise widen to 0xFFFFFFFF and overwrite the other three bytes in the OR. The caller
    // makes sure that four bytes exist at `at`.
    const auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + k])); };
    return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

void AppendU32(std::string& out, uint32_t value) {
    for (int k = 0; k < 4; ++k) out += static_cast<char>((value >> (8 * k)) & 0xFF);
}

void AppendName(std::string& out, std::string_view name) {
    out.append(name);
    // The name must already be at most NAME_BYTES long, or this unsigned subtraction wraps; Pack
    // validates names before it gets here.
    out.append(AssetBundle::NAME_BYTES - name.size(), '\0');
}

bool IsNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

// The name in a NUL-padded field, or nothing when the field breaks the rules.
std::optional<std::string> NameField(std::string_view field) {
    // A name that fills all 64 bytes has no NUL: end is then npos, substr takes the whole field
    // and the padding test is skipped.
    const size_t end = field.find('\0');
    const std::string_view name = field.substr(0, end);
    if (end != std::string_view::npos && field.find_first_not_of('\0', end) != std::string_view::npos)
        return std::nullopt;
    if (!AssetBundle::IsValidName(name)) return std::nullopt;
    return std::string(name);
}

AssetBundleParse Refused(std::string why) { return {nullptr, std::move(why)}; }

}  // namespace

bool AssetBundle::IsValidName(std::string_view name) {
    // The empty test must stay ahead of front(), which needs at least one character.
    return !name.empty() && name.size() <= NAME_BYTES && name.front() != '.' &&
           name.find("..") == std::string_view::npos && std::all_of(name.begin(), name.end(), IsNameCharacter);
}

AssetBundleParse AssetBundle::Parse(std::string bytes) {
    const size_t fileSize = bytes.size();
    if (fileSize > MAX_PACKAGE_BYTES) return Refused("the package is over 64 MiB");
    // From here on the fixed header offsets 8, 12 and 16 can be read without further length
    // checks.
    if (fileSize < HEADER_BYTES) return Refused("too short for a package header (" + std::to_string(fileSize) + " bytes)");
    const std::string_view view(bytes);
    if (view.substr(0, MAGIC.size()) != MAGIC) return Refused("not a package (wrong magic)");
    const uint32_t format = ReadU32(view, 8);
    if (format != FORMAT) return Refused("package format " + std::to_string(format) + " is not supported");
    const uint32_t count = ReadU32(view, 12);
    if (count == 0 || count > MAX_ENTRIES)
        return Refused("entry count " + std::to_string(count) + " is not between 1 and " + std::to_string(MAX_ENTRIES));
    auto packageName = NameField(view.substr(16, NAME_BYTES));
    if (!packageName) return Refused("the package name breaks the name rules");
    // Both sizes are small, so the product cannot overflow.
    const size_t tableEnd = HEADER_BYTES + size_t{count} * ENTRY_BYTES;
    if (tableEnd > fileSize) return Refused("the entry table runs past the end of the file");

    std::shared_ptr<AssetBundle> bundle(new AssetBundle());
    bundle->_name = std::move(*packageName);
    bundle->_entries.reserve(count);
    std::set<std::string, std::less<>> seen;
    size_t expected = tableEnd;  // where the next asset's bytes must start
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = HEADER_BYTES + size_t{i} * ENTRY_BYTES;
        const std::string where = "entry " + std::to_string(i);
        auto name = NameField(view.substr(at, NAME_BYTES));
        if (!name) return Refused(where + ": the name breaks the name rules");
        if (!seen.insert(*name).second) return Refused(where + ": the name \"" + *name + "\" repeats");
        const size_t offset = ReadU32(view, at + NAME_BYTES);
        const size_t size = ReadU32(view, at + NAME_BYTES + 4);
        // Demanding the exact offset rules out gaps, overlaps and entries that point into the
        // table. With two entries the table ends at 80 + 2 * 72 = 224, so a first asset of 10
        // bytes must start at 224 and the second at 234.
        if (offset != expected)
            return Refused(where + " (" + *name + "): starts at " + std::to_string(offset) + ", not right after the " +
                           (i == 0 ? std::string("entry table") : "entry before") + " (" + std::to_string(expected) + ")");
        // offset equals expected here, which never exceeds fileSize, so the subtraction cannot
        // wrap. Adding offset and size before the comparison could wrap where size_t has 32 bits.
        if (size > fileSize - offset) return Refused(where + " (" + *name + "): runs past the end of the file");
        expected = offset + size;
        // The name is moved out last because the messages above still quote it.
        bundle->_entries.push_back({std::move(*name), offset, size});
    }
    if (expected != fileSize)
        return Refused(std::to_string(fileSize - expected) + " bytes after the last entry");
    // Entries hold offsets rather than views, so they stay correct when the string moves. `view`
    // must not be used after this.
    bundle->_bytes = std::move(bytes);
    return {std::move(bundle), ""};
}

std::string AssetBundle::Pack(std::string_view name, const std::vector<std::pair<std::string, std::string>>& assets) {
    // An empty string signals failure; a real package is never empty, as it has at least a header
    // and one entry.
    if (!IsValidName(name) || assets.empty() || assets.size() > MAX_ENTRIES) return {};
    std::set<std::string_view> seen;
    size_t total = HEADER_BYTES + assets.size() * ENTRY_BYTES;
    for (const auto& [assetName, bytes] : assets) {
        if (!IsValidName(assetName) || !seen.insert(assetName).second) return {};
        total += bytes.size();
        // Checked after each asset, so the total stays within a limit that also lets every offset
        // and size fit the 32-bit fields.
        if (total > MAX_PACKAGE_BYTES) return {};
    }
    std::string out;
    out.reserve(total);
    out.append(MAGIC);
    AppendU32(out, FORMAT);
    AppendU32(out, static_cast<uint32_t>(assets.size()));
    AppendName(out, name);
    // Offsets start right after the table and grow by each asset's size, which is the sequence
    // Parse insists on.
    size_t offset = HEADER_BYTES + assets.size() * ENTRY_BYTES;
    for (const auto& [assetName, bytes] : assets) {
        AppendName(out, assetName);
        AppendU32(out, static_cast<uint32_t>(offset));
        AppendU32(out, static_cast<uint32_t>(bytes.size()));
        offset += bytes.size();
    }
    for (const auto& asset : assets) out.append(asset.second);
    return out;
}

std::vector<std::string> AssetBundle::AssetNames() const {
    std::vector<std::string> names;
    names.reserve(_entries.size());
    for (const Entry& entry : _entries) names.push_back(entry.name);
    return names;
}

// An asset of size 0 still counts as contained, since LoadAsset returns an empty view for it and
// nullopt just for an unknown name.
bool AssetBundle::Contains(std::string_view assetName) const { return LoadAsset(assetName).has_value(); }

std::optional<std::string_view> AssetBundle::LoadAsset(std::string_view assetName) const {
    for (const Entry& entry : _entries)
        if (entry.name == assetName) return std::string_view(_bytes).substr(entry.offset, entry.size);
    return std::nullopt;
}

}  // namespace velto

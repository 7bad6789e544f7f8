/*
 * Builds small asset packages in memory: a fixed header, a table of fixed-size entries, then the
 * assets' bytes back to back. ContentPackage looks a name up in a constant table, writes two JSON
 * texts and draws a thumbnail, then hands the three to PackContent, which works out where each one
 * starts.
 */
#include "devserver/ContentPackages.h"

#include <algorithm>

#include "devserver/PictureMaker.h"
#include "devserver/Rng.h"

namespace velto::devserver {

namespace {

constexpr size_t PACKAGE_NAME_BYTES = 64;

// Writes the lowest byte first whatever the host's byte order: 296 (0x128) becomes 28 01 00 00.
void PutU32(std::string& out, uint32_t value) {
    for (int k = 0; k < 4; ++k) out += static_cast<char>((value >> (8 * k)) & 0xFF);
}

// Fills exactly 64 bytes, cutting longer names and padding shorter ones with zeros; a name of 64
// bytes has no terminator.
void PutName(std::string& out, const std::string& name) {
    out.append(name.substr(0, PACKAGE_NAME_BYTES));
    out.append(PACKAGE_NAME_BYTES - std::min(name.size(), PACKAGE_NAME_BYTES), '\0');
}

struct PackageLook {
    const char* name;
    const char* title;
    const char* model;      // the meshes of the model description
    const char* animation;  // name, length and keys of its one animation
    uint32_t color;
};

const PackageLook PACKAGES[] = {
    {"trophy", "TROPHY",
     R"([{"name":"Cup","shape":"cylinder","radius":0.4,"height":0.9,"color":"#D4AF37FF"},)"
     R"({"name":"Handles","shape":"torus","radius":0.5,"thickness":0.06,"color":"#D4AF37FF"},)"
     R"({"name":"Base","shape":"box","size":[0.8,0.25,0.8],"color":"#3A2A1AFF"}])",
     R"("name":"Spin","seconds":2.0,"loop":true,"keys":[{"t":0,"rotationY":0},{"t":2,"rotationY":360}])",
     0xD4AF37},
    {"mascot", "MASCOT",
     R"([{"name":"Head","shape":"sphere","radius":0.35,"color":"#F2C49BFF"},)"
     R"({"name":"Body","shape":"capsule","radius":0.3,"height":1.0,"color":"#1D428AFF"},)"
     R"({"name":"Ball","shape":"sphere","radius":0.15,"color":"#E86A17FF"}])",
     R"("name":"Wave","seconds":1.2,"loop":true,"keys":[{"t":0,"rotationZ":0},{"t":0.6,"rotationZ":35},{"t":1.2,"rotationZ":0}])",
     0x1D428A},
};

}  // namespace

std::string PackContent(const std::string& packageName, const std::vector<std::pair<std::string, std::string>>& assets) {
    // These sizes must match what is written below: 8 + 4 + 4 + 64 = 80 for the header and 64 + 4
    // + 4 = 72 per entry. With three assets the first one's bytes start at 80 + 3 * 72 = 296.
    constexpr size_t headerBytes = 80, entryBytes = 72;
    std::string out = "VELTOPKG";
    PutU32(out, 1);
    PutU32(out, static_cast<uint32_t>(assets.size()));
    PutName(out, packageName);
    size_t offset = headerBytes + assets.size() * entryBytes;
    for (const auto& [name, bytes] : assets) {
        PutName(out, name);
        PutU32(out, static_cast<uint32_t>(offset));
        PutU32(out, static_cast<uint32_t>(bytes.size()));
        offset += bytes.size();
    }
    for (const auto& asset : assets) out += asset.second;
    return out;
}

std::optional<std::string> ContentPackage(const std::string& name, uint64_t seed) {
    for (const PackageLook& look : PACKAGES) {
        if (name != look.name) continue;
        const std::string model = name + ".model.json";
        const std::string animation = name + ".anim.json";
        const std::string thumbnail = name + ".png";
        const std::string modelJson = std::string(R"({"name":")") + look.title + R"(","meshes":)" + look.model +
                                      R"(,"animations":[")" + animation + R"("],"thumbnail":")" + thumbnail + "\"}";
        // The table's animation text has no outer braces, so they are added here.
        const std::string animationJson = std::string("{") + look.animation + "}";
        Rng rng(seed, name);
        Canvas c(128, 128, 0xFFFFFF);
        // The mask and the OR keep each colour channel between 0x90 and 0xBF, a mid tone under the
        // near-white top.
        c.VerticalGradient(0xF4F4F4, static_cast<uint32_t>(rng.Next() & 0x3F3F3F) | 0x909090);
        c.FillCircle(64, 56, 40, look.color);
        c.DrawTextCentered(look.title, 112, 2, 0x222222);
        const std::vector<unsigned char> png = c.Png();
        return PackContent(name, {{model, modelJson}, {animation, animationJson}, {thumbnail, std::string(png.begin(), png.end())}});
    }
    return std::nullopt;
}

}  // namespace velto::devserver

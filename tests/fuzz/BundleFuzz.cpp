// Feeds arbitrary bytes to the content-package reader: it must never crash or read outside the bytes, and
// whatever it accepts must be canonical: packing its assets again gives the very same bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/AssetBundle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const velto::AssetBundleParse parsed = velto::AssetBundle::Parse(bytes);
    if (!parsed.bundle) {
        if (parsed.error.empty()) __builtin_trap();
        return 0;
    }
    const velto::AssetBundle& bundle = *parsed.bundle;
    std::vector<std::pair<std::string, std::string>> assets;
    for (const std::string& name : bundle.AssetNames()) {
        const auto asset = bundle.LoadAsset(name);
        if (!asset || !bundle.Contains(name)) __builtin_trap();
        assets.emplace_back(name, std::string(*asset));
    }
    if (bundle.MainAssetName() != assets.front().first) __builtin_trap();
    if (velto::AssetBundle::Pack(bundle.Name(), assets) != bytes) __builtin_trap();
    return 0;
}

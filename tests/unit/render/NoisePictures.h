#pragma once
// Pictures whose pixels differ from every neighbour, so any change in how one is scaled, blended or copied
// shows in a comparison.

#include <cstdint>
#include <memory>

#include "engine/core/Texture.h"

namespace velto::testing {

// Opaque unless `translucent`, when alpha takes any value too.
inline TexturePtr NoisePicture(int w, int h, uint32_t seed, bool translucent = false) {
    auto tex = std::make_shared<Texture>(w, h);
    uint32_t x = seed;
    for (size_t i = 0; i < tex->pixels.size(); ++i) {
        x = x * 1664525u + 1013904223u;
        tex->pixels[i] = (i % 4 == 3 && !translucent) ? 255 : static_cast<uint8_t>(x >> 24);
    }
    return tex;
}

}  // namespace velto::testing

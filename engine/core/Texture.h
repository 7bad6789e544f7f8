#pragma once
// A picture in memory: RGBA8 pixels, row-major from the top row. Decoders fill it, renderers upload it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/PixelMemory.h"

namespace velto {

struct Texture {
    int width = 0;
    int height = 0;
    PixelBytes pixels;            // width * height * 4 bytes, R G B A
    uint64_t version = 0;         // bumped on every change so uploaded copies know to refresh

    Texture() = default;
    Texture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}
    void Touch() { ++version; }
};

using TexturePtr = std::shared_ptr<Texture>;

// A region of a texture shown by a picture view; the pivot is relative to the region (0.5, 0.5 = centre).
struct Sprite {
    TexturePtr texture;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};

    // The whole texture with its pivot at the centre: how every downloaded picture is shown.
    static std::shared_ptr<Sprite> FromTexture(TexturePtr tex) {
        auto s = std::make_shared<Sprite>();
        if (tex) s->rect = Rect(0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height));
        s->texture = std::move(tex);
        return s;
    }
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace velto

#pragma once
// Picture decoding, resizing and encoding. Decode is safe on any thread, so downloads decode off the frame loop.

#include <string>
#include <string_view>

#include "engine/core/Texture.h"

namespace velto {

class Images {
public:
    virtual ~Images() = default;

    // PNG or JPEG bytes into an RGBA texture; null with a description in `error` for anything else.
    virtual TexturePtr Decode(std::string_view bytes, std::string* error = nullptr) const = 0;
    // Bilinear resize in place; false (texture unchanged) for a size that is not positive.
    virtual bool Resize(Texture& texture, int width, int height) const = 0;
    // Encoded file bytes; empty on failure.
    virtual std::string EncodePng(const Texture& texture) const = 0;
    virtual std::string EncodeJpeg(const Texture& texture, int quality = 75) const = 0;
};

}  // namespace velto

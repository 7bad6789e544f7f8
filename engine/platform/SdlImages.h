#pragma once
// Pictures on SDL2_image (libpng and libjpeg underneath) and SDL's linear stretch.

#include "engine/platform/Images.h"

namespace velto {

class SdlImages final : public Images {
public:
    // Larger pictures are refused rather than decoded into hundreds of megabytes.
    static constexpr int MAX_SIDE = 16384;
    static constexpr long long MAX_PIXELS = 64LL * 1024 * 1024;

    SdlImages();

    TexturePtr Decode(std::string_view bytes, std::string* error = nullptr) const override;
    bool Resize(Texture& texture, int width, int height) const override;
    std::string EncodePng(const Texture& texture) const override;
    std::string EncodeJpeg(const Texture& texture, int quality = 75) const override;
};

}  // namespace velto

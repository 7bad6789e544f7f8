/*
 * Works out a reduced size for a picture shown in a small frame and has the platform's Images
 * service resize the texture to it. FitToFrame leaves the texture alone when FittedSize returns
 * its own size.
 */
#include "app/gallery/GalleryPictures.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Images.h"
#include "engine/platform/Platform.h"

namespace velto {

void GalleryPictures::FittedSize(int width, int height, Vector2 frame, int& fittedWidth, int& fittedHeight) {
    fittedWidth = width;
    fittedHeight = height;
    if (width <= 0 || height <= 0 || frame.x <= 0 || frame.y <= 0) return;
    // The tighter side decides: 1024 x 768 in a 200 x 200 frame gives min(400/1024, 400/768) =
    // 0.39, so 400 x 300.
    const float scale = std::min(frame.x * OVERSAMPLE / static_cast<float>(width),
                                 frame.y * OVERSAMPLE / static_cast<float>(height));
    if (scale >= 1) return;
    // A very thin picture could round to 0 here, hence the floor of 1.
    fittedWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    fittedHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
}

void GalleryPictures::FitToFrame(Texture& texture, Vector2 frame) {
    auto* images = Platform::Find<Images>();
    if (!images) return;
    int width = 0, height = 0;
    FittedSize(texture.width, texture.height, frame, width, height);
    if (width != texture.width || height != texture.height) images->Resize(texture, width, height);
}

}  // namespace velto

#pragma once
// Covers and thumbnails arrive at the photo's full size (1024 x 768 and more) but show in small frames:
// kept at their full size, a page of them costs tens of megabytes. They are scaled down (aspect kept) to at
// most twice the frame they show in.

#include "engine/core/Core.h"

namespace velto {

class GalleryPictures {
public:
    static constexpr float OVERSAMPLE = 2;

    // The size a picture of `width` x `height` is kept at for a frame of `frame` (unchanged when it fits).
    static void FittedSize(int width, int height, Vector2 frame, int& fittedWidth, int& fittedHeight);
    // Scales the texture down in place for the frame; nothing without a picture service or a frame.
    static void FitToFrame(Texture& texture, Vector2 frame);
};

}  // namespace velto

#pragma once
// Registers the gallery's components so scene files can name them.

namespace velto {

class GalleryTypes {
public:
    static void Register();
};

}  // namespace velto

#pragma once
// The display's size in pixels as the interface sees it (one layout unit per pixel).

namespace velto {

class ScreenSize {
public:
    static int Width();
    static int Height();
};

}  // namespace velto

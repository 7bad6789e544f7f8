#pragma once
// Per-frame polling of the current engine's input, for components that read touches and keys themselves (pinch
// zoom, double taps, the hardware Back key). Without an event system everything reads as nothing pressed.
//
//     if (velto::Input::GetKeyDown(velto::Key::Escape)) GoBack();
//     if (velto::Input::TouchCount() >= 2) Pinch(velto::Input::GetTouch(0), velto::Input::GetTouch(1));

#include "engine/core/Math.h"
#include "engine/ui/Key.h"
#include "engine/ui/Touch.h"

namespace velto {

class Input {
public:
    // Fingers down this frame, in press order, including those that ended this frame; the mouse counts as
    // one finger while a button is held.
    static int TouchCount();
    // The touch at an index in [0, TouchCount()); a default touch otherwise.
    static Touch GetTouch(int index);
    static bool GetKeyDown(Key key);
    static bool GetKey(Key key);
    static bool GetKeyUp(Key key);
    static Vector2 PointerPosition();
};

}  // namespace velto

#pragma once
// One finger (or the mouse while a button is held) as per-frame polling sees it.

#include "engine/core/Math.h"

namespace velto {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // screen pixels, origin at the lower-left corner, y up
    Vector2 deltaPosition;  // movement since the previous frame (zero in the frame it began)
    TouchPhase phase = TouchPhase::Began;
    // 1 for a fresh press, 2 for the second quick tap near the first one, and so on.
    int tapCount = 1;
    float deltaTime = 0;    // seconds since the touch last changed
};

}  // namespace velto

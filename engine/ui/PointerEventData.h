#pragma once
// What the event system tells handlers about one pointer (finger or mouse): where it is, where it went down,
// what it pressed and what it drags. One record lives per pointer from press to release.

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace velto {


struct PointerEventData {
    int pointerId = 0;
    Vector2 position;       // screen pixels, y up
    Vector2 delta;          // movement since the previous event of this pointer
    Vector2 pressPosition;  // where it went down
    float pressTime = 0;    // unscaled seconds at the press
    int clickCount = 1;     // the press's tap count (2 for a double tap)

    Ref<Node> pointerEnter;    // object hit at the press (the top-most raycast target)
    Ref<Node> pointerPress;    // object receiving down / up / click, empty once a drag took over
    Ref<Node> pointerDrag;     // object receiving the drag events
    bool dragging = false;     // begin-drag has been sent
    bool eligibleForClick = false;
};

}  // namespace velto

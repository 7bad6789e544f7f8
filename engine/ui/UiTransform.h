#pragma once
// Where a node's rectangle lands on the screen, as the draw pass and hit-testing see it. Unlike
// RectTransform::LocalToWorld this also applies rotations about X and Y, projected orthographically onto the
// screen (a card spinning about Y narrows to a line), so drawing and tapping agree.

#include <array>

#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"

namespace velto {

class Node;

class UiTransform {
public:
    // Node-local (pivot at the origin, layout units) to screen (lower-left origin, y up, pixels).
    static Affine2 LocalToScreen(const Node& node);
    // The node's own part of the chain: parent space from its local space.
    static Affine2 LocalToParent(const Node& node);
    // Corners of the node's rectangle on screen: lower-left, upper-left, upper-right, lower-right.
    static std::array<Vector2, 4> ScreenCorners(const Node& node);
    // Smallest axis-aligned screen rectangle holding the node's rectangle.
    static Rect ScreenBounds(const Node& node);
    // The screen point in the node's local space; false when the node is collapsed (no inverse).
    static bool ScreenToLocal(const Node& node, Vector2 screen, Vector2& local);
    // The screen point lies inside the node's rectangle.
    static bool ContainsScreenPoint(const Node& node, Vector2 screen);
    // This node or an ancestor has a zero scale on x or y (or is turned edge-on): it draws nothing and takes
    // no taps.
    static bool IsCollapsed(const Node& node);
};

}  // namespace velto

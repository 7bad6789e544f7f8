#pragma once
// The sizes an object asks of its parent's layout, combined over its components (ILayoutElement rules).

namespace velto {

class Node;

class LayoutUtility {
public:
    static float GetMinSize(const Node& node, int axis);
    // Never smaller than the minimum size.
    static float GetPreferredSize(const Node& node, int axis);
    static float GetFlexibleSize(const Node& node, int axis);
    // A value below 0 from every component gives `fallback`.
    static float GetLayoutProperty(const Node& node, int axis, int which, float fallback);
    // The three sizes at once (one pass over the components), as the three calls above give them.
    struct Sizes {
        float min = 0, preferred = 0, flexible = 0;
    };
    static Sizes GetSizes(const Node& node, int axis);
    // The object takes part in its parent's layout group: active and not ignoring layout.
    static bool TakesPart(const Node& node);

    static constexpr int Min = 0, Preferred = 1, Flexible = 2;
};

}  // namespace velto

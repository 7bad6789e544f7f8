#pragma once
// Layout rebuilds: objects whose layout may have changed are marked; once per frame (UiSystem::OnLayout) each
// marked layout root is rebuilt: sizes bottom-up and rectangles top-down, widths first, then heights.
// ForceRebuild does it at once, so code can read layout results right after changing things.

#include <cstddef>

namespace velto {

class Node;

class LayoutRebuilder {
public:
    // Marks the layout `node` belongs to (the outermost enclosing chain of layout groups) for the next rebuild.
    static void MarkLayoutForRebuild(Node& node);
    // Rebuilds the layout rooted at `node` now, and every layout controller inside its subtree.
    static void ForceRebuild(Node& node);
    // Rebuilds every marked layout (outermost first); called once per frame.
    static void RebuildDirty();
    // A rectangle's values changed (outside a rebuild): marks the parent's group, and any layout whose size
    // changed through it (stretched children included) since it was last laid out. Moving a rectangle
    // without resizing it marks nothing, so scrolling does not rebuild lists.
    static void RectChanged(Node& node);
    // True while a rebuild sets rectangles (their change events do not mark anything again).
    static bool Rebuilding();
    static size_t PendingCount();
    // Forgets every mark (engine shut-down, tests).
    static void Clear();
};

}  // namespace velto

#pragma once
// The draw pass: walks an interface tree in sibling order (parents before children, later siblings on top)
// and fills a DrawList. Inactive objects and objects collapsed to a zero scale on x or y draw nothing with
// their subtree; a Mask becomes a clip around its children, a CanvasGroup an alpha scope.
//
// Hit-testing uses the same order: the last graphic drawn under a point is the top-most.

#include <functional>

#include "engine/render/DrawList.h"

namespace velto {

class Engine;
class Node;
class Graphic;

class CanvasRenderer {
public:
    // Appends the subtree's drawing to the list (the list is not cleared).
    static void DrawTree(const Node& root, DrawList& list);
    // Clears the list and draws every canvas of the engine in draw order.
    static void DrawCanvases(Engine& engine, DrawList& list);

    // Every graphic the pass would draw, in draw order, with the clip (screen rectangle) that applies to it:
    // what the event system raycasts against. `clipped` is false when no mask applies.
    struct Visit {
        Graphic* graphic;
        Rect clip;
        bool clipped;
    };
    static void ForEachDrawn(const Node& root, const std::function<void(const Visit&)>& fn);
};

}  // namespace velto

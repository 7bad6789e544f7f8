#pragma once
// A root of the interface: its rectangle covers the screen, one layout unit per pixel, origin at the lower-left
// corner. Scene roots carrying a Canvas are drawn in order of SortOrder, then scene order (the active scene's
// roots before the kept ones); roots without one are not drawn.

#include <vector>

#include "engine/core/Reflection.h"

namespace velto {

class Engine;
class Node;

class Canvas : public Component {
public:
    int SortOrder() const { return _sortOrder; }
    void SetSortOrder(int order);

    // Makes the rectangle cover a screen of this size (anchors and pivot at the lower-left corner).
    void FitScreen(int width, int height);

    // The canvases of the engine's scenes in draw order (active, live roots only). Hit-testing walks the
    // reverse of this order.
    static std::vector<Canvas*> InDrawOrder(Engine& engine);

private:
    int _sortOrder = 0;

    VELTO_COMPONENT(Canvas, Component, FIELDS(_sortOrder));
};

}  // namespace velto

#pragma once
// What a drawn component gets from the draw pass: the list to add to and where its node lies on screen.

#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"
#include "engine/render/DrawList.h"

namespace velto {

class Node;

struct DrawContext {
    DrawList& list;
    const Node& node;
    Affine2 toScreen;  // node-local to screen, foreshortening included
    Rect rect;         // the node's rectangle in its local space

    // Maps a local rectangle to its four screen corners (DrawList order).
    Quad ToScreen(const Rect& local) const {
        return {{toScreen.Apply({local.x, local.y}), toScreen.Apply({local.x, local.YMax()}),
                 toScreen.Apply({local.XMax(), local.YMax()}), toScreen.Apply({local.XMax(), local.y})}};
    }
};

}  // namespace velto

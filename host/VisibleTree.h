#pragma once
// The interface as a person sees it: every object that is active in the hierarchy, not collapsed to a zero
// scale and on screen (inside the screen and inside every mask around it), in draw order. Flows look for
// their targets here and dumpTree writes it out.

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace velto {

class Engine;
class Node;

struct VisibleObject {
    Node* node = nullptr;
    std::string path;                     // names from the canvas root: "Canvas/Menu/Title"
    std::string name;
    std::vector<std::string> components;  // type names, in the object's order
    bool hasText = false;
    std::string text;                     // what a reader sees (tags removed)
    Rect screen;                          // layout space: pixels, origin lower-left
    Rect visible;                         // the part inside the screen and the masks
    bool covered = false;                 // wholly under something that takes presses (set by the flow runner)
};

class VisibleTree {
public:
    // The visible objects of every canvas of the engine, in draw order.
    static std::vector<VisibleObject> Collect(Engine& engine, int screenWidth, int screenHeight);
    // The same below one root (tests build a canvas of their own).
    static void CollectUnder(Node& root, int screenWidth, int screenHeight, std::vector<VisibleObject>& out);

    // JSON: {"screen": {...}, "objects": [{"path", "name", "components", "text", "rect", "active", "covered"}]};
    // rectangles in pixels from the top-left corner, as screenshots show them; "covered" only when true.
    static std::string ToJson(const std::vector<VisibleObject>& objects, int screenWidth, int screenHeight);
};

}  // namespace velto

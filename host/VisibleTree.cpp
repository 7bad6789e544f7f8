/*
 * Lists the nodes that show on the screen and writes them as JSON. Collect goes through the
 * canvases in draw order, and Walk descends from each root with a path and a clip rectangle,
 * adding a parent before its children. Masks narrow the clip on the way down. Bounds are kept with
 * y growing upwards until ToJson turns them round.
 */
#include "host/VisibleTree.h"

#include "engine/platform/Json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/TypeInfo.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTransform.h"

namespace velto {

namespace {

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    // Rectangles that do not meet get size 0 instead of a negative one: spans 0 to 10 and 20 to 30
    // would otherwise have width -10.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// A rectangle of no area (a bare container) counts as on screen when its corner point is.
bool Shows(const Rect& bounds, const Rect& clip) {
    if (bounds.width > 0 && bounds.height > 0) return bounds.Overlaps(clip);
    return bounds.x >= clip.x && bounds.x <= clip.XMax() && bounds.y >= clip.y && bounds.y <= clip.YMax();
}

bool Finite(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

void Walk(Node& node, const std::string& parentPath, const Rect& clip, std::vector<VisibleObject>& out) {
    // Leaves out the whole subtree, as does the finite check below. A node that merely fails Shows
    // still has its children walked, because they may lie outside its bounds.
    if (!node.ActiveInHierarchy() || UiTransform::IsCollapsed(node)) return;
    const std::string path = parentPath.empty() ? node.Name() : parentPath + "/" + node.Name();
    const Rect bounds = UiTransform::ScreenBounds(node);
    if (!Finite(bounds)) return;

    if (Shows(bounds, clip)) {
        VisibleObject object;
        object.node = &node;
        object.path = path;
        object.name = node.Name();
        // screen keeps the full bounds, even parts off the screen, while visible is what the clip
        // leaves of them.
        object.screen = bounds;
        object.visible = Intersect(bounds, clip);
        for (size_t i = 0; i < node.ComponentCount(); ++i)
            if (Component* c = node.ComponentAt(i)) object.components.emplace_back(c->Type().Name());
        if (auto* text = node.GetComponent<Text>(); text && text->Enabled()) {
            object.hasText = true;
            object.text = text->PlainText();
        }
        out.push_back(std::move(object));
    }

    Rect childClip = clip;
    // The mask limits its children only; the node itself was tested against the clip it got from
    // above. Nested masks add up, each intersecting the clip so far.
    if (auto* mask = node.GetComponent<Mask>(); mask && mask->Clips()) childClip = Intersect(clip, bounds);
    for (size_t i = 0; i < node.ChildCount(); ++i)
        if (Node* child = node.Child(i)) Walk(*child, path, childClip, out);
}

std::string Number(float v) {
    const long rounded = std::lround(v);
    // Tiny layout errors are hidden: 99.998 prints as 100 and -0.001 as 0 instead of -0.00, while
    // 12.5 prints as 12.50.
    if (std::fabs(v - static_cast<float>(rounded)) < 0.005f) return std::to_string(rounded);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

}  // namespace

void VisibleTree::CollectUnder(Node& root, int screenWidth, int screenHeight, std::vector<VisibleObject>& out) {
    const Rect screen(0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight));
    Walk(root, "", screen, out);
}

std::vector<VisibleObject> VisibleTree::Collect(Engine& engine, int screenWidth, int screenHeight) {
    std::vector<VisibleObject> out;
    for (Canvas* canvas : Canvas::InDrawOrder(engine))
        if (Node* root = canvas->GetNode()) CollectUnder(*root, screenWidth, screenHeight, out);
    return out;
}

std::string VisibleTree::ToJson(const std::vector<VisibleObject>& objects, int screenWidth, int screenHeight) {
    std::string out = "{\n  \"screen\": {\"width\": " + std::to_string(screenWidth) +
                      ", \"height\": " + std::to_string(screenHeight) + "},\n  \"objects\": [";
    bool first = true;
    for (const VisibleObject& o : objects) {
        out += first ? "\n    {" : ",\n    {";
        first = false;
        out += "\"path\": ";
        Json::AppendQuoted(out, o.path);
        out += ", \"name\": ";
        Json::AppendQuoted(out, o.name);
        out += ", \"components\": [";
        for (size_t i = 0; i < o.components.size(); ++i) {
            if (i) out += ", ";
            Json::AppendQuoted(out, o.components[i]);
        }
        out += "]";
        if (o.hasText) {
            out += ", \"text\": ";
            Json::AppendQuoted(out, o.text);
        }
        // The bounds measure y from the bottom edge, the JSON from the top: on a screen 1920 high,
        // y 100 and height 50 give 1920 - 150 = 1770.
        const float top = static_cast<float>(screenHeight) - o.screen.YMax();
        out += ", \"rect\": {\"x\": " + Number(o.screen.x) + ", \"y\": " + Number(top) + ", \"width\": " +
               Number(o.screen.width) + ", \"height\": " + Number(o.screen.height) + "}, \"active\": true" +
               (o.covered ? ", \"covered\": true}" : "}");
    }
    out += first ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

}  // namespace velto

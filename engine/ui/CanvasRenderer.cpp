/*
 * Walks an interface tree depth first, composing each node's transform with its parent's and
 * carrying alpha and mask clip downwards. One walker either fills a draw list or calls a visitor,
 * so drawing and hit-testing meet the nodes in the same order. Scopes opened on the list at a node
 * are closed after its children, which keeps pushes and pops paired.
 */
#include "engine/ui/CanvasRenderer.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DrawContext.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UiTransform.h"

namespace velto {
namespace {

// Compared with the determinant, an area factor: scale 1 by 0 gives 0, and 0.0005 by 0.0005 gives
// 2.5e-7, so both count as collapsed.
constexpr float kCollapsed = 1e-6f;

// The upright box around the four screen corners. For a rotated node it is larger than the node: a
// square of side 100 turned by 45 degrees gives a box about 141 wide.
Rect BoundsOf(const DrawContext& c) {
    const Quad q = c.ToScreen(c.rect);
    float x0 = q.corners[0].x, x1 = x0, y0 = q.corners[0].y, y1 = y0;
    for (const Vector2& p : q.corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Rectangles that do not meet give zero width or height, not a negative one: spans 0 to 10 and 20
// to 30 give x 20, width 0.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    return Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
}

// One walk serves drawing (list set) and hit-testing (visitor set).
struct Walker {
    DrawList* list = nullptr;
    const std::function<void(const CanvasRenderer::Visit&)>* visitor = nullptr;
    Rect clip;
    bool clipped = false;

    void Walk(const Node& node, const Affine2& parentToScreen, float alpha) {
        if (!node.ActiveSelf() || node.IsDestroyed()) return;
        const Affine2 own = UiTransform::LocalToParent(node);
        if (std::abs(own.a * own.d - own.b * own.c) < kCollapsed) return;  // zero scale: nothing below shows
        const Affine2 toScreen = parentToScreen * own;

        // One pass over the components: canvas groups (alphas multiply down the tree unless a group ignores its
        // parents), the mask, and whether anything draws here.
        float groupAlpha = 1;
        bool hasGroup = false;
        const Mask* mask = nullptr;
        bool hasGraphic = false;
        for (size_t i = 0; i < node.ComponentCount(); ++i) {
            Component* c = node.ComponentAt(i);
            if (!c->Enabled()) continue;
            if (auto* g = c->As<CanvasGroup>()) {
                hasGroup = true;
                // Dividing by the inherited alpha cancels it: with 0.5 from above and 0.8 here the
                // factor is 1.6, and 0.5 * 1.6 is 0.8 again. An inherited 0 cannot be divided out,
                // so the factor is then 1.
                groupAlpha = g->IgnoreParentGroups() ? (alpha > 0 ? g->Alpha() / alpha : 1) : groupAlpha * g->Alpha();
            } else if (auto* m = c->As<Mask>()) {
                mask = m;
            } else if (c->As<Graphic>()) {
                hasGraphic = true;
            }
        }
        const float nodeAlpha = alpha * groupAlpha;
        // Only drawing stops at a transparent node; a visitor still gets its graphics and
        // children.
        if (nodeAlpha <= 0 && !visitor) return;
        const bool pushAlpha = list && hasGroup && groupAlpha != 1;
        if (pushAlpha) list->PushAlpha(groupAlpha);

        // The context needs a list to refer to even when hit-testing, where nothing is drawn into
        // it.
        DrawList scratch;
        DrawContext context{list ? *list : scratch, node, toScreen, node.Transform().GetRect()};
        if (hasGraphic)
            for (size_t i = 0; i < node.ComponentCount(); ++i) {
                auto* graphic = node.ComponentAt(i)->As<Graphic>();
                if (!graphic || !graphic->Enabled()) continue;
                if (list && !(mask && !mask->ShowMaskGraphic())) graphic->Draw(context);
                // Reported before this node's own mask narrows the clip, since a mask limits the
                // children and not the graphic beside it.
                if (visitor) (*visitor)(CanvasRenderer::Visit{graphic, clip, clipped});
            }

        const Rect savedClip = clip;
        const bool savedClipped = clipped;
        if (mask) {
            const Rect bounds = BoundsOf(context);
            clip = clipped ? Intersect(clip, bounds) : bounds;
            clipped = true;
            if (list) list->PushClip(bounds);
        }
        for (size_t i = 0; i < node.ChildCount(); ++i) Walk(*node.Child(i), toScreen, nodeAlpha);
        if (mask && list) list->PopClip();
        clip = savedClip;
        clipped = savedClipped;
        if (pushAlpha) list->PopAlpha();
    }
};

}  // namespace

void CanvasRenderer::DrawTree(const Node& root, DrawList& list) {
    Walker w;
    w.list = &list;
    const Node* parent = root.Parent();
    // Walk applies the root's own transform, so it starts from the parent's. Alpha starts at 1:
    // groups above the root have no effect.
    w.Walk(root, parent ? UiTransform::LocalToScreen(*parent) : Affine2{}, 1);
}

void CanvasRenderer::DrawCanvases(Engine& engine, DrawList& list) {
    list.Clear();
    for (Canvas* canvas : Canvas::InDrawOrder(engine)) DrawTree(*canvas->GetNode(), list);
}

void CanvasRenderer::ForEachDrawn(const Node& root, const std::function<void(const Visit&)>& fn) {
    Walker w;
    w.visitor = &fn;
    const Node* parent = root.Parent();
    w.Walk(root, parent ? UiTransform::LocalToScreen(*parent) : Affine2{}, 1);
}

}  // namespace velto

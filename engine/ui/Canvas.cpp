/*
 * Fits a canvas node to the screen size and lists the enabled root canvases in drawing order.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace velto {

void Canvas::SetSortOrder(int order) {
    if (_sortOrder == order) return;
    _sortOrder = order;
    Engine::MarkChangedIfRunning();
}

void Canvas::FitScreen(int width, int height) {
    if (!GetNode()) return;
    RectTransform& t = GetNode()->Transform();
    // Overwrites anchors, pivot and position as well as size, so values set earlier cannot shift
    // the fit.
    t.SetAnchorMin({0, 0});
    t.SetAnchorMax({0, 0});
    t.SetPivot({0, 0});
    t.SetAnchoredPosition({0, 0});
    t.SetSizeDelta(Vector2(static_cast<float>(width), static_cast<float>(height)));
    t.SetLocalScale(Vector3::One());
    t.SetLocalRotation({0, 0, 0});
}

std::vector<Canvas*> Canvas::InDrawOrder(Engine& engine) {
    std::vector<Canvas*> out;
    for (Scene* scene : {&engine.Scenes().ActiveScene(), &engine.Scenes().KeptScene()})
        for (size_t i = 0; i < scene->RootCount(); ++i) {
            Node* root = scene->Root(i);
            if (!root->ActiveInHierarchy()) continue;
            // Looks at root nodes only, so a canvas deeper in the tree is not listed.
            Canvas* canvas = root->GetComponent<Canvas>();
            if (canvas && canvas->Enabled()) out.push_back(canvas);
        }
    // Stable, so equal orders keep the active scene's canvases before the kept scene's, each by
    // root index.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->_sortOrder < b->_sortOrder; });
    return out;
}

}  // namespace velto

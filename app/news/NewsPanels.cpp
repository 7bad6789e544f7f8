/*
 * Swaps two panels by driving their horizontal scale to 1 or 0, and rewinds an article by zeroing
 * its content's offset. It works only on the nodes passed in and keeps no state between calls.
 */
#include "app/news/NewsPanels.h"

#include "engine/core/Tween.h"
#include "engine/ui/ScrollRect.h"

namespace velto {

void NewsPanels::Switch(Node* shown, Node* folded, float seconds, const std::string& easing, bool animate) {
    for (auto [node, scale] : {std::pair{shown, Vector3(1, 1, 1)}, std::pair{folded, Vector3(0, 1, 1)}}) {
        if (!node) continue;
        if (animate)
            Tween::ScaleTo(node, {{"scale", scale}, {"time", seconds}, {"easetype", easing}});
        else {
            Tween::ScaleTo(node, {{"scale", scale}, {"time", 0.0f}});  // ends any fold still running
            node->Transform().SetLocalScale(scale);
        }
    }
}

void NewsPanels::ToTop(Node* content) {
    if (!content) return;
    content->Transform().SetAnchoredPosition(Vector2(0, 0));
    // Stops at the nearest ScrollRect above the content, since inertia left there could carry the
    // content off the top again; scroll views further out keep their motion.
    for (Node* n = content->Parent(); n; n = n->Parent())
        if (auto* scroll = n->GetComponent<ScrollRect>()) {
            scroll->StopMovement();
            break;
        }
}

}  // namespace velto

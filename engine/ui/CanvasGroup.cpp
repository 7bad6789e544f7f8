/*
 * Answers, for one node, whether taps reach it, whether it may react and how opaque it is. Each
 * query climbs from the node to the tree root and reads the groups afresh. Nothing is cached, so a
 * setter takes effect at the next query.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace velto {

void CanvasGroup::SetAlpha(float alpha) {
    // std::clamp would let NaN through, and NaN equals nothing, so the test below would never see
    // it as unchanged.
    alpha = std::isnan(alpha) ? 0.f : std::clamp(alpha, 0.f, 1.f);
    if (_alpha == alpha) return;
    _alpha = alpha;
    Engine::MarkChangedIfRunning();
}

void CanvasGroup::SetInteractable(bool value) { _interactable = value; }
void CanvasGroup::SetBlocksRaycasts(bool value) { _blocksRaycasts = value; }

void CanvasGroup::SetIgnoreParentGroups(bool value) {
    if (_ignoreParentGroups == value) return;
    _ignoreParentGroups = value;
    Engine::MarkChangedIfRunning();
}

bool CanvasGroup::AllowsRaycasts(const Node& node) {
    for (const Node* n = &node; n; n = n->Parent())
        for (CanvasGroup* g : n->GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            // Tested before the ignore flag: a group that shuts out its ancestors still applies
            // its own setting.
            if (!g->_blocksRaycasts) return false;
            if (g->_ignoreParentGroups) return true;
        }
    return true;
}

bool CanvasGroup::AllowsInteraction(const Node& node) {
    for (const Node* n = &node; n; n = n->Parent())
        for (CanvasGroup* g : n->GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            if (!g->_interactable) return false;
            if (g->_ignoreParentGroups) return true;
        }
    return true;
}

float CanvasGroup::EffectiveAlpha(const Node& node) {
    float alpha = 1;
    for (const Node* n = &node; n; n = n->Parent())
        for (CanvasGroup* g : n->GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            // Nested groups at 0.5 and 0.8 give 0.4; if the inner 0.8 ignores its parents, the
            // result is 0.8.
            alpha *= g->_alpha;
            if (g->_ignoreParentGroups) return alpha;
        }
    return alpha;
}

}  // namespace velto

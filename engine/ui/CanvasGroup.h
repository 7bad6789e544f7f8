#pragma once
// Alpha for a whole subtree (multiplied down nested groups), and whether the subtree takes taps.

#include "engine/core/Reflection.h"

namespace velto {

class Node;

class CanvasGroup : public Component {
public:
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha);  // clamped to [0, 1]
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool value);
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool value);
    // Stops the alpha and the flags of enclosing groups from applying below this group.
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value);

    // For the event system, over the enabled groups on the node and its ancestors:
    // false when a group there does not block raycasts (its subtree lets taps through).
    static bool AllowsRaycasts(const Node& node);
    // False when a group there is not interactable.
    static bool AllowsInteraction(const Node& node);
    // The product of the alphas that apply to the node.
    static float EffectiveAlpha(const Node& node);

private:
    float _alpha = 1;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;

    VELTO_COMPONENT(CanvasGroup, Component, FIELDS(_alpha, _interactable, _blocksRaycasts, _ignoreParentGroups),
                    METHODS(SetAlpha, SetInteractable, SetBlocksRaycasts));
};

}  // namespace velto

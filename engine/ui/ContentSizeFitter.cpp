/*
 * Resizes its node, one axis per SetLayout call, to the minimum or preferred size that
 * LayoutUtility reports. Changing a mode or switching the component on or off only marks the
 * layout for a rebuild; the size itself changes in SetLayout.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/Node.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"

namespace velto {

void ContentSizeFitter::SetHorizontalFit(FitMode mode) {
    if (_horizontalFit == mode) return;
    _horizontalFit = mode;
    // A fitter not yet on a node has nothing to mark.
    if (GetNode()) LayoutRebuilder::MarkLayoutForRebuild(*GetNode());
}

void ContentSizeFitter::SetVerticalFit(FitMode mode) {
    if (_verticalFit == mode) return;
    _verticalFit = mode;
    if (GetNode()) LayoutRebuilder::MarkLayoutForRebuild(*GetNode());
}

void ContentSizeFitter::SetLayout(int axis) {
    const FitMode mode = axis == 0 ? _horizontalFit : _verticalFit;
    // An unconstrained axis keeps whatever size it has.
    if (mode == FitMode::Unconstrained || !GetNode()) return;
    Node& node = *GetNode();
    const float size =
        mode == FitMode::MinSize ? LayoutUtility::GetMinSize(node, axis) : LayoutUtility::GetPreferredSize(node, axis);
    node.Transform().SetSizeWithCurrentAnchors(axis, size);
}

void ContentSizeFitter::OnEnable() { LayoutRebuilder::MarkLayoutForRebuild(*GetNode()); }
void ContentSizeFitter::OnDisable() { LayoutRebuilder::MarkLayoutForRebuild(*GetNode()); }

}  // namespace velto

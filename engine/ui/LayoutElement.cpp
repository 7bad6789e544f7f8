/*
 * Stores the requested sizes and marks the enclosing layout for rebuild when one of them really
 * changes. The rebuild itself comes later, so sizes read right after a setter may still be the old
 * ones.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/ui/LayoutRebuilder.h"

namespace velto {

// Without a node the value is only stored; OnEnable marks the layout later.
void LayoutElement::Set(float& field, float value) {
    if (field == value) return;
    field = value;
    if (GetNode()) LayoutRebuilder::MarkLayoutForRebuild(*GetNode());
}

void LayoutElement::SetIgnoreLayout(bool value) {
    if (_ignoreLayout == value) return;
    _ignoreLayout = value;
    if (GetNode()) LayoutRebuilder::MarkLayoutForRebuild(*GetNode());
}

void LayoutElement::SetMinWidth(float value) { Set(_minWidth, value); }
void LayoutElement::SetMinHeight(float value) { Set(_minHeight, value); }
void LayoutElement::SetPreferredWidth(float value) { Set(_preferredWidth, value); }
void LayoutElement::SetPreferredHeight(float value) { Set(_preferredHeight, value); }
void LayoutElement::SetFlexibleWidth(float value) { Set(_flexibleWidth, value); }
void LayoutElement::SetFlexibleHeight(float value) { Set(_flexibleHeight, value); }

void LayoutElement::SetLayoutPriority(int priority) {
    if (_layoutPriority == priority) return;
    _layoutPriority = priority;
    if (GetNode()) LayoutRebuilder::MarkLayoutForRebuild(*GetNode());
}

// Switching the component changes the outcome as a setter does, because LayoutUtility skips
// disabled components.
void LayoutElement::OnEnable() { LayoutRebuilder::MarkLayoutForRebuild(*GetNode()); }
void LayoutElement::OnDisable() { LayoutRebuilder::MarkLayoutForRebuild(*GetNode()); }

}  // namespace velto

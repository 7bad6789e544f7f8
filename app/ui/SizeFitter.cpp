#include "app/ui/SizeFitter.h"

#include "engine/ui/LayoutElement.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace velto {

void SizeFitter::OnEnable() {
    if (_useOnEnable) Refresh();
    _watch.Start([this] { Refresh(); });
}

void SizeFitter::Start() {
    if (_useOnStart && !_useOnEnable) Refresh();
}

void SizeFitter::Refresh() {
    RectTransform& own = GetNode()->Transform();
    own.SetSizeDelta({0, 0});
    const float height = own.GetRect().height;
    const auto* group = GetComponent<VerticalLayoutGroup>();

    for (LayoutElement* element : GetComponentsInChildren<LayoutElement>(false)) {
        if (!element->IsActiveAndEnabled()) continue;
        if (_useVertical) {
            const float divisor = element->FlexibleHeight() == 1 ? _verCustomDivideBy : _verDivideBy;
            // A divisor of zero (or less) would make the row endless; such an element keeps its size.
            if (divisor > 0) {
                element->SetMinHeight(height / divisor);
                // The spacing comes off the share just given, never again on each refresh.
                if (_useSpacings && group) element->SetMinHeight(element->MinHeight() - group->Spacing());
            }
        }
        if (_useHorizontal) {
            // The height, not the width: rows are sized by how tall the list is.
            const float divisor = element->FlexibleWidth() == 1 ? _horCustomDivideBy : _horDivideBy;
            if (divisor > 0) element->SetMinWidth(height / divisor);
        }
    }
}

}  // namespace velto

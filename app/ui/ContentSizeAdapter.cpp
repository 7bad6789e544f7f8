#include "app/ui/ContentSizeAdapter.h"

#include "engine/ui/LayoutElement.h"

namespace velto {

void ContentSizeAdapter::OnEnable() {
    if (_useOnEnable) Refresh();
}

void ContentSizeAdapter::Refresh() {
    auto* element = GetComponent<LayoutElement>();
    if (!_measuredRect || !element) return;
    RectTransform& measured = _measuredRect->Transform();
    measured.SetSizeDelta({0, 0});
    const Rect rect = measured.GetRect();
    // A share of zero would ask for an endless height; the height is then left as it is.
    const bool height = _sizeOnScreen > 0;
    if (_useMinSize) {
        if (height) element->SetMinHeight(rect.height / _sizeOnScreen);
        element->SetMinWidth(rect.width);
    } else {
        if (height) element->SetPreferredHeight(rect.height / _sizeOnScreen);
        element->SetPreferredWidth(rect.width);
    }
}

}  // namespace velto

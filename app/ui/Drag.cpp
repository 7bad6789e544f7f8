/*
 * Adds each drag event's pointer movement, unscaled and unbounded, to the picture's anchored
 * position.
 */
#include "app/ui/Drag.h"

namespace velto {

void Drag::OnDrag(PointerEventData& eventData) {
    if (!_image) return;
    RectTransform& image = _image->Transform();
    image.SetAnchoredPosition(image.AnchoredPosition() + eventData.delta);
}

}  // namespace velto

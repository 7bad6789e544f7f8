/*
 * Keeps a value and a size, both within 0..1, and shows them by setting the handle's anchors. The
 * setters go through UpdateVisuals, and a drag ends in SetValue, which also notifies listeners.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/ui/UiTransform.h"

namespace velto {
namespace {

// NaN needs its own case because std::clamp would pass it through.
float Clamp01(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }

}  // namespace

void Scrollbar::SetValue(float value) {
    value = Clamp01(value);
    // Stopping on an equal value keeps listeners that set the same value again from looping.
    if (_value == value) return;
    _value = value;
    UpdateVisuals();
    _onValueChanged.Invoke(_value);
}

void Scrollbar::SetValueWithoutNotify(float value) {
    value = Clamp01(value);
    if (_value == value) return;
    _value = value;
    UpdateVisuals();
}

void Scrollbar::SetSize(float size) {
    size = Clamp01(size);
    if (_size == size) return;
    _size = size;
    UpdateVisuals();
}

void Scrollbar::SetDirection(ScrollbarDirection direction) {
    _direction = direction;
    UpdateVisuals();
}

void Scrollbar::SetHandleRect(Node* handle) {
    _handleRect = handle;
    UpdateVisuals();
}

int Scrollbar::Axis() const {
    return _direction == ScrollbarDirection::LeftToRight || _direction == ScrollbarDirection::RightToLeft ? 0 : 1;
}

bool Scrollbar::Reversed() const {
    return _direction == ScrollbarDirection::RightToLeft || _direction == ScrollbarDirection::TopToBottom;
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    Node* handle = _handleRect.get();
    if (!handle) return;
    const int axis = Axis();
    // The handle can travel only the part it does not cover. Value 0.25 with size 0.2 gives a
    // movement of 0.2, so it spans 0.2..0.4, or 0.6..0.8 when reversed.
    const float movement = _value * (1 - _size);
    float lo = Reversed() ? 1 - movement - _size : movement;
    float hi = lo + _size;
    Vector2 min(0, 0), max(1, 1);
    (axis == 0 ? min.x : min.y) = lo;
    (axis == 0 ? max.x : max.y) = hi;
    RectTransform& t = handle->Transform();
    if (t.AnchorMin() != min) t.SetAnchorMin(min);
    if (t.AnchorMax() != max) t.SetAnchorMax(max);
}

void Scrollbar::OnBeginDrag(PointerEventData&) {}

void Scrollbar::OnDrag(PointerEventData& eventData) {
    if (!IsInteractable() || !GetNode()) return;
    Vector2 now, before;
    if (!UiTransform::ScreenToLocal(*GetNode(), eventData.position, now) ||
        !UiTransform::ScreenToLocal(*GetNode(), eventData.position - eventData.delta, before))
        return;
    const Rect r = GetNode()->Transform().GetRect();
    // Dividing by the free travel keeps the handle under the pointer: a 200-unit bar with size 0.2
    // has 160 free, so a 40-unit drag adds 0.25. A full-size handle has no travel and returns
    // below.
    const float length = (Axis() == 0 ? r.width : r.height) * (1 - _size);
    if (length <= 0) return;
    float moved = (Axis() == 0 ? now.x - before.x : now.y - before.y) / length;
    if (Reversed()) moved = -moved;
    SetValue(_value + moved);
}

}  // namespace velto

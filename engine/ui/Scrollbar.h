#pragma once
// A scrollbar: a handle inside its own rectangle whose position shows the value (0..1) and whose length shows
// the size (the visible fraction). Dragging the handle changes the value. Scroll views drive both.

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace velto {

VELTO_ENUM(ScrollbarDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

class Scrollbar : public Selectable, public IBeginDragHandler, public IDragHandler {
public:
    float Value() const { return _value; }
    void SetValue(float value);               // clamped to [0, 1]; raises OnValueChanged when it changed
    void SetValueWithoutNotify(float value);
    float Size() const { return _size; }
    void SetSize(float size);                 // clamped to [0, 1]
    ScrollbarDirection Direction() const { return _direction; }
    void SetDirection(ScrollbarDirection direction);
    int Axis() const;                         // 0 = horizontal, 1 = vertical
    UiEvent<float>& OnValueChanged() { return _onValueChanged; }
    Node* HandleRect() const { return _handleRect.get(); }
    void SetHandleRect(Node* handle);

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

protected:
    void OnEnable() override;

private:
    void UpdateVisuals();
    bool Reversed() const;

    Ref<Node> _handleRect;  // layout: the handle, a child of the bar
    ScrollbarDirection _direction = ScrollbarDirection::LeftToRight;
    float _value = 0;
    float _size = 0.2f;
    UiEvent<float> _onValueChanged;  // layout

    VELTO_COMPONENT(Scrollbar, Selectable, FIELDS(_handleRect, _direction, _value, _size, _onValueChanged),
                    METHODS(SetValue, SetSize));
};

}  // namespace velto

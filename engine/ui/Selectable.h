#pragma once
// Base of the widgets a user presses (Button, InputField, Scrollbar): whether it takes input, and the colour
// tint of its target graphic for the normal, pressed and disabled looks. A widget takes input only when it is
// interactable and no enclosing canvas group turns interaction off.

#include "engine/core/Reflection.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace velto {

VELTO_ENUM(SelectionTransition, None, ColorTint)

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // Interactable, active and enabled, and allowed by the canvas groups above it.
    bool IsInteractable() const;
    bool IsPressed() const { return _pressed; }

    // The tinted graphic: the layout's, else the first graphic on this object.
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    // The look for the current state; `instant` skips the fade.
    void ApplyState(bool instant);

    bool _interactable = true;
    Ref<Graphic> _targetGraphic;  // layout
    SelectionTransition _transition = SelectionTransition::ColorTint;
    Color _normalColor = Color::White();
    Color _pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color _disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float _fadeDuration = 0.1f;

private:
    bool _pressed = false;

    VELTO_COMPONENT(Selectable, Component,
                    FIELDS(_interactable, _targetGraphic, _transition, _normalColor, _pressedColor, _disabledColor,
                           _fadeDuration),
                    METHODS(SetInteractable));
};

}  // namespace velto

/*
 * Tracks whether a widget is pressed and able to take input, and fades its target graphic to the
 * matching tint. State changes go through ApplyState, which picks the colour from the current
 * flags, so the flags must be set first.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"

namespace velto {

void Selectable::SetInteractable(bool interactable) {
    if (_interactable == interactable) return;
    _interactable = interactable;
    // Otherwise the widget would still count as pressed when made interactable again.
    if (!interactable) _pressed = false;
    ApplyState(false);
}

bool Selectable::IsInteractable() const {
    return _interactable && IsActiveAndEnabled() && GetNode() && CanvasGroup::AllowsInteraction(*GetNode());
}

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* g = _targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    _targetGraphic = graphic;
    ApplyState(true);
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    _pressed = true;
    ApplyState(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Does not ask IsInteractable, so a press is released even if input was blocked meanwhile.
    if (!_pressed) return;
    _pressed = false;
    ApplyState(false);
}

void Selectable::OnEnable() { ApplyState(true); }

void Selectable::OnDisable() {
    _pressed = false;
    if (_transition == SelectionTransition::ColorTint)
        if (Graphic* g = TargetGraphic()) g->CrossFadeColor(Color::White(), 0);
}

void Selectable::ApplyState(bool instant) {
    if (_transition != SelectionTransition::ColorTint) return;
    Graphic* g = TargetGraphic();
    if (!g) return;
    // Disabled wins over pressed. Only the widget's own flag counts here, so a blocking canvas
    // group does not change the tint.
    const Color tint = !_interactable ? _disabledColor : _pressed ? _pressedColor : _normalColor;
    g->CrossFadeColor(tint, instant ? 0 : _fadeDuration);
}

}  // namespace velto

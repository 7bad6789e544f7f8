/*
 * Stores the state before looking for the picture, so IsActive answers correctly even where the
 * node has no Image.
 */
#include "app/league/StatLeadersButton.h"

#include "engine/ui/Image.h"

namespace velto {

void StatLeadersButton::SetState(bool state) {
    _isActive = state;
    auto* image = GetComponent<Image>();
    if (!image) return;
    image->SetSprite(state ? _activeSprite : _inactiveSprite);
    image->SetColor(state ? _activeColor : _inactiveColor);
}

}  // namespace velto

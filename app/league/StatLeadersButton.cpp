#include "app/league/StatLeadersButton.h"

#include "engine/ui/Image.h"

namespace velto {

void StatLeadersButton::SetState(bool state) {
    _isActive = state;
    if (auto* image = GetComponent<Image>()) image->SetSprite(state ? _activeSprite : _inactiveSprite);
}

}  // namespace velto

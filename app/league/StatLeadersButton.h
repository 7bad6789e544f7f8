#pragma once
// A period button of the stat leaders page (daily, weekly, season): its own picture shows the active or the
// inactive sprite, tinted with the matching colour (white, so no tint, unless the layout sets one).

#include "engine/core/Core.h"
#include "engine/core/Math.h"
#include "engine/core/Texture.h"

namespace velto {

class StatLeadersButton final : public Component {
public:
    void SetState(bool state);
    bool IsActive() const { return _isActive; }

private:
    SpritePtr _activeSprite;
    SpritePtr _inactiveSprite;
    Color _activeColor = Color::White();
    Color _inactiveColor = Color::White();
    bool _isActive = false;

    VELTO_COMPONENT(StatLeadersButton, Component, FIELDS(_activeSprite, _inactiveSprite, _activeColor, _inactiveColor),
                    METHODS(SetState));
};

}  // namespace velto

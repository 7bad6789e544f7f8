#pragma once
// A period button of the stat leaders page (daily, weekly, season): its own picture shows the active or the
// inactive sprite.

#include "engine/core/Core.h"
#include "engine/core/Texture.h"

namespace velto {

class StatLeadersButton final : public Component {
public:
    void SetState(bool state);
    bool IsActive() const { return _isActive; }

private:
    SpritePtr _activeSprite;
    SpritePtr _inactiveSprite;
    bool _isActive = false;

    VELTO_COMPONENT(StatLeadersButton, Component, FIELDS(_activeSprite, _inactiveSprite), METHODS(SetState));
};

}  // namespace velto

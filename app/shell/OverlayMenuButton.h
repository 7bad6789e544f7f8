#pragma once
// One entry of the overlay menu: its highlight bar fades in while the entry's page is current.

#include "engine/core/Core.h"
#include "engine/ui/Image.h"

namespace velto {

class OverlayMenuButton final : public Component {
public:
    static constexpr float FADE_SECONDS = 0.5f;

    bool IsActive() const { return _isActive; }
    // Cross-fades the bar to full (true) or no (false) opacity, independent of the time scale.
    void SetState(bool state);

protected:
    void OnEnable() override;

private:
    void FadeBar(float seconds);

    Ref<Image> _barImage;
    bool _isActive = false;
    ColorFade _fade;

    VELTO_COMPONENT(OverlayMenuButton, Component, FIELDS(_barImage, _isActive), METHODS(SetState));
};

}  // namespace velto

#pragma once
// Base of every tab button. The kinds (standings, teams, players, stat leaders, team filter) fade their
// pictures and label to the active or inactive colour over half a second of unscaled time, and take their
// stored state again, at once, whenever they are shown.

#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velto {

class TabButton : public Component {
public:
    static constexpr float FADE_SECONDS = 0.5f;

    bool IsActive() const { return _isActive; }
    // The base only stores the state; the kinds also fade.
    virtual void SetState(bool state) { _isActive = state; }

protected:
    // Fades every picture of `_images` to `imageColor` and the label to `labelColor`, alpha included; at once
    // when the button is hidden (it takes the state when shown).
    void FadeTo(Color imageColor, Color labelColor);
    void ApplyState(Color imageColor, Color labelColor, float seconds);
    // The first text among the button's children, found once.
    virtual Text* Label();

    std::vector<Ref<Image>> _images;
    SpritePtr _activeSprite;
    SpritePtr _notActiveSprite;
    Color _activeColor = Color::White();
    Color _notActiveColor = Color::White();
    bool _isActive = false;

private:
    Ref<Text> _label;
    // One fade per picture and one for the label: the colours themselves fade (a button's own press tint
    // stays its own).
    std::vector<std::unique_ptr<ColorFade>> _fades;

    VELTO_COMPONENT(TabButton, Component,
                    FIELDS(_images, _activeSprite, _notActiveSprite, _activeColor, _notActiveColor, _isActive),
                    METHODS(SetState));
};

// The kinds whose label takes the pictures' colour.
class ColorTabButton : public TabButton {
public:
    void SetState(bool state) override;

protected:
    void OnEnable() override;

    VELTO_COMPONENT(ColorTabButton, TabButton);
};

}  // namespace velto

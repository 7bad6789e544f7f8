#pragma once
// Base of the drawn widgets (Text, Image): a colour, whether taps can land on it, and a cross-fade tint.
// The colour drawn is Color() times the fade tint; buttons fade the tint for their pressed/disabled looks
// while code and layouts own Color().

#include "engine/core/ColorFade.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/ui/DrawContext.h"

namespace velto {

class Graphic : public Component {
public:
    Color GetColor() const { return _color; }
    void SetColor(Color color);

    // Hit-testing considers this graphic (the event system's raycast target).
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool value) { _raycastTarget = value; }

    // Fades the tint to `target` over `duration` seconds of unscaled time (0: at once); without `useAlpha`
    // the tint's alpha stays. A new fade replaces the running one.
    void CrossFadeColor(Color target, float duration, bool useAlpha = true);
    void CrossFadeAlpha(float alpha, float duration);
    Color FadeTint() const { return _tint; }
    bool Fading() const { return _fade.Running(); }
    // Color() times the tint: what reaches the screen (before canvas-group alpha).
    Color DrawnColor() const;

    // The screen point lies on this graphic (its rectangle); overridden by shapes that differ.
    virtual bool Raycast(Vector2 screenPoint) const;

    // Adds this graphic's drawing to the list; called by the draw pass for active and enabled graphics.
    virtual void Draw(const DrawContext& context) = 0;

protected:
    // Something that changes the picture changed: ask for a new frame.
    void MarkDrawDirty();
    // Something that changes the size this graphic asks of layouts changed.
    void MarkLayoutDirty();

    void OnEnable() override;
    void OnDisable() override;

    Color _color = Color::White();
    bool _raycastTarget = true;

private:
    void ApplyTint(const Color& tint);

    Color _tint = Color::White();
    ColorFade _fade;

    VELTO_COMPONENT(Graphic, Component, FIELDS(_color, _raycastTarget),
                    METHODS(SetRaycastTarget));
};

}  // namespace velto

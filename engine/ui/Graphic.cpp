/*
 * Keeps a widget's own colour apart from its fade tint, multiplies the two for drawing, and asks
 * for a new frame when either changes; enabling or disabling also marks the node's layout for a
 * rebuild.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Engine.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UiTransform.h"

namespace velto {

void Graphic::SetColor(Color color) {
    if (_color == color) return;
    _color = color;
    MarkDrawDirty();
}

void Graphic::CrossFadeColor(Color target, float duration, bool useAlpha) {
    if (!useAlpha) target.a = _tint.a;
    _fade.Start(_tint, target, duration, [this](const Color& c) { ApplyTint(c); });
}

void Graphic::CrossFadeAlpha(float alpha, float duration) {
    // While a fade runs, its target is kept and only the alpha replaced, so an unfinished colour
    // fade still reaches its red, green and blue, now over the new duration.
    Color target = _fade.Running() ? _fade.Target() : _tint;
    target.a = alpha;
    _fade.Start(_tint, target, duration, [this](const Color& c) { ApplyTint(c); });
}

Color Graphic::DrawnColor() const {
    return {_color.r * _tint.r, _color.g * _tint.g, _color.b * _tint.b, _color.a * _tint.a};
}

bool Graphic::Raycast(Vector2 screenPoint) const {
    return GetNode() && UiTransform::ContainsScreenPoint(*GetNode(), screenPoint);
}

void Graphic::MarkDrawDirty() { Engine::MarkChangedIfRunning(); }

void Graphic::MarkLayoutDirty() {
    if (GetNode()) LayoutRebuilder::MarkLayoutForRebuild(*GetNode());
    MarkDrawDirty();
}

void Graphic::OnEnable() { MarkLayoutDirty(); }
void Graphic::OnDisable() { MarkLayoutDirty(); }

void Graphic::ApplyTint(const Color& tint) {
    if (_tint == tint) return;
    _tint = tint;
    MarkDrawDirty();
}

}  // namespace velto

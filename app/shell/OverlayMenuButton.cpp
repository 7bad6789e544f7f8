#include "app/shell/OverlayMenuButton.h"

namespace velto {

void OverlayMenuButton::SetState(bool state) {
    _isActive = state;
    // A hidden entry takes its state when it is shown again.
    FadeBar(IsActiveAndEnabled() ? FADE_SECONDS : 0);
}

void OverlayMenuButton::OnEnable() { FadeBar(0); }

void OverlayMenuButton::FadeBar(float seconds) {
    if (!_barImage) return;
    const Color from = _barImage->GetColor();
    Color to = from;
    to.a = _isActive ? 1.f : 0.f;
    Ref<Image> bar = _barImage;
    _fade.Start(from, to, seconds, [bar](const Color& c) {
        if (bar) bar->SetColor(c);
    });
}

}  // namespace velto

/*
 * One flag, `_shouldAnimate`, drives both the spin in Update and the scale tweens: AnimateShow
 * sets it, AnimateHide clears it, and each returns early when there is nothing to change, so
 * repeated calls start no second tween. Enabling and disabling trigger them only when
 * `_shouldUseOnEnable` is set.
 */
#include "app/ui/RefreshIcon.h"

namespace velto {

void RefreshIcon::OnEnable() {
    if (_shouldUseOnEnable) AnimateShow();
}

void RefreshIcon::OnDisable() {
    if (_shouldUseOnEnable) AnimateHide();
}

void RefreshIcon::Update() {
    if (!_shouldAnimate) return;
    RectTransform& rect = GetNode()->Transform();
    const float dt = Time::DeltaTime();
    rect.SetLocalRotation(rect.LocalRotation() +
                          Vector3(_XanimationSpeed * dt, _YanimationSpeed * dt, _ZanimationSpeed * dt));
}

void RefreshIcon::AnimateShow() {
    if (_shouldAnimate) return;
    Tween::ScaleTo(GetNode(), {{"x", 1}, {"y", 1}, {"z", 1}, {"time", POP_SECONDS}, {"easetype", "linear"}});
    _shouldAnimate = true;
}

void RefreshIcon::AnimateHide() {
    if (!_shouldAnimate) return;
    Tween::ScaleTo(GetNode(), {{"x", 0}, {"y", 0}, {"z", 1}, {"time", POP_SECONDS}, {"easetype", "linear"}});
    // The spin stops at once, while the shrinking still has its time to run.
    _shouldAnimate = false;
}

}  // namespace velto

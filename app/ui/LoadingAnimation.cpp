/*
 * Adds speed times frame time to one rotation axis per frame, so the turn rate does not depend on
 * the frame rate.
 */
#include "app/ui/LoadingAnimation.h"

namespace velto {

void LoadingAnimation::Update() {
    if (!isActive || (_animationType != 1 && _animationType != 2)) return;
    RectTransform& rect = GetNode()->Transform();
    // At the default speed of -90, a frame of 0.1 s turns by -9 degrees.
    const float turn = _speed * Time::DeltaTime();
    Vector3 rotation = rect.LocalRotation();
    if (_animationType == 1)
        rotation.y += turn;
    else
        rotation.x += turn;
    rect.SetLocalRotation(rotation);
}

}  // namespace velto

#include "app/engagement/RaffleLoadingAnimator.h"

#include <cmath>

namespace velto {

void RaffleLoadingAnimator::Update() {
    RectTransform& rect = GetNode()->Transform();
    Vector3 rotation = rect.LocalRotation();
    // Kept within one turn: an angle that only grows loses its fractions after a long wait.
    rotation.z = std::fmod(rotation.z + _speed * Time::DeltaTime(), 360.f);
    rect.SetLocalRotation(rotation);
}

}  // namespace velto

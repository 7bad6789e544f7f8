#include "app/engagement/RaffleLoadingAnimator.h"

namespace velto {

void RaffleLoadingAnimator::Update() {
    RectTransform& rect = GetNode()->Transform();
    Vector3 rotation = rect.LocalRotation();
    rotation.z += _speed * Time::DeltaTime();
    rect.SetLocalRotation(rotation);
}

}  // namespace velto

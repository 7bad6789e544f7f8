/*
 * Draws its random values once in Start and reuses them in FixedUpdate, so a ball keeps one
 * direction and strength; without a Rigidbody2D no force is applied.
 */
#include "host/demo/CelebrationBall.h"

#include "engine/core/Random.h"
#include "engine/core/Rigidbody2D.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"

namespace velto {

void CelebrationBall::Start() {
    _torqueMultiplier = Random::Range(35.f, 55.f);
    _direction = Random::Range(0, 5) < 4 ? 1 : -1;  // four balls in five turn anticlockwise
    const Device* device = Platform::Find<Device>();
    // With no device the screen counts as short, which selects the lower gravity range.
    const bool tallScreen = device && device->ScreenHeight() > 1024;
    _body = GetComponent<Rigidbody2D>();
    if (_body)
        _body->SetGravityScale(static_cast<float>(tallScreen ? Random::Range(10, 17) : Random::Range(5, 12)));
}

void CelebrationBall::FixedUpdate() {
    if (_body)
        _body->AddTorque(_torqueMultiplier * Time::DeltaTime() * static_cast<float>(_direction));
}

}  // namespace velto

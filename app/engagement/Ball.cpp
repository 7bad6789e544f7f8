/*
 * Drives one physics body: Start draws the random values once, and FixedUpdate applies the same
 * spin from then on.
 */
#include "app/engagement/Ball.h"

#include "app/ui/ScreenSize.h"

namespace velto {

void Ball::Start() {
    _torqueMultiplier = Random::Range(35.f, 55.f);
    _rotationDirection = Random::Range(0, 5) < 4 ? 1 : -1;  // 0 to 3 of 0 to 4 turn one way
    _body = GetComponent<Rigidbody2D>();
    if (!_body) return;
    const bool tallScreen = ScreenSize::Height() > TALL_SCREEN_PIXELS;
    // The integer draw leaves out its upper bound: 10 to 16 on tall screens, 5 to 11 on others.
    _body->SetGravityScale(static_cast<float>(tallScreen ? Random::Range(10, 17) : Random::Range(5, 12)));
}

void Ball::FixedUpdate() {
    if (_body) _body->AddTorque(_torqueMultiplier * Time::DeltaTime() * static_cast<float>(_rotationDirection));
}

}  // namespace velto

#pragma once
// The one place where layout units meet Box2D's metres. Box2D is tuned for bodies of 0.1 to 10 m, so a phone
// screen of about 1000 units becomes 10 m and a ball of 40 units 0.4 m.
//
// What the app places and sees is in layout units (positions, sizes, velocities, accelerations) and degrees;
// mass is in kilograms, forces in newtons and torques in newton-metres, as Box2D takes them.

#include "engine/core/Math.h"

namespace velto::physics {

inline constexpr float UNITS_PER_METRE = 100;
// Standard gravity, 9.81 m/s², in layout units per second squared.
inline constexpr float STANDARD_GRAVITY = 9.81f * UNITS_PER_METRE;

constexpr float ToMetres(float units) { return units / UNITS_PER_METRE; }
constexpr float ToUnits(float metres) { return metres * UNITS_PER_METRE; }
constexpr Vector2 ToMetres(Vector2 units) { return units / UNITS_PER_METRE; }
constexpr Vector2 ToUnits(Vector2 metres) { return metres * UNITS_PER_METRE; }

}  // namespace velto::physics

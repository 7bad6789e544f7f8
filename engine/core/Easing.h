#pragma once
// The classic easing curves by name. Every curve maps 0 to 0 and 1 to 1; "spring", the back and the elastic
// curves overshoot on the way.

#include <string_view>

#include "engine/core/FieldTraits.h"

namespace velto {

VELTO_ENUM(Easing, easeInQuad, easeOutQuad, easeInOutQuad, easeInCubic, easeOutCubic, easeInOutCubic, easeInQuart,
           easeOutQuart, easeInOutQuart, easeInQuint, easeOutQuint, easeInOutQuint, easeInSine, easeOutSine,
           easeInOutSine, easeInExpo, easeOutExpo, easeInOutExpo, easeInCirc, easeOutCirc, easeInOutCirc, linear,
           spring, easeInBounce, easeOutBounce, easeInOutBounce, easeInBack, easeOutBack, easeInOutBack, easeInElastic,
           easeOutElastic, easeInOutElastic)

inline constexpr Easing kDefaultEasing = Easing::easeOutExpo;

// Progress 0..1 -> eased progress.
float Ease(Easing easing, float t);
// Case-insensitive; an unknown name logs one line and gives easeOutExpo.
Easing EasingFromName(std::string_view name);

// An easing field in a layout: an unknown name falls back to easeOutExpo (logged) instead of failing.
template <>
struct FieldTraits<Easing> : PlainFieldCopy<Easing> {
    static bool Load(Easing& to, const FieldSource& source);
};

}  // namespace velto

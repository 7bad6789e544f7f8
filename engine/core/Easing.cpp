/*
 * Evaluates easing curves and reads an easing from a name or a number. Ease settles the ends
 * itself and passes only progress strictly between 0 and 1 to Curve, so the formulas need not hit
 * 0 and 1 exactly. Names go through EasingFromName, which falls back to the default instead of
 * failing; Load adds whole numbers and refuses other input.
 */
#include "engine/core/Easing.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/Log.h"

namespace velto {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float InPow(float t, float p) { return std::pow(t, p); }
// The in curve turned by half a turn: for p = 2 and t = 0.5 it gives 1 - 0.25 = 0.75.
float OutPow(float t, float p) { return 1 - std::pow(1 - t, p); }
// Both halves meet at 0.5. With p = 2, t = 0.25 gives 2 * 0.0625 = 0.125 and t = 0.75 gives 1 -
// 0.25 / 2 = 0.875.
float InOutPow(float t, float p) {
    return t < 0.5f ? std::pow(2.f, p - 1) * std::pow(t, p) : 1 - std::pow(-2 * t + 2, p) / 2;
}

// Four parabolas of equal steepness, split at about 0.36, 0.73 and 0.91. Each later one is centred
// on its stretch and raised so that it reaches 1 at both ends: at t = 1 / d1 the second gives
// 7.5625 * (0.5 / 2.75)^2 + 0.75 = 1.
float OutBounce(float t) {
    constexpr float n1 = 7.5625f, d1 = 2.75f;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

float Curve(Easing e, float t) {
    // c3 is c1 + 1 so that easeInBack ends at 1: at t = 1 it is c3 - c1.
    constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
    // Set the periods of the elastic waves: a full swing takes 0.3 of the progress with c4, used
    // on t * 10, and 0.225 with c5, used on t * 20.
    constexpr float c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5f;
    switch (e) {
        case Easing::linear:
            return t;
        case Easing::easeInQuad:
            return InPow(t, 2);
        case Easing::easeOutQuad:
            return OutPow(t, 2);
        case Easing::easeInOutQuad:
            return InOutPow(t, 2);
        case Easing::easeInCubic:
            return InPow(t, 3);
        case Easing::easeOutCubic:
            return OutPow(t, 3);
        case Easing::easeInOutCubic:
            return InOutPow(t, 3);
        case Easing::easeInQuart:
            return InPow(t, 4);
        case Easing::easeOutQuart:
            return OutPow(t, 4);
        case Easing::easeInOutQuart:
            return InOutPow(t, 4);
        case Easing::easeInQuint:
            return InPow(t, 5);
        case Easing::easeOutQuint:
            return OutPow(t, 5);
        case Easing::easeInOutQuint:
            return InOutPow(t, 5);
        case Easing::easeInSine:
            return 1 - std::cos(t * kPi / 2);
        case Easing::easeOutSine:
            return std::sin(t * kPi / 2);
        case Easing::easeInOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Easing::easeInExpo:
            return std::pow(2.f, 10 * t - 10);
        case Easing::easeOutExpo:
            return 1 - std::pow(2.f, -10 * t);
        case Easing::easeInOutExpo:
            return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
        case Easing::easeInCirc:
            return 1 - std::sqrt(1 - t * t);
        case Easing::easeOutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Easing::easeInOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        case Easing::spring:
            return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) * (1 + 1.2f * (1 - t));
        case Easing::easeInBounce:
            return 1 - OutBounce(1 - t);
        case Easing::easeOutBounce:
            return OutBounce(t);
        case Easing::easeInOutBounce:
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
        case Easing::easeInBack:
            return c3 * t * t * t - c1 * t * t;
        case Easing::easeOutBack:
            return 1 + c3 * std::pow(t - 1, 3.f) + c1 * std::pow(t - 1, 2.f);
        case Easing::easeInOutBack:
            return t < 0.5f ? (std::pow(2 * t, 2.f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        case Easing::easeInElastic:
            return -std::pow(2.f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
        case Easing::easeOutElastic:
            return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
        case Easing::easeInOutElastic:
            return t < 0.5f ? -(std::pow(2.f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                            : (std::pow(2.f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5)) / 2 + 1;
    }
    // Reached only for a value outside the enum, which then acts as linear.
    return t;
}

}  // namespace

// A NaN progress fails the first comparison and gives 0.
float Ease(Easing easing, float t) {
    // The exponential and elastic forms only approach their ends; the animation must land exactly.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    return Curve(easing, t);
}

Easing EasingFromName(std::string_view name) {
    Easing e = kDefaultEasing;
    if (ParseEnum(name, e)) return e;
    Log::Warning("Unknown easing \"" + std::string(name) + "\", using easeOutExpo");
    return kDefaultEasing;
}

bool FieldTraits<Easing>::Load(Easing& to, const FieldSource& source) {
    if (auto text = source.GetString()) {
        to = EasingFromName(*text);
        return true;
    }
    if (auto number = source.GetNumber()) {
        const double n = *number;
        // The range is checked before the cast, since converting a double outside int's range is
        // undefined; 2.5 passes the range but fails the whole-number test.
        if (n >= 0 && n < static_cast<double>(VeltoEnumNames(Easing{}).Count()) && n == static_cast<int>(n)) {
            to = static_cast<Easing>(static_cast<int>(n));
            return true;
        }
    }
    return source.Fail("expected an easing name");
}

}  // namespace velto

/*
 * Maps a progress value to an eased one. Evaluate settles the ends itself and otherwise picks a
 * curve: most families have just an ease-in function, from which Out and InOut derive the other
 * two forms. ParseEase turns a name into the enum value that Evaluate takes.
 */
#include "platform/schedule/Ease.h"

#include <array>
#include <cmath>
#include <utility>

namespace krovnik::platform {

namespace {

constexpr float kPi = 3.14159265358979323846f;

float OutBounce(float t) {
    if (t < 1.0f / 2.75f) {
        return 7.5625f * t * t;
    }
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Runs the ease-in at double speed and half height, then the same curve turned about the middle.
// With Quad, 0.25 gives 0.125 and 0.75 gives 0.875. The halves join at 0.5 because each ease-in
// reaches 1 at 1.
float InOut(float t, float (*in)(float)) {
    return t < 0.5f ? in(t * 2.0f) * 0.5f : 1.0f - in((1.0f - t) * 2.0f) * 0.5f;
}
float Quad(float t) {
    return t * t;
}
float Cubic(float t) {
    return t * t * t;
}
float Quart(float t) {
    return t * t * t * t;
}
float Quint(float t) {
    return t * t * t * t * t;
}
float Sine(float t) {
    return 1.0f - std::cos(t * kPi * 0.5f);
}
float Expo(float t) {
    // The power alone would give 2^-10, about 0.001, at zero.
    return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
}
// t must not exceed 1, or the root is of a negative number; the range check in Evaluate sees to
// that.
float Circ(float t) {
    return 1.0f - std::sqrt(1.0f - t * t);
}
// Dips below 0 before rising to 1: at t = 0.5 it gives about -0.088. Its Out form passes 1 in the
// same way, so callers must not expect results within 0 to 1.
float Back(float t) {
    constexpr float s = 1.70158f;
    return t * t * ((s + 1.0f) * t - s);
}
// The ease-in reversed in time and value: with Quad, 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
float Out(float t, float (*in)(float)) {
    return 1.0f - in(1.0f - t);
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // Clamps t and makes both ends exact, free of the rounding in cos and pow.
    if (t <= 0.0f) {
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::EaseInQuad:
            return Quad(t);
        case Ease::EaseOutQuad:
            return Out(t, Quad);
        case Ease::EaseInOutQuad:
            return InOut(t, Quad);
        case Ease::EaseInCubic:
            return Cubic(t);
        case Ease::EaseOutCubic:
            return Out(t, Cubic);
        case Ease::EaseInOutCubic:
            return InOut(t, Cubic);
        case Ease::EaseInQuart:
            return Quart(t);
        case Ease::EaseOutQuart:
            return Out(t, Quart);
        case Ease::EaseInOutQuart:
            return InOut(t, Quart);
        case Ease::EaseInQuint:
            return Quint(t);
        case Ease::EaseOutQuint:
            return Out(t, Quint);
        case Ease::EaseInOutQuint:
            return InOut(t, Quint);
        case Ease::EaseInSine:
            return Sine(t);
        case Ease::EaseOutSine:
            return Out(t, Sine);
        case Ease::EaseInOutSine:
            return InOut(t, Sine);
        case Ease::EaseInExpo:
            return Expo(t);
        case Ease::EaseOutExpo:
            return Out(t, Expo);
        case Ease::EaseInOutExpo:
            return InOut(t, Expo);
        case Ease::EaseInCirc:
            return Circ(t);
        case Ease::EaseOutCirc:
            return Out(t, Circ);
        case Ease::EaseInOutCirc:
            return InOut(t, Circ);
        case Ease::EaseInBack:
            return Back(t);
        case Ease::EaseOutBack:
            return Out(t, Back);
        case Ease::EaseInOutBack:
            return InOut(t, Back);
        case Ease::EaseOutBounce:
            return OutBounce(t);
    }
    // Reached only by a value outside the enum, which is treated as linear.
    return t;
}

std::optional<Ease> ParseEase(std::string_view name) {
    // A new ease needs an entry here, a larger count and a case in Evaluate.
    static constexpr std::array<std::pair<std::string_view, Ease>, 26> kNames{{
        {"linear", Ease::Linear},
        {"easeInQuad", Ease::EaseInQuad},
        {"easeOutQuad", Ease::EaseOutQuad},
        {"easeInOutQuad", Ease::EaseInOutQuad},
        {"easeInCubic", Ease::EaseInCubic},
        {"easeOutCubic", Ease::EaseOutCubic},
        {"easeInOutCubic", Ease::EaseInOutCubic},
        {"easeInQuart", Ease::EaseInQuart},
        {"easeOutQuart", Ease::EaseOutQuart},
        {"easeInOutQuart", Ease::EaseInOutQuart},
        {"easeInQuint", Ease::EaseInQuint},
        {"easeOutQuint", Ease::EaseOutQuint},
        {"easeInOutQuint", Ease::EaseInOutQuint},
        {"easeInSine", Ease::EaseInSine},
        {"easeOutSine", Ease::EaseOutSine},
        {"easeInOutSine", Ease::EaseInOutSine},
        {"easeInExpo", Ease::EaseInExpo},
        {"easeOutExpo", Ease::EaseOutExpo},
        {"easeInOutExpo", Ease::EaseInOutExpo},
        {"easeInCirc", Ease::EaseInCirc},
        {"easeOutCirc", Ease::EaseOutCirc},
        {"easeInOutCirc", Ease::EaseInOutCirc},
        {"easeInBack", Ease::EaseInBack},
        {"easeOutBack", Ease::EaseOutBack},
        {"easeInOutBack", Ease::EaseInOutBack},
        {"easeOutBounce", Ease::EaseOutBounce},
    }};
    for (const auto& [n, e] : kNames) {
        // The match is exact and case-sensitive: "EaseInQuad" gives nullopt.
        if (n == name) {
            return e;
        }
    }
    return std::nullopt;
}

}  // namespace krovnik::platform

/*
 * Small float helpers for clamping, interpolation and tolerant comparison.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace krovnik::platform::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1.401298e-45f;

inline float Clamp(float v, float lo, float hi) {
    return std::min(std::max(v, lo), hi);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline bool Approximately(float a, float b) {
    // The tolerance grows with the larger value: about 0.001 at 1000. The Epsilon term keeps it
    // above zero, so that 0 and 0 compare equal under the strict `<`.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

}  // namespace krovnik::platform::Mathf

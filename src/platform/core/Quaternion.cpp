/*
 * Builds rotations from axis-angle or Euler degrees, reads Euler degrees back, and measures or
 * blends two rotations. Euler composes three AngleAxis turns and eulerAngles undoes that same
 * order, so the two must change together. The formulas expect unit quaternions.
 */
#include "platform/core/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"

namespace krovnik::platform {

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
    Vector3 n = axis.normalized();
    float half = deg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // z first, then x, then y: q = qy * qx * qz.
    if (xDeg == 0.0f && yDeg == 0.0f) {
        float half = zDeg * Mathf::Deg2Rad * 0.5f;
        return {0.0f, 0.0f, std::sin(half), std::cos(half)};
    }
    return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
}

static float WrapDegrees(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0.0f) {
        a += 360.0f;
    }
    // Adding 360 to a tiny negative such as -1e-6 rounds to exactly 360.0f, which lies outside [0,
    // 360).
    if (a >= 360.0f) {
        a -= 360.0f;
    }
    return a;
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler(): rotation matrix of q = qy*qx*qz, read back as x, y, z.
    float sx = 2.0f * (w * x - y * z);
    // Rounding can push sx just past 1, where asin gives NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float ex, ey, ez;
    // Near x = ±90 degrees, y and z turn about the same axis, so z is set to 0 and y takes the
    // whole turn: Euler(90, 30, 10) reads back as about (90, 20, 0).
    if (std::fabs(sx) > 0.9999f) {
        ex = std::asin(sx);
        ey = std::atan2(2.0f * (w * y - x * z), 1.0f - 2.0f * (y * y + z * z));
        ez = 0.0f;
    } else {
        ex = std::asin(sx);
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    }
    return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg), WrapDegrees(ez * Mathf::Rad2Deg)};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(d, 1.0f)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping b takes the shorter arc.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float ka, kb;
    // For nearly equal rotations sin(th) approaches 0, so linear weights avoid dividing by it.
    if (d > 0.9995f) {
        ka = 1.0f - t;
        kb = t;
    } else {
        float th = std::acos(d);
        float s = std::sin(th);
        ka = std::sin((1.0f - t) * th) / s;
        kb = std::sin(t * th) / s;
    }
    Quaternion r{a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb, a.w * ka + b.w * kb};
    float n = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    return {r.x / n, r.y / n, r.z / n, r.w / n};
}

}  // namespace krovnik::platform

/*
 * Stores a box as centre and half-sizes, and converts to min and max corners for the tests and for
 * growing.
 */
#pragma once

#include <algorithm>

#include "platform/core/Vector.h"

namespace krovnik::platform {

// An axis-aligned box in world space: a centre and half-sizes.
struct Bounds {
    // A default box is the single point at the origin, so encapsulating into it keeps the origin
    // inside.
    Vector3 center{};
    Vector3 extents{};

    // Expects min <= max on each axis: 2 and 6 give centre 4 and half-size 2.
    static Bounds FromMinMax(Vector3 min, Vector3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }

    // Points on the faces count as inside.
    bool Contains(Vector3 p) const {
        Vector3 lo = min();
        Vector3 hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    // Boxes that only touch also intersect.
    bool Intersects(const Bounds& o) const {
        Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
    // Grows the box to hold `p`.
    void Encapsulate(Vector3 p) {
        Vector3 lo = min();
        Vector3 hi = max();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        *this = FromMinMax(lo, hi);
    }
    bool operator==(const Bounds&) const = default;
};

}  // namespace krovnik::platform

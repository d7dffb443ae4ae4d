/*
 * Turns a camera's view bounds into six axis-aligned planes and tests boxes against them,
 * rejecting a box once it lies wholly behind one plane.
 */
#include "platform/render/GeometryUtility.h"

#include "platform/render/Camera.h"

namespace krovnik::platform {

std::array<Plane, 6> GeometryUtility::CalculateFrustumPlanes(const Camera& camera) {
    Bounds v = camera.viewBounds();
    Vector3 lo = v.min();
    Vector3 hi = v.max();
    // Inward normals make distances negative outside: with hi.x = 5, a point at x = 7 gives -7 + 5
    // = -2.
    return {{{{1, 0, 0}, -lo.x},
             {{-1, 0, 0}, hi.x},
             {{0, 1, 0}, -lo.y},
             {{0, -1, 0}, hi.y},
             {{0, 0, 1}, -lo.z},
             {{0, 0, -1}, hi.z}}};
}

bool GeometryUtility::TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds) {
    for (const Plane& p : planes) {
        // The corner farthest along the normal decides.
        Vector3 far = bounds.center + Vector3{p.normal.x >= 0 ? bounds.extents.x : -bounds.extents.x,
                                              p.normal.y >= 0 ? bounds.extents.y : -bounds.extents.y,
                                              p.normal.z >= 0 ? bounds.extents.z : -bounds.extents.z};
        // A box just touching a plane gives 0 and still passes.
        if (p.GetDistanceToPoint(far) < 0.0f) {
            return false;
        }
    }
    return true;
}

}  // namespace krovnik::platform

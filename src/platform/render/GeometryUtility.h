#pragma once

#include <array>

#include "platform/core/Vector.h"
#include "platform/render/Bounds.h"

namespace krovnik::platform {

class Camera;

// A plane: points p with Dot(normal, p) + distance = 0; positive on the side the normal points to.
struct Plane {
    Vector3 normal{};
    float distance = 0.0f;
    float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
};

class GeometryUtility {
public:
    // The six planes of the camera's view volume (left, right, bottom, top, near, far), normals inward.
    static std::array<Plane, 6> CalculateFrustumPlanes(const Camera& camera);
    // True when the box lies inside all planes or crosses any.
    static bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds);
};

}  // namespace krovnik::platform

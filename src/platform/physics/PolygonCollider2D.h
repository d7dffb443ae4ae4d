#pragma once

#include <vector>

#include "platform/physics/Collider2D.h"

namespace krovnik::platform {

class ContentErrorContext;
template <class T>
class Fields;

// A closed polygon through Points (plus the offset), convex or not; concave ones are split into triangles.
class PolygonCollider2D final : public Collider2D {
public:
    // The fields that scene and prefab files set.
    static void Describe(Fields<PolygonCollider2D>& f);
    // Rejects a file whose values cannot make a body or shape.
    void Validate(ContentErrorContext& at) const;

    std::vector<Vector2> Points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

    const std::vector<Vector2>& points() const { return Points; }
    void SetPoints(std::vector<Vector2> points);

protected:
    void BuildShapes(ShapeBuilder& builder) const override;
};

}  // namespace krovnik::platform

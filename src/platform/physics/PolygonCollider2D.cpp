/*
 * Hands the polygon's corners and offset to the shape builder, and rebuilds the shapes when the
 * corners are replaced.
 */
#include "platform/physics/PolygonCollider2D.h"

#include "platform/physics/ShapeBuilder.h"

namespace krovnik::platform {

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
    Points = std::move(points);
    Rebuild();
}

void PolygonCollider2D::BuildShapes(ShapeBuilder& builder) const {
    builder.Polygon(Points, Offset);
}

}  // namespace krovnik::platform

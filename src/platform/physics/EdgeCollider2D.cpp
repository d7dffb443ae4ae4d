/*
 * Holds an edge collider's line: new points replace the old ones and rebuild the shapes, shifted
 * by Offset.
 */
#include "platform/physics/EdgeCollider2D.h"

#include "platform/physics/ShapeBuilder.h"

namespace krovnik::platform {

void EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
    Points = std::move(points);
    Rebuild();
}

void EdgeCollider2D::BuildShapes(ShapeBuilder& builder) const {
    builder.Edges(Points, Offset);
}

}  // namespace krovnik::platform

/*
 * Passes offset and radius to the builder as one circle; setting an equal radius returns early
 * without a rebuild.
 */
#include "platform/physics/CircleCollider2D.h"

#include "platform/physics/ShapeBuilder.h"

namespace krovnik::platform {

void CircleCollider2D::SetRadius(float radius) {
    if (radius == Radius) {
        return;
    }
    Radius = radius;
    Rebuild();
}

void CircleCollider2D::BuildShapes(ShapeBuilder& builder) const {
    builder.Circle(Offset, Radius);
}

}  // namespace krovnik::platform

/*
 * Passes offset and size to the builder as one box; SetSize rebuilds even for an unchanged size.
 */
#include "platform/physics/BoxCollider2D.h"

#include "platform/physics/ShapeBuilder.h"

namespace krovnik::platform {

void BoxCollider2D::SetSize(Vector2 size) {
    Size = size;
    Rebuild();
}

void BoxCollider2D::BuildShapes(ShapeBuilder& builder) const {
    builder.Box(Offset, Size);
}

}  // namespace krovnik::platform

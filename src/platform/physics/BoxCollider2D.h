#pragma once

#include "platform/physics/Collider2D.h"

namespace krovnik::platform {

// A box of Size around the offset, turned with the object.
class BoxCollider2D final : public Collider2D {
public:
    Vector2 Size{1.0f, 1.0f};

    Vector2 size() const { return Size; }
    void SetSize(Vector2 size);

protected:
    void BuildShapes(ShapeBuilder& builder) const override;
};

}  // namespace krovnik::platform

#pragma once

#include "platform/physics/Collider2D.h"

namespace krovnik::platform {

// A circle around the offset; the radius follows the larger of the object's x and y scales.
class CircleCollider2D final : public Collider2D {
public:
    float Radius = 0.5f;

    float radius() const { return Radius; }
    void SetRadius(float radius);

protected:
    void BuildShapes(ShapeBuilder& builder) const override;
};

}  // namespace krovnik::platform

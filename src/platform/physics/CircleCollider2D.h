#pragma once

#include "platform/physics/Collider2D.h"

namespace krovnik::platform {

class ContentErrorContext;
template <class T>
class Fields;

// A circle around the offset; the radius follows the larger of the object's x and y scales.
class CircleCollider2D final : public Collider2D {
public:
    // The fields that scene and prefab files set.
    static void Describe(Fields<CircleCollider2D>& f);
    // Rejects a file whose values cannot make a body or shape.
    void Validate(ContentErrorContext& at) const;

    float Radius = 0.5f;

    float radius() const { return Radius; }
    void SetRadius(float radius);

protected:
    void BuildShapes(ShapeBuilder& builder) const override;
};

}  // namespace krovnik::platform

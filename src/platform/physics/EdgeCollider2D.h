#pragma once

#include <vector>

#include "platform/physics/Collider2D.h"

namespace krovnik::platform {

class ContentErrorContext;
template <class T>
class Fields;

// An open line through Points (plus the offset), solid from both sides.
class EdgeCollider2D final : public Collider2D {
public:
    // The fields that scene and prefab files set.
    static void Describe(Fields<EdgeCollider2D>& f);
    // Rejects a file whose values cannot make a body or shape.
    void Validate(ContentErrorContext& at) const;

    std::vector<Vector2> Points{{-0.5f, 0.0f}, {0.5f, 0.0f}};

    const std::vector<Vector2>& points() const { return Points; }
    void SetPoints(std::vector<Vector2> points);

protected:
    void BuildShapes(ShapeBuilder& builder) const override;
};

}  // namespace krovnik::platform

#pragma once

#include "platform/physics/Collider2D.h"

namespace krovnik::platform {

class ContentErrorContext;
template <class T>
class Fields;

// A box of Size around the offset, turned with the object.
class BoxCollider2D final : public Collider2D {
public:
    // The fields that scene and prefab files set.
    static void Describe(Fields<BoxCollider2D>& f);
    // Rejects a file whose values cannot make a body or shape.
    void Validate(ContentErrorContext& at) const;

    Vector2 Size{1.0f, 1.0f};

    Vector2 size() const { return Size; }
    void SetSize(Vector2 size);

protected:
    void BuildShapes(ShapeBuilder& builder) const override;
};

}  // namespace krovnik::platform

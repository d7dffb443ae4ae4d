#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Vector.h"

class b2Body;
class b2Fixture;

namespace krovnik::platform {

class PhysicsWorld;
class Rigidbody2D;
class ShapeBuilder;

// Base of the 2D colliders. On an object with a Rigidbody2D the collider is a shape of that body; without
// one it is static scenery (a static body of its own). Shapes follow the object's scale.
//
// Changing a shape setting at run time (radius, size, points, offset, trigger flag, friction, bounciness,
// density) rebuilds the shapes; contacts then begin anew. Triggers report OnTriggerEnter2D and do not push.
// A shape that Box2D cannot take (zero size, fewer than three distinct polygon points) is logged and left out.
class Collider2D : public Component {
public:
    bool IsTrigger = false;
    float Friction = 0.4f;
    float Bounciness = 0.0f;
    float Density = 1.0f;
    Vector2 Offset;

    ~Collider2D() override;

    bool isTrigger() const { return IsTrigger; }
    void SetIsTrigger(bool trigger);
    void SetFriction(float friction);
    void SetBounciness(float bounciness);
    void SetDensity(float density);
    Vector2 offset() const { return Offset; }
    void SetOffset(Vector2 offset);

    // The body this collider belongs to, or none for static scenery.
    Rigidbody2D* attachedRigidbody() const { return _rigidbody; }
    // Whether a world point lies inside this collider's shapes (edges contain no point).
    bool OverlapPoint(Vector2 point) const;

protected:
    Collider2D() = default;
    // Appends this collider's shapes in the object's local frame (the builder applies the scale).
    virtual void BuildShapes(ShapeBuilder& builder) const = 0;
    // After a change of geometry.
    void Rebuild();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Physics2D;
    friend class Rigidbody2D;

    // Moves the shapes onto `body`'s Box2D body, or onto a static body of its own when `body` is none.
    void Attach(Rigidbody2D* body);
    void CreateFixtures();
    void DestroyFixtures();
    void DestroyOwnBody();
    // While inactive: an own static body leaves the world; see Rigidbody2D::Release.
    void Release();
    // The transform moved: re-place an own static body, rebuild when the scale changed.
    void SyncFromTransform();
    bool ScaleChanged() const;

    b2Body* _body = nullptr;
    PhysicsWorld* _world = nullptr;  // the world of _body
    bool _ownsBody = false;
    Rigidbody2D* _rigidbody = nullptr;
    std::vector<b2Fixture*> _fixtures;
    Vector2 _appliedScale{1.0f, 1.0f};
    int _staticSlot = -1;
    bool _released = false;  // its shapes come back on the next OnEnable
};

}  // namespace krovnik::platform

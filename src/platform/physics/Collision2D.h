#pragma once

#include "platform/core/Vector.h"

namespace krovnik::platform {

class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;

// One point where two colliders touch, in world units. The normal points from the other collider toward
// the one that receives the notification.
struct ContactPoint2D {
    Vector2 point;
    Vector2 normal;
};

// What OnCollisionEnter2D tells a behaviour about a contact that began in the last physics step.
// "Other" is the party that was hit; the pointers are valid during the notification only.
class Collision2D {
public:
    GameObject& gameObject() const;
    Transform& transform() const;
    // The other party's collider and its rigid body (none for static scenery).
    Collider2D* collider() const { return _collider; }
    Rigidbody2D* rigidbody() const { return _rigidbody; }
    // The receiving side.
    Collider2D* otherCollider() const { return _otherCollider; }
    Rigidbody2D* otherRigidbody() const { return _otherRigidbody; }
    // Velocity of the other party relative to the receiver, as the contact began (before the solver acted).
    Vector2 relativeVelocity() const { return _relativeVelocity; }
    int contactCount() const { return _contactCount; }
    ContactPoint2D GetContact(int index) const { return _contacts[index < 0 ? 0 : (index > 1 ? 1 : index)]; }

private:
    friend class PhysicsWorld;
    Collider2D* _collider = nullptr;
    Rigidbody2D* _rigidbody = nullptr;
    Collider2D* _otherCollider = nullptr;
    Rigidbody2D* _otherRigidbody = nullptr;
    Vector2 _relativeVelocity;
    ContactPoint2D _contacts[2];
    int _contactCount = 0;
};

}  // namespace krovnik::platform

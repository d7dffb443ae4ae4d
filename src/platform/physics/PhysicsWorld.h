#pragma once

#include <box2d/box2d.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"

namespace krovnik::platform {

class Collider2D;
class Rigidbody2D;

// The engine system that owns the Box2D world of one application. Engine-internal: game code uses
// Physics2D and the components. One exists at a time (the application's).
class PhysicsWorld final : public EngineSystem, private b2ContactListener {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld* current() { return s_current; }

    // Transform sync, one Box2D step, pose write-back, then the notifications.
    void FixedStep(float dt) override;
    void SyncTransforms();

    b2World& world() { return _world; }
    // The 2D angle (radians) of a rotation, and back.
    static float AngleOf(const Quaternion& q);
    static Quaternion RotationOf(float radians);
    int velocityIterations = 8;
    int positionIterations = 3;

private:
    friend class Rigidbody2D;
    friend class Collider2D;

    struct ContactRecord {
        Ref<Collider2D> a;
        Ref<Collider2D> b;
        b2Vec2 velocityA;
        b2Vec2 velocityB;
        b2Vec2 points[2];
        b2Vec2 normal;  // from a to b
        int pointCount;
        bool trigger;
    };

    void BeginContact(b2Contact* contact) override;
    void WriteBack();
    void Deliver();

    void AddBody(Rigidbody2D* body);
    void RemoveBody(Rigidbody2D* body);
    void AddStatic(Collider2D* collider);
    // Re-places a body whose transform moved and rebuilds colliders whose scale changed.
    void SyncBody(Rigidbody2D& body);
    void RemoveStatic(Collider2D* collider);

    static inline PhysicsWorld* s_current = nullptr;
    b2World _world;
    std::vector<Rigidbody2D*> _bodies;
    std::vector<Collider2D*> _statics;
    std::vector<ContactRecord> _contacts;
    std::vector<ContactRecord> _delivering;
    std::vector<Collider2D*> _scratch;
    bool _inDelivery = false;
};

}  // namespace krovnik::platform

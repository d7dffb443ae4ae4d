/*
 * Runs the Box2D world in step with the engine's transforms. FixedStep sets the order: changed
 * transforms move the bodies, Box2D steps, new poses go back to the transforms, and only then do
 * behaviours hear of contacts. BeginContact, called by Box2D during the step, just records into
 * _contacts, which Deliver swaps out and hands to both sides. _bodies and _statics list what takes
 * part in the sync, and their members keep their own index as a slot.
 */
#include "platform/physics/PhysicsWorld.h"

#include <cmath>
#include <exception>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/physics/Rigidbody2D.h"

namespace krovnik::platform {

namespace {

template <class F>
void ForEachBehaviour(GameObject& go, const char* what, F&& f) {
    const auto& components = go.components();
    // Index and size are read anew in each round because a handler may add components; the loop
    // ends once the object is inactive.
    for (std::size_t i = 0; i < components.size() && go.activeInHierarchy(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(components[i].get());
        if (b == nullptr || !b->isActiveAndEnabled()) {
            continue;
        }
        // A std::exception stops here; if it left Deliver, _inDelivery would stay true and later
        // contacts would not be delivered.
        try {
            f(*b);
        } catch (const std::exception& e) {
            Log::Error(std::string(what) + " of '" + b->name() + "' failed: " + e.what());
        }
    }
}

Vector2 ToVector(b2Vec2 v) {
    return {v.x, v.y};
}

}  // namespace

GameObject& Collision2D::gameObject() const {
    return _collider->gameObject();
}
Transform& Collision2D::transform() const {
    return _collider->transform();
}

PhysicsWorld::PhysicsWorld() : _world(b2Vec2(0.0f, -9.81f)) {
    _world.SetContactListener(this);
    _contacts.reserve(256);
    _delivering.reserve(256);
    s_current = this;
    RegisterPhysicsComponents();
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world forget their Box2D objects, which die with it.
    for (b2Body* b = _world.GetBodyList(); b != nullptr; b = b->GetNext()) {
        for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
            // With _body and _world null and _ownsBody false, the collider's later cleanup makes
            // no Box2D calls.
            c->_fixtures.clear();
            c->_body = nullptr;
            c->_world = nullptr;
            c->_ownsBody = false;
            c->_rigidbody = nullptr;
            c->_staticSlot = -1;
        }
        if (auto* rb = reinterpret_cast<Rigidbody2D*>(b->GetUserData().pointer)) {
            rb->_body = nullptr;
            rb->_world = nullptr;
            rb->_slot = -1;
        }
    }
    _world.SetContactListener(nullptr);
    // A world built after this one may already be the current one and must stay so.
    if (s_current == this) {
        s_current = nullptr;
    }
}

float PhysicsWorld::AngleOf(const Quaternion& q) {
    // A turn about z alone is (0, 0, sin(a/2), cos(a/2)), so doubling atan2 gives a back: z = w =
    // 0.7071 gives 2 * 0.7854 = 1.5708, a quarter turn.
    if (q.x == 0.0f && q.y == 0.0f) {
        return 2.0f * std::atan2(q.z, q.w);
    }
    return q.eulerAngles().z * Mathf::Deg2Rad;
}

Quaternion PhysicsWorld::RotationOf(float radians) {
    return {0.0f, 0.0f, std::sin(radians * 0.5f), std::cos(radians * 0.5f)};
}

void PhysicsWorld::AddBody(Rigidbody2D* body) {
    body->_slot = static_cast<int>(_bodies.size());
    _bodies.push_back(body);
}

void PhysicsWorld::RemoveBody(Rigidbody2D* body) {
    if (body->_slot < 0) {
        return;
    }
    // In order: the others are synced in this order, and that order is part of every outcome.
    auto slot = static_cast<std::size_t>(body->_slot);
    _bodies.erase(_bodies.begin() + static_cast<std::ptrdiff_t>(slot));
    // The members behind the gap moved down by one: after slot 1 of 4 is removed, old slots 2 and
    // 3 become 1 and 2.
    for (std::size_t i = slot; i < _bodies.size(); ++i) {
        _bodies[i]->_slot = static_cast<int>(i);
    }
    body->_slot = -1;
}

void PhysicsWorld::AddStatic(Collider2D* collider) {
    collider->_staticSlot = static_cast<int>(_statics.size());
    _statics.push_back(collider);
}

void PhysicsWorld::RemoveStatic(Collider2D* collider) {
    if (collider->_staticSlot < 0) {
        return;
    }
    // In order, as for bodies.
    auto slot = static_cast<std::size_t>(collider->_staticSlot);
    _statics.erase(_statics.begin() + static_cast<std::ptrdiff_t>(slot));
    for (std::size_t i = slot; i < _statics.size(); ++i) {
        _statics[i]->_staticSlot = static_cast<int>(i);
    }
    collider->_staticSlot = -1;
}

void PhysicsWorld::SyncBody(Rigidbody2D& rb) {
    const Transform& t = *rb._transform;
    Vector3 p = t.position();
    float angle = AngleOf(t.rotation());
    rb._body->SetTransform({p.x, p.y}, angle);
    // SetTransform does not wake a body, so a sleeping one would otherwise hang where it was put.
    if (rb._body->GetType() == b2_dynamicBody) {
        rb._body->SetAwake(true);
    }
    rb._lastX = p.x;
    rb._lastY = p.y;
    rb._lastAngle = angle;
    // Rebuild destroys and creates fixtures, which would break a walk along the body's fixture
    // list, so the colliders are gathered first. Fixtures of one collider are created together and
    // lie side by side, so comparing with the last entry is enough to drop repeats.
    _scratch.clear();
    for (b2Fixture* f = rb._body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
        if (_scratch.empty() || _scratch.back() != c) {
            _scratch.push_back(c);
        }
    }
    for (Collider2D* c : _scratch) {
        if (c->ScaleChanged()) {
            c->Rebuild();
        }
    }
}

void PhysicsWorld::SyncTransforms() {
    // Several components may share a transform: clear the flags only after all have looked.
    for (Rigidbody2D* rb : _bodies) {
        if (rb->_transform->hasChanged) {
            SyncBody(*rb);
        }
    }
    for (std::size_t i = 0; i < _statics.size(); ++i) {
        if (_statics[i]->transform().hasChanged) {
            _statics[i]->SyncFromTransform();
        }
    }
    for (Rigidbody2D* rb : _bodies) {
        rb->_transform->hasChanged = false;
    }
    for (Collider2D* c : _statics) {
        c->transform().hasChanged = false;
    }
}

void PhysicsWorld::FixedStep(float dt) {
    SyncTransforms();
    _world.Step(dt, velocityIterations, positionIterations);
    WriteBack();
    Deliver();
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody2D* rb : _bodies) {
        b2Body* b = rb->_body;
        if (b->GetType() == b2_staticBody || !b->IsAwake() || !b->IsEnabled()) {
            continue;
        }
        const b2Vec2& p = b->GetPosition();
        float angle = b->GetAngle();
        if (p.x == rb->_lastX && p.y == rb->_lastY && angle == rb->_lastAngle) {
            continue;
        }
        rb->_lastX = p.x;
        rb->_lastY = p.y;
        rb->_lastAngle = angle;
        Transform& t = *rb->_transform;
        // Without a parent, local and world pose coincide. Both branches keep z, as Box2D knows
        // only x and y.
        if (t.parent() == nullptr) {
            t.SetLocalPosition({p.x, p.y, t.localPosition().z});
            t.SetLocalRotation(RotationOf(angle));
        } else {
            t.SetPosition({p.x, p.y, t.position().z});
            t.SetRotation(RotationOf(angle));
        }
        // Otherwise the next SyncTransforms would take this write for a script's, push the pose
        // back and wake the body.
        t.hasChanged = false;
    }
}

void PhysicsWorld::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    auto* a = reinterpret_cast<Collider2D*>(fa->GetUserData().pointer);
    auto* b = reinterpret_cast<Collider2D*>(fb->GetUserData().pointer);
    if (a == nullptr || b == nullptr) {
        return;
    }
    ContactRecord r{a, b, {}, {}, {}, {}, 0, fa->IsSensor() || fb->IsSensor()};
    // A sensor contact has no manifold points, so its velocities are taken at the centre of A's
    // body.
    b2Vec2 at = fa->GetBody()->GetWorldCenter();
    if (!r.trigger) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        r.pointCount = contact->GetManifold()->pointCount;
        r.normal = wm.normal;
        for (int i = 0; i < r.pointCount && i < 2; ++i) {
            r.points[i] = wm.points[i];
        }
        if (r.pointCount > 0) {
            at = wm.points[0];
        }
    }
    // Taken at the same point for both bodies, so spin counts, and now, before the solver changes
    // them.
    r.velocityA = fa->GetBody()->GetLinearVelocityFromWorldPoint(at);
    r.velocityB = fb->GetBody()->GetLinearVelocityFromWorldPoint(at);
    _contacts.push_back(std::move(r));
}

void PhysicsWorld::Deliver() {
    if (_contacts.empty() || _inDelivery) {
        return;  // a step run from a handler leaves its contacts to the delivery after it
    }
    _inDelivery = true;
    // A handler may step the world and so append to _contacts; the swap keeps the vector of this
    // loop out of its reach.
    _delivering.swap(_contacts);
    for (const ContactRecord& r : _delivering) {
        for (int side = 0; side < 2; ++side) {
            Collider2D* self = side == 0 ? r.a.get() : r.b.get();
            Collider2D* other = side == 0 ? r.b.get() : r.a.get();
            // Checked anew for each side, because an earlier handler may have destroyed or
            // deactivated either object.
            if (self == nullptr || other == nullptr || !self->gameObject().activeInHierarchy() ||
                !other->gameObject().activeInHierarchy()) {
                continue;
            }
            if (r.trigger) {
                ForEachBehaviour(self->gameObject(), "OnTriggerEnter2D",
                                 [&](Behaviour& beh) { beh.OnTriggerEnter2D(*other); });
                continue;
            }
            Collision2D c;
            c._collider = other;
            c._rigidbody = other->attachedRigidbody();
            c._otherCollider = self;
            c._otherRigidbody = self->attachedRigidbody();
            // Other minus self: with A moving at (3, 0) into a resting B, A is told (-3, 0) and B
            // is told (3, 0).
            b2Vec2 rel = side == 0 ? r.velocityB - r.velocityA : r.velocityA - r.velocityB;
            c._relativeVelocity = ToVector(rel);
            c._contactCount = r.pointCount;
            // The stored normal runs from a to b, but a receiver expects it to point at itself, so
            // a gets it reversed: (1, 0) becomes (-1, 0).
            Vector2 normal = side == 0 ? ToVector(-r.normal) : ToVector(r.normal);
            for (int i = 0; i < r.pointCount && i < 2; ++i) {
                c._contacts[i] = {ToVector(r.points[i]), normal};
            }
            ForEachBehaviour(self->gameObject(), "OnCollisionEnter2D",
                             [&](Behaviour& beh) { beh.OnCollisionEnter2D(c); });
        }
    }
    _delivering.clear();
    _inDelivery = false;
}

}  // namespace krovnik::platform

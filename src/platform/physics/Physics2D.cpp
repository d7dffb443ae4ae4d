/*
 * Forwards settings and queries to the current PhysicsWorld; with no world, getters return fixed
 * values, setters do nothing and queries come back empty. The overlap queries work in two steps:
 * Box2D's broad phase offers fixtures whose boxes meet a search box, then a callback class tests
 * the real shape and maps the fixture to its collider. Both sync transforms first, so a pose
 * written since the last step counts.
 */
#include "platform/physics/Physics2D.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace krovnik::platform {

namespace {

Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

// Front to back: lower z first, then creation order.
bool InFront(Collider2D* a, Collider2D* b) {
    float za = a->transform().position().z;
    float zb = b->transform().position().z;
    return za != zb ? za < zb : a->GetInstanceID() < b->GetInstanceID();
}

class PointQuery final : public b2QueryCallback {
public:
    explicit PointQuery(b2Vec2 p) : _p(p) {}
    bool ReportFixture(b2Fixture* f) override {
        Collider2D* c = ColliderOf(f);
        // The broad phase works with enlarged boxes, so TestPoint has the last word. Skipping the
        // current best saves repeated tests for a collider made of several fixtures.
        if (c != nullptr && c != best && f->TestPoint(_p) && (best == nullptr || InFront(c, best))) {
            best = c;
        }
        // Returning false would end the query, and a collider further in front may still follow.
        return true;
    }
    Collider2D* best = nullptr;

private:
    b2Vec2 _p;
};

class CircleQuery final : public b2QueryCallback {
public:
    CircleQuery(const b2CircleShape& circle, std::vector<Collider2D*>& out) : _circle(circle), _out(out) {}
    bool ReportFixture(b2Fixture* f) override {
        Collider2D* c = ColliderOf(f);
        // A collider with several fixtures is offered once for each, but may be listed only once.
        if (c == nullptr || std::find(_out.begin(), _out.end(), c) != _out.end()) {
            return true;
        }
        // The circle's centre is already in world coordinates, so it needs no transform of its
        // own.
        b2Transform identity;
        identity.SetIdentity();
        // A chain shape has one child per segment; the first that overlaps settles the matter.
        for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
            if (b2TestOverlap(&_circle, 0, f->GetShape(), child, identity, f->GetBody()->GetTransform())) {
                _out.push_back(c);
                break;
            }
        }
        return true;
    }

private:
    const b2CircleShape& _circle;
    std::vector<Collider2D*>& _out;
};

}  // namespace

Vector2 Physics2D::gravity() {
    PhysicsWorld* w = PhysicsWorld::current();
    if (w == nullptr) {
        // The value a new PhysicsWorld starts with.
        return {0.0f, -9.81f};
    }
    b2Vec2 g = w->world().GetGravity();
    return {g.x, g.y};
}

void Physics2D::SetGravity(Vector2 gravity) {
    if (PhysicsWorld* w = PhysicsWorld::current()) {
        w->world().SetGravity({gravity.x, gravity.y});
    }
}

int Physics2D::velocityIterations() {
    PhysicsWorld* w = PhysicsWorld::current();
    return w != nullptr ? w->velocityIterations : 8;
}

int Physics2D::positionIterations() {
    PhysicsWorld* w = PhysicsWorld::current();
    return w != nullptr ? w->positionIterations : 3;
}

void Physics2D::SetIterations(int velocity, int position) {
    if (PhysicsWorld* w = PhysicsWorld::current()) {
        // At least one of each: SetIterations(0, 5) stores 1 and 5.
        w->velocityIterations = std::max(velocity, 1);
        w->positionIterations = std::max(position, 1);
    }
}

void Physics2D::SetAllowSleeping(bool allow) {
    if (PhysicsWorld* w = PhysicsWorld::current()) {
        w->world().SetAllowSleeping(allow);
    }
}

Collider2D* Physics2D::OverlapPoint(Vector2 point) {
    PhysicsWorld* w = PhysicsWorld::current();
    if (w == nullptr) {
        return nullptr;
    }
    w->SyncTransforms();
    b2Vec2 p(point.x, point.y);
    PointQuery q(p);
    b2AABB box;
    // This box only gathers candidates; the margin of 1e-4 cannot make a collider match, as
    // TestPoint uses p itself.
    box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
    w->world().QueryAABB(&q, box);
    return q.best;
}

int Physics2D::OverlapCircle(Vector2 center, float radius, std::vector<Collider2D*>& results) {
    // Cleared before the world check, so old entries never pass for a result.
    results.clear();
    PhysicsWorld* w = PhysicsWorld::current();
    if (w == nullptr) {
        return 0;
    }
    w->SyncTransforms();
    b2CircleShape circle;
    circle.m_p.Set(center.x, center.y);
    // A radius of -2 becomes 0, which keeps lowerBound from passing upperBound.
    circle.m_radius = std::max(radius, 0.0f);
    CircleQuery q(circle, results);
    b2AABB box;
    box.lowerBound = circle.m_p - b2Vec2(circle.m_radius, circle.m_radius);
    box.upperBound = circle.m_p + b2Vec2(circle.m_radius, circle.m_radius);
    w->world().QueryAABB(&q, box);
    // Box2D reports in the order of its tree, which says nothing about depth.
    std::sort(results.begin(), results.end(), InFront);
    return static_cast<int>(results.size());
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 center, float radius) {
    std::vector<Collider2D*> results;
    OverlapCircle(center, radius, results);
    return results;
}

void Physics2D::Simulate(float dt) {
    if (PhysicsWorld* w = PhysicsWorld::current()) {
        w->FixedStep(dt);
    }
}

void Physics2D::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::current()) {
        w->SyncTransforms();
    }
}

int Physics2D::bodyCount() {
    PhysicsWorld* w = PhysicsWorld::current();
    return w != nullptr ? w->world().GetBodyCount() : 0;
}

void Physics2D::ReleaseInactiveBodies(const GameObject& root) {
    std::vector<Rigidbody2D*> bodies;
    root.GetComponentsInChildren(bodies, true);
    for (Rigidbody2D* b : bodies) {
        b->Release();
    }
    std::vector<Collider2D*> colliders;
    root.GetComponentsInChildren(colliders, true);
    for (Collider2D* c : colliders) {
        // Acts only on an inactive collider with an own static body; one that sits on a
        // Rigidbody2D passes through unchanged.
        c->Release();
    }
}

}  // namespace krovnik::platform

/*
 * Gives a collider its Box2D fixtures, either on the body of a Rigidbody2D or on a static body
 * that the collider owns. Attach picks the body, and CreateFixtures has the subclass fill it
 * through BuildShapes; later changes of geometry go through Rebuild. _ownsBody decides whether the
 * collider may destroy or switch the body. _fixtures holds raw pointers, so it is emptied before
 * the body under it is destroyed or exchanged.
 */
#include "platform/physics/Collider2D.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/ShapeBuilder.h"

namespace krovnik::platform {

namespace {

Vector2 PlanarScale(const Transform& t) {
    Vector3 s = t.lossyScale();
    return {s.x, s.y};
}

}  // namespace

Collider2D::~Collider2D() {
    DestroyFixtures();
    DestroyOwnBody();
}

void Collider2D::Awake() {
    Attach(GetComponent<Rigidbody2D>());
}

void Collider2D::Release() {
    // Only an own static body goes. DestroyOwnBody clears _ownsBody, so the Attach in the next
    // OnEnable makes a new one.
    if (_ownsBody && _body != nullptr && !isActiveAndEnabled()) {
        DestroyOwnBody();
        _released = true;
    }
}

void Collider2D::OnEnable() {
    if (_released) {
        _released = false;
        Attach(GetComponent<Rigidbody2D>());
    }
    if (_ownsBody && _body != nullptr) {
        _body->SetEnabled(true);
    }
}

void Collider2D::OnDisable() {
    if (_ownsBody && _body != nullptr) {
        _body->SetEnabled(false);
    }
}

void Collider2D::OnDestroy() {
    // Kept because _rigidbody is cleared below, while ApplyMass has to run after this collider's
    // fixtures have left the body.
    Rigidbody2D* rb = _rigidbody;
    DestroyFixtures();
    DestroyOwnBody();
    _body = nullptr;
    _world = nullptr;
    _rigidbody = nullptr;
    if (rb != nullptr) {
        rb->ApplyMass();
    }
}

void Collider2D::Attach(Rigidbody2D* body) {
    PhysicsWorld* w = PhysicsWorld::current();
    if (w == nullptr) {
        return;
    }
    // Must come before _body changes, since Box2D wants a fixture destroyed by the body that holds
    // it.
    DestroyFixtures();
    if (body != nullptr) {
        b2Body* b = body->EnsureBody();
        if (b == nullptr) {
            return;
        }
        // Acts on _body and clears it, so the new body is stored only afterwards.
        DestroyOwnBody();
        _body = b;
        _world = body->_world;
        _rigidbody = body;
    } else {
        _rigidbody = nullptr;
        if (!_ownsBody) {
            Transform& t = transform();
            Vector3 p = t.position();
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position.Set(p.x, p.y);
            def.angle = PhysicsWorld::AngleOf(t.rotation());
            // On an inactive object the body starts disabled, and OnEnable switches it on.
            def.enabled = gameObject().activeInHierarchy();
            _body = w->world().CreateBody(&def);
            _world = w;
            _ownsBody = true;
            w->AddStatic(this);
        }
    }
    CreateFixtures();
    if (_rigidbody != nullptr) {
        _rigidbody->ApplyMass();
    }
}

void Collider2D::CreateFixtures() {
    if (_body == nullptr) {
        return;
    }
    b2FixtureDef def;
    // Negative settings count as 0: a Friction of -1 stays -1 in the field but reaches Box2D as 0.
    def.friction = Friction < 0.0f ? 0.0f : Friction;
    def.restitution = Bounciness < 0.0f ? 0.0f : Bounciness;
    def.density = Density < 0.0f ? 0.0f : Density;
    def.isSensor = IsTrigger;
    // Contacts and queries find their way from a fixture back to its collider through this
    // pointer.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    // Box2D bodies have no scale, so it goes into the shapes; ScaleChanged compares against this
    // copy.
    _appliedScale = PlanarScale(transform());
    ShapeBuilder builder(_body, def, _appliedScale, _fixtures, "Collider on '" + name() + "'");
    BuildShapes(builder);
}

void Collider2D::DestroyFixtures() {
    if (_body != nullptr && _world != nullptr) {
        for (b2Fixture* f : _fixtures) {
            _body->DestroyFixture(f);
        }
    }
    _fixtures.clear();
}

void Collider2D::DestroyOwnBody() {
    PhysicsWorld* w = _world;
    if (_ownsBody && _body != nullptr && w != nullptr) {
        // DestroyBody would free the fixtures too and leave dangling pointers in _fixtures, so
        // they go first.
        DestroyFixtures();
        w->RemoveStatic(this);
        w->world().DestroyBody(_body);
    }
    if (_ownsBody) {
        _body = nullptr;
        _world = nullptr;
        _ownsBody = false;
    }
}

void Collider2D::Rebuild() {
    // Without a body the new setting just waits in its field for the next Attach.
    if (_body == nullptr) {
        return;
    }
    DestroyFixtures();
    CreateFixtures();
    if (_rigidbody != nullptr) {
        _rigidbody->ApplyMass();
    }
}

bool Collider2D::ScaleChanged() const {
    Vector2 s = PlanarScale(transform());
    return s.x != _appliedScale.x || s.y != _appliedScale.y;
}

void Collider2D::SyncFromTransform() {
    if (_ownsBody && _body != nullptr) {
        const Transform& t = transform();
        Vector3 p = t.position();
        _body->SetTransform({p.x, p.y}, PhysicsWorld::AngleOf(t.rotation()));
    }
    if (_body != nullptr && ScaleChanged()) {
        Rebuild();
    }
}

void Collider2D::SetIsTrigger(bool trigger) {
    if (trigger == IsTrigger) {
        return;
    }
    IsTrigger = trigger;
    Rebuild();  // new fixtures begin new contacts, so a trigger turned solid reports its collisions
}

void Collider2D::SetFriction(float friction) {
    Friction = friction;
    for (b2Fixture* f : _fixtures) {
        f->SetFriction(friction < 0.0f ? 0.0f : friction);
    }
    // Box2D mixes friction into a contact when it is created, so touching pairs keep the old value
    // until reset.
    if (_body != nullptr) {
        for (b2ContactEdge* e = _body->GetContactList(); e != nullptr; e = e->next) {
            e->contact->ResetFriction();
        }
    }
}

void Collider2D::SetBounciness(float bounciness) {
    Bounciness = bounciness;
    for (b2Fixture* f : _fixtures) {
        f->SetRestitution(bounciness < 0.0f ? 0.0f : bounciness);
    }
    if (_body != nullptr) {
        for (b2ContactEdge* e = _body->GetContactList(); e != nullptr; e = e->next) {
            e->contact->ResetRestitution();
        }
    }
}

void Collider2D::SetDensity(float density) {
    Density = density;
    for (b2Fixture* f : _fixtures) {
        f->SetDensity(density < 0.0f ? 0.0f : density);
    }
    // Box2D does not recompute a body's mass in SetDensity, hence the explicit call.
    if (_rigidbody != nullptr) {
        _rigidbody->ApplyMass();
    }
}

void Collider2D::SetOffset(Vector2 offset) {
    Offset = offset;
    Rebuild();
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    if (_world != nullptr) {
        _world->SyncTransforms();
    }
    for (b2Fixture* f : _fixtures) {
        if (f->TestPoint({point.x, point.y})) {
            return true;
        }
    }
    return false;
}

}  // namespace krovnik::platform

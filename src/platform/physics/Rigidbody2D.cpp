/*
 * Keeps a component's settings and its Box2D body in step. EnsureBody makes the body from the
 * transform, the fields and the kept velocity; DestroyBody unlinks the shapes' colliders and then
 * frees it. Setters store the value first and push it to the body if there is one, so a value set
 * early takes effect once the body is made. Box2D works in radians, the public methods in degrees.
 */
#include "platform/physics/Rigidbody2D.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"

namespace krovnik::platform {

namespace {

b2BodyType ToBox2D(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}

}  // namespace

// Finds nothing left to do if OnDestroy or Release has already freed the body.
Rigidbody2D::~Rigidbody2D() {
    DestroyBody();
}

// Returns the existing body or makes one; null means that there is no current world, so callers
// must check.
b2Body* Rigidbody2D::EnsureBody() {
    if (_body != nullptr) {
        return _body;
    }
    PhysicsWorld* w = PhysicsWorld::current();
    if (w == nullptr) {
        return nullptr;
    }
    Transform& t = transform();
    Vector3 p = t.position();
    float angle = PhysicsWorld::AngleOf(t.rotation());
    b2BodyDef def;
    def.type = ToBox2D(BodyType);
    def.position.Set(p.x, p.y);
    def.angle = angle;
    def.linearVelocity.Set(_velocity.x, _velocity.y);
    def.angularVelocity = _angularVelocity * Mathf::Deg2Rad;
    def.enabled = false;  // OnEnable switches it on
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    _body = w->world().CreateBody(&def);
    _world = w;
    // The starting pose is recorded as the last known one, with the angle in radians as Box2D has
    // it.
    _transform = &t;
    _lastX = p.x;
    _lastY = p.y;
    _lastAngle = angle;
    w->AddBody(this);
    ApplySettings();
    ApplyMass();
    return _body;
}

void Rigidbody2D::ApplySettings() {
    if (_body == nullptr) {
        return;
    }
    // Negative drag counts as 0, since negative damping would add speed instead of taking it away.
    _body->SetLinearDamping(std::max(Drag, 0.0f));
    _body->SetAngularDamping(std::max(AngularDrag, 0.0f));
    _body->SetGravityScale(GravityScale);
    _body->SetFixedRotation(FreezeRotation);
    _body->SetBullet(CollisionDetection == CollisionDetectionMode2D::Continuous);
}

// ResetMassData derives mass, centre and inertia from the shapes' densities. Unless that result is
// wanted as it is, Mass then replaces the mass and the inertia is scaled by the same ratio: shapes
// with mass 2 and inertia 0.5 under a Mass of 6 end up with inertia 1.5.
void Rigidbody2D::ApplyMass() {
    if (_body == nullptr || _body->GetType() != b2_dynamicBody) {
        return;
    }
    _body->ResetMassData();
    if (UseAutoMass) {
        return;
    }
    b2MassData md;
    _body->GetMassData(&md);
    // Box2D turns a mass of zero or less into 1, so a tiny positive minimum is used instead.
    float m = std::max(Mass, 1e-4f);
    // Inertia about the body origin scales with the mass for the same shapes.
    md.I = md.mass > 0.0f ? md.I * (m / md.mass) : 0.0f;
    md.mass = m;
    _body->SetMassData(&md);
}

// Clears the links of every collider with a shape on the body before the body goes, because their
// fixture and body pointers would dangle afterwards. With no world recorded, the pointer is
// dropped without a Box2D call.
void Rigidbody2D::DestroyBody() {
    PhysicsWorld* w = _world;
    if (_body == nullptr || w == nullptr) {
        _body = nullptr;
        return;
    }
    // Shapes still on the body go with it.
    for (b2Fixture* f = _body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
        c->_fixtures.clear();
        c->_body = nullptr;
        c->_world = nullptr;
        c->_rigidbody = nullptr;
    }
    w->RemoveBody(this);
    w->world().DestroyBody(_body);
    _body = nullptr;
    _world = nullptr;
}

void Rigidbody2D::Awake() {
    if (GetComponent<Rigidbody2D>() != this) {
        // The colliders belong to the first; a second body would take them away.
        Log::Error("'" + name() + "' has more than one Rigidbody2D; only the first moves the object");
        return;
    }
    if (EnsureBody() == nullptr) {
        return;
    }
    std::vector<Collider2D*> colliders;
    gameObject().GetComponents(colliders);
    for (Collider2D* c : colliders) {
        // Only colliders that already sit on something else are moved here; those with no body yet
        // are left as they are.
        if (c->_body != nullptr && c->_rigidbody != this) {
            c->Attach(this);
        }
    }
}

// Does nothing while the component is active or when there is no body to give up.
void Rigidbody2D::Release() {
    if (_body == nullptr || isActiveAndEnabled()) {
        return;
    }
    // Its colliders, shapeless ones too (a shape Box2D could not take), bring their shapes back as they are
    // enabled again.
    std::vector<Collider2D*> colliders;
    gameObject().GetComponents(colliders);
    // Chosen before DestroyBody runs, because that clears the _rigidbody links this test reads.
    std::erase_if(colliders, [&](const Collider2D* c) { return c->_rigidbody != this; });
    DestroyBody();
    for (Collider2D* c : colliders) {
        c->_fixtures.clear();
        c->_body = nullptr;
        c->_world = nullptr;
        c->_rigidbody = nullptr;
        c->_released = true;
    }
    // Without this flag the next OnEnable would find no body and leave the object without one.
    _released = true;
}

// EnsureBody makes its bodies disabled, so a remade body needs SetEnabled just like one that was
// only switched off.
void Rigidbody2D::OnEnable() {
    if (_released) {
        _released = false;
        EnsureBody();
    }
    if (_body != nullptr) {
        _body->SetEnabled(true);
    }
}

void Rigidbody2D::OnDisable() {
    if (_body != nullptr) {
        // A body comes back at rest: pooled and replayed objects must not keep an old flight.
        _body->SetEnabled(false);
        _body->SetLinearVelocity({0.0f, 0.0f});
        _body->SetAngularVelocity(0.0f);
    }
    // The kept velocity is cleared too, or a body made again after Release would start with the
    // old one.
    _velocity = {};
    _angularVelocity = 0.0f;
}

// Detaching comes first: DestroyBody clears the _rigidbody link of colliders with shapes on the
// body, and this loop finds its colliders by that link.
void Rigidbody2D::OnDestroy() {
    std::vector<Collider2D*> colliders;
    gameObject().GetComponents(colliders);
    for (Collider2D* c : colliders) {
        if (c->_rigidbody == this) {
            c->Attach(nullptr);
        }
    }
    DestroyBody();
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    // Worked out before BodyType is overwritten. Only leaving Dynamic counts, so making a
    // kinematic body kinematic again keeps its velocity.
    bool stops = type != RigidbodyType2D::Dynamic && BodyType == RigidbodyType2D::Dynamic;
    BodyType = type;
    if (stops) {
        // Kinematic and static bodies are moved by code; they do not keep a dynamic flight.
        SetVelocity({});
        SetAngularVelocity(0.0f);
    }
    if (_body != nullptr && _body->GetType() != ToBox2D(type)) {
        _body->SetType(ToBox2D(type));
        // SetType recomputes the mass from the densities, so the configured Mass has to be applied
        // again.
        ApplyMass();
        _body->SetAwake(true);
    }
}

// Passing false makes a static body dynamic as well.
void Rigidbody2D::SetIsKinematic(bool kinematic) {
    SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

// Box2D changes the speed as it steps, so a live body is asked directly; _velocity holds only the
// last value set here.
Vector2 Rigidbody2D::velocity() const {
    if (_body == nullptr) {
        return _velocity;
    }
    b2Vec2 v = _body->GetLinearVelocity();
    return {v.x, v.y};
}

// Box2D ignores this for static bodies, and a nonzero value wakes a sleeping one.
void Rigidbody2D::SetVelocity(Vector2 v) {
    _velocity = v;
    if (_body != nullptr) {
        _body->SetLinearVelocity({v.x, v.y});
    }
}

float Rigidbody2D::angularVelocity() const {
    return _body == nullptr ? _angularVelocity : _body->GetAngularVelocity() * Mathf::Rad2Deg;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    _angularVelocity = degreesPerSecond;
    if (_body != nullptr) {
        _body->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
    }
}

// Box2D gives kinematic and static bodies no mass, so the field is returned for them. A dynamic
// body reports the mass in effect, which can be the automatic one or the minimum from ApplyMass.
float Rigidbody2D::mass() const {
    if (_body != nullptr && _body->GetType() == b2_dynamicBody) {
        return _body->GetMass();
    }
    return Mass;
}

void Rigidbody2D::SetMass(float mass) {
    Mass = mass;
    ApplyMass();
}

void Rigidbody2D::SetUseAutoMass(bool autoMass) {
    UseAutoMass = autoMass;
    ApplyMass();
}

void Rigidbody2D::SetGravityScale(float scale) {
    GravityScale = scale;
    ApplySettings();
}

void Rigidbody2D::SetDrag(float drag) {
    Drag = drag;
    ApplySettings();
}

void Rigidbody2D::SetAngularDrag(float drag) {
    AngularDrag = drag;
    ApplySettings();
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    FreezeRotation = freeze;
    ApplySettings();
    // Box2D resets the mass to the densities' value when the rotation lock changes, so Mass is set
    // again.
    ApplyMass();
}

void Rigidbody2D::SetCollisionDetectionMode(CollisionDetectionMode2D mode) {
    CollisionDetection = mode;
    ApplySettings();
}

Vector2 Rigidbody2D::position() const {
    if (_body == nullptr) {
        return transform().position();
    }
    b2Vec2 p = _body->GetPosition();
    return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
    return (_body == nullptr ? PhysicsWorld::AngleOf(transform().rotation()) : _body->GetAngle()) * Mathf::Rad2Deg;
}

// Acts through the centre of mass and so adds no spin. The final true wakes the body; Box2D
// ignores a force on a sleeping one otherwise.
void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (_body == nullptr || _body->GetType() != b2_dynamicBody) {
        return;
    }
    if (mode == ForceMode2D::Impulse) {
        _body->ApplyLinearImpulseToCenter({force.x, force.y}, true);
    } else {
        _body->ApplyForceToCenter({force.x, force.y}, true);
    }
}

// A body with locked rotation has no inverse inertia in Box2D, so neither mode turns it.
void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (_body == nullptr || _body->GetType() != b2_dynamicBody) {
        return;
    }
    if (mode == ForceMode2D::Impulse) {
        _body->ApplyAngularImpulse(torque, true);
    } else {
        _body->ApplyTorque(torque, true);
    }
}

// Without a body this is false, so IsAwake reports true.
bool Rigidbody2D::IsSleeping() const {
    return _body != nullptr && !_body->IsAwake();
}

void Rigidbody2D::WakeUp() {
    if (_body != nullptr) {
        _body->SetAwake(true);
    }
}

// Box2D also clears the velocity and pending forces when it puts a body to sleep.
void Rigidbody2D::Sleep() {
    if (_body != nullptr) {
        _body->SetAwake(false);
    }
}

}  // namespace krovnik::platform

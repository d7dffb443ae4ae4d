/*
 * Tells the content system how scene and prefab files fill the physics components. Describe ties a
 * field name in the file to a member, often with a permitted range, Validate turns down values
 * that no body or shape can be made from, and RegisterPhysicsComponents enters each type under its
 * name. A range speaks of one field, while Validate can weigh fields against each other, as with
 * Mass and UseAutoMass.
 */
#include "platform/physics/PhysicsRegistration.h"

#include <cmath>

#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentError.h"
#include "platform/content/Fields.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/EdgeCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace krovnik::platform {

namespace {

// Shared by the four collider types, so a field added here reaches all of them; T is the concrete
// collider whose fields are being described.
template <class T>
void DescribeCollider(Fields<T>& f) {
    f("IsTrigger", &Collider2D::IsTrigger);
    f("Friction", &Collider2D::Friction).Range(0, 10);
    f("Bounciness", &Collider2D::Bounciness).Range(kFractions);  // above 1 a body never rests
    f("Density", &Collider2D::Density).Range(0, 1000);
    f("Offset", &Collider2D::Offset).Range(-kLengths.max, kLengths.max);
}

}  // namespace

void Rigidbody2D::Describe(Fields<Rigidbody2D>& f) {
    f("BodyType", &Rigidbody2D::BodyType);
    f("Mass", &Rigidbody2D::Mass).Range(0, 1e6);
    f("UseAutoMass", &Rigidbody2D::UseAutoMass);
    f("GravityScale", &Rigidbody2D::GravityScale).Range(-100, 100);
    f("Drag", &Rigidbody2D::Drag).Range(0, 1000);
    f("AngularDrag", &Rigidbody2D::AngularDrag).Range(0, 1000);
    f("FreezeRotation", &Rigidbody2D::FreezeRotation);
    f("CollisionDetection", &Rigidbody2D::CollisionDetection);
}

void CircleCollider2D::Describe(Fields<CircleCollider2D>& f) {
    DescribeCollider(f);
    f("Radius", &CircleCollider2D::Radius).Range(kLengths);
}

void BoxCollider2D::Describe(Fields<BoxCollider2D>& f) {
    DescribeCollider(f);
    f("Size", &BoxCollider2D::Size).Range(kLengths);
}

void PolygonCollider2D::Describe(Fields<PolygonCollider2D>& f) {
    DescribeCollider(f);
    f("Points", &PolygonCollider2D::Points).Range(-kLengths.max, kLengths.max);
}

void EdgeCollider2D::Describe(Fields<EdgeCollider2D>& f) {
    DescribeCollider(f);
    f("Points", &EdgeCollider2D::Points).Range(-kLengths.max, kLengths.max);
}

namespace {

bool Positive(float v) {
    // Infinity is above 0, so it needs the finite test; NaN fails as well.
    return std::isfinite(v) && v > 0.0f;
}

}  // namespace

void Rigidbody2D::Validate(ContentErrorContext& at) const {
    // With UseAutoMass set, Mass is not checked here, so 0 passes.
    if (!UseAutoMass && !Positive(Mass)) {
        at.Fail("Mass", "must be above 0");
    }
}

void CircleCollider2D::Validate(ContentErrorContext& at) const {
    if (!Positive(Radius)) {
        at.Fail("Radius", "must be above 0");
    }
}

void BoxCollider2D::Validate(ContentErrorContext& at) const {
    // The sign is ignored: a Size of (-2, 1) passes this check, (0, 1) fails.
    if (!Positive(std::fabs(Size.x)) || !Positive(std::fabs(Size.y))) {
        at.Fail("Size", "both sides must be above 0");
    }
}

void PolygonCollider2D::Validate(ContentErrorContext& at) const {
    // Only the count is checked, so three equal points pass here.
    if (Points.size() < 3) {
        at.Fail("Points", "a polygon needs at least 3 points");
    }
}

void EdgeCollider2D::Validate(ContentErrorContext& at) const {
    if (Points.size() < 2) {
        at.Fail("Points", "an edge needs at least 2 points");
    }
}

void RegisterPhysicsComponents() {
    // The strings are the names that files use. PhysicsWorld calls this for each new world, so
    // repeated registration has to stay harmless.
    ComponentRegistry::Register<Rigidbody2D>("Rigidbody2D");
    ComponentRegistry::Register<CircleCollider2D>("CircleCollider2D");
    ComponentRegistry::Register<BoxCollider2D>("BoxCollider2D");
    ComponentRegistry::Register<PolygonCollider2D>("PolygonCollider2D");
    ComponentRegistry::Register<EdgeCollider2D>("EdgeCollider2D");
}

}  // namespace krovnik::platform

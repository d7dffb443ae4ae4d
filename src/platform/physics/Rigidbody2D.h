#pragma once

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Vector.h"

class b2Body;

namespace krovnik::platform {

class ContentErrorContext;
template <class T>
class Fields;

class Collider2D;
class PhysicsWorld;
class Transform;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
template <>
struct EnumNames<RigidbodyType2D> {
    static constexpr EnumName<RigidbodyType2D> table[] = {{"Dynamic", RigidbodyType2D::Dynamic},
                                                          {"Kinematic", RigidbodyType2D::Kinematic},
                                                          {"Static", RigidbodyType2D::Static}};
};
// Force acts over the next physics step; Impulse changes the velocity at once.
enum class ForceMode2D { Force, Impulse };
// Continuous keeps fast bodies from passing through dynamic bodies too (Box2D "bullets"); against static
// scenery every body is continuous.
enum class CollisionDetectionMode2D { Discrete, Continuous };
template <>
struct EnumNames<CollisionDetectionMode2D> {
    static constexpr EnumName<CollisionDetectionMode2D> table[] = {
        {"Discrete", CollisionDetectionMode2D::Discrete}, {"Continuous", CollisionDetectionMode2D::Continuous}};
};

// A Box2D body that moves its scene object. The colliders on the same object are its shapes.
//
// The public fields are the designer's settings, read when the body is made (scene load, first activation);
// at run time change them through the setters, which keep field and body in step. The body is enabled while
// its object is active in the hierarchy and comes back at rest after a deactivation; a body that stops being
// dynamic loses its velocity. Writing the transform teleports the body before the next step;
// after each step the body's pose is written to the transform. Angles are in degrees, angular velocity in
// degrees per second, forces in newtons (1 unit = 1 metre).
// Mass is `Mass` unless UseAutoMass, which takes it from the colliders' densities.
class Rigidbody2D final : public Component {
public:
    // The fields that scene and prefab files set.
    static void Describe(Fields<Rigidbody2D>& f);
    // Rejects a file whose values cannot make a body or shape.
    void Validate(ContentErrorContext& at) const;

    RigidbodyType2D BodyType = RigidbodyType2D::Dynamic;
    float Mass = 1.0f;
    bool UseAutoMass = false;
    float GravityScale = 1.0f;
    float Drag = 0.0f;
    float AngularDrag = 0.05f;
    bool FreezeRotation = false;
    CollisionDetectionMode2D CollisionDetection = CollisionDetectionMode2D::Discrete;

    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return BodyType; }
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return BodyType == RigidbodyType2D::Kinematic; }
    // True makes the body kinematic, false dynamic.
    void SetIsKinematic(bool kinematic);

    Vector2 velocity() const;
    void SetVelocity(Vector2 v);
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    float mass() const;
    void SetMass(float mass);
    void SetUseAutoMass(bool autoMass);
    float gravityScale() const { return GravityScale; }
    void SetGravityScale(float scale);
    float drag() const { return Drag; }
    void SetDrag(float drag);
    float angularDrag() const { return AngularDrag; }
    void SetAngularDrag(float drag);
    bool freezeRotation() const { return FreezeRotation; }
    void SetFreezeRotation(bool freeze);
    CollisionDetectionMode2D collisionDetectionMode() const { return CollisionDetection; }
    void SetCollisionDetectionMode(CollisionDetectionMode2D mode);

    // World pose of the body (as of the last step or transform sync).
    Vector2 position() const;
    float rotation() const;

    // Only dynamic bodies respond; Force mode acts during the next physics step.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    bool IsSleeping() const;
    bool IsAwake() const { return !IsSleeping(); }
    void WakeUp();
    void Sleep();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Collider2D;
    friend class PhysicsWorld;
    friend class Physics2D;

    // Makes the Box2D body if there is a world and none yet; colliders call it before the body's own Awake.
    b2Body* EnsureBody();
    void DestroyBody();
    // While inactive: the body leaves the world, to be made again on the next OnEnable.
    void Release();
    // After any change of shapes or mass settings.
    void ApplyMass();
    void ApplySettings();

    b2Body* _body = nullptr;
    PhysicsWorld* _world = nullptr;  // the world that made the body
    Transform* _transform = nullptr;
    int _slot = -1;
    bool _released = false;
    // Kept while there is no body, and the last pose written to the transform.
    Vector2 _velocity;
    float _angularVelocity = 0.0f;
    float _lastX = 0.0f;
    float _lastY = 0.0f;
    float _lastAngle = 0.0f;
};

}  // namespace krovnik::platform

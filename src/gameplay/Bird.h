#pragma once

#include "gameplay/Types.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"

namespace krovnik::platform {
class Rigidbody2D;
class TrailRenderer;
class CircleCollider2D;
template <class T>
class Fields;
}  // namespace krovnik::platform

namespace krovnik {

// A projectile: waits still in the line, is thrown by the slingshot, flies spinning with a trail, uses its
// kind's tap ability once per flight, and removes itself 1.5 s after everything has come to rest.
class Bird : public platform::Behaviour {
public:
    static void Describe(platform::Fields<Bird>& f);
    float BirdColliderRadiusBig = 1.0f;
    BirdType Type = BirdType::Default;
    float Torque = 100.0f;

    Bird();

    float BirdColliderRadiusNormal() const { return _birdColliderRadiusNormal; }
    void SetBirdColliderRadiusNormal(float r) { _birdColliderRadiusNormal = r; }
    BirdState State() const { return _state; }
    void SetState(BirdState s) { _state = s; }
    bool didActivateSpecial() const { return _didActivateSpecial; }

    void OnThrow();
    void OnReplica();
    platform::Routine DestroyAfter(float seconds);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    float _birdColliderRadiusNormal = 0.0f;
    BirdState _state = BirdState::BeforeThrown;
    bool _didActivateSpecial = false;
    bool _didDeactivate = false;
    platform::Vector3 _position;
    platform::Quaternion _rotation;
    platform::TrailRenderer* _trailRenderer = nullptr;
    platform::Rigidbody2D* _rigidbody = nullptr;
    platform::CircleCollider2D* _collider = nullptr;
};

}  // namespace krovnik

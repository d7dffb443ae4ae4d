#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"

namespace krovnik::platform {
class GameObject;
class Rigidbody2D;
template <class T>
class Fields;
}  // namespace krovnik::platform

namespace krovnik {

// Radial blasts: after a delay, pushes and lifts every body in range, blows up every breakable body in range
// and shows the pooled explosion visual.
class Explosion : public platform::Behaviour {
public:
    static void Describe(platform::Fields<Explosion>& f);
    static inline platform::Ref<Explosion> Instance;

    float Radius = 5.0f;
    float Power = 7.0f;
    float UpForce = 2.0f;

    void MakeExplosion(platform::Vector2 pos, float power, float radius);
    void MakeExplosion(platform::Vector2 pos, float delay);
    platform::Routine Explode(platform::GameObject* nuke, platform::Vector2 position, float delay, float power,
                              float radius);
    static void AddExplosionForce(platform::Rigidbody2D& body, float explosionForce,
                                  platform::Vector3 explosionPosition, float explosionRadius);
    static void AddExplosionForce(platform::Rigidbody2D& body, float explosionForce,
                                  platform::Vector3 explosionPosition, float explosionRadius, float upliftModifier);

protected:
    void Awake() override;
};

}  // namespace krovnik

#pragma once

#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"

namespace krovnik::platform {
class Sprite;
class SpriteRenderer;
class Rigidbody2D;
class Collider2D;
template <class T>
class Fields;
}  // namespace krovnik::platform

namespace krovnik {

// Makes a brick or pig breakable: collisions lower its health, a damaged picture is swapped in, explosive
// bodies blast, and a destroyed body is reported and deactivated. Enabling it again resets it.
class Health : public platform::Behaviour {
public:
    static void Describe(platform::Fields<Health>& f);
    float ChangeHealth = 50.0f;
    std::shared_ptr<platform::Sprite> DamagedSprite;
    bool Destroyable = true;
    float DestroyAfter = 0.1f;
    bool Explode = false;
    float ExplosionDelay = 1.0f;
    float StartHealth = 70.0f;
    bool Gravity = true;

    Health();

    void ExplodeObject();
    void Destroy();

    void OnCollisionEnter2D(const platform::Collision2D& collision) override;
    void OnTriggerEnter2D(platform::Collider2D& other) override;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    platform::Vector3 _pos;
    platform::Quaternion _rot;
    std::shared_ptr<platform::Sprite> _sprite;
    platform::SpriteRenderer* _spriteRenderer = nullptr;
    platform::Rigidbody2D* _rigidbody2D = nullptr;
    platform::Collider2D* _collider2D = nullptr;
    float _health = 0.0f;
};

}  // namespace krovnik

/*
 * Turns contacts into damage and takes the body out of play when its health runs out. StartHealth
 * is the running health, while _health keeps the configured value. Awake saves that value with the
 * pose and picture, and OnEnable puts them back, so Awake must have run first. Both
 * OnCollisionEnter2D and ExplodeObject end in a delayed Destroy, which deactivates the object and
 * so leaves it ready to be enabled again.
 */
#include "gameplay/Health.h"

#include "gameplay/Explosion.h"
#include "gameplay/ScoreKeeper.h"
#include "meme/MlgManager.h"
#include "meme/MlgMasterRace.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "runtime/ExtensionMethods.h"

namespace krovnik {

using namespace platform;

Health::Health() {
    Bind("Destroy", &Health::Destroy);
}

void Health::Awake() {
    _pos = transform().position();
    _rot = transform().rotation();
    _health = StartHealth;
    _spriteRenderer = GetComponent<SpriteRenderer>();
    _rigidbody2D = GetComponent<Rigidbody2D>();
    _collider2D = GetComponent<Collider2D>();
    if (_spriteRenderer != nullptr) {
        _sprite = _spriteRenderer->Sprite;
    }
}

void Health::OnEnable() {
    transform().SetPosition(_pos);
    transform().SetRotation(_rot);
    StartHealth = _health;
    if (_spriteRenderer != nullptr) {
        _spriteRenderer->Sprite = _sprite;
    }
    // A body without gravity hangs in place as a kinematic trigger until OnTriggerEnter2D releases
    // it; setting this here also hangs it up again after a reset.
    if (!Gravity) {
        if (_rigidbody2D != nullptr) {
            _rigidbody2D->SetIsKinematic(true);
        }
        if (_collider2D != nullptr) {
            _collider2D->SetIsTrigger(true);
        }
    }
}

void Health::OnCollisionEnter2D(const Collision2D& collision) {
    Rigidbody2D* other = collision.gameObject().GetComponent<Rigidbody2D>();
    if (other == nullptr || !Destroyable) {
        return;  // static scenery does no damage
    }
    // Only the other body's speed counts, not its mass. At speed 4 a contact costs 30, so the
    // default 70 falls to 40, then 10, then -20, and the third contact destroys the body.
    float damage = other->velocity().magnitude() * 7.5f;
    // The damaged look and the blast come with the first contact after the health fell to the threshold.
    if (StartHealth <= ChangeHealth) {
        if (DamagedSprite && _spriteRenderer != nullptr && MlgMasterRace::IsReal()) {
            _spriteRenderer->Sprite = DamagedSprite;
        }
        if (Explode) {
            Vector3 p = transform().position();
            Explosion::Instance->MakeExplosion(Vector2{p.x, p.y}, ExplosionDelay);
        }
    }
    StartHealth -= damage;
    if (StartHealth <= 0.0f) {
        MlgManager::Instance->OnTargetDestroyed(gameObject().tag(), transform().position());
        ExtensionMethods::Invoke(*this, "Destroy", DestroyAfter);
    }
}

void Health::OnTriggerEnter2D(Collider2D& other) {
    if (Gravity) {
        return;
    }
    GameObject& obj = other.gameObject();
    // The first bird, pig or brick to touch a hanging body makes it dynamic and solid, so later
    // contacts arrive as collisions and can do damage.
    if (obj.CompareTag("Bird") || obj.CompareTag("Pig") || obj.CompareTag("Brick")) {
        if (_rigidbody2D != nullptr) {
            _rigidbody2D->SetIsKinematic(false);
        }
        if (_collider2D != nullptr) {
            _collider2D->SetIsTrigger(false);
        }
    }
}

// Removes the body whatever health it has left and without looking at Destroyable. StartHealth
// stays as it is, and with the default delay the removal comes after 0.6 seconds.
void Health::ExplodeObject() {
    if (StartHealth <= 0.0f) {
        return;  // already being removed
    }
    MlgManager::Instance->OnTargetDestroyed(gameObject().tag(), transform().position());
    ExtensionMethods::Invoke(*this, "Destroy", DestroyAfter + 0.5f);
}

void Health::Destroy() {
    // Every contact after the fatal one schedules another Destroy while the first is pending: the body's
    // points count at its removal only.
    if (ScoreKeeper::Instance && gameObject().activeSelf()) {
        ScoreKeeper::Instance->AddPoints(ScoreKeeper::PointsPerBody);
    }
    MlgManager::Instance->DestroyEffect(transform().position());
    // Deactivated rather than deleted: the activeSelf test above then fails for a later Destroy,
    // and GameManager no longer counts the object as a pig or a moving body.
    gameObject().SetActive(false);
}

void Health::Describe(platform::Fields<Health>& f) {
    f("ChangeHealth", &Health::ChangeHealth).Range(0, 1e5);
    f("DamagedSprite", &Health::DamagedSprite);
    f("Destroyable", &Health::Destroyable);
    f("DestroyAfter", &Health::DestroyAfter).Range(platform::kSeconds);
    f("Explode", &Health::Explode);
    f("ExplosionDelay", &Health::ExplosionDelay).Range(platform::kSeconds);
    f("StartHealth", &Health::StartHealth).Range(0, 1e5);
    f("Gravity", &Health::Gravity);
}

}  // namespace krovnik

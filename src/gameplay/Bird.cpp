/*
 * Takes a bird from the line through its flight to its removal. Awake caches the components and
 * the starting pose, which OnEnable restores each time the object is switched on again. OnThrow
 * sets the body moving and marks the bird Thrown; Update then waits for a tap and for everything
 * to come to rest, when DestroyAfter switches the object off. The small birds of a split bypass
 * OnThrow and enter through OnReplica.
 */
#include "gameplay/Bird.h"

#include "flow/GameController.h"
#include "flow/Tutorial.h"
#include "gameplay/BirdKind.h"
#include "gameplay/BirdManager.h"
#include "gameplay/Explosion.h"
#include "gameplay/GameManager.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/TrailRenderer.h"

namespace krovnik {

using namespace platform;

Bird::Bird() = default;

void Bird::Awake() {
    _position = transform().position();
    _rotation = transform().rotation();
    _trailRenderer = GetComponent<TrailRenderer>();
    _rigidbody = GetComponent<Rigidbody2D>();
    _collider = GetComponent<CircleCollider2D>();
    // Kept so that OnEnable can undo a radius enlarged during the previous use; 0 without a
    // collider.
    _birdColliderRadiusNormal = _collider != nullptr ? _collider->radius() : 0.0f;
}

void Bird::OnEnable() {
    // Cleared above the early return because small birds need it too: with the flag still set, a
    // reused one would not start its removal when it comes to rest.
    _didDeactivate = false;
    if (_rigidbody != nullptr) {
        _rigidbody->SetIsKinematic(true);
    }
    if (Type == BirdType::ClusterReplica) {
        return;  // a split keeps the place where it was activated
    }
    transform().SetPosition(_position);
    transform().SetRotation(_rotation);
    _didActivateSpecial = false;
    if (_trailRenderer != nullptr) {
        _trailRenderer->SetEnabled(false);
    }
    _state = BirdState::BeforeThrown;
    if (_collider != nullptr) {
        _collider->SetRadius(_birdColliderRadiusNormal);
    }
}

void Bird::OnDisable() {
    if (_trailRenderer != nullptr) {
        // Drops the points of this flight, so that they are not drawn when the object is reused.
        _trailRenderer->Clear();
    }
}

void Bird::Start() {
    if (_trailRenderer != nullptr) {
        _trailRenderer->SortingLayerName = "Foreground";
    }
    if (Type != BirdType::ClusterReplica) {
        if (_trailRenderer != nullptr) {
            _trailRenderer->SetEnabled(false);
        }
        if (_rigidbody != nullptr) {
            _rigidbody->SetIsKinematic(true);
        }
    }
}

void Bird::Update() {
    if (_state != BirdState::Thrown && _state != BirdState::Replica) {
        return;
    }
    // Tested before the Thrown check below, so that small birds are removed as well. DestroyAfter
    // sets the flag, which keeps later frames from starting a second removal.
    if (GameManager::BricksBirdsPigsStoppedMoving() && !_didDeactivate) {
        StartRoutine(DestroyAfter(1.5f));
    }
    if (_state != BirdState::Thrown) {
        return;  // the small birds of a split have no ability
    }
    if (!Input::GetMouseButtonDown(0) || _didActivateSpecial) {
        return;
    }
    switch (KindOf(Type).tap) {
        case TapAbility::None:
            break;
        case TapAbility::SpeedUp:
            _didActivateSpecial = true;
            // Both components are scaled, so the direction stays: at a multiplier of 1.5, (8, 2)
            // becomes (12, 3).
            _rigidbody->SetVelocity(_rigidbody->velocity() * BirdManager::Instance->SpeedMultiplier);
            break;
        case TapAbility::Split:
            _didActivateSpecial = true;
            // This switches the bird's own object off, so code added after the call must not count
            // on it being active.
            BirdManager::Instance->SpawnCluster(gameObject());
            break;
    }
}

void Bird::OnThrow() {
    if (_trailRenderer != nullptr) {
        _trailRenderer->SetEnabled(true);
    }
    // The body has to leave kinematic mode before AddTorque, or the spin would be lost.
    _rigidbody->SetIsKinematic(false);
    _rigidbody->AddTorque(Torque, ForceMode2D::Force);
    _state = BirdState::Thrown;
    GameController::Instance->ShowPauseBtn(false);
    Tutorial::Instance->CheckTutorial(Type);
}

void Bird::OnReplica() {
    // Relies on the caller having made the body dynamic already, as SpawnCluster does.
    _rigidbody->AddTorque(Torque, ForceMode2D::Force);
    _state = BirdState::Replica;
}

Routine Bird::DestroyAfter(float seconds) {
    _didDeactivate = true;
    // The blast is requested at once, at the resting place, while the bird itself stays visible
    // until the wait is over.
    if (KindOf(Type).explodesAtRest) {
        Vector3 p = transform().position();
        Explosion::Instance->MakeExplosion(Vector2{p.x, p.y}, Explosion::Instance->Power, Explosion::Instance->Radius);
    }
    co_await WaitForSeconds{seconds};
    gameObject().SetActive(false);
}

void Bird::Describe(platform::Fields<Bird>& f) {
    // Thrown, spun and grown by the slingshot.
    f.Requires<platform::Rigidbody2D>();
    f.Requires<platform::CircleCollider2D>();
    f("BirdColliderRadiusBig", &Bird::BirdColliderRadiusBig).Range(platform::kLengths);
    f("Type", &Bird::Type);
    f("Torque", &Bird::Torque);
}

}  // namespace krovnik

/*
 * Builds the level's line of birds and splits a bird in flight. InstantiateBirds draws copies from
 * the object pool kind by kind, shuffles them and spaces them out; DeactivateAll switches them off
 * and forgets them. SpawnCluster replaces one flying bird with several small ones, which it does
 * not add to _currentLevelBirds, so DeactivateAll does not reach them.
 */
#include "gameplay/BirdManager.h"

#include "flow/Level.h"
#include "gameplay/Bird.h"
#include "gameplay/BirdKind.h"
#include "gameplay/CameraController.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody2D.h"
#include "runtime/ExtensionMethods.h"
#include "runtime/ObjectPooler.h"

namespace krovnik {

using namespace platform;

void BirdManager::Awake() {
    Instance = this;
}

void BirdManager::InstantiateBirds(Level& level) {
    // Built from empty: copies of an earlier roster go back to the pool, or they would stay in the level.
    DeactivateAll();
    int n = 0;
    for (const BirdKind& kind : BirdKinds()) {
        const int count = kind.CountIn(level);
        for (int k = 0; k < count; ++k) {
            // A pool that yields nothing just shortens the line. Counting only the birds obtained
            // keeps n equal to the list's size, which the indexing below relies on.
            if (GameObject* bird = ObjectPooler::Instance->Instantiate(kind.pool)) {
                _currentLevelBirds.push_back(bird);
                ++n;
            }
        }
    }
    ExtensionMethods::RandomizeList(_currentLevelBirds);
    Vector3 spawn = BirdSpawn->transform().position();
    for (int i = 0; i < n; ++i) {
        // The x adds up to spawn.x - i: bird 0 stands on the spawn point and each next one a unit
        // further left. With spawn.x = -4 and n = 3 that gives -4, -5 and -6.
        _currentLevelBirds[static_cast<std::size_t>(i)]->transform().SetPosition(
            {spawn.x - static_cast<float>(n) + static_cast<float>(n - i), spawn.y, spawn.z});
    }
}

void BirdManager::DeactivateAll() {
    for (GameObject* bird : _currentLevelBirds) {
        bird->SetActive(false);
    }
    _currentLevelBirds.clear();
}

int BirdManager::GetLevelBirdCount(const Level& level) {
    return LevelBirdCount(level);
}

void BirdManager::SpawnCluster(GameObject& parent) {
    auto* parentBody = parent.GetComponent<Rigidbody2D>();
    // Motion and place are read while the parent is still active, then handed to the small birds;
    // a parent without a body gives them zero velocity.
    Vector2 v = parentBody != nullptr ? parentBody->velocity() : Vector2{};
    Vector3 at = parent.transform().position();
    parent.SetActive(false);
    for (int i = 0; i < ClusterAmount; ++i) {
        GameObject* replica = nullptr;
        ObjectPooler::Instance->Instantiate(KindOf(BirdType::ClusterReplica).pool, at, replica);
        if (replica == nullptr) {
            continue;
        }
        // Dynamic before the torque: a kinematic body ignores it, and the small birds should spin.
        auto* body = replica->GetComponent<Rigidbody2D>();
        if (body != nullptr) {
            body->SetIsKinematic(false);
        }
        if (auto* bird = replica->GetComponent<Bird>()) {
            bird->OnReplica();
        }
        if (body != nullptr) {
            // The offset fans the birds out vertically: with a parent velocity of (8, 1) and an
            // offset of 2, three birds get y speeds of 1, 3 and 5.
            body->SetVelocity({v.x, v.y + ReplicaOffset * static_cast<float>(i)});
        }
        // Called on each pass, so the final call is for the last small bird obtained.
        CameraController::Instance->SetBirdToFollow(&replica->transform());
    }
}

void BirdManager::Describe(platform::Fields<BirdManager>& f) {
    f("BirdSpawn", &BirdManager::BirdSpawn);
    f("SpeedMultiplier", &BirdManager::SpeedMultiplier).Range(0, 100);
    f("ReplicaOffset", &BirdManager::ReplicaOffset).Range(-platform::kLengths.max, platform::kLengths.max);
    f("ClusterAmount", &BirdManager::ClusterAmount).Range(0, 20);
}

}  // namespace krovnik

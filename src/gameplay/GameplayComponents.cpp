#include "gameplay/GameplayComponents.h"

#include "gameplay/Bird.h"
#include "gameplay/BirdManager.h"
#include "gameplay/CameraController.h"
#include "gameplay/Destroyer.h"
#include "gameplay/Explosion.h"
#include "gameplay/GameManager.h"
#include "gameplay/Health.h"
#include "gameplay/ParallaxScrolling.h"
#include "gameplay/ScoreKeeper.h"
#include "gameplay/ShotPath.h"
#include "gameplay/SlingShot.h"
#include "gameplay/WorldBounds.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Sprite.h"

namespace krovnik {

using platform::Fields;
using platform::kLengths;
using platform::kSeconds;

void GameManager::Describe(Fields<GameManager>&) {}

void SlingShot::Describe(Fields<SlingShot>& f) {
    f("LeftSlingshotOrigin", &SlingShot::LeftSlingshotOrigin);
    f("RightSlingshotOrigin", &SlingShot::RightSlingshotOrigin);
    f("SlingshotLineRenderer1", &SlingShot::SlingshotLineRenderer1);
    f("SlingshotLineRenderer2", &SlingShot::SlingshotLineRenderer2);
    f("TrajectoryLineRenderer", &SlingShot::TrajectoryLineRenderer);
    f("BirdWaitPosition", &SlingShot::BirdWaitPosition);
    f("ThrowSpeed", &SlingShot::ThrowSpeed).Range(0, 1000);
    f("ThrowSpeedPoland", &SlingShot::ThrowSpeedPoland).Range(0, 1000);
    f("MaxPull", &SlingShot::MaxPull).Range(kLengths);
}

void Bird::Describe(Fields<Bird>& f) {
    // Thrown, spun and grown by the slingshot.
    f.Requires<platform::Rigidbody2D>();
    f.Requires<platform::CircleCollider2D>();
    f("BirdColliderRadiusBig", &Bird::BirdColliderRadiusBig).Range(kLengths);
    f("Type", &Bird::Type);
    f("Torque", &Bird::Torque);
}

void BirdManager::Describe(Fields<BirdManager>& f) {
    f("BirdSpawn", &BirdManager::BirdSpawn);
    f("SpeedMultiplier", &BirdManager::SpeedMultiplier).Range(0, 100);
    f("ReplicaOffset", &BirdManager::ReplicaOffset).Range(-kLengths.max, kLengths.max);
    f("ClusterAmount", &BirdManager::ClusterAmount).Range(0, 20);
}

void Health::Describe(Fields<Health>& f) {
    f("ChangeHealth", &Health::ChangeHealth).Range(0, 1e5);
    f("DamagedSprite", &Health::DamagedSprite);
    f("Destroyable", &Health::Destroyable);
    f("DestroyAfter", &Health::DestroyAfter).Range(kSeconds);
    f("Explode", &Health::Explode);
    f("ExplosionDelay", &Health::ExplosionDelay).Range(kSeconds);
    f("StartHealth", &Health::StartHealth).Range(0, 1e5);
    f("Gravity", &Health::Gravity);
}

void Explosion::Describe(Fields<Explosion>& f) {
    f("Radius", &Explosion::Radius).Range(kLengths);
    f("Power", &Explosion::Power);
    f("UpForce", &Explosion::UpForce);
}

void Destroyer::Describe(Fields<Destroyer>&) {}

void WorldBounds::Describe(Fields<WorldBounds>& f) {
    f("Min", &WorldBounds::Min).Range(platform::kPositions);
    f("Max", &WorldBounds::Max).Range(platform::kPositions);
}

void CameraController::Describe(Fields<CameraController>& f) {
    f("MinZoom", &CameraController::MinZoom).Range(kLengths);
    f("MaxZoom", &CameraController::MaxZoom).Range(kLengths);
    f("TopLeftBounds", &CameraController::TopLeftBounds);
    f("BottomRightBounds", &CameraController::BottomRightBounds);
    f("Animations", &CameraController::Animations);
}

void ParallaxScrolling::Describe(Fields<ParallaxScrolling>& f) {
    f("ParallaxFactor", &ParallaxScrolling::ParallaxFactor);
}

void RegisterGameplayComponents() {
    using platform::ComponentRegistry;
    ComponentRegistry::Register<GameManager>("GameManager");
    ComponentRegistry::Register<SlingShot>("SlingShot");
    ComponentRegistry::Register<Bird>("Bird");
    ComponentRegistry::Register<BirdManager>("BirdManager");
    ComponentRegistry::Register<Health>("Health");
    ComponentRegistry::Register<Explosion>("Explosion");
    ComponentRegistry::Register<Destroyer>("Destroyer");
    ComponentRegistry::Register<WorldBounds>("WorldBounds");
    ComponentRegistry::Register<CameraController>("CameraController");
    ComponentRegistry::Register<ParallaxScrolling>("ParallaxScrolling");
    ComponentRegistry::Register<ScoreKeeper>("ScoreKeeper");
    ComponentRegistry::Register<ShotPath>("ShotPath");
}

}  // namespace krovnik

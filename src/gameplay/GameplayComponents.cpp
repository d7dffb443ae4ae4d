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
#include "platform/content/ComponentRegistry.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Sprite.h"

namespace krovnik::platform {
template <>
struct EnumNames<krovnik::BirdType> {
    static constexpr EnumName<krovnik::BirdType> table[] = {
        {krovnik::BirdTypeName(krovnik::BirdType::Default), krovnik::BirdType::Default},
        {krovnik::BirdTypeName(krovnik::BirdType::SpeedUp), krovnik::BirdType::SpeedUp},
        {krovnik::BirdTypeName(krovnik::BirdType::Bomb), krovnik::BirdType::Bomb},
        {krovnik::BirdTypeName(krovnik::BirdType::Cluster), krovnik::BirdType::Cluster},
        {krovnik::BirdTypeName(krovnik::BirdType::ClusterReplica), krovnik::BirdType::ClusterReplica},
        {krovnik::BirdTypeName(krovnik::BirdType::Poland), krovnik::BirdType::Poland},
    };
};
}  // namespace krovnik::platform

namespace krovnik {

using platform::Fields;

void GameManager::Describe(Fields<GameManager>&) {}

void SlingShot::Describe(Fields<SlingShot>& f) {
    f("LeftSlingshotOrigin", &SlingShot::LeftSlingshotOrigin);
    f("RightSlingshotOrigin", &SlingShot::RightSlingshotOrigin);
    f("SlingshotLineRenderer1", &SlingShot::SlingshotLineRenderer1);
    f("SlingshotLineRenderer2", &SlingShot::SlingshotLineRenderer2);
    f("TrajectoryLineRenderer", &SlingShot::TrajectoryLineRenderer);
    f("BirdWaitPosition", &SlingShot::BirdWaitPosition);
    f("ThrowSpeed", &SlingShot::ThrowSpeed);
    f("ThrowSpeedPoland", &SlingShot::ThrowSpeedPoland);
    f("MaxPull", &SlingShot::MaxPull);
}

void Bird::Describe(Fields<Bird>& f) {
    f("BirdColliderRadiusBig", &Bird::BirdColliderRadiusBig);
    f("Type", &Bird::Type);
    f("Torque", &Bird::Torque);
}

void BirdManager::Describe(Fields<BirdManager>& f) {
    f("BirdSpawn", &BirdManager::BirdSpawn);
    f("SpeedMultiplier", &BirdManager::SpeedMultiplier);
    f("ReplicaOffset", &BirdManager::ReplicaOffset);
    f("ClusterAmount", &BirdManager::ClusterAmount);
}

void Health::Describe(Fields<Health>& f) {
    f("ChangeHealth", &Health::ChangeHealth);
    f("DamagedSprite", &Health::DamagedSprite);
    f("Destroyable", &Health::Destroyable);
    f("DestroyAfter", &Health::DestroyAfter);
    f("Explode", &Health::Explode);
    f("ExplosionDelay", &Health::ExplosionDelay);
    f("StartHealth", &Health::StartHealth);
    f("Gravity", &Health::Gravity);
}

void Explosion::Describe(Fields<Explosion>& f) {
    f("Radius", &Explosion::Radius);
    f("Power", &Explosion::Power);
    f("UpForce", &Explosion::UpForce);
}

void Destroyer::Describe(Fields<Destroyer>&) {}

void CameraController::Describe(Fields<CameraController>& f) {
    f("MinZoom", &CameraController::MinZoom);
    f("MaxZoom", &CameraController::MaxZoom);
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
    ComponentRegistry::Register<CameraController>("CameraController");
    ComponentRegistry::Register<ParallaxScrolling>("ParallaxScrolling");
    ComponentRegistry::Register<ScoreKeeper>("ScoreKeeper");
    ComponentRegistry::Register<ShotPath>("ShotPath");
}

}  // namespace krovnik

/*
 * Builds a small game scene in code and plays it frame by frame with queued mouse input. The
 * constructor wires the objects together and runs the first frame; a test then calls Open to start
 * the level. Seat, Pull and Shoot build on one another: Pull first waits for a seated bird, and
 * Shoot releases what Pull holds. The input helpers queue their events and then run a frame
 * through Step, so the game has already reacted when they return.
 */
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "flow/GameController.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"
#include "flow/Tutorial.h"
#include "gameplay/Bird.h"
#include "gameplay/BirdManager.h"
#include "gameplay/CameraController.h"
#include "gameplay/Explosion.h"
#include "gameplay/GameManager.h"
#include "gameplay/SlingShot.h"
#include "meme/MlgManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/content/Prefab.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "runtime/ObjectPooler.h"
#include "support/TestWorld.h"

namespace krovnik::test {

// Frames of 1/64 s: every clock value is exact, so "exactly 1.0 s later" means exactly that.
constexpr float kDt = 1.0f / 64.0f;
// Must stay the inverse of kDt: StepSeconds turns seconds into frames with it, and StepUntil takes
// its default limit from it.
constexpr int kFramesPerSecond = 64;

// The builder captures the type by value, so it stays valid for copies made after this call has
// returned. The radius 0.25 is the bird's own size, which the slingshot tests expect back once the
// bird is released.
inline std::shared_ptr<platform::Prefab> BirdTemplate(const char* name, BirdType type) {
    return std::make_shared<platform::Prefab>(name, [type](platform::GameObject& g) {
        g.SetTag("Bird");
        g.AddComponent<platform::Rigidbody2D>();
        g.AddComponent<platform::CircleCollider2D>()->Radius = 0.25f;
        g.AddComponent<platform::TrailRenderer>();
        g.AddComponent<Bird>()->Type = type;
    });
}

// A bare object is enough where tests look only at the name and at whether the object is active.
inline std::shared_ptr<platform::Prefab> EmptyTemplate(const char* name) {
    return std::make_shared<platform::Prefab>(name, [](platform::GameObject&) {});
}

// The game scene in small, built in code: a 1280x720 view of size 5 (72 pixels per unit) centred on the
// origin, a slingshot whose bands meet at the seat (0, 0), the five bird pools, one level with one pig.
struct GameplayRig {
    TestWorld world;
    platform::GameObject* root = nullptr;
    GameManager* loop = nullptr;
    GameController* controller = nullptr;
    SlingShot* sling = nullptr;
    BirdManager* birds = nullptr;
    CameraController* cameraController = nullptr;
    platform::Camera* camera = nullptr;
    Explosion* explosion = nullptr;
    ObjectPooler* pool = nullptr;
    LevelManager* levels = nullptr;
    Level* level = nullptr;
    platform::GameObject* pig = nullptr;
    platform::GameObject* spawn = nullptr;

    platform::GameObject* pauseButton = nullptr;

    explicit GameplayRig(platform::Vector3 spawnAt = {-1, 0, 0}, bool polandPool = true) {
        using namespace platform;
        root = world.Create("Scene");
        // The root stays off while the scene is built, so that components wake only when it is
        // switched on at the end, with their references already set.
        root->SetActive(false);
        pool = world.Create("Pool", root)->AddComponent<ObjectPooler>();
        pool->ObjectTemplates = {
            {BirdTemplate("Boyar", BirdType::Default), 1},
            {BirdTemplate("Lada", BirdType::SpeedUp), 1},
            {BirdTemplate("Nuke", BirdType::Bomb), 1},
            {BirdTemplate("Soviet", BirdType::Cluster), 1},
            {BirdTemplate("Poland", BirdType::Poland), 1},
            {BirdTemplate("Cluster", BirdType::ClusterReplica), 3},
            {EmptyTemplate("EXPLOSION"), 1},
            {EmptyTemplate("Hitmark"), 1},
            {EmptyTemplate("Score"), 1},
        };
        if (!polandPool) {
            // Index 4 is the Poland entry in the list above, so the order of the templates matters
            // here.
            pool->ObjectTemplates.erase(pool->ObjectTemplates.begin() + 4);
        }

        GameObject* cam = world.Create("Camera", root);
        cam->SetTag("MainCamera");
        // The bodies lie at z 0 and the camera looks from z -10, so something at z -1 is in front
        // of a bird.
        cam->transform().SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        cameraController = cam->AddComponent<CameraController>();
        cameraController->MinZoom = 1;
        cameraController->MaxZoom = 100;
        cameraController->TopLeftBounds = &world.Create("TopLeft", root)->transform();
        cameraController->BottomRightBounds = &world.Create("BottomRight", root)->transform();
        cameraController->TopLeftBounds->SetPosition({-50, 10, 0});
        cameraController->BottomRightBounds->SetPosition({50, -10, 0});

        GameObject* s = world.Create("Slingshot", root);
        sling = s->AddComponent<SlingShot>();
        sling->LeftSlingshotOrigin = &world.Create("Left", s)->transform();
        sling->RightSlingshotOrigin = &world.Create("Right", s)->transform();
        sling->LeftSlingshotOrigin->SetPosition({-0.5f, 0, 0});
        sling->RightSlingshotOrigin->SetPosition({0.5f, 0, 0});
        // The seat is given no position and stays at the origin, which is also the middle between
        // the band origins at x -0.5 and 0.5.
        sling->BirdWaitPosition = &world.Create("Seat", s)->transform();
        sling->SlingshotLineRenderer1 = world.Create("Band1", s)->AddComponent<LineRenderer>();
        sling->SlingshotLineRenderer2 = world.Create("Band2", s)->AddComponent<LineRenderer>();
        sling->TrajectoryLineRenderer = world.Create("Path", s)->AddComponent<LineRenderer>();
        sling->SlingshotLineRenderer1->SetPositionCount(2);
        sling->SlingshotLineRenderer2->SetPositionCount(2);
        // The launch speed is this value times the square of the pull: 1.2 units give 10 * 1.44 =
        // 14.4, and for Poland 4 * 1.44 = 5.76.
        sling->ThrowSpeed = 10;
        sling->ThrowSpeedPoland = 4;

        spawn = world.Create("Spawn", root);
        spawn->transform().SetPosition(spawnAt);
        birds = world.Create("Birds", root)->AddComponent<BirdManager>();
        birds->BirdSpawn = spawn;
        explosion = world.Create("Explosion", root)->AddComponent<Explosion>();
        world.Create("Mlg", root)->AddComponent<MlgManager>();
        world.Create("Tutorial", root)->AddComponent<Tutorial>();

        GameObject* levelsRoot = world.Create("Levels", root);
        GameObject* levelObject = world.Create("1", world.Create("Episode", levelsRoot));
        level = levelObject->AddComponent<Level>();
        level->Boyars = 1;
        pig = world.Create("Pig", levelObject);
        pig->SetTag("Pig");
        pig->transform().SetPosition({10, 0, 0});
        // Kinematic, because no ground holds the pig up: gravity would pull a dynamic body away
        // from (10, 0).
        pig->AddComponent<Rigidbody2D>()->BodyType = RigidbodyType2D::Kinematic;
        pig->AddComponent<BoxCollider2D>();
        // The level stays off until Open has set its bird counts.
        levelObject->SetActive(false);
        levels = world.Create("LevelManager", root)->AddComponent<LevelManager>();
        levels->LevelsRoot = levelsRoot;

        GameObject* game = world.Create("Game", root);
        loop = game->AddComponent<GameManager>();
        controller = game->AddComponent<GameController>();
        controller->MainMenuMusic = {AudioClip::Create("menu", 441, 1, 44100)};
        controller->GameMusic = {AudioClip::Create("game", 441, 1, 44100)};
        pauseButton = world.Create("PauseBtn", root);
        controller->PauseBtn = pauseButton;

        root->SetActive(true);
        // Runs one frame, so a test starts with a scene that is already awake.
        Step();
    }

    void Step(int frames = 1) { world.Step(frames, kDt); }
    // Adding 0.5 before the cast rounds to the nearest frame: 0.25 s is 16 frames, and 0.01 s
    // (0.64 of a frame) becomes 1.
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds * kFramesPerSecond + 0.5)); }
    // Tests the condition before each frame, so a condition that already holds costs no time. The
    // final call lets the last frame count too. As `done` runs again after it succeeds, it must
    // have no side effects. The default limit is 1280 frames, 20 s of game time.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 20 * kFramesPerSecond) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            Step();
        }
        return done();
    }

    // Opens the level as the game controller does, with the counts Boyars, Ladas, Nukes, Soviets, Polands.
    void Open(std::array<int, 5> counts) {
        level->Boyars = counts[0];
        level->Ladas = counts[1];
        level->Nukes = counts[2];
        level->Soviets = counts[3];
        level->Polands = counts[4];
        // The counts must be in place before the level is switched on and the game started.
        levels->SetCurrentLevel(1);
        level->gameObject().SetActive(true);
        // Switched on explicitly, because a pig that was switched off itself would not come back
        // with its parent.
        pig->SetActive(true);
        loop->SetEnabled(true);
        loop->StartGame();
    }

    // The origin maps to the middle of the view, (640, 360), and one unit is 72 pixels, so (1, 0,
    // 0) has screen x 712. The depth is dropped.
    platform::Vector2 ToScreen(platform::Vector3 w) const {
        platform::Vector3 s = camera->WorldToScreenPoint(w);
        return {s.x, s.y};
    }
    // The move is queued before the button, so the press happens at the new place. The button
    // stays down until Release.
    void Press(platform::Vector2 screen) {
        platform::Input::QueueMouseMove(screen);
        platform::Input::QueueMouseButton(0, true);
        Step();
    }
    void MoveTo(platform::Vector2 screen) {
        platform::Input::QueueMouseMove(screen);
        Step();
    }
    void Release() {
        platform::Input::QueueMouseButton(0, false);
        Step();
    }
    void Tap(platform::Vector2 screen) {
        Press(screen);
        Release();
    }
    // Lies about 6.4 units to the right of the slingshot, clear of the seated bird's enlarged
    // collider, so a tap here cannot start a pull.
    static platform::Vector2 FreeSpot() { return {1100, 600}; }

    bool Seated() const {
        return GameManager::CurrentGameState == GameState::Playing && sling->enabled() &&
               sling->SlingshotState == SlingshotState::Idle && sling->BirdToThrow() != nullptr;
    }
    // Calls the first bird if the level waits for it and waits until a bird sits in the slingshot.
    platform::GameObject* Seat() {
        if (GameManager::CurrentGameState == GameState::Start) {
            Tap(FreeSpot());
        }
        // EXPECT and not ASSERT, since ASSERT can only be used in functions that return void.
        // After a timeout the test goes on with whatever the slingshot holds.
        EXPECT_TRUE(StepUntil([this] { return Seated(); })) << "no bird came to the slingshot";
        Step();
        return sling->BirdToThrow();
    }
    // Grabs the seated bird and holds it at the world point `to`.
    platform::GameObject* Pull(platform::Vector3 to) {
        platform::GameObject* bird = Seat();
        // Grabbing and dragging take separate frames: the press must hit the bird where it sits
        // before the mouse moves away.
        Press(ToScreen(bird->transform().position()));
        MoveTo(ToScreen(to));
        return bird;
    }
    // Whether the bird flies depends on the pull: one held at exactly 1 unit goes back to its
    // seat.
    platform::GameObject* Shoot(platform::Vector3 to) {
        platform::GameObject* bird = Pull(to);
        Release();
        return bird;
    }
};

}  // namespace krovnik::test

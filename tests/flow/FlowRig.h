/*
 * Builds a small version of the game scene inside a TestWorld, so that tests can drive maps,
 * levels and result views through the real components. GameRig's constructor creates its objects
 * under one inactive scene, wires the references by hand, and only then activates the scene and
 * steps the world once. ScaleClip and MakePanel supply the animated panels, and MakeLevels
 * supplies a level tree that can also be used without the rig. Level objects and map buttons are
 * matched by decimal name and by LevelManager::EpisodeLevels, so both sides must number levels
 * from 1 in the same way.
 */
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "flow/BackgroundController.h"
#include "flow/FadePanel.h"
#include "flow/GameController.h"
#include "flow/Level.h"
#include "flow/LevelButton.h"
#include "flow/LevelManager.h"
#include "gameplay/BirdManager.h"
#include "gameplay/GameManager.h"
#include "gameplay/SlingShot.h"
#include "meme/MlgText.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioClip.h"
#include "platform/content/Prefab.h"
#include "platform/render/LineRenderer.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "runtime/ObjectPooler.h"
#include "support/ScratchDir.h"
#include "support/TestWorld.h"

namespace krovnik::test {

// A clip that moves the panel's x scale from `from` to `to` over `length` seconds.
inline std::shared_ptr<platform::AnimationClip> ScaleClip(const char* name, float from, float to, float length) {
    platform::AnimationCurve curve;
    curve.property = platform::AnimatedProperty::LocalScaleX;
    // Two keys span the whole clip: the show clip's arguments 0, 1 and 0.25 give {0, 0} and {0.25,
    // 1}.
    curve.keys = {{0.0f, from}, {length, to}};
    return std::make_shared<platform::AnimationClip>(name, length, platform::WrapMode::Once,
                                                     std::vector<platform::AnimationCurve>{curve});
}

// A fade panel with a 0.25 s show clip (scale 0 to 1) and a 0.25 s hide clip (1 to 0).
inline FadePanel* MakePanel(platform::GameObject& obj) {
    auto* animation = obj.AddComponent<platform::Animation>();
    // With automatic play off, activating the panel's object does not start a clip by itself.
    animation->PlayAutomatically = false;
    animation->AddClip(ScaleClip("ShowPopup", 0, 1, 0.25f), "ShowPopup");
    animation->AddClip(ScaleClip("HidePopup", 1, 0, 0.25f), "HidePopup");
    // The panel component is added last, when the animation and both clips are already on the
    // object.
    return obj.AddComponent<FadePanel>();
}

// Adds `levels` level objects named "1".."N" under `root`, in groups of 28; each holds a brick, a designer-
// hidden object and a tower with a pig.
inline std::vector<platform::GameObject*> MakeLevels(TestWorld& world, platform::GameObject* root, int levels) {
    std::vector<platform::GameObject*> out;
    platform::GameObject* group = nullptr;
    for (int n = 1; n <= levels; ++n) {
        // A new group starts at levels 1, 29, 57 and so on, as (29 - 1) % 28 is 0. Level 1 meets
        // the condition too, so `group` is set before its first use.
        if ((n - 1) % LevelManager::EpisodeLevels == 0) {
            group = world.Create("Episode", root);
        }
        platform::GameObject* level = world.Create(std::to_string(n).c_str(), group);
        level->AddComponent<Level>();
        world.Create("Brick", level);
        world.Create("Hidden", level)->SetActive(false);
        // The pig sits one layer deeper than the brick, so restoring a level has to reach beyond
        // its direct children.
        world.Create("Pig", world.Create("Tower", level));
        // Only the root is switched off. The brick, the tower and the pig keep their own active
        // flags on, and "Hidden" keeps its flag off.
        level->SetActive(false);
        // Level n ends up at index n - 1, which the tests rely on when they index the result.
        out.push_back(level);
    }
    return out;
}

// The game scene in small: views, maps with level buttons, levels, panels, the turn loop with a slingshot
// and bird manager that have nothing to throw, captions and backgrounds.
struct GameRig {
    // Must stay declared before `world`: members are constructed in declaration order and `world`
    // takes this path. Destruction runs in reverse, so the world goes first.
    SettingsDir data;
    TestWorld world{data.path};
    platform::GameObject* scene = nullptr;
    GameController* controller = nullptr;
    GameManager* turnLoop = nullptr;
    LevelManager* levels = nullptr;
    // These have no initialiser; the constructor assigns each of them before the scene is
    // activated.
    platform::GameObject *gameView, *startView, *mapReturn, *gameOver, *win, *lose, *pauseView, *pauseBtn;
    // Episode e is at index e - 1.
    std::vector<platform::GameObject*> maps;
    std::vector<platform::GameObject*> levelObjects;
    FadePanel* confirmation = nullptr;
    platform::Text* confirmationText = nullptr;
    platform::GameObject* captions = nullptr;

    // The defaults put levels 1 to 28 in the first episode and 29 and 30 in the second, so tests
    // can cross the episode boundary.
    explicit GameRig(int levelCount = 30, int episodes = 2) {
        using namespace platform;
        scene = world.Create("Scene");
        // Kept off while the objects are built, so that components do not become active in the
        // scene before their references are set.
        scene->SetActive(false);
        auto* pooler = world.Create("Pool", scene)->AddComponent<ObjectPooler>();
        pooler->ObjectTemplates.push_back(
            {std::make_shared<Prefab>("MlgText", [](GameObject& root) { root.AddComponent<Text>(); }), 2});

        GameObject* sling = world.Create("Slingshot", scene);
        auto* slingshot = sling->AddComponent<SlingShot>();
        slingshot->LeftSlingshotOrigin = &world.Create("Left", sling)->transform();
        slingshot->RightSlingshotOrigin = &world.Create("Right", sling)->transform();
        slingshot->BirdWaitPosition = &world.Create("Wait", sling)->transform();
        slingshot->SlingshotLineRenderer1 = world.Create("Band1", sling)->AddComponent<LineRenderer>();
        slingshot->SlingshotLineRenderer2 = world.Create("Band2", sling)->AddComponent<LineRenderer>();
        slingshot->TrajectoryLineRenderer = world.Create("Path", sling)->AddComponent<LineRenderer>();
        // Both bands get their two points here; the trajectory line is left without a count.
        slingshot->SlingshotLineRenderer1->SetPositionCount(2);
        slingshot->SlingshotLineRenderer2->SetPositionCount(2);
        world.Create("Birds", scene)->AddComponent<BirdManager>()->BirdSpawn = world.Create("Spawn", scene);

        captions = world.Create("Canvas", scene);
        // Captions are parented to the canvas object, which is why `captions` points there and not
        // at the object holding MlgText.
        world.Create("Captions", scene)->AddComponent<MlgText>()->ParentCanvas = &captions->transform();

        GameObject* levelsRoot = world.Create("Levels", scene);
        levelObjects = MakeLevels(world, levelsRoot, levelCount);
        GameObject* panel = world.Create("Confirmation", scene);
        confirmation = MakePanel(*panel);
        confirmationText = world.Create("Caption", panel)->AddComponent<Text>();
        panel->SetActive(false);
        levels = world.Create("LevelManager", scene)->AddComponent<LevelManager>();
        levels->LevelsRoot = levelsRoot;
        levels->ConfirmationView = panel;
        levels->ConfirmationText = confirmationText;

        gameView = world.Create("GameView", scene);
        startView = View("StartView", false);
        mapReturn = View("MapReturn", false);
        gameOver = View("GameOver", false);
        win = View("Win", false);
        lose = View("Lose", false);
        // Starts on, while the start view starts off. The start-up test expects both to be
        // reversed, so it cannot pass on these initial values.
        pauseBtn = View("PauseBtn", true);
        pauseView = world.Create("Pause", scene);
        MakePanel(*pauseView);
        pauseView->SetActive(false);
        for (int e = 1; e <= episodes; ++e) {
            GameObject* map = View(("Map" + std::to_string(e)).c_str(), false);
            // Episode e covers (e - 1) * 28 + 1 up to e * 28, cut off at the level count: with 30
            // levels, episode 2 runs from 29 to min(30, 56) = 30.
            for (int n = (e - 1) * LevelManager::EpisodeLevels + 1;
                 n <= std::min(levelCount, e * LevelManager::EpisodeLevels); ++n) {
                // ButtonOf finds the button by this name, so it has to be the plain decimal
                // number.
                GameObject* b = world.Create(std::to_string(n).c_str(), map);
                b->AddComponent<Button>();
                b->AddComponent<LevelButton>()->LevelName = std::to_string(n);
            }
            maps.push_back(map);
        }

        GameObject* game = world.Create("Game", scene);
        turnLoop = game->AddComponent<GameManager>();
        controller = game->AddComponent<GameController>();
        controller->Maps = maps;
        controller->GameView = gameView;
        controller->StartView = startView;
        controller->MapReturnBtn = mapReturn;
        controller->GameOverView = gameOver;
        controller->WinView = win;
        controller->LoseView = lose;
        controller->PauseView = pauseView;
        controller->PauseBtn = pauseBtn;
        controller->MainMenuMusic = {AudioClip::Create("menu", 441, 1, 44100)};
        // A level may get either of the two clips, so tests have to accept both.
        controller->GameMusic = {AudioClip::Create("game1", 441, 1, 44100), AudioClip::Create("game2", 441, 1, 44100)};

        // References must be wired above this point; the components go active here, and the step
        // brings the scene to the state the tests start from.
        scene->SetActive(true);
        world.Step();
    }

    platform::GameObject* View(const char* name, bool active) {
        platform::GameObject* v = world.Create(name, scene);
        v->SetActive(active);
        return v;
    }
    // The button of `level` on its episode's map.
    platform::Button* ButtonOf(int level) {
        // Level 28 gives 27 / 28 = 0 and level 29 gives 1. A level past the last episode makes
        // at() throw, while a number without a button on an existing map yields null.
        platform::Transform* t = maps.at(static_cast<std::size_t>((level - 1) / LevelManager::EpisodeLevels))
                                     ->transform()
                                     .Find(std::to_string(level));
        return t != nullptr ? t->gameObject().GetComponent<platform::Button>() : nullptr;
    }
};

}  // namespace krovnik::test

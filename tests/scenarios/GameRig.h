#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "GameSetup.h"
#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "gameplay/Bird.h"
#include "gameplay/GameManager.h"
#include "gameplay/SlingShot.h"
#include "platform/content/Content.h"
#include "platform/content/Prefab.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/services/AdSdk.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "support/ScratchDir.h"
#include "support/TestWorld.h"

namespace krovnik::test {

// The real game scene, played headless as a player would: through the menus' operations and the pointer.
class GameRig {
public:
    // `fixtures`: level files of the test's own (one root named by its number, in the first episode), each in
    // place of the shipped level of that number.
    explicit GameRig(const std::filesystem::path& dataDir, const std::vector<std::string>& fixtures = {})
        : _world(std::make_unique<TestWorld>(dataDir)) {
        RegisterGameComponents();
        EXPECT_TRUE(platform::SceneManager::LoadSceneNow("Game"));
        platform::GameObject* episode = platform::GameObject::Find("/LevelsRoot/Episode1");
        EXPECT_NE(episode, nullptr);
        for (const std::string& text : fixtures) {
            auto level = platform::Content::PrefabFromText(text, "fixture", "fixture level");
            // Stands in for the shipped level of its number.
            if (platform::Transform* shipped = episode->transform().Find(level->name())) {
                platform::Object::DestroyImmediate(&shipped->gameObject());
            }
            // Before the first frame, so that the level manager lists them with the rest.
            level->Instantiate(&episode->transform());
        }
        Step(2);  // the scene's Starts: views, pools and the level list stand
    }

    TestWorld& world() { return *_world; }
    void Step(int frames = 1) { _world->Step(frames); }

    // Frames until `done` holds; false if it never did within `maxFrames`.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 60 * 60) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) {
                return true;
            }
            Step();
        }
        return done();
    }

    // Opens level `n` as its map's button and the confirmation panel's play button do; `opened` runs right
    // after the level's objects are switched on.
    void Open(int n, const std::function<void()>& opened = {}) {
        GameController::Instance->Play((n - 1) / LevelManager::EpisodeLevels + 1);
        Step();
        LevelManager::Instance->SelectLevel(n, std::to_string(n));
        Step(20);  // the confirmation panel shows before the player can press its button
        LevelManager::Instance->PlayLevel();
        if (opened) {
            opened();
        }
        Step(20);  // and hides before the first tap
    }

    static platform::Vector2 ToScreen(platform::Vector3 world) {
        platform::Vector3 s = platform::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // A press well away from the buttons at the screen's edges.
    static platform::Vector2 FreeSpot() {
        return {platform::Screen::width() * 0.5f, platform::Screen::height() * 0.45f};
    }

    void Tap(platform::Vector2 screen) {
        platform::Input::QueueMouseMove(screen);
        platform::Input::QueueMouseButton(0, true);
        Step();
        platform::Input::QueueMouseButton(0, false);
        Step();
    }

    static bool Seated() {
        SlingShot* sling = SlingShot::Instance.get();
        return GameManager::CurrentGameState == GameState::Playing && sling->enabled() &&
               sling->SlingshotState == SlingshotState::Idle && sling->BirdToThrow() != nullptr;
    }

    // Taps to call the first bird if the level waits for it, then waits until a bird sits in the slingshot.
    platform::GameObject* SeatBird() {
        if (GameManager::CurrentGameState == GameState::Start) {
            Tap(FreeSpot());
        }
        if (!StepUntil(Seated, 60 * 30)) {
            // Most often a view that was left over the middle of the screen and took the taps.
            platform::EventSystem* events = platform::EventSystem::current();
            platform::Graphic* over = events != nullptr ? events->Raycast(FreeSpot()) : nullptr;
            ADD_FAILURE() << "no bird came to the slingshot (state " << static_cast<int>(GameManager::CurrentGameState)
                          << ", a tap lands on " << (over != nullptr ? over->gameObject().name() : "nothing") << ")";
            return nullptr;
        }
        Step();  // the seat takes the bird this frame
        return SlingShot::Instance->BirdToThrow();
    }

    // Presses on the seated bird, drags it to `pull` from the middle of the bands and lets go.
    platform::GameObject* Throw(platform::Vector2 pull) {
        platform::GameObject* bird = SeatBird();
        if (bird == nullptr) {
            return nullptr;
        }
        SlingShot& sling = *SlingShot::Instance;
        platform::Vector3 l = sling.LeftSlingshotOrigin->position();
        platform::Vector3 r = sling.RightSlingshotOrigin->position();
        platform::Vector3 middle{(l.x + r.x) * 0.5f, (l.y + r.y) * 0.5f, 0.0f};
        platform::Vector2 from = ToScreen(bird->transform().position());
        platform::Vector2 to = ToScreen(middle + platform::Vector3{pull.x, pull.y, 0.0f});
        platform::Input::QueueMouseMove(from);
        platform::Input::QueueMouseButton(0, true);
        Step();
        constexpr int kDragFrames = 8;
        for (int i = 1; i <= kDragFrames; ++i) {
            float t = static_cast<float>(i) / kDragFrames;
            platform::Input::QueueMouseMove(from + (to - from) * t);
            Step();
        }
        platform::Input::QueueMouseButton(0, false);
        Step();
        return bird;
    }

    // Frames until the turn loop has decided the level and the controller has ended it.
    bool PlayOut(int maxFrames = 60 * 60) {
        bool decided = StepUntil(Decided, maxFrames);
        Step(3);  // the controller ends the level and asks for an advert
        // The advert after a level takes every press until the player closes it.
        if (platform::AdSdk::isShowing()) {
            platform::AdSdk::Close();
        }
        return decided;
    }

    static bool Decided() {
        return GameManager::CurrentGameState == GameState::Won || GameManager::CurrentGameState == GameState::Lost;
    }
    // The turn is over once the loop has seen everything rest and switched the slingshot off.
    static bool TurnOver() {
        return Decided() ||
               (GameManager::CurrentGameState == GameState::BirdMovingToSlingshot && !SlingShot::Instance->enabled());
    }

private:
    std::unique_ptr<TestWorld> _world;
};

}  // namespace krovnik::test

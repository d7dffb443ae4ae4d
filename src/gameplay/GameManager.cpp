/*
 * Runs a level turn by turn as a state machine whose state is the static CurrentGameState. Update
 * reacts to a tap in Start, to resting bodies in Playing and to the result in Won or Lost. The
 * steps between are chained by callbacks: AnimateBirdToSlingshot, OnBirdAnimated, the throw,
 * NextBird, AnimateCameraToStartPosition, OnCameraMoved, then the first again. StartGame has to
 * prepare the level before the first tap, and EndGame cuts the chain wherever it stands.
 */
#include "gameplay/GameManager.h"

#include <string>
#include <vector>

#include "flow/GameController.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"
#include "gameplay/BirdManager.h"
#include "gameplay/CameraController.h"
#include "gameplay/ScoreKeeper.h"
#include "gameplay/ShotPath.h"
#include "gameplay/SlingShot.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/schedule/Tween.h"
#include "runtime/ExtensionMethods.h"

namespace krovnik {

using namespace platform;

GameManager::GameManager() {
    // Tweens and Invoke receive these methods as strings, so renaming one means changing the
    // string here and at its call.
    Bind("OnBirdAnimated", &GameManager::OnBirdAnimated);
    Bind("AnimateCameraToStartPosition", &GameManager::AnimateCameraToStartPosition);
    Bind("OnCameraMoved", &GameManager::OnCameraMoved);
}

void GameManager::StartGame() {
    CurrentGameState = GameState::Start;
    SlingShot::Instance->SlingshotState = SlingshotState::Idle;
    // The slingshot stays off until OnBirdAnimated, so the player cannot pull while a bird is
    // still on its way to the seat.
    SlingShot::Instance->SetEnabled(false);
    // Removed, then added: subscribed exactly once however often levels are opened.
    SlingShot::Instance->BirdThrown.Remove(this);
    SlingShot::Instance->BirdThrown.Add(this, [this](Object* sender) { Slingshot_BirdThrown(sender); });
    _currentBirdIndex = 0;
    _decisionReported = false;
    if (ScoreKeeper::Instance) {
        ScoreKeeper::Instance->ResetScore();
    }
    if (ShotPath::Instance) {
        ShotPath::Instance->Clear();
    }
    BirdManager::Instance->InstantiateBirds(GetCurrentLevel());
}

void GameManager::EndGame() {
    // A level left mid-turn must not hear from its turn again: its tweens, pause and camera return would
    // otherwise land in whatever level comes next.
    StopAllRoutines();
    // A stopped NextBird never reaches its own reset, and a flag left true would keep Update from
    // ending any turn of the next level.
    _nextBird = false;
    CancelInvoke();
    for (GameObject* bird : BirdManager::Instance->GetCurrentLevelBirds()) {
        Tween::Stop(*bird);
    }
    if (Camera* cam = Camera::main()) {
        Tween::Stop(cam->gameObject());
    }
    BirdManager::Instance->DeactivateAll();
    // StartGame does not itself turn Update back on.
    SetEnabled(false);
}

Level& GameManager::GetCurrentLevel() {
    Level* level = LevelManager::Instance->GetCurrentLevel().GetComponent<Level>();
    if (level == nullptr) {
        throw std::runtime_error("level " + std::to_string(LevelManager::Instance->CurrentLevel()) +
                                 " has no Level component");
    }
    return *level;
}

void GameManager::Update() {
    switch (CurrentGameState) {
        case GameState::Start:
            if (Input::GetMouseButtonUp(0) && !Input::IsPointerOverUi()) {
                AnimateBirdToSlingshot();
            }
            break;
        case GameState::BirdMovingToSlingshot:
            break;
        case GameState::Playing:
            // TimeSinceThrown returns the moment of the release, so the subtraction gives the
            // seconds in flight. The first second is skipped because bodies may still count as
            // resting right after the throw. _nextBird keeps a second routine from starting while
            // one waits.
            if (SlingShot::Instance->SlingshotState == SlingshotState::BirdFlying && BricksBirdsPigsStoppedMoving() &&
                Time::time() - SlingShot::Instance->TimeSinceThrown() > 1.0 && !_nextBird) {
                StartRoutine(NextBird());
            }
            break;
        case GameState::Won:
        case GameState::Lost:
            if (!_decisionReported) {
                // Set before the event is raised: if a handler starts a level at once, StartGame's
                // reset of the flag is not overwritten afterwards.
                _decisionReported = true;
                LevelDecided.Raise(CurrentGameState);
            }
            break;
    }
}

namespace {
GameObject& CurrentBird(int index) {
    auto& birds = BirdManager::Instance->GetCurrentLevelBirds();
    return *birds.at(static_cast<std::size_t>(index));
}

bool HasBird(int index) {
    return index >= 0 && static_cast<std::size_t>(index) < BirdManager::Instance->GetCurrentLevelBirds().size();
}

// Ignores z, so the camera's depth does not lengthen its trip.
float PlanarDistance(Vector3 a, Vector3 b) {
    return Vector2::Distance({a.x, a.y}, {b.x, b.y});
}
}  // namespace

void GameManager::AnimateBirdToSlingshot() {
    CurrentGameState = GameState::BirdMovingToSlingshot;
    if (!HasBird(_currentBirdIndex)) {
        // The roster came short of the level's counts (a missing pool): no bird left is a lost level.
        Log::Error("GameManager: the level has no bird " + std::to_string(_currentBirdIndex + 1));
        CurrentGameState = GameState::Lost;
        return;
    }
    GameObject& bird = CurrentBird(_currentBirdIndex);
    Vector3 seat = SlingShot::Instance->BirdWaitPosition->position();
    // Two units a second: a bird 6 units from the seat takes 3 seconds.
    float seconds = PlanarDistance(bird.transform().position(), seat) / 2.0f;
    Tween::MoveTo(bird, seat, seconds, Ease::EaseInOutExpo, &gameObject(), "OnBirdAnimated");
}

void GameManager::OnBirdAnimated() {
    GameController::Instance->ShowPauseBtn(true);
    CurrentGameState = GameState::Playing;
    SlingShot::Instance->SetEnabled(true);
    SlingShot::Instance->SetBirdToThrow(&CurrentBird(_currentBirdIndex));
}

void GameManager::Slingshot_BirdThrown(Object* /*sender*/) {
    CameraController::Instance->SetBirdToFollow(&CurrentBird(_currentBirdIndex).transform());
    CameraController::Instance->SetIsFollowing(true);
}

Routine GameManager::NextBird() {
    _nextBird = true;
    // Waits at least one second even if everything already rests, then checks once a second, so a
    // pile that starts to slide again prolongs the turn.
    do {
        co_await WaitForSeconds{1.0f};
    } while (!BricksBirdsPigsStoppedMoving());
    SlingShot::Instance->SetEnabled(false);
    ExtensionMethods::Invoke(*this, "AnimateCameraToStartPosition", 1.0f);
    // Leaves Playing before the flag is cleared; in the other order Update could see a finished
    // shot with no routine running and start another.
    CurrentGameState = GameState::BirdMovingToSlingshot;
    _nextBird = false;
}

void GameManager::AnimateCameraToStartPosition() {
    GameObject& cam = Camera::main()->gameObject();
    Vector3 start = CameraController::Instance->StartingPosition();
    // Ten units a second: a camera 20 units away returns in 2 seconds.
    float seconds = PlanarDistance(cam.transform().position(), start) / 10.0f;
    Tween::MoveTo(cam, start, seconds, Ease::EaseInQuad, &gameObject(), "OnCameraMoved");
}

void GameManager::OnCameraMoved() {
    CameraController::Instance->SetIsFollowing(false);
    // Checked before the bird count, so a last bird that removes the last pig wins the level.
    if (AllPigsDestroyed()) {
        CurrentGameState = GameState::Won;
        return;
    }
    // The index counts from 0: with 3 birds, index 2 is the last one and the level is lost.
    if (_currentBirdIndex == BirdManager::GetLevelBirdCount(GetCurrentLevel()) - 1) {
        CurrentGameState = GameState::Lost;
        return;
    }
    // Must leave BirdFlying before Playing returns, or Update would take the previous throw for
    // the new bird's and end its turn unplayed.
    SlingShot::Instance->SlingshotState = SlingshotState::Idle;
    ++_currentBirdIndex;
    AnimateBirdToSlingshot();
}

// Removed pigs are deactivated, so only active ones count; a level without pigs counts as cleared.
bool GameManager::AllPigsDestroyed() {
    static std::vector<GameObject*> pigs;
    GameObject::FindGameObjectsWithTag("Pig", pigs);
    for (GameObject* p : pigs) {
        if (p->activeInHierarchy()) {
            return false;
        }
    }
    return true;
}

bool GameManager::BricksBirdsPigsStoppedMoving() {
    // Reused buffers: this runs every frame for every flying bird.
    static std::vector<GameObject*> found;
    static std::vector<GameObject*> all;
    all.clear();
    for (const char* tag : {"Bird", "Pig", "Brick"}) {
        GameObject::FindGameObjectsWithTag(tag, found);
        all.insert(all.end(), found.begin(), found.end());
    }
    for (GameObject* obj : all) {
        if (!obj->activeInHierarchy()) {
            continue;
        }
        auto* body = obj->GetComponent<Rigidbody2D>();
        // The limit applies to the squared speed: a body at 0.2 gives 0.04 and rests, one at 0.3
        // gives 0.09 and still moves. Objects without a body never hold up the turn.
        if (body != nullptr && body->velocity().sqrMagnitude() >= MinVelocity) {
            return false;
        }
    }
    return true;
}

void GameManager::Describe(platform::Fields<GameManager>&) {}

}  // namespace krovnik

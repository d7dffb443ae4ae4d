#pragma once

#include "gameplay/Types.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace krovnik::platform {
template <class T>
class Fields;
}  // namespace krovnik::platform

namespace krovnik {

class Level;

// The turn loop of a level: brings birds to the slingshot, waits until everything rests after a shot, returns
// the camera and decides won, lost or next bird.
class GameManager : public platform::Behaviour {
public:
    static void Describe(platform::Fields<GameManager>& f);
    static inline GameState CurrentGameState = GameState::Start;
    static constexpr float MinVelocity = 0.05f;
    // Raised once a level, with Won or Lost, in the first frame after the decision: the game controller ends the
    // level there.
    platform::Event<GameState> LevelDecided;

    GameManager();

    void StartGame();
    void EndGame();
    Level& GetCurrentLevel();
    static bool BricksBirdsPigsStoppedMoving();
    static bool AllPigsDestroyed();
    void AnimateBirdToSlingshot();
    void OnBirdAnimated();
    void AnimateCameraToStartPosition();
    void OnCameraMoved();
    void Slingshot_BirdThrown(platform::Object* sender);
    platform::Routine NextBird();

    int currentBirdIndex() const { return _currentBirdIndex; }

protected:
    void Update() override;

private:
    int _currentBirdIndex = 0;
    bool _nextBird = false;
    bool _decisionReported = false;
};

}  // namespace krovnik

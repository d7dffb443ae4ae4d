/*
 * Watches the game state at the end of each frame and prints a result line when it turns to Won or
 * Lost. The state kept from the frame before makes a lasting Won print once, and also shows when a
 * level opens.
 */
#include "session/LevelResults.h"

#include <exception>

#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "gameplay/BirdManager.h"
#include "gameplay/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace krovnik {

using namespace platform;

void LevelResults::EndFrame() {
    GameManager* gm = GameController::Instance ? GameController::Instance->GetComponent<GameManager>() : nullptr;
    bool playing = gm != nullptr && gm->enabled();
    GameState state = GameManager::CurrentGameState;
    // Levels open between frames or during one: the time before the frame is when the player chose it.
    if (playing && (!_wasPlaying || (state == GameState::Start && _lastState != GameState::Start))) {
        _start = _lastTime;
    }
    bool over = state == GameState::Won || state == GameState::Lost;
    bool wasOver = _lastState == GameState::Won || _lastState == GameState::Lost;
    if (gm != nullptr && over && !wasOver && LevelManager::Instance) {
        int given = 0;
        try {
            given = BirdManager::GetLevelBirdCount(gm->GetCurrentLevel());
        } catch (const std::exception&) {
            given = 0;  // no level object: nothing was given
        }
        // The bird index counts from 0: index 2 with 4 birds given prints birds=3/4.
        std::fprintf(_out, "level %d: %s birds=%d/%d pigs_left=%d game_time=%.2f\n",
                     LevelManager::Instance->CurrentLevel(), state == GameState::Won ? "Won" : "Lost",
                     gm->currentBirdIndex() + 1, given,
                     static_cast<int>(GameObject::FindGameObjectsWithTag("Pig").size()), Time::time() - _start);
        std::fflush(_out);
    }
    // Stored last, because the tests above need the previous frame's values. If frames end at 5.00
    // and 5.02 and the level opens in the second, its time counts from 5.00.
    _wasPlaying = playing;
    _lastState = state;
    _lastTime = Time::time();
}

}  // namespace krovnik

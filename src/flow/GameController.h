#pragma once

#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace krovnik::platform {
template <class T>
class Fields;
class GameObject;
class AudioClip;
}  // namespace krovnik::platform

namespace krovnik {

class GameManager;

// The game scene's screen manager: start view, episode maps, the in-game view, pause and result views; starts
// and ends the turn loop, picks the music, reports wins and asks for an advert after every level.
class GameController : public platform::Behaviour {
public:
    static void Describe(platform::Fields<GameController>& f);
    static inline platform::Ref<GameController> Instance;

    std::vector<platform::GameObject*> Maps;
    platform::GameObject* GameView = nullptr;
    platform::GameObject* MapReturnBtn = nullptr;
    platform::GameObject* StartView = nullptr;
    platform::GameObject* GameOverView = nullptr;
    platform::GameObject* WinView = nullptr;
    platform::GameObject* LoseView = nullptr;
    platform::GameObject* PauseView = nullptr;
    platform::GameObject* PauseBtn = nullptr;
    std::vector<std::shared_ptr<platform::AudioClip>> MainMenuMusic;
    std::vector<std::shared_ptr<platform::AudioClip>> GameMusic;

    GameController();

    int CurrentEpisode() const { return _currentEpisode; }
    void SetCurrentEpisode(int e) { _currentEpisode = e; }
    bool IsPaused() const { return _isPaused; }
    void SetIsPaused(bool p) { _isPaused = p; }

    void Play(int episode);
    void ActivateLevels(bool active);
    void OpenLevel();
    void Win();
    void Lose();
    void GameOver();
    void RetryLevel();
    void NextLevel();
    void ShowPauseBtn(bool show);
    void Pause();
    void UnPause();
    void ReturnHome();
    void LeaveLevel();
    static void LevelSuccess(int level);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void PlayMenuMusic();
    // Ends the turn loop, hides the level in play and the game view.
    void EndLevel();

    platform::Ref<GameManager> _gameManager;
    int _currentEpisode = 0;
    bool _isPaused = false;
};

}  // namespace krovnik
